#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ObserverHandle.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace ui {

class Application;

// Keeps a file up to date with the view map of the application's window (see ViewMap), led
// by "time" (the clock's local "YYYY-MM-DD HH:MM:SS") and what the root hook adds: written
// at most once per turn of the main loop, in the turn after a frame was shown, so that it
// always follows the last frame; the file is replaced atomically. Main thread only.
class ViewMapWriter {
public:
    // Adds fields to the root object before the views (the application's selected tab).
    using RootHook = std::function<void(foundation::Value& root)>;

    ViewMapWriter(Application& application, std::filesystem::path file);
    ~ViewMapWriter();
    ViewMapWriter(const ViewMapWriter&) = delete;
    ViewMapWriter& operator=(const ViewMapWriter&) = delete;

    void setRootHook(RootHook hook) { m_hook = std::move(hook); }
    // Writes the map now.
    foundation::Result<void> write();

private:
    Application& m_application;
    std::filesystem::path m_file;
    RootHook m_hook;
    std::shared_ptr<bool> m_alive;
    bool m_posted = false;
    ObserverHandle m_frames;
};

} // namespace ui
