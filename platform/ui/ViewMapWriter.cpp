/*
 * Writes the window's view map to a file as JSON after frames are shown. The frame observer only
 * posts a task to the main loop, and m_posted keeps further frames from posting another until that
 * task has started. The task calls write(), which can also be called directly. A failed write is
 * logged, and the next frame leads to a new attempt.
 */
#include "platform/ui/ViewMapWriter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewMap.h"

#include <cmath>

namespace ui {

ViewMapWriter::ViewMapWriter(Application& application, std::filesystem::path file)
    : m_application(application), m_file(std::move(file)), m_alive(std::make_shared<bool>(true)) {
    m_frames = m_application.addFrameObserver([this] {
        if (m_posted)
            return;
        m_posted = true;
        // The posted task can outlive the writer. m_alive dies with the writer, so the task tests
        // it before it touches any member.
        std::weak_ptr<bool> alive = m_alive;
        foundation::RunLoop::main().post([this, alive] {
            if (alive.expired())
                return;
            // Cleared before writing, so a frame shown from here on posts a new task.
            m_posted = false;
            if (auto written = write(); !written)
                foundation::logf("view map: {}", written.error().message());
        });
    });
}

ViewMapWriter::~ViewMapWriter() = default;

foundation::Result<void> ViewMapWriter::write() {
    foundation::DateFormatter local("yyyy-MM-dd HH:mm:ss", "en_US_POSIX", foundation::TimeZone::local());
    foundation::Value root = foundation::Dictionary{
        {"time", local.format(foundation::Date{std::floor(foundation::Clock::shared().now())})}};
    if (m_hook)
        m_hook(root);
    for (auto& [key, value] : ViewMap::describe(m_application.window()))
        root.dictionary()->set(key, value);
    auto text = foundation::Json::serialize(root);
    if (!text)
        return text.error();
    return foundation::File::writeAtomically(m_file, foundation::Digest::asBytes(*text), 0644);
}

} // namespace ui
