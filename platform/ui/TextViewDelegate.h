#pragma once

#include "platform/ui/TextInput.h"

#include <string>

namespace ui {

class TextView;

// What a text view asks and tells its delegate while the user edits it; every call is
// optional and the defaults let everything happen. The view keeps a plain pointer: a
// delegate clears itself from the view before it goes.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool shouldBeginEditing(TextView&) { return true; }
    virtual void didBeginEditing(TextView&) {}
    virtual bool shouldEndEditing(TextView&) { return true; }
    virtual void didEndEditing(TextView&) {}
    // The user is about to replace range with replacement (typing, deleting, "\n" for the
    // return key); false keeps the text as it is.
    virtual bool shouldChangeText(TextView&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    // The user changed the text.
    virtual void didChange(TextView&) {}
};

} // namespace ui
