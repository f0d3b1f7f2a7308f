/*
 * start() reports success without opening anything, takeEvents() returns an empty list, and the
 * null event source means the onInput callback is dropped uncalled.
 */
#include "platform/ui/HeadlessWindowBackend.h"

namespace ui {

foundation::Result<void> HeadlessWindowBackend::start(const std::string&, Size, double) {
    return {};
}

std::vector<InputEvent> HeadlessWindowBackend::takeEvents() {
    return {};
}

void HeadlessWindowBackend::present(const Image&, const std::vector<Rect>&) {}

void HeadlessWindowBackend::stop() {}

std::shared_ptr<foundation::RunLoopEventSource> HeadlessWindowBackend::eventSource(std::function<void()>) {
    return nullptr;
}

} // namespace ui
