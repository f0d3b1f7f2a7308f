#pragma once

#include "tests/app/alarm/AlarmScreenFixture.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace alarm_test {

// One forecast moment of a location-forecast reply: a day of April 2013, an hour (UTC), the
// temperature and the symbol of the interval after it.
struct ForecastMoment {
    int day;
    int hour;
    double temperature;
    const char* symbol;
};

// A location-forecast reply with those moments (wind SW 4.1 m/s, humidity 61.5 %, pressure
// 1012.3 hPa for all).
inline std::string forecastReply(const std::vector<ForecastMoment>& moments) {
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><weatherdata><product class="pointData">)";
    for (const ForecastMoment& moment : moments) {
        std::string from = fmt::format("2013-04-{:02}T{:02}:00:00Z", moment.day, moment.hour);
        std::string to = fmt::format("2013-04-{:02}T{:02}:59:00Z", moment.day, moment.hour);
        text += fmt::format(R"(<time datatype="forecast" from="{0}" to="{0}"><location>)"
                            R"(<temperature value="{1}"/><windDirection deg="225.0" name="SW"/>)"
                            R"(<windSpeed mps="4.1"/><humidity value="61.5"/><pressure value="1012.3"/>)"
                            R"(</location></time>)"
                            R"(<time datatype="forecast" from="{0}" to="{2}"><location>)"
                            R"(<symbol id="{3}"/></location></time>)",
                            from, moment.temperature, to, moment.symbol);
    }
    return text + "</product></weatherdata>";
}

// The alarm screen in the UTC zone on 21 April 2013 (a Sunday) at 13:00, with the weather in
// degrees Celsius, hectopascals and metres per second.
class WeatherScreenFixture : public AlarmScreenFixture {
protected:
    testing_support::ScopedTimeZone timeZone{"UTC"};

    void SetUp() override {
        moveClockTo(13);
        AlarmScreenFixture::SetUp();
        orvelle::SettingsData& settings = orvelle::DataSource::data();
        settings.setObject("WeatherTemperatureUnit", std::int64_t(0));
        settings.setObject("WeatherPressureUnit", std::int64_t(1));
        settings.setObject("WeatherWindUnit", std::int64_t(2));
    }
    // Moves the wall clock to that hour of 21 April 2013.
    void moveClockTo(int hour, int minute = 0) {
        double target = testing_support::utcDate(2013, 4, 21, hour, minute).absoluteTime;
        time->clock().jumpWallClock(target - time->clock().now());
    }
    void loadForecast(const std::vector<ForecastMoment>& moments) {
        ASSERT_TRUE(weather.parseWeatherData(forecastReply(moments)));
    }
    ui::Label& label(std::string_view outlet) {
        return dynamic_cast<ui::Label&>(*driver.findByOutlet(outlet));
    }
};

} // namespace alarm_test
