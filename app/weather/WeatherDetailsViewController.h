#pragma once

#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class View;
}

namespace orvelle {

class WeatherManager;

// The full weather screen, presented modally from the main screen's weather block: the
// place, today's date, the weather now, the next three parts of the day and six days ahead,
// each value in the units the user chose. Portrait shows the file named after the class;
// landscape lays the root of "WeatherDetailsViewController_landscape" over it. The labels and
// pictures of the groups are reached by their outlet names ("forecast3WindLabel"); a name the
// shown file lacks is skipped. The screen reads the weather when it loads and after each
// rotation step. Main thread only.
class WeatherDetailsViewController : public ui::ViewController {
public:
    static constexpr const char* pageName = "WeatherDetailsViewController";
    static constexpr const char* landscapeInterfaceName = "WeatherDetailsViewController_landscape";

    // weather: the manager whose forecast is shown (nullptr: the program's).
    explicit WeatherDetailsViewController(WeatherManager* weather = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;

    // Fills every outlet from the weather manager.
    void loadWeatherData();
    // Dismisses the screen, animated.
    void close();

    // The view the outlet of that name names now (the landscape file's while it is shown), or
    // nullptr when neither file has it.
    ui::View* outletNamed(std::string_view name) const;
    // The landscape file's root while it lies over the view, else nullptr.
    ui::View* viewLandscape() const { return m_viewLandscape.get(); }

private:
    void showLandscapeInterface();
    void hideLandscapeInterface();
    void setText(const std::string& outlet, const std::string& text) const;
    void setImage(const std::string& outlet, const std::string& imageName) const;
    WeatherManager& weather() const;

    WeatherManager* m_weather;
    // Every outlet by name, bound to the loaded files' views; the portrait views are kept
    // aside while the landscape file's stand in their place.
    std::map<std::string, std::shared_ptr<ui::View>, std::less<>> m_outlets;
    std::map<std::string, std::shared_ptr<ui::View>, std::less<>> m_portraitOutlets;
    std::shared_ptr<ui::View> m_viewLandscape;
};

} // namespace orvelle
