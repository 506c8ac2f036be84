#include "edit.h"

#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "error_of.h"

namespace check {
namespace {

std::string const code = "#include \"date.h\"\n"
                         "\n"
                         "// Says hello.\n"
                         "// Twice.\n"
                         "void hello() {\n"
                         "    if (true) {\n"
                         "        say();\n"
                         "    }\n"
                         "}\n"
                         "\n"
                         "int main() {\n"
                         "    Date first;\n"
                         "    return 0;\n"
                         "}\n";

Edit edit(Edit::Kind kind, std::string text, std::string lines) {
    Edit made;
    made.file = "src/main.cpp";
    made.kind = kind;
    made.text = std::move(text);
    made.lines = std::move(lines);
    return made;
}

struct EditCase {
    char const* name;
    Edit edit;
    std::string from;
    std::string to;
};

void PrintTo(EditCase const& c, std::ostream* os) { *os << c.name; }

class EditMaking : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditMaking, MakesTheTextAsTheTableSays) {
    Texts texts{{"src/main.cpp", code}};

    makeEdit(texts, GetParam().edit, "change 1");

    std::string expected = code;
    expected.replace(expected.find(GetParam().from), GetParam().from.size(), GetParam().to);
    EXPECT_EQ(texts["src/main.cpp"], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditMaking,
    ::testing::Values(
        EditCase{"ReplaceIndentsTheLinesAfterTheFirst",
                 edit(Edit::Kind::Replace, "Date first;", "Date first;\nfirst = first;"),
                 "    Date first;\n", "    Date first;\n    first = first;\n"},
        EditCase{"ReplaceWithinALine", edit(Edit::Kind::Replace, "return 0;", "return 2;"),
                 "return 0;", "return 2;"},
        EditCase{"AfterAddsIndentedLinesBelowTheLine",
                 edit(Edit::Kind::After, "Date first;", "a();\n\nb();"), "    return 0;\n",
                 "    a();\n\n    b();\n    return 0;\n"},
        EditCase{"BeforeAddsTheLinesAboveTheLine",
                 edit(Edit::Kind::Before, "int main() {", "Date make();\n"), "int main() {\n",
                 "Date make();\n\nint main() {\n"},
        EditCase{"TopAddsTheLinesAtTheTop", edit(Edit::Kind::Top, "", "#include <utility>"),
                 "#include \"date.h\"\n", "#include <utility>\n#include \"date.h\"\n"},
        EditCase{"DeleteTakesTheLine", edit(Edit::Kind::Delete, "Date first;", ""),
                 "    Date first;\n", ""},
        EditCase{"DeleteTakesTheBlockItOpensAndTheCommentAboveIt",
                 edit(Edit::Kind::Delete, "void hello() {", ""),
                 "// Says hello.\n// Twice.\nvoid hello() {\n    if (true) {\n        say();\n"
                 "    }\n}\n",
                 ""},
        EditCase{"DeleteTakesAnInnerBlockToItsOwnClosingLine",
                 edit(Edit::Kind::Delete, "if (true) {", ""),
                 "    if (true) {\n        say();\n    }\n", ""}),
    caseName<EditCase>);

struct EditFault {
    char const* name;
    Edit edit;
    char const* error;
};

void PrintTo(EditFault const& c, std::ostream* os) { *os << c.name; }

class EditFaults : public ::testing::TestWithParam<EditFault> {};

TEST_P(EditFaults, SayThatTheChangeNoLongerFits) {
    Texts texts{{"src/main.cpp", code + "// Date first;\nvoid open() {\n    x();\n"}};
    EXPECT_EQ(
        errorOf<EditError>([&] { makeEdit(texts, GetParam().edit, "the lesson's change 4"); }),
        GetParam().error);
}

Edit inAnotherFile() {
    Edit made = edit(Edit::Kind::Replace, "x", "y");
    made.file = "src/nothere.cpp";
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditFaults,
    ::testing::Values(
        EditFault{"FileMissing", inAnotherFile(),
                  "the lesson's change 4 edits src/nothere.cpp, which is not there: the change no "
                  "longer fits the code"},
        EditFault{
            "TextMissing", edit(Edit::Kind::Replace, "year = newYear;", "x"),
            "src/main.cpp does not hold `year = newYear;` just once, as the lesson's change 4 "
            "has it: the change no longer fits the code"},
        EditFault{
            "TextTwice", edit(Edit::Kind::After, "Date first;", "x"),
            "src/main.cpp does not hold `Date first;` just once, as the lesson's change 4 has "
            "it: the change no longer fits the code"},
        EditFault{"BlockUnclosed", edit(Edit::Kind::Delete, "void open() {", ""),
                  "in src/main.cpp, the block that `void open() {` opens does not close on a line "
                  "of its own"}),
    caseName<EditFault>);

TEST(EditIndentation, IsTheLinesOwnTabsToo) {
    Texts texts{{"src/main.cpp", "int main() {\n\tDate first;\n}\n"}};

    makeEdit(texts, edit(Edit::Kind::After, "Date first;", "a();\nb();"), "change 1");

    EXPECT_EQ(texts["src/main.cpp"], "int main() {\n\tDate first;\n\ta();\n\tb();\n}\n");
}

TEST(LayoutFree, DropsBlankLinesAndBlanksAtTheEndsOfLines) {
    EXPECT_EQ(layoutFree("\n\na;  \n\n\n  b;\t\n   \nc;"), "a;\n  b;\nc;");
    EXPECT_EQ(layoutFree("a;\n"), "a;\n");
    EXPECT_NE(layoutFree("a; b;\n"), layoutFree("a;\nb;\n"));
    EXPECT_NE(layoutFree("  a;\n"), layoutFree("a;\n"));
}

} // namespace
} // namespace check
