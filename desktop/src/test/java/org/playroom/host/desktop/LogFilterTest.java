package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

public class LogFilterTest {
    @Test
    public void tagsHaveTheirOwnLevelAndTheStarOneCoversTheRest() {
        // spec, priority, tag, shown
        Object[][] cases = {
            {"debug", LogFilter.DEBUG, "main", true},
            {"debug", LogFilter.VERBOSE, "main", false},
            {"warn", LogFilter.INFO, "DataManager", false},
            {"W", LogFilter.WARN, "DataManager", true},
            {"DataManager:debug,*:warn", LogFilter.DEBUG, "DataManager", true},
            {"DataManager:debug,*:warn", LogFilter.DEBUG, "main", false},
            {"DataManager:debug,*:warn", LogFilter.ERROR, "main", true},
            {"DataManager:E", LogFilter.WARN, "DataManager", false},
            {"DataManager:E", LogFilter.WARN, "main", true},
            {" main : info , ERROR ", LogFilter.INFO, "main", true},
            {" main : info , ERROR ", LogFilter.WARN, "engine", false},
        };
        for (Object[] c : cases) {
            LogFilter filter = LogFilter.parse("--log", (String)c[0]);
            assertEquals(c[0] + " / " + c[2] + " at " + c[1], c[3],
                         filter.shows((int)c[1], (String)c[2]));
        }
    }

    @Test
    public void malformedSpecsNameWhatIsAccepted() {
        for (String spec : new String[] {"", "loud", "main:", ":debug", "debug,,warn", "main:dbg"}) {
            IllegalArgumentException bad =
                assertThrows(spec, IllegalArgumentException.class, () -> LogFilter.parse("--log", spec));
            assertTrue(bad.getMessage(), bad.getMessage().startsWith("--log takes "));
            assertTrue(bad.getMessage(), bad.getMessage().contains("verbose, debug, info, warn"));
        }
    }
}
