#pragma once

#include "app/tabs/NWViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace orvelle {

// The screen the news button shows when there is no news: a header and a text. Presented
// modally on the tablet. Main thread only.
class EmptyNewsViewController : public NWViewController {
public:
    // interfaceName: the file to load (none: the one named after the class).
    explicit EmptyNewsViewController(std::string interfaceName = {});
    void viewDidLoad() override;
    // Dismisses the screen, animated.
    void close();

    ui::Label* emptyNewsHeaderLabel() const { return m_emptyNewsHeaderLabel.get(); }
    ui::Label* emptyNewsTextLabel() const { return m_emptyNewsTextLabel.get(); }

private:
    std::shared_ptr<ui::Label> m_emptyNewsHeaderLabel;
    std::shared_ptr<ui::Label> m_emptyNewsTextLabel;
};

} // namespace orvelle
