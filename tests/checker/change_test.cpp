#include "change.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "scratch.h"
#include "sha256.h"

namespace check {
namespace {

// The build's making of the copies, on the checker's own lesson and a copy
// of this project's src/, in a scratch folder.
class Preparing : public ::testing::Test {
  protected:
    Preparing() {
        std::string start = "{";
        for (auto const& name : fileNames(pathFrom(PROJECT_SOURCE) / "src")) {
            std::string const text = readText(pathFrom(PROJECT_SOURCE) / "src" / name);
            writeBytes(scratch.path() / "src" / name, text);
            start += std::string(start.size() > 1 ? ", " : "") + "\"" + name + "\": \"" +
                     sha256(text) + "\"";
        }
        writeBytes(scratch.path() / "start.json", start + "}");
    }
    void prepare() {
        fs::path const fixture = pathFrom(CHECKER_FIXTURE);
        Settings const settings = Settings::parse(
            "compiler-id=GNU\nobject=/build/date.cpp.o\nobject=/build/student.cpp.o\n"
            "object=/build/main.cpp.o\nbuild-dir=/build\ncopies=" +
            utf8(scratch.path() / "copies") + "\nstart-copy=" + utf8(scratch.path() / "start") +
            "\nlesson=fixture\nfixture.readme=" + utf8(fixture / "try-it.md") + "\nfixture.table=" +
            utf8(fixture / "changes.json") + "\nfixture.sources=" + utf8(scratch.path() / "src") +
            "\nfixture.start=" + utf8(scratch.path() / "start.json") + "\n");
        log.str("");
        prepareCopies(settings, log);
    }
    fs::path copy(std::string const& change, int step) {
        return scratch.path() / "copies" / change / std::to_string(step) / "copy.cmake";
    }

    Scratch scratch;
    std::ostringstream log;
};

TEST_F(Preparing, MakesEachStepsCopyAndRemovesThoseOfChangesThatAreGone) {
    writeBytes(copy("07-renamed", 1), "set(target old)\n");

    prepare();

    EXPECT_TRUE(writtenAt(copy("01-this", 1))) << log.str();
    EXPECT_TRUE(writtenAt(copy("05-drop-unused", 2))) << log.str();
    EXPECT_FALSE(writtenAt(copy("07-renamed", 1))) << log.str();
}

TEST_F(Preparing, KeepsTheCopiesOfAChangeThatItCannotMakeWhileSrcHoldsAnother) {
    prepare();
    std::string text = readText(scratch.path() / "src" / "main.cpp");
    text.replace(text.find("return 0;"), 9, "return 3;");
    writeBytes(scratch.path() / "src" / "main.cpp", text);

    prepare();

    EXPECT_TRUE(writtenAt(copy("01-this", 1))) << log.str();
    EXPECT_NE(log.str().find("change 1 (this): made no copies, for src/ is not as the lesson "
                             "starts, in src/main.cpp"),
              std::string::npos)
        << log.str();
}

TEST(ChangeCount, NamesTheChangesThatTheTableLacks) {
    EXPECT_EQ(countFault(23, 23, "changes.json"), "");
    EXPECT_EQ(countFault(2, 3, "changes.json"), "");
    EXPECT_EQ(countFault(24, 23, "changes.json"),
              "the lesson numbers 24 changes, and changes.json has entries for 23: change 24 has "
              "none, so nothing checks what it predicts");
    EXPECT_EQ(countFault(25, 23, "changes.json"),
              "the lesson numbers 25 changes, and changes.json has entries for 23: changes 24 to "
              "25 have none, so nothing checks what they predict");
}

} // namespace
} // namespace check
