/*
 * Brings user data over from sibling programs and shows a lock page when the server asks for it.
 * availableMigrationData collects what siblings announce on pasteboards, and requestMigrationData
 * asks one of them for entries by URL. The document that comes back goes through
 * handleFinishMigrationWithURL, which copies it to the inbox, then finishMigration, which unpacks
 * it on a timer, then importEntries, which moves the night folders into place; m_importing lets
 * one import run at a time. Separately, checkLockState stores the server's answer in the user
 * defaults, from which showLockScreenIfNeeded decides.
 */
#include "migration/KRMigrationManager.h"

#include "migration/HeadlessMigrationScreen.h"
#include "migration/StatEntry.h"
#include "platform/device/IdleTimer.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/device/SchemeRegistry.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ZipArchive.h"
#include "platform/ui/web/WebAddress.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view entriesListName = "entries.list";

// Room for years of nights: thousands of folders of a few files each.
net::ZipLimits documentLimits() {
    net::ZipLimits limits;
    limits.maxEntries = 200'000;
    // 64 GiB. The cast comes before the shift because 64 << 30 does not fit in an int.
    limits.maxTotalSize = std::uint64_t(64) << 30;
    return limits;
}

// Accepts characters that can stand in a URL without escaping, since startMigrationURL and
// checkLockState insert names as they are. A "&" or "=" in a name would otherwise change the
// query.
bool isRequestName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A night folder's name as the engine writes it: digits, or digits, "." and digits.
bool isNightName(std::string_view name) {
    if (!foundation::isPlainFileName(name))
        return false;
    // Splits at the first dot, and both sides must be digits and not empty: "101" and "101.2"
    // pass, while "101.", ".2" and "1.2.3" do not.
    auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return isDigits(name);
    return isDigits(name.substr(0, dot)) && isDigits(name.substr(dot + 1));
}

// Whether folder is a real folder (not a link) that holds only regular files.
bool holdsOnlyRegularFiles(const fs::path& folder) {
    std::error_code error;
    // symlink_status looks at the item itself, so a link to a folder is refused here and a link to
    // a file in the loop below.
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return false;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
        if (!fs::is_regular_file(item->symlink_status(error)))
            return false;
    }
    // An empty folder passes. An error ends the loop early, and then the answer has to be false
    // because the rest was not looked at.
    return !error;
}

// Moves the folder to destination, never over anything already there; across file systems
// by copying and removing the original.
foundation::Result<void> moveFolder(const fs::path& folder, const fs::path& destination) {
    // RENAME_NOREPLACE makes the kernel refuse an existing destination within the rename itself,
    // so nothing can appear there between a check and the move.
    if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // Saved at once, because later calls may change errno before the message is built.
    int failure = errno;
    if (failure != EXDEV)
        return foundation::Error(
            fmt::format("move {} to {}: {}", folder.string(), destination.string(), std::strerror(failure)));
    std::error_code error;
    // Copying has no such built-in refusal, so the check is made separately. symlink_status makes
    // a link with a missing target count as existing too.
    if (fs::exists(fs::symlink_status(destination, error)))
        return foundation::Error(fmt::format("move to {}: it exists", destination.string()));
    fs::copy(folder, destination, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(destination, error);
        return foundation::Error(
            fmt::format("copy {} to {}: {}", folder.string(), destination.string(), error.message()));
    }
    // The data is already at its destination, so a failure to remove the original does not turn
    // the move into an Error.
    fs::remove_all(folder, error);
    return {};
}

} // namespace

KRMigrationManager::KRMigrationManager(std::shared_ptr<MigrationScreen> screen) {
    setScreen(std::move(screen));
}

KRMigrationManager::~KRMigrationManager() {
    // The screen is shared and may outlive the manager, so its pointer back is cleared here.
    m_screen->setManager(nullptr);
}

void KRMigrationManager::setScreen(std::shared_ptr<MigrationScreen> screen) {
    if (m_screen)
        m_screen->setManager(nullptr);
    // A null screen is replaced by a headless one, which is why the other methods use m_screen
    // without checking it.
    m_screen = screen ? std::move(screen) : std::make_shared<HeadlessMigrationScreen>();
    m_screen->setManager(this);
}

bool KRMigrationManager::canOpenURL(const std::string& url) const {
    return device::SchemeRegistry::canOpen(url);
}

bool KRMigrationManager::openURL(const std::string& url) {
    for (const std::string& scheme : supportedSchemes())
        device::UrlOpener::allowScheme(scheme);
    return device::UrlOpener::shared().open(url);
}

void KRMigrationManager::migrateDataIfNeeded() {
    auto data = availableMigrationData();
    // An announcement does not interrupt a page that is already up; the data is simply not offered
    // this time.
    if (data.empty() || m_screen->isAlreadyPresented())
        return;
    m_screen->showPage(MigrationScreen::startPage, std::move(data), nullptr);
}

void KRMigrationManager::requestMigrationData(const Entries& entries, const std::string& scheme) {
    if (entries.empty())
        return;
    auto schemes = supportedSchemes();
    // Checked before a URL is built, so a request goes to one of the known siblings and not to
    // whatever scheme the caller passes.
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) {
        foundation::logf("migration: \"{}\" is not a sibling's scheme; nothing requested", scheme);
        return;
    }
    auto url = startMigrationURL(scheme, entries);
    if (!url) {
        foundation::log("migration: an entry's name cannot be requested; nothing requested");
        return;
    }
    openURL(*url);
}

bool KRMigrationManager::handleFinishMigrationWithURL(const std::string& url) {
    if (url.empty())
        return false;
    // Imports share the one folder from unpackFolder, which processMigrationArchive empties first;
    // a second import would delete the files of the one still running.
    if (m_importing) {
        foundation::log("migration: a document arrived during an import; kept for later");
        return false;
    }
    auto document = receiveDocument(url);
    if (!document) {
        foundation::logf("migration: {}", document.error().message());
        return false;
    }
    fs::path received = *document;
    // Set before showPage because a screen may run the completion inside that call, as
    // HeadlessMigrationScreen does.
    m_importing = true;
    // The copy's path is captured by value, since the completion and the timers behind it can run
    // after this method has returned.
    bool shown = m_screen->showPage(MigrationScreen::step2Page, {}, [this, received] {
        finishMigration(received, [this, received](foundation::Result<Entries> entries) {
            ImportOutcome outcome;
            if (entries) {
                outcome = importEntries(*entries);
            } else {
                foundation::logf("error: {}", entries.error().message());
                // importEntries posts this notification itself; it does not run on this branch, so
                // observers are told from here.
                foundation::NotificationCenter::defaultCenter().post(std::string(didImportDataNotification));
                outcome.failed = true;
            }
            std::error_code error;
            // The inbox copy is removed whether the import worked or not.
            fs::remove(received, error);
            m_lastImport = outcome;
            // The outcome is stored and the flag cleared before the last page is shown, so code
            // that reacts to that page finds the import finished.
            m_importing = false;
            m_screen->showPage(outcome.failed ? MigrationScreen::failedPage : MigrationScreen::step3Page, {},
                               nullptr);
        });
    });
    // A refused page means no import will follow, so the flag and the inbox copy are undone here;
    // otherwise later documents would be turned away.
    if (!shown) {
        m_importing = false;
        std::error_code error;
        fs::remove(received, error);
    }
    return shown;
}

void KRMigrationManager::finishMigration(const fs::path& document,
                                         std::function<void(foundation::Result<Entries>)> completion) {
    // Lives as long as the callback holds it: through the delay and the unpacking, until the reset
    // below.
    auto hold = std::make_shared<device::IdleTimer::Hold>(device::IdleTimer::shared());
    // Drops timers that are no longer valid, as each import adds two and the list would keep
    // growing.
    std::erase_if(m_timers, [](const foundation::Timer& timer) { return !timer.isValid(); });
    m_timers.push_back(foundation::RunLoop::main().schedule(
        archiveDelay, [this, document, hold, completion = std::move(completion)]() mutable {
            // Runs within the timer's callback on the main run loop, which handles nothing else
            // until the archive is unpacked.
            auto entries = std::make_shared<foundation::Result<Entries>>(processMigrationArchive(document));
            hold.reset();
            // A delay of 0 lets this callback return first, so the completion runs from a timer of
            // its own. The result is shared with that callback, which moves it out.
            m_timers.push_back(foundation::RunLoop::main().schedule(
                0, [entries, completion = std::move(completion)] { completion(std::move(*entries)); }));
        }));
}

fs::path KRMigrationManager::inboxFolder() {
    return foundation::Sandbox::documentsPath() / "Inbox";
}

foundation::Result<fs::path> KRMigrationManager::receiveDocument(std::string_view url) const {
    auto file = url.starts_with("file:") ? ui::web::fileInside(url, "/") : std::nullopt;
    if (!file)
        return foundation::Error("received document: not a file: URL");
    std::string extension = fs::path(documentName()).extension().string();
    std::error_code error;
    // Compares with the extension of documentName() exactly, including upper and lower case. If
    // that name has no extension, every document is refused.
    if (extension.empty() || file->extension() != extension || !fs::is_regular_file(*file, error))
        return foundation::Error(
            fmt::format("received document: {} is not a {} document", file->filename().string(), extension));
    fs::path inbox = inboxFolder();
    if (fs::create_directories(inbox, error); error)
        return foundation::Error(fmt::format("make {}: {}", inbox.string(), error.message()));
    fs::permissions(inbox, fs::perms::owner_all, error);
    // Later steps read and finally delete this copy, so the sender's own file stays where it is.
    fs::path copy = inbox / file->filename();
    // copy_file can answer false as well as set an error, so both are tested. An older copy of the
    // same name is overwritten.
    if (!fs::copy_file(*file, copy, fs::copy_options::overwrite_existing, error) || error)
        return foundation::Error(fmt::format("copy {} into the inbox: {}", file->string(), error.message()));
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, error);
    return copy;
}

void KRMigrationManager::checkLockState() {
    std::string endpoint = migrationStateURL();
    std::string identifier = foundation::Bundle::main().bundleIdentifier();
    // Without an endpoint, or with an identifier that cannot go into the query as it is, no
    // request is made and the stored state stays.
    if (endpoint.empty() || !isRequestName(identifier))
        return;
    // The address below adds its own "/" after the endpoint.
    while (endpoint.ends_with('/'))
        endpoint.pop_back();
    net::HttpClient::Callbacks callbacks;
    callbacks.onComplete = [this](foundation::Result<net::HttpResponse> reply) {
        if (!reply) {
            foundation::logf("migration state: {}", reply.error().message());
            return;
        }
        if (reply->statusCode < 200 || reply->statusCode >= 300) {
            foundation::logf("migration state: the server answered {}", reply->statusCode);
            return;
        }
        lockStateArrived(reply->body);
    };
    m_lockRequest = net::HttpClient::start(
        net::HttpRequest::get(fmt::format("{}/migration/state.php?app={}", endpoint, identifier)),
        std::move(callbacks));
}

void KRMigrationManager::lockStateArrived(const std::string& body) {
    auto reply = foundation::Json::parse(body);
    // fields, and state and links after it, point into reply, which therefore has to live to the
    // end of the method.
    const foundation::Dictionary* fields = reply ? reply->dictionary() : nullptr;
    const foundation::Value* state = fields ? fields->find("state") : nullptr;
    // A reply without a state returns before anything is stored, so a bad answer neither locks nor
    // unlocks.
    if (!state) {
        foundation::log("migration state: the reply is not an object with \"state\"");
        return;
    }
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(lockScreenKey, *state);
    // Links are optional: when they are absent or not a dictionary, the ones stored earlier remain
    // in use.
    if (const foundation::Value* links = fields->find("links"); links && links->dictionary())
        defaults.setObject(appLinksKey, *links);
    // Comes after the storing, because the decision is read back from the defaults.
    showLockScreenIfNeeded();
}

bool KRMigrationManager::needShowLockScreen() {
    foundation::Value state = foundation::UserDefaults::standard().objectForKey(lockScreenKey);
    // The stored state is whatever the server sent, so both forms are understood: true or a number
    // other than 0 locks, false or 0 does not. Any other value counts as not locked.
    if (auto flag = state.boolean())
        return *flag;
    if (auto number = state.integer())
        return *number != 0;
    return false;
}

void KRMigrationManager::showLockScreenIfNeeded() {
    bool locked = needShowLockScreen();
    // The lock page does not replace a page that is already up. When unlocked, hidePage is given
    // the lock page's name, so that a screen showing something else can leave it alone, as
    // HeadlessMigrationScreen does.
    if (locked && !m_screen->isAlreadyPresented())
        m_screen->showPage(MigrationScreen::lockPage, {}, nullptr);
    else if (!locked && m_screen->isAlreadyPresented())
        m_screen->hidePage(MigrationScreen::lockPage);
}

std::optional<std::string> KRMigrationManager::appLinkWithId(std::string_view id) {
    foundation::Value links = foundation::UserDefaults::standard().objectForKey(appLinksKey);
    const foundation::Dictionary* byId = links.dictionary();
    // The pointers lead into the local links value, so the text is returned as a copy. An empty
    // link counts as none.
    const foundation::Value* link = byId ? byId->find(std::string(id)) : nullptr;
    const std::string* text = link ? link->string() : nullptr;
    if (!text || text->empty())
        return std::nullopt;
    return *text;
}

void KRMigrationManager::openNewAppOniTunes() {
    auto link = newAppLink();
    if (!link)
        return;
    // Being openable is not enough: a link with another scheme is refused even when some program
    // would handle it.
    if (!device::UrlOpener::canOpen(*link) ||
        !(link->starts_with("http://") || link->starts_with("https://"))) {
        foundation::log("migration: the new program's link is not a web address; not opened");
        return;
    }
    device::UrlOpener::shared().open(*link);
}

std::vector<std::shared_ptr<KRSchemeData>> KRMigrationManager::availableMigrationData() const {
    std::vector<std::shared_ptr<KRSchemeData>> found;
    for (const std::string& scheme : supportedSchemes()) {
        auto pasteboard = device::NamedPasteboard::find(scheme);
        // A pasteboard alone does not show that its program is still there to answer, so something
        // must also be able to open the scheme.
        if (!pasteboard || !canOpenURL(fmt::format("{}://test", scheme)))
            continue;
        auto data = pasteboard->data(scheme);
        if (!data)
            continue;
        auto announced = KRSchemeData::deserialize(*data);
        if (!announced) {
            // A sibling whose announcement cannot be read is passed over, and the others are still
            // offered.
            foundation::logf("migration: the announcement of {}: {}", scheme, announced.error().message());
            continue;
        }
        // The announcement has to name the scheme whose pasteboard it was found on, or a later
        // request could go to a different program.
        if ((*announced)->scheme() != scheme)
            continue;
        const auto& entries = (*announced)->entries();
        // One entry that still needs to come over is enough, and the whole announcement is then
        // returned, including entries that do not.
        if (std::any_of(entries.begin(), entries.end(),
                        [](const auto& entry) { return entry->needsMigration(); }))
            found.push_back(std::move(*announced));
    }
    return found;
}

std::optional<std::string>
KRMigrationManager::startMigrationURL(std::string_view scheme,
                                      const std::vector<std::shared_ptr<KRMigrationEntry>>& entries) {
    // isRequestName also lets "." and "_" through; a scheme is held to letters, digits and "-".
    if (entries.empty() || !isRequestName(scheme) || scheme.find_first_of("._") != std::string_view::npos)
        return std::nullopt;
    std::string url = fmt::format("{}://startMigration?", scheme);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A single unusable name gives up the whole request instead of leaving that entry out
        // unnoticed.
        if (!entries[i] || !isRequestName(entries[i]->name()))
            return std::nullopt;
        url += fmt::format("{}entry={}", i == 0 ? "" : "&", entries[i]->name());
    }
    return url;
}

fs::path KRMigrationManager::unpackFolder() {
    return foundation::Sandbox::tmpPath() / "migration";
}

foundation::Result<std::vector<std::shared_ptr<KRMigrationEntry>>>
KRMigrationManager::processMigrationArchive(const fs::path& document) const {
    fs::path folder = unpackFolder();
    std::error_code error;
    // Clears what an earlier import left behind, such as entries that were passed over.
    fs::remove_all(folder, error);
    // create_directories answers false for a folder that already exists, so a failed removal above
    // ends here too and the unpacking starts in a new folder.
    if (!fs::create_directories(folder, error) || error)
        return foundation::Error(fmt::format("make {}: {}", folder.string(), error.message()));

    auto archive = net::ZipArchive::open(document, documentLimits());
    if (!archive)
        return archive.error().withContext("open migration document");
    if (auto extracted = archive->extractTo(folder); !extracted)
        return extracted.error().withContext("unpack migration document");

    // The list is read from the archive itself, never through the unpacked tree.
    net::ZipLimits listLimits = documentLimits();
    // Limits are given when the archive is opened, so it is opened a second time with a size limit
    // for the list, which is read into memory as a whole.
    listLimits.maxEntrySize = maximumEntriesListSize;
    auto listArchive = net::ZipArchive::open(document, listLimits);
    if (!listArchive)
        return listArchive.error().withContext("open migration document");
    auto list = listArchive->read(entriesListName);
    if (!list)
        return list.error().withContext("read entries.list");
    auto schemeData = KRSchemeData::deserialize(*list);
    if (!schemeData)
        return schemeData.error();

    // Copies the pointers, not the entries, so the changes below are made to the decoded objects
    // themselves.
    std::vector<std::shared_ptr<KRMigrationEntry>> entries = (*schemeData)->entries();
    for (const auto& entry : entries) {
        // A name that is not a plain file name gets an empty destination. It can then never equal
        // the folder importEntries expects, and the entry is passed over there.
        fs::path destination =
            foundation::isPlainFileName(entry->name()) ? folder / entry->name() : fs::path();
        entry->setDestinationFolder(destination);
        std::vector<std::string> files;
        // Turns archived places into full paths: "/a.dat" of entry 101 becomes the unpack folder
        // followed by "/101/a.dat".
        for (const std::string& file : entry->fileEntries())
            files.push_back(destination.string() + file);
        entry->setFileEntries(std::move(files));
    }
    return entries;
}

KRMigrationManager::ImportOutcome KRMigrationManager::importEntries(const Entries& entries) const {
    ImportOutcome outcome;
    fs::path folder = unpackFolder();
    for (const auto& entry : entries) {
        // The cast gives null for a null entry and for other entry classes, and both are refused
        // below.
        auto night = std::dynamic_pointer_cast<StatEntry>(entry);
        if (!night || !isNightName(night->name()) ||
            night->sourceRelativeFolder() != "/Documents/stat/" + night->name() ||
            night->destinationFolder() != folder / night->name()) {
            foundation::logf("error: migration entry \"{}\" is not a night folder; passed over",
                             entry ? entry->name() : std::string());
            outcome.failed = true;
            continue;
        }
        // Not counted as a failure: there is nothing left to bring over for this night.
        if (!night->needsMigration())
            continue;
        if (!holdsOnlyRegularFiles(night->destinationFolder())) {
            foundation::logf("error: migration entry \"{}\" did not unpack to a folder of files",
                             night->name());
            outcome.failed = true;
            continue;
        }
        std::error_code error;
        // The error is not looked at, because without the parent folder moveFolder fails and
        // reports it.
        fs::create_directories(night->sourceFolder().parent_path(), error);
        if (auto done = moveFolder(night->destinationFolder(), night->sourceFolder()); !done) {
            foundation::logf("error: {}", done.error().message());
            // One failed night does not stop the rest, so an outcome can be failed and still list
            // moved nights.
            outcome.failed = true;
            continue;
        }
        outcome.moved.push_back(night->name());
    }
    // Posted once after the loop, even when no night was moved.
    foundation::NotificationCenter::defaultCenter().post(std::string(didImportDataNotification));
    return outcome;
}

} // namespace orvelle
