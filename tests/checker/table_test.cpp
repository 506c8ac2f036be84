#include "table.h"

#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "error_of.h"

namespace check {
namespace {

TEST(TableReading, ReadsEachKindOfEditAndWhatAStepPredicts) {
    auto const changes = readTable(R"({"changes": [
        {"name": "one", "with": ["two"], "steps": [
            {"edits": [
                {"in": "src/a.cpp", "replace": "x", "by": ["y", "z"]},
                {"in": "src/a.cpp", "after": "x", "add": "y"},
                {"in": "src/a.cpp", "before": "x", "add": "y"},
                {"in": "src/a.cpp", "add": "#include <utility>"},
                {"in": "src/a.cpp", "delete": "x"}],
             "fails": {"GNU": ["a", "b"]}, "warns": {"Clang": ["c"]}, "quiet": ["MSVC"]},
            {"flags": {"Clang": ["-Wdeprecated"]}}]},
        {"name": "two"}]})");

    ASSERT_EQ(changes.size(), 2U);
    Change const& one = changes[0];
    EXPECT_EQ(one.name, "one");
    EXPECT_EQ(one.with, std::vector<std::string>{"two"});
    ASSERT_EQ(one.steps.size(), 2U);
    auto const& edits = one.steps[0].edits;
    ASSERT_EQ(edits.size(), 5U);
    EXPECT_EQ(edits[0].kind, Edit::Kind::Replace);
    EXPECT_EQ(edits[0].lines, "y\nz");
    EXPECT_EQ(edits[0].quoted, (std::vector<std::string>{"src/a.cpp", "x", "y\nz"}));
    EXPECT_EQ(edits[1].kind, Edit::Kind::After);
    EXPECT_EQ(edits[2].kind, Edit::Kind::Before);
    EXPECT_EQ(edits[3].kind, Edit::Kind::Top);
    EXPECT_EQ(edits[3].lines, "#include <utility>");
    EXPECT_EQ(edits[4].kind, Edit::Kind::Delete);
    EXPECT_EQ(edits[4].quoted, (std::vector<std::string>{"src/a.cpp", "x"}));
    ASSERT_TRUE(one.steps[0].fails);
    EXPECT_EQ(one.steps[0].fails->at("GNU"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(one.steps[0].warns.at("Clang"), std::vector<std::string>{"c"});
    EXPECT_EQ(one.steps[0].quiet, std::vector<std::string>{"MSVC"});
    EXPECT_FALSE(one.steps[0].flags);
    EXPECT_FALSE(one.steps[1].fails);
    ASSERT_TRUE(one.steps[1].flags);
    EXPECT_EQ(one.steps[1].flags->at("Clang"), std::vector<std::string>{"-Wdeprecated"});
    EXPECT_TRUE(changes[1].steps.empty());
}

TEST(TableReading, AnEmptyFailsStillPredictsThatTheStepDoesNotCompile) {
    auto const changes = readTable(R"({"changes": [{"name": "a", "steps": [{"fails": {}}]}]})");

    EXPECT_TRUE(changes[0].steps[0].fails);
}

struct TableFault {
    char const* name;
    char const* json;
    char const* error;
};

void PrintTo(TableFault const& c, std::ostream* os) { *os << c.name; }

class TableFaults : public ::testing::TestWithParam<TableFault> {};

TEST_P(TableFaults, AreNamed) {
    EXPECT_EQ(errorOf<TableError>([] { readTable(GetParam().json); }), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableFaults,
    ::testing::Values(
        TableFault{"NotJson", "{",
                   "it is not JSON: line 1, column 2: expected a member's name in "
                   "quotes"},
        TableFault{"NoChanges", "{}", "it has no \"changes\""},
        TableFault{"NoName", R"({"changes": [{}]})", "change 1 has no name"},
        TableFault{"NoFile", R"({"changes": [{"name": "a", "steps": [{"edits": [{}]}]}]})",
                   "an edit names no file with \"in\""},
        TableFault{"TwoKinds",
                   R"({"changes": [{"name": "a", "steps": [{"edits": [
                       {"in": "src/a.cpp", "replace": "x", "after": "y", "by": "z"}]}]}]})",
                   "an edit of src/a.cpp has more than one of replace, after, before and delete"},
        TableFault{"NoLines",
                   R"({"changes": [{"name": "a", "steps": [{"edits": [
                       {"in": "src/a.cpp", "replace": "x"}]}]}]})",
                   "an edit of src/a.cpp has no \"by\""},
        TableFault{"WordsNotStrings",
                   R"({"changes": [{"name": "a", "steps": [{"fails": {"GNU": [1]}}]}]})",
                   "change 1 (a): expected a string, found a number"}),
    caseName<TableFault>);

} // namespace
} // namespace check
