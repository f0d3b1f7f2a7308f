#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace foundation {

struct NotificationCenter::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observation::Entry>> entries; // guarded by mutex
};

// One observer. Its call lock is held while its handler runs, so that removal from another
// thread waits for a running call to end; it is recursive so that a handler may remove its
// own observation.
struct Observation::Entry {
    std::string name;
    const void* object = nullptr;
    NotificationCenter::Handler handler;
    std::weak_ptr<NotificationCenter::Registry> registry;
    std::recursive_mutex callMutex;
    std::atomic<bool> removed = false;
};

Observation::~Observation() {
    remove();
}

Observation::Observation(Observation&& other) noexcept : m_entry(std::move(other.m_entry)) {}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        remove();
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

void Observation::remove() {
    if (!m_entry)
        return;
    auto entry = std::move(m_entry);
    entry->removed = true;
    if (auto registry = entry->registry.lock()) {
        std::lock_guard lock(registry->mutex);
        auto& entries = registry->entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
    // Waits for a call running on another thread; passes at once inside the handler itself.
    std::lock_guard wait(entry->callMutex);
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : m_registry(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

Observation NotificationCenter::addObserver(std::string name, const void* object, Handler handler) {
    auto entry = std::make_shared<Observation::Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::move(handler);
    entry->registry = m_registry;
    std::lock_guard lock(m_registry->mutex);
    m_registry->entries.push_back(entry);
    return Observation(std::move(entry));
}

void NotificationCenter::post(std::string name, const void* object, Dictionary userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observation::Entry>> receivers;
    {
        std::lock_guard lock(m_registry->mutex);
        for (const auto& entry : m_registry->entries) {
            bool nameMatches = entry->name.empty() || entry->name == notification.name;
            bool objectMatches = !entry->object || entry->object == notification.object;
            if (nameMatches && objectMatches)
                receivers.push_back(entry);
        }
    }
    for (const auto& entry : receivers) {
        std::lock_guard call(entry->callMutex);
        if (!entry->removed)
            entry->handler(notification);
    }
}

} // namespace foundation
