#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

namespace media {

// A four-character code as a number, the first character in the highest byte ("medi").
constexpr std::uint32_t fourCharCode(std::string_view code) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// The program's audio session: what it means to do with sound (its category) and whether
// it is active. The category is a four-character code: 'medi' plays media, 'plar' plays and
// records (the microphone wants it). It is state of the audio layer that the sound code
// sets and the microphone code reads. Interruptions (begin, end) are posted as
// interruptionNotification with user info "Began" (bool) on the main run loop. Safe from
// any thread.
class AudioSession {
public:
    static constexpr const char* interruptionNotification = "MediaAudioSessionInterruptionNotification";

    static constexpr std::uint32_t mediaPlayback = fourCharCode("medi");
    static constexpr std::uint32_t playAndRecord = fourCharCode("plar");

    static AudioSession& shared();

    void setCategory(std::uint32_t category);
    std::uint32_t category() const;
    void setActive(bool active);
    bool isActive() const;

    // Tells every player's owner that sound was taken away (began) or given back.
    void postInterruption(bool began);

private:
    mutable std::mutex m_mutex;
    std::uint32_t m_category = mediaPlayback; // guarded by m_mutex
    bool m_active = false;                    // guarded by m_mutex
};

} // namespace media
