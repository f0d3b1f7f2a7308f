#pragma once

#include "app/seams/NorvaneTwitter.h"

namespace orvelle {

// The application's Twitter backed by the social components' status post
// (social::NorvaneTwitter). Main thread.
class TwitterAdapter : public NorvaneTwitter {
public:
    bool twitterIsAvailable() const override;
    void updateWithMessage(const std::string& message, std::weak_ptr<ui::ViewController> parentController,
                           std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                           ui::InterfaceOrientation forceDeviceOrientation) override;
};

} // namespace orvelle
