/*
 * Keeps the list of lull and alarm sounds in the settings store in step with what the bundle, the
 * sound packs and the bonus packages offer. The list lives in the store under "AllSounds": readers
 * build a fresh vector from it, and the three check methods take one, drop invalid items, add
 * missing ones, sort it and store it back. Construction fills in the services, makes the manager
 * current, subscribes to the notifications and only then scans, because new items ask Instance()
 * for their id. Later notifications run the pack or the bonus scan again.
 */
#include "core/sound/SoundManager.h"

#include "core/settings/ArchivedClasses.h"

#include "core/config/BuildSettings.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemSilence.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MusicLibrary.h"
#include "platform/media/OutputVolume.h"

#include <algorithm>
#include <system_error>

namespace orvelle {

namespace {

SoundManager* currentManager = nullptr; // main thread

// Where previews come from: the build's previews folder, else the content server's.
std::string previewsUrlFromBuildSettings() {
    std::string previews = BuildSettings::shared().stringForKey(BuildSettings::previewsUrlKey);
    if (!previews.empty())
        return previews;
    std::string server = BuildSettings::shared().stringForKey(BuildSettings::contentServerUrlKey);
    if (server.empty())
        return {};
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server + SoundManager::previewsPath;
}

template <typename Kind>
std::shared_ptr<Kind> as(const std::shared_ptr<SoundItem>& item) {
    return std::dynamic_pointer_cast<Kind>(item);
}

} // namespace

SoundManager& SoundManager::Instance() {
    if (!currentManager) {
        // The program's manager lives as long as the process; it publishes itself while
        // its constructor still runs.
        static SoundManager* program = nullptr;
        // During construction program is still null, and only currentManager, tested above, keeps
        // a nested call from building another manager.
        if (!program)
            program = new SoundManager();
    }
    return *currentManager;
}

SoundManager::SoundManager() : SoundManager(Services{}) {}

// A service left null or empty takes its default, so a caller replaces just those it names. The
// bundle has to be settled before the English texts are looked for in it, and the session before
// the interruption observer is bound to it.
SoundManager::SoundManager(Services services) : m_services(std::move(services)) {
    if (!m_services.settings)
        m_services.settings = &DataSource::data();
    if (!m_services.bundle)
        m_services.bundle = &foundation::Bundle::main();
    if (!m_services.localization)
        m_services.localization = &Localization::Instance();
    if (!m_services.catalog)
        m_services.catalog = &SoundPackCatalog::empty();
    if (!m_services.musicLibrary)
        m_services.musicLibrary = &media::MusicLibrary::shared();
    if (!m_services.mixer)
        m_services.mixer = media::AudioOutput::sharedMixer();
    if (!m_services.outputVolume)
        m_services.outputVolume = &media::OutputVolume::shared();
    if (!m_services.session)
        m_services.session = &media::AudioSession::shared();
    if (m_services.previewsUrl.empty())
        m_services.previewsUrl = previewsUrlFromBuildSettings();
    // The en.lproj folder is opened as a bundle of its own, so its texts come out in English
    // whatever language the user has.
    if (auto english = m_services.bundle->pathForResource("en", "lproj"))
        m_englishBundle = std::make_unique<foundation::Bundle>(*english);
    m_category = media::AudioSession::mediaPlayback;
    registerArchivedClasses();

    // Published ahead of the scans below: the constructor of a new SoundItem calls Instance(), and
    // would otherwise ask another manager or start building one. The former manager is kept for
    // the destructor to restore.
    m_previousInstance = currentManager;
    currentManager = this;

    auto& center = foundation::NotificationCenter::defaultCenter();
    m_inappObservation =
        center.addObserver("kInappItemAvailableNotification", nullptr,
                           [this](const foundation::Notification&) { checkInappMusicFiles(); });
    m_bonusObservation =
        center.addObserver("kBonusItemAvailableNotification", nullptr,
                           [this](const foundation::Notification&) { checkBonusMusicFiles(); });
    // Bound to this manager's session. "Began" true pauses the item player, and anything else is
    // taken as the end of the interruption and resumes it.
    m_interruptionObservation =
        center.addObserver(media::AudioSession::interruptionNotification, m_services.session,
                           [this](const foundation::Notification& notification) {
                               if (!m_itemPlayer)
                                   return;
                               if (notification.userInfo["Began"].boolValue())
                                   m_itemPlayer->pause();
                               else
                                   m_itemPlayer->play();
                           });
    // The bundle scan goes first: it drops stored items of any kind that fail isValid() and writes
    // the list that the other two then extend.
    checkMusicFiles();
    checkInappMusicFiles();
    checkBonusMusicFiles();

    if (auto tap = m_services.bundle->pathForResource("screenTap", "caf")) {
        auto player = media::AudioPlayer::makeWithFile(*tap, m_services.mixer);
        if (player)
            m_tapPlayer = *player;
        else
            foundation::logf("tap sound: {}", player.error().message());
    }
    setPlayCategory();
}

SoundManager::~SoundManager() {
    *m_alive = false;
    // A manager that is no longer current leaves the pointer alone. With no former manager it
    // becomes null, and the next Instance() call turns to the program's own.
    if (currentManager == this)
        currentManager = m_previousInstance;
}

std::string SoundManager::englishText(std::string_view key) const {
    return m_englishBundle ? m_englishBundle->localizedString(key) : std::string(key);
}

std::vector<std::shared_ptr<SoundItem>> SoundManager::allSounds() const {
    std::vector<std::shared_ptr<SoundItem>> sounds;
    // The local must stay in scope for the loop, since array points into this copy. Entries that
    // are no SoundItem are left out, so the result can be shorter than the stored array.
    foundation::Value list = m_services.settings->objectForKey("AllSounds");
    if (const foundation::Array* array = list.array()) {
        for (const foundation::Value& entry : *array) {
            if (auto item = entry.objectAs<SoundItem>())
                sounds.push_back(std::move(item));
        }
    }
    return sounds;
}

void SoundManager::storeSounds(const std::vector<std::shared_ptr<SoundItem>>& sounds) {
    foundation::Array array;
    array.reserve(sounds.size());
    for (const auto& item : sounds)
        array.emplace_back(std::static_pointer_cast<foundation::Archivable>(item));
    m_services.settings->setObject("AllSounds", std::move(array));
}

void SoundManager::setAllSounds(const std::vector<std::shared_ptr<SoundItem>>& sounds) {
    storeSounds(sounds);
}

void SoundManager::sortSounds(std::vector<std::shared_ptr<SoundItem>>& sounds) {
    // Stable, so items whose names differ only in case keep their order from one scan to the next.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
}

std::shared_ptr<SoundItem> SoundManager::findSoundById(std::string_view soundId) const {
    for (auto& item : allSounds()) {
        if (item->soundId() == soundId)
            return item;
    }
    return nullptr;
}

std::shared_ptr<SoundItem> SoundManager::findFirstSoundWithType(int soundType) const {
    for (auto& item : allSounds()) {
        if (item->soundType() == soundType)
            return item;
    }
    return nullptr;
}

std::string SoundManager::newUniqueSoundID() const {
    auto sounds = allSounds();
    // An id counts as taken in the stored list and also in the list a scan is still building,
    // whose new items are not stored yet.
    auto taken = [&](const std::string& id) {
        auto has = [&](const std::shared_ptr<SoundItem>& item) { return item->soundId() == id; };
        return std::any_of(sounds.begin(), sounds.end(), has) ||
               (m_workingList && std::any_of(m_workingList->begin(), m_workingList->end(), has));
    };
    std::string id = DataSource::randomString();
    while (taken(id))
        id = DataSource::randomString();
    return id;
}

bool SoundManager::haveSoundItemSilence() const {
    auto sounds = allSounds();
    return std::any_of(sounds.begin(), sounds.end(), [](auto& item) { return item->isSilence(); });
}

bool SoundManager::haveBuildInSoundItemWithFileName(std::string_view name) const {
    for (auto& item : allSounds()) {
        if (auto builtIn = as<SoundItemBuildIn>(item); builtIn && builtIn->isSoundItemWithName(name))
            return true;
    }
    return false;
}

bool SoundManager::haveSoundItemInappWithItunesId(std::string_view itunesId,
                                                  std::string_view fileName) const {
    for (auto& item : allSounds()) {
        if (auto track = as<SoundItemInapp>(item);
            track && track->isSoundItemWithItunesID(itunesId, fileName))
            return true;
    }
    return false;
}

bool SoundManager::haveBonusItemInappWithBonusId(std::string_view bonusItemID,
                                                 std::string_view fileName) const {
    for (auto& item : allSounds()) {
        if (auto track = as<SoundItemBonus>(item);
            track && track->isSoundItemWithBonusItemID(bonusItemID, fileName))
            return true;
    }
    return false;
}

void SoundManager::notifySoundItemsChanged() {
    foundation::NotificationCenter::defaultCenter().post(kSoundManagerChangedNotification, this);
}

void SoundManager::checkMusicFiles() {
    std::vector<std::shared_ptr<SoundItem>> sounds;
    if (m_services.settings->objectForKey("AllSounds").array()) {
        sounds = allSounds();
        std::erase_if(sounds, [](auto& item) { return !item->isValid(); });
        sortSounds(sounds);
    }
    // Stored before the walk because the duplicate test in the loop reads the store and not this
    // vector.
    storeSounds(sounds);

    // The bundle's lull ("amb-") and alarm ("rng-") sounds, in the order the folder lists them.
    const auto& folder = m_services.bundle->resourcePath();
    std::error_code error;
    // A folder that cannot be opened ends the loop at once, leaving the sounds already stored. In
    // the body a failed file test merely skips the entry, since increment() sets error anew before
    // the loop looks at it.
    for (std::filesystem::recursive_directory_iterator walk(folder, error), end; !error && walk != end;
         walk.increment(error)) {
        if (!walk->is_regular_file(error))
            continue;
        // The prefix is tested on the path relative to the folder: "amb-Rain.caf" at the top gives
        // a lull sound, while "en.lproj/amb-Rain.caf" begins with "en" and gives 0.
        std::string name = walk->path().lexically_relative(folder).generic_string();
        int soundType = name.rfind("amb-", 0) == 0   ? kSoundTypeLull
                        : name.rfind("rng-", 0) == 0 ? kSoundTypeAlarm
                                                     : 0;
        if (soundType == 0 || haveBuildInSoundItemWithFileName(name))
            continue;
        auto item = SoundItemBuildIn::SoundItemWithName(name);
        item->setSoundType(soundType);
        sounds.push_back(item);
        // Stored after each addition, so that the next item's id is checked against this one;
        // m_workingList is not set in this scan.
        storeSounds(sounds);
    }
    if (!haveSoundItemSilence()) {
        auto silence = SoundItemSilence::silence();
        silence->setSoundType(kSoundTypeLull);
        sounds.push_back(silence);
    }
    sortSounds(sounds);
    storeSounds(sounds);
    // Done after sorting, because the repair takes the first item of the type: a silent lull item,
    // sorted to the front, becomes the fallback for the lull sound.
    repairSelectedId("SelectedMusicId", kSoundTypeLull, sounds);
    repairSelectedId("SelectedAlarmId", kSoundTypeAlarm, sounds);
}

void SoundManager::repairSelectedId(const char* key, int soundType,
                                    const std::vector<std::shared_ptr<SoundItem>>& sounds) {
    std::string chosen = m_services.settings->stringForKey(key);
    bool found =
        std::any_of(sounds.begin(), sounds.end(), [&](auto& item) { return item->soundId() == chosen; });
    if (found)
        return;
    // No item has the chosen id, for instance because its song was dropped by the scan. With no
    // item of the type either, the key keeps its old value.
    for (auto& item : sounds) {
        if (item->soundType() == soundType) {
            m_services.settings->setObject(key, item->soundId());
            return;
        }
    }
}

void SoundManager::checkInappMusicFiles() {
    auto sounds = allSounds();
    // Lets newUniqueSoundID see the items added below before they are stored. It points at a
    // local, so it has to be cleared before the method ends.
    m_workingList = &sounds;
    bool changed = false;
    for (const SoundPack& pack : m_services.catalog->inappItems()) {
        if (!pack.haveContentData || pack.type != SoundPack::soundPackType)
            continue;
        // A pack whose bank is neither of the two known ones gives alarm sounds.
        int soundType = pack.bank == "Relax" || pack.bankType == 1 ? kSoundTypeLull : kSoundTypeAlarm;
        for (const SoundPackTrack& track : pack.tracks) {
            if (!isSafeTrackFileName(track.name)) {
                foundation::logf("pack {}: track file name refused: \"{}\"", pack.productId, track.name);
                continue;
            }
            // Looks in sounds and not in the store, so a track listed twice in one pack is added
            // once.
            bool have = std::any_of(sounds.begin(), sounds.end(), [&](auto& item) {
                auto inapp = as<SoundItemInapp>(item);
                return inapp && inapp->isSoundItemWithItunesID(pack.productId, track.name);
            });
            if (have)
                continue;
            auto item = SoundItemInapp::SoundItemWithItunesId(pack.productId, track.name);
            item->setSoundType(soundType);
            sounds.push_back(item);
            changed = true;
        }
    }
    // The |= evaluates its right side even when changed is already true, so invalid tracks go in
    // either case. A track added above whose file is not on disk is dropped here too.
    changed |=
        std::erase_if(sounds, [](auto& item) { return as<SoundItemInapp>(item) && !item->isValid(); }) > 0;
    m_workingList = nullptr;
    sortSounds(sounds);
    storeSounds(sounds);
    if (changed)
        notifySoundItemsChanged();
}

void SoundManager::checkBonusMusicFiles() {
    auto sounds = allSounds();
    m_workingList = &sounds;
    bool changed = false;
    for (const BonusPackage& package : m_services.catalog->bonusItems()) {
        if (package.state == 0)
            continue;
        for (const SoundPackTrack& track : package.tracks) {
            if (!isSafeTrackFileName(track.name)) {
                foundation::logf("bonus {}: track file name refused: \"{}\"", package.bonusItemID,
                                 track.name);
                continue;
            }
            bool have = std::any_of(sounds.begin(), sounds.end(), [&](auto& item) {
                auto bonus = as<SoundItemBonus>(item);
                return bonus && bonus->isSoundItemWithBonusItemID(package.bonusItemID, track.name);
            });
            if (have)
                continue;
            foundation::logf("ADD: {}", track.name);
            auto item = SoundItemBonus::SoundItemWithBonusItemID(package.bonusItemID, track.name);
            item->setSoundType(package.type);
            sounds.push_back(item);
            changed = true;
        }
    }
    // Takes out the tracks of packages that left the catalogue or went to state 0. Other kinds
    // fail the cast and stay. A missing file does not count here.
    changed |=
        std::erase_if(sounds, [](auto& item) { return as<SoundItemBonus>(item) && !item->isValid(); }) > 0;
    m_workingList = nullptr;
    sortSounds(sounds);
    storeSounds(sounds);
    if (changed)
        notifySoundItemsChanged();
}

std::filesystem::path SoundManager::previewsFolder() const {
    // An empty cachesFolder means the sandbox's caches; a caller's own folder takes its place.
    auto caches =
        m_services.cachesFolder.empty() ? foundation::Sandbox::cachesPath() : m_services.cachesFolder;
    return caches / previewsFolderName;
}

} // namespace orvelle
