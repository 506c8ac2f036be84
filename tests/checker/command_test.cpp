#include "command.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "files.h"
#include "scratch.h"

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace check {
namespace {

using std::chrono::milliseconds;

// lesson-check's stand-in verb: a program that writes and exits as it is told.
Command standIn(std::vector<std::string> args) {
    args.insert(args.begin(), "stand-in");
    return Command{pathFrom(LESSON_CHECK), args, {}, {}};
}

class ProcessRun : public ::testing::Test {
  protected:
    Scratch scratch;
    Streams streams{StandardOutput::Kept, false, scratch.path()};
};

TEST_F(ProcessRun, GivesTheExitStatusAsItIs) {
    for (int status : {0, 1, 2, 7}) {
        Finished const finished =
            run(standIn({"--exit", std::to_string(status)}), milliseconds(60000), streams);

        EXPECT_EQ(finished.how, Finished::How::Exited);
        EXPECT_EQ(finished.code, status);
    }
}

TEST_F(ProcessRun, KeepsTheBytesOfStdoutAndStderrApart) {
    writeBytes(scratch.path() / "bytes", "line\r\nlast, with no line end");

    Finished const finished =
        run(standIn({"--stdout", utf8(scratch.path() / "bytes"), "--stderr", "said"}),
            milliseconds(60000), streams);

    EXPECT_EQ(finished.output, "line\r\nlast, with no line end");
    EXPECT_EQ(finished.error, "said");
}

TEST_F(ProcessRun, PutsStderrAfterStdoutInOneStreamWhereAsked) {
    writeBytes(scratch.path() / "bytes", "out\n");
    streams.errorWithOutput = true;

    Finished const finished =
        run(standIn({"--stdout", utf8(scratch.path() / "bytes"), "--stderr", "err\n"}),
            milliseconds(60000), streams);

    EXPECT_EQ(finished.output, "out\nerr\n");
    EXPECT_EQ(finished.error, "");
}

TEST_F(ProcessRun, RunsInTheFolderGiven) {
    std::filesystem::create_directories(scratch.path() / "there");
    writeBytes(scratch.path() / "there" / "bytes", "found");
    Command command = standIn({"--stdout", "bytes"});
    command.folder = scratch.path() / "there";

    EXPECT_EQ(run(command, milliseconds(60000), streams).output, "found");
}

TEST_F(ProcessRun, SetsAndUnsetsTheVariablesGiven) {
    Command command = standIn({"--variable", "LESSON_CHECK_SET", "--variable", "HOME_UNSET"});
    command.environment = {{"LESSON_CHECK_SET", "given"}, {"HOME_UNSET", std::nullopt}};

    EXPECT_EQ(run(command, milliseconds(60000), streams).output,
              "LESSON_CHECK_SET=given\nHOME_UNSET is not set\n");
}

// Sets a variable of this process for a test, and puts back what was there.
class Variable {
  public:
    Variable(std::string name, std::string const& value) : name_(std::move(name)) {
        old_ = environmentValue(name_);
        set(value);
    }
    ~Variable() {
        if (old_) {
            set(*old_);
        } else {
#ifdef _WIN32
            _putenv_s(name_.c_str(), "");
#else
            unsetenv(name_.c_str());
#endif
        }
    }
    Variable(Variable const&) = delete;
    Variable& operator=(Variable const&) = delete;

  private:
    void set(std::string const& value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value.c_str());
#else
        setenv(name_.c_str(), value.c_str(), 1);
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

TEST_F(ProcessRun, SetsAVariableInPlaceOfItsValueAndLeavesThoseThatItsNameStarts) {
    Variable const set("LESSON_CHECK_A", "outer");
    Variable const longer("LESSON_CHECK_A_B", "outer");
    Command command = standIn({"--variable", "LESSON_CHECK_A", "--variable", "LESSON_CHECK_A_B"});
    command.environment = {{"LESSON_CHECK_A", "given"}};

    EXPECT_EQ(run(command, milliseconds(60000), streams).output,
              "LESSON_CHECK_A=given\nLESSON_CHECK_A_B=outer\n");
}

TEST_F(ProcessRun, StopsARunAtItsLimit) {
    auto const start = std::chrono::steady_clock::now();

    Finished const finished = run(standIn({"--hang", "yes"}), milliseconds(300), streams);

    EXPECT_EQ(finished.how, Finished::How::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300));
    // At the limit, give or take a busy machine's while; not at ten times it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2500));
    EXPECT_EQ(describe(finished, milliseconds(300)), "did not finish within 0.3 s and was stopped");
}

TEST_F(ProcessRun, SaysWhyAProgramThatIsNotThereDidNotRun) {
    Finished const finished =
        run(Command{scratch.path() / "no-such-program", {}, {}, {}}, milliseconds(60000), streams);

    EXPECT_EQ(finished.how, Finished::How::NotRun);
    EXPECT_NE(finished.whyNotRun.find("no-such-program"), std::string::npos) << finished.whyNotRun;
}

#ifndef _WIN32
TEST_F(ProcessRun, StopsWhatARunStartedAtItsLimitToo) {
    std::string const pidFile = utf8(scratch.path() / "pid");
    Command const shell{"/bin/sh", {"-c", "sleep 60 & echo $! > " + pidFile + "; wait"}, {}, {}};

    Finished const finished = run(shell, milliseconds(300), streams);

    ASSERT_EQ(finished.how, Finished::How::TimedOut);
    pid_t const child = std::stoi(readText(pidFile));
    // A signal is dealt when its process next runs, which on a busy machine
    // may be a while: gone, or a zombie for whoever adopted it to reap.
    auto const stat = [&] {
        return readTextIfThere("/proc/" + std::to_string(child) + "/stat").value_or("gone");
    };
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stat() != "gone" && stat().find(") Z ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_TRUE(stat() == "gone" || stat().find(") Z ") != std::string::npos) << stat();
}

TEST_F(ProcessRun, GivesTheSignalThatEndedARun) {
    Command const shell{"/bin/sh", {"-c", "kill -s KILL $$"}, {}, {}};

    Finished const finished = run(shell, milliseconds(60000), streams);

    EXPECT_EQ(finished.how, Finished::How::Signalled);
    EXPECT_EQ(finished.code, SIGKILL);
}

TEST_F(ProcessRun, LooksUpAProgramOnThePathItIsGiven) {
    Command command{"lesson-check", {"stand-in", "--stderr", "found"}, {}, {}};
    command.environment = {{"PATH", utf8(pathFrom(LESSON_CHECK).parent_path())}};

    EXPECT_EQ(run(command, milliseconds(60000), streams).error, "found");
}

TEST_F(ProcessRun, LooksUpOnlyAFileThatItCanRun) {
    writeBytes(scratch.path() / "first" / "lesson-check", "not a program");
    Command command{"lesson-check", {"stand-in", "--stderr", "found"}, {}, {}};
    command.environment = {{"PATH", utf8(scratch.path() / "first") + ":" +
                                        utf8(pathFrom(LESSON_CHECK).parent_path())}};

    EXPECT_EQ(run(command, milliseconds(60000), streams).error, "found");
}

#ifdef __linux__
TEST_F(ProcessRun, GivesARunNothingOnStdin) {
    // This process's own stdin a pipe while the run starts, so that a run that
    // inherits it is seen to, whatever stdin CTest gave.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int const saved = dup(0);
    dup2(pipeEnds[0], 0);
    Command const shell{"/bin/sh", {"-c", "readlink /proc/self/fd/0"}, {}, {}};
    std::string const output = run(shell, milliseconds(60000), streams).output;
    dup2(saved, 0);
    for (int fd : {saved, pipeEnds[0], pipeEnds[1]}) {
        close(fd);
    }

    EXPECT_EQ(output, "/dev/null\n");
}
#endif

TEST_F(ProcessRun, WritesNothingWhereStdoutIsClosed) {
    writeBytes(scratch.path() / "bytes", "lost");
    streams.output = StandardOutput::Closed;

    Finished const finished =
        run(standIn({"--stdout", utf8(scratch.path() / "bytes")}), milliseconds(60000), streams);

    EXPECT_EQ(finished.how, Finished::How::Exited);
    EXPECT_EQ(finished.output, "");
}
#endif

TEST(TimeLimitWords, GiveSecondsAndTheirFraction) {
    EXPECT_EQ(inWords(milliseconds(60000)), "60 s");
    EXPECT_EQ(inWords(milliseconds(1000)), "1 s");
    EXPECT_EQ(inWords(milliseconds(300)), "0.3 s");
    EXPECT_EQ(inWords(milliseconds(1250)), "1.25 s");
}

} // namespace
} // namespace check
