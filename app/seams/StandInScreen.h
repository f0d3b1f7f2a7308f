#pragma once

#include "app/tabs/NWViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace orvelle {

// A screen of a subsystem still to come: a plain view with its title in the middle. Made by
// class name through the controller registry, so that the real screen replaces it there.
class StandInScreen : public NWViewController {
public:
    StandInScreen(std::string className, std::string title);
    void viewDidLoad() override;
    ui::Label* titleLabel() const { return m_titleLabel.get(); }

private:
    std::shared_ptr<ui::Label> m_titleLabel;
};

} // namespace orvelle
