#pragma once

#include <string>

namespace social {

class KRTwitterPublishController;

// Told by the Twitter compose screen what the user does with the message. Main thread only.
class KRTwitterPublishControllerDelegate {
public:
    virtual ~KRTwitterPublishControllerDelegate() = default;
    // Publish (or Post) was touched with the message as it stands.
    virtual void krTwitterPublishControllerPublishWithMessage(KRTwitterPublishController& screen,
                                                              const std::string& message) = 0;
    // Cancel was touched.
    virtual void willDismissKRTwitterPublishController(KRTwitterPublishController& screen) = 0;
    // The screen has gone (the phone form tells this once it has disappeared).
    virtual void didDismissKRTwitterPublishController(KRTwitterPublishController& screen) = 0;
};

} // namespace social
