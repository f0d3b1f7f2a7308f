#pragma once

#include "social/compose/KRComposeScreen.h"

#include <functional>

namespace social {

// The Facebook compose screen: the message of a feed post, edited before it is sent. Cancel
// runs the left button's block; Publish (and the phone form's right bar button) publishes,
// which runs the right button's block; a block not set is skipped. Texts from
// "Localizable_KRFacebook". Main thread only; make it with std::make_shared.
class KRFBPublishController : public KRComposeScreen {
public:
    using Block = std::function<void()>;

    explicit KRFBPublishController(std::string className = "KRFBPublishController");
    ~KRFBPublishController() override;

    const Block& leftButtonBlock() const { return m_leftButtonBlock; }
    void setLeftButtonBlock(Block block) { m_leftButtonBlock = std::move(block); }
    const Block& rightButtonBlock() const { return m_rightButtonBlock; }
    void setRightButtonBlock(Block block) { m_rightButtonBlock = std::move(block); }

    std::optional<std::string> portraitBackgroundImageName() const override {
        return "iphone_images/fb_background.png";
    }

    // Runs the right button's block.
    void publish();
    void publishButtonTouched() override { publish(); }
    void leftNavigationButtonTapped() override;
    void rightNavigationButtonTapped() override { publish(); }

private:
    // Runs a copy of block (it may replace itself or close the screen).
    void run(const Block& block);

    Block m_leftButtonBlock;
    Block m_rightButtonBlock;
};

} // namespace social
