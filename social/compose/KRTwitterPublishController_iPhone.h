#pragma once

#include "social/compose/ComposeFormBases.h"
#include "social/compose/KRTwitterPublishController.h"

namespace social {

// The phone form of the Twitter compose screen, on "twitter_background_iphone.jpg" with the
// panel "twitter_message_panel.png"; its right bar button "Post" publishes. Once it has
// disappeared it tells the delegate it is dismissed.
class KRTwitterPublishController_iPhone : public ComposePhoneForm<KRTwitterPublishController> {
public:
    KRTwitterPublishController_iPhone()
        : ComposePhoneForm("KRTwitterPublishController_iPhone", "twitter_background_iphone.jpg",
                           {"twitter_message_panel.png", 20, 18, std::nullopt, 0}) {}

    void viewDidDisappear(bool animated) override {
        ComposePhoneForm::viewDidDisappear(animated);
        tellDidDismiss();
    }
};

} // namespace social
