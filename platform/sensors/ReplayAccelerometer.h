#pragma once

#include "platform/sensors/Accelerometer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace sensors {

// Replays recorded readings from a text file of lines "t,x,y,z": t in seconds from the start
// of the run (never decreasing), x, y and z in g. Each reading is delivered when the Clock
// reaches start + t, so on a simulated clock a whole night replays in moments and every
// reading arrives at its own time. Empty lines are skipped and a first line "t,x,y,z" is
// taken as a header.
class ReplayAccelerometer : public Accelerometer {
public:
    // Reads and checks the whole file; a bad line is an error naming the file and its line.
    static foundation::Result<std::unique_ptr<ReplayAccelerometer>> open(const std::filesystem::path& path);
    ~ReplayAccelerometer() override;
    ReplayAccelerometer(const ReplayAccelerometer&) = delete;
    ReplayAccelerometer& operator=(const ReplayAccelerometer&) = delete;

    std::string_view name() const override { return "replay"; }
    bool isAvailable() const override { return true; }
    foundation::Result<void> begin(double start, double interval) override;
    std::optional<double> deliverDue(double now, const Emit& emit) override;
    void end() override;

    const std::filesystem::path& path() const { return m_path; }
    std::size_t sampleCount() const { return m_sampleCount; }
    // The time t of the last reading.
    double duration() const { return m_duration; }

    struct Reading {
        double t = 0;
        double x = 0;
        double y = 0;
        double z = 0;
    };

private:
    explicit ReplayAccelerometer(std::filesystem::path path) : m_path(std::move(path)) {}

    // The next reading of the open file into m_pending; false at its end or on a bad line.
    bool readNext();

    std::filesystem::path m_path;
    std::size_t m_sampleCount = 0;
    double m_duration = 0;

    std::FILE* m_file = nullptr; // open while running
    char* m_line = nullptr;      // getline's buffer
    std::size_t m_lineCapacity = 0;
    std::size_t m_lineNumber = 0;
    double m_previousTime = 0;
    double m_start = 0;
    Reading m_pending;
    bool m_havePending = false;
};

} // namespace sensors
