#include "core/settings/DataSource.h"

#include "core/settings/DataSourceDelegate.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <atomic>
#include <random>
#include <system_error>

namespace orvelle {
namespace {

using foundation::Value;

std::atomic<DataSourceDelegate*> g_applicationDelegate{nullptr};

std::mutex g_activityMutex;
int g_activityCount = 0;        // guarded by g_activityMutex
bool g_activityVisible = false; // guarded by g_activityMutex

bool pathExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Moves an archive that could not be read out of the way of the next save.
void setAside(const std::filesystem::path& path, const std::string& reason) {
    auto aside = path.parent_path() / DataSource::damagedArchiveFileName;
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
        foundation::logf("settings: {}; could not keep it aside as {}: {}", reason, aside.string(),
                         error.message());
    else
        foundation::logf("settings: {}; kept aside as {}, starting from the defaults", reason,
                         aside.string());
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
    loadData();
    initDefaultData();
}

foundation::Result<void> DataSource::saveData() {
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
    auto root = foundation::KeyedUnarchiver::readFile(path, "data");
    if (!root) {
        setAside(path, root.error().message());
        return;
    }
    if (root->isNull())
        return; // an archive without the settings' key holds nothing to keep
    if (!root->dictionary()) {
        setAside(path, "read keyed archive " + path.string() + ": \"data\" is not a dictionary");
        return;
    }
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
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text(10, ' ');
    for (char& c : text)
        c = letters[pick(generator)];
    return text;
}

std::filesystem::path DataSource::tempFileName() {
    auto folder = foundation::Sandbox::tmpPath();
    for (;;) {
        auto path = folder / randomString();
        if (!pathExists(path))
            return path;
    }
}

void DataSource::startActivityIndicator() {
    std::lock_guard lock(g_activityMutex);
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
