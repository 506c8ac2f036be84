#include <gtest/gtest.h>

#include "built.h"

namespace {

// After an undo by a copy that keeps files' times, the build compiles nothing
// again, and these tests would test the changed code: each fails instead,
// saying so.
class CompiledSrc : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string const stale = check::staleBuildFault(DATE_DEMO_SRC, DATE_DEMO_SRC_BUILT);
        // Not fatal: a fatal failure here would skip the tests, and CTest
        // would count them as skipped rather than failed.
        if (!stale.empty()) {
            ADD_FAILURE() << stale;
        }
    }
};

::testing::Environment* const compiledSrc = ::testing::AddGlobalTestEnvironment(new CompiledSrc);

} // namespace
