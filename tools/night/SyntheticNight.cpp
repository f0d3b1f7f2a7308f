/*
 * Generates a night's accelerometer and microphone samples from a seed. The constructor plans the
 * spans of movement and noise and prepares the audio: a pool of quiet blocks, plus separate blocks
 * wherever a noise falls. motionSample computes its values on demand, while audioBlock returns
 * pointers into the prepared buffers. The randomness comes from hashed counters rather than a
 * running generator, so samples can be read in any order.
 */
#include "tools/night/SyntheticNight.h"

#include <algorithm>
#include <cmath>

namespace orvelle {
namespace {

// The quiet background repeats after 1024 * 512 / 22050, about 23.8 seconds.
constexpr int QuietPoolBlocks = 1024;
constexpr double Pi = 3.14159265358979323846;

// This is the SplitMix64 step: neighbouring inputs give unrelated-looking outputs, which lets the
// callers feed it plain counters.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// A uniform value in [0, 1) from a counter.
double uniform(std::uint64_t value) {
    // Dropping 11 bits leaves 53, as many as a double holds exactly, so the product stays below 1.
    return double(mix(value) >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace

SyntheticNight::SyntheticNight(Options options) : m_options(options) {
    const double length = m_options.hours * 3600.0;
    std::uint64_t draw = m_options.seed * 1000003u;
    // The spans depend on the order of these calls: one draw more or fewer shifts every span
    // planned after it.
    auto next = [&] { return uniform(draw++); };

    // Movement: the first burst after 70 to 110 minutes, each lasting 2 to 6 minutes.
    for (double at = (70 + 40 * next()) * 60; at + 60 < length; at += (70 + 40 * next()) * 60) {
        // The loop condition leaves more than 60 seconds here, so a burst cut off by the end of
        // the night still lasts over a minute.
        double burst = std::min((2 + 4 * next()) * 60, length - at);
        m_movements.push_back({at, burst});
    }
    // Loud noises: one in each of loudNoises equal stretches of the night, 0.5 to 3 seconds.
    for (int i = 0; i < m_options.loudNoises; ++i) {
        double stretch = length / m_options.loudNoises;
        // The start falls between 0.1 and 0.8 of the stretch: with 8 hours and 4 noises a stretch
        // is 7200 seconds, and the first noise starts between 720 and 5760. The braces also fix
        // the order of the two draws.
        m_noises.push_back({stretch * (i + 0.1 + 0.7 * next()), 0.5 + 2.5 * next()});
    }

    m_quietBlocks.resize(std::size_t(QuietPoolBlocks) * AudioBlockSize);
    for (std::size_t i = 0; i < m_quietBlocks.size(); ++i)
        m_quietBlocks[i] = std::int16_t(std::lround(30 * noise(i, 3)));

    // Filled with -1 before the loop, because audioBlock reads it there to find the quiet samples.
    m_noisyBlockIndex.assign(std::size_t(audioBlockCount()), -1);
    for (const Span& span : m_noises) {
        // Both ends round down to whole blocks: a noise from 10 to 12 seconds covers samples
        // 220500 to 264600, so blocks 430 to 516.
        std::int64_t first = std::int64_t(span.start * AudioRate) / AudioBlockSize;
        std::int64_t last = std::int64_t((span.start + span.length) * AudioRate) / AudioBlockSize;
        for (std::int64_t block = first; block <= last && block < audioBlockCount(); ++block) {
            if (m_noisyBlockIndex[std::size_t(block)] >= 0)
                continue;
            const std::int16_t* quiet = audioBlock(block); // from the quiet pool, which stays put
            // An index rather than a pointer, since m_noisyBlocks may move as it grows. It is
            // taken before the block's samples are appended.
            m_noisyBlockIndex[std::size_t(block)] = std::int64_t(m_noisyBlocks.size() / AudioBlockSize);
            for (int i = 0; i < AudioBlockSize; ++i) {
                std::int64_t sample = block * AudioBlockSize + i;
                m_noisyBlocks.push_back(
                    std::int16_t(std::clamp(quiet[i] + noiseSample(sample, span), -32768, 32767)));
            }
        }
    }
}

// Each use has its own stream number, 0 to 2 and 5 to 7 for motion, 3 and 4 for audio, so that
// equal indices do not give equal noise.
double SyntheticNight::noise(std::uint64_t index, std::uint64_t stream) const {
    // Roughly normal, unit variance: the sum of four uniform values.
    std::uint64_t base = (index * 4) ^ (stream << 56) ^ (m_options.seed << 40);
    // Multiplying the index by 4 leaves the low two bits free for these four counters.
    double sum = uniform(base) + uniform(base + 1) + uniform(base + 2) + uniform(base + 3);
    // Four uniform values have mean 2 and variance 4/12, so the root of 3 brings the variance to
    // 1. Results stay within about 3.46 of zero.
    return (sum - 2.0) * std::sqrt(3.0);
}

std::int16_t SyntheticNight::noiseSample(std::int64_t sampleIndex, const Span& span) const {
    double t = double(sampleIndex) / AudioRate - span.start;
    if (t < 0 || t > span.length)
        return 0;
    // A sharp onset that fades over the noise's length.
    double envelope = std::min(1.0, t / 0.02) * std::exp(-2.0 * t / span.length);
    // At most 6000 * 3.46, about 20800, so this fits 16 bits before the constructor adds the quiet
    // sample and clamps.
    return std::int16_t(std::lround(6000 * envelope * noise(std::uint64_t(sampleIndex), 4)));
}

std::int64_t SyntheticNight::motionSampleCount() const {
    return std::int64_t(m_options.hours * 3600.0 * MotionRate);
}

std::array<double, 3> SyntheticNight::motionSample(std::int64_t index) const {
    const double t = double(index) / MotionRate;
    const auto i = std::uint64_t(index);
    // Lying still: gravity along -z and a little sensor noise.
    std::array<double, 3> sample = {0.002 * noise(i, 0), 0.002 * noise(i, 1), -1.0 + 0.002 * noise(i, 2)};
    for (const Span& burst : m_movements) {
        if (t < burst.start || t >= burst.start + burst.length)
            continue;
        // Turning over: slow swings of a few tenths of a g with jerks on top.
        double phase = t - burst.start;
        // The sine is 0 at both ends of the burst, so the movement swells and fades without a
        // jump.
        double fade = std::sin(Pi * phase / burst.length);
        sample[0] += fade * (0.4 * std::sin(2 * Pi * 0.3 * phase) + 0.05 * noise(i, 5));
        sample[1] += fade * (0.3 * std::sin(2 * Pi * 0.17 * phase + 1.0) + 0.05 * noise(i, 6));
        sample[2] += fade * (0.2 * std::sin(2 * Pi * 0.5 * phase + 2.0) + 0.05 * noise(i, 7));
    }
    return sample;
}

std::int64_t SyntheticNight::audioBlockCount() const {
    return std::int64_t(m_options.hours * 3600.0 * AudioRate) / AudioBlockSize;
}

const std::int16_t* SyntheticNight::audioBlock(std::int64_t index) const {
    std::int64_t noisy = index >= 0 && index < std::int64_t(m_noisyBlockIndex.size())
                             ? m_noisyBlockIndex[std::size_t(index)]
                             : -1;
    if (noisy >= 0)
        return m_noisyBlocks.data() + noisy * AudioBlockSize;
    return m_quietBlocks.data() + (index % QuietPoolBlocks) * AudioBlockSize;
}

} // namespace orvelle
