/*
 * Stands in for a window by recording pages and running the completion inside showPage itself.
 */
#include "migration/HeadlessMigrationScreen.h"

namespace orvelle {

bool HeadlessMigrationScreen::showPage(std::string_view pageId,
                                       std::vector<std::shared_ptr<KRSchemeData>> data,
                                       std::function<void()> completion) {
    // Being unable to present blocks just the first page; a screen already up still takes further
    // ones.
    if (!m_presented && !m_canPresent)
        return false;
    m_presented = true;
    // A page without data keeps the data of the page before.
    if (!data.empty())
        m_data = std::move(data);
    m_pages.emplace_back(pageId);
    if (completion)
        completion();
    return true;
}

void HeadlessMigrationScreen::hidePage(std::string_view pageId) {
    // m_pages has a last element here, since showPage adds one whenever it sets m_presented.
    if (m_presented && m_pages.back() == pageId)
        m_presented = false;
}

} // namespace orvelle
