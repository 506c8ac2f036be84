#include "json.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "error_of.h"

namespace check {
namespace {

TEST(JsonReading, KeepsTheOrderOfAnObjectsMembers) {
    Json const json = parseJson(R"({"b": 1, "a": [true, false, null], "c": {"d": "e"}})");

    auto const& members = json.asObject();
    ASSERT_EQ(members.size(), 3U);
    EXPECT_EQ(members[0].first, "b");
    EXPECT_EQ(members[1].first, "a");
    EXPECT_EQ(members[2].first, "c");
    EXPECT_EQ(json.find("b")->asNumber(), 1);
    EXPECT_TRUE(json.find("a")->asArray()[0].asBoolean());
    EXPECT_FALSE(json.find("a")->asArray()[1].asBoolean());
    EXPECT_EQ(json.find("a")->asArray()[2].kind(), Json::Kind::Null);
    EXPECT_EQ(json.find("c")->find("d")->asString(), "e");
    EXPECT_EQ(json.find("z"), nullptr);
}

TEST(JsonReading, ReadsEachEscapeOfAString) {
    Json const json =
        parseJson(R"("a\"b\\c\/d\n\r\t\b\f \u007f \u0080 \u00e9 \u20ac \ud83d\ude00")");

    EXPECT_EQ(json.asString(),
              "a\"b\\c/d\n\r\t\b\f \x7F \xC2\x80 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
}

TEST(JsonReading, ReadsNumbers) {
    EXPECT_EQ(parseJson("-12").asNumber(), -12);
    EXPECT_EQ(parseJson("0.5").asNumber(), 0.5);
    EXPECT_EQ(parseJson("1e3").asNumber(), 1000);
}

struct MalformedCase {
    char const* name;
    char const* text;
    char const* error;
};

void PrintTo(MalformedCase const& c, std::ostream* os) { *os << c.name << ": " << c.text; }

class JsonMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(JsonMalformed, SaysWhereAndWhy) {
    EXPECT_EQ(errorOf<JsonError>([] { parseJson(GetParam().text); }), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMalformed,
    ::testing::Values(MalformedCase{"TrailingComma", "[1,]", "line 1, column 4: unexpected ']'"},
                      MalformedCase{"UnclosedArray", "[1", "line 1, column 3: expected ']'"},
                      MalformedCase{"UnclosedString", "\"abc",
                                    "line 1, column 5: a string that "
                                    "does not end"},
                      MalformedCase{"MemberTwice", "{\"a\": 1,\n \"a\": 2}",
                                    "line 2, column 5: the member \"a\" twice"},
                      MalformedCase{"PointWithoutDigits", "1.",
                                    "line 1, column 3: expected digits after the point"},
                      MalformedCase{"MoreAfterTheValue", "{} {}",
                                    "line 1, column 4: more after the value"},
                      MalformedCase{"NewlineInAString", "\"a\nb\"",
                                    "line 2, column 1: a control character in a string; write "
                                    "it as an escape"},
                      MalformedCase{"UnknownEscape", "\"\\q\"",
                                    "line 1, column 4: unknown "
                                    "escape \\q"},
                      MalformedCase{"Nothing", "  ",
                                    "line 1, column 3: expected a value, found "
                                    "the end"}),
    caseName<MalformedCase>);

TEST(JsonKinds, AValueOfAnotherKindIsAnError) {
    Json const json = parseJson(R"({"a": "text"})");

    EXPECT_THROW(json.find("a")->asArray(), JsonError);
    EXPECT_THROW(json.asString(), JsonError);
    EXPECT_EQ(json.find("a")->find("b"), nullptr);
}

} // namespace
} // namespace check
