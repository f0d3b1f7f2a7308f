#pragma once

#include "core/sound/SoundManager.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packs {
class BonusItem;
class InappItem;
} // namespace packs

namespace packs_testing {

// What one test of the packs works in: a fresh home with the sound list's services, the
// content server (with the faults asked for), the catalogue refreshed from it with the network
// test forced on, and records of what the packs told the rest of the program: the item,
// bonus and sound-list notifications, the alerts and the idle timer's changes.
class PackWorld {
public:
    struct Alert {
        std::string title;
        std::string message;
        std::string button;
    };
    // One posted notification with the id of its item ("" for other objects).
    struct Posted {
        std::string name;
        std::string id;
        int state = -1;      // of a content item or bonus item
        double progress = 0; // of a content item
    };

    explicit PackWorld(std::vector<std::string> serverArguments = {});
    ~PackWorld();

    // "org.orvelle.alarm." + suffix.
    static std::string id(const std::string& suffix);
    std::shared_ptr<packs::InappItem> item(const std::string& suffix);
    std::shared_ptr<packs::BonusItem> bonus(const std::string& suffix);
    // The sound list on the catalogue, made on first use.
    orvelle::SoundManager& sounds();

    // Refreshes the catalogue and waits for both re-reads.
    void refresh();
    // Runs the main loop until condition holds (at most a minute); whether it held.
    bool settle(const std::function<bool()>& condition);
    // Runs the main loop's next turn, then until no content item or bonus package downloads or
    // unpacks.
    bool settleDownloads();

    std::size_t count(const std::string& name, const std::string& id = "") const;
    // The states an item or bonus showed in its change notifications, repeats folded.
    std::vector<int> states(const std::string& name, const std::string& id) const;
    // Server requests for a path.
    std::size_t requestsTo(const std::string& path) const;

    testing_support::ScopedEnvironment environment;
    sound_testing::SoundWorld world;
    testing_support::ContentServerProcess server;
    std::unique_ptr<packs::NWPurchasesManager> catalogue;
    std::vector<Posted> posted;
    std::vector<Alert> alerts;
    std::vector<bool> idleTimer; // disabled after each change of that

private:
    std::string idOf(const void* object) const;
    Posted describe(const foundation::Notification& n) const;

    std::vector<foundation::Observation> m_observations;
    std::unique_ptr<orvelle::SoundManager> m_sounds;
};

} // namespace packs_testing
