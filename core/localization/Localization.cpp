#include "core/localization/Localization.h"

#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <system_error>

namespace orvelle {

Localization& Localization::Instance() {
    static Localization localization(foundation::Bundle::main());
    return localization;
}

Localization::Localization(const foundation::Bundle& bundle) : m_bundle(bundle) {
    findLocalizationTables();
}

std::string Localization::localizationForKey(std::string_view key) const {
    for (const auto& table : m_localizationTables) {
        // The bundle answers the key itself when the table has no entry for it.
        std::string text = m_bundle.localizedString(key, {}, table);
        if (text != key)
            return text;
    }
    return std::string(key);
}

void Localization::findLocalizationTables() {
    m_localizationTables.clear();
    scanDirForLocalizationTables(m_bundle.resourcePath());
}

void Localization::scanDirForLocalizationTables(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        return;
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : listing)
        entries.push_back(entry);
    // Name order, so that which table wins for a key given twice does not depend on the order
    // in which this file system happens to list a folder.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (const auto& entry : entries) {
        const auto& path = entry.path();
        if (path.extension() == ".strings")
            addLocalizationTable(path.stem().string());
        else if (path.extension() == ".lproj" && entry.is_directory(error))
            scanDirForLocalizationTables(path);
    }
}

void Localization::addLocalizationTable(std::string name) {
    if (std::find(m_localizationTables.begin(), m_localizationTables.end(), name) ==
        m_localizationTables.end())
        m_localizationTables.push_back(std::move(name));
}

} // namespace orvelle
