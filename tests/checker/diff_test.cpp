#include "diff.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace check {
namespace {

using Tokens = std::vector<std::string>;

TEST(CodeTokens, AreWordsLiteralsCommentsAndSingleCharacters) {
    EXPECT_EQ(tokensOf("Date const& newDate"), (Tokens{"Date", "const", "&", "newDate"}));
    EXPECT_EQ(tokensOf("std::cout << \"OK ... \";"),
              (Tokens{"std", ":", ":", "cout", "<", "<", "\"OK ... \"", ";"}));
    EXPECT_EQ(tokensOf("'\\n' x"), (Tokens{"'\\n'", "x"}));
    EXPECT_EQ(tokensOf("a; //  keep\tthis\nb; /* and\n this */"),
              (Tokens{"a", ";", "// keep this", "b", ";", "/* and this */"}));
}

// Two copies of src/ and how far apart they are, as a learner's change and
// the lesson's words of it differ.
struct DistanceCase {
    std::string name;
    std::string a;
    std::string b;
    std::size_t distance;
};
void PrintTo(DistanceCase const& c, std::ostream* os) { *os << c.name; }

class TokenDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(TokenDistance, CountsTheTokensThatOneHasAndTheOtherLacks) {
    Texts const a = {{"src/main.cpp", GetParam().a}};
    Texts const b = {{"src/main.cpp", GetParam().b}};
    EXPECT_EQ(tokenDistance(a, b), GetParam().distance);
    EXPECT_EQ(tokenDistance(b, a), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenDistance,
    ::testing::Values(DistanceCase{"TheSame", "int main() {}\n", "int main() {}\n", 0},
                      DistanceCase{"OtherLineBreaks", "Date second;\nsecond = first;\n",
                                   "    Date second; second = first;\n", 0},
                      DistanceCase{"ConstOnTheOtherSide", "void f(Date const& d);\n",
                                   "void f(const Date& d);\n", 2},
                      DistanceCase{"ACommentLeftIn", "a;\n// why\nb;\n", "a;\nb;\n", 1},
                      DistanceCase{"ALineMore", "a;\nb;\n", "a;\nx = y;\nb;\n", 4},
                      DistanceCase{"ALiteralChanged", "f(\"OK ... \");\n", "f(\"OK ...\");\n", 2},
                      // Each line's tokens but its name are in both.
                      DistanceCase{"TwoLinesSwapped", "#include <a>\n#include <b>\n",
                                   "#include <b>\n#include <a>\n", 4}),
    caseName<DistanceCase>);

// The start of a file, a learner's edits of it and a change's, and whether
// they meet.
struct MeetingCase {
    std::string name;
    std::string start;
    std::string own;
    std::string change;
    bool meet;
};
void PrintTo(MeetingCase const& c, std::ostream* os) { *os << c.name; }

class EditsMeeting : public ::testing::TestWithParam<MeetingCase> {};

TEST_P(EditsMeeting, WhereTheyEditOneLineOrLinesThatTouchOrAddOneWord) {
    Texts const start = {{"src/main.cpp", GetParam().start}};
    Texts const own = {{"src/main.cpp", GetParam().own}};
    Texts const change = {{"src/main.cpp", GetParam().change}};
    EXPECT_EQ(editsMeet(start, own, change), GetParam().meet);
    EXPECT_EQ(editsMeet(start, change, own), GetParam().meet);
}

std::string const fiveLines = "a;\nyear = y;\nb;\nc;\nd;\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, EditsMeeting,
    ::testing::Values(
        MeetingCase{"OneLineInOtherWords", fiveLines, "a;\n(*this).year = y;\nb;\nc;\nd;\n",
                    "a;\nthis->year = y;\nb;\nc;\nd;\n", true},
        MeetingCase{"ALineAddedBesideTheLineChanged", fiveLines, "a;\nyear = y;\nz;\nb;\nc;\nd;\n",
                    "a;\nthis->year = y;\nb;\nc;\nd;\n", true},
        MeetingCase{"TheSameWordAddedElsewhere", fiveLines, "a;\nyear = y;\nb;\nc;\nd;\nshow();\n",
                    "show();\na;\nyear = y;\nb;\nc;\nd;\n", true},
        MeetingCase{"OtherWordsElsewhere", fiveLines, "a;\nyear = y;\nb;\nc;\nd;\nint x;\n",
                    "a;\nthis->year = y;\nb;\nc;\nd;\n", false},
        MeetingCase{"AWordThatTheLineHadAlready", fiveLines, "a;\nyear = y;\nb;\nc;\nd = y;\n",
                    "a;\nthis->year = y;\nb;\nc;\nd;\n", false},
        MeetingCase{"ACommentBesideTheLineChanged", fiveLines,
                    "a;\n// why\nyear = y;\nb;\nc;\nd;\n", "a;\nthis->year = y;\nb;\nc;\nd;\n",
                    false},
        MeetingCase{"NoEditAtAll", fiveLines, fiveLines, "a;\nthis->year = y;\nb;\nc;\nd;\n",
                    false}),
    caseName<MeetingCase>);

TEST(TokensApart, CountWhatOneHoldsMoreOrLessOfWhereverItStands) {
    Texts const step = {{"src/date.h", "a;\nb;\nDate(Date&&) = default;\n"}};
    Texts const moved = {{"src/date.h", "Date(Date&&) = default;\na;\nb;\n"}};
    Texts const without = {{"src/date.h", "a;\nb;\n"}};
    EXPECT_EQ(tokensApart(step, moved), 0u);
    EXPECT_EQ(tokensApart(step, without), 9u);
    EXPECT_EQ(tokensApart(without, step), 9u);
    EXPECT_EQ(tokensApart(step, {{"src/date.cpp", "a;\nb;\nDate(Date&&) = default;\n"}}), 26u);
}

TEST(TokenDistances, CountAFileThatOnlyOneHasWhole) {
    Texts const a = {{"src/a.h", "int x;\n"}};
    Texts const b = {{"src/a.h", "int x;\n"}, {"src/b.h", "int y;\n"}};
    EXPECT_EQ(tokenDistance(a, b), 3u);
    EXPECT_EQ(tokenDistance(b, a), 3u);
}

// The lesson's words of a change, src/ as a learner made it, and the diff
// that the test shows of them.
struct DiffCase {
    std::string name;
    Texts lesson;
    Texts own;
    std::string diff;
};
void PrintTo(DiffCase const& c, std::ostream* os) { *os << c.name; }

class LinesDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(LinesDiff, ShowsWhatDiffersUnderItsFileAndLine) {
    EXPECT_EQ(linesDiff(GetParam().lesson, GetParam().own), GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesDiff,
    ::testing::Values(DiffCase{"NotTheLayout",
                               {{"src/date.h", "struct Date {\n    int year;\n};\n"},
                                {"src/main.cpp", "int main() {\n    f();\n    g();\n}\n"}},
                               {{"src/date.h", "struct Date {\n\n    int year;   \n};\n"},
                                {"src/main.cpp", "int main() {\n    g();\n}\n"}},
                               "src/main.cpp, from line 1:\n"
                               "    int main() {\n"
                               "  -     f();\n"
                               "        g();\n"},
                      DiffCase{"EachRunWithALineAroundIt",
                               {{"src/main.cpp", "a\nb\nc\nd\ne\nf\ng\nh\n"}},
                               {{"src/main.cpp", "a\nB\nc\nd\ne\nf\nG\nh\n"}},
                               "src/main.cpp, from line 1:\n"
                               "    a\n"
                               "  - b\n"
                               "  + B\n"
                               "    c\n"
                               "src/main.cpp, from line 6:\n"
                               "    f\n"
                               "  - g\n"
                               "  + G\n"
                               "    h\n"},
                      DiffCase{"TwoLinesWrittenAsOne",
                               {{"src/main.cpp", "    Date second;\n    second = first;\n"}},
                               {{"src/main.cpp", "    Date second; second = first;\n"}},
                               "src/main.cpp, from line 1:\n"
                               "  -     Date second;\n"
                               "  -     second = first;\n"
                               "  +     Date second; second = first;\n"},
                      DiffCase{"AFileThatOnlyOneHas",
                               {{"src/a.h", "int x;\n"}, {"src/b.h", "int y;\n"}},
                               {{"src/a.h", "int x;\n"}, {"src/c.h", "int z;\n"}},
                               "src/b.h: the lesson's change has it, and src/ does not\n"
                               "src/c.h: src/ has it, and the lesson's change has no such file\n"}),
    caseName<DiffCase>);

TEST(FilesThatDiffer, AreThoseThatDifferInMoreThanTheirLayoutOrThatOnlyOneHas) {
    Texts const lesson = {{"src/a.h", "int x;\n"}, {"src/b.h", "int y;\n"}, {"src/c.h", "\n"}};
    Texts const own = {{"src/a.h", "\nint x;  \n"}, {"src/b.h", "int  y;\n"}, {"src/d.h", ""}};

    EXPECT_EQ(filesThatDiffer(lesson, own),
              (std::vector<std::string>{"src/b.h", "src/c.h", "src/d.h"}));
}

} // namespace
} // namespace check
