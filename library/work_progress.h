// work_progress.h: the progress of an engine's long work shown through the
// front end: status panel 2 and the progress display, the windows kept
// responsive, and the user's stop request (Ctrl+Q) passed back to the work.
#pragma once

#include "analysis/progress.h"
#include "interp/frontend.h"

namespace zarn {

class FrontendProgress : public ProgressSink {
public:
    explicit FrontendProgress(Frontend& ui) : ui_(ui) {}
    // Work that reported anything clears the display when it ends, stopped or not.
    ~FrontendProgress() override {
        if (shown_) ui_.WorkEnded();
    }
    FrontendProgress(const FrontendProgress&) = delete;
    FrontendProgress& operator=(const FrontendProgress&) = delete;

    void Status(const std::string& text) override {
        shown_ = true;
        ui_.SetStatus(2, text);
    }
    bool Report(double share) override {
        shown_ = true;
        ui_.WorkProgress(share);
        return ui_.KeepAlive();
    }

private:
    Frontend& ui_;
    bool shown_ = false;
};

}  // namespace zarn
