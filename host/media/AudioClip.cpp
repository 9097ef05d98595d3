#include "host/media/AudioClip.h"

#include <cstdint>
#include <stdexcept>

namespace Vintrel::Host {

namespace {
std::uint32_t Little(std::string_view b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string_view bytes) {
    auto fail = [&](const std::string& what) { throw std::runtime_error(path + ": " + what); };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        fail("not a WAV file (no RIFF/WAVE header)");
    auto clip = std::make_unique<AudioClip>();
    clip->SetAssetPath(path);
    std::uint32_t blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = Little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body)
            fail("chunk \"" + std::string(id) + "\" runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16)
                fail("the format chunk is too short");
            if (Little(bytes, body, 2) != 1)
                fail("only uncompressed PCM is supported");
            clip->channels = static_cast<int>(Little(bytes, body + 2, 2));
            clip->sampleRate = static_cast<int>(Little(bytes, body + 4, 4));
            blockAlign = Little(bytes, body + 12, 2);
            clip->bitsPerSample = static_cast<int>(Little(bytes, body + 14, 2));
            if (clip->channels < 1 || clip->sampleRate < 1 || blockAlign == 0)
                fail("the format chunk gives no channels, rate or frame size");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                fail("the data chunk comes before the format chunk");
            clip->length =
                static_cast<float>(size / blockAlign) / static_cast<float>(clip->sampleRate);
            return clip;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    fail("no data chunk");
    return nullptr;
}

}  // namespace Vintrel::Host
