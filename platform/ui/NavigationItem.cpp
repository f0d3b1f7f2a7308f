/*
 * Stores what the bar shows for a screen and calls the change handler when a setter gets a value
 * that differs from the stored one. Views and buttons are compared by pointer, so changes inside
 * them are not reported.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace ui {

void NavigationItem::changed() {
    if (m_changed) {
        // Calls a copy, because the handler may replace or clear m_changed while it runs.
        auto handler = m_changed;
        handler();
    }
}

void NavigationItem::setTitle(std::string title) {
    if (title == m_title)
        return;
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (view == m_titleView)
        return;
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (item == m_left)
        return;
    m_left = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (item == m_right)
        return;
    m_right = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    changed();
}

} // namespace ui
