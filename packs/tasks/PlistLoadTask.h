#pragma once

#include "packs/tasks/TaskCallback.h"

#include <memory>
#include <string>

namespace packs {

// Reads a property list from a URL (http, https or file): the result is the dictionary,
// or nothing when it could not be read or is not a dictionary.
class PlistLoadTask : public TaskCallback {
public:
    static constexpr std::size_t maximumSize = 16 * 1024 * 1024;

    static std::shared_ptr<PlistLoadTask> taskWithURL(std::string url);
    explicit PlistLoadTask(std::string url) : m_url(std::move(url)) {}

    void main() override;
    const std::string& url() const { return m_url; }

private:
    const std::string m_url;
};

} // namespace packs
