// The layoutc executable as the build runs it, and the files playroom_compile_layouts built.
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutSchema.h"
#include "tests/engine/layout/LayoutFixtures.h"
#include "tests/engine/layout/LayoutSourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using layout_test::SourceTree;

namespace {

// An exitCode of -1 means that no normal exit was seen, which keeps it apart from the codes the
// tests expect: 0, 1 and 2.
struct ToolRun {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Goes through the shell and reads the result back from a log file inside `tree`. `arguments` is
// pasted into the command as it is, so callers pass each path through quoted(). A second run in
// the same tree overwrites the log.
ToolRun runLayoutc(const std::string& arguments, const SourceTree& tree) {
    const std::string log = tree.path("layoutc-output.txt");
    const std::string command =
        std::string("\"") + LAYOUTC_PATH + "\" " + arguments + " > \"" + log + "\" 2>&1";
    // Blocks until the command has ended, so the log is complete when it is read below.
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code itself, so the code has to be unpacked.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(log);
    std::ostringstream text;
    text << file.rdbuf();
    run.output = text.str();
    return run;
}

// Keeps a path with spaces together as one shell argument. Nothing is escaped, so the path must
// not contain a double quote.
std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

TEST(LayoutTool, CompilesAndChecksFiles) {
    SourceTree tree;
    // tree.path() creates the out and deps folders, so the tool finds them in place.
    const std::string out = tree.path("out/home.ccbi");
    const std::string depfile = tree.path("deps/home.d");
    const ToolRun compiled = runLayoutc(
        "--root " + quoted(LAYOUT_FIXTURE_DIR) + " --depfile " + quoted(depfile) + " -o " +
            quoted(out) + " " + quoted(std::string(LAYOUT_FIXTURE_DIR) + "/home.layout.json"),
        tree);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
    std::ifstream deps(depfile);
    std::ostringstream depText;
    depText << deps.rdbuf();
    // rfind with position 0 tests for a prefix: the rule must begin with the output path and a
    // colon.
    EXPECT_EQ(depText.str().rfind(out + ":", 0), 0u) << depText.str();
    // Just home.layout.json was named on the command line, yet the depfile must list this second
    // source too.
    EXPECT_NE(depText.str().find("effect/star.layout.json"), std::string::npos);

    const ToolRun good = runLayoutc("--check " + quoted(out), tree);
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_NE(good.output.find("ok (5 nodes, 2 timelines)"), std::string::npos) << good.output;

    // A cut file, a file of another kind, a missing file: each fails with its reason.
    std::ifstream whole(out, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Cutting three bytes off the end leaves the start intact, so the expected reason is Truncated
    // and not BadMagic.
    const std::string cut = tree.write("cut.ccbi", bytes.substr(0, bytes.size() - 3));
    const std::string json = tree.write("json.ccbi", "{ \"root\": {} }");
    struct Bad {
        std::string path;
        const char* reason;
    };
    for (const Bad& bad : {Bad{cut, "Truncated"}, Bad{json, "BadMagic"},
                           Bad{tree.root() + "/missing.ccbi", "FileUnreadable"}}) {
        const ToolRun run = runLayoutc("--check " + quoted(bad.path), tree);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(bad.path + ": " + bad.reason), std::string::npos) << run.output;
    }
    // A file that decodes but does not fit the schema.
    engine::LayoutDocumentBuilder builder;
    // Writing does not consult the schema, so an unknown class reaches the disk and it is --check
    // that has to refuse it.
    builder.addNode("Spritee");
    const std::string unknown = tree.path("unknown.ccbi");
    ASSERT_TRUE(engine::writeLayoutFile(unknown, builder.finish()));
    const ToolRun schema = runLayoutc("--check " + quoted(unknown), tree);
    EXPECT_EQ(schema.exitCode, 1);
    EXPECT_NE(schema.output.find("node 0 (Spritee): unknown class"), std::string::npos)
        << schema.output;
}

TEST(LayoutTool, FailedCompileExitsNonZeroAndWritesNothing) {
    SourceTree tree;
    // The line break inside the raw string matters: "colour" stands on its second line, hence
    // ":2:" in the expected message. The "btn" in "root/btn" is the child's id.
    const std::string source =
        tree.write("bad.layout.json", R"({ "root": { "class": "Node", "children": [ { "id": "btn",
        "class": "Sprite", "properties": { "colour": [1, 2, 3] } } ] } })");
    const std::string out = tree.path("out/bad.ccbi");
    const ToolRun run = runLayoutc("-o " + quoted(out) + " " + quoted(source), tree);
    // Exit code 1 stands for a layout that failed, while a call without arguments gives 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(source + ":2: root/btn: unknown property \"colour\" for class "
                                       "Sprite"),
              std::string::npos)
        << run.output;
    // The out folder exists because tree.path() made it, so a failed open means that the file
    // itself was not written.
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_EQ(runLayoutc("", tree).exitCode, 2); // usage
}

// The fixtures folder, compiled by playroom_compile_layouts() at build time.
TEST(LayoutTool, BuildCompilesEveryLayoutSource) {
    for (const char* name : {"home.ccbi", "effect/star.ccbi"}) {
        SCOPED_TRACE(name);
        engine::LayoutDocument document;
        // Nothing is compiled here; the files have to be in LAYOUT_COMPILED_DIR before the test
        // starts.
        ASSERT_EQ(engine::readLayoutFile(std::string(LAYOUT_COMPILED_DIR) + "/" + name, document),
                  engine::LayoutError::Ok);
        EXPECT_EQ(engine::sharedLayoutSchema().checkDocument(document), "");
        EXPECT_GE(document.timelines.size(), 1u);
    }
}
