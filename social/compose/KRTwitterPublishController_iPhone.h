#pragma once

#include "social/compose/KRTwitterPublishController.h"

namespace social {

// The phone form of the Twitter compose screen, on "twitter_background_iphone.jpg", with a
// right bar button "Post". Once it has disappeared it tells the delegate it is dismissed.
// Portrait only.
class KRTwitterPublishController_iPhone : public KRTwitterPublishController {
public:
    KRTwitterPublishController_iPhone();
    ~KRTwitterPublishController_iPhone() override;

    std::optional<std::string> portraitBackgroundImageName() const override {
        return "twitter_background_iphone.jpg";
    }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return "twitter_background_iphone.jpg";
    }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};

} // namespace social
