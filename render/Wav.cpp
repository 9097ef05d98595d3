#include "render/Wav.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Vintrel::Render {
namespace {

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
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

SoundClip ParseWav(std::span<const std::uint8_t> b, std::string_view name) {
    const auto fail = [&](const std::string& what) {
        return std::runtime_error(std::string(name) + ": " + what);
    };
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
        throw fail("not a WAV file (no RIFF/WAVE header)");
    }
    bool haveFormat = false;
    SoundClip clip;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) {
            throw fail("chunk '" + std::string(reinterpret_cast<const char*>(&b[at]), 4) +
                       "' at byte " + std::to_string(at) + " runs past the end of the file");
        }
        if (Tag(b, at, "fmt ")) {
            if (size < 16)
                throw fail("format chunk is too short");
            const std::uint16_t format = U16(b, body), channels = U16(b, body + 2);
            const std::uint16_t bits = U16(b, body + 14);
            if (format != 1)
                throw fail("format " + std::to_string(format) + " is not PCM (1)");
            if (channels != 1)
                throw fail(std::to_string(channels) + " channels, need mono");
            if (bits != 16)
                throw fail(std::to_string(bits) + "-bit samples, need 16-bit");
            clip.sampleRate = static_cast<int>(U32(b, body + 4));
            if (clip.sampleRate <= 0)
                throw fail("sample rate is 0");
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat)
                throw fail("data chunk comes before the format chunk");
            if (size % 2 != 0)
                throw fail("data chunk has an odd number of bytes");
            clip.samples.resize(size / 2);
            for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                clip.samples[i] = static_cast<std::int16_t>(U16(b, body + 2 * i));
            }
            return clip;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    throw fail(haveFormat ? "no data chunk" : "no format chunk");
}

SoundClip ReadWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open sound file");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return ParseWav(bytes, path);
}

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 36 + dataBytes);
    for (char c : std::string_view("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string_view("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, dataBytes);
    for (std::int16_t s : clip.samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

void WriteWavFile(const SoundClip& clip, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error(path + ": cannot write sound file");
}

}  // namespace Vintrel::Render
