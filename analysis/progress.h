// progress.h: how long work in the engines tells how far it has come and hears
// that the user wants it stopped, without knowing who shows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "values/fault.h"

namespace zarn {

// Implemented by whoever shows the progress (the library wires the front end).
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A text naming the step under way.
    virtual void Status(const std::string& text) = 0;
    // The share of the step done (0..1, below 0 when unknown); false asks the
    // work to stop.
    virtual bool Report(double share) = 0;
};

// Counts the units of a step of work and consults the sink at most every
// kReportInterval. The hot path is one comparison: the clock is read only
// every `stride` units, a stride that adapts so that reads come every few
// milliseconds whatever a unit costs. Without a sink it never reads the clock.
class ProgressMeter {
public:
    static constexpr std::chrono::milliseconds kReportInterval{100};

    explicit ProgressMeter(ProgressSink* sink = nullptr);

    // Starts a step of `total` units (0 when unknown). A null text keeps the
    // status text as the work set it.
    void Step(const char* text, int64_t total);
    // `done` units of the step are finished; throws WorkStopped when the sink
    // asks to stop.
    void At(int64_t done) {
        if (done >= nextCheck_) Check(done);
    }
    ProgressSink* sink() const { return sink_; }

private:
    using Clock = std::chrono::steady_clock;
    void Check(int64_t done);

    ProgressSink* sink_;
    const char* text_ = nullptr;
    const char* shownText_ = nullptr;
    int64_t total_ = 0;
    int64_t stride_ = 1;
    int64_t nextCheck_ = std::numeric_limits<int64_t>::max();
    Clock::time_point lastCheck_, lastReport_;
};

}  // namespace zarn
