// A play in the window recorded with --record replays headless, under simulate, to the same
// events and the same summary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/platform/Files.h"
#include "tests/support/RunVintrel.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Render {
namespace {

using ::testing::HasSubstr;
const std::string kGame = VINTREL_SOURCE_DIR "/content";

// Runs the program twice with the same level, content and seed, first from a script of gestures
// and then from the record the first run wrote, and compares their standard output.
TEST(PlayRecord, ARecordedPlayOfLevelOneReplaysToTheSameRun) {
    Testing::TempDir dir("play-record");
    const std::string script = (dir.path() / "steer.touch").string();
    const std::string record = (dir.path() / "played.touch").string();
    // Start the run, steer right and back left across the cones, and leave the game a moment.
    std::ofstream(script) << "0.5 tap 540 960\n"
                             "1.5 drag 540 600 800 600 0.5\n"
                             "2.5 hide\n"
                             "2.8 show\n"
                             "3.0 drag 800 600 300 600 1.0\n";
    // Each run gets its own data folder, so the replay cannot start from anything the play left on
    // disk.
    std::filesystem::create_directory(dir.path() / "played");
    std::filesystem::create_directory(dir.path() / "replayed");
    const Testing::ProcessResult play = Testing::RunVintrel(
        {"play", "1", "--content", kGame, "--data-dir", (dir.path() / "played").string(), "--size",
         "270x480", "--frames", "400", "--input", script, "--record", record, "--events", "--seed",
         "7"});
    ASSERT_EQ(play.exit, 0) << play.err;
    EXPECT_THAT(play.err, HasSubstr("vintrel play: seed 7\n"));
    // 400 frames at 60 a second last 6.666667 s, the length the replay below is given so that both
    // runs end at the same moment.
    EXPECT_THAT(play.err,
                HasSubstr("recorded 400 frames to '" + record + "'; replay: vintrel " +
                          "simulate '1' --input '" + record + "' --seed 7 --seconds 6.666667"));
    const std::string written = Host::ReadFile(record);
    // The record holds single touch events rather than the script's gestures: the drag that starts
    // at 1.5 s appears as a press at its first point, and the last drag ends in a release at 300
    // 600.
    EXPECT_THAT(written, HasSubstr("1.500000 press 540 600\n"));
    EXPECT_THAT(written, HasSubstr("2.500000 hide\n"));
    EXPECT_THAT(written, HasSubstr("release 300 600\n"));

    const Testing::ProcessResult replay = Testing::RunVintrel(
        {"simulate", "1", "--content", kGame, "--data-dir", (dir.path() / "replayed").string(),
         "--input", record, "--seed", "7", "--seconds", "6.666667", "--events"});
    ASSERT_EQ(replay.exit, 0) << replay.err;
    // The steering changed the run: a runner left alone is at $6 with six cones by now.
    EXPECT_THAT(replay.out, HasSubstr("\"state\":\"running\",\"price\":3,\"stack\":3"));
    // Equal output alone would also hold if both runs had ignored the touches, which is why the
    // state is checked first. The seed and record messages go to the error stream and stay out of
    // this comparison.
    EXPECT_EQ(play.out, replay.out);
}

// The record's parent folder is never created, so opening the file fails even though the data
// folder is usable.
TEST(PlayRecord, AnUnwritableRecordStopsBeforeThePlay) {
    Testing::TempDir dir("play-record-bad");
    const std::string record = (dir.path() / "no-such-folder" / "played.touch").string();
    const Testing::ProcessResult play =
        Testing::RunVintrel({"play", "1", "--content", kGame, "--data-dir", dir.path().string(),
                             "--frames", "2", "--record", record});
    EXPECT_EQ(play.exit, 1);
    EXPECT_THAT(play.err, HasSubstr("vintrel play: cannot write the touch record '" + record +
                                    "': No such file or directory"));
    // With no preferences database in the data folder, the failure came before the play stored
    // anything there.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
}

}  // namespace
}  // namespace Vintrel::Render
