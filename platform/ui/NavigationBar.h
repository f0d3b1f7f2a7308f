#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class BarButtonItem;
class Button;
class Image;
class Label;
class NavigationItem;

// The bar across the top of a navigation controller: the top screen's title (or title
// view) in the middle, its left button or a back button to the screen below at the left,
// its right button at the right. It draws itself in its style and tint, or stretches a
// background image, or leaves its drawing to the program's own drawer (every bar). 44
// points high. Main thread only.
class NavigationBar : public View {
public:
    enum class Style { Default, Black };
    // Which background image applies: the default one, or the one for a short landscape bar.
    enum class Metrics { Default, LandscapePhone };
    using Drawer = std::function<void(NavigationBar& bar, GraphicsContext& context, const Rect& dirty)>;

    static constexpr double height = 44;

    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    ~NavigationBar() override;

    Style barStyle() const { return m_style; }
    void setBarStyle(Style style);
    const std::optional<Color>& tintColor() const { return m_tint; }
    void setTintColor(std::optional<Color> tint);
    void setBackgroundImage(std::shared_ptr<Image> image, Metrics metrics = Metrics::Default);
    std::shared_ptr<Image> backgroundImage(Metrics metrics = Metrics::Default) const;
    // Draws every bar in place of its own look (nullptr: bars draw themselves).
    static void setDrawer(Drawer drawer);

    // What the bar shows: item's title (or fallbackTitle) and buttons; with backTitle and no
    // left button, a back button that runs back.
    void show(NavigationItem* item, const std::string& fallbackTitle, std::optional<std::string> backTitle,
              std::function<void()> back);
    // The views shown now (for tests and tools): the title label, the back button.
    Label& titleLabel() { return *m_titleLabel; }
    Button* backButton() const;
    View* leftView() const { return m_left.get(); }
    View* rightView() const { return m_right.get(); }

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    Size sizeThatFits(Size size) const override;

private:
    void setUp();
    void place(const std::shared_ptr<View>& view, std::shared_ptr<View>& slot);

    Style m_style = Style::Default;
    std::optional<Color> m_tint;
    std::map<Metrics, std::shared_ptr<Image>> m_backgrounds;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<View> m_left;
    std::shared_ptr<View> m_right;
    std::shared_ptr<Button> m_backButton;
};

} // namespace ui
