#pragma once

#include "core/settings/SettingsData.h"
#include "platform/foundation/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace orvelle {

class DataSourceDelegate;

// The settings store: the settings (SettingsData), kept across launches in the keyed archive
// ".Settings.archive" (root key "data") in the Documents folder, and a few small services that
// belong to no screen: an image cache in memory and in the temporary folder, stable temporary
// paths for downloads and the network activity counter. One store serves the process
// (source()); tests may make their own. Safe from any thread.
class DataSource {
public:
    static constexpr const char* archiveFileName = ".Settings.archive";
    // Where an archive that could not be read is kept, so that the next save does not
    // overwrite the user's only copy; later ones get ".1", ".2", ... appended.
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
    // archive that cannot be read leaves them too, and is moved to damagedArchiveFileName (or the first free
    // ".N" after it).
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

    // A temporary path for the download of a product or a music package, the same on every
    // call (kept in the user defaults under the id) until resetFilePathForItunesId.
    static std::filesystem::path tempFileNameForItunesId(std::string_view itunesId);
    static std::filesystem::path tempFileNameForMusicPackageID(std::string_view packageId);
    // Forgets the path given out for the id (of either kind).
    static void resetFilePathForItunesId(std::string_view id);

    // The image cache. Images are kept in memory by key and also written as PNG files to the
    // temporary folder, named at random ("@2x" for 2.0-scale images) and listed by key in the
    // setting "CachedImageFileNames", so that they come back after a launch.
    void cacheImage(std::shared_ptr<ui::Image> image, std::string key);
    // The image in memory, else the one in its file (kept in memory from then on); nullptr
    // when there is none, and a key whose file has gone is forgotten.
    std::shared_ptr<ui::Image> cachedImageForKey(std::string_view key);
    // Deletes the key's file and forgets the key.
    void removeCachedImageForKey(std::string_view key);
    // Whether a cached image's file has this name.
    bool haveTempNameForCachedImage(std::string_view fileName) const;
    // Drops from memory every image that nothing outside the cache holds; the files stay.
    void clearImageCache();
    bool saveCachedImagesToTemp() const { return m_saveCachedImagesToTemp; }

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
    const bool m_saveCachedImagesToTemp = true;
    mutable std::mutex m_imageMutex;
    std::map<std::string, std::shared_ptr<ui::Image>, std::less<>> m_imgCache; // guarded by m_imageMutex
};

} // namespace orvelle
