/*
 * Lays out and runs a table row whose value is edited in place. Layout has two modes: adjustSizes
 * divides the row by measured text until a width setter is called, and from then on layoutSubviews
 * uses the stored widths. The row is its text field's delegate, so typing passes through
 * shouldChangeText, and the start and end of editing resize the row in automatic mode before the
 * row's own delegate is told.
 */
#include "social/views/KREditableValueTableViewCell.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "social/views/KREditableValueTableViewCellDelegate.h"
#include "social/views/KRUILabelAdditions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace social {

namespace {

constexpr double fieldHeight = 31;

// The UTF-8 characters of text, one string each (a malformed byte counts as one).
std::vector<std::string_view> characters(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. Stepping one byte over
    // malformed input keeps the loop moving.
    std::vector<std::string_view> result;
    while (!text.empty()) {
        auto character = foundation::decodeUtf8(text);
        std::size_t length = character ? character->length : 1;
        result.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return result;
}

// Rounding up keeps a fraction of a point from clipping the text: 40.2 becomes 41.
double textWidth(const ui::Font& font, const std::string& text) {
    return text.empty() ? 0 : std::ceil(font.sizeOfText(text).width);
}

} // namespace

KREditableValueTableViewCell::KREditableValueTableViewCell(KREditableValueTableViewCellDelegate* delegate,
                                                           std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)), m_delegate(delegate),
      m_valueTextField(std::make_shared<ui::TextField>(contentView().bounds())),
      m_dimensionLabel(std::make_shared<ui::Label>(bounds())) {
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_valueTextField->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_valueTextField->setTextAlignment(ui::TextAlignment::Right);
    m_valueTextField->setBorderStyle(ui::TextField::BorderStyle::None);
    m_valueTextField->setFont(ui::Font::systemFont(16));
    m_valueTextField->setAutocorrectionType(ui::AutocorrectionType::No);
    m_valueTextField->setDelegate(this);
    contentView().addSubview(m_valueTextField);
    m_dimensionLabel->setAutoresizingMask(ui::FlexibleHeight);
    m_dimensionLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_dimensionLabel);
}

KREditableValueTableViewCell::~KREditableValueTableViewCell() {
    // The field is shared and may outlive the row, so its raw delegate pointer is cleared. That
    // happens before the field resigns, so the end of editing does not call back into a row being
    // destroyed.
    m_valueTextField->setDelegate(nullptr);
    m_valueTextField->resignFirstResponder();
}

// Setting any one width leaves automatic sizing for good, and the widths not set keep their
// defaults of 100, 300 and 0.
void KREditableValueTableViewCell::setLabelWidth(double width) {
    m_labelWidth = width;
    m_automaticSizing = false;
    setNeedsLayout();
}

void KREditableValueTableViewCell::setValueWidth(double width) {
    m_valueWidth = width;
    m_automaticSizing = false;
    setNeedsLayout();
}

void KREditableValueTableViewCell::setDimensionWidth(double width) {
    m_dimensionWidth = width;
    m_automaticSizing = false;
    setNeedsLayout();
}

void KREditableValueTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (m_automaticSizing) {
        adjustSizes(true);
        return;
    }
    ui::Label& caption = textLabel();
    double available = caption.superview() ? caption.superview()->bounds().height() : bounds().height();
    double height = std::min(KRUILabelAdditions::contentHeightForWidth(caption, m_labelWidth), available);
    ui::Rect frame = caption.frame();
    // A caption taller than its present frame is centred: with 60 available and a height of 40, y
    // is 10. Otherwise it keeps the y it has.
    double y = height > frame.height() ? std::round((available - height) / 2) : frame.y();
    caption.setFrame({frame.x(), y, m_labelWidth, height});

    double contentHeight = contentView().bounds().height();
    // With a caption at x 10 and the default widths, the caption ends at 110, the field runs from
    // 125 to 405 and the unit starts at 420. In a content view 44 high the field's y is 6.5,
    // rounded to 7.
    ui::Rect field{caption.frame().maxX() + 15, std::round((contentHeight - fieldHeight) / 2),
                   m_valueWidth - 20, fieldHeight};
    m_valueTextField->setFrame(field);
    m_dimensionLabel->setFrame({field.maxX() + 15, 0, m_dimensionWidth, contentHeight});
}

void KREditableValueTableViewCell::adjustSizes(bool atRest) {
    ui::Rect content = contentView().bounds();
    double width = std::floor(content.width());
    double height = std::floor(content.height());

    double unit = textWidth(m_dimensionLabel->font(), m_dimensionLabel->text());
    // For a content width of 320 and a unit 20 wide, the unit sits at 295. The width left for
    // caption and field is 320 - 25 - 15 = 280, which leaves 15 points before the unit.
    m_dimensionLabel->setFrame({width - unit - 5, 0, unit, height});
    if (!m_dimensionLabel->text().empty())
        width -= unit + 5;
    width -= 15;

    ui::Label& caption = textLabel();
    double captionText = textWidth(caption.font(), caption.text());
    std::string value = m_valueTextField->text();
    // A secure field does not show its text, so one "w" per character is measured instead.
    // Counting characters rather than bytes keeps "é" from counting twice.
    if (m_valueTextField->isSecureTextEntry())
        value = std::string(characters(value).size(), 'w');
    double valueText = textWidth(m_valueTextField->font(), value);
    double half = width / 2;

    // With a width of 280, half is 140. At rest, a caption of 200 beside a value of 50 keeps its
    // 200; beside a value of 120 it gets 160; beside a value of 150 both exceed half and it gets
    // 140. While editing it gets 140 whatever the value.
    double captionWidth = captionText;
    if (!atRest || (captionText > half && valueText > half))
        captionWidth = std::min(half, captionText);
    else if (captionText > half)
        captionWidth = std::min(captionText, width - valueText);
    caption.setFrame({5, 0, captionWidth, height});
    double fieldX = 5 + captionWidth + 5;
    // In a very narrow row the caption may use up the width, so the field stops at zero instead of
    // going negative.
    m_valueTextField->setFrame({fieldX, 0, std::max(width - fieldX, 0.0), height});
}

std::string KREditableValueTableViewCell::trimmedForEditing(const std::string& value) {
    if (value == "0" || value == "0.00" || value == "0.0")
        return {};
    // Only zeros after the mark are cut: "12.05" and "5'08" stay whole.
    for (std::string_view mark : std::array<std::string_view, 4>{".00", ".0", "'00", "'0"}) {
        std::size_t at = value.find(mark);
        if (at == std::string::npos)
            continue;
        // The search starts just after the point or apostrophe. For "12.00" it finds only zeros
        // and returns "12"; for "12.05" it stops at the 5, so the value is kept.
        std::size_t zeros = value.find_first_not_of('0', at + 1);
        if (zeros == std::string::npos)
            return value.substr(0, at);
    }
    return value;
}

bool KREditableValueTableViewCell::shouldChangeText(ui::TextField&, ui::TextRange,
                                                    const std::string& replacement) {
    if (!m_validCharacterSet)
        return true;
    // Only the new text is checked, so a deletion, with its empty replacement, passes. Pasted text
    // is taken or refused whole: with "0123456789" allowed, "12a" is refused.
    auto allowed = characters(*m_validCharacterSet);
    for (std::string_view character : characters(replacement)) {
        if (std::find(allowed.begin(), allowed.end(), character) == allowed.end())
            return false;
    }
    return true;
}

void KREditableValueTableViewCell::didBeginEditing(ui::TextField& field) {
    if (m_automaticSizing)
        adjustSizes(false);
    // The delegate is called after the trimming, so it sees the shortened text.
    field.setText(trimmedForEditing(field.text()));
    if (m_delegate)
        m_delegate->didBeginEditingInKREditableValueTableViewCell(*this);
}

void KREditableValueTableViewCell::didEndEditing(ui::TextField&) {
    // Decimals trimmed at the start are not put back here; the sizes follow the text as it was
    // left.
    if (m_automaticSizing)
        adjustSizes(true);
    if (m_delegate)
        m_delegate->didEndEditingInKREditableValueTableViewCell(*this);
}

bool KREditableValueTableViewCell::shouldReturn(ui::TextField&) {
    return true; // the field ends editing
}

} // namespace social
