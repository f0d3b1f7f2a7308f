#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orvelle {

// A made-up night for demonstrations, tests and benchmarks: a sleeper lying still, with
// bursts of movement every 70 to 110 minutes, and a quiet room with a number of loud noises.
// The same options always give the same samples.
class SyntheticNight {
public:
    static constexpr int MotionRate = 100;     // accelerometer samples a second
    static constexpr int AudioRate = 22050;    // microphone samples a second
    static constexpr int AudioBlockSize = 512; // samples per microphone block

    struct Options {
        double hours = 8.0;
        std::uint64_t seed = 1;
        int loudNoises = 0; // spread over the night
    };

    // A stretch of movement or of noise, in seconds from the start of the night.
    struct Span {
        double start;
        double length;
    };

    explicit SyntheticNight(Options options);

    std::int64_t motionSampleCount() const;
    // Acceleration x, y, z in g of motion sample index (100 a second).
    std::array<double, 3> motionSample(std::int64_t index) const;

    std::int64_t audioBlockCount() const;
    // The AudioBlockSize samples of microphone block index; valid while the night lives.
    const std::int16_t* audioBlock(std::int64_t index) const;

    const std::vector<Span>& movements() const { return m_movements; }
    const std::vector<Span>& noises() const { return m_noises; }

private:
    double noise(std::uint64_t index, std::uint64_t stream) const;
    std::int16_t noiseSample(std::int64_t sampleIndex, const Span& span) const;

    Options m_options;
    std::vector<Span> m_movements;
    std::vector<Span> m_noises;
    std::vector<std::int16_t> m_quietBlocks;     // a pool of quiet blocks, used in turn
    std::vector<std::int64_t> m_noisyBlockIndex; // per block: its place in m_noisyBlocks, or -1
    std::vector<std::int16_t> m_noisyBlocks;
};

} // namespace orvelle
