#pragma once

#include "social/compose/ComposeFormBases.h"
#include "social/compose/KRFBPublishController.h"

namespace social {

// The phone form of the Facebook compose screen, on "facebook_publish_background.jpg", its
// panel "support_comment_panel.png" and its publish button on "options_button.png"; its right
// bar button "Post" publishes.
class KRFBPublishController_iPhone : public ComposePhoneForm<KRFBPublishController> {
public:
    KRFBPublishController_iPhone()
        : ComposePhoneForm("KRFBPublishController_iPhone", "facebook_publish_background.jpg",
                           {"support_comment_panel.png", 20, 18, "options_button.png", 12}) {}
};

} // namespace social
