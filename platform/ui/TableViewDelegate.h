#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCellTypes.h"

#include <memory>

namespace ui {

class TableView;
class View;

// What a table tells its delegate and asks it about looks. It is also the table's scroll
// view delegate. Every call is optional; where the table behaves differently when a call
// is not answered, an answers… query says whether it is. The table keeps a plain pointer: a
// delegate clears itself from the table before it goes. Main thread only.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Row heights: when not answered, every row has the table's rowHeight.
    virtual double heightForRow(TableView&, IndexPath) { return 0; }
    virtual bool answersHeightForRow() const { return false; }
    // Section header and footer heights: when not answered, a height that fits the title or
    // view (none: no space in a plain table, a small gap in a grouped one).
    virtual double heightForHeader(TableView&, int /*section*/) { return 0; }
    virtual bool answersHeightForHeader() const { return false; }
    virtual double heightForFooter(TableView&, int /*section*/) { return 0; }
    virtual bool answersHeightForFooter() const { return false; }
    // Views shown in place of the titles (nullptr: the title, if any).
    virtual std::shared_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }

    // The user tapped a row (selected it), or another row took the selection from it.
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    // The user tapped the accessory of a row with a disclosure indicator; when not answered,
    // that tap selects the row like any other.
    virtual void accessoryButtonTapped(TableView&, IndexPath) {}
    virtual bool answersAccessoryButtonTapped() const { return false; }

    // Editing: the style a row offers (delete by default).
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    // A swipe across a row offers its delete button (the row alone enters editing), and its
    // end: the button went away or the row was deleted.
    virtual void willBeginEditingRow(TableView&, IndexPath) {}
    virtual void didEndEditingRow(TableView&, IndexPath) {}
};

} // namespace ui
