#include "files.h"

#include <string>

#include <gtest/gtest.h>

#include "error_of.h"
#include "scratch.h"

namespace check {
namespace {

class Files : public ::testing::Test {
  protected:
    Scratch scratch;
};

TEST_F(Files, ReadTextEndsEachLineWithLfAlone) {
    writeBytes(scratch.path() / "crlf", "a\r\nb\r\nc\rd\r");

    EXPECT_EQ(readText(scratch.path() / "crlf"), "a\nb\nc\rd");
    EXPECT_EQ(readBytes(scratch.path() / "crlf"), "a\r\nb\r\nc\rd\r");
}

TEST_F(Files, WriteIfChangedLeavesAFileThatHoldsTheBytesAlone) {
    fs::path const file = scratch.path() / "folder" / "file";
    EXPECT_TRUE(writeIfChanged(file, "one"));
    // In whole seconds, which every file system keeps as they are.
    fs::file_time_type const old =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
        std::chrono::hours(1);
    fs::last_write_time(file, old);

    EXPECT_FALSE(writeIfChanged(file, "one"));
    EXPECT_EQ(writtenAt(file), old);

    EXPECT_TRUE(writeIfChanged(file, "two"));
    EXPECT_EQ(readBytes(file), "two");
    EXPECT_NE(writtenAt(file), old);
}

TEST_F(Files, ListTheRegularFilesOfAFolderInOrder) {
    for (char const* name : {"c.h", "a.cpp", "d.h", "b.h"}) {
        writeBytes(scratch.path() / name, "");
    }
    fs::create_directories(scratch.path() / "folder");

    EXPECT_EQ(fileNames(scratch.path()), (std::vector<std::string>{"a.cpp", "b.h", "c.h", "d.h"}));
    EXPECT_EQ(fileNames(scratch.path() / "none"), std::vector<std::string>{});
}

TEST_F(Files, ReadingAFileThatIsNotThereNamesIt) {
    EXPECT_EQ(readTextIfThere(scratch.path() / "none"), std::nullopt);
    EXPECT_EQ(errorOf<FileError>([&] { readText(scratch.path() / "none"); }),
              "cannot read " + utf8(scratch.path() / "none"));
}

} // namespace
} // namespace check
