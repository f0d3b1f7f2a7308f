// The sender side of KRMigrationManager: the announcement, the handshake and the document.
#include "migration/KRMigrationManager.h"

#include "platform/device/IdleTimer.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/net/ZipWriter.h"

#include <fmt/format.h>

#include <algorithm>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

// The values of the query's "entry" pairs ("entry=A&entry=B"); a pair that is not two parts
// around one "=" is passed over.
std::vector<std::string> requestedNames(std::string_view query) {
    // A value is taken as it stands, with no percent-decoding. "entry=A&entry=B" gives "A" and
    // then "B"; "entry=A=B" gives nothing, and "entry=" gives an empty name.
    std::vector<std::string> names;
    std::size_t start = 0;
    // The bound includes query.size(), so after a trailing "&" the last pass sees an empty pair,
    // which has no "=" and is passed over. substr() would throw for a start beyond the size.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        std::string_view pair = query.substr(start, end == std::string_view::npos ? end : end - start);
        std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.find('=', equals + 1) == std::string_view::npos &&
            pair.substr(0, equals) == "entry")
            names.emplace_back(pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return names;
}

// Whether path lies inside folder (both resolved).
bool isInside(const fs::path& path, const fs::path& folder) {
    // The comparison goes by path components, not characters, so "/data/AB" is not inside
    // "/data/A" as a text prefix would have it. The folder itself does not count as inside.
    auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && path != folder;
}

} // namespace

foundation::Result<void> KRMigrationManager::prepareMigrationData() const {
    std::string scheme = migrationScheme();
    auto data = schemeData();
    // An empty scheme stops here because it is both the pasteboard's name and the type of its
    // data.
    if (scheme.empty() || !data)
        return foundation::Error("migration: nothing to announce");
    auto archive = data->serialize();
    if (!archive)
        return archive.error();
    auto pasteboard = device::NamedPasteboard::create(scheme);
    if (!pasteboard)
        return pasteboard.error();
    return pasteboard->setData(scheme, *archive);
}

// The result tells whether the URL was meant for this program, not whether a document will come of
// it.
bool KRMigrationManager::handleStartMigrationOpenURL(const std::string& url) {
    std::string scheme = migrationScheme();
    auto urlScheme = foundation::urlScheme(url);
    if (scheme.empty() || urlScheme != scheme)
        return false;
    std::string_view rest = std::string_view(url).substr(scheme.size() + 1);
    if (!rest.starts_with("//"))
        return true;
    rest.remove_prefix(2);
    // The fragment goes before the query is split, or "#x" would become part of the last name.
    if (auto fragment = rest.find('#'); fragment != std::string_view::npos)
        rest = rest.substr(0, fragment);
    std::size_t hostEnd = rest.find_first_of("/?");
    if (rest.substr(0, hostEnd) != "startMigration")
        return true;
    auto offered = schemeData();
    if (!offered)
        return true;
    std::size_t question = rest.find('?');
    std::vector<std::string> names = question == std::string_view::npos
                                         ? std::vector<std::string>()
                                         : requestedNames(rest.substr(question + 1));
    Entries selected;
    // The loop runs over the offered entries, so the result keeps their order, a name asked for
    // twice selects no more than once, and an unknown name is ignored.
    for (const auto& entry : offered->entries())
        if (std::find(names.begin(), names.end(), entry->name()) != names.end())
            selected.push_back(entry);
    // A narrowed copy is built so that the "entries.list" serialized from it lists the selected
    // entries and not the whole offer.
    auto data = std::make_shared<KRSchemeData>(offered->scheme(), offered->title(), std::move(selected));
    m_screen->showPage(MigrationScreen::step1Page, {}, nullptr);
    startMigration(std::move(data), [this](foundation::Result<fs::path> document) {
        if (!document) {
            foundation::logf("error: {}", document.error().message());
            return;
        }
        m_screen->presentDocument(*document);
    });
    return true;
}

void KRMigrationManager::startMigration(std::shared_ptr<KRSchemeData> data,
                                        std::function<void(foundation::Result<fs::path>)> completion) {
    // The timer's closure shares this hold, so it outlives this function and lasts through the
    // wait and the building of the archive.
    auto hold = std::make_shared<device::IdleTimer::Hold>(device::IdleTimer::shared());
    // Timers that have fired are dropped here, which keeps the vector from growing with each
    // request.
    std::erase_if(m_timers, [](const foundation::Timer& timer) { return !timer.isValid(); });
    m_timers.push_back(foundation::RunLoop::main().schedule(
        archiveDelay, [this, data, hold, completion = std::move(completion)]() mutable {
            // The result sits behind a shared pointer so that the next closure, which is not
            // mutable, can still move it out.
            auto document = std::make_shared<foundation::Result<fs::path>>(createMigrationArchive(*data));
            hold.reset();
            // The zero delay gives completion a turn of the main loop of its own, after the
            // archive is built and the hold released.
            m_timers.push_back(foundation::RunLoop::main().schedule(
                0, [document, completion = std::move(completion)] { completion(std::move(*document)); }));
        }));
}

foundation::Result<fs::path> KRMigrationManager::createMigrationArchive(const KRSchemeData& data) const {
    fs::path document = foundation::Sandbox::tmpPath() / documentName();
    std::error_code error;
    fs::create_directories(document.parent_path(), error);
    // Removing a file that is not there is no error, so the first run passes here like later ones.
    fs::remove(document, error);
    auto zip = net::ZipWriter::create(document);
    if (!zip)
        return zip.error();
    for (const auto& entry : data.entries()) {
        // The name becomes the entry's top folder in the archive, so one that is not a plain file
        // name is skipped, and the other entries still go in.
        if (!foundation::isPlainFileName(entry->name())) {
            foundation::logf("migration: the entry \"{}\" is left out: not a plain name", entry->name());
            continue;
        }
        // canonical() resolves links and fails for a missing folder. isInside() needs this
        // resolved form, since the files are resolved too.
        fs::path folder = fs::canonical(entry->sourceFolder(), error);
        if (error) {
            foundation::logf("migration: the entry \"{}\" is left out: {}", entry->name(), error.message());
            continue;
        }
        for (const std::string& fileEntry : entry->fileEntries()) {
            fs::path source = entry->fullPathWithFileEntry(fileEntry);
            // No separator is added, so the file entry has to bring its own: "A" and "/x.dat" give
            // "A/x.dat".
            std::string member = entry->name() + fileEntry;
            fs::path resolved = fs::canonical(source, error);
            // A link at "/data/A/x" that points to "/data/B/y" resolves outside "/data/A" and is
            // left out, although its own path looks right.
            if (error || !isInside(resolved, folder)) {
                foundation::logf("Cann't copy item at path {} to path {}", source.string(), member);
                continue;
            }
            // One file that cannot be added does not stop the document, whereas a failure of the
            // list or of close() below does.
            if (auto added = zip->addFile(member, resolved); !added)
                foundation::logf("Cann't copy item at path {} to path {}: {}", source.string(), member,
                                 added.error().message());
        }
    }
    auto list = data.serialize();
    if (!list)
        return list.error();
    if (auto added = zip->addData("entries.list", *list); !added)
        return added.error();
    // A ZIP archive's directory is written at its end, so the path is handed out only after
    // closing has succeeded.
    if (auto closed = zip->close(); !closed)
        return closed.error();
    return document;
}

std::shared_ptr<KRMigrationEntry> KRMigrationManager::userDefaultsEntry() {
    std::string identifier = foundation::Bundle::main().bundleIdentifier();
    // The identifier is turned into a file name, "a.b" into "a.b.plist", so it must not be able to
    // lead to another folder.
    if (!foundation::isPlainFileName(identifier))
        return nullptr;
    return KRMigrationEntry::migrationEntryWithFilePath(
        "Preferences", foundation::Sandbox::preferencesPath() / (identifier + ".plist"));
}

} // namespace orvelle
