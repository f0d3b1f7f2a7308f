#pragma once

#include "migration/KRMigrationManager.h"

namespace orvelle {

// This program's migration: it takes over the nights of its sibling, which sends under the
// scheme "ruvuzazozu", in documents named "orvelle.tbkx". Main thread.
class MigrationManager : public KRMigrationManager {
public:
    static constexpr std::string_view scheme = "ruvuzazozu";

    using KRMigrationManager::KRMigrationManager;

    std::string migrationScheme() const override { return std::string(scheme); }
    std::vector<std::string> supportedSchemes() const override { return {migrationScheme()}; }
    std::string documentName() const override { return "orvelle.tbkx"; }
    // The build setting "MigrationStateURL".
    std::string migrationStateURL() const override;
    // Sender side: the bundle's display name, the scheme, and one night entry per folder of
    // Documents/stat in the listing's order (none when it cannot be listed).
    std::shared_ptr<KRSchemeData> schemeData() const override;
};

} // namespace orvelle
