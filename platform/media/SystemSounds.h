#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace media {

class Mixer;
struct PcmBuffer;

// Short sounds played on demand without a player of their own (a touch's tap), and the
// vibration, which has no hardware here: it is counted, so that tests can read it. A sound
// plays in full each time, over any that still sounds. Safe from any thread.
class SystemSounds {
public:
    using SoundId = std::uint32_t;
    // The id that vibrates instead of sounding.
    static constexpr SoundId vibrate = 4095;

    // The program's system sounds, on the shared output.
    static SystemSounds& shared();
    explicit SystemSounds(std::shared_ptr<Mixer> mixer);
    ~SystemSounds();
    SystemSounds(const SystemSounds&) = delete;
    SystemSounds& operator=(const SystemSounds&) = delete;

    // Decodes a short sound file once; its id plays it.
    foundation::Result<SoundId> createSound(const std::filesystem::path& path);
    void disposeSound(SoundId sound);
    // Plays the sound (or vibrates, for `vibrate`); an unknown id does nothing.
    void play(SoundId sound);
    // The bundle's "screenTap.caf", decoded on first use.
    void playTap();

    // How often play(vibrate) was called.
    int vibrationCount() const;

private:
    std::shared_ptr<Mixer> m_mixer;
    mutable std::mutex m_mutex;
    std::map<SoundId, std::shared_ptr<const PcmBuffer>> m_sounds; // guarded by m_mutex
    SoundId m_nextId = 1;                                         // guarded by m_mutex
    SoundId m_tap = 0;                                            // guarded by m_mutex
    int m_vibrations = 0;                                         // guarded by m_mutex
};

} // namespace media
