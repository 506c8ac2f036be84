#include "date.h"

#include <climits>
#include <functional>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cout_capture.h"

namespace {

class DateTest : public ::testing::Test {
  protected:
    CoutCapture out;
};

// A table's suite: its rows are Case, and std::cout is captured.
template <typename Case> class DateTable : public ::testing::TestWithParam<Case> {
  protected:
    // Runs the row's operation on a Date set to 25/11/1376, and leaves in out
    // only what the operation wrote.
    void runOperationOnASetDate() {
        Date date;
        date.setDate(1376, 11, 25);
        out.clear();
        this->GetParam().operation(date);
    }

    CoutCapture out;
};

struct DisplayCase {
    const char* name;
    int year;
    int month;
    int day;
    const char* line;
};

// GoogleTest shows the row of a failing case; without a printer of its own, it
// would dump the row's raw bytes, padding and all.
void PrintTo(DisplayCase const& c, std::ostream* os) {
    *os << c.name << ": setDate(" << c.year << ", " << c.month << ", " << c.day << ")";
}

using DateDisplay = DateTable<DisplayCase>;

// Day first, year last, in plain decimal: no padding, no leading zeros, no
// range check, a minus sign where the value is negative.
TEST_P(DateDisplay, WritesDayMonthYear) {
    auto const& c = GetParam();
    Date date;
    date.setDate(c.year, c.month, c.day);
    out.clear();

    date.display();

    EXPECT_EQ(out.text(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Values, DateDisplay,
                         ::testing::Values(DisplayCase{"Typical", 1396, 10, 15, "15/10/1396\n"},
                                           DisplayCase{"SingleDigits", 1396, 1, 5, "5/1/1396\n"},
                                           DisplayCase{"ZeroAndNegative", 0, 13, -5, "-5/13/0\n"},
                                           DisplayCase{"IntExtremes", INT_MAX, INT_MIN, -1,
                                                       "-1/-2147483648/2147483647\n"}),
                         caseName<DisplayCase>);

TEST_F(DateTest, DefaultConstructionIsSilentAndZero) {
    Date date;
    EXPECT_EQ(out.text(), "");

    date.display();
    EXPECT_EQ(out.text(), "0/0/0\n");
}

TEST_F(DateTest, SetDateWritesOnlyItsOwnAddress) {
    Date date;
    date.setDate(1376, 11, 25);

    EXPECT_EQ(out.text(), addressLine(&date));
    EXPECT_PRED1(isAddressLine, out.text());
}

// The address line is out, flushed, before any field changes: at that flush the
// date still holds its old values. The copy is taken by assignment, which is
// silent, so it adds nothing to the output.
TEST_F(DateTest, SetDateWritesTheAddressBeforeItStoresTheFields) {
    Date date;
    date.setDate(1376, 11, 25);
    out.clear();
    Date atFlush;
    out.atEachSync([&] { atFlush = date; });

    date.setDate(1396, 10, 15);
    out.atEachSync(nullptr);

    EXPECT_EQ(out.buffer().syncs(), 1);
    EXPECT_EQ(out.buffer().flushedText(), addressLine(&date));
    out.clear();
    atFlush.display();
    EXPECT_EQ(out.text(), "25/11/1376\n");
}

TEST_F(DateTest, LiveObjectsWriteDifferentAddresses) {
    Date first;
    Date second;
    first.setDate(1376, 11, 25);
    second.setDate(1396, 10, 15);

    EXPECT_EQ(out.text(), addressLine(&first) + addressLine(&second));
    EXPECT_NE(addressLine(&first), addressLine(&second));
}

TEST_F(DateTest, EverySetDateWritesAndOverwritesAllFields) {
    Date date;
    date.setDate(1376, 11, 25);
    date.setDate(1396, 10, 15);
    date.display();

    EXPECT_EQ(out.text(), addressLine(&date) + addressLine(&date) + "15/10/1396\n");
}

TEST_F(DateTest, CopyTakesAllThreeFieldsAndWritesOneTraceLine) {
    Date source;
    source.setDate(1376, 11, 25);
    out.clear();

    Date copy(source);
    EXPECT_EQ(out.text(), "OK ... \n");

    out.clear();
    copy.display();
    EXPECT_EQ(out.text(), "25/11/1376\n");
}

TEST_F(DateTest, AssignmentTakesAllThreeFieldsSilently) {
    Date source;
    Date target;
    source.setDate(1376, 11, 25);
    target.setDate(1396, 10, 15);
    out.clear();

    target = source;
    EXPECT_EQ(out.text(), "");

    target.display();
    EXPECT_EQ(out.text(), "25/11/1376\n");
}

// Odd settings left on std::cout by someone else neither change the address
// line nor get changed by it.
TEST_F(DateTest, SetDateLeavesCoutFormattingAlone) {
    std::cout << std::hex << std::uppercase << std::showbase << std::left << std::setfill('*');
    std::cout.width(24);
    auto const flags = std::cout.flags();

    Date date;
    date.setDate(1376, 11, 25);

    EXPECT_EQ(out.text(), addressLine(&date));
    EXPECT_EQ(std::cout.flags(), flags);
    EXPECT_EQ(std::cout.width(), 24);
    EXPECT_EQ(std::cout.fill(), '*');
}

struct FlushCase {
    const char* name;
    std::function<void(Date&)> operation;
};

void PrintTo(FlushCase const& c, std::ostream* os) { *os << c.name; }

using DateFlush = DateTable<FlushCase>;

// Each line is flushed as the operation that writes it returns, so it is out
// before the program hands "pause" to the command interpreter.
TEST_P(DateFlush, LineIsFlushedByTheOperationThatWritesIt) {
    runOperationOnASetDate();

    ASSERT_FALSE(out.text().empty());
    EXPECT_EQ(out.text().back(), '\n');
    EXPECT_EQ(out.buffer().syncs(), 1);
    EXPECT_EQ(out.buffer().flushedText(), out.text());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DateFlush,
    ::testing::Values(FlushCase{"SetDate", [](Date& d) { d.setDate(1396, 10, 15); }},
                      FlushCase{"Display", [](Date& d) { d.display(); }},
                      FlushCase{"Copy", [](Date& d) { [[maybe_unused]] Date copy(d); }}),
    caseName<FlushCase>);

// Each way of making or passing a Date, and what it writes: only a copy
// construction writes "OK ... ". A Date that gained a silent move constructor
// fails the two rows of std::move. The made objects are marked [[maybe_unused]], so that
// a Date without a copy constructor of its own, whose copies compilers then see
// as unused, still builds and fails its rows.
struct MakingCase {
    const char* name;
    std::function<void(Date&)> operation;
    const char* output;
};

void PrintTo(MakingCase const& c, std::ostream* os) { *os << c.name; }

void takeByValue(Date) {}
void takeByConstReference(Date const&) {}

using DateMaking = DateTable<MakingCase>;

TEST_P(DateMaking, OnlyACopyConstructionWritesTheTraceLine) {
    runOperationOnASetDate();
    EXPECT_EQ(out.text(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DateMaking,
    ::testing::Values(
        MakingCase{"CopyConstruction", [](Date& d) { [[maybe_unused]] Date copy(d); }, "OK ... \n"},
        MakingCase{"CopyInitialisation", [](Date& d) { [[maybe_unused]] Date copy = d; },
                   "OK ... \n"},
        MakingCase{"StdMove", [](Date& d) { [[maybe_unused]] Date moved(std::move(d)); },
                   "OK ... \n"},
        MakingCase{"Prvalue", [](Date&) { [[maybe_unused]] Date made = Date(); }, ""},
        MakingCase{"ByValue", [](Date& d) { takeByValue(d); }, "OK ... \n"},
        MakingCase{"ByValueFromStdMove", [](Date& d) { takeByValue(std::move(d)); }, "OK ... \n"},
        MakingCase{"ByValueFromPrvalue", [](Date&) { takeByValue(Date()); }, ""},
        MakingCase{"ByConstReference", [](Date& d) { takeByConstReference(d); }, ""},
        MakingCase{"Assignment",
                   [](Date& d) {
                       Date target;
                       target = d;
                   },
                   ""}),
    caseName<MakingCase>);

} // namespace
