#include "migration/MigrationManager.h"

#include "core/config/BuildSettings.h"

namespace orvelle {

std::string MigrationManager::migrationStateURL() const {
    return BuildSettings::shared().stringForKey(BuildSettings::migrationStateUrlKey);
}

} // namespace orvelle
