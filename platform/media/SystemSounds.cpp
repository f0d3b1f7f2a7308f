/*
 * Decodes short sounds whole into memory and plays each request through a mixer voice made for it.
 * Creating a sound stores its samples in a map under a fresh id; playing looks the id up and hands
 * a shared reference to a new voice. One mutex covers the map, the ids and the vibration count,
 * and it is not held while a file is decoded or a voice is added.
 */
#include "platform/media/SystemSounds.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"
#include "platform/media/MixerVoice.h"
#include "platform/media/SoundDecoder.h"

namespace media {

namespace {
constexpr double maxSystemSoundSeconds = 30;
}

SystemSounds& SystemSounds::shared() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static SystemSounds* sounds = new SystemSounds(AudioOutput::sharedMixer());
    return *sounds;
}

SystemSounds::SystemSounds(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}

SystemSounds::~SystemSounds() = default;

foundation::Result<SystemSounds::SoundId> SystemSounds::createSound(const std::filesystem::path& path) {
    // Decoded to the mixer's rate and channel count before the lock is taken, so a slow file does
    // not hold up play() on other threads.
    auto decoded = SoundDecoder::decodeFile(path, m_mixer->sampleRate(), m_mixer->channels());
    if (!decoded)
        return decoded.error();
    if (decoded->duration() > maxSystemSoundSeconds)
        return foundation::Error("system sound " + path.string() + ": longer than 30 seconds");
    std::lock_guard lock(m_mutex);
    SoundId id = m_nextId++;
    // Skips the reserved id: after 4094 comes 4096.
    if (id == vibrate)
        id = m_nextId++;
    m_sounds[id] = std::make_shared<const PcmBuffer>(std::move(*decoded));
    return id;
}

void SystemSounds::disposeSound(SoundId sound) {
    std::lock_guard lock(m_mutex);
    m_sounds.erase(sound);
}

void SystemSounds::play(SoundId sound) {
    std::shared_ptr<const PcmBuffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        if (sound == vibrate) {
            ++m_vibrations;
            return;
        }
        auto found = m_sounds.find(sound);
        if (found == m_sounds.end())
            return;
        // The copied reference keeps the samples alive if another thread disposes of the sound
        // now.
        buffer = found->second;
    }
    // A voice of its own that the mixer drops once it played.
    auto voice = MixerVoice::withBuffer(std::move(buffer));
    voice->setPlaying(true);
    if (!m_mixer->addVoice(std::move(voice)))
        foundation::log("system sound: every voice of the mixer is taken");
}

void SystemSounds::playTap() {
    SoundId tap = 0;
    {
        std::lock_guard lock(m_mutex);
        tap = m_tap;
    }
    // Ids start at 1, so 0 means not decoded yet; after a failure it stays 0 and the next tap
    // tries again.
    if (tap == 0) {
        auto path = foundation::Bundle::main().pathForResource("screenTap", "caf");
        if (!path) {
            foundation::log("tap sound: no screenTap.caf in the bundle");
            return;
        }
        auto created = createSound(*path);
        if (!created) {
            foundation::logf("tap sound: {}", created.error().message());
            return;
        }
        std::lock_guard lock(m_mutex);
        // Two first taps may both decode; the id stored first is kept and both play it.
        if (m_tap == 0)
            m_tap = *created;
        tap = m_tap;
    }
    play(tap);
}

int SystemSounds::vibrationCount() const {
    std::lock_guard lock(m_mutex);
    return m_vibrations;
}

} // namespace media
