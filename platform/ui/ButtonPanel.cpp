/*
 * Builds, measures, shows and removes a centred panel of texts and buttons. Changes to text or
 * buttons go through update, which resizes a panel that is on screen and asks for layout;
 * sizeThatFits computes the height and layoutSubviews walks the same arithmetic to place things,
 * so the two must be changed together. A tap travels from the button's action through its
 * superview to the subclass's buttonPressed. The present method adds a touch layer and the panel
 * to a host, and takeAway undoes both.
 */
#include "platform/ui/ButtonPanel.h"

#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchCatcher.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double padding = 16;
constexpr double buttonHeight = 43;
constexpr double stackedGap = 8;
constexpr double sideGap = 10;
constexpr double showDuration = 0.2;
const Color panelColor = Color::rgba(0.06, 0.12, 0.3, 0.94);

// A button of the panel, drawn as a rounded plate in the colour of its kind.
class PanelButton : public Button {
public:
    explicit PanelButton(ButtonPanel::ButtonKind kind) : m_kind(kind) {
        titleLabel().setFont(Font::boldSystemFont(17));
        titleLabel().setShadowColor(Color::black().withAlpha(0.5));
        titleLabel().setShadowOffset({0, -1});
        setTitleColor(Color::whiteColor());
    }

    void setKind(ButtonPanel::ButtonKind kind) {
        if (kind == m_kind)
            return;
        m_kind = kind;
        setNeedsDisplay();
    }

    // Replaces Button's drawing, so a background image set on such a button is not painted. The
    // first plate leaves a rim one unit wide, the second is an opaque base, and the translucent
    // fill over it therefore looks the same whatever lies behind the panel.
    void draw(GraphicsContext& context, const Rect&) override {
        Color fill = Color::whiteColor().withAlpha(isHighlighted() ? 0.45 : 0.22);
        // A pressed cancel button gets less black and so turns lighter, as a normal one does with
        // more white; a destructive one turns darker.
        if (m_kind == ButtonPanel::ButtonKind::Cancel)
            fill = Color::black().withAlpha(isHighlighted() ? 0.15 : 0.3);
        else if (m_kind == ButtonPanel::ButtonKind::Destructive)
            fill = isHighlighted() ? Color::rgba(0.6, 0.05, 0.05) : Color::rgba(0.8, 0.1, 0.1);
        context.fillRoundedRect(bounds(), 6, Color::whiteColor().withAlpha(0.5));
        context.fillRoundedRect(bounds().insetBy(1, 1), 5, panelColor.withAlpha(1));
        context.fillRoundedRect(bounds().insetBy(1, 1), 5, fill);
    }

private:
    ButtonPanel::ButtonKind m_kind;
};

std::shared_ptr<Label> makeLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setShadowColor(Color::black().withAlpha(0.5));
    label->setShadowOffset({0, -1});
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    // Stays hidden until update finds a text for it.
    label->setHidden(true);
    return label;
}

} // namespace

// The height of 100 is provisional: present sets the real one from sizeThatFits.
ButtonPanel::ButtonPanel(double width, bool twoSideBySide)
    : View(Rect(0, 0, width, 100)), m_width(width), m_twoSideBySide(twoSideBySide) {
    m_titleLabel = makeLabel(Font::boldSystemFont(18));
    m_messageLabel = makeLabel(Font::systemFont(16));
    addSubview(m_titleLabel);
    addSubview(m_messageLabel);
}

void ButtonPanel::setTitle(std::string title) {
    if (title == m_title)
        return;
    m_title = std::move(title);
    update();
}

void ButtonPanel::setMessage(std::string message) {
    if (message == m_message)
        return;
    m_message = std::move(message);
    update();
}

int ButtonPanel::addButton(std::string title, ButtonKind kind) {
    auto button = std::make_shared<PanelButton>(kind);
    button->setTitle(std::move(title));
    // Buttons are only ever appended, so the index captured by the action stays right for the
    // panel's life.
    int index = static_cast<int>(m_buttons.size());
    // Found through the button's superview: panels add buttons before anyone owns them.
    button->addAction(TouchUpInside, [index](Control& sender) {
        if (auto* panel = dynamic_cast<ButtonPanel*>(sender.superview()))
            panel->buttonPressed(index);
    });
    addSubview(button);
    m_buttons.push_back(std::move(button));
    // Runs parallel to the button list: layoutSubviews reads both with one index, so they must
    // grow together.
    m_kinds.push_back(kind);
    update();
    return index;
}

void ButtonPanel::setButtonKind(int index, ButtonKind kind) {
    if (index < 0 || index >= numberOfButtons())
        return;
    m_kinds[static_cast<std::size_t>(index)] = kind;
    // The cast holds because addButton, the only place that fills the list, creates PanelButton
    // objects.
    static_cast<PanelButton&>(*m_buttons[static_cast<std::size_t>(index)]).setKind(kind);
    update();
}

std::string ButtonPanel::buttonTitle(int index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttons[static_cast<std::size_t>(index)]->title();
}

Button* ButtonPanel::button(int index) const {
    if (index < 0 || index >= numberOfButtons())
        return nullptr;
    return m_buttons[static_cast<std::size_t>(index)].get();
}

// A panel on screen keeps its centre while its size follows the new content, so it grows evenly up
// and down. One that is not shown needs no resizing here, since present measures it.
void ButtonPanel::update() {
    m_titleLabel->setText(m_title);
    m_titleLabel->setHidden(m_title.empty());
    m_messageLabel->setText(m_message);
    m_messageLabel->setHidden(m_message.empty());
    if (m_shown) {
        Point center = this->center();
        Size size = sizeThatFits({});
        setBounds({{0, 0}, size});
        setCenter({center.x, std::round(center.y)});
    }
    setNeedsLayout();
}

// Ignores the size offered; the width is fixed. With a title 22 high, a message 40 high and two
// buttons side by side: 16 + 22 + 8 + 40 + 16 + 43 + 16 = 161.
Size ButtonPanel::sizeThatFits(Size) const {
    double inner = m_width - 2 * padding;
    double height = padding;
    if (!m_title.empty())
        height += std::ceil(m_titleLabel->sizeThatFits({inner, 0}).height);
    if (!m_message.empty())
        height +=
            (m_title.empty() ? 0 : stackedGap) + std::ceil(m_messageLabel->sizeThatFits({inner, 0}).height);
    if (!m_title.empty() || !m_message.empty())
        height += padding;
    // Two stacked buttons take 2 * 43 + 8 = 94; side by side they take a single row of 43.
    std::size_t count = m_buttons.size();
    if (count == 2 && m_twoSideBySide)
        height += buttonHeight;
    else if (count > 0)
        height += double(count) * buttonHeight + double(count - 1) * stackedGap;
    return {m_width, height + padding};
}

void ButtonPanel::layoutSubviews() {
    double inner = bounds().width() - 2 * padding;
    double y = padding;
    if (!m_title.empty()) {
        double height = std::ceil(m_titleLabel->sizeThatFits({inner, 0}).height);
        m_titleLabel->setFrame({padding, y, inner, height});
        y += height;
    }
    if (!m_message.empty()) {
        y += m_title.empty() ? 0 : stackedGap;
        double height = std::ceil(m_messageLabel->sizeThatFits({inner, 0}).height);
        m_messageLabel->setFrame({padding, y, inner, height});
        y += height;
    }
    if (!m_title.empty() || !m_message.empty())
        y += padding;
    // The cancel button comes last, except that of two side by side it stands on the left.
    std::vector<std::size_t> order;
    // Sorts indices rather than the buttons, because callers and the tap actions rely on the
    // original numbering. Kinds Cancel, Normal, Normal give the order 1, 2, 0.
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        if (m_kinds[index] != ButtonKind::Cancel)
            order.push_back(index);
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        if (m_kinds[index] == ButtonKind::Cancel)
            order.push_back(index);
    if (order.size() == 2 && m_twoSideBySide) {
        // The passes above put a lone cancel button second, so this swap brings it to the left
        // whichever was added first.
        if (m_kinds[order[1]] == ButtonKind::Cancel)
            std::swap(order[0], order[1]);
        // An inner width of 252 gives two buttons of 121, the second starting at 16 + 121 + 10 =
        // 147.
        double width = (inner - sideGap) / 2;
        m_buttons[order[0]]->setFrame({padding, y, width, buttonHeight});
        m_buttons[order[1]]->setFrame({padding + width + sideGap, y, width, buttonHeight});
        return;
    }
    for (std::size_t index : order) {
        m_buttons[index]->setFrame({padding, y, inner, buttonHeight});
        y += buttonHeight + stackedGap;
    }
}

void ButtonPanel::draw(GraphicsContext& context, const Rect&) {
    context.fillRoundedRect(bounds(), 10, Color::white(0.9, 0.9));
    // Inset by 2 with a radius smaller by 2, so the light rim keeps an even width round the
    // corners.
    context.fillRoundedRect(bounds().insetBy(2, 2), 8, panelColor);
}

// The panel must already be owned by a shared_ptr, since it hands itself to the host through
// shared_from_this. The layer is added before the panel so that the panel lies above it and its
// buttons get their touches.
void ButtonPanel::present(View& host, const Rect& area, bool dims, std::function<void()> outsideTouched,
                          bool animated) {
    m_shown = true;
    m_layer = std::make_shared<TouchCatcher>(std::move(outsideTouched));
    m_layer->setFrame(host.bounds());
    m_layer->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_layer->setBackgroundColor(dims ? Color::black().withAlpha(0.4) : Color::clear());
    host.addSubview(m_layer);
    Size size = sizeThatFits({});
    setFrame({std::round(area.midX() - size.width / 2), std::round(area.midY() - size.height / 2), size.width,
              size.height});
    setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    host.addSubview(shared_from_this());
    // Places the labels and buttons now, so that the animation below starts from a finished layout
    // and changes only alpha and scale.
    layoutIfNeeded();
    if (!animated)
        return;
    m_layer->setAlpha(0);
    setAlpha(0);
    setTransform(AffineTransform::scale(1.1, 1.1));
    View::animate(showDuration, [&] {
        m_layer->setAlpha(1);
        setAlpha(1);
        setTransform(AffineTransform::identity());
    });
}

// A panel that is not shown has nothing to remove, so done runs at once, before this returns. With
// animation, isVisible stays true until the fade has ended.
void ButtonPanel::takeAway(bool animated, std::function<void()> done) {
    if (!m_shown) {
        if (done)
            done();
        return;
    }
    // Holds the panel alive until the animation ends, even if the caller drops it. The flag passed
    // in is ignored: the panel is removed whether or not the animation ran to its end.
    auto finish = [self = shared_from_this(), done = std::move(done)](bool) {
        auto& panel = static_cast<ButtonPanel&>(*self);
        if (panel.m_layer)
            panel.m_layer->removeFromSuperview();
        panel.m_layer.reset();
        panel.removeFromSuperview();
        // Undoes the fade, so that a later present without animation does not show an invisible
        // panel.
        panel.setAlpha(1);
        // Cleared before done runs, so done already finds the panel not visible.
        panel.m_shown = false;
        if (done)
            done();
    };
    if (!animated) {
        finish(true);
        return;
    }
    View::animate(
        showDuration,
        [&] {
            setAlpha(0);
            if (m_layer)
                m_layer->setAlpha(0);
        },
        finish);
}

} // namespace ui
