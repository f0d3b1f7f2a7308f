#pragma once

#include "platform/ui/ObserverHandle.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Observers of one kind of happening, told in the order they subscribed. An observer may
// subscribe or unsubscribe others (and itself) while being told: one added then is told
// from the next happening on, one removed then is not told any more. Main thread.
template <typename... Args>
class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    [[nodiscard]] ObserverHandle add(Observer observer) {
        auto entry = std::make_shared<Entry>();
        entry->observer = std::move(observer);
        entry->active = std::make_shared<bool>(true);
        m_entries.push_back(entry);
        return ObserverHandle(entry->active);
    }

    bool empty() const {
        return std::none_of(m_entries.begin(), m_entries.end(), [](auto& entry) { return *entry->active; });
    }

    void notify(Args... args) {
        auto entries = m_entries;
        for (auto& entry : entries)
            if (*entry->active)
                entry->observer(args...);
        std::erase_if(m_entries, [](auto& entry) { return !*entry->active; });
    }

private:
    struct Entry {
        Observer observer;
        std::shared_ptr<bool> active;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace ui
