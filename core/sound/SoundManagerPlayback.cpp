/*
 * Plays the chosen sound, the alarm, level sounds, the tap and track previews, and slides the
 * output volume. List sounds go through startPlaying(), which calls stop() first, so at most one
 * item is current, and m_curItem steers the volume methods. A slide is a chain of timer steps,
 * each reading the output volume anew and scheduling the next. Item, level and preview players
 * report their end to playerFinished(), which tells them apart by address. A preview is looked for
 * in the installed pack, then the cache, then on the server, while m_playingTrackPreviewIndex
 * holds the row to report to the delegate, -1 meaning none.
 */
#include "core/sound/SoundManager.h"

#include "core/localization/Localization.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/TrackPreviewDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/OutputVolume.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <fmt/format.h>
#include <system_error>

namespace orvelle {

namespace {

// From 0 to 1 a slide takes 300 steps of 0.1 s, about 30 s; an item volume of 0.5 is reached after
// 150 steps, about 15 s.
constexpr double slideStepVolume = 1.0 / 300;
constexpr double slideStepSeconds = 0.1;
// A preview is a short excerpt; anything far larger is not one.
constexpr std::size_t maximumPreviewBytes = 64 * 1024 * 1024;

// Every byte but the unreserved ones as %XX, so that a name is one path segment of the URL.
std::string percentEncoded(std::string_view text) {
    std::string encoded;
    // The unsigned type keeps bytes above 0x7F positive, so each gives two hex digits: a space
    // becomes %20, a slash %2F, and the two UTF-8 bytes of é become %C3%A9.
    for (unsigned char character : text) {
        bool unreserved = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                          (character >= '0' && character <= '9') || character == '-' || character == '.' ||
                          character == '_' || character == '~';
        if (unreserved)
            encoded += char(character);
        else
            encoded += fmt::format("%{:02X}", character);
    }
    return encoded;
}

} // namespace

// Drops the result of startPlaying(); playAlarmSound() calls that method directly because it must
// know whether to fall back.
void SoundManager::play(std::shared_ptr<SoundItem> item, double startVolume) {
    startPlaying(std::move(item), startVolume);
}

// Tries the item's own player first, then its library song. Returns false for a null item, for an
// item with neither, and when the player cannot be made or started.
bool SoundManager::startPlaying(std::shared_ptr<SoundItem> item, double startVolume) {
    stop();
    // The item becomes current before the volume is set, because setPlayVolume() consults
    // m_curItem to leave the output alone for a silent item. It stays current after a failed
    // start, until the next stop().
    m_curItem = item;
    if (!item)
        return false;
    // The player may be held elsewhere and outlive this manager. The weak pointer expires with
    // m_alive, so a late finish does not reach a destroyed object.
    std::weak_ptr<bool> alive = m_alive;
    if (auto player = item->audioPlayer()) {
        m_itemPlayer = player;
        player->setFinishedHandler([this, alive](media::AudioPlayer& finished) {
            if (alive.lock())
                playerFinished(finished);
        });
        // The player itself runs at full level; loudness is governed by the output volume alone,
        // which is what the slides move.
        player->setVolume(1.0f);
        setPlayVolume(startVolume);
        player->setNumberOfLoops(-1);
        return player->play();
    }
    if (auto song = item->mediaQuerry()) {
        setPlayVolume(startVolume);
        auto player = media::AudioPlayer::makeStreaming(song->path, m_services.mixer);
        if (!player) {
            foundation::logf("song {}: {}", song->title, player.error().message());
            return false;
        }
        // The song starts again from its beginning when it ends.
        m_avPlayer = *player;
        m_avPlayer->setNumberOfLoops(-1);
        return m_avPlayer->play();
    }
    return false;
}

// Tries the chosen sound, then the fallback. Both start at volume 0 and rise to the item's own
// volume, and the reason for falling back is logged.
bool SoundManager::playAlarmSound() {
    setPlayCategory();
    auto& output = *m_services.outputVolume;
    if (output.isMuted()) {
        foundation::log("alarm: the output was muted; unmuting it");
        output.setMuted(false);
    }
    std::string chosenId = m_services.settings->stringForKey("SelectedAlarmId");
    auto chosen = findSoundById(chosenId);
    std::string reason;
    if (!chosen)
        reason = "no such sound";
    else if (chosen->isSilence())
        reason = "it is silence";
    else if (!chosen->isValid())
        reason = "its file, song or pack is gone";
    if (reason.empty()) {
        // Passing the checks above is not enough: a file can exist and still fail to open or
        // start, and then the fallback has to ring too.
        if (startPlaying(chosen, 0.0)) {
            slideToMaxVolume();
            return true;
        }
        reason = "it cannot be played";
    }
    foundation::logf("alarm sound \"{}\": {}; ringing with {}", chosenId, reason, fallbackAlarmSoundName);
    std::shared_ptr<SoundItem> fallback;
    // The listed copy of the fallback is preferred, as it carries its own volume setting for the
    // slide.
    for (auto& item : allSounds()) {
        auto builtIn = std::dynamic_pointer_cast<SoundItemBuildIn>(item);
        if (builtIn && builtIn->isSoundItemWithName(fallbackAlarmSoundName))
            fallback = builtIn;
    }
    if (!fallback) {
        // This item exists only for this ring: it is not added to the list, and m_curItem keeps it
        // alive once it starts.
        auto made = SoundItemBuildIn::SoundItemWithName(fallbackAlarmSoundName);
        made->setSoundType(kSoundTypeAlarm);
        fallback = made;
    }
    // The stop() inside also clears the chosen item if its start has just failed.
    if (!startPlaying(fallback, 0.0)) {
        foundation::logf("alarm: {} cannot be played either", fallbackAlarmSoundName);
        return false;
    }
    slideToMaxVolume();
    return true;
}

void SoundManager::stop() {
    // Cancelled first and even when nothing plays, so that no pending slide step changes the
    // volume after the stop.
    m_slideTimer.cancel();
    if (m_curItem) {
        if (m_itemPlayer) {
            m_itemPlayer->stop();
            m_itemPlayer.reset();
        }
        if (m_avPlayer) {
            m_avPlayer->stop();
            m_avPlayer.reset();
        }
        // This blocks the caller, but only when an item was current; switching from one sound to
        // another therefore costs 0.2 s as well.
        foundation::Clock::shared().pauseFor(0.2);
        m_curItem.reset();
    }
    // Posted on each call, also when nothing was playing and when startPlaying() is about to start
    // another item. Observers already find isPlaying() false.
    foundation::NotificationCenter::defaultCenter().post("SoundManager_Stop", this);
}

double SoundManager::playVolume() const {
    if (m_curItem && m_curItem->isSilence())
        return 0;
    return m_services.outputVolume->volume();
}

// Ignoring the call for a silent item leaves the user's output volume as it was while silence is
// "played".
void SoundManager::setPlayVolume(double volume) {
    if (m_curItem && m_curItem->isSilence())
        return;
    m_services.outputVolume->setVolume(volume);
}

// During a rising slide this jumps to the target, so the next step ends the slide; a falling one
// goes on down from here.
void SoundManager::updateSettings() {
    if (m_curItem)
        setPlayVolume(m_curItem->volume());
}

void SoundManager::savePlayVolume() {
    m_savedVolume = playVolume();
}

// m_savedVolume starts at 0, so savePlayVolume() has to be called before this.
void SoundManager::restorePlayVolume() {
    setPlayVolume(m_savedVolume);
}

void SoundManager::slideToMaxVolume() {
    setPlayVolume(0);
    scheduleSlideStep(true);
}

void SoundManager::slideToMinVolume() {
    scheduleSlideStep(false);
}

// Cancelling the pending step keeps a single slide running: a new rise replaces a fall under way,
// and the reverse.
void SoundManager::scheduleSlideStep(bool rising) {
    m_slideTimer.cancel();
    m_slideTimer =
        foundation::RunLoop::current().schedule(slideStepSeconds, [this, rising] { slideStep(rising); });
}

void SoundManager::slideStep(bool rising) {
    if (rising) {
        if (!m_curItem)
            return;
        double target = m_curItem->volume();
        // Starting from the actual output volume takes in changes made between steps. With a
        // target of 0.5, a reading of 0.499 is capped to 0.5, and a reading of 0.8 drops to 0.5
        // and ends the slide.
        double volume = std::min(playVolume() + slideStepVolume, target);
        // Steps of 1/300 do not add up exactly: the last one lands on the target.
        if (target - volume < 1e-9)
            volume = target;
        setPlayVolume(volume);
        if (volume < target)
            scheduleSlideStep(true);
    } else {
        // The fall needs no current item and ends at 0 without stopping playback; that is left to
        // the caller.
        double volume = std::max(playVolume() - slideStepVolume, 0.0);
        if (volume < 1e-9)
            volume = 0;
        setPlayVolume(volume);
        if (volume > 0)
            scheduleSlideStep(false);
    }
}

// The category is remembered in m_category, so that activateAudioSession() can apply the same one
// again after a deactivation.
void SoundManager::setPlayCategory() {
    m_category = media::AudioSession::mediaPlayback;
    setLastCategory();
}

void SoundManager::setRecordCategory() {
    m_category = media::AudioSession::playAndRecord;
    setLastCategory();
}

void SoundManager::setLastCategory() {
    m_services.session->setCategory(m_category);
    m_services.session->setActive(true);
}

void SoundManager::activateAudioSession() {
    setLastCategory();
}

void SoundManager::deactivateAudioSession() {
    m_services.session->setActive(false);
}

void SoundManager::playSoundLevel(int level) {
    if (m_levelPlayer) {
        m_levelPlayer->stop();
        m_levelPlayer.reset();
    }
    setPlayCategory();
    // Level 0 gives level1.caf and level 2 gives level3.caf; -1 is clamped to level1.caf and 7 to
    // level3.caf.
    std::string name = fmt::format("level{}.caf", std::clamp(level, 0, 2) + 1);
    auto path = m_services.bundle->pathForResource(name, {});
    if (!path) {
        foundation::logf("level sound {}: not in the bundle", name);
        return;
    }
    auto player = media::AudioPlayer::makeWithFile(*path, m_services.mixer);
    if (!player) {
        foundation::logf("level sound {}: {}", name, player.error().message());
        return;
    }
    // The member keeps the player alive while it sounds and lets playerFinished() recognise and
    // release it.
    m_levelPlayer = *player;
    std::weak_ptr<bool> alive = m_alive;
    m_levelPlayer->setFinishedHandler([this, alive](media::AudioPlayer& finished) {
        if (alive.lock())
            playerFinished(finished);
    });
    m_levelPlayer->play();
}

void SoundManager::playScreenTap() {
    if (!m_tapPlayer)
        return;
    // Stopping first lets a quick second tap restart the sound instead of waiting for the first to
    // end.
    m_tapPlayer->stop();
    m_tapPlayer->play();
}

void SoundManager::playerFinished(media::AudioPlayer& player) {
    // The delegate is told before the index is reset, because the index is what names the row to
    // deselect.
    if (&player == m_previewAudioPlayer.get() && m_playingTrackPreviewIndex != -1) {
        if (m_playingTrackPreviewDelegate)
            m_playingTrackPreviewDelegate->deselectPlayingTrackRow(m_playingTrackPreviewIndex);
        stopTrackPreviewPlaying();
        m_playingTrackPreviewIndex = -1;
    } else if (&player == m_levelPlayer.get()) {
        m_levelPlayer.reset();
    } else if (&player == m_itemPlayer.get()) {
        restorePlayVolume();
    }
}

void SoundManager::startPlayingTrackPreview(const std::string& trackFileName, int trackIndex,
                                            const SoundPack& inappItem) {
    foundation::logf("Start playing track preview: {}", trackFileName);
    m_playingTrackPreviewIndex = trackIndex;
    // The name comes from the catalogue: it must stay one file name inside its folder.
    if (!isSafeTrackFileName(trackFileName)) {
        foundation::logf("track preview: file name refused: \"{}\"", trackFileName);
        if (m_playingTrackPreviewDelegate)
            m_playingTrackPreviewDelegate->deselectPlayingTrackRow(trackIndex);
        m_playingTrackPreviewIndex = -1;
        return;
    }
    // The same prefixed name serves as cache file name and as the last part of the download
    // address: "a.caf" becomes "trimmed_a.caf".
    m_previewFileName = "trimmed_" + trackFileName;

    std::error_code error;
    auto installed = inappItem.contentFolder / trackFileName;
    // An installed pack supplies the track under its plain name. If that file cannot be read or
    // played, the row is deselected and no download is tried.
    if (inappItem.state == SoundPack::installedState && std::filesystem::is_regular_file(installed, error)) {
        auto data = foundation::File::read(installed, maximumPreviewBytes);
        if (!data)
            foundation::logf("track preview: {}", data.error().message());
        if (!data || !playPreviewData(std::move(*data)))
            previewCannotBePlayed();
        return;
    }

    auto folder = previewsFolder();
    std::filesystem::create_directories(folder, error);
    auto cached = folder / m_previewFileName;
    if (std::filesystem::is_regular_file(cached, error)) {
        auto data = foundation::File::read(cached, maximumPreviewBytes);
        if (!data)
            foundation::logf("track preview: {}", data.error().message());
        if (data && playPreviewData(std::move(*data)))
            return;
        // A cached preview that cannot be played would fail the same way every time: it is
        // deleted and fetched again.
        std::filesystem::remove(cached, error);
    }
    downloadTrackPreview(trackIndex);
}

void SoundManager::downloadTrackPreview(int trackIndex) {
    if (m_playingTrackPreviewDelegate)
        m_playingTrackPreviewDelegate->startAnimatingDownloadingTrackRow(trackIndex);
    // A cancel whose download never reported back must not silence this one's failure.
    m_previewPlayingWasCancelledManually = false;
    if (m_services.previewsUrl.empty()) {
        // Goes through the common ending so that the row animation started above is stopped again.
        previewDownloadEnded(trackIndex, false, {}, "no address for previews in the settings of the build");
        return;
    }
    // No separator is added, so previewsUrl must already end with one.
    std::string url = m_services.previewsUrl + percentEncoded(m_previewFileName);
    net::HttpClient::Callbacks callbacks;
    callbacks.onComplete = [this, trackIndex](foundation::Result<net::HttpResponse> result) {
        // A status outside 200 to 299, such as 404, ends the same way as a failed connection, so
        // an error page is not cached or played as sound.
        if (!result) {
            previewDownloadEnded(trackIndex, false, {}, result.error().message());
        } else if (result->statusCode < 200 || result->statusCode > 299) {
            previewDownloadEnded(trackIndex, false, {},
                                 fmt::format("{} answered {}", result->url, result->statusCode));
        } else {
            const std::string& body = result->body;
            previewDownloadEnded(trackIndex, true, foundation::Data(body.begin(), body.end()), {});
        }
    };
    m_trackPreviewRequest = net::HttpClient::start(net::HttpRequest::get(url), std::move(callbacks),
                                                   foundation::RunLoop::currentShared());
}

void SoundManager::previewDownloadEnded(int trackIndex, bool succeeded, foundation::Data body,
                                        const std::string& failure) {
    // Cleared first, so that isDownloadingTrackPreview() is already false when the delegate is
    // called.
    m_trackPreviewRequest = {};
    if (m_playingTrackPreviewDelegate)
        m_playingTrackPreviewDelegate->stopAnimatingDownloadingTrackRow(trackIndex);
    if (succeeded) {
        if (body.empty())
            return;
        // Written before playing, because the data is then moved into the player. A failed write
        // is only logged: the preview still plays, and the next request downloads it again.
        auto cached = previewsFolder() / m_previewFileName;
        if (auto written = foundation::File::writeAtomically(cached, body, 0644); !written)
            foundation::logf("track preview: {}", written.error().message());
        if (!playPreviewData(std::move(body))) {
            std::error_code error;
            // Data that cannot be played must not stay in the cache for the next request.
            std::filesystem::remove(cached, error);
            previewCannotBePlayed();
        }
        return;
    }
    foundation::logf("track preview download: {}", failure);
    // A download the user interrupted raises no network alert. The flag is cleared below, so it
    // covers one failure only.
    if (!m_previewPlayingWasCancelledManually) {
        const Localization& texts = *m_services.localization;
        std::string caption = texts.localizationForKey("_Loc_NoNetworkAlertCaption");
        std::string message = texts.localizationForKey("_Loc_NoNetworkAlertMessage");
        if (m_alertPresenter)
            m_alertPresenter(caption, message, "OK");
        else
            foundation::logf("alert: {}: {}", caption, message);
    }
    m_previewPlayingWasCancelledManually = false;
}

// True means that a player was made from the data; the result of play() itself is not checked.
bool SoundManager::playPreviewData(foundation::Data data) {
    auto player = media::AudioPlayer::makeWithData(std::move(data), m_services.mixer);
    if (!player) {
        foundation::logf("track preview: {}", player.error().message());
        m_previewAudioPlayer.reset();
        return false;
    }
    // Stored before play(), since playerFinished() recognises a preview by comparing with this
    // member.
    m_previewAudioPlayer = *player;
    std::weak_ptr<bool> alive = m_alive;
    m_previewAudioPlayer->setFinishedHandler([this, alive](media::AudioPlayer& finished) {
        if (alive.lock())
            playerFinished(finished);
    });
    m_previewAudioPlayer->setNumberOfLoops(0);
    m_previewAudioPlayer->play();
    if (m_playingTrackPreviewDelegate)
        m_playingTrackPreviewDelegate->selectPlayingTrackRow(m_playingTrackPreviewIndex);
    return true;
}

void SoundManager::previewCannotBePlayed() {
    if (m_playingTrackPreviewDelegate)
        m_playingTrackPreviewDelegate->deselectPlayingTrackRow(m_playingTrackPreviewIndex);
    m_playingTrackPreviewIndex = -1;
}

// Deselects the current row and ends a running download. A preview already sounding goes on until
// stopTrackPreviewPlaying().
void SoundManager::cancelPreviousDownloadingTrackPreview() {
    if (m_playingTrackPreviewIndex != -1 && m_playingTrackPreviewDelegate)
        m_playingTrackPreviewDelegate->deselectPlayingTrackRow(m_playingTrackPreviewIndex);
    if (m_trackPreviewRequest.isRunning()) {
        m_trackPreviewRequest.cancel();
        m_trackPreviewRequest = {};
        // Keeps a failure reported late by the cancelled download from showing the alert; the next
        // download resets it.
        m_previewPlayingWasCancelledManually = true;
    }
}

// Leaves m_playingTrackPreviewIndex and the delegate's row as they are; playerFinished() handles
// those itself.
void SoundManager::stopTrackPreviewPlaying() {
    if (m_previewAudioPlayer) {
        m_previewAudioPlayer->stop();
        m_previewAudioPlayer.reset();
    }
}

} // namespace orvelle
