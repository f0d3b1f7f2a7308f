#pragma once

#include "social/ads/KRAdsViewController.h"

namespace orvelle {

// The More tab's screen: the more-apps page with the program's own back button "_Loc_Back",
// which leaves the More tab through the tab container, and the page view
// "AdsViewControllerHD" logged each time it comes into view. Main thread only.
class AdsViewControllerHD : public social::KRAdsViewController {
public:
    explicit AdsViewControllerHD(std::shared_ptr<social::KRAdsScreenSource> source,
                                 social::AdsDevice device = social::currentAdsDevice());
    AdsViewControllerHD(std::shared_ptr<social::KRAdsScreenSource> source, social::AdsDevice device,
                        const foundation::Bundle& bundle);

    // The screen over the process-wide advert service's promotional screens.
    static std::shared_ptr<AdsViewControllerHD> adsViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The tab container leaves the More tab; without one the screen pops itself.
    void backNavigationButtonTapped() override;
};

} // namespace orvelle
