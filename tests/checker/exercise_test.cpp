#include "exercise.h"

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cli.h"
#include "experiment.h"
#include "files.h"
#include "lesson.h"
#include "scratch.h"
#include "sha256.h"

namespace check {
namespace {

Finished exited(int code, std::string output, std::string error = "") {
    Finished finished;
    finished.how = Finished::How::Exited;
    finished.code = code;
    finished.output = std::move(output);
    finished.error = std::move(error);
    return finished;
}

Finished killed(int signal, std::string output, std::string error = "") {
    Finished finished = exited(signal, std::move(output), std::move(error));
    finished.how = Finished::How::Signalled;
    return finished;
}

std::string const valgrindClean = "==1== All heap blocks were freed -- no leaks are possible\n"
                                  "==1== ERROR SUMMARY: 0 errors from 0 contexts (suppressed: 0 "
                                  "from 0)\n";

// The runs of a right Owner, each program with each tool.
std::vector<ExerciseRun> rightRuns() {
    std::vector<ExerciseRun> runs;
    for (std::string const program : {"runs", "chain"}) {
        for (Tool const tool : {Tool::Plain, Tool::Sanitizers, Tool::Valgrind}) {
            runs.push_back(
                {program, tool,
                 exited(0, expectedOutput(program), tool == Tool::Valgrind ? valgrindClean : "")});
        }
    }
    return runs;
}

// A right Owner's runs, with those of the same program and tool as these in
// their place.
std::vector<ExerciseRun> rightRunsBut(std::vector<ExerciseRun> const& these) {
    std::vector<ExerciseRun> runs = rightRuns();
    for (auto const& changed : these) {
        for (auto& run : runs) {
            if (run.program == changed.program && run.tool == changed.tool) {
                run = changed;
            }
        }
    }
    return runs;
}

// What a run of each mistake wrote, as g++ 12, its sanitizers and valgrind
// 3.19 reported it (shortened to the lines that tell).
struct JudgeCase {
    char const* name;
    std::optional<std::string> compilerWords;
    std::vector<ExerciseRun> runs;
    std::vector<Mistake> expected;
};

void PrintTo(JudgeCase const& c, std::ostream* os) { *os << c.name; }

class ExerciseJudge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(ExerciseJudge, NamesTheMistakesThatTheRunsShow) {
    EXPECT_EQ(judgeExercise(GetParam().compilerWords.has_value(),
                            GetParam().compilerWords.value_or(""), rightRunsBut(GetParam().runs)),
              GetParam().expected);
}

std::string const doubleFree =
    "==2==ERROR: AddressSanitizer: attempting double-free on 0x602000000010 in thread T0:\n";
std::string const noReturn = "owner.h:10:12: runtime error: execution reached the end of a "
                             "value-returning function without returning a value\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ExerciseJudge,
    ::testing::Values(
        JudgeCase{"Right", "", {}, {}},
        JudgeCase{"RightWithWarnings", "owner.h:8:5: warning: unused parameter 'other'", {}, {}},
        JudgeCase{"DoesNotCompile", std::nullopt, {}, {Mistake::DoesNotCompile}},
        JudgeCase{"NoReturnInGnuWords",
                  "owner.h:13:5: warning: no return statement in function returning non-void "
                  "[-Wreturn-type]",
                  {},
                  {Mistake::NoReturn}},
        JudgeCase{"NoReturnInClangWords",
                  "owner.h:13:5: warning: non-void function does not return a value "
                  "[-Wreturn-type]",
                  {},
                  {Mistake::NoReturn}},
        JudgeCase{"NoReturnUnderTheSanitizers",
                  "",
                  {{"runs", Tool::Sanitizers, exited(1, "", noReturn)},
                   {"chain", Tool::Sanitizers, exited(1, "", noReturn)}},
                  {Mistake::NoReturn}},
        JudgeCase{"NoReturnInTheChainAlone",
                  "",
                  {{"chain", Tool::Plain, killed(11, "0 0 0\n")}},
                  {Mistake::NoReturn}},
        JudgeCase{"CompilersCopy",
                  "",
                  {{"runs", Tool::Plain,
                    killed(6, "7 7 7\n9 9 9\n", "free(): double free detected in tcache 2\n")},
                   {"runs", Tool::Sanitizers, exited(1, "7 7 7\n9 9 9\n", doubleFree)},
                   {"runs", Tool::Valgrind,
                    exited(0, "7 7 7\n9 9 9\n",
                           "==3== Invalid free() / delete / delete[] / realloc()\n==3== 12 "
                           "bytes in 1 blocks are definitely lost in loss record 1 of 1\n")},
                   {"chain", Tool::Plain, killed(6, "1 1 1\n7 8 9 7 8 9 7 8 9\n2 2 2\n")}},
                  {Mistake::CopySharesBlock, Mistake::AssignmentSharesBlock}},
        JudgeCase{"CopySharesBlock",
                  "",
                  {{"runs", Tool::Sanitizers, exited(1, "7 7 7\n8 8 9\n", doubleFree)}},
                  {Mistake::CopySharesBlock}},
        // A copy that shares a's block, with an assignment that frees a's
        // old block in a = a;, which ends the run at b's use of it.
        JudgeCase{"CopySharesBlockBeforeAUseAfterFree",
                  "",
                  {{"runs", Tool::Sanitizers,
                    exited(1, "",
                           "==8==ERROR: AddressSanitizer: heap-use-after-free on address "
                           "0x602000000010\n")},
                   {"runs", Tool::Plain,
                    killed(6, "7 -1094795586 7\n", "free(): double free detected in tcache 2\n")},
                   {"chain", Tool::Plain, killed(6, "1 0 1\n7 8 9 7 8 9 7 8 9\n7 1 2\n")}},
                  {Mistake::CopySharesBlock}},
        JudgeCase{"AssignmentSharesBlock",
                  "",
                  {{"runs", Tool::Sanitizers, exited(1, "7 7 7\n9 8 9\n", doubleFree)}},
                  {Mistake::AssignmentSharesBlock}},
        JudgeCase{"AssignmentSharesInTheChain",
                  "",
                  {{"chain", Tool::Plain, exited(0, "0 1 1\n7 8 9 7 8 9 7 8 9\n7 2 2\n")}},
                  {Mistake::AssignmentSharesBlock}},
        JudgeCase{"FreedTwiceWithRightValues",
                  "",
                  {{"runs", Tool::Valgrind,
                    exited(0, "7 7 7\n7 8 9\n",
                           "==4== Invalid free() / delete / delete[] / realloc()\n")}},
                  {Mistake::FreedTwice}},
        JudgeCase{"FreesFirstUnderTheSanitizers",
                  "",
                  {{"runs", Tool::Sanitizers, exited(0, "-1094795586 7 7\n-1094795586 8 9\n")}},
                  {Mistake::FreesFirst}},
        JudgeCase{"FreesFirstUnderValgrind",
                  "",
                  {{"runs", Tool::Valgrind,
                    exited(0, "0 7 7\n0 8 9\n",
                           "==5== Conditional jump or move depends on uninitialised value(s)\n")}},
                  {Mistake::FreesFirst}},
        JudgeCase{"CopyWithoutValues",
                  "",
                  {{"runs", Tool::Plain, exited(0, "7 0 7\n7 8 9\n")}},
                  {Mistake::CopyWithoutValues}},
        // A copy of a's first value alone, which is all that runs shows.
        JudgeCase{"CopyOfTheFirstValueAlone",
                  "",
                  {{"runs", Tool::Plain, exited(0, "7 7 7\n7 8 9\n")},
                   {"chain", Tool::Plain, exited(0, "0 0 1\n7 0 0 7 8 9 7 8 9\n7 1 2\n")}},
                  {Mistake::CopyWithoutValues}},
        JudgeCase{"AssignmentWithoutValues",
                  "",
                  {{"runs", Tool::Plain, exited(0, "7 7 0\n7 8 9\n")}},
                  {Mistake::AssignmentWithoutValues}},
        JudgeCase{"ChainWithoutValues",
                  "",
                  {{"chain", Tool::Plain, exited(0, "0 0 1\n7 8 9 7 8 9 0 0 0\n7 1 2\n")}},
                  {Mistake::AssignmentWithoutValues}},
        JudgeCase{
            "LeakUnderTheSanitizers",
            "",
            {{"runs", Tool::Sanitizers,
              exited(1, "7 7 7\n7 8 9\n", "==6==ERROR: LeakSanitizer: detected memory leaks\n")}},
            {Mistake::Leak}},
        JudgeCase{"LeakUnderValgrind",
                  "",
                  {{"chain", Tool::Valgrind,
                    exited(0, expectedOutput("chain"),
                           "==7== 12 bytes in 1 blocks are definitely lost in loss record 1 of "
                           "3\n==7== ERROR SUMMARY: 3 errors from 3 contexts\n")}},
                  {Mistake::Leak}},
        JudgeCase{"KilledBeforeItWrote",
                  "",
                  {{"runs", Tool::Plain, killed(11, "")}},
                  {Mistake::OtherwiseWrong}},
        JudgeCase{"ALineMore",
                  "",
                  {{"runs", Tool::Plain, exited(0, "7 7 7\n7 8 9\n7\n")}},
                  {Mistake::OtherwiseWrong}},
        JudgeCase{"AReportOfAnotherKind",
                  "",
                  {{"chain", Tool::Sanitizers,
                    exited(0, expectedOutput("chain"),
                           "owner.h:9:9: runtime error: index 3 out of bounds\n")}},
                  {Mistake::OtherwiseWrong}},
        JudgeCase{"ValgrindSummaryMissing",
                  "",
                  {{"runs", Tool::Valgrind, exited(0, expectedOutput("runs"), "")}},
                  {Mistake::OtherwiseWrong}},
        JudgeCase{"LinesOfWindows",
                  "",
                  {{"runs", Tool::Plain, exited(0, "7 7 7\r\n7 8 9\r\n")},
                   {"chain", Tool::Plain, exited(0, "0 0 1\r\n7 8 9 7 8 9 7 8 9\r\n7 1 2\r\n")}},
                  {}}),
    caseName<JudgeCase>);

// The words of each compiler where the chain takes the address of what an
// operator= that returns a copy gives back, and of another error.
TEST(ExerciseCompileMistakes, NameAnOperatorThatReturnsACopyByEachCompilersWords) {
    EXPECT_EQ(compileMistakeOf("chain.cpp:18:39: error: taking address of rvalue [-fpermissive]"),
              Mistake::ReturnsACopy);
    EXPECT_EQ(compileMistakeOf("chain.cpp:19:35: error: taking the address of a temporary object "
                               "of type 'Owner' [-Waddress-of-temporary]"),
              Mistake::ReturnsACopy);
    EXPECT_EQ(compileMistakeOf("chain.cpp(18): error C2102: '&' requires l-value"),
              Mistake::ReturnsACopy);
    EXPECT_EQ(compileMistakeOf("owner.h:9:5: error: expected ';' after struct definition"),
              Mistake::DoesNotCompile);
}

TEST(ExerciseSentences, EachMistakeHasItsOwn) {
    std::set<std::string> sentences;
    for (Mistake const mistake :
         {Mistake::DoesNotCompile, Mistake::ReturnsACopy, Mistake::NoReturn,
          Mistake::CopySharesBlock, Mistake::AssignmentSharesBlock, Mistake::FreedTwice,
          Mistake::FreesFirst, Mistake::CopyWithoutValues, Mistake::AssignmentWithoutValues,
          Mistake::Leak, Mistake::OtherwiseWrong}) {
        EXPECT_TRUE(sentences.insert(sentenceOf(mistake)).second) << sentenceOf(mistake);
    }
}

TEST(ExerciseAsItComes, IsTheShippedTextToTheByte) {
    std::string const shipped = "struct Owner {\n    int* block = new int[3]{};\n};\n";

    EXPECT_TRUE(isAsItComes(shipped, sha256(shipped)));
    EXPECT_FALSE(isAsItComes(shipped + "\n", sha256(shipped)));
    EXPECT_EQ(asItComesWords("exercise/owner.h"),
              "exercise/owner.h is as it comes: write the copy (chapter 5)");
}

// The answers among the fixtures are the chapter's, as they stand, without
// their main: they pass the grade only where the chapter's do.
TEST(ExerciseFixtures, HoldTheChaptersAnswers) {
    std::string const lesson =
        readLesson(pathFrom(PROJECT_SOURCE) / "lesson" / "6-what-the-tools-miss.md");
    for (auto const& [summary, file] :
         {std::pair<char const*, char const*>{"An answer: the three written by hand",
                                              "answer-by-hand.h"},
          {"An answer: the rule of zero", "answer-rule-of-zero.h"}}) {
        std::string program = programAfter(lesson, std::string("<summary>") + summary);
        program = program.substr(0, program.find("\n\nint main()")) + "\n";
        EXPECT_EQ(readText(pathFrom(PROJECT_SOURCE) / "tests" / "exercise" / "fixtures" / file),
                  program)
            << file;
    }
}

// The test on files of a scratch folder, with the settings that it reads.
class ExerciseCheck : public ::testing::Test {
  protected:
    int check(std::string const& owner, std::optional<std::string> const& state) {
        writeBytes(scratch.path() / "owner.h", owner);
        writeBytes(scratch.path() / "shipped", sha256(shipped) + "\n");
        if (state) {
            writeBytes(scratch.path() / "built" / "state", *state);
        }
        writeBytes(scratch.path() / "built" / "build.log", "owner.h:6:5: error: expected ';'\n");
        ExercisePlace const place{scratch.path() / "owner.h", "exercise/owner.h",
                                  scratch.path() / "shipped", scratch.path() / "built"};
        return checkExercise(Settings::parse("system=Linux\n"), place, out);
    }

    Scratch scratch;
    std::string const shipped = "struct Owner {};\n";
    std::ostringstream out;
};

TEST_F(ExerciseCheck, SkipsTheFileAsItComes) {
    EXPECT_EQ(check(shipped, std::nullopt), 77);
    EXPECT_EQ(out.str(), "exercise/owner.h is as it comes: write the copy (chapter 5)\n");
}

TEST_F(ExerciseCheck, GradesNoneThatTheBuildStepDidNotBuild) {
    std::string const changed = "struct Owner { int* block; };\n";

    EXPECT_EQ(check(changed, std::nullopt), 2);
    EXPECT_EQ(check(changed, "owner-sha256=" + sha256(shipped) + "\nstage=build\nresult=0\n"), 2);
    EXPECT_NE(out.str().find("the programs are not built on it as it stands"), std::string::npos)
        << out.str();
}

TEST_F(ExerciseCheck, FailsAnOwnerThatDoesNotCompileWithTheCompilersWords) {
    std::string const changed = "struct Owner { int* block }\n";

    EXPECT_EQ(check(changed, "owner-sha256=" + sha256(changed) + "\nstage=build\nresult=2\n"), 1);
    EXPECT_NE(out.str().find("owner.h:6:5: error: expected ';'"), std::string::npos) << out.str();
    EXPECT_EQ(lastLine(out.str()),
              "exercise/owner.h: failed: " + sentenceOf(Mistake::DoesNotCompile));
}

} // namespace
} // namespace check
