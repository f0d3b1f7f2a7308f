#pragma once

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

// Building blocks of the generated sounds (the bundle's and the content server's): a sound of
// float frames, struck tones of partials, seamless noise textures and writing with libsndfile.
namespace orvelle::synthesis {

constexpr int sampleRate = 44100;
constexpr double twoPi = 2 * std::numbers::pi;

// Interleaved float frames.
struct Sound {
    int channels = 1;
    std::size_t frames = 0;
    std::vector<float> samples;

    Sound(int channelCount, double seconds)
        : channels(channelCount), frames(std::size_t(std::llround(seconds * sampleRate))),
          samples(frames * std::size_t(channelCount)) {}

    float& at(std::size_t frame, int channel) {
        return samples[frame * std::size_t(channels) + std::size_t(channel)];
    }
};

// A struck tone: partials (ratio to the fundamental, level, decay time in seconds) with a
// soft attack, added into a looped sound at `start` seconds, wrapping past its end.
struct Partial {
    double ratio;
    double level;
    double decay;
};
void strike(Sound& sound, double start, double frequency, double level, const std::vector<Partial>& partials,
            double pan = 0.5, double attack = 0.004);

// Instruments for strike.
extern const std::vector<Partial> bell;
extern const std::vector<Partial> chime;
extern const std::vector<Partial> marimba;
extern const std::vector<Partial> softBell;

// The frequency of a note (MIDI numbering, 69 = A 440 Hz).
inline double note(int number) {
    return 440.0 * std::pow(2.0, (number - 69) / 12.0);
}

// A frequency moved to the nearest whole number of cycles in `seconds`.
inline double cycles(double frequency, double seconds) {
    return std::round(frequency * seconds) / seconds;
}

// Scales the sound so that its loudest sample reaches peak.
void normalize(Sound& sound, double peak);

// Noise textures: made `fold` seconds longer than the loop, then the extra tail is faded over
// the start (equal power), so the end runs on into the start.
template <typename Generate>
Sound foldedTexture(int channels, double seconds, double fold, Generate generate) {
    Sound longer(channels, seconds + fold);
    for (std::size_t frame = 0; frame < longer.frames; ++frame) {
        double t = double(frame) / sampleRate;
        for (int channel = 0; channel < channels; ++channel)
            longer.at(frame, channel) = float(generate(t, channel));
    }
    Sound looped(channels, seconds);
    auto foldFrames = longer.frames - looped.frames;
    for (std::size_t frame = 0; frame < looped.frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            double value = longer.at(frame, channel);
            if (frame < foldFrames) {
                double position = double(frame) / double(foldFrames);
                value = value * std::sin(position * std::numbers::pi / 2) +
                        longer.at(looped.frames + frame, channel) * std::cos(position * std::numbers::pi / 2);
            }
            looped.at(frame, channel) = float(value);
        }
    }
    return looped;
}

enum class SoundFormat { CafPcm16, OggVorbis };

// Writes the sound (through a ".part" file, then renamed); on failure error says why.
bool writeSound(const std::filesystem::path& path, const Sound& sound, SoundFormat format,
                std::string& error);

} // namespace orvelle::synthesis
