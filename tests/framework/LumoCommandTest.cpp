// The command language: the worked examples and edge cases as a table over
// LumoCommandSet::createFromLumoCommandText, single commands, init and extractWrap, and the
// ownership rules (autoreleased results, the set retaining its commands, the node not retained).
#include "framework/LumoCommand.h"
#include "framework/LumoCommandSet.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds command text to the parser and compares the resulting names, arguments, errors, nodes and
// reference counts with expected values. Two tables drive one parameterised test each: SetCase
// rows check whole command sets and WrapCase rows check the bracket search, while the plain tests
// cover single commands and ownership. The factories return autoreleased objects, so each test
// that makes commands opens a ScopedAutoreleasePool first, and a raw pointer from a factory is
// good only while that pool lives, unless a RefPtr also holds the object.
struct ExpectedCommand {
    std::string name;
    std::vector<std::string> arguments;
};

// Commands and errors are independent of each other: "@ok(); bad(1; good()" gives two commands and
// one error, "@foo" only an error, and "tag(a)" neither.
struct SetCase {
    const char* label;
    std::string text;
    std::vector<ExpectedCommand> commands; // empty: no set
    std::vector<std::string> errors;
};

// GoogleTest finds this overload by argument-dependent lookup and shows a failing row by its label
// instead of the bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.label;
}

class CommandSetTextTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(CommandSetTextTest, ParsesAsTheGrammarSays) {
    const SetCase& c = GetParam();
    // Opened before the parser runs, so there is a pool to take the set and the raw pointer below
    // stays good until the test returns.
    engine::ScopedAutoreleasePool pool;
    engine::RefPtr<engine::Node> node = engine::Node::create();
    std::vector<std::string> errors;
    LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText(c.text, &errors, node);

    // Compared before the early return, so that rows expecting no set have their errors checked
    // too.
    EXPECT_EQ(errors, c.errors) << "text: " << c.text;
    if (c.commands.empty()) {
        EXPECT_EQ(set, nullptr) << "text: " << c.text;
        return;
    }
    ASSERT_NE(set, nullptr) << "text: " << c.text;
    // Being in the pool means the caller was handed no reference of its own and must not release
    // the set.
    EXPECT_TRUE(pool.pool().contains(set));
    // This has to stop the test on a mismatch, because the loop indexes the set by the expected
    // count and could otherwise run past its end.
    ASSERT_EQ(set->size(), c.commands.size()) << "text: " << c.text;
    for (size_t i = 0; i < c.commands.size(); ++i) {
        const LumoCommand* command = set->at(i);
        EXPECT_EQ(command->getName(), c.commands[i].name) << "command " << i;
        EXPECT_EQ(command->getArguments(), c.commands[i].arguments) << "command " << i;
        EXPECT_EQ(command->getNode(), node.get()) << "command " << i;
    }
}

// Text is cut at ";" first, so "@tag(a,b); onClick(ok)" becomes two pieces and only the first
// needs its "@". In "@a(x(y),z)" the first ")" closes the arguments, which leaves "x(y" as the
// single argument and drops ",z)". Text that does not start with "@" after its leading spaces is
// no command text at all and reports no error.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CommandSetTextTest,
    ::testing::Values(
        SetCase{"pop", "@pop()", {{"pop", {}}}, {}},
        SetCase{"play", "@play(char, idle)", {{"play", {"char", "idle"}}}, {}},
        SetCase{"two", "@tag(a,b); onClick(ok)", {{"tag", {"a", "b"}}, {"onClick", {"ok"}}}, {}},
        SetCase{"noNesting", "@a(x(y),z)", {{"a", {"x(y"}}}, {}},
        SetCase{"noParenthesis", "@foo", {}, {"foo"}}, SetCase{"onlySemicolons", "@;;", {}, {}},
        SetCase{"noAt", "tag(a)", {}, {}},
        SetCase{"spaces", "  @ foo( 1 , 2 )", {{"foo", {"1", "2"}}}, {}}));

// Up to two leading "@" are dropped from the first piece, so "@@x()" gives "x" but "@@@x()" keeps
// one and gives "@x". A ";" ends a piece even inside an open parenthesis: "bad(1; good()" is one
// failed piece followed by a good one. A failed piece does not stop the pieces after it, and the
// set is null only when no piece succeeds. A name may be empty, as in "@(x)", but the parentheses
// may not be missing.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CommandSetTextTest,
    ::testing::Values(
        SetCase{"openAtEnd", "@x(", {}, {"x("}},
        SetCase{"openWithoutClose",
                "@ok(); bad(1; good()",
                {{"ok", {}}, {"good", {}}},
                {" bad(1"}}, // the piece goes to the errors untrimmed
        SetCase{"emptyName", "@(x)", {{"", {"x"}}}, {}},
        SetCase{"doubleAt", "@@x()", {{"x", {}}}, {}},
        SetCase{"tripleAt", "@@@x()", {{"@x", {}}}, {}}, SetCase{"onlySpaces", " \t\n ", {}, {}},
        SetCase{"empty", "", {}, {}},
        SetCase{"innerSpaces", "@say(hello world)", {{"say", {"hello world"}}}, {}},
        SetCase{"emptyArguments",
                "@a(); b(,,); c(a,,b)",
                {{"a", {}}, {"b", {}}, {"c", {"a", "b"}}},
                {}},
        SetCase{"trailingSemicolon", "@draw();", {{"draw", {}}}, {}},
        SetCase{"afterCloseIgnored", "@f(1) junk (2)", {{"f", {"1"}}}, {}},
        SetCase{"caseKept", "@ONCLICK(x)", {{"ONCLICK", {"x"}}}, {}},
        SetCase{"laterAtOptional", "@a();@b();c()", {{"a", {}}, {"b", {}}, {"c", {}}}, {}},
        SetCase{"allPiecesFail", "@x; y", {}, {"x", " y"}},
        SetCase{"leadingSpacesBeforeAt", "\r\n\t@pop()\n", {{"pop", {}}}, {}},
        SetCase{"formatted", "@playmovie(3,12);", {{"playmovie", {"3", "12"}}}, {}}));

// Without a list the failed piece "foo" is dropped silently, and "bar" takes index 0 rather than
// 1.
TEST(LumoCommandSetTest, ErrorListIsOptional) {
    engine::ScopedAutoreleasePool pool;
    EXPECT_EQ(LumoCommandSet::createFromLumoCommandText("@foo", nullptr, nullptr), nullptr);
    LumoCommandSet* set =
        LumoCommandSet::createFromLumoCommandText("@foo; bar()", nullptr, nullptr);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->size(), 1u);
    EXPECT_EQ(set->at(0)->getName(), "bar");
    EXPECT_EQ(set->at(0)->getNode(), nullptr);
}

TEST(LumoCommandSetTest, ErrorsAreAppendedAfterWhatTheListHeld) {
    engine::ScopedAutoreleasePool pool;
    std::vector<std::string> errors{"earlier"};
    // Neither piece has parentheses, so there is no set to keep here; the pieces are added in text
    // order.
    LumoCommandSet::createFromLumoCommandText("@a;b", &errors, nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"earlier", "a", "b"}));
}

TEST(LumoCommandSetTest, SetRetainsItsCommandsUntilItGoes) {
    // Declared outside the block so that it outlives both the pool and the set.
    engine::RefPtr<LumoCommand> kept;
    {
        engine::ScopedAutoreleasePool pool;
        // Declared after the pool and therefore released first. The pool still holds the set at
        // that point, so the set goes, and lets go of its command, only when the pool drains.
        engine::RefPtr<LumoCommandSet> set =
            LumoCommandSet::createFromLumoCommandText("@a(1)", nullptr, nullptr);
        ASSERT_TRUE(set);
        kept = set->at(0);
        // The set's reference, the pool's (from the command's factory), ours.
        EXPECT_EQ(kept->getReferenceCount(), 3u);
    }
    // Pool drained, set gone: only our reference is left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The arguments are still readable with the set gone, so they belong to the command and do not
    // point into the set.
    EXPECT_EQ(kept->getArguments(), (std::vector<std::string>{"1"}));
}

TEST(LumoCommandSetTest, AddAppendsInOrderAndIgnoresNull) {
    engine::ScopedAutoreleasePool pool;
    LumoCommandSet* set = LumoCommandSet::create();
    LumoCommand* first = LumoCommand::createFromCommandText("first()", nullptr);
    LumoCommand* second = LumoCommand::createFromCommandText("second()", nullptr);
    set->add(first);
    // Placed between two real commands to show that a null leaves no gap: "second" must land at
    // index 1.
    set->add(nullptr);
    set->add(second);
    ASSERT_EQ(set->size(), 2u);
    EXPECT_EQ(set->at(0), first);
    EXPECT_EQ(set->at(1), second);
}

TEST(LumoCommandTest, CreateFromCommandTextParsesOnePieceAndIsAutoreleased) {
    engine::ScopedAutoreleasePool pool;
    engine::RefPtr<engine::Node> node = engine::Node::create();
    LumoCommand* command = LumoCommand::createFromCommandText("@changeTool(0);", node);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(pool.pool().contains(command));
    EXPECT_EQ(command->getName(), "changeTool");
    EXPECT_EQ(command->getArguments(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(command->getNode(), node.get());
    // One piece only: the ";" and what follows the ")" are ignored, "@" is dropped once.
    EXPECT_EQ(LumoCommand::createFromCommandText("@@x(a);y(b)", nullptr)->getName(), "@x");
    // Missing parentheses and empty text give null rather than an empty command, so callers have
    // to check the result.
    EXPECT_EQ(LumoCommand::createFromCommandText("draw", nullptr), nullptr);
    EXPECT_EQ(LumoCommand::createFromCommandText("", nullptr), nullptr);
}

TEST(LumoCommandTest, ArgumentsAreSplitBeforeTheyAreTrimmed) {
    // Empty pieces between commas vanish; a piece of spaces only is kept as an empty argument.
    engine::ScopedAutoreleasePool pool;
    // The split gives " a ", "\t" and " b ". The tab piece is not empty at that moment, so it
    // survives and is trimmed to "" afterwards, unlike the empty piece in "c(a,,b)", which is
    // dropped.
    LumoCommand* command = LumoCommand::createFromCommandText("f( a ,\t, b )", nullptr);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->getArguments(), (std::vector<std::string>{"a", "", "b"}));
}

TEST(LumoCommandTest, InitDropsOneAtAndReplacesArguments) {
    engine::ScopedAutoreleasePool pool;
    engine::RefPtr<engine::Node> node = engine::Node::create();
    LumoCommand* command = LumoCommand::create();
    const std::vector<std::string> arguments{"x", "y"};
    // The name is given apart from the arguments, so no parentheses are needed here.
    command->init("@@home", &arguments, node);
    EXPECT_EQ(command->getName(), "@home");
    EXPECT_EQ(command->getArguments(), arguments);
    // Indexes start at 0. An index past the end gives the same empty string as an empty argument,
    // so only the size of the list tells the two apart.
    EXPECT_EQ(command->getArgument(1), "y");
    EXPECT_EQ(command->getArgument(2), ""); // past the end
    EXPECT_EQ(command->getNode(), node.get());

    // Run on the same object to show that nothing of the first call survives: the omitted node
    // defaults to null and replaces the earlier one.
    command->init("home", nullptr); // no list: no arguments
    EXPECT_EQ(command->getName(), "home");
    EXPECT_TRUE(command->getArguments().empty());
    EXPECT_EQ(command->getNode(), nullptr);

    command->setNode(node);
    EXPECT_EQ(command->getNode(), node.get());
}

TEST(LumoCommandTest, DoesNotRetainItsNode) {
    engine::ScopedAutoreleasePool pool;
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Taken after the node's own creation, so the references it already has do not matter; only a
    // change caused by the command would show.
    const unsigned before = node->getReferenceCount();
    LumoCommand* command = LumoCommand::createFromCommandText("a()", node);
    ASSERT_NE(command, nullptr);
    // The command does not keep the node alive, so the node's owner must do so for as long as the
    // command uses it.
    EXPECT_EQ(node->getReferenceCount(), before);
}

// The last three strings count only when found is true; rows that find nothing leave them empty.
struct WrapCase {
    const char* label;
    std::string text;
    bool found;
    std::string inner, before, after;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.label;
}

class ExtractWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ExtractWrapTest, FindsTheFirstOpenAndTheFirstCloseAfterIt) {
    const WrapCase& c = GetParam();
    // A marker text, so that an output left alone can be told from one set to "", which the
    // "emptyInner" row expects in all three.
    std::string inner = "unchanged", before = "unchanged", after = "unchanged";
    EXPECT_EQ(extractWrap(inner, c.text, '(', ')', &before, &after), c.found);
    if (!c.found) {
        EXPECT_EQ(inner, "unchanged");
        EXPECT_EQ(before, "unchanged");
        EXPECT_EQ(after, "unchanged");
        return;
    }
    EXPECT_EQ(inner, c.inner);
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);
}

// In "f(a(b)c)" the open is at index 1 and the first close after it at index 5, giving "a(b"
// inside and "c)" after, with no matching of nested pairs. In ")x(y)" the close at index 0 comes
// before the open and is passed over into the text before it.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractWrapTest,
                         ::testing::Values(WrapCase{"plain", "f(a)", true, "a", "f", ""},
                                           WrapCase{"rest", "f(a)b)c", true, "a", "f", "b)c"},
                                           WrapCase{"nested", "f(a(b)c)", true, "a(b", "f", "c)"},
                                           WrapCase{"emptyInner", "()", true, "", "", ""},
                                           WrapCase{"closeBeforeOpen", ")x(y)", true, "y", ")x",
                                                    ""},
                                           WrapCase{"empty", "", false, "", "", ""},
                                           WrapCase{"noOpen", "abc)", false, "", "", ""},
                                           WrapCase{"openLast", "abc(", false, "", "", ""},
                                           WrapCase{"noClose", "a(bc", false, "", "", ""}));

// Either trailing pointer may be null on its own: the second call passes null for the text before
// in order to reach the text after. Each call replaces what inner held.
TEST(ExtractWrapTest, BeforeAndAfterAreOptionalAndOtherBracketsWork) {
    std::string inner;
    EXPECT_TRUE(extractWrap(inner, "x[1]y", '[', ']'));
    EXPECT_EQ(inner, "1");
    std::string after;
    EXPECT_TRUE(extractWrap(inner, "<k>v", '<', '>', nullptr, &after));
    EXPECT_EQ(inner, "k");
    EXPECT_EQ(after, "v");
}

} // namespace
