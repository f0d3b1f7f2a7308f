#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace foundation {
class RunLoop;
}

namespace media {

class Mixer;
class MixerVoice;
struct PcmBuffer;

// Plays one sound from a file or from data in memory through a mixer (the shared output's
// unless one is given), once, a number of times or looped without end, at its own volume.
// Short sounds are decoded whole when the player is made; long ones (and every player made
// with makeStreaming) are decoded ahead while they play. Use a player on the thread that made
// it; its finished handler runs on that thread's run loop.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Called after the sound played to its end (not after stop() or pause()).
    using FinishedHandler = std::function<void(AudioPlayer& player)>;
    // Sounds longer than this stream instead of being decoded whole.
    static constexpr double maxDecodedSeconds = 30;

    static foundation::Result<std::shared_ptr<AudioPlayer>>
    makeWithFile(const std::filesystem::path& path, std::shared_ptr<Mixer> mixer = nullptr);
    static foundation::Result<std::shared_ptr<AudioPlayer>>
    makeWithData(foundation::Data data, std::shared_ptr<Mixer> mixer = nullptr);
    // A player that always decodes while it plays (songs of the music library).
    static foundation::Result<std::shared_ptr<AudioPlayer>>
    makeStreaming(const std::filesystem::path& path, std::shared_ptr<Mixer> mixer = nullptr);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Repeats after the first play: 0 plays once (the default), a negative count without end.
    void setNumberOfLoops(int loops);
    int numberOfLoops() const { return m_loops; }
    // The player's own volume, 0 … 1 (default 1), applied before the output's volume.
    void setVolume(float volume);
    float volume() const { return m_volume; }

    // Starts or resumes; false when the mixer has no free voice.
    bool play();
    // Holds the position; play() resumes from it.
    void pause();
    // Stops and goes back to the start.
    void stop();
    bool isPlaying() const;

    double duration() const { return m_duration; }
    // Seconds into the sound (within the current loop).
    double currentTime() const;
    bool isStreaming() const { return !m_buffer; }

    void setFinishedHandler(FinishedHandler handler) { m_finishedHandler = std::move(handler); }

private:
    struct Source;
    AudioPlayer() = default;
    static foundation::Result<std::shared_ptr<AudioPlayer>> make(std::unique_ptr<Source> source,
                                                                 std::shared_ptr<Mixer> mixer, bool stream);
    foundation::Result<std::shared_ptr<MixerVoice>> makeVoice();
    void voiceFinished(const MixerVoice* voice);

    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<Source> m_source;
    std::shared_ptr<const PcmBuffer> m_buffer; // decoded whole, or null for a stream
    std::shared_ptr<MixerVoice> m_voice;       // the voice while playing or paused
    std::shared_ptr<foundation::RunLoop> m_ownerLoop;
    FinishedHandler m_finishedHandler;
    std::uint64_t m_soundFrames = 0; // frames of one play at the mixer's rate (0: unknown)
    double m_duration = 0;
    int m_loops = 0;
    float m_volume = 1.0f;
};

} // namespace media
