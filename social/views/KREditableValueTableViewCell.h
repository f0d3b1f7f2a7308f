#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class TextField;
} // namespace ui

namespace social {

class KREditableValueTableViewCellDelegate;

// A table row that edits one value in place: the caption (the text label) at the left, the
// value field in the middle and a unit label at the right. Until one of the three widths is
// set the row shares its width by the texts' widths (adjustSizes); then it lays them out
// at those widths. Editing starts with the value's trailing zero decimals cut off ("12.00"
// edits as "12"). Main thread only.
class KREditableValueTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    // delegate is not owned: it outlives the row or is cleared first.
    KREditableValueTableViewCell(KREditableValueTableViewCellDelegate* delegate, std::string reuseIdentifier);
    ~KREditableValueTableViewCell() override;

    ui::TextField& valueTextField() const { return *m_valueTextField; }
    ui::Label& dimensionLabel() const { return *m_dimensionLabel; }
    KREditableValueTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(KREditableValueTableViewCellDelegate* delegate) { m_delegate = delegate; }

    // The characters (UTF-8) that may be typed; none: any.
    const std::optional<std::string>& validCharacterSet() const { return m_validCharacterSet; }
    void setValidCharacterSet(std::optional<std::string> characters) {
        m_validCharacterSet = std::move(characters);
    }

    double labelWidth() const { return m_labelWidth; }
    void setLabelWidth(double width);
    double valueWidth() const { return m_valueWidth; }
    void setValueWidth(double width);
    double dimensionWidth() const { return m_dimensionWidth; }
    void setDimensionWidth(double width);
    bool sizesAutomatically() const { return m_automaticSizing; }

    void layoutSubviews() override;
    // Shares the content view's width among caption, value and unit by their texts; a row
    // being edited (atRest false) gives the caption at most half.
    void adjustSizes(bool atRest);
    // The value as editing starts: "" for a zero, else cut before trailing zero decimals.
    static std::string trimmedForEditing(const std::string& value);

    bool shouldChangeText(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void didBeginEditing(ui::TextField& field) override;
    void didEndEditing(ui::TextField& field) override;
    bool shouldReturn(ui::TextField& field) override;

private:
    KREditableValueTableViewCellDelegate* m_delegate;
    std::shared_ptr<ui::TextField> m_valueTextField;
    std::shared_ptr<ui::Label> m_dimensionLabel;
    std::optional<std::string> m_validCharacterSet;
    double m_labelWidth = 100;
    double m_valueWidth = 300;
    double m_dimensionWidth = 0;
    bool m_automaticSizing = true;
};

} // namespace social
