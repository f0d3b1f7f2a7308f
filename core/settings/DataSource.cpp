/*
 * Loads the settings archive when a store is built, lets the delegate add defaults, and writes a
 * snapshot back on saveData. The image cache spans a map in memory, PNG files in the temporary
 * folder and a key-to-name listing inside the settings, so the listing outlives the process only
 * once the settings are saved. The map and the settings are locked one after the other, not
 * nested. Download paths live in the user defaults, and the activity counter is shared by the
 * whole process.
 */
#include "core/settings/DataSource.h"

#include "core/additions/KRNSStringAdditions.h"
#include "core/settings/ArchivedClasses.h"
#include "core/settings/DataSourceDelegate.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>

namespace orvelle {
namespace {

using foundation::Dictionary;
using foundation::Value;

constexpr std::string_view cachedImageFileNamesKey = "CachedImageFileNames";

// Not owned. Atomic, so that one thread may build the store while another sets the delegate.
std::atomic<DataSourceDelegate*> g_applicationDelegate{nullptr};

std::mutex g_activityMutex;
int g_activityCount = 0;        // guarded by g_activityMutex
bool g_activityVisible = false; // guarded by g_activityMutex

// Looks at a symbolic link itself and not at its target, so a dangling link still counts as
// existing and its name as taken.
bool pathExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Moves an archive that could not be read out of the way of the next save, under the first
// free name of ".Settings.archive.bad", ".bad.1", ".bad.2", ...: an earlier damaged archive
// is never replaced. The rename refuses a name that exists, so a copy made meanwhile by
// another process is kept too.
void setAside(const std::filesystem::path& path, const std::string& reason) {
    const std::string base = DataSource::damagedArchiveFileName;
    for (unsigned copy = 0;; ++copy) {
        auto aside = path.parent_path() / (copy == 0 ? base : base + "." + std::to_string(copy));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            foundation::logf("settings: {}; kept aside as {}, starting from the defaults", reason,
                             aside.string());
            return;
        }
        // Only a name already taken is worth another number. Any other failure could repeat for
        // every name, so it is logged and ends the search, leaving the archive where it was.
        if (errno != EEXIST) {
            foundation::logf("settings: {}; could not keep it aside as {}: {}", reason, aside.string(),
                             std::strerror(errno));
            return;
        }
    }
}

// A cached image's file name as the settings hold it, when it names a file directly in the
// temporary folder. The names come from the archive, which is outside input: one that would
// lead elsewhere ("../x", "/x") must not be read or deleted.
std::optional<std::filesystem::path> cachedImagePath(const Value& name) {
    const std::string* text = name.string();
    if (!text || !foundation::isPlainFileName(*text))
        return std::nullopt;
    return foundation::Sandbox::tmpPath() / *text;
}

// Searches the file names in the listing, not its keys. A missing listing, or a value of another
// type in its place, names no file.
bool namesFile(const Dictionary& values, std::string_view fileName) {
    const Dictionary* names = values[cachedImageFileNamesKey].dictionary();
    if (!names)
        return false;
    for (const auto& [key, name] : *names)
        if (name.stringValue() == fileName)
            return true;
    return false;
}

// The id itself is the defaults key, so the first call stores the path it makes and later calls
// return that same text. A product and a package with equal ids share one entry. An empty stored
// path counts as none.
std::filesystem::path stableTempFileName(std::string_view id) {
    auto& defaults = foundation::UserDefaults::standard();
    if (auto stored = defaults.stringForKey(id); stored && !stored->empty())
        return *stored;
    std::string path = KRNSStringAdditions::addTmpPath(KRNSStringAdditions::generateUUID());
    defaults.setObject(id, path);
    defaults.synchronize();
    return path;
}

} // namespace

DataSource& DataSource::source() {
    // A function-local static is made once, under the compiler's lock, even when several
    // threads ask at the same time.
    static DataSource store;
    return store;
}

SettingsData& DataSource::data() {
    return source().settingsData();
}

void DataSource::setApplicationDelegate(DataSourceDelegate* delegate) {
    g_applicationDelegate = delegate;
}

DataSourceDelegate* DataSource::applicationDelegate() {
    return g_applicationDelegate;
}

DataSource::DataSource(DataSourceDelegate* delegate) : m_delegate(delegate) {
    // The archive comes first: the delegate then finds the stored values in place and adds what is
    // missing, while a load after it would replace the defaults it had filled in.
    loadData();
    initDefaultData();
}

foundation::Result<void> DataSource::saveData() {
    // The snapshot is taken with the lock already held, so of two saves at once the later write
    // also carries the later settings. A change made after the snapshot waits for the next save.
    std::lock_guard lock(m_saveMutex);
    auto written =
        foundation::KeyedArchiver::writeFile(Value(m_data.snapshot()), archivePath(), "data", 0600);
    if (!written)
        return written.error().withContext("save settings");
    return {};
}

void DataSource::loadData() {
    auto path = archivePath();
    if (!pathExists(path))
        return;
    registerArchivedClasses();
    auto root = foundation::KeyedUnarchiver::readFile(path, "data");
    if (!root) {
        setAside(path, root.error().message());
        return;
    }
    if (root->isNull())
        return; // an archive without the settings' key holds nothing to keep
    if (!root->dictionary()) {
        // The archive was readable but has the wrong shape. It is moved away like a damaged one,
        // because the next saveData writes to this same path.
        setAside(path, "read keyed archive " + path.string() + ": \"data\" is not a dictionary");
        return;
    }
    // Reached only once the root has proved to be a dictionary, so a failed load leaves the
    // present settings untouched.
    m_data.replace(std::move(*root->dictionary()));
}

void DataSource::initDefaultData() {
    if (m_delegate)
        m_delegate->initDefaultData(m_data);
}

std::filesystem::path DataSource::applicationDocumentsDirectory() {
    return foundation::Sandbox::documentsPath();
}

std::filesystem::path DataSource::applicationCachesDirectory() {
    return foundation::Sandbox::cachesPath();
}

std::filesystem::path DataSource::archivePath() {
    return applicationDocumentsDirectory() / archiveFileName;
}

std::string DataSource::randomString() {
    static constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, seeded on the thread's first call, so concurrent callers need no
    // lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // Both bounds are included: with 62 letters the index runs from 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text(10, ' ');
    for (char& c : text)
        c = letters[pick(generator)];
    return text;
}

std::filesystem::path DataSource::tempFileName() {
    auto folder = foundation::Sandbox::tmpPath();
    for (;;) {
        // The path is only checked, not created; a name already in use is drawn again.
        auto path = folder / randomString();
        if (!pathExists(path))
            return path;
    }
}

std::filesystem::path DataSource::tempFileNameForItunesId(std::string_view itunesId) {
    return stableTempFileName(itunesId);
}

std::filesystem::path DataSource::tempFileNameForMusicPackageID(std::string_view packageId) {
    return stableTempFileName(packageId);
}

void DataSource::resetFilePathForItunesId(std::string_view id) {
    auto& defaults = foundation::UserDefaults::standard();
    // The next request for the id makes a new path. A file at the old path is not deleted here.
    defaults.removeObjectForKey(id);
    defaults.synchronize();
}

// Puts the image in memory first, then encodes and writes the PNG without holding the image lock,
// so that slow work does not block lookups. The file is best effort: a failure is logged and the
// image still comes from memory. A null image leaves an earlier one for the key in place.
void DataSource::cacheImage(std::shared_ptr<ui::Image> image, std::string key) {
    if (!image)
        return;
    {
        std::lock_guard lock(m_imageMutex);
        m_imgCache.insert_or_assign(key, image);
    }
    if (!m_saveCachedImagesToTemp)
        return;
    auto png = image->pngData();
    if (!png) {
        // The image stays cached in memory only.
        foundation::logf("cache image {}: {}", key, png.error().message());
        return;
    }
    // The name is chosen and listed under the settings' lock, so that two images cached at
    // once never share a file.
    std::string fileName = m_data.modify([&](Dictionary& values) {
        std::string name;
        do
            name = randomString() + (image->scale() == 2.0 ? "@2x" : "") + ".png";
        while (namesFile(values, name));
        Value* names = values.find(cachedImageFileNamesKey);
        // The listing is created for the first image, or when something other than a dictionary
        // sits under its key, and is then looked up again to get the stored value and not the
        // temporary one.
        if (!names || !names->dictionary()) {
            values.set(std::string(cachedImageFileNamesKey), Dictionary());
            names = values.find(cachedImageFileNamesKey);
        }
        names->dictionary()->set(key, name);
        return name;
    });
    // The name is listed before the file exists. If the write fails it stays listed, and a later
    // lookup that no longer finds the image in memory fails to load the file and forgets the key.
    auto written = foundation::File::writeAtomically(foundation::Sandbox::tmpPath() / fileName, *png, 0600);
    if (!written)
        foundation::logf("cache image {}: {}", key, written.error().message());
}

// Looks in memory, then in the listing, then in the file. The image lock is held only around the
// map, so loading a file does not hold up other threads.
std::shared_ptr<ui::Image> DataSource::cachedImageForKey(std::string_view key) {
    {
        std::lock_guard lock(m_imageMutex);
        if (auto found = m_imgCache.find(key); found != m_imgCache.end())
            return found->second;
    }
    // The name is copied out, so the settings are free again before the file is read.
    Value name = m_data.read([&](const Dictionary& values) { return values[cachedImageFileNamesKey][key]; });
    if (name.isNull())
        return nullptr;
    std::shared_ptr<ui::Image> image;
    if (auto path = cachedImagePath(name))
        if (auto loaded = ui::Image::fromFile(*path))
            image = *loaded;
    // Covers a name that is not plain as well as a file that is gone or does not load. Dropping
    // the entry saves later calls from trying the same file again.
    if (!image) {
        removeCachedImageForKey(key);
        return nullptr;
    }
    std::lock_guard lock(m_imageMutex);
    // Another thread may have cached the key meanwhile: its image wins.
    return m_imgCache.try_emplace(std::string(key), image).first->second;
}

// Works in three steps: the name leaves the settings, the file is deleted, the image leaves
// memory. Callers that already hold the image keep it, since they share its ownership.
void DataSource::removeCachedImageForKey(std::string_view key) {
    Value name = m_data.modify([&](Dictionary& values) {
        Value* names = values.find(cachedImageFileNamesKey);
        Dictionary* dictionary = names ? names->dictionary() : nullptr;
        // With no listing there is no file to delete: the null value yields no path below, and the
        // image is still dropped from memory.
        if (!dictionary)
            return Value();
        // Copied before the erase, because the name is needed afterwards to find the file.
        Value removed = (*dictionary)[key];
        dictionary->erase(key);
        return removed;
    });
    if (auto path = cachedImagePath(name)) {
        // Passing an error code keeps remove from throwing, so the key is forgotten even when its
        // file cannot be deleted.
        std::error_code error;
        std::filesystem::remove(*path, error);
    }
    std::lock_guard lock(m_imageMutex);
    if (auto found = m_imgCache.find(key); found != m_imgCache.end())
        m_imgCache.erase(found);
}

bool DataSource::haveTempNameForCachedImage(std::string_view fileName) const {
    return m_data.read([&](const Dictionary& values) { return namesFile(values, fileName); });
}

void DataSource::clearImageCache() {
    std::lock_guard lock(m_imageMutex);
    // A use count of 1 means the map is the only owner; an image that a view also holds counts 2
    // and stays. cachedImageForKey hands out images under this same lock, so it cannot add an
    // owner during the sweep.
    std::erase_if(m_imgCache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void DataSource::startActivityIndicator() {
    std::lock_guard lock(g_activityMutex);
    // Extra stops are remembered: from -1 one start gives 0 and the indicator stays hidden, and
    // only a second start, giving 1, shows it.
    if (++g_activityCount > 0)
        g_activityVisible = true;
}

void DataSource::stopActivityIndicator() {
    std::lock_guard lock(g_activityMutex);
    if (--g_activityCount <= 0)
        g_activityVisible = false;
}

int DataSource::activityIndicatorCount() {
    std::lock_guard lock(g_activityMutex);
    return g_activityCount;
}

bool DataSource::isActivityIndicatorVisible() {
    std::lock_guard lock(g_activityMutex);
    return g_activityVisible;
}

} // namespace orvelle
