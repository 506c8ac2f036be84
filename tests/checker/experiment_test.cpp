#include "experiment.h"

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "error_of.h"
#include "files.h"
#include "lesson.h"
#include "scratch.h"
#include "src_as_it_starts.h"

namespace check {
namespace {

// The experiments' own small lesson, in the lesson's form.
std::string fixtureLesson() { return readLesson(pathFrom(CHECKER_FIXTURE) / "experiments.md"); }

ExperimentTest testNamed(std::string const& name) { return *experimentNamed(name); }

TEST(ExperimentReading, TakesTheProgramAndTheCommandFromTheLesson) {
    Experiment const copy = experimentOf(fixtureLesson(), testNamed("owner-copy"), "", "GNU");

    EXPECT_EQ(copy.source, "int main() {\n    Owner a;\n    Owner b = a;\n}\n");
    EXPECT_EQ(copy.name, "owner");
    EXPECT_EQ(copy.flags, (std::vector<std::string>{"-std=c++17", "-g", "-fsanitize=address"}));
    EXPECT_EQ(copy.run, "./owner");
}

TEST(ExperimentReading, MakesTheAssignmentOfTheCopyAndRunsItUnderValgrind) {
    Experiment const assigned =
        experimentOf(fixtureLesson(), testNamed("owner-assignment"), "", "GNU");

    EXPECT_EQ(assigned.source, "int main() {\n    Owner a;\n    Owner b;\n    b = a;\n}\n");
    EXPECT_EQ(assigned.flags, (std::vector<std::string>{"-std=c++17", "-g"}));
    EXPECT_EQ(assigned.run, "valgrind --leak-check=full ./owner");
}

TEST(ExperimentReading, AsksClangForDwarf4UnderValgrindAndAnAnswerForItsOptimisation) {
    Experiment const clang = experimentOf(
        fixtureLesson(), testNamed("answer-rule-of-zero.valgrind"), "valgrind", "Clang");
    Experiment const optimised = experimentOf(
        fixtureLesson(), testNamed("answer-by-hand.sanitizers-O2"), "sanitizers", "GNU");

    EXPECT_EQ(clang.source, "int main() {\n    c = a;\n}\n");
    EXPECT_EQ(clang.flags, (std::vector<std::string>{"-std=c++17", "-gdwarf-4"}));
    EXPECT_EQ(optimised.source, "int main() {\n    b = a;\n}\n");
    EXPECT_EQ(optimised.flags, (std::vector<std::string>{"-std=c++17", "-g", "-O2",
                                                         "-fsanitize=address,undefined"}));
}

TEST(ExperimentReading, NamesTheStackAndTheEndsProgramsAfterTheirFiles) {
    Experiment const stack = experimentOf(fixtureLesson(), testNamed("stack"), "valgrind", "GNU");
    Experiment const ends = experimentOf(fixtureLesson(), testNamed("ends"), "linux-gnu", "Clang");

    EXPECT_EQ(stack.source, "int main() {\n    numbers[3] = 4;\n}\n");
    EXPECT_EQ(stack.run, "valgrind --leak-check=full ./stack");
    EXPECT_EQ(ends.name, "ends");
    EXPECT_EQ(ends.flags, (std::vector<std::string>{"-std=c++17", "-target", "x86_64-pc-linux-gnu",
                                                    "-S", "-emit-llvm"}));
    EXPECT_EQ(ends.run, "grep -E '^define|call'");
}

struct ReadingFault {
    char const* name;
    char const* test;
    char const* from;
    char const* to;
    char const* error;
};

void PrintTo(ReadingFault const& c, std::ostream* os) { *os << c.name; }

class ExperimentReadingFaults : public ::testing::TestWithParam<ReadingFault> {};

TEST_P(ExperimentReadingFaults, NameWhatTheLessonLacks) {
    std::string lesson = fixtureLesson();
    std::size_t const at = lesson.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    lesson.replace(at, std::string(GetParam().from).size(), GetParam().to);
    std::string const tool = toolsOf(testNamed(GetParam().test)).front();

    EXPECT_EQ(errorOf<ExperimentError>(
                  [&] { experimentOf(lesson, testNamed(GetParam().test), tool, "Clang"); }),
              GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExperimentReadingFaults,
    ::testing::Values(
        ReadingFault{"NoOwner", "owner-copy", "Save the class as `owner.cpp`", "Save the class",
                     "the lesson has no \"Save the class as `owner.cpp`\""},
        ReadingFault{"NoCommand", "owner-copy",
                     "`g++ -std=c++17 -g -fsanitize=address -o owner owner.cpp && ./owner`",
                     "the same with AddressSanitizer",
                     "the lesson gives no g++ command with \"-fsanitize=address -o owner\""},
        ReadingFault{"CommandRunsNothing", "owner-copy",
                     "`g++ -std=c++17 -g -fsanitize=address -o owner owner.cpp && ./owner`",
                     "`g++ -std=c++17 -g -fsanitize=address -o owner owner.cpp`",
                     "the lesson's command `g++ -std=c++17 -g -fsanitize=address -o owner "
                     "owner.cpp` runs nothing after its compiler"},
        ReadingFault{"NoCopyToAssign", "owner-assignment", "    Owner b = a;\n",
                     "    Owner b(a);\n",
                     "owner.cpp holds no `Owner b = a;` to make an assignment of"},
        ReadingFault{"NoSuchAnswer", "answer-by-hand.sanitizers",
                     "<summary>An answer: the three written by hand</summary>",
                     "<summary>An answer</summary>",
                     "the lesson has no \"<summary>An answer: the three written by "
                     "hand</summary>\""},
        ReadingFault{"NoCodeBlock", "ends", "```cpp\nstruct Date {};", "```c\nstruct Date {};",
                     "the lesson has no C++ code block after \"Save this as `ends.cpp`\""},
        ReadingFault{"NoWindowsCommand", "ends", "-target x86_64-pc-windows-msvc", "-target arm",
                     "the lesson gives no clang++ command for the Windows target"}),
    caseName<ReadingFault>);

Finished ran(int status, std::string output) {
    Finished finished;
    finished.how = Finished::How::Exited;
    finished.code = status;
    finished.output = std::move(output);
    return finished;
}

std::string const doubleFree =
    "1\n==7==ERROR: AddressSanitizer: attempting double-free on 0x602000000010\n";
std::string const badAssignment =
    "1\n==7== Invalid free() / delete / delete[] / realloc()\n"
    "==7== 12 bytes in 1 blocks are definitely lost in loss record 1 of 1\n";
std::string const cleanValgrind =
    "7 7 7\n7 8 9\n==7== All heap blocks were freed -- no leaks are possible\n"
    "==7== ERROR SUMMARY: 0 errors from 0 contexts (suppressed: 0 from 0)\n";
std::string const stackStopped =
    "1\nstack.cpp:5:16: runtime error: index 3 out of bounds for type 'int [3]'\n"
    "==7==ERROR: AddressSanitizer: stack-buffer-overflow\n";

struct RunCase {
    char const* name;
    char const* test;
    char const* tool;
    Finished run;
    std::vector<std::string> faults;
};

void PrintTo(RunCase const& c, std::ostream* os) { *os << c.name; }

class ExperimentRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(ExperimentRuns, AreJudgedByWhatTheLessonSaysOfThem) {
    EXPECT_EQ(judgeExperiment(testNamed(GetParam().test), GetParam().tool, GetParam().run),
              GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExperimentRuns,
    ::testing::Values(
        RunCase{"OwnerCopy", "owner-copy", "address", ran(1, doubleFree), {}},
        RunCase{"OwnerCopyRunsClean",
                "owner-copy",
                "address",
                ran(0, doubleFree),
                {"the lesson says that AddressSanitizer stops owner.cpp, and the run's exit "
                 "status is 0"}},
        RunCase{"OwnerCopyPrintsAnotherNumber",
                "owner-copy",
                "address",
                ran(1, "0\n==7==ERROR: AddressSanitizer: attempting double-free\n"),
                {"the lesson says that it prints 1 and frees the block twice, and the run did "
                 "not write \"\\n1\\n\""}},
        RunCase{"OwnerCopyNoDoubleFree",
                "owner-copy",
                "address",
                ran(1, "1\n==7==ERROR: AddressSanitizer: heap-use-after-free\n"),
                {"the lesson says that it prints 1 and frees the block twice, and the run did "
                 "not write \"attempting double-free\""}},
        RunCase{"OwnerAssignment", "owner-assignment", "valgrind", ran(0, badAssignment), {}},
        RunCase{"OwnerAssignmentFails",
                "owner-assignment",
                "valgrind",
                ran(134, badAssignment),
                {"the lesson says that owner.cpp with an assignment builds and runs under "
                 "valgrind, and the run's exit status is '134', not 0"}},
        RunCase{"OwnerAssignmentPrintsAnotherNumber",
                "owner-assignment",
                "valgrind",
                ran(0, "0" + badAssignment.substr(1)),
                {"the lesson says that it prints 1, frees a block twice and loses one, and the "
                 "run did not write \"\\n1\\n\""}},
        RunCase{"OwnerAssignmentFreesOnce",
                "owner-assignment",
                "valgrind",
                ran(0, "1\n==7== 12 bytes in 1 blocks are definitely lost\n"),
                {"the lesson says that it prints 1, frees a block twice and loses one, and the "
                 "run did not write \"Invalid free() / delete / delete[] / realloc()\""}},
        RunCase{"OwnerAssignmentLosesNothing",
                "owner-assignment",
                "valgrind",
                ran(0, "1\n==7== Invalid free() / delete / delete[] / realloc()\n"),
                {"the lesson says that it prints 1, frees a block twice and loses one, and the "
                 "run did not write \"12 bytes in 1 blocks are definitely lost\""}},
        RunCase{"SelfAssignment",
                "self-assignment",
                "sanitizers",
                ran(0, "-1094795586 7 7\n-1094795586 8 9\n"),
                {}},
        RunCase{"SelfAssignmentStopped",
                "self-assignment",
                "sanitizers",
                ran(1, "-1094795586 7 7\n-1094795586 8 9\n"),
                {"the lesson says that with the sanitizers the program runs to its end, and the "
                 "run's exit status is '1', not 0"}},
        RunCase{"SelfAssignmentReported",
                "self-assignment",
                "sanitizers",
                ran(0, "-1 7 7\n-1 8 9\n==7==ERROR: AddressSanitizer: heap-use-after-free\n"),
                {"the lesson says that with the sanitizers the program prints two lines, a "
                 "number and 7 7, a number and 8 9, and that nothing is reported; the run wrote "
                 "what is above"}},
        RunCase{"SelfAssignmentOneLine",
                "self-assignment",
                "sanitizers",
                ran(0, "-1094795586 7 7\n"),
                {"the lesson says that with the sanitizers the program prints two lines, a "
                 "number and 7 7, a number and 8 9, and that nothing is reported; the run wrote "
                 "what is above"}},
        RunCase{"SelfAssignmentKeepsIts7",
                "self-assignment",
                "sanitizers",
                ran(0, "7 7 7\n7 8 9\n"),
                {"the lesson says that `a = a;` loses `a`'s 7, and the run printed 7"}},
        RunCase{"SelfAssignmentUnderValgrind",
                "self-assignment",
                "valgrind",
                ran(0, "0 7 7\n==7== Conditional jump or move depends on uninitialised value(s)\n"),
                {}},
        RunCase{"SelfAssignmentValgrindSilent",
                "self-assignment",
                "valgrind",
                ran(0, "0 7 7\n0 8 9\n"),
                {"the lesson says that valgrind reports the value that was never written, and "
                 "the run did not write \"Conditional jump or move depends on uninitialised "
                 "value(s)\""}},
        RunCase{"Answer", "answer-by-hand.sanitizers", "sanitizers", ran(0, "7 7 7\n7 8 9\n"), {}},
        RunCase{"AnswerStopped",
                "answer-by-hand.sanitizers",
                "sanitizers",
                ran(1, "7 7 7\n7 8 9\n"),
                {"the lesson says that a right answer runs to its end under the sanitizers, and "
                 "the run's exit status is '1', not 0"}},
        RunCase{"AnswerReported",
                "answer-rule-of-zero.sanitizers-O2",
                "sanitizers",
                ran(0, "7 7 7\n7 8 9\nruntime error: signed integer overflow\n"),
                {"the lesson says that a right answer prints 7 7 7 and 7 8 9 and that the "
                 "sanitizers write nothing more; the run wrote what is above"}},
        RunCase{"AnswerOtherLines",
                "answer-rule-of-zero.sanitizers",
                "sanitizers",
                ran(0, "7 7 7\n9 9 9\n"),
                {"the lesson says that a right answer prints 7 7 7 and 7 8 9 and that the "
                 "sanitizers write nothing more; the run wrote what is above"}},
        RunCase{"AnswerUnderValgrind",
                "answer-by-hand.valgrind",
                "valgrind",
                ran(0, cleanValgrind),
                {}},
        RunCase{"AnswerUnderValgrindFails",
                "answer-by-hand.valgrind",
                "valgrind",
                ran(1, cleanValgrind),
                {"the lesson says that a right answer builds and runs under valgrind, and the "
                 "run's exit status is '1', not 0"}},
        RunCase{"AnswerUnderValgrindLeaksAndErrs",
                "answer-rule-of-zero.valgrind",
                "valgrind",
                ran(0, "7 7 7\n9 9 9\n==7== ERROR SUMMARY: 1 errors from 1 contexts\n"),
                {"the lesson says that a right answer prints 7 7 7 and 7 8 9 and valgrind finds "
                 "nothing wrong, and the run did not write \"\\n7 7 7\\n7 8 9\\n\"",
                 "the lesson says that a right answer prints 7 7 7 and 7 8 9 and valgrind finds "
                 "nothing wrong, and the run did not write \"All heap blocks were freed -- no "
                 "leaks are possible\"",
                 "the lesson says that a right answer prints 7 7 7 and 7 8 9 and valgrind finds "
                 "nothing wrong, and the run did not write \"ERROR SUMMARY: 0 errors from 0 "
                 "contexts\""}},
        RunCase{"Stack", "stack", "sanitizers", ran(1, stackStopped), {}},
        RunCase{"StackRunsClean",
                "stack",
                "sanitizers",
                ran(0, stackStopped),
                {"the lesson says that the sanitizers stop stack.cpp, and the run's exit status "
                 "is 0"}},
        RunCase{"StackIndexNotSeen",
                "stack",
                "sanitizers",
                ran(1, "1\n==7==ERROR: AddressSanitizer: stack-buffer-overflow\n"),
                {"the lesson says that the sanitizers stop the write past the array, and the run "
                 "did not write \"index 3 out of bounds\""}},
        RunCase{"StackOverflowNotSeen",
                "stack",
                "sanitizers",
                ran(1, "1\nstack.cpp:5:16: runtime error: index 3 out of bounds for type 'int "
                       "[3]'\n"),
                {"the lesson says that the sanitizers stop the write past the array, and the run "
                 "did not write \"stack-buffer-overflow\""}},
        RunCase{"StackPrintsAnotherNumberUnderValgrind",
                "stack",
                "valgrind",
                ran(0, "4\n==7== ERROR SUMMARY: 0 errors from 0 contexts (suppressed: 0)\n"),
                {"the lesson says that valgrind sees nothing wrong, and the run did not write "
                 "\"\\n1\\n\""}},
        RunCase{"StackUnderValgrind",
                "stack",
                "valgrind",
                ran(0, "1\n==7== ERROR SUMMARY: 0 errors from 0 contexts (suppressed: 0)\n"),
                {}},
        RunCase{"StackValgrindSeesIt",
                "stack",
                "valgrind",
                ran(0, "1\n==7== ERROR SUMMARY: 1 errors from 1 contexts (suppressed: 0)\n"),
                {"the lesson says that valgrind sees nothing wrong, and the run did not write "
                 "\"ERROR SUMMARY: 0 errors from 0 contexts\""}}),
    caseName<RunCase>);

TEST(ExperimentStatus, OfARunThatDidNotExitIsNotZero) {
    Finished killed = ran(0, "7 7 7\n7 8 9\n");
    killed.how = Finished::How::Signalled;
    killed.code = 6;

    EXPECT_EQ(judgeExperiment(testNamed("answer-by-hand.sanitizers"), "sanitizers", killed),
              std::vector<std::string>{"the lesson says that a right answer runs to its end "
                                       "under the sanitizers, and the run's exit status is 'was "
                                       "killed by signal 6', not 0"});
}

std::string const windowsCode =
    "define dso_local void @\"?setInfo@@YAXUDate@@@Z\"(%struct.Date* noundef %0) #0 {\n"
    "  call void @\"??1Date@@QEAA@XZ\"(%struct.Date* noundef %0) #4\n"
    "define dso_local void @\"?caller@@YAXXZ\"() #2 {\n"
    "  call void @\"?setInfo@@YAXUDate@@@Z\"(%struct.Date* noundef %2)\n"
    "  call void @\"??1Date@@QEAA@XZ\"(%struct.Date* noundef %1) #4\n";
std::string const linuxCode = "define dso_local void @_Z7setInfo4Date(%struct.Date* %0) #0 {\n"
                              "define dso_local void @_Z6callerv() #1 {\n"
                              "  call void @_ZN4DateC1Ev(%struct.Date* %1)\n"
                              "  call void @_Z7setInfo4Date(%struct.Date* noundef %2)\n"
                              "  call void @_ZN4DateD1Ev(%struct.Date* %2) #4\n"
                              "  call void @_ZN4DateD1Ev(%struct.Date* %1) #4\n";

std::string replaced(std::string text, std::string const& from, std::string const& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ExperimentEnds, TellWhichFunctionEndsTheParameter) {
    EXPECT_EQ(judgeEnds(windowsCode, linuxCode), std::vector<std::string>{});
    EXPECT_EQ(judgeEnds(replaced(windowsCode,
                                 "  call void @\"??1Date@@QEAA@XZ\"(%struct.Date* "
                                 "noundef %0) #4\n",
                                 ""),
                        linuxCode),
              std::vector<std::string>{
                  "the lesson says that for Windows setInfo calls ~Date, and it does not"});
    EXPECT_EQ(judgeEnds(windowsCode,
                        replaced(linuxCode, "#0 {\n", "#0 {\n  call void @_ZN4DateD1Ev(%0)\n")),
              std::vector<std::string>{
                  "the lesson says that for Linux setInfo calls nothing, and it calls ~Date"});
    EXPECT_EQ(judgeEnds(windowsCode, replaced(linuxCode, "noundef %2)\n",
                                              "noundef %2)\n  call void @_Z5otherv()\n")),
              std::vector<std::string>{"the lesson says that for Linux caller calls ~Date right "
                                       "after setInfo, and it does not"});
}

TEST(ExperimentHosts, RunTheLessonsCommandsWhereTheLessonGivesThem) {
    ExperimentTest const owner = testNamed("owner-copy");
    ExperimentTest const ends = testNamed("ends");
    ExperimentTest const assignment = testNamed("owner-assignment");
    // Why a test is not run, held as the function gives it, so that a failure
    // prints both texts.
    using Why = std::optional<std::string>;

    EXPECT_EQ(whyNotRun(owner, "Linux", false, "GNU", true), std::nullopt);
    EXPECT_EQ(whyNotRun(owner, "Windows", true, "GNU", true),
              Why("the lesson gives these commands for Linux, and this build makes programs for "
                  "Windows"));
    EXPECT_EQ(whyNotRun(owner, "Linux", false, "MSVC", true),
              Why("the lesson gives these commands for g++ and clang++, and this build's compiler "
                  "is MSVC"));
    EXPECT_EQ(whyNotRun(ends, "Linux", false, "GNU", true),
              Why("the lesson gives this command for clang++, and this build's compiler is g++"));
    EXPECT_EQ(whyNotRun(ends, "Linux", false, "Clang", false), std::nullopt);
    EXPECT_EQ(whyNotRun(assignment, "Linux", false, "GNU", false), Why("valgrind was not found"));
    EXPECT_EQ(whyNotRun(owner, "Linux", false, "GNU", false), std::nullopt);
}

class ExperimentBuilds : public ::testing::Test {
  protected:
    ExperimentBuilds() {
        experiment.source = "int main() {}\n";
        experiment.name = "owner";
        experiment.flags = {"-std=c++17", "-g", "-fsanitize=address"};
    }
    // The run as the copies' build leaves it, a second after its source.
    BuiltRun built(std::string const& with) {
        fs::file_time_type const now =
            std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
        writeBytes(scratch.path() / "owner.cpp", experiment.source);
        fs::last_write_time(scratch.path() / "owner.cpp", now - std::chrono::seconds(2));
        writeBytes(scratch.path() / "owner", "");
        fs::last_write_time(scratch.path() / "owner", now - std::chrono::seconds(1));
        writeBytes(scratch.path() / "built-with", with);
        return {scratch.path(), scratch.path() / "owner"};
    }

    Scratch scratch;
    Experiment experiment;
};

TEST_F(ExperimentBuilds, AreTheLessonsProgramWithTheOptionsOfItsCommand) {
    EXPECT_EQ(builtFault(experiment, built("-std=c++17;-g;-fsanitize=address\n"), {}), "");
    EXPECT_EQ(builtFault(experiment, built("-std=c++17;-fsanitize=address;-g\n"), {}), "");
}

TEST_F(ExperimentBuilds, ThatAreNotThereAreNamed) {
    EXPECT_EQ(builtFault(experiment, {scratch.path(), scratch.path() / "owner"}, {}),
              "the build has not built owner for this check in " + utf8(scratch.path()) +
                  ": build, then test");
}

TEST_F(ExperimentBuilds, FromAnotherTextOrOlderThanTheirSourceAreNamed) {
    BuiltRun const where = built("-std=c++17;-g;-fsanitize=address\n");
    std::string const notBuilt = utf8(where.built) +
                                 " is not built from the lesson's owner.cpp as it stands: build "
                                 "again, then test";
    experiment.source = "int main() { return 1; }\n";
    EXPECT_EQ(builtFault(experiment, where, {}), notBuilt);
    experiment.source = "int main() {}\n";
    fs::last_write_time(where.built, fs::last_write_time(scratch.path() / "owner.cpp") -
                                         std::chrono::seconds(1));
    EXPECT_EQ(builtFault(experiment, where, {}), notBuilt);
}

TEST_F(ExperimentBuilds, WithOtherOptionsOrWithoutThoseTheTestGivesAreNamed) {
    BuiltRun const where = built("-std=c++17;-g;-O1;-fsanitize=address\n");

    EXPECT_EQ(builtFault(experiment, where, {}),
              utf8(where.built) + " was built with `-O1 -fsanitize=address -g -std=c++17`, and the "
                                  "lesson's command gives `-std=c++17 -g -fsanitize=address`");
    EXPECT_EQ(builtFault(experiment, where, {"-O2"}),
              utf8(where.built) + " was built without -O2, which this test gives");
}

// The undo's test, up to where it needs what the build made, on a project of
// its own whose change 1 is the lesson's.
class Undo : public ::testing::Test {
  protected:
    Undo() {
        writeSrcAsItStarts(place.project / "src",
                           {{"date.h", "struct Date {};\n"},
                            {"student.cpp", "void setInfo(Date newDate) {}\n"},
                            {"student.h", "void setInfo(Date newDate);\n"}},
                           place.start);
        writeBytes(place.project / "CMakeLists.txt", "project(undo)\n");
    }
    std::vector<std::string> undo(std::string const& from, std::string const& to) {
        std::string lesson = fixtureLesson();
        lesson.replace(lesson.find(from), from.size(), to);
        std::ostringstream out;
        return checkUndo(lesson, place, out);
    }

    Scratch scratch;
    UndoPlace const place{
        scratch.path() / "project",   scratch.path() / "undo", "cmake", "c++", "", "",
        scratch.path() / "start.json"};
};

#ifndef _WIN32

TEST_F(Undo, StopsWhereSavingSrcFailsWhateverItsStatus) {
    auto const faults = undo("`cp -Rp src ../saved`", "`cp -Rp src ../no-such-folder/saved`");
    auto const two = undo("`cp -Rp src ../saved`", "`cp -Rp src ../saved && exit 2`");

    ASSERT_EQ(faults.size(), 1U);
    EXPECT_EQ(faults[0].rfind("saving src failed (it exited with 1):\n", 0), 0U) << faults[0];
    EXPECT_EQ(two, std::vector<std::string>{"saving src failed (it exited with 2):\n"});
}

TEST_F(Undo, NamesAFileThatTheCopyBackLeavesChanged) {
    EXPECT_EQ(undo("`cp -p ../saved/* src/`", "`cp -p ../saved/date.h src/`"),
              std::vector<std::string>{"the copy did not put src/student.cpp back"});
}

TEST_F(Undo, NamesTheRebuildThatTheLessonLacks) {
    EXPECT_EQ(errorOf<ExperimentError>([&] {
                  undo("`cmake --build build --clean-first && ./build/date-demo`", "a rebuild");
              }),
              "the lesson gives no command `cmake --build build --clean-first[^`]*`");
}

TEST_F(Undo, NamesTheCopiesOfTheProjectThatTheBuildHasNotMade) {
    auto const faults = undo("`cp -Rp src ../saved`", "`cp -Rp src ../saved`");

    ASSERT_EQ(faults.size(), 1U);
    EXPECT_EQ(faults[0], "the build has not made " + utf8(place.work / "stale") +
                             " of the project and the lesson as they stand: build, then test");
}
#endif

TEST_F(Undo, IsNotTriedWhileSrcIsNotAsTheLessonStarts) {
    EXPECT_EQ(whyUndoNotTried(place), std::nullopt);
    writeBytes(place.project / "src" / "student.h", "void setInfo(Date const& newDate);\n");
    EXPECT_EQ(whyUndoNotTried(place),
              std::optional<std::string>(
                  "src/ is not as the lesson starts, in src/student.h, and the undo is tried on it "
                  "as it starts; to run this test, undo your changes there (`git checkout -- src`, "
                  "or as chapter 1 says), build, then test"));
}

TEST(ExperimentClaims, AreTheTestsOptimisationAndDwarf4ForClangUnderValgrind) {
    EXPECT_EQ(claimedFlags(testNamed("answer-by-hand.sanitizers-O2"), "sanitizers", "GNU"),
              std::vector<std::string>{"-O2"});
    EXPECT_EQ(claimedFlags(testNamed("answer-rule-of-zero.valgrind"), "valgrind", "Clang"),
              std::vector<std::string>{"-gdwarf-4"});
    EXPECT_EQ(claimedFlags(testNamed("answer-rule-of-zero.valgrind"), "valgrind", "GNU"),
              std::vector<std::string>{});
    EXPECT_EQ(claimedFlags(testNamed("self-assignment"), "sanitizers", "Clang"),
              std::vector<std::string>{});
}

TEST(ExperimentNames, AreTheTestsOfTheLesson) {
    EXPECT_TRUE(experimentNamed("answer-by-hand.sanitizers-O2"));
    EXPECT_FALSE(experimentNamed("answer-by-hand"));
    EXPECT_FALSE(experimentNamed("nothing"));
    EXPECT_EQ(experimentTests().size(), 12U);
}

} // namespace
} // namespace check
