#pragma once

#include "migration/KRSchemeData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

class KRMigrationManager;

// Where the migration shows its pages: the program's migration screen, or a stand-in
// without a window for the tools and tests. Main thread.
class MigrationScreen {
public:
    // The pages.
    static constexpr std::string_view startPage = "start"; // data found: offer the import
    static constexpr std::string_view step1Page = "step1"; // sender: building the document
    static constexpr std::string_view step2Page = "step2"; // receiver: importing
    static constexpr std::string_view step3Page = "step3"; // import done
    static constexpr std::string_view lockPage = "lock";
    static constexpr std::string_view failedPage = "failed"; // the import did not come through

    virtual ~MigrationScreen() = default;

    // Whether a migration screen is up.
    virtual bool isAlreadyPresented() const = 0;
    // Shows the page, presenting the screen when none is up, switching its page otherwise;
    // data are the offering programs (for "start"; empty keeps the screen's). completion runs
    // once the page is there. False, and completion never runs, when there is nothing to
    // present the screen from.
    virtual bool showPage(std::string_view pageId, std::vector<std::shared_ptr<KRSchemeData>> data,
                          std::function<void()> completion) = 0;
    // Closes the screen when it shows the page.
    virtual void hidePage(std::string_view pageId) = 0;
    // Sender side: offers the built document to the programs that open it (the open-in menu).
    virtual void presentDocument(const std::filesystem::path& document) = 0;
    // The manager whose actions the screen's links run (import, download); null when it goes.
    virtual void setManager(KRMigrationManager* /*manager*/) {}
};

} // namespace orvelle
