// progress.cpp: the throttled progress meter of long work.
#include "analysis/progress.h"

namespace zarn {

namespace {

// The clock is read about this often: often enough for the report interval,
// rarely enough to cost nothing.
constexpr std::chrono::microseconds kCheckLow{1000}, kCheckHigh{10000};

}  // namespace

ProgressMeter::ProgressMeter(ProgressSink* sink) : sink_(sink) {
    // Work that ends within one interval shows nothing.
    lastCheck_ = lastReport_ = Clock::now();
}

void ProgressMeter::Step(const char* text, int64_t total) {
    if (!sink_) return;
    if (text) text_ = text;
    total_ = total;
    stride_ = 1;
    nextCheck_ = 0;
    Check(0);
}

void ProgressMeter::Check(int64_t done) {
    const Clock::time_point now = Clock::now();
    const auto sinceCheck = now - lastCheck_;
    if (sinceCheck < kCheckLow && stride_ < (int64_t(1) << 40)) stride_ *= 2;
    else if (sinceCheck > kCheckHigh && stride_ > 1) stride_ /= 2;
    lastCheck_ = now;
    nextCheck_ = done + stride_;
    if (now - lastReport_ < kReportInterval) return;
    lastReport_ = now;
    if (text_ && text_ != shownText_) {
        sink_->Status(text_);
        shownText_ = text_;
    }
    const double share = total_ > 0 ? double(done) / double(total_) : -1;
    if (!sink_->Report(share)) throw WorkStopped();
}

}  // namespace zarn
