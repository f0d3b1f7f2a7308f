#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

// A button of a navigation bar: a view of the caller's (a custom button that does its own
// actions), or a title the bar draws as a button that runs an action when tapped. Shared by
// the navigation items that show it. Main thread only.
class BarButtonItem {
public:
    enum class Style { Plain, Bordered, Done };

    explicit BarButtonItem(std::shared_ptr<View> customView);
    BarButtonItem(std::string title, Style style, std::function<void()> action);
    ~BarButtonItem();
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    const std::shared_ptr<View>& customView() const { return m_customView; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    Style style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // What the bar shows: the custom view, or the button made for the title.
    std::shared_ptr<View> view();

private:
    std::shared_ptr<View> m_customView;
    std::string m_title;
    Style m_style = Style::Plain;
    std::function<void()> m_action;
    bool m_enabled = true;
    int m_tag = 0;
    std::shared_ptr<View> m_button;
};

} // namespace ui
