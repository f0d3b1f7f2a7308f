/*
 * Keeps a table of looks by control state and shows whatever resolves for the current state. The
 * look setters write into the table and call refresh, which resolves title, colours and image
 * through lookup and pushes them into the two subviews; a state change reported by Control takes
 * the same path. The background image is not pushed anywhere: draw and sizeThatFits resolve it
 * when they run. Inset and alignment setters leave the table alone and only ask for a new layout.
 */
#include "platform/ui/Button.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/Label.h"

#include <array>
#include <cmath>

namespace ui {

Button::Button() {
    setUp();
}

Button::Button(const Rect& frame) : Control(frame) {
    setUp();
}

// Both constructors run this. The subviews must exist before refresh, which writes to them without
// a null check.
void Button::setUp() {
    m_imageView = std::make_shared<ImageView>();
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setShadowOffset({0, 0});
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    // Creates the normal entry, so lookup has one to end on before any title or image is set.
    m_looks[StateNormal].titleColor = Color::whiteColor();
    refresh();
}

template <typename T>
T Button::lookup(unsigned state, T StateLook::*field) const {
    // The state itself, then (for combinations) its parts, then normal.
    auto found = m_looks.find(state);
    // An empty title counts as set and hides the normal one, while a null image counts as unset
    // and falls through to the next candidate.
    if (found != m_looks.end() && found->second.*field)
        return found->second.*field;
    // The order ranks the parts: disabled before highlighted before selected. For highlighted plus
    // selected with a title only for selected, disabled is skipped as not part of the state,
    // highlighted has no title, and selected's title is returned.
    for (unsigned part : {StateDisabled, StateHighlighted, StateSelected}) {
        if (!(state & part) || part == state)
            continue;
        auto each = m_looks.find(part);
        if (each != m_looks.end() && each->second.*field)
            return each->second.*field;
    }
    auto normal = m_looks.find(StateNormal);
    // Fields fall back one by one, so a state that sets only a title still takes its colour from
    // here. If normal has no value either, the result is an empty optional or a null image.
    return normal != m_looks.end() ? normal->second.*field : T{};
}

void Button::setTitle(std::string title, unsigned state) {
    auto& look = m_looks[state];
    // An unset title differs from an empty string, so a first "" is stored rather than ignored.
    if (look.title == title)
        return;
    look.title = std::move(title);
    refresh();
}

std::string Button::title(unsigned state) const {
    return lookup(state, &StateLook::title).value_or("");
}

void Button::setTitleColor(Color color, unsigned state) {
    m_looks[state].titleColor = color;
    refresh();
}

Color Button::titleColor(unsigned state) const {
    return lookup(state, &StateLook::titleColor).value_or(Color::whiteColor());
}

void Button::setTitleShadowColor(Color color, unsigned state) {
    m_looks[state].titleShadowColor = color;
    refresh();
}

std::optional<Color> Button::titleShadowColor(unsigned state) const {
    return lookup(state, &StateLook::titleShadowColor);
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    m_looks[state].image = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::image(unsigned state) const {
    return lookup(state, &StateLook::image);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    m_looks[state].backgroundImage = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImage(unsigned state) const {
    return lookup(state, &StateLook::backgroundImage);
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    if (insets == m_titleInsets)
        return;
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    if (insets == m_imageInsets)
        return;
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    if (insets == m_contentInsets)
        return;
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setNeedsLayout();
}

void Button::stateDidChange() {
    refresh();
}

// Reads the state afresh, so it serves table changes and state changes alike. Display is requested
// for the background image, which is read only when drawing, and layout because the title or image
// may now have another size.
void Button::refresh() {
    unsigned current = state();
    m_titleLabel->setText(title(current));
    m_titleLabel->setTextColor(titleColor(current));
    m_titleLabel->setShadowColor(titleShadowColor(current));
    m_imageView->setImage(image(current));
    setNeedsDisplay();
    setNeedsLayout();
}

void Button::layoutSubviews() {
    Rect content = bounds().inset(m_contentInsets);
    auto shownImage = m_imageView->image();
    Size imageSize = shownImage ? shownImage->size() : Size{};
    Rect titleArea = content.inset(m_titleInsets);
    // The image takes its full width first and the title gets the rest, at least zero: a title
    // area 200 wide with an image 20 wide leaves 180.
    double titleRoom = std::max(titleArea.width() - imageSize.width, 0.0);
    Size titleSize =
        m_titleLabel->text().empty() ? Size{} : m_titleLabel->sizeThatFits({titleRoom, titleArea.height()});
    titleSize.width = std::min(titleSize.width, titleRoom);
    titleSize.height = std::min(titleSize.height, titleArea.height());
    if (m_titleLabel->adjustsFontSizeToFitWidth())
        titleSize.width = titleRoom; // the label shrinks its font to this width itself
    // Image then title, placed together by the alignment; each inside its own insets.
    double total = imageSize.width + titleSize.width;
    // With content from 0 to 200, an image 20 wide and a title 60 wide, the pair is 80 wide: the
    // image starts at 60 and the title at 80.
    double left = content.midX() - total / 2;
    if (m_alignment == ContentHorizontalAlignment::Left)
        left = content.minX();
    else if (m_alignment == ContentHorizontalAlignment::Right)
        left = content.maxX() - total;
    Rect imageArea = content.inset(m_imageInsets);
    m_imageView->setFrame({std::round(left + m_imageInsets.left - m_imageInsets.right),
                           std::round(imageArea.midY() - imageSize.height / 2), imageSize.width,
                           imageSize.height});
    // Beside an image, the title moves by half the difference of its insets: a left inset of 10
    // alone shifts it by 5. The image above moves by the full difference of its own.
    double titleX = left + imageSize.width + (m_titleInsets.left - m_titleInsets.right) / 2;
    // Without an image the title is aligned inside its own inset area, not in the content area
    // that left was computed from.
    if (imageSize.width == 0) {
        titleX = titleArea.midX() - titleSize.width / 2;
        if (m_alignment == ContentHorizontalAlignment::Left)
            titleX = titleArea.minX();
        else if (m_alignment == ContentHorizontalAlignment::Right)
            titleX = titleArea.maxX() - titleSize.width;
    }
    // The origin is rounded to whole units, and the size is rounded up so that a fraction lost
    // does not cut the text.
    m_titleLabel->setFrame({std::round(titleX), std::round(titleArea.midY() - titleSize.height / 2),
                            std::ceil(titleSize.width), std::ceil(titleSize.height)});
}

// Ignores the size offered. Title and image widths add up, the larger height counts, and a
// background image sets a minimum. Only the content insets are added: a 60 by 18 title, a 20 by 20
// image, a 100 by 30 background and 10 left and right give 120 by 30.
Size Button::sizeThatFits(Size) const {
    Size title = m_titleLabel->text().empty() ? Size{} : m_titleLabel->sizeThatFits({});
    auto shownImage = m_imageView->image();
    Size image = shownImage ? shownImage->size() : Size{};
    Size size{title.width + image.width, std::max(title.height, image.height)};
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return {size.width + m_contentInsets.left + m_contentInsets.right,
            size.height + m_contentInsets.top + m_contentInsets.bottom};
}

void Button::draw(GraphicsContext& context, const Rect&) {
    if (auto background = currentBackgroundImage())
        context.drawImage(*background, bounds());
}

void Button::configure(const InterfaceAttributes& attributes) {
    Control::configure(attributes);
    auto apply = [this](const InterfaceAttributes& look, unsigned state) {
        if (auto title = look.string("title"))
            setTitle(*title, state);
        if (auto color = look.color("titleColor"))
            setTitleColor(*color, state);
        if (auto color = look.color("titleShadowColor"))
            setTitleShadowColor(*color, state);
        if (auto image = look.image("image"))
            setImage(*image, state);
        if (auto image = look.image("backgroundImage"))
            setBackgroundImage(*image, state);
    };
    // The top-level values go in first, so a "normal" entry under "states" overrides them.
    apply(attributes, StateNormal);
    if (auto states = attributes.child("states")) {
        static const std::array<std::pair<const char*, unsigned>, 4> names = {
            {{"normal", StateNormal},
             {"highlighted", StateHighlighted},
             {"selected", StateSelected},
             {"disabled", StateDisabled}}};
        for (const auto& [name, state] : names)
            if (auto look = states->child(name))
                apply(*look, state);
    }
    // From here on the values belong to the button as a whole and are read from the top level
    // only, not per state.
    if (auto font = attributes.font("font"))
        m_titleLabel->setFont(*font);
    if (auto shrink = attributes.boolean("adjustsFontSizeToFitWidth"))
        m_titleLabel->setAdjustsFontSizeToFitWidth(*shrink);
    if (auto offset = attributes.size("titleShadowOffset"))
        m_titleLabel->setShadowOffset(*offset);
    if (auto insets = attributes.insets("titleEdgeInsets"))
        setTitleEdgeInsets(*insets);
    if (auto insets = attributes.insets("imageEdgeInsets"))
        setImageEdgeInsets(*insets);
    if (auto insets = attributes.insets("contentEdgeInsets"))
        setContentEdgeInsets(*insets);
}

} // namespace ui
