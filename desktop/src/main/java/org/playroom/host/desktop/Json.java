package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A small JSON reader and writer for the services' own files and the configuration document.
 *
 * <p>Values map to Java as: object → {@code LinkedHashMap<String, Object>} (member order kept),
 * array → {@code ArrayList<Object>}, string → {@code String}, number → {@code Long} when it is an
 * integer that fits, otherwise {@code Double}, true/false → {@code Boolean}, null → {@code null}.
 * {@link #parse} is strict (one value, nothing after it but white space) and throws
 * {@link IllegalArgumentException} with the offset of the first error. Stateless; any thread.
 */
public final class Json {
    private Json() {}

    /** Parses one JSON value; throws IllegalArgumentException when the text is not JSON. */
    public static Object parse(String text) { return parse(text, false); }

    /**
     * Like {@link #parse}, but also allows comments ("// ..." to the end of the line and
     * "/* ... *&#47;") wherever white space may stand, as the configuration document may.
     */
    public static Object parseWithComments(String text) { return parse(text, true); }

    private static Object parse(String text, boolean comments) {
        if (text == null) {
            throw new IllegalArgumentException("JSON: no text");
        }
        Reader reader = new Reader(text, comments);
        reader.skipSpace();
        Object value = reader.value(0);
        reader.skipSpace();
        if (reader.pos != text.length()) {
            throw reader.error("text after the value");
        }
        return value;
    }

    /** Writes a value (the types listed above, plus other Numbers) as compact JSON. */
    public static String write(Object value) {
        StringBuilder out = new StringBuilder();
        write(out, value, -1, 0);
        return out.toString();
    }

    /** Writes a value as JSON indented by two spaces, one member or element a line. */
    public static String writePretty(Object value) {
        StringBuilder out = new StringBuilder();
        write(out, value, 2, 0);
        return out.toString();
    }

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

    private static void write(StringBuilder out, Object value, int indent, int depth) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String) {
            quote(out, (String)value);
        } else if (value instanceof Boolean) {
            out.append(value.toString());
        } else if (value instanceof Double || value instanceof Float) {
            double number = ((Number)value).doubleValue();
            if (Double.isNaN(number) || Double.isInfinite(number)) {
                out.append("null");
            } else if (number == Math.rint(number) && Math.abs(number) < 1e15) {
                out.append((long)number);
            } else {
                out.append(number);
            }
        } else if (value instanceof Number) {
            out.append(((Number)value).longValue());
        } else if (value instanceof Map) {
            Map<?, ?> map = (Map<?, ?>)value;
            out.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> entry : map.entrySet()) {
                if (!first) {
                    out.append(',');
                }
                first = false;
                newline(out, indent, depth + 1);
                quote(out, String.valueOf(entry.getKey()));
                out.append(indent >= 0 ? ": " : ":");
                write(out, entry.getValue(), indent, depth + 1);
            }
            if (!map.isEmpty()) {
                newline(out, indent, depth);
            }
            out.append('}');
        } else if (value instanceof List) {
            List<?> list = (List<?>)value;
            out.append('[');
            for (int i = 0; i < list.size(); ++i) {
                if (i > 0) {
                    out.append(',');
                }
                newline(out, indent, depth + 1);
                write(out, list.get(i), indent, depth + 1);
            }
            if (!list.isEmpty()) {
                newline(out, indent, depth);
            }
            out.append(']');
        } else {
            throw new IllegalArgumentException("not a JSON value: " + value.getClass().getName());
        }
    }

    private static void newline(StringBuilder out, int indent, int depth) {
        if (indent < 0) {
            return;
        }
        out.append('\n');
        for (int i = 0; i < indent * depth; ++i) {
            out.append(' ');
        }
    }

    private static void quote(StringBuilder out, String text) {
        out.append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                    out.append(String.format("\\u%04x", (int)c));
                } else {
                    out.append(c);
                }
            }
        }
        out.append('"');
    }

    private static final class Reader {
        private static final int MAX_DEPTH = 256;
        final String text;
        final boolean comments;
        int pos;

        Reader(String text, boolean comments) {
            this.text = text;
            this.comments = comments;
        }

        IllegalArgumentException error(String what) {
            return new IllegalArgumentException("JSON: " + what + " at offset " + pos);
        }

        void skipSpace() {
            while (pos < text.length()) {
                char c = text.charAt(pos);
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    ++pos;
                } else if (comments && text.startsWith("//", pos)) {
                    int end = text.indexOf('\n', pos);
                    pos = end < 0 ? text.length() : end + 1;
                } else if (comments && text.startsWith("/*", pos)) {
                    int end = text.indexOf("*/", pos + 2);
                    if (end < 0) {
                        throw error("unterminated comment");
                    }
                    pos = end + 2;
                } else {
                    return;
                }
            }
        }

        Object value(int depth) {
            if (depth > MAX_DEPTH) {
                throw error("nesting too deep");
            }
            if (pos >= text.length()) {
                throw error("unexpected end");
            }
            char c = text.charAt(pos);
            switch (c) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return string();
            case 't':
                return literal("true", Boolean.TRUE);
            case 'f':
                return literal("false", Boolean.FALSE);
            case 'n':
                return literal("null", null);
            default:
                if (c == '-' || isDigit(c)) {
                    return number();
                }
                throw error("unexpected character '" + c + "'");
            }
        }

        Object literal(String word, Object result) {
            if (!text.startsWith(word, pos)) {
                throw error("bad literal");
            }
            pos += word.length();
            return result;
        }

        Map<String, Object> object(int depth) {
            Map<String, Object> map = new LinkedHashMap<>();
            ++pos;
            skipSpace();
            if (pos < text.length() && text.charAt(pos) == '}') {
                ++pos;
                return map;
            }
            while (true) {
                skipSpace();
                if (pos >= text.length() || text.charAt(pos) != '"') {
                    throw error("expected a member name");
                }
                String key = string();
                skipSpace();
                expect(':');
                skipSpace();
                map.put(key, value(depth + 1));
                skipSpace();
                if (pos < text.length() && text.charAt(pos) == ',') {
                    ++pos;
                    continue;
                }
                expect('}');
                return map;
            }
        }

        List<Object> array(int depth) {
            List<Object> list = new ArrayList<>();
            ++pos;
            skipSpace();
            if (pos < text.length() && text.charAt(pos) == ']') {
                ++pos;
                return list;
            }
            while (true) {
                skipSpace();
                list.add(value(depth + 1));
                skipSpace();
                if (pos < text.length() && text.charAt(pos) == ',') {
                    ++pos;
                    continue;
                }
                expect(']');
                return list;
            }
        }

        void expect(char c) {
            if (pos >= text.length() || text.charAt(pos) != c) {
                throw error("expected '" + c + "'");
            }
            ++pos;
        }

        String string() {
            ++pos;
            StringBuilder out = new StringBuilder();
            while (true) {
                if (pos >= text.length()) {
                    throw error("unterminated string");
                }
                char c = text.charAt(pos++);
                if (c == '"') {
                    return out.toString();
                }
                if (c < 0x20) {
                    throw error("control character in string");
                }
                if (c != '\\') {
                    out.append(c);
                    continue;
                }
                if (pos >= text.length()) {
                    throw error("unterminated escape");
                }
                char e = text.charAt(pos++);
                switch (e) {
                case '"':
                    out.append('"');
                    break;
                case '\\':
                    out.append('\\');
                    break;
                case '/':
                    out.append('/');
                    break;
                case 'b':
                    out.append('\b');
                    break;
                case 'f':
                    out.append('\f');
                    break;
                case 'n':
                    out.append('\n');
                    break;
                case 'r':
                    out.append('\r');
                    break;
                case 't':
                    out.append('\t');
                    break;
                case 'u':
                    if (pos + 4 > text.length()) {
                        throw error("short \\u escape");
                    }
                    try {
                        out.append((char)Integer.parseInt(text.substring(pos, pos + 4), 16));
                    } catch (NumberFormatException ex) {
                        throw error("bad \\u escape");
                    }
                    pos += 4;
                    break;
                default:
                    throw error("bad escape");
                }
            }
        }

        static boolean isDigit(char c) { return c >= '0' && c <= '9'; }

        Object number() {
            int start = pos;
            if (text.charAt(pos) == '-') {
                ++pos;
            }
            int digits = pos;
            while (pos < text.length() && isDigit(text.charAt(pos))) {
                ++pos;
            }
            if (pos == digits || (text.charAt(digits) == '0' && pos - digits > 1)) {
                throw error("bad number");
            }
            boolean integral = true;
            if (pos < text.length() && text.charAt(pos) == '.') {
                integral = false;
                ++pos;
                int fraction = pos;
                while (pos < text.length() && isDigit(text.charAt(pos))) {
                    ++pos;
                }
                if (pos == fraction) {
                    throw error("bad number");
                }
            }
            if (pos < text.length() && (text.charAt(pos) == 'e' || text.charAt(pos) == 'E')) {
                integral = false;
                ++pos;
                if (pos < text.length() && (text.charAt(pos) == '+' || text.charAt(pos) == '-')) {
                    ++pos;
                }
                int exponent = pos;
                while (pos < text.length() && isDigit(text.charAt(pos))) {
                    ++pos;
                }
                if (pos == exponent) {
                    throw error("bad number");
                }
            }
            String literal = text.substring(start, pos);
            if (integral) {
                try {
                    return Long.parseLong(literal);
                } catch (NumberFormatException tooBig) {
                    // falls through to a double
                }
            }
            return Double.parseDouble(literal);
        }
    }
}
