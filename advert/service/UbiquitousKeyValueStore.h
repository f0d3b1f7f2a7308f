#pragma once

#include "platform/foundation/Value.h"

#include <string_view>

namespace advert {

// A key-value store that follows the user from device to device. The desktop has none, so
// the service runs without one; tests give it a fake.
class UbiquitousKeyValueStore {
public:
    virtual ~UbiquitousKeyValueStore() = default;
    // The value under key; null when there is none.
    virtual foundation::Value objectForKey(std::string_view key) const = 0;
    virtual void setObject(std::string_view key, foundation::Value value) = 0;
    virtual bool synchronize() = 0;
};

} // namespace advert
