/*
 * Builds the surroundings for one packs test and turns what the packs post into plain records that
 * a test can compare. The constructor resets process-wide state, attaches recorders to the default
 * notification center and ends with a catalogue refresh, so a test starts with the catalogue
 * already read. From then on notifications and alerts collect in posted, alerts and idleTimer,
 * which count and states summarise. The waiting helpers run the main loop until a condition holds
 * instead of sleeping. Teardown goes in dependency order: downloads settle, users of the catalogue
 * go, then the catalogue itself.
 */
#include "tests/packs/PackWorld.h"

#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "packs/items/MusicPackage.h"
#include "packs/loaders/KRLoadingManager.h"
#include "platform/device/IdleTimer.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "tests/packs/MainLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace packs_testing {

using packs::BonusItem;
using packs::InappItem;
using packs::MusicPackage;

// Members are built in the order the header declares them, so environment and world exist before
// the server is started.
PackWorld::PackWorld(std::vector<std::string> serverArguments) : server(std::move(serverArguments)) {
    // No test reaches the machine's own system bus for the idle timer's inhibitor.
    environment.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (world.home.path() / "no-bus").string());
    // Comes before the catalogue is made, so that it starts from reset defaults.
    foundation::UserDefaults::resetStandardForTesting();
    net::Reachability::force(true);
    packs::CatalogueSources sources = packs::CatalogueSources::standard();
    sources.serverUrl = server.url();
    sources.language = [] { return std::string("en"); };
    catalogue = std::make_unique<packs::NWPurchasesManager>(sources);
    catalogue->setAlertPresenter(
        [this](const std::string& title, const std::string& message, const std::string& button) {
            alerts.push_back({title, message, button});
        });
    auto& center = foundation::NotificationCenter::defaultCenter();
    // These observers name no sender, because the items are not known yet; describe finds out
    // afterwards which one posted.
    for (const char* name :
         {InappItem::kInappItemChangedNotification, InappItem::kInappItemAvailableNotification,
          BonusItem::kBonusItemAvailableNotification, BonusItem::kBonusItemInstalledNotification,
          orvelle::kSoundManagerChangedNotification})
        m_observations.push_back(center.addObserver(
            name, nullptr, [this](const foundation::Notification& n) { posted.push_back(describe(n)); }));
    m_observations.push_back(
        center.addObserver(device::IdleTimer::idleTimerChangedNotification, &device::IdleTimer::shared(),
                           [this](const foundation::Notification& n) {
                               bool disabled = n.userInfo[device::IdleTimer::userInfoDisabledKey].boolValue();
                               // Only a value that differs from the last one is kept: true, true,
                               // false is recorded as true, false.
                               if (idleTimer.empty() || idleTimer.back() != disabled)
                                   idleTimer.push_back(disabled);
                           }));
    // Runs after the observers are attached, so whatever the first refresh posts is already in
    // posted when the test body begins.
    refresh();
}

PackWorld::~PackWorld() {
    // The result is ignored on purpose of teardown: a wait that runs out must not stop the steps
    // below.
    settleDownloads();
    // The sound manager holds a pointer into the catalogue, so it has to go first.
    m_sounds.reset();
    // The recorders reach the catalogue through describe, which does not check it for null, so
    // they must be detached before the reset below.
    m_observations.clear();
    catalogue.reset();
    net::Reachability::force(std::nullopt);
    foundation::UserDefaults::resetStandardForTesting();
}

std::string PackWorld::id(const std::string& suffix) {
    return "org.orvelle.alarm." + suffix;
}

// An unknown suffix marks the test as failed but still returns the null pointer, so the caller
// carries on with it.
std::shared_ptr<InappItem> PackWorld::item(const std::string& suffix) {
    auto found = catalogue->inappItemWithProductId(id(suffix));
    EXPECT_TRUE(found) << suffix;
    return found;
}

std::shared_ptr<BonusItem> PackWorld::bonus(const std::string& suffix) {
    auto found = catalogue->bonusItemWithId(id(suffix));
    EXPECT_TRUE(found) << suffix;
    return found;
}

orvelle::SoundManager& PackWorld::sounds() {
    if (!m_sounds) {
        auto services = world.services();
        // This address points into the catalogue; the manager must not outlive it.
        services.catalog = &catalogue->soundCatalog();
        m_sounds = std::make_unique<orvelle::SoundManager>(services);
    }
    return *m_sounds;
}

void PackWorld::refresh() {
    catalogue->updateProductsInfo();
    EXPECT_TRUE(settle([&] { return catalogue->runningRefreshes() == 0; }));
}

bool PackWorld::settle(const std::function<bool()>& condition) {
    return runMainLoopUntil(condition);
}

bool PackWorld::settleDownloads() {
    // Without this turn the condition below could hold at once, while a download is still only
    // scheduled.
    foundation::RunLoop::main().runPending(); // what was scheduled for the next turn
    return settle([&] {
        // Without a catalogue the left side decides and the answer is true; with one, a loader
        // still registered makes it false.
        if (!catalogue || packs::KRLoadingManager::manager().loaderCount() > 0)
            return !catalogue;
        for (const auto& item : catalogue->inappItems())
            if (item->itemLoader() || item->isUnpacking())
                return false;
        for (const auto& bonus : catalogue->bonusItems())
            if (bonus->musicPackage()->itemLoader() || bonus->musicPackage()->isUnpacking())
                return false;
        return true;
    });
}

// The address is only compared, never dereferenced, so a sender of any type may be passed.
std::string PackWorld::idOf(const void* object) const {
    if (!object || !catalogue)
        return "";
    for (const auto& item : catalogue->inappItems())
        if (item.get() == object)
            return item->productId();
    for (const auto& bonus : catalogue->bonusItems())
        if (bonus.get() == object)
            return bonus->bonusItemID();
    return "";
}

// Copies the state as it is when the observer is called, so later changes do not alter the entry.
// A sender outside the catalogue keeps state -1 and progress 0.
PackWorld::Posted PackWorld::describe(const foundation::Notification& n) const {
    Posted entry{n.name, idOf(n.object)};
    for (const auto& item : catalogue->inappItems())
        if (item.get() == n.object) {
            entry.state = item->state();
            entry.progress = item->downloadProgress();
        }
    for (const auto& bonus : catalogue->bonusItems())
        if (bonus.get() == n.object)
            entry.state = bonus->state();
    return entry;
}

// An empty id matches entries of every id, unlike in states, where it matches only entries whose
// id is empty.
std::size_t PackWorld::count(const std::string& name, const std::string& id) const {
    return std::count_if(posted.begin(), posted.end(), [&](const Posted& entry) {
        return entry.name == name && (id.empty() || entry.id == id);
    });
}

// Only neighbouring repeats are folded: 1, 1, 2, 1 gives 1, 2, 1.
std::vector<int> PackWorld::states(const std::string& name, const std::string& id) const {
    std::vector<int> found;
    for (const Posted& entry : posted)
        if (entry.name == name && entry.id == id && (found.empty() || found.back() != entry.state))
            found.push_back(entry.state);
    return found;
}

std::size_t PackWorld::requestsTo(const std::string& path) const {
    std::size_t found = 0;
    // A log that does not parse, or is not an array, counts as 0 requests.
    auto requests = foundation::Json::parse(server.requestsJson());
    if (requests && requests->array())
        for (const foundation::Value& request : *requests->array())
            if (request["path"].stringValue() == path)
                ++found;
    return found;
}

} // namespace packs_testing
