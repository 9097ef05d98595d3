/*
 * Walks the chunks of a RIFF/WAVE file and returns the format together with a view of the samples.
 * The format chunk must come before the data chunk, since the sample bytes are checked against its
 * frame size; other chunks are skipped. The walk ends at the first data chunk, so whatever follows
 * it is not looked at.
 */
#include "host/media/Wav.h"

#include <stdexcept>
#include <string>

namespace Vintrel::Host {
namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00 (hex)
// gives 44100. The caller must have checked that four bytes remain.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}
// A chunk id as it can be printed: a hostile file's bytes never reach a terminal raw.
std::string PrintableTag(std::span<const std::uint8_t> b, std::size_t at) {
    std::string tag;
    for (std::size_t i = 0; i < 4; ++i)
        tag += b[at + i] >= 0x20 && b[at + i] < 0x7F ? static_cast<char>(b[at + i]) : '?';
    return tag;
}

}  // namespace

WavData ReadWav(std::span<const std::uint8_t> b, std::string_view name) {
    const auto fail = [&](const std::string& what) {
        return std::runtime_error(std::string(name) + ": " + what);
    };
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE"))
        throw fail("not a WAV file (no RIFF/WAVE header)");
    WavData wav;
    bool haveFormat = false;
    std::size_t at = 12;
    for (; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // Compared with the bytes left rather than by adding `size` to `body`, which could wrap
        // where `std::size_t` has 32 bits. The subtraction cannot wrap, as the loop condition
        // ensures `body` is within the file.
        if (size > b.size() - body) {
            throw fail("chunk '" + PrintableTag(b, at) + "' at byte " + std::to_string(at) +
                       " runs past the end of the file (" + std::to_string(size) +
                       " bytes declared, " + std::to_string(b.size() - body) + " left)");
        }
        if (Tag(b, at, "fmt ")) {
            // The fields read below end at byte 16 of the chunk; a longer chunk is accepted and
            // its extra bytes ignored.
            if (size < 16)
                throw fail("format chunk is too short (" + std::to_string(size) +
                           " bytes, needs 16)");
            const std::uint16_t format = U16(b, body);
            if (format != 1)
                throw fail("format " + std::to_string(format) +
                           " is not PCM (1): only uncompressed samples are read");
            wav.channels = U16(b, body + 2);
            const std::uint32_t rate = U32(b, body + 4);
            wav.frameBytes = U16(b, body + 12);
            wav.bitsPerSample = U16(b, body + 14);
            if (wav.channels == 0)
                throw fail("the format gives no channels");
            // The upper bound is the largest int, so the cast below keeps the value.
            if (rate == 0 || rate > 0x7FFFFFFF)
                throw fail("sample rate " + std::to_string(rate) + " is out of range");
            wav.sampleRate = static_cast<int>(rate);
            if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16 && wav.bitsPerSample != 24 &&
                wav.bitsPerSample != 32) {
                throw fail(std::to_string(wav.bitsPerSample) +
                           "-bit samples are not read (8, 16, 24 or 32 bits)");
            }
            // Stereo at 16 bits must give 2 * 16 / 8 = 4. With at least one channel and 8 bits, a
            // frame size that passes is never zero, which the remainder below and `FrameCount`
            // rely on.
            if (wav.frameBytes != wav.channels * wav.bitsPerSample / 8) {
                throw fail("frame size " + std::to_string(wav.frameBytes) + " bytes does not fit " +
                           std::to_string(wav.channels) + " channels of " +
                           std::to_string(wav.bitsPerSample) + " bits");
            }
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat)
                throw fail("data chunk comes before the format chunk");
            if (size % static_cast<std::uint32_t>(wav.frameBytes) != 0) {
                throw fail("data chunk of " + std::to_string(size) +
                           " bytes is not a whole number of " + std::to_string(wav.frameBytes) +
                           "-byte frames");
            }
            // No copy is made: the caller must keep the bytes alive as long as the samples are
            // used.
            wav.samples = b.subspan(body, size);
            return wav;
        }
        // A chunk of 5 bytes is followed by one padding byte, so the next header starts 6 bytes
        // after `body`. If the last chunk lacks its padding, `at` ends one past the file and the
        // loop simply stops.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    // One to seven bytes are left over, too few for a chunk's tag and size.
    if (at < b.size())
        throw fail("the file ends inside a chunk header at byte " + std::to_string(at));
    throw fail(haveFormat ? "no data chunk" : "no format chunk");
}

// Views the same memory as unsigned bytes, so the returned samples point into the caller's text.
WavData ReadWav(std::string_view bytes, std::string_view name) {
    return ReadWav(std::span<const std::uint8_t>(
                       reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   name);
}

}  // namespace Vintrel::Host
