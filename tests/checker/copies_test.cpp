#include "copies.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "error_of.h"
#include "files.h"
#include "lesson.h"
#include "scratch.h"
#include "sha256.h"

namespace check {
namespace {

// A lesson of three changes on code of three files, small enough to read in
// a test. Change 2 is made with change 1; its second step is for clang++.
Texts const code = {
    {"src/date.h", "struct Date {\n    int year = 0;\n};\n"},
    {"src/date.cpp", "#include \"date.h\"\n\nint yearOf(Date d) {\n    return d.year;\n}\n"},
    {"src/main.cpp", "#include \"date.h\"\n\nint main() {\n    Date first;\n    return 0;\n}\n"},
};

std::string const lessonText = R"(
1. **One.** In `src/main.cpp`, add `first.year = 1;` on the line after `Date first;`. What
   does it print?

   <details><summary>What happens</summary>

   ```text
   0x7ffd5e3a0c24
   ```

   </details>

2. **Two.** Keep change 1, and in `src/date.h` write `int year = 2;` in place of
   `int year = 0;`. Does it compile?

   <details><summary>What happens</summary>

   No: g++ says "an error", and MSVC C1234.

   </details>

   Now with clang++.

   <details><summary>What happens</summary>

   ```text
   0x7ffd5e3a0c24
   ```

   </details>

3. **Three.** In `src/date.cpp`, delete the definition that begins `int yearOf(Date d) {`.
   Does anything warn?

   <details><summary>What happens</summary>

   Nothing does.

   </details>

4. **Four.** In `src/main.cpp`, write `return 4;` in place of `return 0;`. Does anything warn?

   <details><summary>What happens</summary>

   clang++ says "-Wunused".

   </details>

   Then, in `src/date.h`, write `int year = 4;` in place of `int year = 0;`.

   <details><summary>What happens</summary>

   Two.

   </details>

5. **Five.** Keep change 1. What does it print?

   <details><summary>What happens</summary>

   The same.

   </details>
)";

std::string const tableText = R"({"changes": [
  {"name": "one", "steps": [{"edits": [
    {"in": "src/main.cpp", "after": "Date first;", "add": "first.year = 1;"}]}]},
  {"name": "two", "with": ["one"], "steps": [
    {"edits": [{"in": "src/date.h", "replace": "int year = 0;", "by": "int year = 2;"}],
     "fails": {"GNU": ["an error"], "MSVC": ["C1234"]}},
    {"flags": {"Clang": ["-Wall"]}}]},
  {"name": "three", "steps": [{"edits": [
    {"in": "src/date.cpp", "delete": "int yearOf(Date d) {"}], "quiet": ["GNU"]}]},
  {"name": "four", "steps": [
    {"edits": [{"in": "src/main.cpp", "replace": "return 0;", "by": "return 4;"}],
     "warns": {"Clang": ["-Wunused"]}},
    {"edits": [{"in": "src/date.h", "replace": "int year = 0;", "by": "int year = 4;"}]}]},
  {"name": "five", "with": ["one"], "steps": [{}]}
]})";

std::map<std::string, std::string> hashesOf(Texts const& texts) {
    std::map<std::string, std::string> hashes;
    for (auto const& [file, text] : texts) {
        hashes[file.substr(4)] = sha256(text);
    }
    return hashes;
}

class ChangePlanning : public ::testing::Test {
  protected:
    ChangePlanning() {
        place.tableName = "changes.json";
        build.compiler = Compiler::GNU;
        build.compilerId = "GNU";
        build.objects = {"/build/date.cpp.o", "/build/main.cpp.o"};
        build.copies = "/copies";
    }

    LessonTexts texts() const {
        LessonTexts made;
        made.lesson = lesson;
        made.table = readTable(table);
        made.sources = sources;
        made.start = start;
        made.startCopy = startCopy;
        return made;
    }
    ChangePlan plan(int number) const { return planChange(texts(), place, build, number); }
    std::string errorIn(int number) const {
        return errorOf<CheckError>([&] { plan(number); });
    }
    void replace(std::string& text, std::string const& from, std::string const& to) {
        std::size_t const at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    std::string lesson = lessonText;
    std::string table = tableText;
    Texts sources = code;
    std::map<std::string, std::string> start = hashesOf(code);
    std::optional<Texts> startCopy = code;
    LessonPlace place;
    Build build;
};

TEST_F(ChangePlanning, CompilesWhatAnEditTouchesAndLinksTheBuildsObjectsOfTheRest) {
    ChangePlan const one = plan(1);

    ASSERT_EQ(one.steps.size(), 1U);
    StepPlan const& step = one.steps[0];
    EXPECT_EQ(step.sources, std::vector<std::string>{"src/main.cpp"});
    EXPECT_EQ(step.objects, std::vector<fs::path>{"/build/date.cpp.o"});
    EXPECT_EQ(step.linked, std::vector<fs::path>{"/copies/01-one/1/objects/date.cpp.o"});
    EXPECT_EQ(step.texts.at("src/main.cpp"),
              "#include \"date.h\"\n\nint main() {\n    Date first;\n    first.year = 1;\n"
              "    return 0;\n}\n");
    EXPECT_EQ(step.folder, fs::path("/copies/01-one/1"));
    EXPECT_EQ(step.description, "set(target copy_01_one_1)\nset(afresh FALSE)\n"
                                "set(sources [==[src/main.cpp]==])\n"
                                "set(objects [==[/build/date.cpp.o]==])\nset(flags)\n");
}

TEST_F(ChangePlanning, CompilesEachSourceThatIncludesAnEditedHeader) {
    StepPlan const step = plan(2).steps[0];

    EXPECT_EQ(step.sources, (std::vector<std::string>{"src/date.cpp", "src/main.cpp"}));
    EXPECT_TRUE(step.objects.empty());
    // Change 1's edit first, for change 2 is made with it.
    EXPECT_NE(step.texts.at("src/main.cpp").find("first.year = 1;"), std::string::npos);
    EXPECT_NE(step.texts.at("src/date.h").find("int year = 2;"), std::string::npos);
}

TEST_F(ChangePlanning, BuildsAfreshTheStepsWhoseWordsItReads) {
    EXPECT_FALSE(plan(1).steps[0].afresh);
    EXPECT_TRUE(plan(2).steps[0].afresh);
    EXPECT_TRUE(plan(3).steps[0].afresh);
    build.compiler = Compiler::Clang;
    build.compilerId = "Clang";
    EXPECT_FALSE(plan(3).steps[0].afresh);
    EXPECT_TRUE(plan(4).steps[0].afresh);
    // Where the lesson quotes none of the compiler's words, none are read.
    build.compiler = Compiler::Other;
    build.compilerId = "Intel";
    EXPECT_FALSE(plan(4).steps[0].afresh);
}

TEST_F(ChangePlanning, SkipsAStepWhoseOptionsAreForOtherCompilers) {
    ChangePlan const two = plan(2);

    EXPECT_EQ(two.steps[1].skipped, "its options are for another compiler than this build's, g++");
    build.compiler = Compiler::Clang;
    build.compilerId = "Clang";
    StepPlan const clang = plan(2).steps[1];
    EXPECT_EQ(clang.skipped, "");
    EXPECT_EQ(clang.flags, std::vector<std::string>{"-Wall"});
}

TEST_F(ChangePlanning, NamesAnObjectThatTheBuildDoesNotList) {
    build.objects = {"/build/main.cpp.o"};

    EXPECT_EQ(errorIn(1), "change 1 (one), step 1 of 1: the build has no object of src/date.cpp");
}

TEST_F(ChangePlanning, FindsAnObjectByItsSourcesWholeName) {
    build.objects = {"/build/main.cpp.o", "/build/dated.cpp.o"};

    EXPECT_EQ(errorIn(1), "change 1 (one), step 1 of 1: the build has no object of src/date.cpp");
}

struct LessonFault {
    char const* name;
    int change;
    char const* from;
    char const* to;
    char const* error;
};

void PrintTo(LessonFault const& c, std::ostream* os) { *os << c.name; }

class LessonFaults : public ChangePlanning, public ::testing::WithParamInterface<LessonFault> {};

TEST_P(LessonFaults, AreNamedBeforeAnythingIsBuilt) {
    replace(lesson, GetParam().from, GetParam().to);

    EXPECT_EQ(errorIn(GetParam().change), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LessonFaults,
    ::testing::Values(
        LessonFault{"AddedLineNotQuoted", 1, "`first.year = 1;`", "a line",
                    "change 1 (one): the lesson's change 1 does not quote `first.year = 1;`, "
                    "which changes.json has it make"},
        LessonFault{"AfterTextNotQuoted", 1, "`Date first;`", "the declaration",
                    "change 1 (one): the lesson's change 1 does not quote `Date first;`, which "
                    "changes.json has it make"},
        LessonFault{"FileNotQuoted", 1, "In `src/main.cpp`", "In `main.cpp`",
                    "change 1 (one): the lesson's change 1 does not quote `src/main.cpp`, which "
                    "changes.json has it make"},
        LessonFault{"ReplacedTextNotQuoted", 2, "`int year = 0;`", "the old one",
                    "change 2 (two): the lesson's change 2 does not quote `int year = 0;`, which "
                    "changes.json has it make"},
        LessonFault{"DeletedTextNotQuoted", 3, "`int yearOf(Date d) {`", "`yearOf`",
                    "change 3 (three): the lesson's change 3 does not quote `int yearOf(Date d) "
                    "{`, which changes.json has it make"},
        LessonFault{"WordsNotQuoted", 2, "\"an error\"", "\"a fault\"",
                    "change 2 (two): the lesson's change 2 does not quote \"an error\", which "
                    "changes.json checks that GNU writes"},
        LessonFault{"WarningWordsNotQuoted", 4, "says \"-Wunused\"", "warns",
                    "change 4 (four): the lesson's change 4 does not quote \"-Wunused\", which "
                    "changes.json checks that Clang writes"},
        LessonFault{"SecondStepsEditNotQuoted", 4, "`int year = 4;`", "a four",
                    "change 4 (four): the lesson's change 4 does not quote `int year = 4;`, which "
                    "changes.json has it make"},
        LessonFault{"MsvcWordsNotQuoted", 2, "MSVC C1234", "MSVC an error",
                    "change 2 (two): the lesson's change 2 does not quote \"C1234\", which "
                    "changes.json checks that MSVC writes"},
        LessonFault{"KeepNotSaid", 2, "Keep change 1, and in", "In",
                    "change 2 (two): the lesson's change 2 does not say to keep change 1, which "
                    "changes.json makes with it"},
        LessonFault{"KeepSaidWrongly", 2, "Keep change 1, and", "Keep changes 1 and 3, and",
                    "change 2 (two): the lesson's change 2 says to keep change 3, which "
                    "changes.json does not make with it"},
        LessonFault{"NoAnswer", 1, "<summary>What happens</summary>",
                    "<summary>The lines</summary>",
                    "change 1 (one): the lesson's change 1 has 0 answer(s), folds \"What "
                    "happens\", and changes.json 1 step(s): one answer a step"},
        LessonFault{"AnAnswerTooFew", 2, "Now with clang++.\n\n   <details><summary>What happens",
                    "Now with clang++.\n\n   <details><summary>Lines",
                    "change 2 (two): the lesson's change 2 has 1 answer(s), folds \"What "
                    "happens\", and changes.json 2 step(s): one answer a step"},
        LessonFault{"AnAnswerTooMany", 3, "   Nothing does.\n\n   </details>\n",
                    "   Nothing does.\n\n   </details>\n\n   <details><summary>What "
                    "happens</summary>\n\n   More.\n\n   </details>\n",
                    "change 3 (three): the lesson's change 3 has 2 answer(s), folds \"What "
                    "happens\", and changes.json 1 step(s): one answer a step"},
        LessonFault{"NoSuchChangeInTheLesson", 3, "\n3. **Three.**", "\nThree.",
                    "change 3 (three) is in changes.json, and the lesson has no change 3"},
        LessonFault{"ChangeNumberMidLine", 3, "\n3. **Three.**", " as 3. **Three.**",
                    "change 3 (three) is in changes.json, and the lesson has no change 3"}),
    caseName<LessonFault>);

TEST_F(ChangePlanning, NamesAFoldThatDoesNotClose) {
    replace(lesson, "   Now with clang++.\n\n   <details><summary>What happens</summary>\n",
            "   Now with clang++.\n\n   <details><summary>What happens</summary>\n"
            "   <details>\n");

    EXPECT_EQ(errorIn(2), "change 2 (two): the lesson's answer 2 to change 2 has no </details> "
                          "to close it");
}

TEST_F(ChangePlanning, NamesAChangeThatTheTableLacks) {
    EXPECT_EQ(errorIn(6), "change 6 of the lesson has no entry in changes.json, so nothing checks "
                          "what it predicts");
}

TEST_F(ChangePlanning, MatchesTheNameOfAChangeItIsMadeWithWhole) {
    replace(table, "\"with\": [\"one\"]", "\"with\": [\"on\"]");

    EXPECT_EQ(errorIn(2), "change 2 (two): changes.json has no change 'on'");
}

// The lesson's own code, recorded as its start, no longer fits a change.
TEST_F(ChangePlanning, NamesAnEditThatNoLongerFits) {
    replace(sources["src/main.cpp"], "Date first;", "Date first ;");
    start = hashesOf(sources);
    startCopy = sources;

    EXPECT_EQ(errorIn(1), "src/main.cpp does not hold `Date first;` just once, as change 1 (one) "
                          "has it: the change no longer fits the code");
}

// src/ as a learner leaves it, which the test checks as it stands where it
// holds the change as the lesson words it.
TEST_F(ChangePlanning, ChecksSrcAsItStandsWhereItHoldsTheChange) {
    replace(sources["src/main.cpp"], "    Date first;\n",
            "    Date first;\n\n    first.year = 1;  \n");

    ChangePlan const one = plan(1);

    EXPECT_EQ(one.problem, "");
    EXPECT_EQ(one.held, 1);
    // With the lesson's blank lines, which the copy made while src/ was as it
    // starts has.
    EXPECT_NE(one.steps[0].texts.at("src/main.cpp").find("    Date first;\n    first.year = 1;\n"),
              std::string::npos);
}

TEST_F(ChangePlanning, ChecksTheStepsAfterTheOneThatSrcHolds) {
    replace(sources["src/main.cpp"], "return 0;", "return 4;");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.held, 1);
    EXPECT_EQ(four.steps[0].skipped, "");
    EXPECT_NE(four.steps[1].texts.at("src/date.h").find("int year = 4;"), std::string::npos);
    EXPECT_NE(four.steps[1].texts.at("src/main.cpp").find("return 4;"), std::string::npos);
}

// A change that is only the changes it is made with has steps of no edits,
// which src/ holding those changes holds too.
TEST_F(ChangePlanning, HoldsAStepOfNoEditsWithWhatItIsMadeWith) {
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");

    EXPECT_EQ(plan(5).held, 1);
}

TEST_F(ChangePlanning, HoldsNoStepOfOptionsOfItsOwnWithTheStepBeforeIt) {
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");
    replace(sources["src/date.h"], "int year = 0;", "int year = 2;");

    EXPECT_EQ(plan(2).held, 1);
}

TEST_F(ChangePlanning, TakesSrcHoldingTheChangesItIsMadeWithForItsStart) {
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");

    ChangePlan const two = plan(2);

    EXPECT_EQ(two.held, 0);
    EXPECT_NE(two.steps[0].texts.at("src/date.h").find("int year = 2;"), std::string::npos);
}

TEST_F(ChangePlanning, RefusesSrcHoldingAnotherChangeAsTheLessonWordsItNamingIt) {
    replace(sources["src/main.cpp"], "return 0;", "return 4;");

    EXPECT_EQ(plan(1).problem, "src/ holds change 4 (four) as the lesson words it up to step 1, "
                               "not this change: make this change in its place, or undo your "
                               "changes there (`git checkout -- src`, or as chapter 1 says), "
                               "build, then test");
}

// A src/ that holds less of the change than of the start is not judged by
// what it does: an edit that changes nothing that runs would pass each
// change whose program writes what the start's does.
TEST_F(ChangePlanning, RefusesSrcNearerToTheStartThanToTheChangeWithTheDiff) {
    replace(sources["src/main.cpp"], "    return 0;\n", "    // done\n    return 0;\n");

    ChangePlan const one = plan(1);

    EXPECT_EQ(one.problem, "src/ is not as the lesson starts, and is nearer to it than to this "
                           "change, with no edit where this change edits, nor one that adds what "
                           "it adds; it differs from this change in src/main.cpp (the diff "
                           "above): make the change in src/, or undo your changes there (`git "
                           "checkout -- src`, or as chapter 1 says), build, then test");
    EXPECT_EQ(one.diff, "src/main.cpp, from line 4:\n"
                        "        Date first;\n"
                        "  -     first.year = 1;\n"
                        "  +     // done\n"
                        "        return 0;\n");
    EXPECT_FALSE(one.ownStep);
}

// Nearer to the start, but edited where the change edits: judged by what it
// does, as a change in words of its own is, which a learner may shorten.
TEST_F(ChangePlanning, JudgesSrcNearerToTheStartThatEditsWhereTheChangeDoesByWhatItDoes) {
    replace(sources["src/main.cpp"], "return 0;", "return (0);");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.problem, "");
    EXPECT_EQ(four.ownStep, 1);
}

// The change in words of its own: its line in another place, and blanks
// inside it, which a diff of tokens finds as near as the lesson's words.
TEST_F(ChangePlanning, JudgesSrcInWordsOfItsOwnByWhatItDoesOnACopyOfItAsItStands) {
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;  first.year  =  1;\n");

    ChangePlan const one = plan(1);

    EXPECT_EQ(one.problem, "");
    EXPECT_FALSE(one.held);
    EXPECT_EQ(one.ownStep, 1);
    EXPECT_EQ(one.differ, (std::vector<std::string>{"src/main.cpp"}));
    ASSERT_EQ(one.steps.size(), 1u);
    StepPlan const& step = one.steps[0];
    EXPECT_EQ(step.folder, fs::path("/copies/own/plain"));
    EXPECT_EQ(step.texts, sources);
    // All of it compiled, its words read; nothing of the build's linked.
    EXPECT_EQ(step.sources, (std::vector<std::string>{"src/date.cpp", "src/main.cpp"}));
    EXPECT_TRUE(step.objects.empty());
    EXPECT_TRUE(step.afresh);
}

// Change 14 without change 13, which it is made with: judged, and named.
TEST_F(ChangePlanning, NamesTheChangesThatSrcLacksOfThoseThatItIsMadeWith) {
    replace(table, "\"by\": \"int year = 2;\"",
            "\"by\": \"int year = 2; int month = 3; int day = 4;\"");
    replace(lesson, "`int year = 2;`", "`int year = 2; int month = 3; int day = 4;`");
    replace(sources["src/date.h"], "int year = 0;", "int year = 2;  int month = 3;  int day = 4;");

    ChangePlan const two = plan(2);

    EXPECT_EQ(two.problem, "");
    EXPECT_EQ(two.ownStep, 1);
    EXPECT_EQ(two.lacking, "src/ is nearer to this change without change 1, which the lesson says "
                           "to make with it: make it too");
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");
    EXPECT_EQ(plan(2).lacking, "");
}

// Made with two, and without one of them: that one is named alone.
TEST_F(ChangePlanning, NamesTheOneChangeOfThoseThatItIsMadeWithThatSrcLacks) {
    replace(table, "\"with\": [\"one\"], \"steps\": [\n    {\"edits\"",
            "\"with\": [\"one\", \"three\"], \"steps\": [\n    {\"edits\"");
    replace(lesson, "Keep change 1, and in `src/date.h`",
            "Keep changes 1 and 3, and in `src/date.h`");
    replace(sources["src/date.h"], "int year = 0;", "int year = 2;  int month = 3;");
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");

    ChangePlan const two = plan(2);

    EXPECT_EQ(two.ownStep, 1);
    EXPECT_EQ(two.lacking, "src/ is nearer to this change without change 3, which the lesson says "
                           "to make with it: make it too");
}

// A step's line in another place: judged at that step, not the one before.
TEST_F(ChangePlanning, JudgesSrcAtTheStepWhoseLineItHoldsInAnotherPlace) {
    replace(table,
            "{\"in\": \"src/date.h\", \"replace\": \"int year = 0;\", \"by\": \"int year = 4;\"}",
            "{\"in\": \"src/date.h\", \"after\": \"int year = 0;\", \"add\": \"int month = 4;\"}");
    replace(lesson, "write `int year = 4;` in place of `int year = 0;`",
            "add `int month = 4;` on the line after `int year = 0;`");
    replace(sources["src/main.cpp"], "return 0;", "return 4;");
    replace(sources["src/date.h"], "    int year = 0;\n",
            "    int month = 4;\n    int year = 0;\n");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.problem, "");
    EXPECT_EQ(four.ownStep, 2);
}

// A "Now" step made without the one before it, which it keeps: named.
TEST_F(ChangePlanning, NamesTheStepsBeforeThatSrcLacksOfTheStepThatItIsNearest) {
    replace(sources["src/date.h"], "int year = 0;", "int year = 4;");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.ownStep, 2);
    EXPECT_EQ(four.lacking, "src/ is nearer to step 2 without the edits of the steps before it, "
                            "which it keeps: make them too");
}

TEST_F(ChangePlanning, JudgesSrcAtTheStepWhoseWordsItIsNearestAndSkipsThoseBefore) {
    replace(sources["src/main.cpp"], "return 0;", "return 4;");
    replace(sources["src/date.h"], "int year = 0;", "int year=4;");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.ownStep, 2);
    EXPECT_EQ(four.steps[0].skipped, "src/ holds a later step");
    EXPECT_EQ(four.steps[1].skipped, "");
    EXPECT_EQ(four.steps[1].folder, fs::path("/copies/own/plain"));
}

TEST_F(ChangePlanning, SkipsTheStepsAfterTheOneSrcIsNearestThatEditIt) {
    replace(sources["src/main.cpp"], "return 0;", "return  4 ;");

    ChangePlan const four = plan(4);

    EXPECT_EQ(four.ownStep, 1);
    EXPECT_EQ(four.steps[0].skipped, "");
    EXPECT_EQ(four.steps[1].skipped,
              "it is made on step 1 as the lesson words it, which src/ words otherwise: make this "
              "step in src/ too, then test again");
}

// Its options are a step's own, on the copy of src/ as it stands with them.
TEST_F(ChangePlanning, BuildsAStepOfOptionsAfterTheOneSrcIsNearestWithThem) {
    build.compiler = Compiler::Clang;
    build.compilerId = "Clang";
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first; first.year = 1;\n");
    replace(sources["src/date.h"], "int year = 0;", "int year = 2 ;");

    ChangePlan const two = plan(2);

    EXPECT_EQ(two.ownStep, 1);
    EXPECT_EQ(two.steps[0].folder, fs::path("/copies/own/plain"));
    EXPECT_EQ(two.steps[1].folder, fs::path("/copies/own/Wall"));
    EXPECT_EQ(two.steps[1].flags, (std::vector<std::string>{"-Wall"}));
}

TEST_F(ChangePlanning, MakesCopiesOfSrcAsItStandsForEachStepsOptionsWhereItIsNotAsItStarts) {
    build.compiler = Compiler::Clang;
    build.compilerId = "Clang";
    EXPECT_TRUE(ownCopies(texts(), place, build).empty());

    sources["src/main.cpp"] += "// mine\n";
    std::vector<StepPlan> const copies = ownCopies(texts(), place, build);

    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].folder, fs::path("/copies/own/plain"));
    EXPECT_EQ(copies[1].folder, fs::path("/copies/own/Wall"));
    EXPECT_EQ(copies[1].texts, sources);
    place.startOnly = true;
    EXPECT_TRUE(ownCopies(texts(), place, build).empty());
}

TEST_F(ChangePlanning, RefusesSrcThatDiffersWhereTheBuildHasNotSeenItAsItStarts) {
    replace(sources["src/main.cpp"], "    Date first;\n", "    Date first;\n    first.year = 1;\n");
    std::string const problem = "src/ is not as the lesson starts, in src/main.cpp, and this build "
                                "has not seen src/ as it starts, to tell whether it holds this "
                                "change: undo your changes there (`git checkout -- src`, or as "
                                "chapter 1 says), build, then test, then make the change again";
    startCopy.reset();
    EXPECT_EQ(plan(1).problem, problem);
    startCopy = sources;
    EXPECT_EQ(plan(1).problem, problem);
}

TEST(SrcAsItStarts, CountsAChangedHeaderAndAFileAddedOrGone) {
    std::map<std::string, std::string> const start = hashesOf(code);
    Texts changed = code;
    changed["src/date.h"] += "// more\n";
    Texts added = code;
    added["src/extra.h"] = "";
    Texts gone = code;
    gone.erase("src/date.cpp");

    EXPECT_EQ(notAsItStarts(code, start), std::vector<std::string>{});
    EXPECT_EQ(notAsItStarts(changed, start), std::vector<std::string>{"src/date.h"});
    EXPECT_EQ(notAsItStarts(added, start), std::vector<std::string>{"src/extra.h"});
    EXPECT_EQ(notAsItStarts(gone, start), std::vector<std::string>{"src/date.cpp"});
}

TEST(SrcIncludes, AreFollowedThroughHeadersOfSrcAlone) {
    Texts texts = code;
    texts["src/student.h"] = "#include \"date.h\"\n#include <string>\n";
    texts["src/student.cpp"] = "#include \"student.h\"\n#include \"gone.h\"\n// #include "
                               "\"date.cpp\"\n  #include \"main.cpp\"\n";

    EXPECT_EQ(includedBy(texts, "student.cpp"),
              (std::vector<std::string>{"student.cpp", "student.h", "date.h"}));
    EXPECT_EQ(includedBy(texts, "date.h"), std::vector<std::string>{"date.h"});
}

struct StateCase {
    char const* name;
    std::optional<std::string> record;
    std::string log;
    std::string problem;
};

void PrintTo(StateCase const& c, std::ostream* os) { *os << c.name; }

class CopiesStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(CopiesStates, SayWhatWentWrong) {
    EXPECT_EQ(copiesStateOf(GetParam().record, GetParam().log).problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesStates,
    ::testing::Values(
        StateCase{"NotBuilt", std::nullopt, "", "the copies have not been built"},
        StateCase{"Built", "stage=build\nresult=0\ntimeout=240\n", "", ""},
        StateCase{"ACopyThatDoesNotCompile", "stage=build\nresult=2\ntimeout=240\n", "error: x",
                  ""},
        StateCase{"ConfigureTimedOut",
                  "stage=configure\nresult=Process terminated due to timeout\ntimeout=0.5\n", "",
                  "configuring the changed copies did not finish within 0.5 s and was stopped"},
        StateCase{"ConfigureFailed", "stage=configure\nresult=1\ntimeout=600\n", "",
                  "the changed copies could not be configured"},
        StateCase{"BuildTimedOut",
                  "stage=build\nresult=Process terminated due to timeout\ntimeout=240\n", "",
                  "building the changed copies did not finish within 240 s and was stopped"},
        StateCase{"ConfiguredAgainAndFailed", "stage=build\nresult=2\ntimeout=240\n",
                  "CMake Error\n-- Configuring incomplete, errors occurred!\n",
                  "the changed copies could not be configured again"}),
    caseName<StateCase>);

// Files whose times a test sets, a second apart, as the file system keeps
// them.
class CopiesOnDisk : public ::testing::Test {
  protected:
    fs::path file(std::string const& name, int secondsAgo, std::string const& text = "") {
        fs::path const path = scratch.path() / name;
        writeBytes(path, text);
        fs::last_write_time(path, now - std::chrono::seconds(secondsAgo));
        return path;
    }
    // A copy of change 1 in the scratch folder, as the plan makes it.
    StepPlan copy() {
        StepPlan step;
        step.folder = scratch.path() / "copy";
        step.texts = {{"src/main.cpp", "int main() {}\n"}};
        step.sources = {"src/main.cpp"};
        step.objects = {file("date.cpp.o", 50, "an object")};
        step.objectSources = {"date.cpp"};
        step.linked = {file("copy/objects/date.cpp.o", 50, "an object")};
        step.description = "set(target copy)\n";
        writeCopy(step);
        fs::last_write_time(step.folder / "src" / "main.cpp", now - std::chrono::seconds(40));
        return step;
    }

    Scratch scratch;
    // In whole seconds, which every file system keeps as they are.
    fs::file_time_type const now =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
};

TEST_F(CopiesOnDisk, AnObjectIsCurrentWhereNoSourceOrHeaderItIncludesIsNewer) {
    Texts const sources = {{"src/date.h", ""}, {"src/date.cpp", "#include \"date.h\"\n"}};
    fs::path const src = scratch.path() / "src";
    file("src/date.cpp", 30);
    file("src/date.h", 20);
    std::string const build = "`cmake --build " + utf8(scratch.path() / "build") + "`";

    EXPECT_EQ(staleObject(file("equal.o", 20), "date.cpp", sources, src, scratch.path() / "build"),
              "");
    EXPECT_EQ(staleObject(file("older.o", 25), "date.cpp", sources, src, scratch.path() / "build"),
              "src/date.h is newer than the build's object of src/date.cpp: build again (" + build +
                  "), then test");
    file("src/date.h", 40);
    EXPECT_EQ(staleObject(file("older.o", 35), "date.cpp", sources, src, scratch.path() / "build"),
              "src/date.cpp is newer than the build's object of src/date.cpp: build again (" +
                  build + "), then test");
    EXPECT_EQ(
        staleObject(scratch.path() / "none.o", "date.cpp", sources, src, scratch.path() / "build"),
        "the build has not made its object of src/date.cpp: build (" + build + "), then test");
}

TEST_F(CopiesOnDisk, ACopyIsAsMadeWhereItsFilesAndDescriptionAre) {
    StepPlan step = copy();
    EXPECT_TRUE(isAsMade(step));

    step.texts["src/main.cpp"] = "int main() { return 1; }\n";
    EXPECT_FALSE(isAsMade(step));
    step = copy();
    step.description += "set(flags -O2)\n";
    EXPECT_FALSE(isAsMade(step));
}

TEST_F(CopiesOnDisk, WritingACopyLeavesWhatHoldsItsTextAloneAndRemovesWhatItLacks) {
    StepPlan const step = copy();
    writeBytes(step.folder / "src" / "old.h", "");

    writeCopy(step);

    EXPECT_EQ(writtenAt(step.folder / "src" / "main.cpp"), now - std::chrono::seconds(40));
    EXPECT_FALSE(writtenAt(step.folder / "src" / "old.h"));
}

TEST_F(CopiesOnDisk, AProgramOlderThanAnythingItIsMadeOfOrEmptyIsNotBuilt) {
    StepPlan const step = copy();

    EXPECT_TRUE(programIsBuilt(step, file("program", 40, "a program")));
    EXPECT_FALSE(programIsBuilt(step, file("program", 45, "a program")));
    EXPECT_FALSE(programIsBuilt(step, file("program", 55, "a program")));
    EXPECT_FALSE(programIsBuilt(step, file("program", 10, "")));
    fs::last_write_time(step.linked[0], now - std::chrono::seconds(30));
    EXPECT_FALSE(programIsBuilt(step, file("program", 35, "a program")));
    EXPECT_FALSE(programIsBuilt(step, scratch.path() / "no-program"));
}

TEST_F(CopiesOnDisk, TheCompilersWordsAreReadWhereTheBuildLastRanOnTheCopy) {
    StepPlan const step = copy();
    file("copy/logs/main.cpp.log", 30, "main.cpp:1:1: warning: a\n");
    file("copy/logs/link.log", 20, "ld: said\n");

    CompilerWords const words = readCompilerWords(step, false, "build again");

    EXPECT_EQ(words.fault, "");
    EXPECT_EQ(words.log, "main.cpp:1:1: warning: a\nld: said\n");
}

TEST_F(CopiesOnDisk, ALinkLogOlderThanASourcesLogIsNotRead) {
    StepPlan const step = copy();
    file("copy/logs/main.cpp.log", 30, "main.cpp: error: b\n");
    file("copy/logs/link.log", 35, "ld: an earlier link\n");

    EXPECT_EQ(readCompilerWords(step, false, "build again").log, "main.cpp: error: b\n");
}

TEST_F(CopiesOnDisk, ASourceNewerThanItsLogWasNotCompiledAsItIs) {
    StepPlan const step = copy();
    file("copy/logs/main.cpp.log", 45);

    EXPECT_EQ(readCompilerWords(step, false, "build again").fault,
              "the copies' build has not compiled src/main.cpp of the changed copy in " +
                  utf8(step.folder) + " since it was made: build again");
}

TEST_F(CopiesOnDisk, ACopyOfAnObjectThatIsNotTheBuildsMeansTheCopiesBuildHasNotRunSince) {
    StepPlan const step = copy();
    file("copy/logs/main.cpp.log", 30);
    std::string const fault = "the copies' build has not run on the changed copy in " +
                              utf8(step.folder) + " since the build made " + utf8(step.objects[0]) +
                              " anew.";

    writeBytes(step.objects[0], "the object made anew");
    EXPECT_EQ(readCompilerWords(step, false, "build again").fault.rfind(fault, 0), 0U);
    fs::remove(step.linked[0]);
    EXPECT_EQ(readCompilerWords(step, false, "build again").fault.rfind(fault, 0), 0U);
}

TEST_F(CopiesOnDisk, ACopyOfAnObjectThatIsTheBuildsIsCurrentWhateverItsTime) {
    StepPlan const step = copy();
    file("copy/logs/main.cpp.log", 30);
    fs::last_write_time(step.objects[0], now);

    EXPECT_EQ(readCompilerWords(step, false, "build again").fault, "");
}

TEST_F(CopiesOnDisk, VisualStudiosCopiesAreReadFromTheirBuildLog) {
    StepPlan const step = copy();
    file("copy/build.log", 60, "date.cpp(9): warning C4100\n");

    CompilerWords const words = readCompilerWords(step, true, "build again");

    EXPECT_EQ(words.fault, "");
    EXPECT_EQ(words.log, "date.cpp(9): warning C4100\n");
}

struct BuildCase {
    char const* name;
    char const* step;
    Compiler compiler;
    bool built;
    char const* log;
    std::vector<std::string> faults;
};

void PrintTo(BuildCase const& c, std::ostream* os) { *os << c.name; }

class BuildJudgement : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildJudgement, NamesEachFault) {
    std::string const table =
        std::string(R"({"changes": [{"name": "a", "steps": [)") + GetParam().step + "]}]}";
    Step const step = readTable(table)[0].steps[0];

    EXPECT_EQ(judgeBuild(step, GetParam().compiler, GetParam().built, GetParam().log),
              GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildJudgement,
    ::testing::Values(
        BuildCase{"BuiltAsPredicted", "{}", Compiler::GNU, true, "", {}},
        BuildCase{"DidNotBuild",
                  "{}",
                  Compiler::GNU,
                  false,
                  "",
                  {"the lesson predicts that this compiles; it did not"}},
        BuildCase{"BuiltWherePredictedNotTo",
                  R"({"fails": {}})",
                  Compiler::GNU,
                  true,
                  "",
                  {"the lesson predicts that this does not compile; it compiled"}},
        BuildCase{"FailedWithTheWords",
                  R"({"fails": {"GNU": ["a", "b c"]}})",
                  Compiler::GNU,
                  false,
                  "x: error: a\nb c\n",
                  {}},
        BuildCase{"EveryWordIsChecked",
                  R"({"fails": {"GNU": ["a", "b c", "d"]}})",
                  Compiler::GNU,
                  false,
                  "x: error: a\n",
                  {"the build did not write \"b c\", which the lesson quotes of g++",
                   "the build did not write \"d\", which the lesson quotes of g++"}},
        BuildCase{"WarnedWithTheWords",
                  R"({"warns": {"Clang": ["-Wunused"]}})",
                  Compiler::Clang,
                  true,
                  "x:1:2: warning: y [-Wunused]\n",
                  {}},
        BuildCase{"WarnedWithOtherWords",
                  R"({"warns": {"Clang": ["-Wunused"]}})",
                  Compiler::Clang,
                  true,
                  "x:1:2: warning: y [-Wunused-variable]\n",
                  {"the build did not write \"-Wunused\", which the lesson quotes of clang++"}},
        BuildCase{"AnotherCompilersWordsAreNotAsked",
                  R"({"warns": {"GNU": ["-Wunused"]}})",
                  Compiler::MSVC,
                  true,
                  "",
                  {}},
        BuildCase{"AnUnknownCompilersWordsAreNotAsked",
                  R"({"fails": {"GNU": ["a"]}})",
                  Compiler::Other,
                  false,
                  "",
                  {}},
        BuildCase{"QuietAndQuiet",
                  R"({"quiet": ["GNU"]})",
                  Compiler::GNU,
                  true,
                  "/usr/bin/ld: warning: date.o: missing .note.GNU-stack\n",
                  {}},
        BuildCase{"QuietButWarned",
                  R"({"quiet": ["MSVC"]})",
                  Compiler::MSVC,
                  true,
                  "src/date.cpp(9,18): warning C4100: 'other'\n",
                  {"the build warned, and the lesson predicts that MSVC does not"}},
        BuildCase{"QuietForAnotherCompiler",
                  R"({"quiet": ["GNU"]})",
                  Compiler::Clang,
                  true,
                  "x:1:2: warning: y\n",
                  {}}),
    caseName<BuildCase>);

} // namespace
} // namespace check
