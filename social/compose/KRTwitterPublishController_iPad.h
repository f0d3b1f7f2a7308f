#pragma once

#include "social/compose/ComposeFormBases.h"
#include "social/compose/KRTwitterPublishController.h"

namespace social {

// The tablet form of the Twitter compose screen: the panel and text view across the top under
// the title, the Twitter thumbnail at the left below them with the name and description beside
// it, and the publish button centred under them.
class KRTwitterPublishController_iPad : public ComposeTabletForm<KRTwitterPublishController> {
public:
    KRTwitterPublishController_iPad()
        : ComposeTabletForm("KRTwitterPublishController_iPad", "twitter_thumb.png") {}
};

} // namespace social
