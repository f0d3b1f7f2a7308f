#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class WebView;
} // namespace ui

namespace orvelle {

// The help page of the settings tab: the bundle's "help_iPad.html" in the user's language,
// shown transparent over a background picture that follows the orientation ("help_bg.jpg"
// upright, "help_bg_land.jpg" on its side). Its pictures and links resolve to files of the
// bundle. Main thread only.
class HelpViewController : public ui::ViewController {
public:
    HelpViewController();

    // The page as shown on a screen of scale: at scale 2 every ".png" it names is its
    // "@2x.png".
    static std::string pageForScale(std::string page, double scale);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    // Shows the background of the orientation.
    void relocateSubviewsforOrientation(ui::InterfaceOrientation orientation);

    ui::WebView* helpWebView() const { return m_helpWebView.get(); }
    ui::ImageView* backgroundImageView() const { return m_backgroundImageView.get(); }

private:
    std::shared_ptr<ui::WebView> m_helpWebView;
    std::shared_ptr<ui::ImageView> m_backgroundImageView;
};

} // namespace orvelle
