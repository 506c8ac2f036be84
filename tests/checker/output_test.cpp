#include "output.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace check {
namespace {

PauseAnswer const standIn{"pause stand-in ran\n", "the stand-in's one line, 'pause stand-in ran'"};

std::string const five = "0x7ffce8c9b8b4\nOK ... \n0x7ffce8c9b8a8\n15/10/1396\nOK ... \n";
std::string const fiveCrlf =
    "0x7ffce8c9b8b4\r\nOK ... \r\n0x7ffce8c9b8a8\r\n15/10/1396\r\nOK ... \r\n";
std::string const pauseLine(pauseShown);

struct OutputCase {
    char const* name;
    std::vector<std::string> lines; // the answer's block; empty: the five lines
    std::string output;
    LineEnd end;
    // The first fault expected, whole; empty where the output matches.
    std::string fault;
};

void PrintTo(OutputCase const& c, std::ostream* os) { *os << c.name; }

class OutputComparison : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputComparison, FindsTheFirstFault) {
    auto const& c = GetParam();
    Expected const expected = c.lines.empty() ? fiveLines() : expectedFrom(c.lines);

    auto const faults = compareOutput(expected, c.output, c.end, standIn);

    if (c.fault.empty()) {
        EXPECT_EQ(faults, std::vector<std::string>{});
    } else {
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front(), c.fault);
    }
}

std::vector<OutputCase> const outputCases = {
    {"FiveLinesThenPause", {}, five + standIn.text, LineEnd::LF, ""},
    {"FiveLinesWithCrlf", {}, fiveCrlf + standIn.text, LineEnd::CRLF, ""},
    {"PartOfADate",
     {"0x7ffce8c9b8b4", "OK ... ", "5/11/1376", pauseLine},
     "0x7ffce8c9b8b4\nOK ... \n25/11/1376\n" + standIn.text,
     LineEnd::LF,
     "line 3: expected '5/11/1376', actual '25/11/1376'"},
    {"PartOfATrace",
     {"0x7ffce8c9b8b4", "OK", pauseLine},
     "0x7ffce8c9b8b4\nOK ... \n" + standIn.text,
     LineEnd::LF,
     "line 2: expected 'OK', actual 'OK ... '"},
    {"TraceWithoutItsBlank",
     {"0x7ffce8c9b8b4", "OK ... ", pauseLine},
     "0x7ffce8c9b8b4\nOK ...\n" + standIn.text,
     LineEnd::LF,
     "line 2: expected 'OK ... ', actual 'OK ...'"},
    {"AddressThenText",
     {"0x7ffce8c9b8b4", pauseLine},
     "0x7ffce8c9b8b4 0x7ffce8c9b8a8\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'0x7ffce8c9b8b4 0x7ffce8c9b8a8'"},
    {"AddressThenOtherText",
     {"~0x7ffce8c9b8b4", pauseLine},
     "~0x7ffce8c9b8b4~\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '~0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'~0x7ffce8c9b8b4~'"},
    {"AddressAfterAnotherCharacter",
     {"~0x7ffce8c9b8b4", pauseLine},
     "#0x7ffce8c9b8b4\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '~0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'#0x7ffce8c9b8b4'"},
    {"AddressInCapitals",
     {"0x7ffce8c9b8b4", pauseLine},
     "0x7FFCE8C9B8B4\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'0x7FFCE8C9B8B4'"},
    {"NullIsNoAddress",
     {"0x7ffce8c9b8b4", pauseLine},
     "0x0\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'0x0'"},
    {"LeadingZeroIsNoAddress",
     {"0x7ffce8c9b8b4", pauseLine},
     "0x07ffce8c9b8b4\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'0x07ffce8c9b8b4'"},
    {"AddressWithALetterPastF",
     {"0x7ffce8c9b8b4", pauseLine},
     "0x7ffce8c9b8bz\n" + standIn.text,
     LineEnd::LF,
     "line 1: expected '0x7ffce8c9b8b4', with an address where the answer has one, actual "
     "'0x7ffce8c9b8bz'"},
    {"ABare0xIsText", {"0x", pauseLine}, "0x\n" + standIn.text, LineEnd::LF, ""},
    {"SameAddressExpected",
     {"0x7ffce8c9b8b4", "0x7ffce8c9b8a8", "0x7ffce8c9b8b4", pauseLine},
     "0x7ffce8c9b8b4\n0x7ffce8c9b8a8\n0x7ffce8c9b89c\n" + standIn.text,
     LineEnd::LF,
     "line 3: expected the address of line 1 again, 0x7ffce8c9b8b4, as the answer has "
     "0x7ffce8c9b8b4 on both; actual 0x7ffce8c9b89c"},
    {"SameAddressWhateverItIs",
     {"0x7ffd5e3a0c24", "0x7ffd5e3a0c24", "0x7ffd5e3a0c18", pauseLine},
     "0x55aa01\n0x55aa01\n0x55aa0d\n" + standIn.text,
     LineEnd::LF,
     ""},
    {"NewAddressIsTheFirstObjects",
     {"0x7ffce8c9b8b4", "0x7ffce8c9b8a8", pauseLine},
     "0x7ffce8c9b8b4\n0x7ffce8c9b8b4\n" + standIn.text,
     LineEnd::LF,
     "line 2: expected another address than line 1's, 0x7ffce8c9b8b4, as the answer has "
     "0x7ffce8c9b8a8 here and 0x7ffce8c9b8b4 there; actual the same"},
    {"NewAddressIsTheSecondObjects",
     {"0x7ffce8c9b8b4", "0x7ffce8c9b8a8", "0x7ffce8c9b89c", pauseLine},
     "0x7ffce8c9b8b4\n0x7ffce8c9b8a8\n0x7ffce8c9b8a8\n" + standIn.text,
     LineEnd::LF,
     "line 3: expected another address than line 2's, 0x7ffce8c9b8a8, as the answer has "
     "0x7ffce8c9b89c here and 0x7ffce8c9b8a8 there; actual the same"},
    {"ALineMore",
     {},
     five + "OK ... \n" + standIn.text,
     LineEnd::LF,
     "after line 5: expected the stand-in's one line, 'pause stand-in ran', actual 'OK ... '"},
    {"ALineLess",
     {},
     "0x7ffce8c9b8b4\nOK ... \n0x7ffce8c9b8a8\n15/10/1396\n" + standIn.text,
     LineEnd::LF,
     "line 5: expected 'OK ... ', actual 'pause stand-in ran'"},
    {"ALineAfterTheEnd",
     {},
     five + standIn.text + "OK ... \n",
     LineEnd::LF,
     "after line 5: expected nothing more, actual 'OK ... \\n'"},
    {"TextAfterTheEndWithNoLineEnd",
     {},
     five + standIn.text + "OK",
     LineEnd::LF,
     "after line 5: expected nothing more, actual 'OK'"},
    {"TheEndTooSoon",
     {},
     "0x7ffce8c9b8b4\nOK ... \n0x7ffce8c9b8a8\n15/10/1396\nOK ... ",
     LineEnd::LF,
     "line 5: expected 'OK ... ', but the output ends first"},
    {"CrlfWhereLfIsDue",
     {},
     fiveCrlf + standIn.text,
     LineEnd::LF,
     "line 1: expected to end in LF, actual CRLF"},
    {"LfWhereCrlfIsDue",
     {},
     five + standIn.text,
     LineEnd::CRLF,
     "line 1: expected to end in CRLF, actual LF"},
    {"LineEndsAfterPause",
     {"0x7ffce8c9b8b4", pauseLine, "~0x7ffce8c9b8b4"},
     "0x7ffce8c9b8b4\r\n" + standIn.text + "~0x7ffce8c9b8b4\r\n",
     LineEnd::CRLF,
     ""},
    {"WrongLineEndAfterPause",
     {"0x7ffce8c9b8b4", pauseLine, "~0x7ffce8c9b8b4"},
     "0x7ffce8c9b8b4\r\n" + standIn.text + "~0x7ffce8c9b8b4\n",
     LineEnd::CRLF,
     "line 2: expected to end in CRLF, actual LF"},
    {"AddressAfterPauseIsTheSameObject",
     {"0x7ffce8c9b8b4", pauseLine, "~0x7ffce8c9b8b4"},
     "0x7ffce8c9b8b4\n" + standIn.text + "~0x7ffce8c9b8a8\n",
     LineEnd::LF,
     "line 2: expected the address of line 1 again, 0x7ffce8c9b8b4, as the answer has "
     "0x7ffce8c9b8b4 on both; actual 0x7ffce8c9b8a8"},
    {"NoPause",
     {},
     five,
     LineEnd::LF,
     "after line 5: expected the stand-in's one line, 'pause stand-in ran', actual nothing"},
    {"PauseInOtherWords",
     {},
     five + "sh: pause: command not found\n",
     LineEnd::LF,
     "after line 5: expected the stand-in's one line, 'pause stand-in ran', actual 'sh: pause: "
     "command not found'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputComparison, ::testing::ValuesIn(outputCases),
                         caseName<OutputCase>);

TEST(OutputComparisonAll, ReportsEveryLineThatDiffers) {
    auto const faults = compareOutput(
        fiveLines(), "0x7ffce8c9b8b4\nOK\n0x7ffce8c9b8a8\n15/10/1397\nOK ... \n" + standIn.text,
        LineEnd::LF, standIn);

    EXPECT_EQ(faults, (std::vector<std::string>{"line 2: expected 'OK ... ', actual 'OK'",
                                                "line 4: expected '15/10/1396', actual "
                                                "'15/10/1397'"}));
}

TEST(ExpectedLines, TakeTheShellsLineForPause) {
    Expected const expected = expectedFrom({"OK ... ", pauseLine, "sh: 1: pause: not found!"});

    ASSERT_EQ(expected.size(), 3U);
    EXPECT_FALSE(expected[0].pause);
    EXPECT_TRUE(expected[1].pause);
    EXPECT_FALSE(expected[2].pause);
}

TEST(ExpectedLines, TakeEachAddressOfALineAsAVariable) {
    Expected const expected = expectedFrom({"~0x7ffd5e3a0c24 and 0x7ffd5e3a0c18."});

    ASSERT_EQ(expected.size(), 1U);
    EXPECT_EQ(expected[0].addresses,
              (std::vector<std::string>{"0x7ffd5e3a0c24", "0x7ffd5e3a0c18"}));
    EXPECT_EQ(expected[0].pieces, (std::vector<std::string>{"~", " and ", "."}));
}

TEST(SideBySide, MarksTheLinesThatTheOutputLacks) {
    std::string const table =
        sideBySide(expectedFrom({"OK ... ", "15/10/1396", "OK ... "}), "OK ... \n", standIn);

    EXPECT_NE(table.find("  'OK ... '"), std::string::npos) << table;
    EXPECT_NE(table.find("! '15/10/1396'"), std::string::npos) << table;
    EXPECT_EQ(table.find("  '15/10/1396'"), std::string::npos) << table;
}

TEST(SideBySide, MarksTheRowsThatDifferAndQuotesEachLine) {
    std::string const table =
        sideBySide(expectedFrom({"0x7ffce8c9b8b4", "OK ... ", "15/10/1396", pauseLine}),
                   "0x55aa01\nOK ...\n15/10/1396\n" + standIn.text + "extra\n", standIn, "answer");

    EXPECT_NE(table.find("  '0x7ffce8c9b8b4'"), std::string::npos) << table;
    EXPECT_NE(table.find("! 'OK ... '"), std::string::npos) << table;
    EXPECT_NE(table.find("'OK ...'"), std::string::npos) << table;
    EXPECT_NE(table.find("  '15/10/1396'"), std::string::npos) << table;
    EXPECT_NE(table.find("(its answer)"), std::string::npos) << table;
    EXPECT_NE(table.find("! (nothing)"), std::string::npos) << table;
    EXPECT_EQ(table.rfind("  answer", 0), 0U) << table;
}

// Where the output ends before pause's answer, nothing stands in its place,
// not a line that reads "(nothing)".
TEST(SideBySide, SaysThatNothingStandsWherePausesAnswerIsMissing) {
    std::string const table =
        sideBySide(expectedFrom({"OK ... ", pauseLine}), "OK ... \n", standIn);

    EXPECT_NE(table.find("    (nothing)\n"), std::string::npos) << table;
    EXPECT_EQ(table.find("'(nothing)'"), std::string::npos) << table;
}

} // namespace
} // namespace check
