#pragma once

#include "social/compose/KRFBPublishController.h"

namespace ui {
class ImageView;
}

namespace social {

// The tablet form of the Facebook compose screen: the panel and text view across the top under
// the title, the Facebook thumbnail at the left below them with the name and description beside
// it, and the publish button centred under them, on "modal_background.png". Portrait only.
class KRFBPublishController_iPad : public KRFBPublishController {
public:
    KRFBPublishController_iPad();
    ~KRFBPublishController_iPad() override;

    ui::ImageView* thumbnailImageView() const { return m_thumbnailImageView.get(); }

    std::optional<std::string> portraitBackgroundImageName() const override { return "modal_background.png"; }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return "modal_background.png";
    }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    void loadView() override;
    // The description follows its text on every appearance.
    void layoutPortrait() override;

private:
    std::shared_ptr<ui::ImageView> m_thumbnailImageView;
};

} // namespace social
