#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace foundation {

// One posted notification: a name, the object that posted it (an identity only, never
// dereferenced by the centre) and a dictionary of user info.
struct Notification {
    std::string name;
    const void* object = nullptr;
    Dictionary userInfo;
};

class NotificationCenter;

// An observer's registration; destroying it or calling remove() ends the observation.
// After remove() returns no call into the observer is running on another thread, so an
// object may remove its observations in its destructor.
class Observation {
public:
    Observation() = default;
    ~Observation();
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

    void remove();
    bool isActive() const { return m_entry != nullptr; }

    struct Entry;

private:
    friend class NotificationCenter;
    explicit Observation(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    std::shared_ptr<Entry> m_entry;
};

// Delivers notifications by name, on the posting thread, to every observer registered for
// that name (or every name, for an empty one) and that object (or any object, for nullptr).
// Safe from any thread; observers may be added and removed while a post is delivering.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();

    [[nodiscard]] Observation addObserver(std::string name, const void* object, Handler handler);
    void post(std::string name, const void* object = nullptr, Dictionary userInfo = {});
    void post(const Notification& notification);

    struct Registry;

private:
    std::shared_ptr<Registry> m_registry;
};

} // namespace foundation
