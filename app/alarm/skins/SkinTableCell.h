#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

namespace orvelle {

// Told which skin button of a chooser row was pressed, by the button's tag (skin index + 1).
class SkinTableCellDelegate {
public:
    virtual ~SkinTableCellDelegate() = default;
    virtual void skinChosen(int tag) = 0;
};

// A row of the skin chooser: two skins side by side, each a picture button over its name.
// Loaded from its interface file "SkinTableCell". Main thread only.
class SkinTableCell : public ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifierName = "SkinCell";

    SkinTableCell();
    static void registerInterfaceClass();
    // A new cell from the interface file named after the class, or nullptr when the file
    // has none.
    static std::shared_ptr<SkinTableCell> cell();

    SkinTableCellDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(SkinTableCellDelegate* delegate) { m_delegate = delegate; }

    ui::Button* skin1Button() const { return m_skin1Button.get(); }
    ui::Label* skin1Label() const { return m_skin1Label.get(); }
    ui::Button* skin2Button() const { return m_skin2Button.get(); }
    ui::Label* skin2Label() const { return m_skin2Label.get(); }

    void selectSkinPressed(int tag);

private:
    std::shared_ptr<ui::Button> m_skin1Button;
    std::shared_ptr<ui::Label> m_skin1Label;
    std::shared_ptr<ui::Button> m_skin2Button;
    std::shared_ptr<ui::Label> m_skin2Label;
    SkinTableCellDelegate* m_delegate = nullptr;
};

} // namespace orvelle
