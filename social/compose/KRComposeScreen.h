#pragma once

#include "social/screens/KRViewController.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Button;
class ImageView;
class Label;
class PopoverController;
class TextView;
} // namespace ui

namespace social {

// What the two compose screens share: a post's message in a text view the user edits, over
// a panel picture, under the title label "Message", with the name and description of what is
// posted below it, a publish button, and a cancel button on the left of the navigation bar.
// The views are made with the screen and laid out when its view loads; the forms place them.
// Main thread only.
class KRComposeScreen : public KRViewController {
public:
    ~KRComposeScreen() override;

    ui::Label& titleLabel() const { return *m_titleLabel; }
    ui::TextView& textView() const { return *m_textView; }
    ui::Label& nameLabel() const { return *m_nameLabel; }
    ui::Label& descriptionLabel() const { return *m_descriptionLabel; }
    ui::ImageView& panelImageView() const { return *m_panelImageView; }
    ui::Button& publishButton() const { return *m_publishButton; }

    void loadView() override;
    void viewDidDisappear(bool animated) override;
    virtual void publishButtonTouched() = 0;

    // Keeps the popover the screen shows in until the screen disappears.
    void holdPopover(std::shared_ptr<ui::PopoverController> popover) { m_popover = std::move(popover); }

    // A text of the screen's strings table.
    std::string localized(std::string_view key) const;

protected:
    // table: the screen's strings table; the publish button's title is publishKey of
    // publishTable (the application's main table when empty).
    KRComposeScreen(std::string className, std::string table, std::string publishKey,
                    std::string publishTable);

private:
    std::string m_table;
    std::string m_publishKey;
    std::string m_publishTable;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::ImageView> m_panelImageView;
    std::shared_ptr<ui::Button> m_publishButton;
    std::shared_ptr<ui::PopoverController> m_popover;
};

} // namespace social
