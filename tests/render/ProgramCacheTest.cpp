// The renderer's program cache: a second start takes its programs from the file and draws the
// same pixels; a file that does not fit costs a compile and is written whole again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "render/ProgramCache.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"

namespace Vintrel::Render {
namespace {

// Checks that programs kept in a cache file give the same picture as freshly compiled ones, and
// that damaged files are recovered from. One hidden window and one set of baked faces serve the
// whole suite, while each test gets its own folder, empty at first. Starting a renderer on the
// file may read it and write it, so the order of starts matters: the first fills the file and
// later ones show what it gave. The last test needs no renderer and exercises the file format
// alone, on entries made up in memory.
constexpr int kWidth = 135, kHeight = 240;

// A file that cannot be opened reads as an empty string, so callers that need the file check for
// it or for its entries.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and a
// renderer started next sees all the bytes.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
    return {v.begin(), v.end()};
}

class ProgramCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.samples = 0;
        window_.emplace(options);
        faces_.emplace(BakeFaces());
    }
    static void TearDownTestSuite() {
        // Released in the reverse order of their making, the window last.
        faces_.reset();
        window_.reset();
    }
    void SetUp() override {
        // The process id and the test's name keep tests running at the same time out of each
        // other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("vintrel-program-cache-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise hand the first
        // start a filled cache.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        file_ = folder_ / kProgramCacheFileName;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Every program at work: a lit cone on a lit box, a flat panel, plain and outlined text.
    static Image Draw(Renderer& renderer) {
        DrawList list;
        list.camera.position = {0, 6, -8};
        list.camera.rotation = Quaternion::LookRotation(Vector3{0, 0, 6} - list.camera.position);
        MeshInstance track;
        track.position = {0, -0.25f, 10};
        track.scale = {6, 0.5f, 40};
        track.color = {0.92f, 0.92f, 0.95f, 1};
        list.meshes.push_back(track);
        MeshInstance cone;
        cone.mesh = PrimitiveMesh(Primitive::Cone);
        cone.position = {0, 0.5f, 3};
        cone.color = {0.95f, 0.55f, 0.15f, 1};
        list.meshes.push_back(cone);
        list.canvas.push_back(CanvasItem::Image({390, 1500, 300, 160}, {0.1f, 0.2f, 0.6f, 1}));
        list.canvas.push_back(CanvasItem::Text({390, 1500, 300, 160}, "$1", 120, Color::White()));
        CanvasItem outlined = CanvasItem::Text({0, 600, 1080, 400}, "Go", 240, Color::White());
        outlined.outlineWidth = 10;
        outlined.outlineColor = {0.05f, 0.05f, 0.3f, 1};
        list.canvas.push_back(outlined);
        renderer.Draw(list, kWidth, kHeight);
        // Read before the swap, since the back buffer's contents are not dependable after it.
        Image image = CaptureFramebuffer(kWidth, kHeight);
        window_->SwapBuffers();
        return image;
    }

    // Starts a renderer on the cache file; how many programs it took from it, and its picture.
    std::pair<int, Image> Start() const {
        Renderer renderer(*faces_, file_);
        // Braces evaluate from left to right, so the count is taken before anything is drawn. The
        // renderer ends with this call, so the next start can get programs only from the file.
        return {renderer.ProgramsFromCache(), Draw(renderer)};
    }

    static inline std::optional<Window> window_;
    static inline std::optional<RendererFaces> faces_;
    std::filesystem::path folder_, file_;
};

TEST_F(ProgramCacheTest, ASecondStartTakesItsProgramsFromTheFileAndDrawsTheSame) {
    // The folder is new, so there is no file yet and all three programs have to be compiled.
    const auto [fromFirst, first] = Start();
    EXPECT_EQ(fromFirst, 0);
    ASSERT_TRUE(std::filesystem::exists(file_));
    EXPECT_EQ(ReadProgramCacheFile(ReadAll(file_)).size(), 3u);
    const std::string written = ReadAll(file_);

    const auto [fromSecond, second] = Start();
    EXPECT_EQ(fromSecond, 3);
    EXPECT_EQ(second.rgba, first.rgba) << "a program from the file draws differently";
    EXPECT_EQ(ReadAll(file_), written) << "a start that compiled nothing rewrote the file";

    // Without a file nothing is kept.
    Renderer uncached(*faces_);
    // The filled file is still in the folder, but this renderer was not given its path, so it must
    // count none.
    EXPECT_EQ(uncached.ProgramsFromCache(), 0);
    EXPECT_EQ(Draw(uncached).rgba, first.rgba);
}

TEST_F(ProgramCacheTest, AFileThatDoesNotFitCostsACompileAndIsWrittenWholeAgain) {
    const Image reference = Start().second;
    const std::string good = ReadAll(file_);
    const std::vector<ProgramCacheEntry> entries = ReadProgramCacheFile(good);
    ASSERT_EQ(entries.size(), 3u);
    // Changes every entry and encodes the list anew, so the file is well formed and its checksums
    // match the changed contents. Such a file gets past the format's own checks and tests the ones
    // after them.
    const auto changed = [&](const std::function<void(ProgramCacheEntry&)>& change) {
        std::vector<ProgramCacheEntry> copy = entries;
        for (ProgramCacheEntry& e : copy)
            change(e);
        return Bytes(WriteProgramCacheFile(copy));
    };
    struct Case {
        const char* what;
        std::string bytes;
        int usable;  // programs the damaged file still gives
    };
    std::string lastByteFlipped = good;
    // XOR with a nonzero value changes the byte whatever it was. The byte belongs to the last
    // entry's binary, so the two entries before it stay usable.
    lastByteFlipped.back() = static_cast<char>(lastByteFlipped.back() ^ 0x5a);
    // Damage to the file's overall shape costs all the programs, even where the entries themselves
    // are intact, as with one extra byte at the end. Only damage inside one binary is limited to
    // its entry.
    const std::vector<Case> cases = {
        {"an empty file", "", 0},
        {"a file cut in half", good.substr(0, good.size() / 2), 0},
        {"another kind of file", "VNTRLXXX" + good.substr(8), 0},
        {"bytes after the last entry", good + "x", 0},
        {"the last binary damaged", lastByteFlipped, 2},
        {"binaries of other sources or another driver",
         changed([](ProgramCacheEntry& e) { ++e.key; }), 0},
        // Whole by its checksum, but not a binary the driver made: the driver refuses it.
        {"binaries the driver refuses",
         changed([](ProgramCacheEntry& e) { std::fill(e.binary.begin(), e.binary.end(), 7); }), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file_, c.bytes);
        // This start meets the damaged file, compiles what it could not take and writes the file
        // again. With the last binary damaged it loads 2 and compiles 1, and the start below then
        // loads all 3.
        const auto [loaded, image] = Start();
        EXPECT_EQ(loaded, c.usable);
        EXPECT_EQ(image.rgba, reference.rgba);
        EXPECT_EQ(Start().first, 3) << "the file was not written whole again";
    }
}

TEST_F(ProgramCacheTest, ReadingKeepsWholeEntriesAndStopsAtEveryCutOfTheFile) {
    // The entries differ in binary length, 5, 0 and 1 bytes, so an empty binary has to survive the
    // round trip too.
    const std::vector<ProgramCacheEntry> entries = {
        {"lit", 1, 0x875f, {1, 2, 3, 4, 5}}, {"flat", 2, 0x875f, {}}, {"x", 3, 9, {9}}};
    const std::string whole = Bytes(WriteProgramCacheFile(entries));
    const std::vector<ProgramCacheEntry> back = ReadProgramCacheFile(whole);
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].key, entries[i].key);
        EXPECT_EQ(back[i].format, entries[i].format);
        EXPECT_EQ(back[i].binary, entries[i].binary);
    }
    // An entry whose bytes do not match its checksum is left out, and only that one.
    std::string damaged = whole;
    const std::size_t firstBinary = whole.find(std::string("\x01\x02\x03\x04\x05", 5));
    ASSERT_NE(firstBinary, std::string::npos);
    // Turns the 3 into a 9 and leaves every length as it was, so the reader can still find where
    // the next entry begins.
    damaged[firstBinary + 2] = 9;
    const std::vector<ProgramCacheEntry> kept = ReadProgramCacheFile(damaged);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "flat");
    EXPECT_EQ(kept[1].name, "x");
    // Tries each proper prefix, from 0 bytes to one short of the whole. Not even a cut that falls
    // between two entries may yield the ones before it, unlike a damaged binary, which costs only
    // its own entry.
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_TRUE(ReadProgramCacheFile(std::string_view(whole).substr(0, n)).empty()) << n;
}

}  // namespace
}  // namespace Vintrel::Render
