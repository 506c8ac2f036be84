#include "lesson.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_of.h"
#include "files.h"
#include "scratch.h"

namespace check {
namespace {

std::string const lesson = "\n# A chapter\n"
                           "\n"
                           "1. **First.** In `src/date.cpp`, write `this->year = newYear;` in\n"
                           "   place of `year = newYear;`. What does it print?\n"
                           "\n"
                           "   <details><summary>What happens</summary>\n"
                           "\n"
                           "   Nothing new:\n"
                           "\n"
                           "   ```text\n"
                           "   0x7ffd5e3a0c24\n"
                           "   OK ... \n"
                           "   ```\n"
                           "\n"
                           "   </details>\n"
                           "\n"
                           "   Now, keep it:\n"
                           "\n"
                           "   ```cpp\n"
                           "   Date third = first;\n"
                           "   ```\n"
                           "\n"
                           "A paragraph, as in 2. of a list, which ends the item.\n"
                           ". Not a change either.\n"
                           "\n"
                           "2. **Second.** Keep change 1. Make changes 3 and 4 together.\n";

TEST(LessonItems, RunFromTheNumberToTheFirstLineThatIsNotIndented) {
    auto const item = changeItem(lesson, 1);

    ASSERT_TRUE(item);
    EXPECT_EQ(item->rfind("\n1. **First.**", 0), 0U);
    EXPECT_NE(item->find("Date third = first;"), std::string::npos);
    EXPECT_EQ(item->find("A paragraph"), std::string::npos);
    EXPECT_EQ(item->back(), '`');
}

TEST(LessonItems, GoOnPastALineOfBlanks) {
    auto const item = changeItem("\n1. First.\n   \n   More of it.\nAfter it.\n", 1);

    ASSERT_TRUE(item);
    EXPECT_NE(item->find("More of it."), std::string::npos);
    EXPECT_EQ(item->find("After it."), std::string::npos);
}

TEST(LessonItems, AreNumberedAtTheStartOfALineOnly) {
    EXPECT_EQ(changeItem(lesson, 2)->rfind("\n2. **Second.**", 0), 0U);
    EXPECT_EQ(changeItem(lesson, 3), std::nullopt);
    EXPECT_EQ(changeCount(lesson), 2);
}

TEST(LessonQuotes, AreInlineCodeEvenWrappedOrALineOfACodeBlock) {
    std::string const item = *changeItem(lesson, 1);

    EXPECT_TRUE(quotesLine(item, "this->year = newYear;"));
    EXPECT_TRUE(quotesLine(item, "src/date.cpp"));
    EXPECT_TRUE(quotesLine(item, "  Date third = first;  "));
    EXPECT_FALSE(quotesLine(item, "this->year"));
    EXPECT_FALSE(quotesLine(item, "Date third"));
    EXPECT_EQ(firstUnquoted(item, "year = newYear;\n\nDate third = first;"), std::nullopt);
    EXPECT_EQ(firstUnquoted(item, "year = newYear;\nDate fourth = first;"),
              std::optional<std::string>("Date fourth = first;"));
    EXPECT_TRUE(mentions(item, "in place of"));
    EXPECT_FALSE(mentions(item, "In place of"));
}

TEST(LessonAnswers, AreTheFoldsWhatHappensWithTheFoldsInsideThem) {
    std::string const item = "\n1. Do it.\n\n   <details><summary>What happens</summary>\n\n"
                             "   One.\n\n   <details><summary>The lines</summary>\n\n   Inner.\n\n"
                             "   </details>\n\n   </details>\n\n   Now again.\n\n"
                             "   <details><summary>What happens</summary>\n\n   Two.\n\n"
                             "   </details>\n";

    auto const answers = answersOf(item, 1);

    ASSERT_EQ(answers.size(), 2U);
    EXPECT_NE(answers[0].find("Inner."), std::string::npos);
    EXPECT_NE(answers[0].find("One."), std::string::npos);
    EXPECT_EQ(answers[0].find("Now again."), std::string::npos);
    EXPECT_NE(answers[1].find("Two."), std::string::npos);
}

TEST(LessonAnswers, ThatDoNotCloseAreNamed) {
    std::string const item = "\n4. Do it.\n\n   <details><summary>What happens</summary>\n\n"
                             "   One.\n\n   <details><summary>The lines</summary>\n\n"
                             "   </details>\n";
    EXPECT_EQ(errorOf<LessonError>([&] { answersOf(item, 4); }),
              "the lesson's answer 1 to change 4 has no </details> to close it");
}

TEST(LessonRuns, AreTheFirstTextBlockWithoutItsIndentation) {
    std::string const answer = "\n\n   Some words.\n\n   ```cpp\n   int x;\n   ```\n\n"
                               "   ```text\n   0x7ffd5e3a0c24\n   OK ... \n\n   ```\n\n"
                               "   ```text\n   other\n   ```\n";

    EXPECT_EQ(runShown(answer), (std::vector<std::string>{"0x7ffd5e3a0c24", "OK ... ", ""}));
}

TEST(LessonRuns, ThatAreMissingOrOpenAreNamed) {
    EXPECT_THROW(runShown("   ```\n   0x7ffd5e3a0c24\n   ```\n"), LessonError);
    EXPECT_EQ(
        errorOf<LessonError>([] { runShown("   ```text\n   0x7ffd5e3a0c24\n\n   </details>\n"); }),
        "the lesson's answer opens a text block that does not close");
}

TEST(LessonKeeps, NameEachChangeToKeepOrMakeWithIt) {
    EXPECT_EQ(keptChanges(*changeItem(lesson, 2)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(keptChanges("\n5. Make changes 4, 5 and 14 together."), (std::vector<int>{4, 5, 14}));
    EXPECT_EQ(keptChanges("\n5. Keep\n   change 8."), (std::vector<int>{8}));
    EXPECT_EQ(keptChanges("\n5. keep change 8, as change 9 does."), std::vector<int>{});
}

class LessonFiles : public ::testing::Test {
  protected:
    Scratch scratch;
};

TEST_F(LessonFiles, AreTheChaptersThatTheReadmeLinksInTheirOrder) {
    fs::path const readme = scratch.path() / "README.md";
    writeBytes(readme, "[2.](lesson/2-b.md) [1.](lesson/1-a.md) [again](lesson/2-b.md#x)"
                       " [words](lesson/words.md)\n");
    writeBytes(scratch.path() / "lesson" / "1-a.md", "one\n");
    writeBytes(scratch.path() / "lesson" / "2-b.md", "two\n");

    EXPECT_EQ(lessonFiles(readme), (std::vector<fs::path>{scratch.path() / "lesson" / "2-b.md",
                                                          scratch.path() / "lesson" / "1-a.md"}));
    EXPECT_EQ(readLesson(readme), "\ntwo\n\none\n");
}

TEST_F(LessonFiles, AreTheFileItselfWhereItLinksNoChapters) {
    fs::path const readme = scratch.path() / "try-it.md";
    writeBytes(readme, "1. A change.\n");

    EXPECT_EQ(lessonFiles(readme), std::vector<fs::path>{readme});
}

} // namespace
} // namespace check
