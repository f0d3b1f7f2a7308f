/*
 * Plays back a text file of timed readings in two passes that share parseLine(). open() checks the
 * whole file, counting the readings and noting the last time, and keeps nothing else of it.
 * begin() opens the file again and streams it, holding one reading ahead in m_pending.
 * deliverDue() hands out what has come due and returns the time of the pending reading, so it
 * needs a begin() first. Reaching the end of the file or a bad line closes it and ends the run.
 */
#include "platform/sensors/ReplayAccelerometer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sensors {
namespace {

enum class LineKind { Reading, Skipped, Bad };

// One line of the file; `problem` says what is wrong with a bad one.
LineKind parseLine(std::string_view line, std::size_t lineNumber, ReplayAccelerometer::Reading& reading,
                   std::string& problem) {
    line = foundation::trimWhitespace(line);
    if (line.empty() || (lineNumber == 1 && line == "t,x,y,z"))
        return LineKind::Skipped;
    double* fields[4] = {&reading.t, &reading.x, &reading.y, &reading.z};
    // Each turn cuts one field off the front, and the fourth takes all that is left. For
    // "1,2,3,4,5" the last field is "4,5", which fails the number check and is reported as a wrong
    // count because of its comma.
    for (int index = 0; index < 4; ++index) {
        std::size_t comma = index < 3 ? line.find(',') : std::string_view::npos;
        if (index < 3 && comma == std::string_view::npos) {
            problem = "expected four numbers t,x,y,z";
            return LineKind::Bad;
        }
        std::string_view field = foundation::trimWhitespace(line.substr(0, comma));
        // from_chars ignores the locale and stops at the first character that doesn't fit, so the
        // end test is what refuses "1.5g". A leading plus sign is refused too.
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *fields[index]);
        if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
            problem = field.find(',') != std::string_view::npos ? "expected four numbers t,x,y,z"
                                                                : fmt::format("'{}' is not a number", field);
            return LineKind::Bad;
        }
        // from_chars accepts "inf" and "nan". A NaN time would pass the order check and then never
        // compare as due, stalling the replay.
        if (!std::isfinite(*fields[index])) {
            problem = fmt::format("'{}' is not a finite number", field);
            return LineKind::Bad;
        }
        line = index < 3 ? line.substr(comma + 1) : std::string_view();
    }
    if (reading.t < 0) {
        problem = "the time is negative";
        return LineKind::Bad;
    }
    return LineKind::Reading;
}

} // namespace

foundation::Result<std::unique_ptr<ReplayAccelerometer>>
ReplayAccelerometer::open(const std::filesystem::path& path) {
    std::unique_ptr<ReplayAccelerometer> replay(new ReplayAccelerometer(path));
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return foundation::Error::fromErrno(fmt::format("motion file {}", path.string()), errno);
    char* line = nullptr;
    std::size_t capacity = 0;
    std::size_t lineNumber = 0;
    double previous = 0;
    std::optional<foundation::Error> failure;
    // getline returns -1 both at the end and on an error; ferror tells them apart below and has to
    // be asked before fclose. Failures break out of the loop instead of returning, so that the
    // buffer and the file are released in one place.
    for (ssize_t length; (length = ::getline(&line, &capacity, file)) >= 0;) {
        ++lineNumber;
        Reading reading;
        std::string problem;
        LineKind kind = parseLine(std::string_view(line, std::size_t(length)), lineNumber, reading, problem);
        if (kind == LineKind::Skipped)
            continue;
        // Equal times are allowed: 0.5 after 0.5 passes, 0.4 after 0.5 does not.
        if (kind == LineKind::Reading && replay->m_sampleCount > 0 && reading.t < previous) {
            kind = LineKind::Bad;
            problem = fmt::format("the time {} is before the previous line's {}", reading.t, previous);
        }
        if (kind == LineKind::Bad) {
            failure = foundation::Error(
                fmt::format("motion file {} line {}: {}", path.string(), lineNumber, problem));
            break;
        }
        previous = reading.t;
        ++replay->m_sampleCount;
    }
    bool readFailed = std::ferror(file) != 0;
    std::free(line);
    std::fclose(file);
    if (failure)
        return *failure;
    if (readFailed)
        return foundation::Error(fmt::format("motion file {}: read error", path.string()));
    if (replay->m_sampleCount == 0)
        return foundation::Error(fmt::format("motion file {}: no readings", path.string()));
    // Times never decrease, so the last one read is also the largest.
    replay->m_duration = previous;
    return replay;
}

// end() closes the file but keeps the line buffer for the next run, so the buffer is freed here.
ReplayAccelerometer::~ReplayAccelerometer() {
    end();
    std::free(m_line);
}

// The interval is ignored, as the recorded times set the pace. Calling end() first closes the file
// of an earlier run and clears m_havePending, so after a failed open deliverDue() has nothing to
// give.
foundation::Result<void> ReplayAccelerometer::begin(double start, double) {
    end();
    m_file = std::fopen(m_path.c_str(), "re");
    if (!m_file)
        return foundation::Error::fromErrno(fmt::format("motion file {}", m_path.string()), errno);
    m_start = start;
    m_lineNumber = 0;
    m_previousTime = 0;
    m_havePending = readNext();
    return {};
}

std::optional<double> ReplayAccelerometer::deliverDue(double now, const Emit& emit) {
    // Catches up on everything due, stamped with its recorded time and not with now. With start
    // 100 and times 0, 0.5 and 2, a call at 100.6 emits 100 and 100.5 and returns 102.
    while (m_havePending && m_start + m_pending.t <= now) {
        AccelerometerData data{m_start + m_pending.t, m_pending.x, m_pending.y, m_pending.z};
        emit(&data);
        m_havePending = readNext();
    }
    if (!m_havePending)
        return std::nullopt;
    return m_start + m_pending.t;
}

void ReplayAccelerometer::end() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_havePending = false;
}

// A refused line may leave part of its values in m_pending, so m_pending counts only while
// m_havePending is true.
bool ReplayAccelerometer::readNext() {
    if (!m_file)
        return false;
    for (ssize_t length; (length = ::getline(&m_line, &m_lineCapacity, m_file)) >= 0;) {
        ++m_lineNumber;
        std::string problem;
        LineKind kind =
            parseLine(std::string_view(m_line, std::size_t(length)), m_lineNumber, m_pending, problem);
        if (kind == LineKind::Skipped)
            continue;
        if (kind == LineKind::Reading && m_pending.t < m_previousTime) {
            kind = LineKind::Bad;
            problem = "the time goes back";
        }
        if (kind == LineKind::Bad) {
            // The file was checked when it was opened: it changed since.
            foundation::logf("motion file {} line {}: {}; the replay ends here", m_path.string(),
                             m_lineNumber, problem);
            end();
            return false;
        }
        m_previousTime = m_pending.t;
        return true;
    }
    end();
    return false;
}

} // namespace sensors
