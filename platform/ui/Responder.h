#pragma once

#include "platform/ui/Touch.h"

namespace ui {

// Something that handles touches: views and view controllers. A touch a responder does not
// handle goes on to its next responder (a view's controller, else its superview), which is
// what the default handlers do.
class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
};

} // namespace ui
