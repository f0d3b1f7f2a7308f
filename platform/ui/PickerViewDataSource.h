#pragma once

namespace ui {

class PickerView;

// What a picker asks for its wheels: how many there are and how many rows each has. The
// picker keeps a plain pointer: a data source clears itself from the picker before it goes.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& picker) = 0;
    virtual int numberOfRows(PickerView& picker, int component) = 0;
};

} // namespace ui
