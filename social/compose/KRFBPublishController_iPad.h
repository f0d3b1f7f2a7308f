#pragma once

#include "social/compose/ComposeFormBases.h"
#include "social/compose/KRFBPublishController.h"

namespace social {

// The tablet form of the Facebook compose screen: the panel and text view across the top
// under the title, the Facebook thumbnail at the left below them with the name and
// description beside it, and the publish button centred under them.
class KRFBPublishController_iPad : public ComposeTabletForm<KRFBPublishController> {
public:
    KRFBPublishController_iPad() : ComposeTabletForm("KRFBPublishController_iPad", "fb_thumb.png") {}
};

} // namespace social
