#pragma once

#include "migration/MigrationScreen.h"

#include <string>
#include <vector>

namespace orvelle {

// A migration screen without a window: it remembers the pages asked for and completes at
// once. For the command-line tools and for tests. Main thread.
class HeadlessMigrationScreen : public MigrationScreen {
public:
    bool isAlreadyPresented() const override { return m_presented; }
    bool showPage(std::string_view pageId, std::vector<std::shared_ptr<KRSchemeData>> data,
                  std::function<void()> completion) override;
    void hidePage(std::string_view pageId) override;
    void presentDocument(const std::filesystem::path& document) override { m_document = document; }

    // The page shown; empty while no screen is up.
    std::string pageId() const { return m_presented ? m_pages.back() : std::string(); }
    // Every page shown, in order.
    const std::vector<std::string>& pages() const { return m_pages; }
    const std::vector<std::shared_ptr<KRSchemeData>>& data() const { return m_data; }
    // The document last offered to other programs; empty when none.
    const std::filesystem::path& document() const { return m_document; }
    // A screen that has no window to be presented from: showPage() answers false.
    void setCanPresent(bool canPresent) { m_canPresent = canPresent; }

private:
    bool m_presented = false;
    bool m_canPresent = true;
    std::vector<std::string> m_pages;
    std::vector<std::shared_ptr<KRSchemeData>> m_data;
    std::filesystem::path m_document;
};

} // namespace orvelle
