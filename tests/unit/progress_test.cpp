// Long work reports its progress through a sink and stops when the sink asks:
// the meter alone, and a stopped `frags` seen from the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/progress.h"
#include "interp/variable_table.h"
#include "tests/unit/console_session.h"
#include "values/list.h"
#include "values/matrix.h"

namespace zarn {
namespace {

class RecordingSink : public ProgressSink {
public:
    void Status(const std::string& text) override { texts.push_back(text); }
    bool Report(double share) override {
        shares.push_back(share);
        return int(shares.size()) < stopAfter;
    }
    std::vector<std::string> texts;
    std::vector<double> shares;
    int stopAfter = 1 << 30;
};

// Advances a step unit by unit until the meter has reported `reports` times
// (each report comes a report interval after the one before).
void RunUntilReports(ProgressMeter& meter, const RecordingSink& sink, size_t reports) {
    for (int64_t done = 0; sink.shares.size() < reports;) meter.At(++done);
}

TEST(ProgressMeter, ReportsTheStepAndItsShareAndStopsWhenAsked) {
    RecordingSink sink;
    ProgressMeter meter(&sink);
    meter.Step("first step", 1000);
    // Work shorter than a report interval shows nothing.
    for (int64_t i = 0; i < 1000; ++i) meter.At(i);
    EXPECT_TRUE(sink.shares.empty());

    meter.Step(nullptr, int64_t(1) << 50);
    RunUntilReports(meter, sink, 1);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"first step"});
    EXPECT_GE(sink.shares[0], 0.0);
    EXPECT_LT(sink.shares[0], 1.0);

    // A step without a text keeps the shown one; unknown totals report below 0.
    meter.Step(nullptr, 0);
    RunUntilReports(meter, sink, 2);
    EXPECT_EQ(sink.texts.size(), 1u);
    EXPECT_LT(sink.shares[1], 0.0);

    sink.stopAfter = 3;
    meter.Step("second step", 10);
    EXPECT_THROW(RunUntilReports(meter, sink, 4), WorkStopped);
    EXPECT_EQ(sink.texts.back(), "second step");
}

TEST(ProgressMeter, WithoutASinkNeverReports) {
    ProgressMeter meter;
    meter.Step("nothing", 10);
    for (int64_t i = 0; i < 10'000'000; ++i) meter.At(i);
    SUCCEED();
}

// A front end that asks to stop at its first chance and records what the
// progress display was told.
class StoppingFrontend : public Frontend {
public:
    void PrintLine(const std::string& text, TextColour) override { lines.push_back(text); }
    void SetStatus(int panel, const std::string& text) override {
        if (panel == 2) status.push_back(text);
    }
    void WorkProgress(double) override { ++reports; }
    void WorkEnded() override { ++ended; }
    bool KeepAlive() override { return !stop; }

    std::vector<std::string> lines, status;
    int reports = 0, ended = 0;
    bool stop = true;
};

TEST(StopRequest, EndsALongFragsAndLeavesTheWorkspaceAsItWas) {
    ConsoleSession<StoppingFrontend> s;
    // Large enough that the labelling alone outlasts a report interval; on a
    // busy machine making the map may outlast one too, so it is not stopped.
    s.ui.stop = false;
    ASSERT_EQ(s.Run("r <- 7; m <- pattern(matrix(0, 1500, 1500), 1, \"rand\", 0.4)"), 0);
    s.ui.stop = true;
    const Value* before = s.ctx.globals->Find("r");
    const int error = s.Run("r <- frags(m, 30, proxdist = 3000)");
    EXPECT_EQ(error, 109);
    EXPECT_EQ(s.ctx.params.first, "Stopped at the user's request (Ctrl+Q).");
    const Matrix* r = AsMatrix(s.ctx.globals->Find("r"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(s.ctx.globals->Find("r"), before);
    EXPECT_EQ(r->at(1, 1), 7);
    EXPECT_GE(s.ui.reports, 1);
    EXPECT_EQ(s.ui.ended, 1);
    ASSERT_FALSE(s.ui.status.empty());
    EXPECT_EQ(s.ui.status.front().rfind("frags: ", 0), 0u);

    // The interpreter takes the next statement.
    s.ui.stop = false;
    EXPECT_EQ(s.Run("r <- frags(matrix(1, 3, 3), 30)"), 0);
    EXPECT_NE(AsList(s.ctx.globals->Find("r")), nullptr);
}

}  // namespace
}  // namespace zarn
