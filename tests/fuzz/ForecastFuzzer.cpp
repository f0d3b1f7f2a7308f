// The forecast service's XML reply, and the days and items made from it.
#include "app/weather/WeatherManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process, before the first manager exists. The home folder sits beside the
    // "input" folder, so later freshFolder calls leave it alone.
    static const bool homed =
        (foundation::Sandbox::setHome(fuzzing::freshFolder().parent_path() / "home"), true);
    (void)homed;
    orvelle::WeatherManager manager(foundation::Bundle::main());
    if (!manager.parseWeatherData(fuzzing::textOf(data, size)))
        return 0;
    (void)manager.getWeatherDataForNow();
    (void)manager.getDetailedForecastForToday();
    // Asks for hours 0, 5, 10, 15 and 20 of the date type's first day.
    for (int hour = 0; hour < 24; hour += 5)
        (void)manager.getWeatherDataForDate(foundation::Date{double(hour) * 3600});
    return 0;
}
