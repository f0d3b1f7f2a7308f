/*
 * Starts or stops automatic weather updates as two settings demand, copies the current weather
 * into the screen's labels and picture, and opens or closes the details screen. resolveWeather and
 * showWeather test the same settings, but when these rule weather out, resolveWeather hides the
 * block while showWeather returns and leaves the view as it is. A change of settings therefore
 * needs resolveWeather to take the block away, and showWeather to fill and reveal it again. No
 * weather item is kept here between calls; the manager is asked each time.
 */
#include "app/alarm/AlarmClockViewController.h"
#include "app/launch/AppDelegate_iPad.h"
#include "app/weather/WeatherDetailsViewController.h"
#include "app/weather/WeatherManager.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <fmt/format.h>

// The alarm screen's weather block: kept fresh while the program is active, filled from the
// weather now, and the way to the weather details.
namespace orvelle {
namespace {

// Null when there is no app delegate yet or its services hold no manager, so callers must allow
// for that or go through weather().
WeatherManager* programWeather() {
    auto* delegate = AppDelegateCommon::delegate();
    return delegate ? delegate->services().weather : nullptr;
}

WeatherManager& weather() {
    WeatherManager* manager = programWeather();
    return manager ? *manager : WeatherManager::instance();
}

bool weatherWanted() {
    const SettingsData& settings = DataSource::data();
    return settings.boolForKey("WeatherAvailable") && !settings.boolForKey("LocationStatusDisabledByUser");
}

void setText(const std::shared_ptr<ui::Label>& label, const std::string& text) {
    if (label)
        label->setText(text);
}

} // namespace

void AlarmClockViewController::resolveWeather() {
    WeatherManager& manager = weather();
    if (!weatherWanted()) {
        manager.stopAutoUpdatingWeather();
        if (m_weatherView)
            m_weatherView->setHidden(true);
        return;
    }
    manager.startAutoUpdatingWeather(AppDelegate_iPad::weatherUpdateInterval,
                                     AppDelegate_iPad::weatherLifeTime);
}

void AlarmClockViewController::showWeather() {
    if (!weatherWanted())
        return;
    foundation::log("showing weather...");
    WeatherManager& manager = weather();
    auto item = manager.getWeatherDataForNow();
    if (item) {
        const SettingsData& settings = DataSource::data();
        setText(m_temperatureLabel, item->temperatureDataForUnitWithIndex(
                                        settings.integerForKey("WeatherTemperatureUnit"), false, false));
        setText(m_pressureLabel,
                item->pressureDataForUnitWithIndex(settings.integerForKey("WeatherPressureUnit")));
        // The humidity is printed without scaling, so it has to be a percentage already: 56.7
        // gives "57%".
        setText(m_humidityLabel, fmt::format("{:.0f}%", item->humidity));
        setText(m_windLabel,
                fmt::format("{}, {}", item->windDirectionSymbolLocalized(),
                            item->windSpeedDataForUnitWithIndex(settings.integerForKey("WeatherWindUnit"))));
        setText(m_weatherTextLabel, item->weatherSymbolLocalized());
        setText(m_cityLabel, manager.currentCity().value_or(""));
        if (m_weatherImageView) {
            std::string picture =
                item->weatherImageName(WeatherItem::ImageSize::Large, WeatherManager::isNightNow());
            // An empty name sets a null image, so the picture of an earlier item does not stay
            // beside the new texts.
            m_weatherImageView->setImage(picture.empty() ? nullptr : ui::Image::named(picture));
        }
    }
    // Without an item the labels keep their old texts, and hiding the block is what keeps them
    // from being seen.
    if (m_weatherView)
        m_weatherView->setHidden(!item);
}

void AlarmClockViewController::showWeatherDetails() {
    if (!weather().getWeatherDataForNow())
        return;
    presentViewController(std::make_shared<WeatherDetailsViewController>(programWeather()), true);
}

void AlarmClockViewController::hideWeather() {
    dismissViewController(false);
}

} // namespace orvelle
