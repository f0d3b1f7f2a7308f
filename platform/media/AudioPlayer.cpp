/*
 * Plays one sound by giving a mixer a voice made from either a whole decoded buffer or a freshly
 * opened stream. The public factories fill a Source, and make decides between the two and works
 * out the length. From then on play, pause and stop work on m_voice, which is made when needed and
 * dropped after a stop or an end. The end is reported through the voice's handler to the owner's
 * run loop, where voiceFinished drops the voice and calls the player's handler.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"
#include "platform/media/MixerVoice.h"
#include "platform/media/PcmBuffer.h"
#include "platform/media/SoundDecoder.h"
#include "platform/media/SoundFileReader.h"
#include "platform/media/StreamFeed.h"

#include <algorithm>
#include <cmath>

namespace media {

using foundation::Error;
using foundation::Result;

// Where the sound comes from, so that a stream can be opened again for each play.
struct AudioPlayer::Source {
    // Used only when data is null.
    std::filesystem::path path;
    std::shared_ptr<const foundation::Data> data;

    Result<std::unique_ptr<SoundFileReader>> open() const {
        return data ? SoundFileReader::openData(data) : SoundFileReader::open(path);
    }
};

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::makeWithFile(const std::filesystem::path& path,
                                                               std::shared_ptr<Mixer> mixer) {
    auto source = std::make_unique<Source>();
    source->path = path;
    return make(std::move(source), std::move(mixer), false);
}

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::makeWithData(foundation::Data data,
                                                               std::shared_ptr<Mixer> mixer) {
    auto source = std::make_unique<Source>();
    source->data = std::make_shared<const foundation::Data>(std::move(data));
    return make(std::move(source), std::move(mixer), false);
}

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::makeStreaming(const std::filesystem::path& path,
                                                                std::shared_ptr<Mixer> mixer) {
    auto source = std::make_unique<Source>();
    source->path = path;
    return make(std::move(source), std::move(mixer), true);
}

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::make(std::unique_ptr<Source> source,
                                                       std::shared_ptr<Mixer> mixer, bool stream) {
    if (!mixer)
        mixer = AudioOutput::sharedMixer();
    auto reader = source->open();
    if (!reader)
        return reader.error();
    std::shared_ptr<AudioPlayer> player(new AudioPlayer);
    player->m_mixer = std::move(mixer);
    player->m_ownerLoop = foundation::RunLoop::currentShared();
    const double ratio = double(player->m_mixer->sampleRate()) / (*reader)->sampleRate();
    player->m_duration = double((*reader)->frameCount()) / (*reader)->sampleRate();
    // Length in the mixer's frames: 441000 frames at 44100 Hz last 10 s and become 480000 at 48000
    // Hz.
    player->m_soundFrames = std::uint64_t(std::llround(double((*reader)->frameCount()) * ratio));
    if (!stream && player->m_duration <= maxDecodedSeconds) {
        auto decoded =
            SoundDecoder::decode(**reader, player->m_mixer->sampleRate(), player->m_mixer->channels());
        if (!decoded)
            return source->data ? decoded.error() : decoded.error().withContext(source->path.string());
        auto buffer = std::make_shared<const PcmBuffer>(std::move(*decoded));
        // The decoded buffer's own figures replace the ones computed from the reader; a stream
        // keeps those.
        player->m_soundFrames = buffer->frameCount();
        player->m_duration = buffer->duration();
        player->m_buffer = std::move(buffer);
    }
    player->m_source = std::move(source);
    return player;
}

AudioPlayer::~AudioPlayer() {
    // The mixer shares the voice, so dropping m_voice alone need not end it.
    if (m_voice)
        m_mixer->removeVoice(*m_voice);
}

void AudioPlayer::setNumberOfLoops(int loops) {
    // Kept for voices made later, and passed to the current one if there is one.
    m_loops = loops;
    if (m_voice)
        m_voice->setLoops(loops);
}

void AudioPlayer::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_voice)
        m_voice->setVolume(m_volume);
}

Result<std::shared_ptr<MixerVoice>> AudioPlayer::makeVoice() {
    std::shared_ptr<MixerVoice> voice;
    if (m_buffer) {
        voice = MixerVoice::withBuffer(m_buffer);
    } else {
        // A new reader for each voice, so a stream begins at its start after stop() or an end.
        auto reader = m_source->open();
        if (!reader)
            return reader.error();
        voice = MixerVoice::withStream(
            std::make_unique<StreamFeed>(std::move(*reader), m_mixer->sampleRate(), m_mixer->channels()));
    }
    voice->setLoops(m_loops);
    voice->setVolume(m_volume);
    // The report travels from the service thread to this player's run loop; a player that is
    // gone by then, or that has started another voice since, ignores it.
    std::weak_ptr<AudioPlayer> weakPlayer = weak_from_this();
    std::weak_ptr<foundation::RunLoop> weakLoop = m_ownerLoop;
    // Only compared, never dereferenced; holding the shared_ptr in the voice's own handler would
    // be a reference cycle.
    const MixerVoice* identity = voice.get();
    voice->setFinishedHandler([weakPlayer, weakLoop, identity] {
        if (auto loop = weakLoop.lock()) {
            loop->post([weakPlayer, identity] {
                if (auto player = weakPlayer.lock())
                    player->voiceFinished(identity);
            });
        }
    });
    // A stream starts with its ring filled, so that its first blocks are not silence.
    voice->service();
    return voice;
}

bool AudioPlayer::play() {
    // A voice can end before its report has run on the owner's loop; m_voice then still holds it,
    // and a new one is needed to play from the start.
    if (m_voice && m_voice->hasFinished()) {
        m_mixer->removeVoice(*m_voice);
        m_voice.reset();
    }
    // A paused voice is still in m_voice and skips this, which is how play() resumes instead of
    // restarting.
    if (!m_voice) {
        auto voice = makeVoice();
        if (!voice) {
            foundation::logf("play sound: {}", voice.error().message());
            return false;
        }
        m_voice = std::move(*voice);
    }
    m_voice->setPlaying(true);
    if (!m_mixer->addVoice(m_voice)) {
        foundation::log("play sound: every voice of the mixer is taken");
        m_voice.reset();
        return false;
    }
    return true;
}

void AudioPlayer::pause() {
    if (m_voice)
        m_voice->setPlaying(false);
}

void AudioPlayer::stop() {
    if (!m_voice)
        return;
    m_voice->setPlaying(false);
    m_mixer->removeVoice(*m_voice);
    // With m_voice empty, a report still waiting on the run loop is ignored, and the next play()
    // starts from the beginning.
    m_voice.reset();
}

bool AudioPlayer::isPlaying() const {
    return m_voice && m_voice->isPlaying();
}

double AudioPlayer::currentTime() const {
    if (!m_voice)
        return 0;
    std::uint64_t frames = m_voice->framesPlayed();
    // Checked before the modulo, which would turn the end of a single play into 0: 480000 %
    // 480000.
    if (m_voice->hasFinished())
        return m_duration;
    // Position within the current loop: 600000 frames of a 480000-frame sound leave 120000, or 2.5
    // s at 48000 Hz. The test avoids a division by zero.
    if (m_soundFrames > 0)
        frames %= m_soundFrames;
    return double(frames) / m_mixer->sampleRate();
}

void AudioPlayer::voiceFinished(const MixerVoice* voice) {
    if (!m_voice || m_voice.get() != voice)
        return;
    // Cleared before the handler runs, so that a play() from inside it makes a new voice.
    m_voice.reset();
    // The handler may drop the last reference to this player.
    auto keepAlive = shared_from_this();
    if (m_finishedHandler)
        m_finishedHandler(*this);
}

} // namespace media
