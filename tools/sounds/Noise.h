#pragma once

#include "tools/sounds/Synthesis.h"

#include <cmath>
#include <cstdint>

namespace orvelle::synthesis {

// A small deterministic noise source, so that every build makes the same files.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_state(seed) {}
    double white() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return double(m_state >> 11) / double(1ull << 53) * 2 - 1;
    }
    // Brown noise: integrated white noise that leaks back towards zero.
    double brown() {
        m_brown = 0.995 * m_brown + 0.05 * white();
        return m_brown;
    }
    // Pink noise (a three-pole approximation).
    double pink() {
        double w = white();
        m_pink[0] = 0.99765 * m_pink[0] + w * 0.0990460;
        m_pink[1] = 0.96300 * m_pink[1] + w * 0.2965164;
        m_pink[2] = 0.57000 * m_pink[2] + w * 1.0526913;
        return (m_pink[0] + m_pink[1] + m_pink[2] + w * 0.1848) * 0.25;
    }

private:
    std::uint64_t m_state;
    double m_brown = 0;
    double m_pink[3] = {0, 0, 0};
};

// A one-pole low-pass filter.
struct LowPass {
    double coefficient;
    double state = 0;
    explicit LowPass(double cutoff) : coefficient(1 - std::exp(-twoPi * cutoff / sampleRate)) {}
    double operator()(double input) { return state += coefficient * (input - state); }
};

} // namespace orvelle::synthesis
