#pragma once

#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace media {
class Mixer;
class GainOutputVolume;
} // namespace media
namespace orvelle {
class SoundManager;
}

namespace orvelle {

// The catalogue, the sound list and the records of what the packs told the program, for
// the commands that buy packs and bonus tracks: change and "available" notifications counted
// by id, the alerts, the idle timer's state after each change and a bonus item's states.
class PackSession {
public:
    // On the sandbox set before; server empty: offline (the stored catalogue), with the
    // network test forced to reachable unless offline or no server.
    PackSession(const std::string& server, bool offline);
    ~PackSession();
    PackSession(const PackSession&) = delete;
    PackSession& operator=(const PackSession&) = delete;

    packs::NWPurchasesManager& catalogue() { return *m_catalogue; }
    // Refreshes the catalogue and waits for both re-reads.
    void refresh();
    // Runs the main loop until nothing is queued, downloading or unpacking, at most seconds;
    // whether it ended so.
    bool settle(double seconds);
    // Records the states that bonusId's item shows in its notifications.
    void watchBonusStates(const std::string& bonusId) { m_watchedBonus = bonusId; }
    // Saves the settings (the sound list).
    void save();

    // The result object: "items" (the ids given, unions with their members), "changes",
    // "available", "alerts", "idleTimer", "sounds", and "states" when a bonus is watched.
    foundation::Dictionary result(const std::vector<std::string>& itemIds);
    // The sound list's pack and bonus sounds.
    foundation::Array sounds();

private:
    std::string idOf(const void* object);

    std::unique_ptr<packs::NWPurchasesManager> m_catalogue;
    std::shared_ptr<media::Mixer> m_mixer;
    std::unique_ptr<media::GainOutputVolume> m_volume;
    std::unique_ptr<SoundManager> m_sounds;
    std::vector<foundation::Observation> m_observations;
    std::map<std::string, long long> m_changes;
    std::map<std::string, long long> m_available;
    foundation::Array m_alerts;
    foundation::Array m_idleTimer;
    std::optional<bool> m_lastIdle;
    std::string m_watchedBonus;
    foundation::Array m_bonusStates;
};

// The JSON of a result on one line.
void printResult(std::ostream& out, const foundation::Dictionary& result);

} // namespace orvelle
