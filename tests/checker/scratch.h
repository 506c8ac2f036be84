#ifndef LESSON_CHECK_SCRATCH_H
#define LESSON_CHECK_SCRATCH_H

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

// A folder of a test's own, under the build's scratch folder, made empty
// when the test starts and removed when it ends (unless it failed, to be
// looked at).
class Scratch {
  public:
    Scratch() {
        auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "scratch";
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        path_ = std::filesystem::path(CHECKER_SCRATCH) / name;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        if (!::testing::Test::HasFailure()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
        }
    }
    Scratch(Scratch const&) = delete;
    Scratch& operator=(Scratch const&) = delete;

    std::filesystem::path const& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

#endif
