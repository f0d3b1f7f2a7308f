/*
 * Finds a device folder once, in the constructor, then polls it between begin() and end(). begin()
 * reads each axis's scale and offset and keeps its raw file open; deliverDue() reads all three
 * through readAxes() and works out the next due time. end() closes the files and is also how
 * begin() and the destructor clean up, so it may be called in any state.
 */
#include "platform/sensors/IioAccelerometer.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace sensors {
namespace {

constexpr double StandardGravity = 9.80665; // m/s² in one g
constexpr const char* AxisNames[3] = {"x", "y", "z"};

// Returns the first line only. A file that can't be opened gives nullopt, an empty one an empty
// string.
std::optional<std::string> readAttribute(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::string text;
    std::getline(file, text);
    return text;
}

// A number as sysfs writes it: optional spaces around it, a newline at the end.
std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    double value = 0;
    // from_chars ignores the locale and skips no spaces, hence the trimming above. It stops at the
    // first character that doesn't fit, so comparing `end` refuses text such as "12abc".
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> readNumber(const std::filesystem::path& path) {
    auto text = readAttribute(path);
    return text ? parseNumber(*text) : std::nullopt;
}

bool hasAccelerationChannels(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* axis : AxisNames)
        if (!std::filesystem::exists(folder / fmt::format("in_accel_{}_raw", axis), error))
            return false;
    return true;
}

} // namespace

IioAccelerometer::IioAccelerometer(std::filesystem::path root, std::string device) {
    std::error_code error;
    std::vector<std::filesystem::path> folders;
    // The error_code forms don't throw: a missing root yields no folders, m_devicePath stays empty
    // and isAvailable() is false.
    for (std::filesystem::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error))
        folders.push_back(entry->path());
    // Directory order is unspecified, so sorting makes the choice repeatable. It compares text,
    // which puts "iio:device10" before "iio:device2".
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        if (!hasAccelerationChannels(folder))
            continue;
        std::string name = readAttribute(folder / "name").value_or("");
        if (!device.empty() && device != name && device != folder.filename().string())
            continue;
        m_devicePath = folder;
        m_deviceName = name;
        break;
    }
}

IioAccelerometer::~IioAccelerometer() {
    end();
}

foundation::Result<void> IioAccelerometer::begin(double start, double interval) {
    // A second begin() without end() would otherwise lose the descriptors still open.
    end();
    if (!isAvailable())
        return foundation::Error("iio accelerometer: no device");
    std::optional<double> sharedScale = readNumber(m_devicePath / "in_accel_scale");
    std::optional<double> sharedOffset = readNumber(m_devicePath / "in_accel_offset");
    for (int index = 0; index < 3; ++index) {
        Axis& axis = m_axes[index];
        std::string prefix = fmt::format("in_accel_{}_", AxisNames[index]);
        // An axis's own scale wins over the shared one, and having neither is an error. A missing
        // offset simply counts as 0.
        std::optional<double> scale = readNumber(m_devicePath / (prefix + "scale"));
        if (!scale)
            scale = sharedScale;
        if (!scale) {
            end();
            return foundation::Error(fmt::format("iio accelerometer {}: no scale for axis {}",
                                                 m_devicePath.string(), AxisNames[index]));
        }
        axis.scale = *scale;
        axis.offset = readNumber(m_devicePath / (prefix + "offset")).value_or(sharedOffset.value_or(0));
        auto rawPath = m_devicePath / (prefix + "raw");
        axis.rawFile = ::open(rawPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (axis.rawFile < 0) {
            // The error is built before end(), whose close calls could change errno. end() then
            // closes the axes opened before this one.
            auto failure = foundation::Error::fromErrno(fmt::format("open {}", rawPath.string()), errno);
            end();
            return failure;
        }
    }
    m_interval = interval > 0 ? interval : 0.01;
    // Makes the first reading due at `start` itself, not one interval later.
    m_next = start;
    m_running = true;
    m_readFailureLogged = false;
    return {};
}

// Delivers at most one update per call. With an interval of 0.02 and m_next at 1.00, a call at
// 1.005 moves m_next to 1.02, so small delays don't add up. A call at 1.05 would leave 1.02 in the
// past, so the next is due at 1.07.
std::optional<double> IioAccelerometer::deliverDue(double now, const Emit& emit) {
    if (!m_running)
        return std::nullopt;
    if (now >= m_next) {
        AccelerometerData data;
        data.timestamp = now;
        emit(readAxes(data) ? &data : nullptr);
        m_next += m_interval;
        // A device is polled, not replayed: readings missed while the thread was held up are
        // gone, so the next one is one interval from now.
        if (m_next <= now)
            m_next = now + m_interval;
    }
    return m_next;
}

void IioAccelerometer::end() {
    for (Axis& axis : m_axes) {
        if (axis.rawFile >= 0)
            ::close(axis.rawFile);
        // -1 marks the file as closed, so calling end() again closes nothing twice.
        axis.rawFile = -1;
    }
    m_running = false;
}

// Each value is (raw + offset) * scale in m/s², divided by standard gravity: raw 1000 with offset
// 0 and scale 0.00980665 gives 1 g. If an axis fails, earlier ones may already be filled in, so
// the data must not be used; deliverDue() emits nullptr instead.
bool IioAccelerometer::readAxes(AccelerometerData& data) {
    double* values[3] = {&data.x, &data.y, &data.z};
    for (int index = 0; index < 3; ++index) {
        char text[64];
        // Reading a sysfs attribute from offset 0 makes the driver produce a fresh value.
        ssize_t length = ::pread(m_axes[index].rawFile, text, sizeof text - 1, 0);
        std::optional<double> raw =
            length > 0 ? parseNumber(std::string_view(text, std::size_t(length))) : std::nullopt;
        if (!raw) {
            // Logged once per run, as a failing device would otherwise add a line at every poll;
            // begin() resets the flag.
            if (!m_readFailureLogged)
                foundation::logf("iio accelerometer {}: cannot read axis {}", m_devicePath.string(),
                                 AxisNames[index]);
            m_readFailureLogged = true;
            return false;
        }
        *values[index] = (*raw + m_axes[index].offset) * m_axes[index].scale / StandardGravity;
    }
    return true;
}

} // namespace sensors
