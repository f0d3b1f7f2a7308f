#pragma once

#include "platform/device/UrlOpener.h"

namespace device {

// Opens URLs with the desktop's xdg-open, started with the URL as its one argument (no
// shell between). The program is started by a short-lived child that exits at once, so
// nothing waits for xdg-open and no process is left behind to reap.
class XdgUrlOpener : public UrlOpener {
protected:
    bool launch(const std::string& url) override;
};

} // namespace device
