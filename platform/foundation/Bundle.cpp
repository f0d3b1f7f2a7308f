/*
 * Turns resource names into paths below one folder and reads that folder's Info.plist and strings
 * tables. Unless a localisation is named, path lookups probe the shared folder first and then the
 * lproj folders chosen from the user's languages. Text lookups go the other way round, localised
 * tables first, through two caches: one from languages and table name to a table, one from path to
 * parsed table. The caches and the info dictionary share one mutex that is not recursive, so no
 * method may call another locking method of the class while holding it.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringsFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace foundation {
namespace {

// A relative path below the bundle, or nullopt when the parts would lead outside it.
std::optional<std::filesystem::path> insidePath(std::string_view subdirectory, std::string_view fileName) {
    // Joining with / drops the left side when the right side is absolute, so the joined path is
    // what gets checked: "sounds" with "/x/y" becomes "/x/y" and is refused.
    std::filesystem::path relative = std::filesystem::path(subdirectory) / std::filesystem::path(fileName);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    return relative;
}

std::string fileName(std::string_view name, std::string_view type) {
    std::string file(name);
    if (!type.empty()) {
        file.push_back('.');
        file.append(type);
    }
    return file;
}

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool resourceExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Language tags compare without regard to case or to '_' against '-'.
std::string normalizedTag(std::string_view tag) {
    // "en_GB" and "EN-gb" both become "en-gb".
    std::string out;
    for (char c : tag)
        out.push_back(c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// The entries of folder whose extension is type (all, when type is empty), sorted by name.
std::vector<std::filesystem::path> entriesOfType(const std::filesystem::path& folder, std::string_view type) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that is missing or cannot be read simply has no entries, as when a localisation
    // lacks the subfolder.
    if (error)
        return found;
    // path.extension() includes the dot, so type "png" is compared as ".png", with regard to case.
    std::string extension = type.empty() ? std::string() : "." + std::string(type);
    for (const auto& entry : entries) {
        const auto& path = entry.path();
        if (extension.empty() || path.extension() == extension)
            found.push_back(path);
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return found;
}

// Follows Linux's link to the running program, and falls back to the current directory when the
// link cannot be read.
std::filesystem::path executableFolder() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}

} // namespace

Bundle::Bundle(std::filesystem::path resourcePath) : m_resourcePath(std::move(resourcePath)) {}

Bundle::~Bundle() = default;

// The path is worked out once, on the first call; changing ORVELLE_BUNDLE afterwards does not move
// this bundle.
Bundle& Bundle::main() {
    static Bundle bundle(mainResourcePath());
    return bundle;
}

std::filesystem::path Bundle::mainResourcePath() {
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv("ORVELLE_BUNDLE"); chosen && *chosen)
        return chosen;
    std::error_code error;
    if (std::filesystem::path built = ORVELLE_BUNDLE_DIR; std::filesystem::is_directory(built, error))
        return built;
    // The ".." is resolved by text alone, without touching the disk: /usr/bin gives
    // /usr/share/orvelle. Whether that folder exists is not checked.
    return (executableFolder() / ".." / "share" / "orvelle").lexically_normal();
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                             std::string_view subdirectory,
                                                             std::string_view localization) const {
    if (name.empty())
        return std::nullopt;
    auto relative = insidePath(subdirectory, fileName(name, type));
    if (!relative)
        return std::nullopt;
    // A language must name a folder directly in the bundle, so "a/b" is refused here although
    // insidePath() would accept it.
    auto inLocalization = [&](std::string_view language) -> std::optional<std::filesystem::path> {
        auto folder = insidePath({}, fileName(language, "lproj"));
        if (!folder || language.find('/') != std::string_view::npos)
            return std::nullopt;
        auto path = m_resourcePath / *folder / *relative;
        return resourceExists(path) ? std::optional(path) : std::nullopt;
    };
    // A named localisation never falls back to the user's preferred ones, only to the shared file.
    if (!localization.empty()) {
        if (auto path = inLocalization(localization))
            return path;
        auto path = m_resourcePath / *relative;
        return resourceExists(path) ? std::optional(path) : std::nullopt;
    }
    // The shared file wins over localised ones, and finding it also saves the directory scan that
    // preferredLocalizations() makes.
    if (auto path = m_resourcePath / *relative; resourceExists(path))
        return path;
    for (const auto& language : preferredLocalizations())
        if (auto path = inLocalization(language))
            return path;
    return std::nullopt;
}

std::vector<std::filesystem::path> Bundle::pathsForResourcesOfType(std::string_view type,
                                                                   std::string_view subdirectory) const {
    auto folder = insidePath(subdirectory, {});
    if (!folder)
        return {};
    auto found = entriesOfType(m_resourcePath / *folder, type);
    // Nothing is merged by name: a file present both in the shared folder and in "en.lproj" is
    // listed twice, with different paths.
    for (const auto& language : preferredLocalizations()) {
        auto localized = entriesOfType(m_resourcePath / (language + ".lproj") / *folder, type);
        found.insert(found.end(), localized.begin(), localized.end());
    }
    return found;
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> names;
    std::error_code error;
    // A plain file named "x.lproj" is passed over; stem() turns "en.lproj" into "en".
    for (const auto& path : entriesOfType(m_resourcePath, "lproj"))
        if (std::filesystem::is_directory(path, error))
            names.push_back(path.stem().string());
    return names;
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    return preferredLocalizations(Locale::preferredLanguages());
}

std::vector<std::string> Bundle::preferredLocalizations(const std::vector<std::string>& languages) const {
    auto available = localizations();
    std::vector<std::string> preferred;
    // The outer loop sets the order: languages "en", "DE" with folders "de", "en" give "en", "de".
    // Tags must match whole, so "de-AT" does not pick "de" unless the list also has "de". The
    // search in preferred keeps a repeated language from adding its folder twice.
    for (const auto& language : languages) {
        auto wanted = normalizedTag(language);
        for (const auto& localization : available)
            if (normalizedTag(localization) == wanted &&
                std::find(preferred.begin(), preferred.end(), localization) == preferred.end())
                preferred.push_back(localization);
    }
    // The folder names come sorted, so the first one is a stable choice. Without any localisation
    // folder the answer is still "en", and callers must cope with that folder not existing.
    if (preferred.empty()) {
        bool hasEnglish = std::find(available.begin(), available.end(), "en") != available.end();
        preferred.push_back(hasEnglish || available.empty() ? "en" : available.front());
    }
    return preferred;
}

// The empty dictionary is stored before the file is read, so a failed read is logged once and not
// tried again. Once filled it is not changed, which lets callers use the reference without the
// lock.
const Dictionary& Bundle::infoDictionary() const {
    std::lock_guard lock(m_mutex);
    if (!m_info) {
        m_info = std::make_unique<Dictionary>();
        auto path = m_resourcePath / "Info.plist";
        auto info = PropertyList::readFile(path);
        if (!info)
            logf("read bundle info: {}", info.error().message());
        else if (!info->dictionary())
            logf("read bundle info {}: not a dictionary", path.string());
        else
            *m_info = *info->dictionary();
    }
    return *m_info;
}

std::string Bundle::bundleIdentifier() const {
    return infoDictionary()["CFBundleIdentifier"].stringValue();
}

std::string Bundle::version() const {
    return infoDictionary()["CFBundleVersion"].stringValue();
}

std::string Bundle::localizedString(std::string_view key, std::string_view value,
                                    std::string_view table) const {
    // Only the one table chosen for the languages is asked: a key missing from the German table is
    // not sought in the English one. An entry that is not a string counts as missing.
    if (const Dictionary* strings = localizedTable(table.empty() ? "Localizable" : table)) {
        if (const Value* text = strings->find(key); text && text->string())
            return *text->string();
    }
    return std::string(value.empty() ? key : value);
}

const Dictionary* Bundle::localizedTable(std::string_view table) const {
    // The languages are part of the cache key, so a change of preference leads to a fresh lookup
    // instead of an old answer.
    auto route = std::make_pair(Locale::preferredLanguages(), std::string(table));
    {
        // The lock ends with this block because stringsTable() takes the same mutex. Two threads
        // may then work out one route at once; emplace() keeps the first answer.
        std::lock_guard lock(m_mutex);
        if (auto known = m_localizedTables.find(route); known != m_localizedTables.end())
            return known->second;
    }
    auto tableFile = insidePath({}, fileName(table, "strings"));
    std::optional<std::filesystem::path> path;
    if (tableFile) {
        // Uses the languages already in the key, so the cached answer matches its key even if the
        // preference changes meanwhile.
        for (const auto& language : preferredLocalizations(route.first)) {
            if (auto localized = m_resourcePath / (language + ".lproj") / *tableFile;
                resourceExists(localized)) {
                path = localized;
                break;
            }
        }
        if (auto shared = m_resourcePath / *tableFile; !path && resourceExists(shared))
            path = shared;
    }
    // A missing table is remembered too, as nullptr, so a file added later is not noticed for this
    // route.
    const Dictionary* found = path ? &stringsTable(*path) : nullptr;
    std::lock_guard lock(m_mutex);
    m_localizedTables.emplace(std::move(route), found);
    return found;
}

// Looking up and parsing happen under one lock, so a file is parsed once even when threads ask
// together. Entries are not removed or replaced, which keeps the pointers held in
// m_localizedTables valid.
const Dictionary& Bundle::stringsTable(const std::filesystem::path& path) const {
    std::lock_guard lock(m_mutex);
    auto& table = m_tables[path];
    if (!table) {
        auto parsed = StringsFile::read(path);
        if (!parsed)
            log(parsed.error()
                    .message()); // a broken table must not stop the program: its keys show as themselves
        table = std::make_unique<Dictionary>(parsed ? std::move(*parsed) : Dictionary());
    }
    return *table;
}

} // namespace foundation
