#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "social/compose/ComposeForms.h"

#include <memory>
#include <optional>
#include <string>

namespace social {

// A tablet form of a compose screen (Screen, a Twitter or Facebook one): the layout of
// compose_forms::layOutTabletForm with the named thumbnail, on "modal_background.png", the
// description fitted to its text whenever it is about to appear. Portrait only.
template <class Screen>
class ComposeTabletForm : public Screen {
public:
    ui::ImageView* thumbnailImageView() const { return m_thumbnailImageView.get(); }

    std::optional<std::string> portraitBackgroundImageName() const override { return "modal_background.png"; }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return "modal_background.png";
    }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    void loadView() override {
        Screen::loadView();
        m_thumbnailImageView = compose_forms::layOutTabletForm(*this, m_thumbnailName);
    }
    void viewWillAppear(bool animated) override {
        compose_forms::fitDescription(*this);
        Screen::viewWillAppear(animated);
    }

protected:
    ComposeTabletForm(std::string className, std::string thumbnailName)
        : Screen(std::move(className)), m_thumbnailName(std::move(thumbnailName)) {}

private:
    std::string m_thumbnailName;
    std::shared_ptr<ui::ImageView> m_thumbnailImageView;
};

// A phone form of a compose screen: the layout of compose_forms::layOutPhoneForm in its
// look, on the named background, with a right bar button "Post"; the title, panel and text
// view placed when it is about to appear. Portrait only.
template <class Screen>
class ComposePhoneForm : public Screen {
public:
    std::optional<std::string> portraitBackgroundImageName() const override { return m_background; }
    std::optional<std::string> landscapeBackgroundImageName() const override { return m_background; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    void loadView() override {
        Screen::loadView();
        compose_forms::layOutPhoneForm(*this, m_look);
        this->addRightStandardNavigationButtonWithText(this->localized("Post"));
    }
    void viewWillAppear(bool animated) override {
        compose_forms::placePhoneForm(*this);
        Screen::viewWillAppear(animated);
    }

protected:
    ComposePhoneForm(std::string className, std::string background, compose_forms::PhoneLook look)
        : Screen(std::move(className)), m_background(std::move(background)), m_look(look) {}

private:
    std::string m_background;
    compose_forms::PhoneLook m_look;
};

} // namespace social
