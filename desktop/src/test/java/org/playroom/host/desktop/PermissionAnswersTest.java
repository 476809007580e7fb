package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class PermissionAnswersTest {
    private static final String CAMERA = DesktopSettings.CAMERA_PERMISSION;
    private static final String STORAGE = DesktopSettings.STORAGE_PERMISSION;

    @Rule public TemporaryFolder folder = new TemporaryFolder();

    @Test
    public void theLastRuleNamingAPermissionDecides() {
        Object[][] cases = {
            // --deny names, then set(name, granted) pairs, then camera denied, storage denied
            {List.of(), new Object[0], false, false},
            {List.of("camera"), new Object[0], true, false},
            {List.of("camera"), new Object[] {"camera", true}, false, false},
            {List.of("camera,storage".split(",")), new Object[] {"storage", true}, true, false},
            {List.of(), new Object[] {"storage", false}, false, true},
            {List.of(), new Object[] {STORAGE, false, "storage", true}, false, false},
            {List.of("Storage"), new Object[] {"camera", false, STORAGE, true}, true, false},
        };
        for (Object[] c : cases) {
            @SuppressWarnings("unchecked")
            PermissionAnswers answers =
                new PermissionAnswers((List<String>)c[0], folder.getRoot().toPath().resolve("r"));
            Object[] sets = (Object[])c[1];
            for (int i = 0; i < sets.length; i += 2) {
                answers.set((String)sets[i], (Boolean)sets[i + 1]);
            }
            assertEquals(List.of(c[0], List.of(sets)).toString(), List.of(c[2], c[3]),
                         List.of(answers.isDenied(CAMERA), answers.isDenied(STORAGE)));
        }
    }

    @Test
    public void everyRequestIsRecordedWithItsAnswerOfTheMoment() throws IOException {
        Path record = folder.getRoot().toPath().resolve("permission-requests.txt");
        PermissionAnswers answers = new PermissionAnswers(List.of("storage"), record);
        answers.answer(22136, STORAGE, false);
        answers.set("storage", true);
        answers.answer(22136, STORAGE, false);
        answers.answer(4660, CAMERA, true);
        List<String> lines =
            List.of("22136 " + STORAGE + " false denied", "22136 " + STORAGE + " false granted",
                    "4660 " + CAMERA + " true granted");
        assertEquals(lines,
                     answers.requests().stream().map(PermissionAnswers.Request::line).toList());
        assertEquals(lines, Files.readAllLines(record, StandardCharsets.UTF_8));
    }
}
