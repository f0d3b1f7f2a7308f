#pragma once

#include "core/sound/SoundItem.h"
#include "core/sound/SoundPackCatalog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpTask.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace media {
class AudioPlayer;
class AudioSession;
class Mixer;
class MusicLibrary;
class OutputVolume;
} // namespace media

namespace orvelle {

class Localization;
class SettingsData;
class TrackPreviewDelegate;

inline constexpr const char* kSoundManagerChangedNotification = "kSoundManagerChangedNotification";

// The owner of the sound list and of sound playback. The list, "AllSounds" in the settings,
// holds every sound the user can choose as lull or alarm sound, kept sorted and up to date
// with the bundle, the installed packs and bonus tracks; "SelectedMusicId" and
// "SelectedAlarmId" always name one of its sounds when one of that type exists. Playback plays
// one sound at a time, looped, with slow slides of the output volume, plus the level sounds,
// the tap and pack track previews. Main thread only.
class SoundManager {
public:
    // What the manager works with; every empty field takes the program's own.
    struct Services {
        SettingsData* settings = nullptr;              // DataSource::data()
        const foundation::Bundle* bundle = nullptr;    // Bundle::main()
        const Localization* localization = nullptr;    // Localization::Instance()
        const SoundPackCatalog* catalog = nullptr;     // SoundPackCatalog::empty()
        media::MusicLibrary* musicLibrary = nullptr;   // MusicLibrary::shared()
        std::shared_ptr<media::Mixer> mixer = nullptr; // the shared output's mixer
        media::OutputVolume* outputVolume = nullptr;   // OutputVolume::shared()
        media::AudioSession* session = nullptr;        // AudioSession::shared()
        std::string previewsUrl = {};                  // the settings of the build
        std::filesystem::path cachesFolder = {};       // Sandbox::cachesPath()
    };
    // Shows an alert (caption, message, button); set by the interface, logged until then.
    using AlertPresenter = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static constexpr const char* fallbackAlarmSoundName = "rng-A New Day.caf";
    static constexpr const char* previewsFolderName = ".previews";
    static constexpr const char* previewsPath = "/inappstore/norvane/previews/";

    // The manager in use: the newest one alive, else the program's, made on first use.
    static SoundManager& Instance();

    // A manager on these services; it is Instance() from now until it goes (so that items
    // made while it updates the list already take ids from it), then updates the list.
    explicit SoundManager(Services services);
    // The program's manager, on the program's services.
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The list.
    std::vector<std::shared_ptr<SoundItem>> allSounds() const;
    // Replaces the list (the sound lists add and delete songs); kept sorted by the next update.
    void setAllSounds(const std::vector<std::shared_ptr<SoundItem>>& sounds);
    std::shared_ptr<SoundItem> findSoundById(std::string_view soundId) const;
    std::shared_ptr<SoundItem> findFirstSoundWithType(int soundType) const;
    // A random id that no item of the list has.
    std::string newUniqueSoundID() const;
    // The updates: the bundle's sounds and the chosen ids; the packs; the bonus tracks.
    void checkMusicFiles();
    void checkInappMusicFiles();
    void checkBonusMusicFiles();
    bool haveSoundItemSilence() const;
    bool haveBuildInSoundItemWithFileName(std::string_view name) const;
    bool haveSoundItemInappWithItunesId(std::string_view itunesId, std::string_view fileName) const;
    bool haveBonusItemInappWithBonusId(std::string_view bonusItemID, std::string_view fileName) const;
    // Posts kSoundManagerChangedNotification with this manager as object.
    void notifySoundItemsChanged();

    // Playback: stops what plays, then plays item looped from the given play volume. A null
    // item plays nothing.
    void play(std::shared_ptr<SoundItem> item, double startVolume);
    // Rings: the chosen alarm sound ("SelectedAlarmId") rising from silence, on an unmuted
    // output. When that sound cannot be played (no such item, silence, its file, song or pack
    // gone, no player), the built-in fallbackAlarmSoundName rises instead; the stored choice
    // stays. Returns whether anything plays.
    bool playAlarmSound();
    // Stops playback and waits 0.2 s on the calling thread.
    void stop();
    // Slides the play volume by 1/300 every 0.1 s: up from 0 to the item's volume, or down to 0.
    void slideToMaxVolume();
    void slideToMinVolume();
    // The output volume while something plays; 0 (and not settable) while the item is silent.
    double playVolume() const;
    void setPlayVolume(double volume);
    // Sets the play volume to the current item's volume.
    void updateSettings();
    bool isPlaying() const { return m_curItem != nullptr; }
    std::shared_ptr<SoundItem> curPlayItem() const { return m_curItem; }
    void savePlayVolume();
    void restorePlayVolume();
    // The audio session: 'medi' to play, 'plar' to play and record; applied and activated.
    void setPlayCategory();
    void setRecordCategory();
    void setLastCategory();
    void activateAudioSession();
    void deactivateAudioSession();
    // Plays the bundle's "level1.caf" to "level3.caf" for level 0 to 2 (clamped).
    void playSoundLevel(int level);
    // Plays the tap sound from its start.
    void playScreenTap();
    // The music player: its volume is the output volume.
    media::OutputVolume& getMediaPlayer() const { return *m_services.outputVolume; }
    // The streaming player of the song being played, or null.
    std::shared_ptr<media::AudioPlayer> avPlayer() const { return m_avPlayer; }

    // Previews of a pack's track: from the installed pack, the previews cache or the content
    // server, once, with the delegate told what happens.
    void startPlayingTrackPreview(const std::string& trackFileName, int trackIndex,
                                  const SoundPack& inappItem);
    void cancelPreviousDownloadingTrackPreview();
    void stopTrackPreviewPlaying();
    // Not owned: a screen that sets itself clears it (when it is still the delegate) as it goes.
    void setPlayingTrackPreviewDelegate(TrackPreviewDelegate* delegate) {
        m_playingTrackPreviewDelegate = delegate;
    }
    TrackPreviewDelegate* playingTrackPreviewDelegate() const { return m_playingTrackPreviewDelegate; }
    int playingTrackPreviewIndex() const { return m_playingTrackPreviewIndex; }
    bool isDownloadingTrackPreview() const { return m_trackPreviewRequest.isRunning(); }
    std::shared_ptr<media::AudioPlayer> previewAudioPlayer() const { return m_previewAudioPlayer; }
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }

    // What the items use.
    const foundation::Bundle& bundle() const { return *m_services.bundle; }
    const Localization& localization() const { return *m_services.localization; }
    // The English text of key (the bundle's "en" localisation), whatever the user's language.
    std::string englishText(std::string_view key) const;
    const SoundPackCatalog& catalog() const { return *m_services.catalog; }
    media::MusicLibrary& musicLibrary() const { return *m_services.musicLibrary; }
    std::shared_ptr<media::Mixer> mixer() const { return m_services.mixer; }
    std::filesystem::path previewsFolder() const;

private:
    void storeSounds(const std::vector<std::shared_ptr<SoundItem>>& sounds);
    static void sortSounds(std::vector<std::shared_ptr<SoundItem>>& sounds);
    void repairSelectedId(const char* key, int soundType,
                          const std::vector<std::shared_ptr<SoundItem>>& sounds);
    bool startPlaying(std::shared_ptr<SoundItem> item, double startVolume);
    void scheduleSlideStep(bool rising);
    void slideStep(bool rising);
    void playerFinished(media::AudioPlayer& player);
    bool playPreviewData(foundation::Data data);
    void previewCannotBePlayed();
    void downloadTrackPreview(int trackIndex);
    void previewDownloadEnded(int trackIndex, bool succeeded, foundation::Data body,
                              const std::string& failure);

    Services m_services;
    SoundManager* m_previousInstance = nullptr;
    std::unique_ptr<foundation::Bundle> m_englishBundle;
    // The list being built by an update, whose ids count as taken too.
    const std::vector<std::shared_ptr<SoundItem>>* m_workingList = nullptr;
    foundation::Observation m_inappObservation;
    foundation::Observation m_bonusObservation;
    foundation::Observation m_interruptionObservation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::shared_ptr<SoundItem> m_curItem;
    std::shared_ptr<media::AudioPlayer> m_itemPlayer;
    std::shared_ptr<media::AudioPlayer> m_avPlayer;
    std::shared_ptr<media::AudioPlayer> m_levelPlayer;
    std::shared_ptr<media::AudioPlayer> m_tapPlayer;
    std::uint32_t m_category;
    double m_savedVolume = 0;
    foundation::Timer m_slideTimer;

    std::shared_ptr<media::AudioPlayer> m_previewAudioPlayer;
    std::string m_previewFileName;
    net::HttpTask m_trackPreviewRequest;
    int m_playingTrackPreviewIndex = -1;
    TrackPreviewDelegate* m_playingTrackPreviewDelegate = nullptr;
    bool m_previewPlayingWasCancelledManually = false;
    AlertPresenter m_alertPresenter;
};

} // namespace orvelle
