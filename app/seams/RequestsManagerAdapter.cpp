/*
 * Connects the advert service's bonus requests to the pack catalogue through a callback given to
 * the wrapped manager.
 */
#include "app/seams/RequestsManagerAdapter.h"

#include "advert/requests/AdvertServiceRequestsManager.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/BonusItem.h"

namespace orvelle {

// The callback holds the catalogue by reference, so the catalogue must outlive this adapter. A
// reason without a bonus item is ignored.
RequestsManagerAdapter::RequestsManagerAdapter(packs::NWPurchasesManager& catalogue)
    : m_manager(
          std::make_unique<advert::AdvertServiceRequestsManager>([&catalogue](const std::string& reason) {
              if (auto item = catalogue.bonusItemWithReason(reason))
                  item->makeAvailable();
          })) {}

// Defined here because destroying the unique_ptr needs the complete manager type, which the header
// only declares.
RequestsManagerAdapter::~RequestsManagerAdapter() = default;

} // namespace orvelle
