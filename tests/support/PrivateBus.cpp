/*
 * Runs a private dbus-daemon and serves sd-bus objects to its clients. PrivateBus writes a
 * configuration, spawns the daemon and blocks until it has read the address from a pipe.
 * BusService connects to such an address, registers its objects and name, and then hands the
 * connection to a thread that runs serve(). An eventfd ends that thread, and the destructor closes
 * the connection only after joining it.
 */
#include "tests/support/PrivateBus.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

PrivateBus::PrivateBus() {
    auto config = m_folder.path() / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path="
        << (m_folder.path() / "bus").string()
        << "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    int output[2];
    // O_CLOEXEC keeps both pipe ends out of the daemon; the dup2 action below gives it the write
    // end as stdout, without that flag.
    if (pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe for dbus-daemon";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string configArgument = "--config-file=" + config.string();
    char* arguments[] = {const_cast<char*>("dbus-daemon"), configArgument.data(),
                         const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
    int spawned = posix_spawnp(&m_daemon, "dbus-daemon", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or the read loop would never see end of file when the
    // daemon exits without printing an address.
    close(output[1]);
    if (spawned != 0) {
        // After a failed spawn the process id means nothing, and -1 keeps the destructor from
        // signalling it.
        m_daemon = -1;
        close(output[0]);
        ADD_FAILURE() << "cannot start dbus-daemon (scripts/setup installs it)";
        return;
    }
    // The daemon prints its address once it listens.
    char character;
    while (read(output[0], &character, 1) == 1 && character != '\n')
        m_address += character;
    close(output[0]);
    EXPECT_FALSE(m_address.empty()) << "dbus-daemon printed no address";
}

PrivateBus::~PrivateBus() {
    if (m_daemon > 0) {
        // The daemon is ended and reaped here, before the members go and m_folder removes the
        // folder with its socket.
        kill(m_daemon, SIGTERM);
        waitpid(m_daemon, nullptr, 0);
    }
}

BusService::BusService(const std::string& address, const std::string& name, const std::string& path,
                       const std::string& interface, const sd_bus_vtable* vtable, void* userData)
    : BusService(address, name, {{path, interface, vtable}}, userData) {}

BusService::BusService(const std::string& address, const std::string& name,
                       const std::vector<Object>& objects, void* userData) {
    int result = sd_bus_new(&m_bus);
    if (result >= 0)
        result = sd_bus_set_address(m_bus, address.c_str());
    if (result >= 0)
        result = sd_bus_set_bus_client(m_bus, 1);
    if (result >= 0)
        result = sd_bus_start(m_bus);
    // Objects are added before the name is requested, so a client that sees the name finds them.
    // After a first failure the remaining steps are skipped and result keeps its negative errno.
    for (const Object& object : objects) {
        if (result >= 0)
            result = sd_bus_add_object_vtable(m_bus, nullptr, object.path.c_str(), object.interface.c_str(),
                                              object.vtable, userData);
    }
    if (result >= 0)
        result = sd_bus_request_name(m_bus, name.c_str(), 0);
    if (result < 0) {
        ADD_FAILURE() << "serve " << name << ": " << strerror(-result);
        return;
    }
    m_stopFile = eventfd(0, EFD_CLOEXEC);
    // From here until the join only this thread uses m_bus.
    m_thread = std::thread([this] { serve(); });
}

BusService::~BusService() {
    if (m_thread.joinable()) {
        std::uint64_t one = 1;
        // serve() never reads the eventfd, so it stays readable and the stop is seen even when the
        // write comes before poll.
        [[maybe_unused]] ssize_t written = write(m_stopFile, &one, sizeof one);
        m_thread.join();
    }
    if (m_stopFile >= 0)
        close(m_stopFile);
    sd_bus_flush_close_unref(m_bus);
}

void BusService::serve() {
    for (;;) {
        int result = sd_bus_process(m_bus, nullptr);
        if (result < 0)
            return;
        // A positive result means that work was done and more may be queued, which poll would not
        // show; only 0 allows waiting.
        if (result > 0)
            continue;
        pollfd files[2] = {{sd_bus_get_fd(m_bus), short(sd_bus_get_events(m_bus)), 0},
                           {m_stopFile, POLLIN, 0}};
        if (poll(files, 2, -1) < 0 || (files[1].revents & POLLIN))
            return;
    }
}

} // namespace testing_support
