#pragma once

#include <string>

namespace advert {

// What a popup's content tells its owner: a tapped link and the close button. Both are
// optional; a link is loaded in the page itself when the owner does not answer handleURL.
class KRASPopupSimpleViewDelegate {
public:
    virtual ~KRASPopupSimpleViewDelegate() = default;
    virtual bool answersHandleURL() const { return false; }
    virtual void handleURL(const std::string& /*url*/) {}
    virtual bool answersHandleClose() const { return false; }
    virtual void handleClose() {}
};

} // namespace advert
