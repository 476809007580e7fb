package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.Test;

public class JsonTest {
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
            assertEquals((String)c[0], c[1], Json.parse((String)c[0]));
        }
        Map<?, ?> object = (Map<?, ?>)Json.parse("{\"b\": 1, \"a\": 2, \"b\": 3}");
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
                Json.parse(text);
                fail("accepted " + (text != null && text.length() > 40 ? "deep nesting" : text));
            } catch (IllegalArgumentException expected) {
                // refused
            }
        }
    }

    @Test
    public void commentsAreAllowedOnlyWhenAsked() {
        String text = "// catalogue\n{ /* groups */ \"store_list\": [] // none yet\n}";
        assertEquals(Map.of("store_list", List.of()), Json.parseWithComments(text));
        try {
            Json.parseWithComments("{} /* open");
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
        assertEquals(value, Json.parse(Json.write(value)));
        assertEquals(value, Json.parse(Json.writePretty(value)));
        assertEquals("{\"a\":[1,2]}", Json.write(Map.of("a", List.of(1, 2))));
    }
}
