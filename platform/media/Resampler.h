#pragma once

#include <cstddef>
#include <vector>

namespace media {

// Converts a stream of interleaved float frames to another sample rate (linear
// interpolation) and channel count (mono is copied to every channel, more channels are
// averaged down to mono or cut to the first ones). Keeps its position across calls, so a
// long sound can be converted piece by piece. One thread at a time.
class Resampler {
public:
    Resampler(int inputRate, int inputChannels, int outputRate, int outputChannels);

    // Converts `frames` input frames and appends the output frames to out.
    void process(const float* input, std::size_t frames, std::vector<float>& out);
    // Appends what the last input frames still give (at the end of a sound).
    void flush(std::vector<float>& out);
    // Forgets the position, for a sound that starts again.
    void reset();

    int outputChannels() const { return m_outputChannels; }

private:
    void convertChannels(const float* frame, float* converted) const;

    int m_inputChannels;
    int m_outputChannels;
    double m_step;      // input frames per output frame
    double m_phase = 0; // where the next output frame lies between m_previous and the next input
    bool m_havePrevious = false;
    std::vector<float> m_previous; // the last input frame, in output channels
    std::vector<float> m_current;
};

} // namespace media
