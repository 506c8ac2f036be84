#include "built.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "scratch.h"

namespace check {
namespace {

// src/, the build's copy of it as the build last compiled it, and that
// copy's stamp, each written a given time ago.
class StaleBuild : public ::testing::Test {
  protected:
    StaleBuild() {
        write(scratch.path() / "compiled" / "main.cpp", "int main() {}\n", 60);
        write(scratch.path() / "compiled.stamp", "", 50);
    }
    void write(fs::path const& path, std::string const& text, int secondsAgo) {
        writeBytes(path, text);
        fs::last_write_time(path, now - std::chrono::seconds(secondsAgo));
    }
    std::string fault() const {
        return staleBuildFault(scratch.path() / "src", scratch.path() / "compiled");
    }

    Scratch scratch;
    fs::file_time_type const now =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
};

std::string const stale = "src/ has changed since the last build, and its files are older than "
                          "the build's objects (an undo by a copy that keeps times): build with "
                          "--clean-first";

TEST_F(StaleBuild, IsNamedWhereSrcDiffersFromWhatWasCompiledAndNoFileIsNewer) {
    write(scratch.path() / "src" / "main.cpp", "int main() { return 1; }\n", 600);
    EXPECT_EQ(fault(), stale);
}

TEST_F(StaleBuild, IsNamedWhereAFileWasAddedOrIsGone) {
    write(scratch.path() / "src" / "main.cpp", "int main() {}\n", 600);
    write(scratch.path() / "src" / "extra.h", "", 600);
    EXPECT_EQ(fault(), stale);
    fs::remove(scratch.path() / "src" / "extra.h");
    fs::remove(scratch.path() / "src" / "main.cpp");
    EXPECT_EQ(fault(), stale);
}

TEST_F(StaleBuild, IsNotWhereSrcIsAsCompiledWhateverItsTimes) {
    write(scratch.path() / "src" / "main.cpp", "int main() {}\n", 600);
    EXPECT_EQ(fault(), "");
}

// A file newer than the stamp is one that a plain build compiles again; one
// as old as it, as make and ninja compare them, is not.
TEST_F(StaleBuild, IsNotWhereAPlainBuildWouldCompileAFileAgain) {
    write(scratch.path() / "src" / "main.cpp", "int main() { return 1; }\n", 49);
    EXPECT_EQ(fault(), "");
    write(scratch.path() / "src" / "main.cpp", "int main() { return 1; }\n", 50);
    EXPECT_EQ(fault(), stale);
}

TEST_F(StaleBuild, IsNotWhereTheBuildHasMadeNoCopy) {
    write(scratch.path() / "src" / "main.cpp", "int main() { return 1; }\n", 600);
    fs::remove(scratch.path() / "compiled.stamp");
    EXPECT_EQ(fault(), "");
}

} // namespace
} // namespace check
