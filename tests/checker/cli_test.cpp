#include "cli.h"

#include <chrono>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "files.h"
#include "scratch.h"
#include "settings.h"

namespace check {
namespace {

std::string const failed = "line 2: expected 'OK', actual 'OK ... '\n"
                           "change 1 (this): failed: line 2: expected 'OK', actual 'OK ... '\n";

struct ExpectationCase {
    char const* name;
    int status;
    std::string report;
    char const* text;
    int verdict;
};

void PrintTo(ExpectationCase const& c, std::ostream* os) { *os << c.name; }

class ExpectedFailures : public ::testing::TestWithParam<ExpectationCase> {};

TEST_P(ExpectedFailures, PassOnlyWhereTheVerdictFailsSayingTheText) {
    std::ostringstream out;

    EXPECT_EQ(expectFailure(GetParam().status, GetParam().report, GetParam().text, out),
              GetParam().verdict)
        << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpectedFailures,
    ::testing::Values(
        ExpectationCase{"FailedSayingIt", 1, failed, "expected 'OK', actual 'OK ... '", 0},
        ExpectationCase{"Passed", 0, "change 1 (this): passed: compiled\n", "compiled", 1},
        ExpectationCase{"FailedSayingOtherWords", 1, failed, "expected 'OK ... '", 1},
        ExpectationCase{"SaidOnlyBeforeTheVerdict", 1,
                        "line 2: expected 'OK'\nchange 1 (this): failed: line 5: expected 'x'\n",
                        "line 2: expected 'OK'", 1},
        ExpectationCase{"SkippedIsNeitherPassNorFail", 77,
                        "change 1 (this): skipped: src/ is not as the lesson starts\n", "starts",
                        77},
        ExpectationCase{"CouldNotCheck", 2, "lesson-check: failed: cannot read x\n", "cannot read",
                        1},
        ExpectationCase{"SaidInALastLineThatIsNoVerdict", 1,
                        "change 1 (this): failed: line 2\nline 2: expected 'OK'\n", "expected 'OK'",
                        1}),
    caseName<ExpectationCase>);

TEST(TimeLimits, AreTheSecondsToTheNearestMillisecond) {
    // 1.001 * 1000 is 1000.99... in a double: cut, not rounded, it is 1000.
    EXPECT_EQ(timeLimitOf("1.001").count(), 1001);
    EXPECT_EQ(timeLimitOf("0.3").count(), 300);
    EXPECT_EQ(timeLimitOf("2").count(), 2000);
}

TEST(ReportLines, TheLastIsTheVerdict) {
    EXPECT_EQ(lastLine("a\nb\n"), "b");
    EXPECT_EQ(lastLine("a\nb\n\n"), "b");
    EXPECT_EQ(lastLine("b"), "b");
    EXPECT_EQ(lastLine(""), "");
}

struct UsageCase {
    char const* name;
    std::vector<std::string> args;
    char const* said;
};

void PrintTo(UsageCase const& c, std::ostream* os) { *os << c.name; }

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, SaysWhatTheCommandLineLacksAndGivesTwo) {
    std::ostringstream out;

    EXPECT_EQ(runCli(GetParam().args, out), 2);
    EXPECT_EQ(out.str(), std::string("lesson-check: ") + GetParam().said + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    ::testing::Values(
        UsageCase{
            "NoVerb",
            {},
            "usage: lesson-check VERB --name value ..., where VERB is demo, "
            "change, count, experiment, exercise, prepare, prepare-own, prepare-undo or stand-in"},
        UsageCase{"UnknownVerb",
                  {"run"},
                  "'run' is not a verb of lesson-check: demo, change, count, "
                  "experiment, exercise, prepare, prepare-own, prepare-undo or stand-in"},
        UsageCase{"UnknownPause",
                  {"demo", "--program", "x", "--folder", "y", "--pause", "someone"},
                  "--pause is 'someone': stand-in, failing, killed, missing or host"},
        UsageCase{"UnknownStdout",
                  {"demo", "--program", "x", "--folder", "y", "--stdout", "somewhere"},
                  "--stdout is 'somewhere': kept, full or closed"},
        UsageCase{"NoProgram", {"demo", "--folder", "y"}, "--program is missing"},
        UsageCase{"UnknownOption",
                  {"demo", "--program", "x", "--folder", "y", "--colour", "red"},
                  "--colour is not an option of this verb"},
        UsageCase{"TimeLimitOfNothing",
                  {"demo", "--program", "x", "--folder", "y", "--time-limit", "0"},
                  "a time limit is a number of seconds, and '0' is not"},
        UsageCase{"TimeLimitNotANumber",
                  {"demo", "--program", "x", "--folder", "y", "--time-limit", "soon"},
                  "a time limit is a number of seconds, and 'soon' is not"}),
    caseName<UsageCase>);

TEST(SettingsFile, KeepsEveryValueOfANameAndTakesChangesWhole) {
    Settings const settings =
        Settings::parse("# a comment\nobject=a.o\nobject=b.o\nlesson=lesson\nlesson=fixture\n"
                        "copies=x\ncopies=z\n\n",
                        {"build-dir=y", "lesson=fixture"});

    EXPECT_EQ(settings.all("object"), (std::vector<std::string>{"a.o", "b.o"}));
    EXPECT_EQ(settings.get("copies"), "z");
    EXPECT_EQ(settings.get("build-dir"), "y");
    EXPECT_EQ(settings.all("lesson"), std::vector<std::string>{"fixture"});
    EXPECT_EQ(settings.get("none", "fallback"), "fallback");
    EXPECT_THROW(settings.required("none"), SettingsError);
    EXPECT_THROW(Settings::parse("no equals sign\n"), SettingsError);
    EXPECT_THROW(Settings::parse("=a value with no name\n"), SettingsError);
}

#ifndef _WIN32
// The output check as the program runs it, on lesson-check's stand-in.
class DemoVerb : public ::testing::Test {
  protected:
    int demo(std::vector<std::string> more, std::string& report) {
        writeBytes(scratch.path() / "five-lines", "0x7ffce8c9b8b4\nOK ... \n0x7ffce8c9b8a8\n"
                                                  "15/10/1396\nOK ... \npause stand-in ran\n");
        std::vector<std::string> args{"demo",
                                      "--program",
                                      LESSON_CHECK,
                                      "--arg",
                                      "stand-in",
                                      "--arg",
                                      "--stdout",
                                      "--arg",
                                      utf8(scratch.path() / "five-lines"),
                                      "--folder",
                                      utf8(scratch.path() / "run")};
        args.insert(args.end(), more.begin(), more.end());
        std::ostringstream out;
        int const status = runCli(args, out);
        report = out.str();
        return status;
    }

    Scratch scratch;
};

TEST_F(DemoVerb, EndsWithAVerdictThatNamesItsOneFault) {
    std::string report;

    EXPECT_EQ(demo({"--arg", "--exit", "--arg", "2", "--pause", "stand-in"}, report), 1);
    EXPECT_EQ(lastLine(report), "lesson-check: failed: exit status: expected 0, actual 2");
}

// The program that a build left stale is not run, for what it writes is
// not of src/ as it stands.
TEST_F(DemoVerb, NamesAStaleBuildWhereItIsGivenSrcAndTheBuildsCopyOfIt) {
    fs::file_time_type const then = fs::file_time_type::clock::now() - std::chrono::hours(1);
    writeBytes(scratch.path() / "src" / "main.cpp", "int main() {}\n");
    fs::last_write_time(scratch.path() / "src" / "main.cpp", then);
    writeBytes(scratch.path() / "built" / "main.cpp", "int main() { return 1; }\n");
    writeBytes(scratch.path() / "built.stamp", "");
    std::vector<std::string> const compiled{"--src", utf8(scratch.path() / "src"), "--src-built",
                                            utf8(scratch.path() / "built")};
    std::string report;

    EXPECT_EQ(demo(compiled, report), 1);
    EXPECT_EQ(report, "lesson-check: failed: src/ has changed since the last build, and its files "
                      "are older than the build's objects (an undo by a copy that keeps times): "
                      "build with --clean-first\n");
    writeBytes(scratch.path() / "built" / "main.cpp", "int main() {}\n");
    EXPECT_EQ(demo(compiled, report), 0) << report;
}

TEST_F(DemoVerb, CannotCheckWhereTheHostsPauseAnswersNothing) {
    std::string report;

    EXPECT_EQ(demo({"--pause", "host"}, report), 2);
    EXPECT_EQ(report.rfind("cmd /c pause wrote nothing here, so nothing shows that pause ran", 0),
              0U)
        << report;
}
#endif

} // namespace
} // namespace check
