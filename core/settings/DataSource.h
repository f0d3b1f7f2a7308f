#pragma once

#include "core/settings/SettingsData.h"
#include "platform/foundation/Result.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace orvelle {

class DataSourceDelegate;

// The settings store: the settings (SettingsData), kept across launches in the keyed archive
// ".Settings.archive" (root key "data") in the Documents folder, and a few small services that
// belong to no screen. One store serves the process (source()); tests may make their own.
// Safe from any thread.
class DataSource {
public:
    static constexpr const char* archiveFileName = ".Settings.archive";
    // Where an archive that could not be read is kept, so that the next save does not
    // overwrite the user's only copy.
    static constexpr const char* damagedArchiveFileName = ".Settings.archive.bad";

    // The process's store, made on first use (under a lock): loads the archive, then asks
    // the application delegate for the defaults. The delegate must be set before.
    static DataSource& source();
    // The settings of source(): what everyone reads and writes settings through.
    static SettingsData& data();

    // The delegate source() asks for the defaults; set it before the store is first used.
    static void setApplicationDelegate(DataSourceDelegate* delegate);
    static DataSourceDelegate* applicationDelegate();

    // A store that loads the archive of the sandbox's Documents folder, then asks delegate
    // (when there is one, which must outlive this call) for the defaults.
    explicit DataSource(DataSourceDelegate* delegate = applicationDelegate());
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    SettingsData& settingsData() { return m_data; }

    // Writes the settings to the archive, atomically and readable by the user only.
    foundation::Result<void> saveData();
    // Reads the archive into the settings; with no archive the settings stay as they are. An
    // archive that cannot be read leaves them too, and is moved to damagedArchiveFileName.
    void loadData();
    // Asks the delegate to fill the missing defaults.
    void initDefaultData();

    static std::filesystem::path applicationDocumentsDirectory();
    static std::filesystem::path applicationCachesDirectory();
    static std::filesystem::path archivePath();

    // 10 characters drawn at random from the 26 lower-case and 26 upper-case letters and the
    // 10 digits.
    static std::string randomString();
    // A path in the temporary folder where nothing exists yet.
    static std::filesystem::path tempFileName();

    // The counter of network work in progress: the activity indicator shows while it is
    // above 0. A stop without a start takes it below 0.
    static void startActivityIndicator();
    static void stopActivityIndicator();
    static int activityIndicatorCount();
    static bool isActivityIndicatorVisible();

private:
    DataSourceDelegate* m_delegate;
    SettingsData m_data;
    std::mutex m_saveMutex; // one archive write at a time
};

} // namespace orvelle
