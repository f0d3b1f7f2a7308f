#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_vtable;

namespace testing_support {

// A message bus of the test's own: a dbus-daemon started for the test, listening in a
// temporary folder and allowing everything, stopped when the object goes.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The address clients connect to ("unix:path=...,guid=..."), empty when the daemon failed.
    const std::string& address() const { return m_address; }

private:
    testing_support::TemporaryDirectory m_folder;
    pid_t m_daemon = -1;
    std::string m_address;
};

// A service on a bus: owns `name` and serves the methods of `vtable` at `path` under
// `interface`, on a thread of its own, until the object goes. userData reaches the methods.
class BusService {
public:
    // One object the service serves: the methods and properties of `vtable` at `path`.
    struct Object {
        std::string path;
        std::string interface;
        const sd_bus_vtable* vtable;
    };

    BusService(const std::string& address, const std::string& name, const std::string& path,
               const std::string& interface, const sd_bus_vtable* vtable, void* userData);
    // A service of several objects; userData reaches the methods of all of them.
    BusService(const std::string& address, const std::string& name, const std::vector<Object>& objects,
               void* userData);
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

private:
    void serve();

    sd_bus* m_bus = nullptr;
    int m_stopFile = -1;
    std::thread m_thread;
};

} // namespace testing_support
