/*
 * Tests how forecast XML becomes a map of days, keyed by local date, and how the manager answers
 * questions about it. The usual path is parseFixture, then setNow if another time is needed, then
 * a query, because the answers depend on the simulated clock and the pinned time zone as well as
 * on the parsed items. A successful parse replaces the days, stamps the update time and posts a
 * notification; a failed one leaves all three alone. The part of the day and the night flag are
 * static queries and are tested with the clock and zone alone.
 */
#include "app/weather/WeatherManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/weather/FixtureText.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using foundation::Date;
using orvelle::WeatherItem;
using orvelle::WeatherManager;
using testing_support::utcDate;
using weather_testing::fixtureText;

// The day keys of the map and the UTC hours of each day's items, "2013-04-21: 0 6 11".
std::vector<std::string> dayLayout(const WeatherManager::DayMap& days) {
    std::vector<std::string> layout;
    for (const auto& [key, day] : days) {
        std::string line = key + ":";
        for (const auto& item : day.weatherItems) {
            // Hours are counted from midnight UTC on 20 April for every day, not from the start of
            // the item's own day. So 35 is 11:00 on the 21st, and 48 is the midnight that opens
            // the 22nd. Minutes are cut off.
            double hours = (item->weatherItemTime.absoluteTime - utcDate(2013, 4, 20).absoluteTime) / 3600;
            line += " " + std::to_string(int(hours));
        }
        layout.push_back(line);
    }
    return layout;
}

// A manager on the bundle the build assembles, a simulated clock and a time zone per test.
class WeatherForecastTest : public ::testing::Test {
protected:
    // Starts the clock at 13:00 UTC on 21 April 2013, a date inside the complete fixture. The
    // observer increases m_notifications, which is declared earlier and so is already zero when
    // the observer is added.
    explicit WeatherForecastTest(const std::string& zone = "UTC")
        : m_timeZone(zone), m_time(utcDate(2013, 4, 21, 13).absoluteTime),
          m_observation(foundation::NotificationCenter::defaultCenter().addObserver(
              WeatherManager::weatherHasBeenLoadedNotification, nullptr,
              [this](const foundation::Notification&) { ++m_notifications; })) {}

    // The assertion returns from this helper only. After a failed parse the test body carries on,
    // with whatever days the manager held before.
    void parseFixture(const std::string& relative) {
        auto parsed = m_manager.parseWeatherData(fixtureText(relative));
        ASSERT_TRUE(parsed) << parsed.error().message();
    }
    // The clock takes a difference rather than a date, so the present simulated time is
    // subtracted: going from 13:00 to 14:00 is a jump of 3600 seconds.
    void setNow(Date date) { m_time.clock().jumpWallClock(date.absoluteTime - m_time.clock().now()); }
    // Needs an earlier successful parse, since before that there is no map to dereference.
    const WeatherManager::DayMap& days() const { return *m_manager.weatherDataLoaded(); }

    // The order of the members matters: zone and clock are in place before the manager is built
    // and outlive it, and m_log exists before the capture that writes to it.
    testing_support::ScopedTimeZone m_timeZone;
    testing_support::SimulatedTime m_time;
    std::vector<std::string> m_log;
    foundation::LogCapture m_capture{[this](std::string_view line) { m_log.emplace_back(line); }};
    WeatherManager m_manager{foundation::Bundle::main()};
    int m_notifications = 0;
    foundation::Observation m_observation;
};

TEST_F(WeatherForecastTest, ReadsTheRealOneNineExtract) {
    parseFixture("forecast/metno-locationforecast-1.9-extract.xml");
    ASSERT_EQ(days().size(), 1u);
    const orvelle::WeatherData& day = days().at("2015-03-02");
    // The day's date is the moment of its first item, 20:00, not midnight.
    EXPECT_EQ(day.weatherDate, utcDate(2015, 3, 2, 20));
    ASSERT_EQ(day.weatherItems.size(), 1u);
    const WeatherItem& item = *day.weatherItems[0];
    EXPECT_EQ(item.weatherItemTime, utcDate(2015, 3, 2, 20));
    EXPECT_DOUBLE_EQ(item.temperature, 2.1);
    EXPECT_DOUBLE_EQ(item.pressure, 1007.5);
    EXPECT_DOUBLE_EQ(item.humidity, 72.7);
    EXPECT_DOUBLE_EQ(item.windDirection, 232.7);
    EXPECT_EQ(item.windDirectionSymbol, "SW");
    EXPECT_DOUBLE_EQ(item.windSpeed, 5.4);
    // The interval after the moment gives its symbol, as the service spells it.
    EXPECT_EQ(item.weatherSymbol, "PartlyCloud");
    // The update time comes from the clock, which stands in April 2013, and not from the forecast,
    // which is for March 2015.
    EXPECT_EQ(m_manager.weatherLastUpdateTime(), Date{m_time.clock().now()});
    EXPECT_EQ(m_notifications, 1);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "Weather parsing finished."), m_log.end());
}

TEST_F(WeatherForecastTest, ReadsTheAbridgedOneEightDocument) {
    // Entries whose "to" lies before "from" are intervals like any other; none has a symbol.
    parseFixture("forecast/metno-locationforecast-1.8-abridged.xml");
    // 24 and 27 are 00:00 and 03:00 on the 21st; the intervals add no items of their own.
    EXPECT_EQ(dayLayout(days()), std::vector<std::string>{"2013-04-21: 24 27"});
    const auto& items = days().at("2013-04-21").weatherItems;
    EXPECT_DOUBLE_EQ(items[0]->temperature, 11.1);
    EXPECT_DOUBLE_EQ(items[1]->temperature, 9.9);
    // An item without these values is still kept, with its numbers at zero and its texts empty.
    for (const auto& item : items) {
        EXPECT_EQ(item->weatherSymbol, "");
        EXPECT_DOUBLE_EQ(item->humidity, 0);
        EXPECT_DOUBLE_EQ(item->pressure, 0);
        EXPECT_EQ(item->windDirectionSymbol, "");
    }
}

TEST_F(WeatherForecastTest, ReadsEveryElementOfTheCompleteDocument) {
    parseFixture("weather/forecast-1.8-complete.xml");
    // 23:00 and 00:00 of the next date land in two days; each day starts at its first moment.
    EXPECT_EQ(dayLayout(days()), (std::vector<std::string>{"2013-04-20: 18 23", "2013-04-21: 24 30 35 37 42",
                                                           "2013-04-22: 48 54 60 66"}));
    EXPECT_EQ(days().at("2013-04-21").weatherDate, utcDate(2013, 4, 21, 0));

    // Collected in the order of the layout above, so the empty second entry belongs to 23:00 on
    // the 20th, which is followed directly by the moment at 00:00.
    std::vector<std::string> symbols;
    for (const auto& [key, day] : days())
        for (const auto& item : day.weatherItems)
            symbols.push_back(item->weatherSymbol);
    // The first of two intervals gives the symbol; a moment followed by a moment keeps none;
    // the last moment takes the interval after it.
    EXPECT_EQ(symbols, (std::vector<std::string>{"PARTLYCLOUD", "", "SUN", "LIGHTRAINSUN", "SUN",
                                                 "PARTLYCLOUD", "RAIN", "SNOW", "FOG", "SUN", "CLOUD"}));

    const WeatherItem& first = *days().at("2013-04-20").weatherItems[0];
    EXPECT_DOUBLE_EQ(first.temperature, 14.2);
    EXPECT_DOUBLE_EQ(first.pressure, 1012.3);
    EXPECT_DOUBLE_EQ(first.humidity, 61.5);
    EXPECT_DOUBLE_EQ(first.windDirection, 225.0);
    EXPECT_EQ(first.windDirectionSymbol, "SW");
    EXPECT_DOUBLE_EQ(first.windSpeed, 4.1);
    // Parsing does not fill in the night temperature. It stays 0 until getWeatherDataForDate is
    // asked for that day.
    EXPECT_DOUBLE_EQ(first.temperatureNight, 0);
}

TEST_F(WeatherForecastTest, AMomentFollowedByIntervalsTakesTheFirstSymbol) {
    // An entry with equal "from" and "to" is a moment and makes an item; the others are intervals
    // and only lend their symbol. The second interval, with SUN, must not overwrite the first.
    auto parsed = m_manager.parseWeatherData(R"(<weatherdata><product>
        <time from="2013-04-21T06:00:00Z" to="2013-04-21T06:00:00Z"><location><temperature value="5"/></location></time>
        <time from="2013-04-21T06:00:00Z" to="2013-04-21T07:00:00Z"><location><symbol id="PARTLYCLOUD"/></location></time>
        <time from="2013-04-21T06:00:00Z" to="2013-04-21T12:00:00Z"><location><symbol id="SUN"/></location></time>
        </product></weatherdata>)");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(days().size(), 1u);
    ASSERT_EQ(days().at("2013-04-21").weatherItems.size(), 1u);
    EXPECT_EQ(days().at("2013-04-21").weatherItems[0]->weatherSymbol, "PARTLYCLOUD");
}

TEST_F(WeatherForecastTest, AMomentWithAnUnreadableStampIsLeftOut) {
    // The equal texts make the first entry a moment, but its stamp gives no date. It is dropped
    // without failing the parse, and the item at 06:00 (hour 30) remains.
    auto parsed = m_manager.parseWeatherData(R"(<weatherdata><product>
        <time from="21 April" to="21 April"><location><temperature value="5"/></location></time>
        <time from="2013-04-21T06:00:00Z" to="2013-04-21T06:00:00Z"><location><temperature value="6"/></location></time>
        </product></weatherdata>)");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dayLayout(days()), std::vector<std::string>{"2013-04-21: 30"});
}

// The new result replaces the old map instead of being merged into it: the three days of the first
// parse are gone, the update time moves on to 14:00 and a second notification is posted.
TEST_F(WeatherForecastTest, AWellFormedReplyWithoutForecastLeavesNoDaysButCountsAsParsed) {
    parseFixture("weather/forecast-1.8-complete.xml");
    setNow(utcDate(2013, 4, 21, 14));
    auto parsed = m_manager.parseWeatherData("<weatherdata><product class=\"pointData\"/></weatherdata>");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(days().empty());
    EXPECT_EQ(m_manager.weatherLastUpdateTime(), utcDate(2013, 4, 21, 14));
    EXPECT_EQ(m_notifications, 2);
}

TEST_F(WeatherForecastTest, AReplyThatIsNotXmlChangesNothing) {
    parseFixture("weather/forecast-1.8-complete.xml");
    // The clock is moved on so that an update time still at 13:00 proves that the failed parses
    // did not touch it.
    setNow(utcDate(2013, 4, 21, 14));
    // The first body looks like markup, but its head element is never closed, so it is not
    // well-formed XML.
    for (std::string body : {std::string("<html><head><title>Sign in</title><body>Portal</body></html>"),
                             std::string(""), std::string("Service Unavailable")}) {
        auto parsed = m_manager.parseWeatherData(body);
        EXPECT_FALSE(parsed) << body;
    }
    EXPECT_EQ(days().size(), 3u);
    EXPECT_EQ(m_manager.weatherLastUpdateTime(), utcDate(2013, 4, 21, 13));
    EXPECT_EQ(m_notifications, 1);
}

TEST_F(WeatherForecastTest, AnswersForNowThePartsOfTheDayAndTheNextDays) {
    parseFixture("weather/forecast-1.8-complete.xml");
    // 13:00 on the 21st: part 2 of the day.
    auto now = m_manager.getWeatherDataForNow();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->weatherItemTime, utcDate(2013, 4, 21, 13));

    // At 13:00 the current part runs from 12:00 to 18:00, so the three that follow start at 18:00
    // today and at 00:00 and 06:00 tomorrow. The fixture has an item at each of these hours.
    auto parts = m_manager.getDetailedForecastForToday();
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0]->weatherItemTime, utcDate(2013, 4, 21, 18));
    EXPECT_EQ((*parts)[1]->weatherItemTime, utcDate(2013, 4, 22, 0));
    EXPECT_EQ((*parts)[2]->weatherItemTime, utcDate(2013, 4, 22, 6));

    // Items at 11:00 and 13:00 are equally near to noon: the earlier wins.
    auto today = m_manager.getWeatherDataForDate(utcDate(2013, 4, 21, 8));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->weatherItemTime, utcDate(2013, 4, 21, 11));
    EXPECT_DOUBLE_EQ(today->temperatureNight, 8.4);

    // One minute before midnight still belongs to the 22nd, and the answer is again that day's
    // noon item.
    auto next = m_manager.getWeatherDataForDate(utcDate(2013, 4, 22, 23, 59));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->weatherItemTime, utcDate(2013, 4, 22, 12));
    EXPECT_DOUBLE_EQ(next->temperature, 21.6);
    EXPECT_DOUBLE_EQ(next->temperatureNight, -0.4);
    // The stored item carries its night temperature from now on.
    EXPECT_DOUBLE_EQ(days().at("2013-04-22").weatherItems[2]->temperatureNight, -0.4);

    // The forecast ends on the 22nd. A day without a key gives null, not the nearest day that
    // exists.
    EXPECT_EQ(m_manager.getWeatherDataForDate(utcDate(2013, 4, 23, 12)), nullptr);
}

TEST_F(WeatherForecastTest, LateInTheEveningWithoutTomorrowThereAreNoPartsOfTheDay) {
    parseFixture("weather/forecast-1.8-complete.xml");
    // At 22:00 the last part of the day is running, so the parts that follow fall on the 23rd, for
    // which there are no items, and the whole answer is empty. The query for now needs only today
    // and falls back to the last item, 18:00, four hours earlier.
    setNow(utcDate(2013, 4, 22, 22));
    EXPECT_FALSE(m_manager.getDetailedForecastForToday());
    auto now = m_manager.getWeatherDataForNow();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->weatherItemTime, utcDate(2013, 4, 22, 18));
}

TEST_F(WeatherForecastTest, WithoutAForecastEveryQueryAnswersNothing) {
    EXPECT_FALSE(m_manager.weatherDataLoaded());
    EXPECT_FALSE(m_manager.weatherLastUpdateTime());
    EXPECT_EQ(m_manager.getWeatherDataForNow(), nullptr);
    EXPECT_FALSE(m_manager.getDetailedForecastForToday());
    EXPECT_EQ(m_manager.getWeatherDataForDate(utcDate(2013, 4, 21)), nullptr);
    EXPECT_EQ(m_manager.getItemFromWeatherData(nullptr, 12), nullptr);
    // A day that exists but holds no items is answered like no day at all, with null.
    orvelle::WeatherData empty{utcDate(2013, 4, 21), {}};
    EXPECT_EQ(m_manager.getItemFromWeatherData(&empty, 12), nullptr);
}

// Seconds since 1970 pass the signed 32-bit range in January 2038, so distances between these
// times need a wider type. From noon, 14:00 is two hours away and 09:00 three, so the later item
// wins.
TEST_F(WeatherForecastTest, FindsTheNearestItemAfter2038) {
    auto parsed = m_manager.parseWeatherData(R"(<weatherdata><product>
        <time from="2040-06-01T09:00:00Z" to="2040-06-01T09:00:00Z"><location><temperature value="1"/></location></time>
        <time from="2040-06-01T14:00:00Z" to="2040-06-01T14:00:00Z"><location><temperature value="2"/></location></time>
        </product></weatherdata>)");
    ASSERT_TRUE(parsed);
    auto noon = m_manager.getWeatherDataForDate(utcDate(2040, 6, 1));
    ASSERT_TRUE(noon);
    EXPECT_EQ(noon->weatherItemTime, utcDate(2040, 6, 1, 14));
    // The night temperature is that of the 09:00 item, the earlier of the two, although the item
    // returned is the one at 14:00.
    EXPECT_DOUBLE_EQ(noon->temperatureNight, 1);
}

// The stamps are UTC; days and hours follow the local zone.
class WeatherForecastInNewYorkTest : public WeatherForecastTest {
protected:
    // The zone goes to the base constructor, so it is in force before the manager is built and
    // before anything is parsed.
    WeatherForecastInNewYorkTest() : WeatherForecastTest("America/New_York") {}
};

TEST_F(WeatherForecastInNewYorkTest, FormsDaysAndPartsOfTheDayInLocalTime) {
    parseFixture("weather/forecast-1.8-complete.xml");
    // Four hours behind UTC in April: 00:00Z of the 21st is 20:00 on the 20th.
    EXPECT_EQ(dayLayout(days()),
              (std::vector<std::string>{"2013-04-20: 18 23 24", "2013-04-21: 30 35 37 42 48",
                                        "2013-04-22: 54 60 66"}));

    // 13:00 local (17:00Z): the nearest item today is 13:00Z (09:00 local, 4 h away) against
    // 18:00Z (14:00 local, 1 h away).
    setNow(utcDate(2013, 4, 21, 17));
    auto now = m_manager.getWeatherDataForNow();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->weatherItemTime, utcDate(2013, 4, 21, 18));

    // Parts after 12:00-18:00 local: 18:00 local today (22:00Z: nearest 00:00Z of the 22nd),
    // then tomorrow's 00:00 (04:00Z: nearest 06:00Z) and 06:00 local (10:00Z: nearest 12:00Z).
    auto parts = m_manager.getDetailedForecastForToday();
    ASSERT_TRUE(parts);
    // In UTC this item is dated the 22nd, but locally it is 20:00 on the 21st, so it is found
    // among today's items.
    EXPECT_EQ((*parts)[0]->weatherItemTime, utcDate(2013, 4, 22, 0));
    EXPECT_EQ((*parts)[1]->weatherItemTime, utcDate(2013, 4, 22, 6));
    EXPECT_EQ((*parts)[2]->weatherItemTime, utcDate(2013, 4, 22, 12));
}

// A local time in Berlin with the part of the day, 0 to 3, and the night flag expected for it. The
// stream operator lets a failing case be printed as a time.
struct LocalTimeCase {
    int hour;
    int minute;
    int timeOfDay;
    bool night;

    friend std::ostream& operator<<(std::ostream& stream, const LocalTimeCase& local) {
        return stream << local.hour << ":" << local.minute;
    }
};

class WeatherTimeOfDayTest : public ::testing::TestWithParam<LocalTimeCase> {};

TEST_P(WeatherTimeOfDayTest, FollowsTheLocalClock) {
    // Berlin is an hour ahead of UTC in January.
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    const LocalTimeCase& local = GetParam();
    // The fields are read as if they were UTC and then moved back by the one-hour offset. Local
    // 0:00 on the 15th thus becomes 23:00 UTC on the 14th, where a UTC reading would give the
    // wrong part of the day.
    Date moment{utcDate(2014, 1, 15, local.hour, local.minute).absoluteTime - 3600};
    // The static queries take no time argument, so the simulated clock has to be in place before
    // they are called.
    testing_support::SimulatedTime time(moment.absoluteTime);
    EXPECT_EQ(WeatherManager::currentTimeOfDay(), local.timeOfDay);
    EXPECT_EQ(WeatherManager::isNightNow(), local.night);
}

// The pairs stand on either side of each boundary. Parts change every six hours, so 17:59 is part
// 2 and 18:00 part 3. Night runs from 23:00 to 6:00 and does not follow the parts: 22:59 and 23:00
// are both part 3, but only the second is night.
INSTANTIATE_TEST_SUITE_P(Hours, WeatherTimeOfDayTest,
                         ::testing::Values(LocalTimeCase{0, 0, 0, true}, LocalTimeCase{5, 59, 0, true},
                                           LocalTimeCase{6, 0, 1, false}, LocalTimeCase{11, 59, 1, false},
                                           LocalTimeCase{12, 0, 2, false}, LocalTimeCase{17, 59, 2, false},
                                           LocalTimeCase{18, 0, 3, false}, LocalTimeCase{22, 59, 3, false},
                                           LocalTimeCase{23, 0, 3, true}));

} // namespace
