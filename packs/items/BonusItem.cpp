/*
 * Builds a bonus item from its catalogue entry and keeps its state in step with the music package
 * made from the same entry. A request runs from makeAvailable() to the package's getContent(); the
 * package's notifications come back through musicPackageStateChanged(), which copies the state and
 * posts the item's own notifications. Both paths write m_state, so a package change replaces the
 * requested state.
 */
#include "packs/items/BonusItem.h"

#include "core/localization/Localization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/MusicPackage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"

namespace packs {

using Catalogue = NWPurchasesManager;

BonusItem::BonusItem(NWPurchasesManager& catalogue, std::string bonusId)
    : m_catalogue(catalogue), m_bonusItemID(std::move(bonusId)) {
    const foundation::Dictionary* found = catalogue.bonusAdditionalInfoWithIdentifier(m_bonusItemID);
    // An id with no entry works on an empty dictionary: reason and tracks stay empty, and the
    // package gets the bonus id.
    const foundation::Dictionary entry = found ? *found : foundation::Dictionary();
    if (const std::string* reason = entry[Catalogue::NWPurchasesManagerBonusItemInfoReasonKey].string())
        m_reason = *reason;
    if (const foundation::Array* tracks = entry[Catalogue::NWPurchasesManagerBonusItemInfoTracksKey].array())
        m_tracks = *tracks;
    // The package's id is the entry's; an entry without one keeps the bonus id.
    const std::string* packageId = entry[Catalogue::NWPurchasesManagerBonusItemInfoIdKey].string();
    m_musicPackage = std::make_shared<MusicPackage>(catalogue, packageId ? *packageId : m_bonusItemID, entry);
    m_musicPackage->setMusicPackageName(
        orvelle::Localization::Instance().localizationForKey("_Loc_BonusTrackTitle"));
    auto& center = foundation::NotificationCenter::defaultCenter();
    for (const char* name :
         {MusicPackage::kMusicPackageChangedNotification, MusicPackage::kMusicPackageAvailableNotification})
        m_observations.push_back(
            center.addObserver(name, m_musicPackage.get(),
                               [this](const foundation::Notification&) { musicPackageStateChanged(); }));
    // Read directly, as no notification has come yet; without it an installed pack would count as
    // state 0 until the package's next change.
    m_state = m_musicPackage->state();
}

BonusItem::~BonusItem() = default;

std::filesystem::path BonusItem::musicPackageContentDir() const {
    return m_musicPackage->contentDirectory();
}

void BonusItem::makeAvailable() {
    if (m_state == MusicPackage::stateInstalled)
        return;
    // Set before the alert and the notification, so that observers reading state() already see the
    // request.
    m_state = MusicPackage::stateRequested;
    m_catalogue.presentAlert("", orvelle::Localization::Instance().localizationForKey("BonusTrackAdded"),
                             "OK");
    notifyChange(kBonusItemAvailableNotification);
    if (net::Reachability::isReachable())
        m_musicPackage->getContent();
}

void BonusItem::musicPackageStateChanged() {
    m_state = m_musicPackage->state();
    if (m_state == MusicPackage::stateNone)
        return;
    notifyChange(kBonusItemAvailableNotification);
    if (m_state == MusicPackage::stateInstalled)
        notifyChange(kBonusItemInstalledNotification);
}

void BonusItem::notifyChange(const char* name) {
    if (!foundation::RunLoop::isMainThread()) {
        // name is captured as a bare pointer, so it has to outlive the post, as the class's string
        // constants do.
        foundation::RunLoop::main().post([weak = weak_from_this(), name] {
            if (auto item = weak.lock())
                item->notifyChange(name);
        });
        return;
    }
    foundation::NotificationCenter::defaultCenter().post(name, this);
}

} // namespace packs
