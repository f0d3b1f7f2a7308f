/*
 * Turns input frames into output frames by first matching the channel count and then interpolating
 * between neighbouring frames. The last input frame and the fractional position survive between
 * process calls, so the size of the pieces doesn't affect the result. Output runs one input frame
 * behind, and flush must be called at the end to get the rest.
 */
#include "platform/media/Resampler.h"

#include "platform/foundation/Check.h"

namespace media {

Resampler::Resampler(int inputRate, int inputChannels, int outputRate, int outputChannels)
    : m_inputChannels(inputChannels), m_outputChannels(outputChannels),
      m_step(double(inputRate) / outputRate), m_previous(std::size_t(outputChannels)),
      m_current(std::size_t(outputChannels)) {
    ORVELLE_CHECK(inputRate > 0 && outputRate > 0 && inputChannels > 0 && outputChannels > 0,
                  "Give the Resampler positive rates and channel counts.");
}

// Reads one input frame and writes one output frame. The modulo repeats channels when there are
// too few and drops the extra ones when there are too many: stereo to four channels gives 0, 1, 0,
// 1, and six to stereo gives 0, 1.
void Resampler::convertChannels(const float* frame, float* converted) const {
    if (m_inputChannels == m_outputChannels) {
        for (int channel = 0; channel < m_outputChannels; ++channel)
            converted[channel] = frame[channel];
    } else if (m_outputChannels == 1) {
        float sum = 0;
        for (int channel = 0; channel < m_inputChannels; ++channel)
            sum += frame[channel];
        converted[0] = sum / float(m_inputChannels);
    } else {
        for (int channel = 0; channel < m_outputChannels; ++channel)
            converted[channel] = frame[channel % m_inputChannels];
    }
}

void Resampler::process(const float* input, std::size_t frames, std::vector<float>& out) {
    const auto channels = std::size_t(m_outputChannels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        convertChannels(input + frame * std::size_t(m_inputChannels), m_current.data());
        // Interpolation needs two frames, so the first one is only stored.
        if (!m_havePrevious) {
            m_previous = m_current;
            m_havePrevious = true;
            m_phase = 0;
            continue;
        }
        // Output frames that lie between the previous input frame and this one.
        while (m_phase < 1.0) {
            auto weight = float(m_phase);
            for (std::size_t channel = 0; channel < channels; ++channel)
                out.push_back(m_previous[channel] + weight * (m_current[channel] - m_previous[channel]));
            m_phase += m_step;
        }
        // Moves the position into the next interval. It can still be 1 or more when the rate goes
        // down: with a step of 2, every second interval gives no output.
        m_phase -= 1.0;
        // Swapping avoids a copy; the old frame left in m_current is overwritten by the next
        // conversion.
        m_previous.swap(m_current);
    }
}

// From 22050 to 44100 Hz the step is 0.5: frames a and b give a and their midpoint in process,
// then b twice here, so two frames become four. A second flush adds nothing, because the state is
// reset.
void Resampler::flush(std::vector<float>& out) {
    if (!m_havePrevious)
        return;
    // The last input frame holds for the time it stands for.
    while (m_phase < 1.0) {
        out.insert(out.end(), m_previous.begin(), m_previous.end());
        m_phase += m_step;
    }
    reset();
}

void Resampler::reset() {
    // The old samples may stay in m_previous, as this flag keeps them from being used.
    m_havePrevious = false;
    m_phase = 0;
}

} // namespace media
