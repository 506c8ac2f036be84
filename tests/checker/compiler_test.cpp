#include "compiler.h"

#include <string>

#include <gtest/gtest.h>

#include "case_name.h"

namespace check {
namespace {

TEST(CompilerWords, AreMatchedWholeAndWithTheirCase) {
    std::string const log = "date.cpp:9:18: warning: implicitly-declared 'constexpr Date& "
                            "Date::operator=(const Date&)' is deprecated "
                            "[-Wdeprecated-copy-dtor]\n   11 |     date = newDate;\n";

    EXPECT_TRUE(writes(log, "date = newDate;"));
    EXPECT_TRUE(writes(log, "-Wdeprecated-copy-dtor"));
    EXPECT_TRUE(writes(log, "is deprecated"));
    EXPECT_TRUE(writes(log, "date.cpp"));
    EXPECT_FALSE(writes(log, "-Wdeprecated-copy"));
    EXPECT_FALSE(writes(log, "Wdeprecated-copy-dtor"));
    EXPECT_FALSE(writes(log, "Is Deprecated"));
    EXPECT_FALSE(writes(log, "deprecate"));
    EXPECT_FALSE(writes(log, ""));
}

TEST(CompilerWords, AreFoundPastAnEarlierMatchThatIsNotWhole) {
    EXPECT_TRUE(writes("[-Wdeprecated-copy-dtor] and [-Wdeprecated-copy]", "-Wdeprecated-copy"));
}

struct WarningCase {
    char const* name;
    char const* log;
    bool warns;
};

void PrintTo(WarningCase const& c, std::ostream* os) { *os << c.name << ": " << c.log; }

class CodeWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(CodeWarnings, AreTheCompilersOwnAboutTheCode) {
    EXPECT_EQ(warnsOfCode(GetParam().log), GetParam().warns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeWarnings,
    ::testing::Values(
        WarningCase{"GnuAndClang", "src/main.cpp:8:9: warning: unused variable 'unused'", true},
        WarningCase{"Msvc", "src/date.cpp(9): warning C4100: 'other': unreferenced formal", true},
        WarningCase{"MsvcWithAColumn", "src/date.cpp(9,18): warning C4100: 'other'", true},
        WarningCase{"MsBuild",
                    "C:/VS/Microsoft.CppBuild.targets(513,5): warning MSB8065: Custom build",
                    false},
        WarningCase{"MsvcLinker", "LINK : warning LNK4098: defaultlib MSVCRT conflicts", false},
        WarningCase{"GnuLinker", "/usr/bin/ld: warning: date.o: missing .note.GNU-stack section",
                    false},
        WarningCase{"AppleLinker", "ld: warning: -ld_classic is deprecated", false},
        WarningCase{"ClangDriver", "clang++: warning: argument unused during compilation", false},
        WarningCase{"AnError", "src/main.cpp:8:9: error: 'x' was not declared", false},
        WarningCase{"NoFileBeforeTheLine", "note 12:5: warning: x", false},
        WarningCase{"AWordAfterWarning", "src/a.cpp:3:4: warnings here", false},
        WarningCase{"MsvcWithoutAColonAfterTheCode", "src/date.cpp(9): warning C4100 'x'", false},
        WarningCase{"MsvcWithoutTheClosingParenthesis", "src/date.cpp(91: warning C4100: x", false},
        WarningCase{"Nothing", "", false}),
    caseName<WarningCase>);

TEST(LessonCompilers, AreTheThreeThatItQuotes) {
    EXPECT_EQ(compilerFor("GNU", "GNU"), Compiler::GNU);
    EXPECT_EQ(compilerFor("Clang", "GNU"), Compiler::Clang);
    EXPECT_EQ(compilerFor("AppleClang", "GNU"), Compiler::Clang);
    EXPECT_EQ(compilerFor("AppleClang", ""), Compiler::Clang);
    EXPECT_EQ(compilerFor("Clang", "MSVC"), Compiler::Other);
    EXPECT_EQ(compilerFor("MSVC", "MSVC"), Compiler::MSVC);
    EXPECT_EQ(compilerFor("IntelLLVM", "GNU"), Compiler::Other);
    EXPECT_EQ(nameOf(Compiler::Clang), "clang++");
    EXPECT_EQ(keyOf(Compiler::Clang), "Clang");
    EXPECT_EQ(keyOf(Compiler::Other), "");
}

} // namespace
} // namespace check
