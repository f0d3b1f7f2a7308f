/*
 * Checks the weather block of the alarm screen and the details screen it opens, from forecast and
 * address replies made up in the tests. Forecasts are parsed straight into the fixture's weather
 * manager, the screen is made to appear, and labels and pictures are read by outlet name. The
 * fixture sets the clock to 21 April 2013, 13:00 UTC, which decides which forecast moment counts
 * as now. The test of the place lines instead runs managers of its own against a local HTTP
 * server.
 */
#include "app/weather/WeatherDetailsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/location/Location.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/app/alarm/WeatherScreenFixture.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

namespace {

using alarm_test::ForecastMoment;
using orvelle::WeatherDetailsViewController;
using WeatherBlockTest = alarm_test::WeatherScreenFixture;
using WeatherDetailsTest = alarm_test::WeatherScreenFixture;

orvelle::SettingsData& settings() {
    return orvelle::DataSource::data();
}

// Gives null for a missing view as well as for one that is not an image view, as a dynamic_cast of
// null is null. The images are compared by pointer, so the tests count on one shared object per
// picture name.
std::shared_ptr<ui::Image> imageOf(ui::View* view) {
    auto* imageView = dynamic_cast<ui::ImageView*>(view);
    return imageView ? imageView->image() : nullptr;
}

std::string textOf(ui::View* view) {
    auto* label = dynamic_cast<ui::Label*>(view);
    return label ? label->text() : "<no label>";
}

// Today from midnight to 23:00, tomorrow's four parts, and noon of four more days: the 27th,
// six days ahead, has no forecast.
std::vector<ForecastMoment> week(const char* todaySymbol, const char* midnightSymbol) {
    // The entries read day, hour, temperature, symbol. Today's 18:00 is sunny whatever the
    // arguments, and midnightSymbol sets just 0:00 on the 22nd, the moment shown as the night
    // part. The values 15.6, 7.4 and 20.4 are there to check rounding both ways.
    return {{21, 0, 8, todaySymbol},  {21, 6, 10, todaySymbol}, {21, 13, 17, todaySymbol},
            {21, 18, 15.6, "SUN"},    {21, 23, 9, todaySymbol}, {22, 0, 7.4, midnightSymbol},
            {22, 6, 6, "LIGHTCLOUD"}, {22, 12, 19, "RAIN"},     {22, 18, 14, "RAIN"},
            {23, 12, 20.4, "SNOW"},   {24, 12, 21, "CLOUD"},    {25, 12, 22, "FOG"},
            {26, 12, -3, "HEAVYSNOW"}};
}

TEST_F(WeatherBlockTest, ShowsTheWeatherNowWithTheMoonlitPictureOfSunSymbolsAtNight) {
    struct Case {
        int hour;
        const char* symbol;
        const char* text;
        const char* picture;
    };
    // Hours 23 and 2 count as night. SUN and PARTLYCLOUD then take the picture with a 2 in its
    // name, while CLOUD keeps its own. The text changes for SUN alone, from Sunny to Clear.
    const Case cases[] = {
        {13, "SUN", "Sunny", "SUN_m.png"},
        {23, "SUN", "Clear", "SUN2_m.png"},
        {2, "PARTLYCLOUD", "Partly cloudy", "PARTLYCLOUD2_m.png"},
        {23, "CLOUD", "Cloudy", "CLOUD_m.png"},
    };
    for (const Case& c : cases) {
        // Moved before the forecast is loaded and the screen appears, so that the single item
        // matches the current hour.
        moveClockTo(c.hour);
        loadForecast({{21, c.hour, 16.6, c.symbol}});
        screen().viewDidAppear(false);
        EXPECT_FALSE(screen().weatherView()->isHidden()) << c.hour;
        // Temperature and humidity are rounded to whole numbers, 16.6 to 17 and 61.5 to 62, while
        // pressure and wind keep their decimal.
        EXPECT_EQ(label("temperatureLabel").text(), "17°C");
        EXPECT_EQ(label("pressureLabel").text(), "1012.3 hPa");
        EXPECT_EQ(label("humidityLabel").text(), "62%");
        EXPECT_EQ(label("windLabel").text(), "SW, 4.1 m/s");
        // No address has been looked up in this test, so the place stays blank.
        EXPECT_EQ(label("cityLabel").text(), "");
        EXPECT_EQ(label("weatherTextLabel").text(), c.text) << c.hour;
        auto picture = imageOf(driver.findByOutlet("weatherImageView"));
        ASSERT_NE(picture, nullptr) << c.picture;
        EXPECT_EQ(picture, ui::Image::named(c.picture)) << c.hour;
    }
}

TEST_F(WeatherBlockTest, WithoutAnItemForNowTheBlockStaysHiddenAndOpensNothing) {
    loadForecast({{22, 12, 10, "SUN"}}); // tomorrow only
    screen().viewDidAppear(false);
    EXPECT_TRUE(screen().weatherView()->isHidden());
    // Called directly, because a hidden block takes no taps; the method itself has to refuse when
    // there is nothing to show.
    screen().showWeatherDetails();
    EXPECT_EQ(screen().presentedViewController(), nullptr);
}

TEST_F(WeatherBlockTest, FollowsTheWeatherOnlyWhileShownAndWhileTheUserWantsIt) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    loadForecast({{21, 13, 10, "SUN"}});
    screen().viewDidAppear(false);
    ASSERT_EQ(label("temperatureLabel").text(), "10°C");

    // From here the screen is off, so the forecast of 12 degrees must not reach the label until it
    // appears again.
    screen().viewWillDisappear(false);
    loadForecast({{21, 13, 12, "SUN"}}); // tells the screens
    EXPECT_EQ(label("temperatureLabel").text(), "10°C");
    // Stopped first, so that a valid timer after the next notification could only mean that the
    // hidden screen had restarted the updates.
    weather.stopAutoUpdatingWeather();
    center.post("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(weather.updateTimer().isValid());

    screen().viewDidAppear(false);
    // Appearing picks up the forecast that came in while the screen was away.
    EXPECT_EQ(label("temperatureLabel").text(), "12°C");
    loadForecast({{21, 13, 14, "SUN"}});
    EXPECT_EQ(label("temperatureLabel").text(), "14°C");
    // The same notification that did nothing while the screen was off now starts the updates
    // again.
    center.post("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(weather.updateTimer().isValid());

    // Weather turned off: a new forecast leaves the block as it is; the next activation stops
    // the updates and hides it.
    settings().setObject("WeatherAvailable", false);
    loadForecast({{21, 13, 16, "SUN"}});
    EXPECT_EQ(label("temperatureLabel").text(), "14°C");
    EXPECT_FALSE(screen().weatherView()->isHidden());
    center.post("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(screen().weatherView()->isHidden());
    EXPECT_FALSE(weather.updateTimer().isValid());
}

TEST_F(WeatherDetailsTest, AtOnePmThePartsOfTheDayAreTheEveningTheNightAndTheMorning) {
    // The night part shows the moon only for a sun symbol.
    const std::pair<const char*, const char*> midnights[] = {{"PARTLYCLOUD", "PARTLYCLOUD2_s.png"},
                                                             {"CLOUD", "CLOUD_s.png"}};
    // The screen is opened once per symbol, and only the night picture differs between the two
    // passes.
    for (auto [symbol, picture] : midnights) {
        loadForecast(week("SUN", symbol));
        screen().viewDidAppear(false);
        driver.tap(*screen().weatherView());
        driver.finishAnimations();
        auto* details = dynamic_cast<WeatherDetailsViewController*>(screen().presentedViewController());
        ASSERT_NE(details, nullptr);
        // Both helpers hold the raw details pointer and are used only before the screen is closed
        // at the end of the pass.
        auto text = [details](const std::string& outlet) { return textOf(details->outletNamed(outlet)); };
        auto image = [details](const std::string& outlet) { return imageOf(details->outletNamed(outlet)); };

        EXPECT_EQ(text("currentTemperatureLabel"), "17°C");
        EXPECT_EQ(text("currentWeatherLabel"), "Sunny");
        EXPECT_EQ(text("currentWindLabel"), "SW, 4.1 m/s");
        EXPECT_EQ(text("currentHumidityLabel"), "62%");
        EXPECT_EQ(text("currentPressureLabel"), "1012.3 hPa");
        EXPECT_EQ(image("currentWeatherImageView"), ui::Image::named("SUN_m.png"));
        // Just the weekday and its comma are compared, eight characters, which leaves the form of
        // the date open.
        EXPECT_EQ(text("currentDateLabel").substr(0, 8), "Sunday, ");

        // At 13:00 the parts ahead are 18:00 today and 0:00 and 6:00 tomorrow. Their 15.6, 7.4 and
        // 6 degrees become the 16, 7 and 6 checked below.
        EXPECT_EQ(text("todayWeather2PartOfDayLabel"), "Evening");
        EXPECT_EQ(text("todayWeather3PartOfDayLabel"), "Night");
        EXPECT_EQ(text("todayWeather4PartOfDayLabel"), "Morning");
        EXPECT_EQ(text("todayWeather2TemperatureLabel"), "16°");
        EXPECT_EQ(text("todayWeather3TemperatureLabel"), "7°");
        EXPECT_EQ(text("todayWeather4TemperatureLabel"), "6°");
        EXPECT_EQ(text("todayWeather2DescriptionLabel"), "Sunny");
        EXPECT_EQ(text("todayWeather4DescriptionLabel"), "Mostly sunny");
        EXPECT_EQ(image("todayWeather2ImageView"), ui::Image::named("SUN_s.png"));
        EXPECT_EQ(image("todayWeather3ImageView"), ui::Image::named(picture)) << symbol;
        EXPECT_EQ(image("todayWeather4ImageView"), ui::Image::named("LIGHTCLOUD_s.png"));

        // Six days ahead; the last has no forecast and shows only its date.
        const std::vector<std::vector<std::string>> days = {
            {"22", "Mon", "Rain", "19°", "62%", "SW, 4.1 m/s", "1012.3 hPa"},
            {"23", "Tue", "Snow", "20°", "62%", "SW, 4.1 m/s", "1012.3 hPa"},
            {"26", "Fri", "Heavy snow", "-3°", "62%", "SW, 4.1 m/s", "1012.3 hPa"},
            {"27", "Sat", "", "", "", "", ""},
        };
        // Days ahead of the 21st, in step with the rows above: 1 is the 22nd and 6 the 27th. The
        // figures come from the 12:00 item, so 20.4 on the 23rd shows as 20.
        const int dayNumbers[] = {1, 2, 5, 6};
        // Must keep the column order of the rows, as the index picks both the outlet and the
        // expected text. Day 1 with "Wind" gives forecast1WindLabel.
        const char* fields[] = {"Day", "Weekday", "Weather", "Temperature", "Humidity", "Wind", "Pressure"};
        for (std::size_t row = 0; row < days.size(); ++row)
            for (std::size_t field = 0; field < 7; ++field)
                EXPECT_EQ(text(fmt::format("forecast{}{}Label", dayNumbers[row], fields[field])),
                          days[row][field])
                    << dayNumbers[row] << " " << fields[field];

        // The next pass taps the block on the same alarm screen, so this one has to be gone first.
        details->close();
        driver.finishAnimations();
        ASSERT_EQ(screen().presentedViewController(), nullptr);
    }
}

TEST_F(WeatherDetailsTest, ThePlaceLinesJoinTheCountryAndTheStateAndSkipWhatIsMissing) {
    testing_support::TestHttpServer server;
    struct Case {
        const char* components;
        const char* city;
        const char* country;
    };
    // Oslo comes as a state here, not as a locality, so it joins the country line and leaves the
    // city blank.
    const Case cases[] = {
        {R"({"long_name": "Norway", "types": ["country"]},
            {"long_name": "Oslo", "types": ["administrative_area_level_1"]})",
         "", "Norway, Oslo"},
        {R"({"long_name": "Bergen", "types": ["locality"]}, {"long_name": "Norway", "types": ["country"]})",
         "Bergen", "Norway"},
        // A state without a country stands alone, not after a bare comma.
        {R"({"long_name": "Oslo", "types": ["administrative_area_level_1"]})", "", "Oslo"},
    };
    for (const Case& c : cases) {
        // Doubled braces come out as single ones in the JSON; the lone pair in the inner list
        // takes the components.
        std::string reply =
            fmt::format(R"({{"status": "OK", "results": [{{"address_components": [{}]}}]}})", c.components);
        // The handler captures the reply by value, since the string is local to this pass.
        server.route(orvelle::WeatherManager::geocodingPath,
                     [reply](const testing_support::TestHttpServer::Request&) {
                         return testing_support::TestHttpServer::Reply{.body = reply,
                                                                       .contentType = "application/json"};
                     });
        // A new manager per case carries no address over from the one before.
        orvelle::WeatherManager manager(foundation::Bundle::main(), {"", server.url(""), std::nullopt});
        manager.getAddressByLocation(location::Location{59.9, 10.7, 0, 0, {}});
        // The request runs on the main run loop, so the loop is turned until it is done. Reaching
        // the limit fails the test instead of hanging it.
        ASSERT_TRUE(
            foundation::RunLoop::main().runUntil([&] { return !manager.googleRequest().isRunning(); }, 60));

        WeatherDetailsViewController details(&manager);
        // Called for its effect, not its result: the outlets are read once the view has been made.
        details.view();
        EXPECT_EQ(textOf(details.outletNamed("cityLabel")), c.city);
        EXPECT_EQ(textOf(details.outletNamed("countryLabel")), c.country);
    }
}

TEST_F(WeatherDetailsTest, TurningTheWindowSwapsTheLayoutsAndFillsTheScreenAfterEachStep) {
    loadForecast(week("SUN", "SUN"));
    screen().viewDidAppear(false);
    screen().showWeatherDetails();
    driver.finishAnimations();
    auto* details = dynamic_cast<WeatherDetailsViewController*>(screen().presentedViewController());
    ASSERT_NE(details, nullptr);
    // The window is landscape: the landscape views lie over the portrait ones.
    ASSERT_NE(details->viewLandscape(), nullptr);
    // After the turn this pointer serves only for comparison and is not read, as its view may be
    // gone by then.
    ui::View* landscapeLabel = details->outletNamed("currentTemperatureLabel");
    EXPECT_TRUE(landscapeLabel->isDescendantOf(*details->viewLandscape()));
    EXPECT_EQ(textOf(landscapeLabel), "17°C");

    // Nothing tells the open screen of the new unit, so Fahrenheit can show only if the turn fills
    // the labels afresh. 17 degrees make 62.6, shown as 63, and tomorrow's 19 make 66.2, shown as
    // 66.
    settings().setObject("WeatherTemperatureUnit", std::int64_t(1));
    window.resize({768, 1024});
    driver.finishAnimations();
    // In portrait there is no landscape view, and the same outlet name now leads to another label.
    EXPECT_EQ(details->viewLandscape(), nullptr);
    ui::View* portraitLabel = details->outletNamed("currentTemperatureLabel");
    ASSERT_NE(portraitLabel, landscapeLabel);
    EXPECT_EQ(textOf(portraitLabel), "63°F");
    EXPECT_EQ(textOf(details->outletNamed("forecast1TemperatureLabel")), "66°");

    // Changed back before the second turn, so that the landscape labels too must be filled anew
    // and not show what was last written.
    settings().setObject("WeatherTemperatureUnit", std::int64_t(0));
    window.resize({1024, 768});
    driver.finishAnimations();
    ASSERT_NE(details->viewLandscape(), nullptr);
    EXPECT_EQ(textOf(details->outletNamed("currentTemperatureLabel")), "17°C");
}

} // namespace
