/*
 * Describes one item of a bar and supplies the view that shows it: the custom view it was given,
 * or a button that view() builds on first use and keeps. Until that button exists, a title or
 * enabled state is simply stored; afterwards the setters pass it on as well.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace ui {
namespace {

// The button the bar shows for a titled item: a plate (for bordered and done items) with
// the title in white.
class BarButton : public Button {
public:
    explicit BarButton(BarButtonItem::Style style) : m_style(style) {
        titleLabel().setFont(Font::boldSystemFont(13));
        titleLabel().setShadowColor(Color::black().withAlpha(0.5));
        titleLabel().setShadowOffset({0, -1});
        setTitleColor(Color::whiteColor());
        setTitleColor(Color::white(1, 0.4), StateDisabled);
        setContentEdgeInsets({0, 10, 0, 10});
    }

    void draw(GraphicsContext& context, const Rect&) override {
        if (m_style == BarButtonItem::Style::Plain)
            return;
        Color fill =
            m_style == BarButtonItem::Style::Done ? Color::rgba(0.15, 0.4, 0.85) : Color::white(1, 0.15);
        if (isHighlighted())
            fill = Color::black().withAlpha(0.3);
        // The dark plate lies under a fill inset by 1 with a radius of 4 instead of 5, which
        // leaves an even rim of one point, round the corners too.
        context.fillRoundedRect(bounds(), 5, Color::black().withAlpha(0.45));
        context.fillRoundedRect(bounds().insetBy(1, 1), 4, fill);
    }

private:
    BarButtonItem::Style m_style;
};

// Rounds the width up and keeps it at 50 or more, at a fixed height of 30: 71.3 becomes 72 and 34
// becomes 50. The origin stays where the bar put it.
void fitButton(Button& button) {
    Size size = button.sizeThatFits({});
    button.setFrame({button.frame().origin, {std::max(std::ceil(size.width), 50.0), 30}});
}

} // namespace

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : m_customView(std::move(customView)) {}

BarButtonItem::BarButtonItem(std::string title, Style style, std::function<void()> action)
    : m_title(std::move(title)), m_style(style), m_action(std::move(action)) {}

BarButtonItem::~BarButtonItem() = default;

void BarButtonItem::setTitle(std::string title) {
    m_title = std::move(title);
    // The cast gives null when no button has been built, as for a custom view. A new title can
    // change the width, so the button is fitted again.
    if (auto* button = dynamic_cast<Button*>(m_button.get())) {
        button->setTitle(m_title);
        fitButton(*button);
    }
}

void BarButtonItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    // A custom view that is not a Control has no enabled state to set, so for it the call changes
    // the stored flag alone.
    if (auto* control = dynamic_cast<Control*>(m_customView ? m_customView.get() : m_button.get()))
        control->setEnabled(enabled);
}

// Repeated calls return the same view, which is what lets later setter calls reach the button on
// screen.
std::shared_ptr<View> BarButtonItem::view() {
    if (m_customView)
        return m_customView;
    if (!m_button) {
        auto button = std::make_shared<BarButton>(m_style);
        button->setTitle(m_title);
        button->setEnabled(m_enabled);
        fitButton(*button);
        // The action may release the item (its screen goes away): it runs from a copy.
        button->addAction(TouchUpInside, [action = m_action](Control&) {
            if (action)
                action();
        });
        m_button = std::move(button);
    }
    return m_button;
}

} // namespace ui
