#pragma once

#include "social/twitter/KRTwitter.h"

namespace social {

// The program's Twitter poster: no tag, no compose screen.
class NorvaneTwitter : public KRTwitter {
public:
    using KRTwitter::KRTwitter;

    // Makes a poster, sets the five values and starts the post; the poster keeps itself alive
    // until the post ends.
    static void updateWithMessage(const std::string& message,
                                  std::weak_ptr<ui::ViewController> parentController,
                                  std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                                  int forceDeviceOrientation, AlertPresenter presenter = {});
};

} // namespace social
