#pragma once

namespace orvelle {

class SettingsData;

// What the settings store asks of the application: the default settings. The application
// delegate implements it; until it exists, DefaultSettings does.
class DataSourceDelegate {
public:
    virtual ~DataSourceDelegate() = default;
    // Fills every missing default into data. Called once, on the thread that first uses the
    // store, right after the store has loaded its archive; it must not use DataSource::source().
    virtual void initDefaultData(SettingsData& data) { (void)data; }
};

} // namespace orvelle
