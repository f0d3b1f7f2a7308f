#pragma once

#include <string>
#include <string_view>

namespace foundation {

// What went wrong, as one line of text that says where it came from
// ("open night log: No such file or directory").
class Error {
public:
    explicit Error(std::string message) : m_message(std::move(message)) {}

    // "context: strerror(errorNumber)".
    static Error fromErrno(std::string_view context, int errorNumber);

    const std::string& message() const { return m_message; }

    // A new error whose message is "context: " + this message.
    Error withContext(std::string_view context) const;

private:
    std::string m_message;
};

} // namespace foundation
