#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: a title (its controller's
// title when none is set) or a title view, a left and a right button, and whether the back
// button to the screen below shows (it does when there is no left button). Main thread only.
class NavigationItem {
public:
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // Called after every change; the navigation controller shows it in its bar.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<BarButtonItem> m_left;
    std::shared_ptr<BarButtonItem> m_right;
    bool m_hidesBackButton = false;
    std::function<void()> m_changed;
};

} // namespace ui
