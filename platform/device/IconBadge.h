#pragma once

#include <atomic>

namespace device {

// The number on the program's icon. No desktop here shows one, so it is state only: kept
// for the program's life and read back by whoever sets it. Safe from any thread.
class IconBadge {
public:
    static IconBadge& shared();

    int applicationIconBadgeNumber() const { return m_number; }
    void setApplicationIconBadgeNumber(int number) { m_number = number; }

private:
    std::atomic<int> m_number = 0;
};

} // namespace device
