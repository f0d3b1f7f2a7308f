#pragma once

namespace advert {

// A view of the service that shows itself when asked (an alert or a popup), so that the
// service can hold it back and show it later. Main thread.
class PresentableView {
public:
    virtual ~PresentableView() = default;
    virtual void show() = 0;
};

} // namespace advert
