#ifndef DATE_DEMO_CASE_NAME_H
#define DATE_DEMO_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

// Names each case of a table after its name field.
template <typename Case> std::string caseName(::testing::TestParamInfo<Case> const& test) {
    return test.param.name;
}

#endif
