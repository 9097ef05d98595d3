#pragma once
// Audio clip asset: a WAV file that the front end plays. The host checks the file and keeps its
// format and length.

#include <memory>
#include <string>
#include <string_view>

#include "host/Asset.h"

namespace Vintrel::Host {

class AudioClip final : public Asset {
public:
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    float length = 0;  // seconds

    // Reads the file with ReadWav; throws std::runtime_error naming the path and the problem.
    static std::unique_ptr<AudioClip> Load(const std::string& path, std::string_view bytes);
};

}  // namespace Vintrel::Host
