#pragma once

#include <memory>
#include <string>

namespace ui {

class PickerView;
class View;

// What a picker asks about the look of its rows and tells about the user's choice. Every
// call is optional; where the picker behaves differently when a call is not answered, an
// answers… query says whether it is. The picker keeps a plain pointer: a delegate clears
// itself from the picker before it goes.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;

    // A wheel's width; when not answered the wheels share the picker's width evenly.
    virtual double widthForComponent(PickerView&, int /*component*/) { return 0; }
    virtual bool answersWidthForComponent() const { return false; }
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return 44; }

    // A row shows its title, or (when answered) a view of the delegate's: reusing is a view
    // of a row that scrolled away, to be filled again, or nullptr.
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    virtual std::shared_ptr<View> viewForRow(PickerView&, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> reusing) {
        return reusing;
    }
    virtual bool answersViewForRow() const { return false; }

    // The user turned a wheel to another row (or tapped one); every wheel's selection is
    // readable from the picker by then.
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

} // namespace ui
