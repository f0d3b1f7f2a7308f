#pragma once

#include "app/seams/AdvertServiceRequestsManager.h"

#include <memory>

namespace advert {
class AdvertServiceRequestsManager;
} // namespace advert

namespace packs {
class NWPurchasesManager;
} // namespace packs

namespace orvelle {

// The program's handler of the advert service's requests (advert::AdvertServiceRequestsManager):
// a bonus track it is asked for is the pack catalogue's bonus item of that reason, made
// available. Main thread only.
class RequestsManagerAdapter : public AdvertServiceRequestsManager {
public:
    explicit RequestsManagerAdapter(packs::NWPurchasesManager& catalogue);
    ~RequestsManagerAdapter() override;

private:
    std::unique_ptr<advert::AdvertServiceRequestsManager> m_manager;
};

} // namespace orvelle
