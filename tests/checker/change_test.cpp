#include "change.h"

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cli.h"
#include "files.h"
#include "scratch.h"
#include "src_as_it_starts.h"

namespace check {
namespace {

// The build's making of the copies, on the checker's own lesson and a copy
// of this project's src/, in a scratch folder.
class Preparing : public ::testing::Test {
  protected:
    // src/ as the lesson starts: the project's while it is so, otherwise the
    // build's copy of it; with neither, as where src/ held a change before
    // the first build, there is no src/ for the lesson's edits to fit.
    void SetUp() override {
        auto const start =
            readStart(readText(pathFrom(PROJECT_SOURCE) / "tests" / "lesson" / "start.json"));
        for (fs::path const& folder : {pathFrom(PROJECT_SOURCE) / "src", pathFrom(START_COPY)}) {
            Texts const sources = fs::is_directory(folder) ? readSources(folder) : Texts{};
            if (sources.empty() || !notAsItStarts(sources, start).empty()) {
                continue;
            }
            std::map<std::string, std::string> texts;
            for (auto const& [file, text] : sources) {
                texts[file.substr(4)] = text;
            }
            writeSrcAsItStarts(scratch.path() / "src", texts, scratch.path() / "start.json");
            return;
        }
        GTEST_SKIP() << "src/ holds a change, and the build has no copy of it as the lesson starts";
    }
    // The settings of a build of the checker's lesson, as the build's own
    // lesson, and of these copies.
    Settings settings(std::string const& table = "") const {
        fs::path const fixture = pathFrom(CHECKER_FIXTURE);
        return Settings::parse(
            "compiler-id=GNU\nobject=/build/date.cpp.o\nobject=/build/student.cpp.o\n"
            "object=/build/main.cpp.o\nbuild-dir=/build\ncopies=" +
            utf8(scratch.path() / "copies") + "\nstart-copy=" + utf8(scratch.path() / "start") +
            "\nlesson=lesson\nlesson.readme=" + utf8(fixture / "try-it.md") +
            "\nlesson.table=" + (table.empty() ? utf8(fixture / "changes.json") : table) +
            "\nlesson.table-name=changes.json\nlesson.sources=" + utf8(scratch.path() / "src") +
            "\nlesson.start=" + utf8(scratch.path() / "start.json") + "\n" + more);
    }
    void prepare() {
        log.str("");
        prepareCopies(settings(), log);
    }
    void changeSrc() {
        std::string text = readText(scratch.path() / "src" / "main.cpp");
        text.replace(text.find("return 0;"), 9, "return 3;");
        writeBytes(scratch.path() / "src" / "main.cpp", text);
    }
    // The lesson test of the change, and the last line that it writes.
    std::string verdict(int number, std::string const& table = "") {
        std::ostringstream out;
        checkChange(changeCheckOf(settings(table), "lesson"), number, out);
        return lastLine(out.str());
    }
    fs::path copy(std::string const& change, int step) {
        return scratch.path() / "copies" / change / std::to_string(step) / "copy.cmake";
    }

    Scratch scratch;
    std::ostringstream log;
    std::string more;
};

TEST_F(Preparing, MakesEachStepsCopyAndRemovesThoseOfChangesThatAreGone) {
    writeBytes(copy("07-renamed", 1), "set(target old)\n");

    prepare();

    EXPECT_TRUE(writtenAt(copy("01-this", 1))) << log.str();
    EXPECT_TRUE(writtenAt(copy("05-drop-unused", 2))) << log.str();
    EXPECT_FALSE(writtenAt(copy("07-renamed", 1))) << log.str();
}

TEST_F(Preparing, KeepsTheCopiesOfAChangeThatItCannotMakeWhileSrcHoldsAnother) {
    prepare();
    changeSrc();

    prepare();

    EXPECT_TRUE(writtenAt(copy("01-this", 1))) << log.str();
    EXPECT_NE(log.str().find("change 1 (this): made no copies, for src/ is not as the lesson "
                             "starts, and is nearer to it than to this change"),
              std::string::npos)
        << log.str();
}

TEST_F(Preparing, KeepsACopyOfSrcAsTheLessonStartsWhileSrcIsSo) {
    prepare();
    std::string const started = readText(scratch.path() / "start" / "main.cpp");
    changeSrc();

    prepare();

    EXPECT_EQ(readText(scratch.path() / "start" / "main.cpp"), started);
    EXPECT_NE(started.find("return 0;"), std::string::npos);
}

TEST_F(Preparing, TheTestOfAChangeThatSrcDoesNotHoldFailsSayingSoAfterTheDiff) {
    prepare();
    changeSrc();

    std::ostringstream out;
    EXPECT_EQ(checkChange(changeCheckOf(settings(), "lesson"), 1, out), 1);
    std::string const report = out.str();
    EXPECT_NE(report.find("change 1 (this): how src/ differs from the lesson's words of this "
                          "change (\"-\" the lesson's line, \"+\" the line in src/):\n"
                          "src/date.cpp, from line "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  +     return 3;\n"), std::string::npos) << report;
    EXPECT_EQ(lastLine(report),
              "change 1 (this): failed: src/ is not as the lesson starts, and is nearer to it than "
              "to this change, with no edit where this change edits, nor one that adds what it "
              "adds; it differs from this change in src/date.cpp, src/main.cpp (the diff above): "
              "make the change in src/, or undo your changes there (`git checkout -- src`, or as "
              "chapter 1 says), build, then test");
}

TEST_F(Preparing, TheTestOfAChangeNamesABuildLeftStaleBeforeAnythingElse) {
    prepare();
    fs::path const built = scratch.path() / "built";
    for (auto const& name : fileNames(scratch.path() / "src")) {
        writeBytes(built / name, readText(scratch.path() / "src" / name));
    }
    writeBytes(built / "main.cpp", "int main() {}\n");
    writeBytes(scratch.path() / "built.stamp", "");
    more = "source-dir=" + utf8(scratch.path()) + "\nsrc-built=" + utf8(built) + "\n";

    EXPECT_EQ(verdict(1), "change 1: failed: src/ has changed since the last build, and its files "
                          "are older than the build's objects (an undo by a copy that keeps "
                          "times): build with --clean-first");
}

TEST_F(Preparing, TheTestOfTheCheckersOwnChangeIsSkippedWhileSrcHoldsALearnersChange) {
    more = "lesson.src=as-it-starts\n";
    prepare();
    changeSrc();

    std::ostringstream out;
    EXPECT_EQ(checkChange(changeCheckOf(settings(), "lesson"), 1, out), 77);
    EXPECT_EQ(lastLine(out.str()),
              "change 1 (this): skipped: src/ is not as the lesson starts, in src/main.cpp, and "
              "the checker's own changes are made on it as it starts; to run this test, undo your "
              "changes there (`git checkout -- src`, or as chapter 1 says), build, then test");
}

TEST_F(Preparing, TheTestOfAChangeNamesItOnceWhereTheTableDoesNotFit) {
    std::string table = readText(pathFrom(CHECKER_FIXTURE) / "changes.json");
    std::string const with = "\"with\": [\"this\"]";
    table.replace(table.find(with), with.size(), "\"with\": [\"nothing\"]");
    writeBytes(scratch.path() / "changes.json", table);

    EXPECT_EQ(verdict(3, utf8(scratch.path() / "changes.json")),
              "change 3 (again): failed: changes.json has no change 'nothing'");
}

struct HeldCase {
    char const* name;
    int held;
    std::size_t steps;
    char const* words;
};

void PrintTo(HeldCase const& c, std::ostream* os) { *os << c.name; }

class HeldWords : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldWords, SayHowMuchOfTheChangeSrcHoldsAndThatTheTestChecksIt) {
    EXPECT_EQ(heldWords(GetParam().held, GetParam().steps), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldWords,
    ::testing::Values(
        HeldCase{"TheWholeChange", 1, 1,
                 "src/ holds this change as the lesson words it, so this test checks src/ as it "
                 "stands, but with the lesson's blank lines and no blanks at a line's end, which "
                 "are not compared"},
        HeldCase{
            "ItsFirstSteps", 1, 2,
            "src/ holds this change up to step 1 of 2 as the lesson words it, so this test "
            "checks src/ as it stands, but with the lesson's blank lines and no blanks at a line's "
            "end, which are not compared, from step 1 on"},
        HeldCase{
            "OnlyWhatItIsMadeWith", 0, 1,
            "src/ holds the changes that this one is made with, as the lesson words them, so "
            "this test makes this change on src/ as it stands, but with the lesson's blank lines "
            "and no blanks at a line's end, which are not compared"}),
    caseName<HeldCase>);

TEST(OwnWords, SayThatTheTestJudgesSrcAsItStandsAndFromWhichStep) {
    EXPECT_EQ(ownWords(1, 1), "src/ is not as the lesson words this change, so this test builds "
                              "src/ as it stands and judges it by what the lesson predicts");
    EXPECT_EQ(ownWords(2, 3), "src/ is not as the lesson words this change, and is nearest to its "
                              "words of step 2 of 3, so this test builds src/ as it stands and "
                              "judges it by what the lesson predicts from step 2 on");
}

// What src/ held, and the first words of the verdict, which say which copy
// the test checked.
struct PassCase {
    std::string name;
    std::optional<int> held;
    std::optional<int> ownStep;
    std::string verdict;
};
void PrintTo(PassCase const& c, std::ostream* os) { *os << c.name; }

class PassedVerdict : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassedVerdict, SaysWhatSrcHeldAndSoWhichCopyWasChecked) {
    ChangePlan plan;
    plan.steps.resize(2);
    plan.held = GetParam().held;
    plan.ownStep = GetParam().ownStep;
    Build build;
    build.compiler = Compiler::GNU;
    EXPECT_EQ(passedVerdict(plan, {"step 1 compiled", "step 2 compiled"}, build),
              GetParam().verdict + "step 1 compiled; step 2 compiled");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassedVerdict,
    ::testing::Values(
        PassCase{"AsTheLessonStarts", std::nullopt, std::nullopt,
                 "src/ is as the lesson starts, so the change was made on a copy of it: "},
        PassCase{"TheWholeChange", 2, std::nullopt,
                 "src/ holds the change, checked as it stands: "},
        PassCase{"ItsFirstStep", 1, std::nullopt,
                 "src/ holds the change up to step 1 of 2, checked as it stands, and the steps "
                 "after it were made on a copy of it: "},
        PassCase{"TheChangesItIsMadeWith", 0, std::nullopt,
                 "src/ holds the changes that this one is made with, and the change was made on a "
                 "copy of it: "},
        PassCase{"InWordsOfItsOwn", std::nullopt, 1,
                 "src/ does what the lesson predicts of this change, in words of its own (the diff "
                 "above): "}),
    caseName<PassCase>);

TEST(StepsFolder, IsThatOfTheFirstStepThatRanForASkippedStepHasNone) {
    ChangePlan plan;
    plan.steps.resize(2);
    EXPECT_EQ(folderOfSteps(plan), fs::path());
    plan.steps[1].folder = fs::path("copies") / "own" / "plain";
    EXPECT_EQ(folderOfSteps(plan), fs::path("copies") / "own");
}

// A change in words of its own: its first fault, and the changes to keep
// that src/ seems to lack, and the verdict's fault.
struct OwnFaultCase {
    std::string name;
    std::string firstFault;
    std::string lacking;
    std::string fault;
};
void PrintTo(OwnFaultCase const& c, std::ostream* os) { *os << c.name; }

class OwnFault : public ::testing::TestWithParam<OwnFaultCase> {};

TEST_P(OwnFault, NamesTheDiffAndFailsAChangeThatLacksOneToKeepEvenWhereItsStepsPass) {
    ChangePlan plan;
    plan.ownStep = 1;
    plan.differ = {"src/main.cpp"};
    plan.lacking = GetParam().lacking;
    EXPECT_EQ(ownFault(plan, GetParam().firstFault), GetParam().fault);
}

std::string const differs = "src/ differs from the lesson's words in src/main.cpp (the diff above)";

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnFault,
    ::testing::Values(
        OwnFaultCase{"Passes", "", "", ""},
        OwnFaultCase{"StepsPassWithoutAChangeToKeep", "", "keep change 11",
                     "keep change 11; " + differs},
        OwnFaultCase{"AStepFails", "line 2 differs", "", "line 2 differs; " + differs},
        OwnFaultCase{"AStepFailsWithoutAChangeToKeep", "line 2 differs", "keep change 11",
                     "line 2 differs; " + differs + "; keep change 11"}),
    caseName<OwnFaultCase>);

TEST(ChangeCount, NamesTheChangesThatTheTableLacks) {
    EXPECT_EQ(countFault(23, 23, "changes.json"), "");
    EXPECT_EQ(countFault(2, 3, "changes.json"), "");
    EXPECT_EQ(countFault(24, 23, "changes.json"),
              "the lesson numbers 24 changes, and changes.json has entries for 23: change 24 has "
              "none, so nothing checks what it predicts");
    EXPECT_EQ(countFault(25, 23, "changes.json"),
              "the lesson numbers 25 changes, and changes.json has entries for 23: changes 24 to "
              "25 have none, so nothing checks what they predict");
}

} // namespace
} // namespace check
