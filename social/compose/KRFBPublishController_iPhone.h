#pragma once

#include "social/compose/KRFBPublishController.h"

namespace social {

// The phone form of the Facebook compose screen, on "facebook_publish_background.jpg", its
// publish button on "options_button.png", with a right bar button "Post" that publishes.
// Portrait only.
class KRFBPublishController_iPhone : public KRFBPublishController {
public:
    KRFBPublishController_iPhone();
    ~KRFBPublishController_iPhone() override;

    std::optional<std::string> portraitBackgroundImageName() const override {
        return "facebook_publish_background.jpg";
    }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return "facebook_publish_background.jpg";
    }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    void loadView() override;
    void viewWillAppear(bool animated) override;
};

} // namespace social
