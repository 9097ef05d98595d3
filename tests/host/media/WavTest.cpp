// The WAV reader: what it takes from a good file, and a reason for every kind of broken one.

#include "host/media/Wav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/media/AudioClip.h"

namespace Vintrel::Host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds the characters alone, with no terminating zero.
void Put(Bytes& b, std::string_view tag) {
    b.insert(b.end(), tag.begin(), tag.end());
}
// The low byte goes first: 8000 is 0x1F40 and becomes 40 1F 00 00.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    // Widened to 32 bits, the value has its two low bytes first, so dropping the last two, which
    // are zero, leaves the 16-bit form.
    Put32(b, v);
    b.resize(b.size() - 2);
}

// A RIFF/WAVE file of the given chunks (id and body), each padded to an even length.
Bytes Riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes b;
    Put(b, "RIFF");
    // The overall size stays 0 in the good files too, so the reader must go by the real length of
    // the data and not by this field.
    Put32(b, 0);
    Put(b, "WAVE");
    for (const auto& [id, body] : chunks) {
        Put(b, id);
        // The size counts the body without its padding byte; a reader has to add the padding
        // itself to find the next chunk.
        Put32(b, static_cast<std::uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() % 2)
            b.push_back(0);
    }
    return b;
}
// The frame size is a parameter of its own, so a row can make it disagree with channels and bits.
// The byte rate is computed in unsigned 32-bit arithmetic and may wrap: 0x80000000 * 2 gives 0.
Bytes Format(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
             std::uint16_t frameBytes) {
    Bytes f;
    Put16(f, format);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * frameBytes);
    Put16(f, frameBytes);
    Put16(f, bits);
    return f;
}
// Two channels of 2 bytes make the 4-byte frame.
Bytes StereoFormat() {
    return Format(1, 2, 8000, 16, 4);
}

TEST(WavTest, ReadsTheFormatAndFindsTheSamplesPastOtherChunks) {
    // An odd-sized chunk before the data, padded as the format wants.
    const Bytes b =
        Riff({{"fmt ", StereoFormat()}, {"LIST", {'a', 'b', 'c'}}, {"data", Bytes(16, 7)}});
    const WavData wav = ReadWav(b, "clip.wav");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 8000);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.FrameCount(), 4u);
    // The samples are a view into the input, not a copy, so the buffer must outlive the WavData.
    // Here they start at 12 + 24 + 12 + 8 = 56 of 72 bytes; without the padding of the 3-byte
    // chunk the data chunk would be looked for at byte 47, one too early.
    EXPECT_EQ(wav.samples.data(), b.data() + b.size() - 16);
    EXPECT_DOUBLE_EQ(wav.Seconds(), 4.0 / 8000);
}

TEST(WavTest, BrokenFilesAreRefusedWithTheReason) {
    // The data chunk still declares 16 bytes but only 13 are left.
    Bytes cut = Riff({{"fmt ", StereoFormat()}, {"data", Bytes(16, 0)}});
    cut.resize(cut.size() - 3);
    // The header and the format chunk end at byte 36, so the three letters added next are the
    // start of an eight-byte chunk header.
    Bytes cutHeader = Riff({{"fmt ", StereoFormat()}});
    Put(cutHeader, "dat");
    Bytes huge = Riff({{"fmt ", StereoFormat()}});
    Put(huge, "data");
    // The samples would start at byte 44, and 44 + 0xFFFFFFFF wraps to 43 in 32 bits, so a bounds
    // check done in that width would let the chunk through.
    Put32(huge, 0xFFFFFFFF);
    // The id sits at bytes 12 to 15 and the low byte of its size at 16, which changes from 2 to
    // 255. The id begins with an escape character, which the message must show as a question mark
    // so that it cannot act on a terminal.
    Bytes hostileId = Riff({{"\x1b[2J", Bytes(2)}});
    hostileId[16] = 0xFF;  // its size now runs past the end
    // Each row breaks one rule of the format, and its message is a fragment of the expected text.
    // The rate 0x80000000 would be negative as a signed number, so the message must print it
    // unsigned, as 2147483648.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a WAV file (no RIFF/WAVE header)"},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, "not a WAV file"},
        {"RIFF but not WAVE", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV"},
        {"header only", Riff({}), "no format chunk"},
        {"no data", Riff({{"fmt ", StereoFormat()}}), "no data chunk"},
        {"data first", Riff({{"data", Bytes(4)}, {"fmt ", StereoFormat()}}),
         "data chunk comes before the format chunk"},
        {"short format", Riff({{"fmt ", Bytes(14)}, {"data", Bytes(4)}}),
         "format chunk is too short (14 bytes, needs 16)"},
        {"float", Riff({{"fmt ", Format(3, 1, 8000, 32, 4)}, {"data", Bytes(4)}}),
         "format 3 is not PCM (1)"},
        {"no channels", Riff({{"fmt ", Format(1, 0, 8000, 16, 0)}, {"data", {}}}),
         "the format gives no channels"},
        {"rate 0", Riff({{"fmt ", Format(1, 1, 0, 16, 2)}, {"data", {}}}),
         "sample rate 0 is out of range"},
        {"negative rate", Riff({{"fmt ", Format(1, 1, 0x80000000u, 16, 2)}, {"data", {}}}),
         "sample rate 2147483648 is out of range"},
        {"12-bit", Riff({{"fmt ", Format(1, 1, 8000, 12, 2)}, {"data", {}}}),
         "12-bit samples are not read"},
        {"frame size", Riff({{"fmt ", Format(1, 2, 8000, 16, 2)}, {"data", Bytes(4)}}),
         "frame size 2 bytes does not fit 2 channels of 16 bits"},
        {"half a frame", Riff({{"fmt ", StereoFormat()}, {"data", Bytes(6)}}),
         "data chunk of 6 bytes is not a whole number of 4-byte frames"},
        {"odd 16-bit data", Riff({{"fmt ", Format(1, 1, 8000, 16, 2)}, {"data", Bytes(3)}}),
         "data chunk of 3 bytes is not a whole number of 2-byte frames"},
        {"truncated data", cut, "chunk 'data' at byte 36 runs past the end of the file (16"},
        {"declared 4 GB", huge, "chunk 'data' at byte 36 runs past the end"},
        {"cut chunk header", cutHeader, "the file ends inside a chunk header at byte 36"},
        {"unprintable chunk id", hostileId, "chunk '?[2J' at byte 12 runs past the end"},
    };
    for (const Case& c : cases) {
        try {
            ReadWav(c.bytes, "sounds/bad.wav");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("sounds/bad.wav: ", 0), 0u) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
    }
}

// Every prefix of a good file is refused cleanly (the sanitizer build checks that no read
// strays past the end).
TEST(WavTest, EveryTruncationIsRefused) {
    const Bytes good = Riff({{"fmt ", StereoFormat()}, {"data", Bytes(8, 1)}});
    // The whole file has to read first, so that each refusal below is due to the cut alone.
    ASSERT_NO_THROW(ReadWav(good, "clip.wav"));
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The prefix is copied to a buffer of its own, since a view into the good file would let a
        // read past n land in valid memory unnoticed.
        const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(ReadWav(prefix, "clip.wav"), std::runtime_error) << n << " bytes";
    }
}

TEST(WavTest, AudioClipsReadTheirFormatThroughTheReader) {
    std::ifstream in(std::filesystem::path(VINTREL_SOURCE_DIR) / "content/sounds/pop.wav",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const auto clip = AudioClip::Load("sounds/pop.wav", s.str());
    // The string is a temporary that is gone after this statement, so the checks below use the
    // format numbers and the length, not the samples.
    const WavData wav = ReadWav(s.str(), "sounds/pop.wav");
    EXPECT_EQ(clip->channels, wav.channels);
    EXPECT_EQ(clip->sampleRate, wav.sampleRate);
    EXPECT_EQ(clip->bitsPerSample, 16);
    EXPECT_FLOAT_EQ(clip->length, static_cast<float>(wav.Seconds()));
    EXPECT_GT(clip->length, 0.05f);
}

}  // namespace
}  // namespace Vintrel::Host
