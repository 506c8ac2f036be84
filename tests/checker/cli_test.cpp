#include "cli.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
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
        ExpectationCase{"CouldNotCheck", 2, "lesson-check: failed: cannot read x\n", "cannot read",
                        1}),
    caseName<ExpectationCase>);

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
    ::testing::Values(UsageCase{"UnknownVerb",
                                {"run"},
                                "'run' is not a verb of lesson-check: demo, change, count, "
                                "experiment, prepare, prepare-undo or stand-in"},
                      UsageCase{"UnknownPause",
                                {"demo", "--program", "x", "--folder", "y", "--pause", "someone"},
                                "--pause is 'someone': stand-in, failing, killed, missing or host"},
                      UsageCase{
                          "UnknownStdout",
                          {"demo", "--program", "x", "--folder", "y", "--stdout", "somewhere"},
                          "--stdout is 'somewhere': kept, full or closed"},
                      UsageCase{"NoProgram", {"demo", "--folder", "y"}, "--program is missing"},
                      UsageCase{"UnknownOption",
                                {"demo", "--program", "x", "--folder", "y", "--colour", "red"},
                                "--colour is not an option of this verb"},
                      UsageCase{"TimeLimitNotANumber",
                                {"demo", "--program", "x", "--folder", "y", "--time-limit", "soon"},
                                "a time limit is a number of seconds, and 'soon' is not"}),
    caseName<UsageCase>);

TEST(SettingsFile, KeepsEveryValueOfANameAndTakesChangesWhole) {
    Settings const settings = Settings::parse("# a comment\nobject=a.o\nobject=b.o\ncopies=x\n\n",
                                              {"copies=y", "lesson=fixture"});

    EXPECT_EQ(settings.all("object"), (std::vector<std::string>{"a.o", "b.o"}));
    EXPECT_EQ(settings.get("copies"), "y");
    EXPECT_EQ(settings.all("lesson"), std::vector<std::string>{"fixture"});
    EXPECT_EQ(settings.get("none", "fallback"), "fallback");
    EXPECT_THROW(settings.required("none"), SettingsError);
    EXPECT_THROW(Settings::parse("no equals sign\n"), SettingsError);
}

} // namespace
} // namespace check
