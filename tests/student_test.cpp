#include "student.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "cout_capture.h"

namespace {

// Student has no accessors, and the tests add none. value is the first member
// of a standard-layout class, so it sits at the Student's own address; the
// date member is wherever the four-argument setInfo says it is.
class StudentTest : public ::testing::Test {
  protected:
    static_assert(std::is_standard_layout_v<Student>);

    float value() const { return *reinterpret_cast<float const*>(&student); }

    // The Date that an address line names, once the address is seen to lie
    // inside the Student, after value: a wrong address fails the test here,
    // where reading through it would crash the whole run.
    Date* dateMember(std::string const& line) {
        if (!isAddressLine(line)) {
            ADD_FAILURE() << "expected an address line, actual '" << line << "'";
            return nullptr;
        }
        auto const address = reinterpret_cast<std::uintptr_t>(addressIn(line));
        auto const begin = reinterpret_cast<std::uintptr_t>(&student);
        if (address <= begin || address > begin + sizeof student - sizeof(Date)) {
            ADD_FAILURE() << "expected the address of the date member, inside the Student at "
                          << addressLine(&student) << "actual " << line;
            return nullptr;
        }
        return reinterpret_cast<Date*>(address);
    }

    std::string displayed(Date& date) {
        out.clear();
        date.display();
        return out.text();
    }

    Student student;
    CoutCapture out;
};

constexpr double nearestFloatTo1986 = 19.860000610351562;

TEST_F(StudentTest, StartsWithValueZero) { EXPECT_EQ(value(), 0.0F); }

TEST_F(StudentTest, FourArgumentsWriteTheDateMemberAddressOnly) {
    student.setInfo(19.86F, 1376, 11, 25);

    EXPECT_NE(dateMember(out.text()), nullptr);
}

TEST_F(StudentTest, FourArgumentsStoreValueAndDate) {
    student.setInfo(19.86F, 1376, 11, 25);
    auto* const date = dateMember(out.text());
    ASSERT_NE(date, nullptr);

    EXPECT_EQ(static_cast<double>(value()), nearestFloatTo1986);
    EXPECT_EQ(displayed(*date), "25/11/1376\n");
}

TEST_F(StudentTest, DateArgumentIsCopiedOnceAndStoredWhole) {
    student.setInfo(0.0F, 0, 0, 0);
    auto* const date = dateMember(out.text());
    ASSERT_NE(date, nullptr);
    Date argument;
    argument.setDate(1376, 11, 25);
    out.clear();

    student.setInfo(19.86F, argument);

    EXPECT_EQ(out.text(), "OK ... \n");
    EXPECT_EQ(static_cast<double>(value()), nearestFloatTo1986);
    EXPECT_EQ(displayed(*date), "25/11/1376\n");
}

TEST_F(StudentTest, EachCallOverwritesBothFields) {
    student.setInfo(1.5F, 1, 2, 3);
    auto* const date = dateMember(out.text());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(displayed(*date), "3/2/1\n");

    Date argument;
    argument.setDate(4, 5, 6);
    student.setInfo(2.5F, argument);
    EXPECT_EQ(value(), 2.5F);
    EXPECT_EQ(displayed(*date), "6/5/4\n");

    student.setInfo(-0.25F, 7, 8, 9);
    EXPECT_EQ(value(), -0.25F);
    EXPECT_EQ(displayed(*date), "9/8/7\n");
}

} // namespace
