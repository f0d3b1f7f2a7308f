/*
 * Mixes struck tones into a looped buffer, scales a finished buffer to a wanted peak and saves it
 * through libsndfile. Strikes add to what the buffer already holds, so a caller lays down its
 * notes first, then normalizes, then writes.
 */
#include "tools/sounds/Synthesis.h"

#include <sndfile.h>

#include <algorithm>

namespace orvelle::synthesis {

void strike(Sound& sound, double start, double frequency, double level, const std::vector<Partial>& partials,
            double pan, double attack) {
    // partials must hold at least one entry, since the result is dereferenced at once.
    const double longest = std::max_element(partials.begin(), partials.end(), [](auto& a, auto& b) {
                               return a.decay < b.decay;
                           })->decay;
    // After seven decay times a partial is down to e^-7, about 0.0009 of its level, so the tail is
    // dropped there. The cap of one loop keeps a note from adding to itself: bell rings 1.6 * 7 =
    // 11.2 seconds, cut to 8 in an 8 second sound.
    auto length = std::size_t(std::min(double(sound.frames), longest * 7 * sampleRate));
    auto first = std::size_t(std::llround(start * sampleRate));
    for (std::size_t index = 0; index < length; ++index) {
        double t = double(index) / sampleRate;
        double value = 0;
        for (const Partial& partial : partials)
            value += partial.level * std::exp(-t / partial.decay) *
                     std::sin(twoPi * frequency * partial.ratio * t);
        // A zero attack skips this branch, and with it the division.
        if (t < attack)
            value *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
        value *= level;
        std::size_t frame = (first + index) % sound.frames;
        if (sound.channels == 1) {
            sound.at(frame, 0) += float(value);
        } else {
            // Equal power: the squares of the two gains add up to 1, so a pan of 0.5 gives about
            // 0.707 on each side.
            sound.at(frame, 0) += float(value * std::cos(pan * std::numbers::pi / 2));
            sound.at(frame, 1) += float(value * std::sin(pan * std::numbers::pi / 2));
        }
    }
}

const std::vector<Partial> bell = {
    {1.0, 1.0, 1.6}, {2.0, 0.45, 0.9}, {3.01, 0.22, 0.55}, {4.17, 0.12, 0.35}, {5.43, 0.06, 0.22}};
const std::vector<Partial> chime = {
    {1.0, 1.0, 2.4}, {2.76, 0.35, 1.1}, {5.40, 0.12, 0.5}, {8.93, 0.05, 0.25}};
const std::vector<Partial> marimba = {{1.0, 1.0, 0.55}, {3.93, 0.25, 0.12}, {9.2, 0.05, 0.04}};
const std::vector<Partial> softBell = {{1.0, 1.0, 2.8}, {2.0, 0.3, 1.5}, {3.0, 0.1, 0.8}};

void normalize(Sound& sound, double peak) {
    float loudest = 0;
    for (float sample : sound.samples)
        loudest = std::max(loudest, std::fabs(sample));
    if (loudest > 0) {
        for (float& sample : sound.samples)
            sample = float(sample * peak / loudest);
    }
}

bool writeSound(const std::filesystem::path& path, const Sound& sound, SoundFormat format,
                std::string& error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = sound.channels;
    info.format = format == SoundFormat::OggVorbis ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                                   : SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    // The sound gets its real name by a rename after a full write, so a failed write leaves an
    // older file in place.
    auto temporary = path;
    temporary += ".part";
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = temporary.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    // Without clipping, a sample beyond full scale could wrap round in the 16-bit conversion.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (format == SoundFormat::OggVorbis) {
        double quality = 0.3;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    auto frames = sf_count_t(sound.frames);
    bool written = sf_writef_float(file, sound.samples.data(), frames) == frames;
    sf_close(file);
    std::error_code renamed;
    if (written)
        std::filesystem::rename(temporary, path, renamed);
    if (!written || renamed) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace orvelle::synthesis
