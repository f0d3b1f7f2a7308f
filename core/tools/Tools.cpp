/*
 * Joins launch bookkeeping with static helpers for text, device names, screens, images and the
 * edited view. The bookkeeping sits in the object from Instance(): appStart() reports the launch,
 * refreshes the version pair, raises both counters and saves last. The counters have no copy here;
 * each read and each increase goes to the DataSource store. The screen and image helpers answer
 * nullptr when nothing can be made or loaded, so callers must check.
 */
#include "core/tools/Tools.h"

#include "core/settings/DataSource.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <fmt/format.h>

#include <sys/utsname.h>

namespace orvelle {
namespace {

constexpr const char* activeCountKey = "AppActiveCount";
constexpr const char* launchCountKey = "AppLaunchCount";
constexpr const char* versionKey = "AppVersion";

// Deletes every range from open up to the next close (close included, or up to but not
// including it when keepClose); stops at an open without its close.
std::string removeRanges(std::string text, std::string_view open, std::string_view close, bool keepClose) {
    std::size_t from = 0;
    while ((from = text.find(open, from)) != std::string::npos) {
        std::size_t end = text.find(close, from + open.size());
        if (end == std::string::npos)
            break;
        text.erase(from, end - from + (keepClose ? 0 : close.size()));
    }
    return text;
}

std::string systemDescription() {
    utsname names{};
    if (uname(&names) != 0)
        return "unknown";
    return fmt::format("{} {} {}", names.nodename, names.sysname, names.release);
}

} // namespace

Tools& Tools::Instance() {
    static Tools tools;
    return tools;
}

std::string Tools::removeCPPStyleCommentsFromString(std::string_view text) {
    std::string result = removeRanges(std::string(text), "/*", "*/", false);
    return removeRanges(std::move(result), "//", "\n", true);
}

void Tools::itemAppear(std::shared_ptr<const void> item) {
    m_visibleItem = std::move(item);
}

void Tools::itemDisappear(const std::shared_ptr<const void>& item) {
    // When one screen replaces another, the new one may appear before the old one disappears; the
    // comparison keeps that late report from clearing the new item. A null item changes nothing.
    if (item && item == m_visibleItem)
        m_visibleItem.reset();
}

void Tools::eventHappened(std::string_view, std::string_view, long) {}

void Tools::sysEventHappened(std::string_view, std::string_view, long) {}

std::int64_t Tools::appActiveCount() const {
    return DataSource::data().integerForKey(activeCountKey);
}

void Tools::increaseAppActiveCount() {
    DataSource::data().setObject(activeCountKey, appActiveCount() + 1);
}

std::int64_t Tools::runCount() const {
    return DataSource::data().integerForKey(launchCountKey);
}

void Tools::increaseRunCount() {
    DataSource::data().setObject(launchCountKey, runCount() + 1);
}

void Tools::updateVersionData() {
    m_appVersion = foundation::Bundle::main().version();
    // The stored version has to be read before it is overwritten, or both versions would be equal
    // and appStart() would not notice an update.
    m_oldAppVersion = DataSource::data().stringForKey(versionKey);
    DataSource::data().setObject(versionKey, m_appVersion);
}

void Tools::appStart() {
    // Zero runs marks the first launch, so this must come before increaseRunCount().
    eventHappened(runCount() == 0 ? "FirstLaunch" : "AppLaunch", fmt::format("({})", systemDescription()), 0);
    updateVersionData();
    if (m_appVersion != m_oldAppVersion)
        eventHappened(fmt::format("Update from {} to {}", m_oldAppVersion, m_appVersion), "", 0);
    increaseRunCount();
    increaseAppActiveCount();
    // One save after all the changes covers the version and both counters. A failure is logged and
    // the launch goes on.
    if (auto saved = DataSource::source().saveData(); !saved)
        foundation::logf("save settings: {}", saved.error().message());
}

void Tools::appGoToForeground() {
    increaseAppActiveCount();
    eventHappened("AppGoToForeground", "", 0);
}

void Tools::appGoToBackgound() {
    eventHappened("AppGoToBackground", "", 0);
}

void Tools::appTerminate() {
    eventHappened("AppTerminate", "", 0);
}

std::string Tools::platform() {
    utsname names{};
    if (uname(&names) != 0)
        return "unknown";
    return names.machine;
}

std::string Tools::platformExpanded() {
    return platformExpanded(platform());
}

// Only an exact match is translated: "iPad2,1" gives "iPad 2 WiFi", while "x86_64" is not in the
// table and comes back unchanged.
std::string Tools::platformExpanded(std::string_view identifier) {
    static constexpr std::pair<std::string_view, std::string_view> models[] = {
        {"iPhone1,1", "iPhone 1G"},        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},       {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "Verizon iPhone 4"}, {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},      {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},      {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad 2 WiFi"},        {"iPad2,2", "iPad 2 GSM"},
        {"iPad2,3", "iPad 2 CDMA"},        {"i386", "Simulator"},
    };
    for (const auto& [model, name] : models)
        if (model == identifier)
            return std::string(name);
    return std::string(identifier);
}

std::shared_ptr<ui::ViewController> Tools::loadViewControllerNamed(std::string_view className) {
    return ui::ControllerRegistry::makeController(className);
}

std::shared_ptr<ui::NavigationController>
Tools::loadToNavigationControlerViewControllerNamed(std::string_view className) {
    auto controller = loadViewControllerNamed(className);
    // Checked here so that no navigation controller is built around a null root.
    if (!controller)
        return nullptr;
    return std::make_shared<ui::NavigationController>(std::move(controller));
}

std::shared_ptr<ui::Image> Tools::hiresImageAtPath(const std::filesystem::path& path) {
    if (ui::Screen::main().scale() == 2.0) {
        std::filesystem::path hires = path;
        hires.replace_filename(fmt::format("{}@2x{}", path.stem().string(), path.extension().string()));
        if (auto image = ui::Image::fromFile(hires))
            return *image;
    }
    auto image = ui::Image::fromFile(path);
    return image ? *image : nullptr;
}

std::shared_ptr<ui::Image> Tools::hiresImageNamed(std::string_view name) {
    return ui::Image::named(name, ui::Screen::main().scale());
}

ui::View* Tools::findFirstResponderAtView(ui::View& view) {
    // With nothing being edited editingView() is null, which equals no view's address, so the
    // whole tree is walked and the result is nullptr.
    if (&view == ui::TextInput::editingView())
        return &view;
    for (const auto& subview : view.subviews())
        if (ui::View* found = findFirstResponderAtView(*subview))
            return found;
    return nullptr;
}

ui::View* Tools::findFirstResponder() {
    ui::View* editing = ui::TextInput::editingView();
    // An editing view outside a window does not count here, whereas findFirstResponderAtView()
    // also finds one in a detached tree.
    return editing && editing->window() ? editing : nullptr;
}

} // namespace orvelle
