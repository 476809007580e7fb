package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.Test;

public class JsonCodecTest {
    @Test
    public void valuesReadAsTheirJavaTypes() {
        Object[][] cases = {
            {"0", 0L},
            {"-12", -12L},
            {"9223372036854775808", 9.223372036854775808e18},
            {"1.5e2", 150.0},
            {" true ", Boolean.TRUE},
            {"null", null},
            {"\"a\\\"b\\\\c\\/d\\n\\u00e9\\ud83d\\ude00\"", "a\"b\\c/d\né\ud83d\ude00"},
            {"[1, [], {}]", Arrays.asList(1L, List.of(), Map.of())},
        };
        for (Object[] c : cases) {
            assertEquals((String)c[0], c[1], JsonCodec.parse((String)c[0]));
        }
        Map<?, ?> object = (Map<?, ?>)JsonCodec.parse("{\"b\": 1, \"a\": 2, \"b\": 3}");
        assertEquals("later members win, in first-seen order", Arrays.asList("b", "a"),
                     List.copyOf(object.keySet()));
        assertEquals(3L, object.get("b"));
    }

    @Test
    public void malformedTextIsRefusedWithoutCrashing() {
        String[] bad = {null,
                        "",
                        " ",
                        "{",
                        "[1,]",
                        "{\"a\":1,}",
                        "{a:1}",
                        "'x'",
                        "01",
                        "-",
                        "1.",
                        ".5",
                        "1e",
                        "tru",
                        "nul",
                        "\"unterminated",
                        "\"bad \\x escape\"",
                        "\"\\u12\"",
                        "\"tab\tinside\"",
                        "[1] [2]",
                        "// comment\n1",
                        "[".repeat(100_000)};
        for (String text : bad) {
            try {
                JsonCodec.parse(text);
                fail("accepted " + (text != null && text.length() > 40 ? "deep nesting" : text));
            } catch (IllegalArgumentException expected) {
                // refused
            }
        }
    }

    @Test
    public void aRefusalNamesWhereTheTextWentWrong() {
        String[][] cases = {
            {"{\n  \"a\": tru\n}", "line 2"},
            {"[1, 2,\n 3,\n ]", "line 3"},
            {"{\"a\": 1} [2]", "text after the value at line 1, column 10"},
            {"{\"a\": 1} x", "line 1, column 11"},
            {"[".repeat(JsonCodec.MAX_DEPTH + 1), "nesting deeper than " + JsonCodec.MAX_DEPTH},
        };
        for (String[] c : cases) {
            try {
                JsonCodec.parse(c[0]);
                fail("accepted " + c[0]);
            } catch (IllegalArgumentException refused) {
                assertTrue(refused.getMessage(), refused.getMessage().contains(c[1]));
            }
        }
        String deepest = "[".repeat(JsonCodec.MAX_DEPTH) + "]".repeat(JsonCodec.MAX_DEPTH);
        assertTrue(JsonCodec.parse(deepest) instanceof List);
    }

    @Test
    public void commentsAreAllowedOnlyWhenAsked() {
        String text = "// catalogue\n{ /* groups */ \"store_list\": [] // none yet\n}";
        assertEquals(Map.of("store_list", List.of()), JsonCodec.parseWithComments(text));
        try {
            JsonCodec.parseWithComments("{} /* open");
            fail("accepted an unterminated comment");
        } catch (IllegalArgumentException expected) {
            // refused
        }
    }

    @Test
    public void writtenTextReadsBackTheSame() {
        Map<String, Object> value = new LinkedHashMap<>();
        value.put("text", "quote \" backslash \\ line\n tab\t control \u0001 é \u2028");
        value.put("numbers", Arrays.asList(1L, -2L, 0.25, 1e300));
        value.put("nothing", null);
        value.put("nested", Map.of("flag", true));
        assertEquals(value, JsonCodec.parse(JsonCodec.write(value)));
        assertEquals(value, JsonCodec.parse(JsonCodec.writePretty(value)));
        assertEquals("{\"a\":[1,2]}", JsonCodec.write(Map.of("a", List.of(1, 2))));
        Map<String, Object> pretty = new LinkedHashMap<>();
        pretty.put("key", "day1");
        pretty.put("list", List.of());
        pretty.put("args", Map.of());
        assertEquals("{\n  \"key\": \"day1\",\n  \"list\": [],\n  \"args\": {}\n}",
                     JsonCodec.writePretty(pretty));
        assertEquals("\"\\u2028\"", JsonCodec.write("\u2028"));
    }
}
