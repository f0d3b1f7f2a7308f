#pragma once

#include "migration/MigrationScreen.h"

namespace orvelle {

class KRMigrationManager;

// The migration's pages on the program's window: the migration screen
// (KRMigrationViewController) presented from the key window's root. Main thread.
class WindowMigrationScreen : public MigrationScreen {
public:
    bool isAlreadyPresented() const override;
    bool showPage(std::string_view pageId, std::vector<std::shared_ptr<KRSchemeData>> data,
                  std::function<void()> completion) override;
    void hidePage(std::string_view pageId) override;
    void presentDocument(const std::filesystem::path& document) override;
    void setManager(KRMigrationManager* manager) override { m_manager = manager; }

private:
    KRMigrationManager* m_manager = nullptr;
};

} // namespace orvelle
