#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace packs {

class MusicPackage;
class NWPurchasesManager;

// A bonus pack, unlocked by the advert service's reason word (makeAvailable): it owns the
// package of its tracks, mirrors the package's state and tells the rest of the program,
// posting kBonusItemAvailableNotification (on makeAvailable and every package change in a
// state other than 0) and kBonusItemInstalledNotification (a change in state 4), the bonus
// item as object. The catalogue makes them again after every re-read of its pack details;
// one that goes stops observing its package. A shared object (posts handed to the main loop
// hold it weakly). Main thread only.
class BonusItem : public std::enable_shared_from_this<BonusItem> {
public:
    static constexpr const char* kBonusItemAvailableNotification = "kBonusItemAvailableNotification";
    static constexpr const char* kBonusItemInstalledNotification = "kBonusItemInstalledNotification";

    // initWithBonusId: from the catalogue's bonus entry.
    BonusItem(NWPurchasesManager& catalogue, std::string bonusId);
    ~BonusItem();
    BonusItem(const BonusItem&) = delete;
    BonusItem& operator=(const BonusItem&) = delete;

    // Unless installed: state 1, the "added" alert, the available notification, and with the
    // network the package's download.
    void makeAvailable();
    int state() const { return m_state; }
    std::filesystem::path musicPackageContentDir() const;
    // Posts name with this item as object; from another thread handed to the main loop.
    void notifyChange(const char* name);
    void musicPackageStateChanged();

    const std::string& bonusItemID() const { return m_bonusItemID; }
    const std::string& reason() const { return m_reason; }
    const foundation::Array& tracks() const { return m_tracks; }
    int type() const { return m_type; }
    const std::shared_ptr<MusicPackage>& musicPackage() const { return m_musicPackage; }

private:
    NWPurchasesManager& m_catalogue;
    const std::string m_bonusItemID;
    std::string m_reason;
    foundation::Array m_tracks;
    const int m_type = 0; // never set: the sound items copy it
    int m_state = 0;
    std::shared_ptr<MusicPackage> m_musicPackage;
    std::vector<foundation::Observation> m_observations;
};

} // namespace packs
