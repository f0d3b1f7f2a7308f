#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

// A folder of resources: the program's bundle (strings tables, images, sounds, property
// lists, interface files), or a folder inside it such as "en.lproj". A resource is found by
// name and type (the file name's extension), optionally in a subfolder and in a localisation
// folder ("<language>.lproj"). Names, types and subfolders never lead out of the bundle: one
// with a ".." part or an absolute path finds nothing. Safe from any thread.
class Bundle {
public:
    explicit Bundle(std::filesystem::path resourcePath);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The program's bundle, made on first use at mainResourcePath().
    static Bundle& main();
    // Where the program's bundle is: $ORVELLE_BUNDLE when set, else the bundle of the build
    // tree when it exists, else <executable's folder>/../share/orvelle of an installation.
    static std::filesystem::path mainResourcePath();

    const std::filesystem::path& resourcePath() const { return m_resourcePath; }

    // The resource file "name.type" (just "name" when type is empty): in subdirectory of the
    // bundle, then in subdirectory of each preferred localisation's folder. With a
    // localisation, only in "<localization>.lproj/<subdirectory>", then outside any
    // localisation folder. Folders are resources too ("en" of type "lproj").
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type,
                                                         std::string_view subdirectory = {},
                                                         std::string_view localization = {}) const;

    // Every resource of the type (every one, for an empty type) in subdirectory: first those
    // outside localisation folders, then those of each preferred localisation in preference
    // order; within each folder sorted by file name (byte order).
    std::vector<std::filesystem::path> pathsForResourcesOfType(std::string_view type,
                                                               std::string_view subdirectory = {}) const;

    // The names of the bundle's "<name>.lproj" folders ("de", "en"), sorted.
    std::vector<std::string> localizations() const;
    // The bundle's localisations that the user prefers (Locale::preferredLanguages()), most
    // preferred first; when none matches, "en" (or the first localisation when there is no
    // "en"). Never empty.
    std::vector<std::string> preferredLocalizations() const;
    // The same for a given list of preferred language tags.
    std::vector<std::string> preferredLocalizations(const std::vector<std::string>& languages) const;

    // The bundle's "Info.plist" as a dictionary, read once; empty (and logged) when it is
    // missing or not a property list dictionary.
    const Dictionary& infoDictionary() const;
    // "CFBundleIdentifier" and "CFBundleVersion" of infoDictionary(), or "" without them.
    std::string bundleIdentifier() const;
    std::string version() const;

    // The text for key in the strings table "<table>.strings" (table "Localizable" when
    // empty) of the first preferred localisation that has that table, else of the table
    // outside localisation folders. When the table lacks the key: value, or the key itself
    // when value is empty. Tables are read once and kept, and so is which table serves a
    // table name for the user's languages: a later lookup reads nothing from disk. A
    // malformed table is logged and counts as empty.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

private:
    const Dictionary& stringsTable(const std::filesystem::path& path) const;
    // The table serving a table name for the user's languages, or nullptr without one.
    const Dictionary* localizedTable(std::string_view table) const;

    std::filesystem::path m_resourcePath;
    mutable std::mutex m_mutex;
    mutable std::map<std::filesystem::path, std::unique_ptr<Dictionary>> m_tables; // guarded by m_mutex
    mutable std::unique_ptr<Dictionary> m_info;                                    // guarded by m_mutex
    // localizedTable()'s answers by the preferred languages and the table name.
    mutable std::map<std::pair<std::vector<std::string>, std::string>, const Dictionary*>
        m_localizedTables; // guarded by m_mutex
};

} // namespace foundation
