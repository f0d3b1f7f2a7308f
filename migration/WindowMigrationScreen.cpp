/*
 * Forwards the page calls to KRMigrationViewController's static functions, keeping no state but
 * the manager, which is handed over with each showPage().
 */
#include "migration/WindowMigrationScreen.h"

#include "migration/KRMigrationViewController.h"

namespace orvelle {

bool WindowMigrationScreen::isAlreadyPresented() const {
    return KRMigrationViewController::isAlreadyPresented();
}

bool WindowMigrationScreen::showPage(std::string_view pageId, std::vector<std::shared_ptr<KRSchemeData>> data,
                                     std::function<void()> completion) {
    // The manager is the one set at this moment, so setManager() has to come before showPage().
    return KRMigrationViewController::prepeareControllerWithPageId(
        pageId, m_manager, std::move(data), [completion = std::move(completion)](KRMigrationViewController&) {
            // Calling an empty std::function would throw, and callers may pass none.
            if (completion)
                completion();
        });
}

void WindowMigrationScreen::hidePage(std::string_view pageId) {
    KRMigrationViewController::hideControllerWithPageId(pageId);
}

void WindowMigrationScreen::presentDocument(const std::filesystem::path& document) {
    // The topmost controller may be null or some other screen; the cast then gives null and the
    // document is not offered.
    if (auto* shown =
            dynamic_cast<KRMigrationViewController*>(KRMigrationViewController::rootViewController()))
        shown->presentDocumentController(document);
}

} // namespace orvelle
