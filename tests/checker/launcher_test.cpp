// The copies' launcher, tests/lesson/run-logged.cmake, which the copies'
// compiler and linker run under: it keeps their words, and records a compile
// that fails so that the build tool does not try it again until what it is
// made of changes.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "command.h"
#include "files.h"
#include "scratch.h"

#ifndef _WIN32
namespace check {
namespace {

class Launcher : public ::testing::Test {
  protected:
    // Runs the launcher on a stand-in compiler, a shell script, with args.
    Finished launch(std::string const& script, std::vector<std::string> const& args) {
        fs::path const compiler = scratch.path() / "c++";
        writeBytes(compiler, "#!/bin/sh\n" + script + "\n");
        fs::permissions(compiler, fs::perms::owner_all);
        std::vector<std::string> all{"-DLOG_DIR=" + utf8(scratch.path() / "logs"), "-P", RUN_LOGGED,
                                     "--", utf8(compiler)};
        all.insert(all.end(), args.begin(), args.end());
        return run(Command{CMAKE_COMMAND, all, {}, scratch.path()}, std::chrono::seconds(60),
                   Streams{StandardOutput::Kept, false, scratch.path() / "run"});
    }
    std::string in(std::string const& name) { return utf8(scratch.path() / name); }

    Scratch scratch;
};

TEST_F(Launcher, KeepsWhatACompileSaysInTheLogOfItsSource) {
    Finished const ran =
        launch("echo said; echo more >&2", {"-o", in("date.cpp.o"), "-c", in("src/date.cpp")});

    EXPECT_EQ(ran.how, Finished::How::Exited);
    EXPECT_EQ(ran.code, 0);
    EXPECT_EQ(readText(scratch.path() / "logs" / "date.cpp.log"), "said\nmore\n");
    EXPECT_FALSE(writtenAt(scratch.path() / "date.cpp.o"));
}

TEST_F(Launcher, RunsTheCompilerInEnglish) {
    launch("echo \"$LC_ALL\"", {"-o", in("date.cpp.o"), "-c", in("src/date.cpp")});

    EXPECT_EQ(readText(scratch.path() / "logs" / "date.cpp.log"), "C\n");
}

TEST_F(Launcher, LeavesAnEmptyObjectAndADepfileOfTheHeadersWhereACompileFails) {
    writeBytes(scratch.path() / "src" / "date.h", "");
    writeBytes(scratch.path() / "src" / "student.h", "");

    Finished const ran =
        launch("echo 'error: no'; exit 1",
               {"-MF", in("date.cpp.o.d"), "-o", in("date.cpp.o"), "-c", in("src/date.cpp")});

    EXPECT_EQ(ran.code, 0);
    EXPECT_EQ(readText(scratch.path() / "logs" / "date.cpp.log"), "error: no\n");
    EXPECT_EQ(readBytes(scratch.path() / "date.cpp.o"), "");
    EXPECT_EQ(readText(scratch.path() / "date.cpp.o.d"),
              in("date.cpp.o") + ": " + in("src/date.cpp") + " " + in("src/date.h") + " " +
                  in("src/student.h") + "\n");
}

TEST_F(Launcher, LinksNothingOfAnEmptyObjectAndLeavesAnEmptyProgram) {
    writeBytes(scratch.path() / "main.cpp.o", "an object");
    writeBytes(scratch.path() / "date.cpp.o", "");

    Finished const ran = launch("echo linked > " + in("linked"),
                                {in("main.cpp.o"), in("date.cpp.o"), "-o", in("date-demo")});

    EXPECT_EQ(ran.code, 0);
    EXPECT_FALSE(writtenAt(scratch.path() / "linked"));
    EXPECT_EQ(readBytes(scratch.path() / "date-demo"), "");
    EXPECT_EQ(readText(scratch.path() / "logs" / "link.log"), "");
}

TEST_F(Launcher, PassesOnTheFailureOfALink) {
    writeBytes(scratch.path() / "main.cpp.o", "an object");

    Finished const ran =
        launch("echo 'undefined reference'; exit 1", {in("main.cpp.o"), "-o", in("date-demo")});

    EXPECT_NE(ran.code, 0);
    EXPECT_EQ(readText(scratch.path() / "logs" / "link.log"), "undefined reference\n");
}

} // namespace
} // namespace check
#endif
