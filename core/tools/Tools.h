#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Image;
class NavigationController;
class View;
class ViewController;
} // namespace ui

namespace orvelle {

// General services of the maker's library: device identification, screens made by class
// name, images at the screen's scale, a comment stripper, the first-responder search and the
// launch and activation counters kept in the settings store ("AppLaunchCount",
// "AppActiveCount", "AppVersion"). Main thread only.
class Tools {
public:
    // The one object, made on first use.
    static Tools& Instance();

    // The text without comments: first every "/*" up to the next "*/" (both included), then
    // every "//" up to the next line break (kept). A "/*" or "//" without its end stops
    // that pass and stays.
    static std::string removeCPPStyleCommentsFromString(std::string_view text);

    // The object that last reported itself visible (kept alive); cleared when that same
    // object disappears.
    void itemAppear(std::shared_ptr<const void> item);
    void itemDisappear(const std::shared_ptr<const void>& item);
    const std::shared_ptr<const void>& visibleItem() const { return m_visibleItem; }

    // Report hooks; they have no effect.
    void eventHappened(std::string_view event, std::string_view label, long value);
    void sysEventHappened(std::string_view event, std::string_view label, long value);

    std::int64_t appActiveCount() const;
    void increaseAppActiveCount();
    std::int64_t runCount() const;
    void increaseRunCount();

    // appVersion() becomes the bundle's "CFBundleVersion", oldAppVersion() the stored
    // "AppVersion", and the new version is stored.
    void updateVersionData();
    const std::string& appVersion() const { return m_appVersion; }
    const std::string& oldAppVersion() const { return m_oldAppVersion; }

    // A launch: reported, the version data updated, both counters raised and the store saved.
    void appStart();
    void appGoToForeground();
    void appGoToBackgound();
    void appTerminate();

    // This program is the tablet build.
    static bool isIPad() { return true; }
    // The machine's hardware name (uname's machine: "x86_64", "aarch64").
    static std::string platform();
    // The model's name for a known identifier, else the identifier.
    static std::string platformExpanded();
    static std::string platformExpanded(std::string_view identifier);
    static bool haveGameCenter() { return false; }

    // A new screen of that registered class, or nullptr when there is no such class.
    static std::shared_ptr<ui::ViewController> loadViewControllerNamed(std::string_view className);
    // That screen as the root of a new navigation controller, or nullptr.
    static std::shared_ptr<ui::NavigationController>
    loadToNavigationControlerViewControllerNamed(std::string_view className);

    // On a 2.0-scale screen the "name@2x.ext" file beside path when it loads, else path's
    // image; nullptr when neither loads.
    static std::shared_ptr<ui::Image> hiresImageAtPath(const std::filesystem::path& path);
    static std::shared_ptr<ui::Image> hiresImageNamed(std::string_view name);

    // The view itself when it is the first responder (the text field being edited), else the
    // first such view among its subviews, depth first; nullptr when none.
    static ui::View* findFirstResponderAtView(ui::View& view);
    // The first responder of the program's windows, or nullptr.
    static ui::View* findFirstResponder();

private:
    std::shared_ptr<const void> m_visibleItem;
    std::string m_oldAppVersion;
    std::string m_appVersion;
};

} // namespace orvelle
