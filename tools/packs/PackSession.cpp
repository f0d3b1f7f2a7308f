/*
 * Holds the catalogue, the sound list and the record of notifications that the pack commands work
 * with. The constructor builds the catalogue and registers observers that count changes, collect
 * alerts and note idle timer switches. refresh updates the catalogue and builds the SoundManager
 * on it, settle drives the main run loop until no download or unpacking is left, and result
 * gathers what was recorded into one dictionary. A reachability value is forced from construction
 * until the session is destroyed.
 */
#include "tools/packs/PackSession.h"

#include "core/settings/DataSource.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundManager.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "packs/items/MusicPackage.h"
#include "packs/loaders/KRLoadingManager.h"
#include "platform/device/IdleTimer.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/GainOutputVolume.h"
#include "platform/media/Mixer.h"
#include "platform/net/Reachability.h"

#include <chrono>
#include <thread>

namespace orvelle {

namespace fs = std::filesystem;
using foundation::Dictionary;
using foundation::Value;
using packs::BonusItem;
using packs::InappItem;

namespace {

Dictionary counts(const std::map<std::string, long long>& byId) {
    Dictionary dictionary;
    for (const auto& [id, count] : byId)
        dictionary.set(id, count);
    return dictionary;
}

// The files under folder, relative to it, sorted.
foundation::Array filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms keep the walk from throwing on file errors: a missing folder gives an
    // empty list, and an error on the way ends the walk with the files found so far.
    if (fs::is_directory(folder, error))
        for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
             it.increment(error))
            if (it->is_regular_file(error))
                files.push_back(fs::relative(it->path(), folder, error).string());
    // Directory iteration has no fixed order, so the sort is what makes the output repeatable.
    std::sort(files.begin(), files.end());
    return foundation::Array(files.begin(), files.end());
}

} // namespace

// m_volume is built from m_mixer, so the class must declare the mixer first. The observers capture
// this, which ties their handles in m_observations to the life of the session.
PackSession::PackSession(const std::string& server, bool offline)
    : m_mixer(std::make_shared<media::Mixer>(48000, 2)),
      m_volume(std::make_unique<media::GainOutputVolume>(m_mixer)) {
    // Reachable only when the session is not offline and also has a server; an empty server alone
    // is enough to force false.
    net::Reachability::force(!offline && !server.empty());
    auto sources = packs::CatalogueSources::standard();
    sources.serverUrl = server;
    while (sources.serverUrl.ends_with('/'))
        sources.serverUrl.pop_back();
    m_catalogue = std::make_unique<packs::NWPurchasesManager>(sources);
    m_catalogue->setAlertPresenter(
        [this](const std::string& title, const std::string& message, const std::string&) {
            m_alerts.push_back(Dictionary{{"title", title}, {"message", message}});
        });
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_observations.push_back(
        center.addObserver(InappItem::kInappItemChangedNotification, nullptr,
                           [this](const foundation::Notification& n) { ++m_changes[idOf(n.object)]; }));
    for (const char* name :
         {InappItem::kInappItemAvailableNotification, BonusItem::kBonusItemAvailableNotification})
        m_observations.push_back(center.addObserver(
            name, nullptr, [this](const foundation::Notification& n) { ++m_available[idOf(n.object)]; }));
    // A second observer on the notification the loop above already counts; this one records the
    // states of the watched bonus. Equal neighbours are stored once: 1, 1, 2 becomes 1, 2, while
    // 1, 2, 1 keeps all three.
    m_observations.push_back(center.addObserver(
        BonusItem::kBonusItemAvailableNotification, nullptr, [this](const foundation::Notification& n) {
            // The cast relies on this notification being posted with a BonusItem as its object.
            // The pointer is used only after idOf has found it in the catalogue under the watched
            // id.
            auto* bonus = static_cast<const BonusItem*>(n.object);
            if (m_watchedBonus.empty() || idOf(n.object) != m_watchedBonus)
                return;
            Value state(bonus->state());
            if (m_bonusStates.empty() || m_bonusStates.back() != state)
                m_bonusStates.push_back(state);
        }));
    m_observations.push_back(
        center.addObserver(device::IdleTimer::idleTimerChangedNotification, &device::IdleTimer::shared(),
                           [this](const foundation::Notification& n) {
                               bool disabled = n.userInfo[device::IdleTimer::userInfoDisabledKey].boolValue();
                               // A repeat of the last value adds nothing, so the list holds only
                               // the switches.
                               if (m_lastIdle != disabled)
                                   m_idleTimer.push_back(disabled ? "disabled" : "enabled");
                               m_lastIdle = disabled;
                           }));
}

PackSession::~PackSession() {
    // The order matters: the observers go first because their lambdas use the catalogue through
    // idOf, then the sound manager, which was given a pointer to the catalogue's sound catalog.
    m_observations.clear();
    m_sounds.reset();
    m_catalogue.reset();
    // nullopt takes the forced value back, so that it does not outlast the session.
    net::Reachability::force(std::nullopt);
}

void PackSession::refresh() {
    m_catalogue->updateProductsInfo();
    while (m_catalogue->runningRefreshes() > 0) {
        foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The sound list reads the catalogue as it is now.
    SoundManager::Services services;
    // The services carry plain pointers to the sound catalog and the volume, so both must outlive
    // m_sounds. A later refresh replaces the manager built here.
    services.catalog = &m_catalogue->soundCatalog();
    services.mixer = m_mixer;
    services.outputVolume = m_volume.get();
    m_sounds = std::make_unique<SoundManager>(services);
}

// Returns true once nothing is busy and false when the deadline passes first. The deadline is
// looked at only while work remains, so an idle session settles even with 0 seconds.
bool PackSession::settle(double seconds) {
    auto busy = [this] {
        // An empty loader list is not enough: an item can still be unpacking its archive after its
        // download has ended, so items and bonus packs are asked as well.
        if (packs::KRLoadingManager::manager().loaderCount() > 0)
            return true;
        for (const auto& item : m_catalogue->inappItems())
            if (item->itemLoader() || item->isUnpacking())
                return true;
        for (const auto& bonus : m_catalogue->bonusItems())
            if (bonus->musicPackage()->itemLoader() || bonus->musicPackage()->isUnpacking())
                return true;
        return false;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Without this turn, work that is scheduled but not yet started could look like no work at
    // all, and settle would return too early.
    foundation::RunLoop::main().runPending(); // what was scheduled for the next turn
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A last turn lets callbacks queued by the final step run before the caller reads the
    // counters.
    foundation::RunLoop::main().runPending();
    return true;
}

void PackSession::save() {
    // A failed save is only logged; it does not reach the caller or change the exit status.
    if (auto saved = DataSource::source().saveData(); !saved)
        foundation::logf("orvelle-packs: the settings were not saved: {}", saved.error().message());
}

// Finds the id by comparing addresses and never follows the pointer, so an unknown or null sender
// simply gives an empty string. The observers then count it under that empty key.
std::string PackSession::idOf(const void* object) {
    for (const auto& item : m_catalogue->inappItems())
        if (item.get() == object)
            return item->productId();
    for (const auto& bonus : m_catalogue->bonusItems())
        if (bonus.get() == object)
            return bonus->bonusItemID();
    return "";
}

foundation::Array PackSession::sounds() {
    // Lets a caller ask for sounds without a refresh of its own, at the cost of waiting for one
    // here.
    if (!m_sounds)
        refresh();
    foundation::Array found;
    for (const auto& sound : m_sounds->allSounds()) {
        const char* kind = nullptr;
        std::string id;
        std::optional<fs::path> file;
        if (auto* inapp = dynamic_cast<const SoundItemInapp*>(sound.get())) {
            kind = "inapp";
            id = inapp->itunesId();
            file = inapp->fileName();
        } else if (auto* bonus = dynamic_cast<const SoundItemBonus*>(sound.get())) {
            kind = "bonus";
            id = bonus->bonusItemID();
            file = bonus->fileName();
        }
        // Sounds that are neither in-app nor bonus items have no kind and are left out.
        if (!kind)
            continue;
        found.push_back(Dictionary{{"kind", kind},
                                   {"id", id},
                                   {"fileName", file ? file->filename().string() : std::string()},
                                   {"title", sound->displayName()},
                                   {"type", sound->soundType() == kSoundTypeLull    ? "lull"
                                            : sound->soundType() == kSoundTypeAlarm ? "alarm"
                                                                                    : "none"}});
    }
    return found;
}

foundation::Dictionary PackSession::result(const std::vector<std::string>& itemIds) {
    std::vector<std::string> ids;
    // An item is followed by its union members, one level deep: A with members B and C gives A, B,
    // C. Duplicates are kept, so an id that is both asked for and a member appears twice.
    for (const std::string& id : itemIds) {
        ids.push_back(id);
        if (auto item = m_catalogue->inappItemWithProductId(id))
            for (const std::string& member : item->unionItems())
                ids.push_back(member);
    }
    foundation::Array items;
    // A product id is tried before a bonus id. An id that is neither still gets a record, with an
    // empty state and no files, so the output has one entry for each id.
    for (const std::string& id : ids) {
        if (auto item = m_catalogue->inappItemWithProductId(id))
            items.push_back(
                Dictionary{{"id", id}, {"state", item->state()}, {"files", filesUnder(item->contentDir())}});
        else if (auto bonus = m_catalogue->bonusItemWithId(id))
            items.push_back(Dictionary{{"id", id},
                                       {"state", bonus->state()},
                                       {"files", filesUnder(bonus->musicPackageContentDir())}});
        else
            items.push_back(Dictionary{{"id", id}, {"state", Value()}, {"files", foundation::Array()}});
    }
    // Braces evaluate from left to right, so the counts and alerts are copied before sounds(),
    // which may itself run a refresh.
    Dictionary result{
        {"items", items},     {"changes", counts(m_changes)}, {"available", counts(m_available)},
        {"alerts", m_alerts}, {"idleTimer", m_idleTimer},     {"sounds", sounds()}};
    // The states key is there whenever a bonus is watched, even if no state was recorded, and
    // absent otherwise.
    if (!m_watchedBonus.empty())
        result.set("states", m_bonusStates);
    return result;
}

void printResult(std::ostream& out, const foundation::Dictionary& result) {
    out << foundation::Json::serialize(Value(result)).value_or("{}") << "\n";
}

} // namespace orvelle
