/*
 * Supplies what is particular to this program's migration: the state address from the build
 * settings, and the offer it sends as a sender, gathered afresh from the bundle and the disk at
 * each call.
 */
#include "migration/MigrationManager.h"

#include "core/config/BuildSettings.h"
#include "migration/StatEntry.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace orvelle {

std::string MigrationManager::migrationStateURL() const {
    return BuildSettings::shared().stringForKey(BuildSettings::migrationStateUrlKey);
}

std::shared_ptr<KRSchemeData> MigrationManager::schemeData() const {
    const foundation::Dictionary& info = foundation::Bundle::main().infoDictionary();
    std::string title;
    // The first key holding a text wins, so CFBundleName counts when CFBundleDisplayName is absent
    // or not a text. With neither, the title stays empty.
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        const foundation::Value* value = info.find(key);
        if (value && value->string()) {
            title = *value->string();
            break;
        }
    }
    std::vector<std::shared_ptr<KRMigrationEntry>> entries;
    std::error_code error;
    std::filesystem::path stat = foundation::Sandbox::documentsPath() / "stat";
    // A folder that can't be opened sets error before the first pass, giving no entries; a failure
    // midway keeps those already gathered.
    for (std::filesystem::directory_iterator item(stat, error), end; !error && item != end;
         item.increment(error)) {
        if (auto entry = StatEntry::migrationEntryWithName(item->path().filename().string(), item->path()))
            entries.push_back(std::move(entry));
    }
    return std::make_shared<KRSchemeData>(migrationScheme(), std::move(title), std::move(entries));
}

} // namespace orvelle
