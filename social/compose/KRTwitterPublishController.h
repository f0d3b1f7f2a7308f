#pragma once

#include "social/compose/KRComposeScreen.h"

#include <memory>

namespace social {

class KRTwitterPublishControllerDelegate;

// The Twitter compose screen: the message to post, edited before it is sent. Publish and the
// right bar button hand the text to the delegate; Cancel tells it the screen is to go. Texts
// from "Localizable_KRTwitter", the publish button's from the application's main table.
// Main thread only; make it with std::make_shared.
class KRTwitterPublishController : public KRComposeScreen {
public:
    explicit KRTwitterPublishController(std::string className = "KRTwitterPublishController");
    ~KRTwitterPublishController() override;

    // Not owned.
    std::weak_ptr<KRTwitterPublishControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<KRTwitterPublishControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    void publishButtonTouched() override { publishMessage(); }
    void leftNavigationButtonTapped() override;
    void rightNavigationButtonTapped() override { publishMessage(); }

protected:
    void tellDidDismiss();

private:
    void publishMessage();

    std::weak_ptr<KRTwitterPublishControllerDelegate> m_delegate;
};

} // namespace social
