/*
 * Runs several commands with standard output on a device that refuses writes, and expects each to
 * exit with 1 and say why on standard error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/RunVintrel.h"

using namespace Vintrel;
using ::testing::HasSubstr;

namespace {

// Output that cannot be written (a full disk) is a failure, not a silent success.
TEST(Cli, AFailedWriteToStandardOutputExitsNonZero) {
    Testing::TempDir data("cli");
    // The shell takes the first word after the script as $0 and the rest as $@, and exec makes the
    // program's exit code the shell's own. Only standard output is redirected.
    const std::vector<std::string> toFullDisk = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const std::vector<std::vector<std::string>> commands = {
        {"--version"},
        {"levels", "check", "--content", VINTREL_SOURCE_DIR "/content"},
        {"simulate", "1", "--autopilot", "--content", VINTREL_SOURCE_DIR "/tests/data/simulate",
         "--data-dir", data.path().string()},
    };
    for (const auto& args : commands) {
        const auto r = Testing::RunVintrelUnder(toFullDisk, args);
        EXPECT_EQ(r.exit, 1) << args[0] << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr("could not write to standard output")) << args[0];
    }
}

}  // namespace
