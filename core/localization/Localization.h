#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace orvelle {

// Looks texts up by key across every strings table of the bundle, so that a key may live in
// any table. The list of tables is built once, when the object is made, and never changes
// afterwards; lookups are safe from any thread.
class Localization {
public:
    // The one object, on the program's bundle, made on first use.
    static Localization& Instance();

    // Searches the tables of bundle (which must outlive this object).
    explicit Localization(const foundation::Bundle& bundle);
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The text of the first table that has key, or the key itself when none has it (so an
    // unlocalised "_Loc_" text shows as its key).
    std::string localizationForKey(std::string_view key) const;

    // The names of the strings tables found, in the order found, without duplicates.
    const std::vector<std::string>& localizationTables() const { return m_localizationTables; }

    // The table search: clears the list and scans the bundle's folder.
    void findLocalizationTables();
    // Adds the tables in folder (entries in name order): a ".strings" file adds its base
    // name, a ".lproj" folder is scanned in turn.
    void scanDirForLocalizationTables(const std::filesystem::path& folder);
    // Adds name unless it is already listed.
    void addLocalizationTable(std::string name);

private:
    const foundation::Bundle& m_bundle;
    std::vector<std::string> m_localizationTables;
};

} // namespace orvelle
