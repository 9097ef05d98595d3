// The headless commands need no window, OpenGL or sound: those libraries are linked only into
// the front end that `play` loads, and the executable runs without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RunVintrel.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Vintrel;

TEST(Headless, TheExecutableLoadsNoWindowOpenGlOrSoundLibrary) {
    // The dynamic loader lists what it would load, as ldd does.
    const Testing::ProcessResult listed =
        Testing::RunVintrelUnder({"env", "LD_TRACE_LOADED_OBJECTS=1"}, {});
    ASSERT_EQ(listed.exit, 0) << listed.err;
    ASSERT_NE(listed.out.find("libc.so"), std::string::npos) << listed.out;
    for (const char* library :
         {"libglfw", "libGL", "libEGL", "libX11", "libxcb", "libopenal", "libasound", "libpulse"})
        EXPECT_EQ(listed.out.find(library), std::string::npos) << library << " in\n" << listed.out;
}

TEST(Headless, WithoutTheFrontEndSimulateRunsAndPlaySaysWhatIsMissing) {
    Testing::TempDir folder("headless");
    const std::filesystem::path copy = folder / "vintrel";  // no front end beside it
    std::filesystem::copy_file(VINTREL_BINARY_DIR "/vintrel", copy);
    const std::string content = VINTREL_SOURCE_DIR "/content";
    const std::string data = (folder / "data").string();

    const Testing::ProcessResult run = Testing::RunProgramUnder(
        {}, copy, {"simulate", "1", "--autopilot", "--content", content, "--data-dir", data});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("\"state\":\"completed\""), std::string::npos) << run.out;

    const Testing::ProcessResult play = Testing::RunProgramUnder(
        {}, copy, {"play", "1", "--frames", "1", "--content", content, "--data-dir", data});
    EXPECT_EQ(play.exit, 1);
    EXPECT_EQ(play.out, "");
    EXPECT_NE(play.err.find("vintrel play: cannot load the window's front end '" +
                            (folder / "vintrel-frontend.so").string() + "'"),
              std::string::npos)
        << play.err;
    EXPECT_EQ(play.err.find('\n'), play.err.size() - 1) << "one line: " << play.err;
}

}  // namespace
