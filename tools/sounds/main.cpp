// Makes the bundle's sounds: the lull sounds ("amb-"), the alarm sounds ("rng-"), the tap and
// the three level sounds, as 16-bit CAF files at 44100 Hz. The lull and alarm sounds loop
// without a click: tones are written into a circular buffer (a note that rings past the end
// carries on at the start, and every steady tone has a whole number of cycles in the loop),
// and noise textures fold their last second over their first.
//
//   orvelle-make-sounds OUTPUT_FOLDER

#include "tools/sounds/Noise.h"
#include "tools/sounds/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace orvelle::synthesis;

// Slow swells of the sea: three waves in 16 seconds over a quieter bed, with foam on the crests.
Sound oceanWaves() {
    constexpr double seconds = 16;
    Noise left(11), right(12), foamLeft(13), foamRight(14);
    LowPass lowLeft(500), lowRight(460), foamFilterLeft(3000), foamFilterRight(3200);
    Sound sound = foldedTexture(2, seconds, 1.0, [&](double t, int channel) {
        double phase = std::fmod(t, seconds / 3) / (seconds / 3);
        double swell = std::pow(0.5 - 0.5 * std::cos(twoPi * phase), 1.6);
        double slow = 0.5 - 0.5 * std::cos(twoPi * t / seconds);
        double envelope = 0.25 + 0.75 * swell * (0.7 + 0.3 * slow);
        double body = channel == 0 ? lowLeft(left.brown()) : lowRight(right.brown());
        double foam = channel == 0 ? foamFilterLeft(foamLeft.white()) : foamFilterRight(foamRight.white());
        return envelope * body * 3.0 + swell * swell * foam * 0.15;
    });
    normalize(sound, 0.45);
    return sound;
}

// Rain on leaves: soft pink noise and scattered drops.
Sound softRain() {
    constexpr double seconds = 12;
    Noise hissLeft(21), hissRight(22);
    LowPass shadeLeft(4500), shadeRight(4200);
    Sound sound = foldedTexture(2, seconds, 1.0, [&](double t, int channel) {
        double drift = 0.85 + 0.15 * std::sin(twoPi * t / seconds * 2);
        double hiss = channel == 0 ? shadeLeft(hissLeft.pink()) : shadeRight(hissRight.pink());
        return hiss * drift;
    });
    // Drops: short, high, quiet pings scattered over the loop (wrapping like the tones).
    Noise scatter(23);
    Sound drops(2, seconds);
    for (int drop = 0; drop < 140; ++drop) {
        double start = (scatter.white() * 0.5 + 0.5) * seconds;
        double frequency = 1800 + 1400 * (scatter.white() * 0.5 + 0.5);
        double level = 0.02 + 0.03 * (scatter.white() * 0.5 + 0.5);
        strike(drops, start, frequency, level, {{1.0, 1.0, 0.012}, {1.5, 0.4, 0.008}},
               scatter.white() * 0.5 + 0.5, 0.001);
    }
    for (std::size_t index = 0; index < sound.samples.size(); ++index)
        sound.samples[index] += drops.samples[index];
    normalize(sound, 0.4);
    return sound;
}

// A warm, slowly breathing chord (A minor with an added ninth), every tone whole cycles in
// the loop.
Sound nightPad() {
    constexpr double seconds = 16;
    Sound sound(2, seconds);
    const int notes[] = {45, 52, 57, 60, 64, 71};
    const double levels[] = {0.9, 0.6, 0.55, 0.45, 0.4, 0.22};
    for (std::size_t frame = 0; frame < sound.frames; ++frame) {
        double t = double(frame) / sampleRate;
        double left = 0, right = 0;
        for (std::size_t index = 0; index < std::size(notes); ++index) {
            double frequency = cycles(note(notes[index]), seconds);
            double detune = cycles(frequency * 1.003, seconds);
            // Each voice swells at its own slow rate (whole periods in the loop).
            double swell = 0.6 + 0.4 * std::sin(twoPi * t * double(index + 1) / seconds + double(index));
            double voice = 0;
            for (int harmonic = 1; harmonic <= 4; ++harmonic)
                voice += std::sin(twoPi * frequency * harmonic * t) / (harmonic * harmonic);
            double twin = 0;
            for (int harmonic = 1; harmonic <= 4; ++harmonic)
                twin += std::sin(twoPi * detune * harmonic * t + 1.3) / (harmonic * harmonic);
            left += levels[index] * swell * (0.7 * voice + 0.3 * twin);
            right += levels[index] * swell * (0.3 * voice + 0.7 * twin);
        }
        sound.at(frame, 0) = float(left);
        sound.at(frame, 1) = float(right);
    }
    normalize(sound, 0.4);
    return sound;
}

// A rising, brightening arpeggio of bells over a held low note: the morning.
Sound aNewDay() {
    constexpr double seconds = 8;
    Sound sound(2, seconds);
    // C major pentatonic, rising over two bars and answered by a falling phrase.
    const int phrase[] = {60, 64, 67, 72, 69, 74, 76, 79, 76, 72, 74, 67, 69, 64, 67, 72};
    for (std::size_t index = 0; index < std::size(phrase); ++index) {
        double start = double(index) * seconds / std::size(phrase);
        double pan = 0.3 + 0.4 * double(index % 4) / 3.0;
        strike(sound, start, note(phrase[index]), 0.5 + 0.1 * double(index % 3), bell, pan);
    }
    strike(sound, 0, note(48), 0.45, softBell, 0.5);
    strike(sound, seconds / 2, note(55), 0.35, softBell, 0.5);
    normalize(sound, 0.7);
    return sound;
}

// Wind chimes: tuned tubes struck in a loose, unhurried pattern.
Sound morningChimes() {
    constexpr double seconds = 10;
    Sound sound(2, seconds);
    const int tubes[] = {72, 74, 76, 79, 81, 84};
    Noise pattern(31);
    double time = 0;
    while (time < seconds - 0.2) {
        int tube = tubes[std::size_t((pattern.white() * 0.5 + 0.5) * 5.999)];
        strike(sound, time, note(tube), 0.35 + 0.2 * (pattern.white() * 0.5 + 0.5), chime,
               pattern.white() * 0.4 + 0.5);
        time += 0.25 + 0.45 * (pattern.white() * 0.5 + 0.5);
    }
    normalize(sound, 0.7);
    return sound;
}

// A marimba tune at a gentle walking pace.
Sound sunriseMarimba() {
    constexpr double seconds = 9.6; // four bars at 100 beats a minute
    Sound sound(2, seconds);
    const int melody[] = {67, 0, 71, 74, 72, 0, 69, 67, 64, 67, 69, 0, 71, 69, 67, 0};
    const int bass[] = {43, 40, 45, 38};
    const double eighth = seconds / 32;
    for (int bar = 0; bar < 4; ++bar) {
        strike(sound, bar * 8 * eighth, note(bass[bar]), 0.5, marimba, 0.45);
        strike(sound, (bar * 8 + 4) * eighth, note(bass[bar] + 7), 0.35, marimba, 0.55);
    }
    for (int step = 0; step < 32; ++step) {
        int pitch = melody[step % 16];
        if (pitch != 0)
            strike(sound, step * eighth, note(pitch + (step >= 16 ? 12 : 0)), 0.45, marimba,
                   0.35 + 0.3 * (step % 2));
    }
    normalize(sound, 0.7);
    return sound;
}

// Deep, slow bells a fifth apart, like a distant tower.
Sound softBells() {
    constexpr double seconds = 12;
    Sound sound(2, seconds);
    const int peal[] = {55, 62, 59, 64, 62, 67};
    for (std::size_t index = 0; index < std::size(peal); ++index)
        strike(sound, double(index) * seconds / std::size(peal), note(peal[index]), 0.6, softBell,
               0.35 + 0.3 * double(index % 2));
    normalize(sound, 0.65);
    return sound;
}

// A soft, short tick for touches.
Sound screenTap() {
    Sound sound(1, 0.04);
    strike(sound, 0, 1900, 0.5, {{1.0, 1.0, 0.006}, {2.3, 0.3, 0.003}}, 0.5, 0.0008);
    normalize(sound, 0.5);
    return sound;
}

// One of three short bell tones, higher for a higher level.
Sound level(int number) {
    Sound sound(1, 0.45);
    const int pitches[] = {72, 76, 79};
    strike(sound, 0, note(pitches[number - 1]), 0.5, {{1.0, 1.0, 0.12}, {2.0, 0.3, 0.06}, {3.0, 0.1, 0.03}});
    normalize(sound, 0.6);
    // Nothing of the tone may wrap round in a sound that is not looped.
    return sound;
}

bool write(const std::filesystem::path& path, const Sound& sound) {
    std::string error;
    if (writeSound(path, sound, SoundFormat::CafPcm16, error))
        return true;
    std::fprintf(stderr, "orvelle-make-sounds: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvelle-make-sounds OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = write(folder / "amb-Ocean Waves.caf", oceanWaves()) &&
              write(folder / "amb-Soft Rain.caf", softRain()) &&
              write(folder / "amb-Night Pad.caf", nightPad()) &&
              write(folder / "rng-A New Day.caf", aNewDay()) &&
              write(folder / "rng-Morning Chimes.caf", morningChimes()) &&
              write(folder / "rng-Sunrise Marimba.caf", sunriseMarimba()) &&
              write(folder / "rng-Soft Bells.caf", softBells()) &&
              write(folder / "screenTap.caf", screenTap()) && write(folder / "level1.caf", level(1)) &&
              write(folder / "level2.caf", level(2)) && write(folder / "level3.caf", level(3));
    return ok ? 0 : 1;
}
