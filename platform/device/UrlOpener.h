#pragma once

#include <memory>
#include <string>

namespace device {

// Opens web and mail addresses in the desktop's own programs (the browser, the mail
// program). Only "http", "https" and "mailto" URLs that are well formed are opened; any
// other is refused with a log line that names its scheme but never the URL (it may carry
// tokens). Opening never waits for the program it starts. Main thread.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when url would be opened.
    static bool canOpen(const std::string& url);
    // Opens url; false when it was refused or the program could not be started.
    bool open(const std::string& url);

    // The process's opener: the desktop's (xdg-open) unless one was set.
    static UrlOpener& shared();
    // Replaces the process's opener (tests set a recording one); nullptr restores the
    // desktop's.
    static void setShared(std::shared_ptr<UrlOpener> opener);

protected:
    // Starts the program for an accepted url.
    virtual bool launch(const std::string& url) = 0;
};

} // namespace device
