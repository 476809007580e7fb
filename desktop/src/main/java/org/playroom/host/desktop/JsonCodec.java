package org.playroom.host.desktop;

import com.fasterxml.jackson.core.JsonFactory;
import com.fasterxml.jackson.core.JsonFactoryBuilder;
import com.fasterxml.jackson.core.JsonGenerator;
import com.fasterxml.jackson.core.JsonLocation;
import com.fasterxml.jackson.core.JsonParser;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.core.JsonToken;
import com.fasterxml.jackson.core.JsonpCharacterEscapes;
import com.fasterxml.jackson.core.json.JsonReadFeature;
import com.fasterxml.jackson.core.util.DefaultIndenter;
import com.fasterxml.jackson.core.util.DefaultPrettyPrinter;
import java.io.IOException;
import java.io.StringWriter;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The services' JSON, read and written with Jackson's streaming parser and generator, for their
 * own files and the configuration document.
 *
 * <p>Values map to Java as: object → {@code LinkedHashMap<String, Object>} (member order kept; a
 * repeated member keeps its first place and its last value), array → {@code ArrayList<Object>},
 * string → {@code String}, number → {@code Long} when it is an integer that fits, otherwise
 * {@code Double}, true/false → {@code Boolean}, null → {@code null}. Reading is strict: one value
 * and nothing after it but white space, no comments unless asked for, nesting at most
 * {@link #MAX_DEPTH} deep; a refused text throws {@link IllegalArgumentException} naming the
 * line, column and offset of the first error. Stateless; any thread.
 */
public final class JsonCodec {
    /** Arrays and objects nested deeper than this are refused. */
    public static final int MAX_DEPTH = 256;

    private static final JsonFactory STRICT = new JsonFactoryBuilder().build();
    private static final JsonFactory WITH_COMMENTS =
        new JsonFactoryBuilder().enable(JsonReadFeature.ALLOW_JAVA_COMMENTS).build();
    // Besides the control characters, U+2028 and U+2029 are written escaped: they end lines
    // for some readers of the line-per-event files.
    private static final JsonFactory WRITER =
        new JsonFactoryBuilder().characterEscapes(new JsonpCharacterEscapes()).build();

    private JsonCodec() {}

    /** Parses one JSON value; throws IllegalArgumentException when the text is not JSON. */
    public static Object parse(String text) { return parse(STRICT, text); }

    /**
     * Like {@link #parse}, but also allows comments ("// ..." to the end of the line and
     * "/* ... *&#47;") wherever white space may stand, as the configuration document may.
     */
    public static Object parseWithComments(String text) { return parse(WITH_COMMENTS, text); }

    /** Writes a value (the types listed above, plus other Numbers) as compact JSON. */
    public static String write(Object value) { return write(value, false); }

    /** Writes a value as JSON indented by two spaces, one member or element a line. */
    public static String writePretty(Object value) { return write(value, true); }

    /**
     * Member {@code name} of {@code object} as text: strings as they are, numbers and booleans
     * in JSON form, "" when it is absent, null or not an object.
     */
    public static String memberText(Object object, String name) {
        if (!(object instanceof Map)) {
            return "";
        }
        Object member = ((Map<?, ?>)object).get(name);
        if (member == null) {
            return "";
        }
        if (member instanceof String) {
            return (String)member;
        }
        return write(member);
    }

    // --- reading ----------------------------------------------------------------------------

    private static Object parse(JsonFactory factory, String text) {
        if (text == null) {
            throw new IllegalArgumentException("JSON: no text");
        }
        try (JsonParser parser = factory.createParser(text)) {
            if (parser.nextToken() == null) {
                throw refusal("no value", parser.currentLocation());
            }
            Object value = readValue(parser);
            if (parser.nextToken() != null) {
                throw refusal("text after the value", parser.currentTokenLocation());
            }
            return value;
        } catch (JsonProcessingException notJson) {
            throw refusal(notJson.getOriginalMessage(), notJson.getLocation());
        } catch (IOException unreadable) {
            throw new IllegalArgumentException("JSON: " + unreadable.getMessage(), unreadable);
        }
    }

    /**
     * The value whose first token is the parser's current one. Containers are built without
     * recursion, one open container per nesting level on a stack of our own.
     */
    private static Object readValue(JsonParser parser) throws IOException {
        Deque<Object> open = new ArrayDeque<>();
        Deque<String> names = new ArrayDeque<>(); // the member name each open object waits to fill
        Object done = null;
        boolean haveDone = false;
        for (JsonToken token = parser.currentToken(); token != null && !haveDone;
             token = open.isEmpty() ? null : parser.nextToken()) {
            Object value;
            switch (token) {
            case START_OBJECT:
            case START_ARRAY:
                if (open.size() >= MAX_DEPTH) {
                    throw refusal("nesting deeper than " + MAX_DEPTH, parser.currentTokenLocation());
                }
                open.push(token == JsonToken.START_OBJECT ? new LinkedHashMap<String, Object>()
                                                          : new ArrayList<Object>());
                continue;
            case FIELD_NAME:
                names.push(parser.currentName());
                continue;
            case END_OBJECT:
            case END_ARRAY:
                value = open.pop();
                break;
            case VALUE_STRING:
                value = parser.getText();
                break;
            case VALUE_NUMBER_INT:
                JsonParser.NumberType type = parser.getNumberType();
                value = type == JsonParser.NumberType.BIG_INTEGER ? (Object)parser.getDoubleValue()
                                                                   : (Object)parser.getLongValue();
                break;
            case VALUE_NUMBER_FLOAT:
                value = parser.getDoubleValue();
                break;
            case VALUE_TRUE:
                value = Boolean.TRUE;
                break;
            case VALUE_FALSE:
                value = Boolean.FALSE;
                break;
            case VALUE_NULL:
                value = null;
                break;
            default:
                throw refusal("unexpected " + token, parser.currentTokenLocation());
            }
            if (open.isEmpty()) {
                done = value;
                haveDone = true;
            } else {
                addTo(open.peek(), names, value);
            }
        }
        if (!haveDone) {
            throw refusal("unexpected end", parser.currentLocation());
        }
        return done;
    }

    @SuppressWarnings("unchecked")
    private static void addTo(Object container, Deque<String> names, Object value) {
        if (container instanceof Map) {
            ((Map<String, Object>)container).put(names.pop(), value);
        } else {
            ((List<Object>)container).add(value);
        }
    }

    private static IllegalArgumentException refusal(String what, JsonLocation where) {
        if (where == null) {
            return new IllegalArgumentException("JSON: " + what);
        }
        return new IllegalArgumentException("JSON: " + what + " at line " + where.getLineNr()
                                            + ", column " + where.getColumnNr() + " (offset "
                                            + where.getCharOffset() + ")");
    }

    // --- writing ----------------------------------------------------------------------------

    private static String write(Object value, boolean pretty) {
        StringWriter out = new StringWriter();
        try (JsonGenerator generator = WRITER.createGenerator(out)) {
            if (pretty) {
                generator.setPrettyPrinter(new TwoSpaces());
            }
            writeValue(generator, value);
        } catch (IOException impossible) {
            throw new IllegalStateException("JSON: writing to memory failed", impossible);
        }
        return out.toString();
    }

    private static void writeValue(JsonGenerator out, Object value) throws IOException {
        if (value == null) {
            out.writeNull();
        } else if (value instanceof String) {
            out.writeString((String)value);
        } else if (value instanceof Boolean) {
            out.writeBoolean((Boolean)value);
        } else if (value instanceof Double || value instanceof Float) {
            double number = ((Number)value).doubleValue();
            if (Double.isNaN(number) || Double.isInfinite(number)) {
                out.writeNull();
            } else if (number == Math.rint(number) && Math.abs(number) < 1e15) {
                out.writeNumber((long)number);
            } else {
                out.writeNumber(number);
            }
        } else if (value instanceof Number) {
            out.writeNumber(((Number)value).longValue());
        } else if (value instanceof Map) {
            out.writeStartObject();
            for (Map.Entry<?, ?> entry : ((Map<?, ?>)value).entrySet()) {
                out.writeFieldName(String.valueOf(entry.getKey()));
                writeValue(out, entry.getValue());
            }
            out.writeEndObject();
        } else if (value instanceof List) {
            out.writeStartArray();
            for (Object element : (List<?>)value) {
                writeValue(out, element);
            }
            out.writeEndArray();
        } else {
            throw new IllegalArgumentException("not a JSON value: " + value.getClass().getName());
        }
    }

    /** Two spaces a level, one member or element a line, "name": value, empty ones as {} and []. */
    private static final class TwoSpaces extends DefaultPrettyPrinter {
        private static final long serialVersionUID = 1L;

        TwoSpaces() {
            indentObjectsWith(new DefaultIndenter("  ", "\n"));
            indentArraysWith(new DefaultIndenter("  ", "\n"));
        }

        TwoSpaces(TwoSpaces base) { super(base); }

        @Override
        public DefaultPrettyPrinter createInstance() { return new TwoSpaces(this); }

        @Override
        public void writeObjectFieldValueSeparator(JsonGenerator out) throws IOException {
            out.writeRaw(": ");
        }

        @Override
        public void writeEndObject(JsonGenerator out, int entries) throws IOException {
            if (entries > 0) {
                super.writeEndObject(out, entries);
            } else {
                --_nesting;
                out.writeRaw('}');
            }
        }

        @Override
        public void writeEndArray(JsonGenerator out, int values) throws IOException {
            if (values > 0) {
                super.writeEndArray(out, values);
            } else {
                --_nesting;
                out.writeRaw(']');
            }
        }
    }
}
