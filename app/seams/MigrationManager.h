#pragma once

#include <string>

namespace orvelle {

// Taking over nights from a sibling program. Main thread only.
class MigrationManager {
public:
    virtual ~MigrationManager() = default;
    // Whether the URL finished a migration (then the application forgets it).
    virtual bool handleFinishMigrationWithURL(const std::string& url) = 0;
    virtual void migrateDataIfNeeded() = 0;
};

} // namespace orvelle
