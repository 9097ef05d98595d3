// Synthesises the game's short sound clips and writes them as WAV files:
//   synth_sounds <output folder>     (the repository keeps them in content/sounds)
// Each clip is a few enveloped tones, so it is small and has no outside source.

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "render/Wav.h"

namespace {

using Vintrel::Render::SoundClip;

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double start, length;  // seconds
    double fromHz, toHz;   // a glide from one pitch to the other
    double volume;
    double brightness;  // 0 a pure sine, towards 1 adds odd harmonics (a softer square)
};

SoundClip Render(const std::vector<Note>& notes, double seconds) {
    std::vector<double> mix(static_cast<std::size_t>(seconds * kRate), 0.0);
    for (const Note& n : notes) {
        double phase = 0;
        const auto first = static_cast<std::size_t>(n.start * kRate);
        const auto count = static_cast<std::size_t>(n.length * kRate);
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double k = t / n.length;
            // Exponential glide sounds even across octaves.
            const double hz = n.fromHz * std::pow(n.toHz / n.fromHz, k);
            phase += 2 * kPi * hz / kRate;
            const double attack = std::min(1.0, t / 0.005);  // no click at the start
            const double envelope = attack * std::exp(-4.0 * k) * (1 - k);
            const double tone = std::sin(phase) +
                                n.brightness * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
            mix[first + i] += n.volume * envelope * tone;
        }
    }
    SoundClip clip;
    clip.sampleRate = kRate;
    clip.samples.reserve(mix.size());
    for (double s : mix) {
        const double limited = std::tanh(s);  // soft limit where notes overlap
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(limited * 30000)));
    }
    return clip;
}

SoundClip Pop() {
    return Render({{0, 0.09, 880, 330, 0.9, 0.1}}, 0.1);
}

SoundClip Click() {
    return Render({{0, 0.035, 1760, 1400, 0.5, 0.6}}, 0.04);
}

SoundClip Loss() {
    // A short downward slide, lower than the pop so a loss never sounds like a gain.
    return Render({{0, 0.22, 440, 160, 0.7, 0.5}}, 0.24);
}

SoundClip Coin() {
    return Render({{0, 0.09, 988, 988, 0.6, 0.5}, {0.08, 0.35, 1319, 1319, 0.6, 0.5}}, 0.45);
}

SoundClip Win() {
    // A rising major arpeggio ending on a held octave.
    const double c = 523.25, e = 659.25, g = 783.99, c2 = 1046.5;
    return Render({{0.00, 0.25, c, c, 0.5, 0.3},
                   {0.14, 0.25, e, e, 0.5, 0.3},
                   {0.28, 0.25, g, g, 0.5, 0.3},
                   {0.42, 0.75, c2, c2, 0.55, 0.3},
                   {0.42, 0.75, g, g, 0.3, 0.2}},
                  1.2);
}

SoundClip Fail() {
    // Falling minor steps, the last one sagging in pitch.
    return Render({{0.00, 0.3, 392, 392, 0.5, 0.4},
                   {0.22, 0.3, 349.2, 349.2, 0.5, 0.4},
                   {0.44, 0.6, 311.1, 233, 0.55, 0.4}},
                  1.05);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth_sounds <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        Vintrel::Render::WriteWavFile(Pop(), dir + "/pop.wav");
        Vintrel::Render::WriteWavFile(Click(), dir + "/click.wav");
        Vintrel::Render::WriteWavFile(Loss(), dir + "/loss.wav");
        Vintrel::Render::WriteWavFile(Coin(), dir + "/coin.wav");
        Vintrel::Render::WriteWavFile(Win(), dir + "/win.wav");
        Vintrel::Render::WriteWavFile(Fail(), dir + "/fail.wav");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
