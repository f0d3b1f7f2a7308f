#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCellTypes.h"

#include <memory>
#include <string>

namespace ui {

class TableView;
class TableViewCell;

// What a table asks for its content. The table keeps a plain pointer: a data source clears
// itself from the table before it goes. Main thread only.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    // The cell for a row, taken from TableView::dequeueReusableCell when one of its kind
    // waits there, else made new. Never nullptr.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) = 0;

    // Titles shown above and below a section (empty: none).
    virtual std::string titleForHeader(TableView&, int /*section*/) { return {}; }
    virtual std::string titleForFooter(TableView&, int /*section*/) { return {}; }

    // Whether a row takes part in editing at all.
    virtual bool canEditRow(TableView&, IndexPath) { return true; }
    // The user confirmed an edit (pressed a row's delete button). The data source changes its
    // model and tells the table (deleteRows). A table offers deletion (editing controls and
    // the swipe across a row) only when the data source answers this call.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
    virtual bool answersCommitEditingStyle() const { return false; }
};

} // namespace ui
