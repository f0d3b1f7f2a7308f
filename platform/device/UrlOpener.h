#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace device {

// Opens web and mail addresses in the desktop's own programs (the browser, the mail
// program). Only "http", "https" and "mailto" URLs that are well formed are opened, and those
// of the schemes allowed with allowScheme() (handed to the desktop's handler of the scheme);
// any other is refused with a log line that names its scheme but never the URL (it may carry
// tokens). Opening never waits for the program it starts. Main thread.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when url would be opened.
    static bool canOpen(const std::string& url);
    // Lets well-formed URLs of scheme (lower-case letters and digits, beginning with a
    // letter) be opened too: the migration schemes of sibling programs. Another scheme is
    // refused (false).
    static bool allowScheme(std::string_view scheme);
    // Opens url; false when it was refused or the program could not be started.
    bool open(const std::string& url);

    // The process's opener: the desktop's (xdg-open) unless one was set.
    static UrlOpener& shared();
    // Replaces the process's opener (tests set a recording one); nullptr restores the
    // desktop's.
    static void setShared(std::shared_ptr<UrlOpener> opener);

    // An opener by its name, for the programs' --opener option: "xdg" (the desktop's),
    // "record" (opens nothing, answers yes, and tells each accepted URL to onRecord) and
    // "fail" (opens nothing, answers no); nullptr for another name.
    static std::shared_ptr<UrlOpener> named(std::string_view name,
                                            std::function<void(const std::string& url)> onRecord = {});

protected:
    // Starts the program for an accepted url.
    virtual bool launch(const std::string& url) = 0;
};

} // namespace device
