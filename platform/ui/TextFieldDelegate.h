#pragma once

#include "platform/ui/TextInput.h"

#include <string>

namespace ui {

class TextField;

// What a text field asks and tells its delegate while the user edits it; every call is
// optional and the defaults let everything happen. The field keeps a plain pointer: a
// delegate clears itself from the field before it goes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool shouldBeginEditing(TextField&) { return true; }
    virtual void didBeginEditing(TextField&) {}
    virtual bool shouldEndEditing(TextField&) { return true; }
    virtual void didEndEditing(TextField&) {}
    // The user is about to replace range with replacement (typing, deleting); false keeps
    // the text as it is.
    virtual bool shouldChangeText(TextField&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    // The return key was pressed; true lets the field end editing.
    virtual bool shouldReturn(TextField&) { return true; }
};

} // namespace ui
