/*
 * Shows the current weather, the coming parts of the day and a six-day forecast in labels and
 * image views found by outlet name. The constructor generates the names and binds them to one map,
 * and loadWeatherData writes through that map. Landscape has its own interface file that binds the
 * same names, so the map points at whichever set of views is in use. The portrait set is saved
 * before the landscape file loads and put back when it is removed. After a switch the data must be
 * loaded again, because the new views have not been filled.
 */
#include "app/weather/WeatherDetailsViewController.h"

#include "app/weather/WeatherManager.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <array>
#include <fmt/format.h>

namespace orvelle {
namespace {

constexpr std::array<const char*, 9> fixedOutlets = {"cityLabel",
                                                     "countryLabel",
                                                     "currentDateLabel",
                                                     "currentWeatherLabel",
                                                     "currentWeatherImageView",
                                                     "currentTemperatureLabel",
                                                     "currentWindLabel",
                                                     "currentHumidityLabel",
                                                     "currentPressureLabel"};
// The braces take the outlet number, so number 2 gives "todayWeather2ImageView". These names must
// match those used in loadWeatherData, because a name that is not in the map is skipped without a
// message.
constexpr std::array<const char*, 4> partOfDayPatterns = {
    "todayWeather{}PartOfDayLabel", "todayWeather{}DescriptionLabel", "todayWeather{}TemperatureLabel",
    "todayWeather{}ImageView"};
constexpr std::array<const char*, 7> forecastPatterns = {
    "forecast{}DayLabel",         "forecast{}WeekdayLabel",  "forecast{}WeatherLabel",
    "forecast{}TemperatureLabel", "forecast{}HumidityLabel", "forecast{}WindLabel",
    "forecast{}PressureLabel"};
constexpr int firstPartOutlet = 2; // the parts of the day are numbered 2 to 4
constexpr int partCount = 3;
constexpr int forecastDays = 6;
constexpr double secondsPerDay = 86400;

// Sets the pattern on every call, so one formatter can serve several patterns in turn. The pattern
// stays set afterwards.
std::string formatted(foundation::DateFormatter& formatter, std::string pattern, foundation::Date date) {
    formatter.setPattern(std::move(pattern));
    return formatter.format(date);
}

// Rounds to a whole number: 64.6 becomes "65%".
std::string humidityText(const WeatherItem& item) {
    return fmt::format("{:.0f}%", item.humidity);
}

std::string windText(const WeatherItem& item, std::int64_t unit) {
    return fmt::format("{}, {}", item.windDirectionSymbolLocalized(),
                       item.windSpeedDataForUnitWithIndex(unit));
}

} // namespace

// A null weather manager is allowed; weather() then falls back to the shared instance.
WeatherDetailsViewController::WeatherDetailsViewController(WeatherManager* weather)
    : ui::ViewController(pageName), m_weather(weather) {
    // The list ends with 64 names: 9 fixed, 12 for three parts of the day with four views each, 42
    // for six days with seven views each, and the background.
    std::vector<std::string> names(fixedOutlets.begin(), fixedOutlets.end());
    for (int n = firstPartOutlet; n < firstPartOutlet + partCount; ++n)
        for (const char* pattern : partOfDayPatterns)
            names.push_back(fmt::format(fmt::runtime(pattern), n));
    for (int day = 1; day <= forecastDays; ++day)
        for (const char* pattern : forecastPatterns)
            names.push_back(fmt::format(fmt::runtime(pattern), day));
    names.emplace_back("backgroundImageView");
    // The map's nodes stay where they are, so the outlets may bind to them.
    for (const std::string& name : names)
        bindOutlet(name, m_outlets[name]);
    bindOutlet("view_landscape", m_viewLandscape);
    bindAction("close", [this](ui::Control&) { close(); });
}

WeatherManager& WeatherDetailsViewController::weather() const {
    return m_weather ? *m_weather : WeatherManager::instance();
}

void WeatherDetailsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The portrait views are filled first, while the map still points at them. The second load
    // further down is for the landscape views that replace them there.
    loadWeatherData();
    // The screen is not in the window yet: it turns as the screen that presents it.
    ui::ViewController* presenting = presentingViewController();
    // Without a presenting screen, this screen's own orientation decides.
    if (ui::isLandscape(presenting ? presenting->interfaceOrientation() : interfaceOrientation())) {
        showLandscapeInterface();
        loadWeatherData();
    }
}

void WeatherDetailsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Logged on each appearance, not once per load.
    KREventsLogger::logger().logPageview(pageName);
}

void WeatherDetailsViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                    double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    // When turning to landscape, the landscape view goes up before the turn and is filled at once,
    // so it already shows the weather while the screen rotates.
    if (ui::isLandscape(orientation))
        showLandscapeInterface();
    loadWeatherData();
}

void WeatherDetailsViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) {
    ui::ViewController::didRotateFromInterfaceOrientation(previous);
    // The test is on the orientation just left. The landscape view stays up during the turn and is
    // taken down only now, after which the portrait views need filling.
    if (ui::isLandscape(previous))
        hideLandscapeInterface();
    loadWeatherData();
}

void WeatherDetailsViewController::showLandscapeInterface() {
    if (m_viewLandscape && m_viewLandscape->superview())
        return; // shown already
    // The copy must be made before the load: loading with this object as owner binds the same
    // outlet names again, and the map would no longer lead to the portrait views. The saved
    // pointers are what hideLandscapeInterface puts back.
    m_portraitOutlets = m_outlets;
    auto loaded = ui::InterfaceLoader::load(landscapeInterfaceName, this);
    if (!loaded) {
        foundation::logf("{}", loaded.error().message());
        return;
    }
    if (!m_viewLandscape) {
        foundation::logf("{} has no view_landscape", landscapeInterfaceName);
        return;
    }
    // The view takes the current bounds and then follows the parent's size, as the turn may still
    // change it.
    m_viewLandscape->setFrame(view().bounds());
    m_viewLandscape->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(m_viewLandscape);
}

void WeatherDetailsViewController::hideLandscapeInterface() {
    // Without a landscape view there is nothing to undo, so the outlets stay as they are.
    if (!m_viewLandscape)
        return;
    m_viewLandscape->removeFromSuperview();
    m_viewLandscape.reset();
    // The portrait views show the weather again from now on.
    for (auto& [name, outlet] : m_outlets) {
        // Each entry is assigned in place, because the outlets are bound to these nodes and
        // replacing the map could leave the bindings pointing at nodes that are gone. A name
        // without a saved view becomes null, which setText and setImage skip.
        auto portrait = m_portraitOutlets.find(name);
        outlet = portrait == m_portraitOutlets.end() ? nullptr : portrait->second;
    }
    m_portraitOutlets.clear();
}

ui::View* WeatherDetailsViewController::outletNamed(std::string_view name) const {
    // find is used rather than the index operator, which would add an entry for an unknown name.
    auto found = m_outlets.find(name);
    return found == m_outlets.end() ? nullptr : found->second.get();
}

void WeatherDetailsViewController::setText(const std::string& outlet, const std::string& text) const {
    // The cast gives null for an unknown name, an unbound outlet and a view that is not a label
    // alike, so in all three cases nothing happens.
    if (auto* label = dynamic_cast<ui::Label*>(outletNamed(outlet)))
        label->setText(text);
}

void WeatherDetailsViewController::setImage(const std::string& outlet, const std::string& imageName) const {
    // An empty image name clears the picture instead of looking one up.
    if (auto* imageView = dynamic_cast<ui::ImageView*>(outletNamed(outlet)))
        imageView->setImage(imageName.empty() ? nullptr : ui::Image::named(imageName));
}

// Can be called at any time after the view has loaded, and is called again after each change of
// views. Units and data are read anew on every call. Current weather and parts of the day without
// data leave their views untouched, while forecast days without data are blanked.
void WeatherDetailsViewController::loadWeatherData() {
    WeatherManager& manager = weather();
    const SettingsData& settings = DataSource::data();
    std::int64_t temperatureUnit = settings.integerForKey("WeatherTemperatureUnit");
    std::int64_t pressureUnit = settings.integerForKey("WeatherPressureUnit");
    std::int64_t windUnit = settings.integerForKey("WeatherWindUnit");
    // Taken once, so that the date shown and the forecast days are counted from the same moment.
    foundation::Date now{foundation::Clock::shared().now()};
    foundation::DateFormatter formatter;

    // The place. A state without a country stands alone rather than after a bare comma.
    std::string country = manager.currentCountry().value_or("");
    // The country "Canada" with the state "Ontario" gives "Canada, Ontario".
    if (const auto& state = manager.currentState())
        country = country.empty() ? *state : fmt::format("{}, {}", country, *state);
    setText("cityLabel", manager.currentCity().value_or(""));
    setText("countryLabel", country);

    // The weekday text is made before the same formatter is switched to the long date style, so
    // these steps must keep their order.
    std::string weekday = formatted(formatter, "EEEE", now);
    formatter.setDateStyle(foundation::DateFormatter::Style::Long);
    setText("currentDateLabel", fmt::format("{}, {}", weekday, formatter.format(now)));

    if (auto item = manager.getWeatherDataForNow()) {
        foundation::logf("weatherItem.weatherSymbol: {}", item->weatherSymbol);
        setText("currentTemperatureLabel",
                item->temperatureDataForUnitWithIndex(temperatureUnit, false, false));
        setText("currentPressureLabel", item->pressureDataForUnitWithIndex(pressureUnit));
        setText("currentHumidityLabel", humidityText(*item));
        setText("currentWindLabel", windText(*item, windUnit));
        setText("currentWeatherLabel", item->weatherSymbolLocalized());
        setImage("currentWeatherImageView",
                 item->weatherImageName(WeatherItem::ImageSize::Large, WeatherManager::isNightNow()));
    }

    if (auto parts = manager.getDetailedForecastForToday()) {
        int partNow = WeatherManager::currentTimeOfDay();
        for (int k = 1; k <= partCount; ++k) {
            // Item 0 belongs to outlet number 2, item 1 to 3 and item 2 to 4. A missing item
            // leaves its outlets alone and the others still fill.
            const auto& item = (*parts)[std::size_t(k - 1)];
            if (!item)
                continue;
            int n = k + firstPartOutlet - 1;
            // The remainder wraps the number round within 1 to 4. If partNow is 2, k from 1 to 3
            // gives 4, 1 and 2, so the middle one is the night and gets the night picture below.
            int part = (k + partNow) % 4 + 1; // 1 is the night, from 00:00
            setText(fmt::format("todayWeather{}PartOfDayLabel", n),
                    Localization::Instance().localizationForKey(fmt::format("_Loc_PartOfDay{}", part)));
            setText(fmt::format("todayWeather{}DescriptionLabel", n), item->weatherSymbolLocalized());
            setText(fmt::format("todayWeather{}TemperatureLabel", n),
                    item->temperatureDataForUnitWithIndex(temperatureUnit, true, false));
            setImage(fmt::format("todayWeather{}ImageView", n),
                     item->weatherImageName(WeatherItem::ImageSize::Small, part == 1));
        }
    }

    for (int day = 1; day <= forecastDays; ++day) {
        // Day 1 is 86400 seconds from now and day 6 is 518400, so today is not among the forecast
        // days.
        foundation::Date date{now.absoluteTime + day * secondsPerDay};
        auto item = manager.getWeatherDataForDate(date);
        setText(fmt::format("forecast{}DayLabel", day), formatted(formatter, "d", date));
        setText(fmt::format("forecast{}WeekdayLabel", day), formatted(formatter, "EEE", date));
        // Without an item the weather texts are emptied, so that an earlier forecast does not stay
        // under a new date. The day number and weekday above are shown either way.
        setText(fmt::format("forecast{}WeatherLabel", day), item ? item->weatherSymbolLocalized() : "");
        setText(fmt::format("forecast{}TemperatureLabel", day),
                item ? item->temperatureDataForUnitWithIndex(temperatureUnit, true, false) : "");
        setText(fmt::format("forecast{}HumidityLabel", day), item ? humidityText(*item) : "");
        setText(fmt::format("forecast{}WindLabel", day), item ? windText(*item, windUnit) : "");
        setText(fmt::format("forecast{}PressureLabel", day),
                item ? item->pressureDataForUnitWithIndex(pressureUnit) : "");
    }
}

void WeatherDetailsViewController::close() {
    dismissViewController(true);
}

} // namespace orvelle
