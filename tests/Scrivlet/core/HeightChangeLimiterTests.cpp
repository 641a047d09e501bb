/*
 * Drives HeightChangeLimiter with invented clock times, so no real timer or waiting is involved.
 * The table test replays each scenario step by step, either reporting a height or firing the
 * trailing timer, and compares what passes and which delay is asked for. The second test builds up
 * a held-back height through report() and then looks at what noteRendered() does to that state.
 */
#include <Scrivlet/core/HeightChangeLimiter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using Scrivlet::HeightChangeLimiter;

namespace {

// One step of a scenario: a page report at a time, or the trailing timer
// going off; and what the host must hear (a height) and whether a timer
// must be started.
struct Step {
    enum { report, fire } what;
    // Unused by fire steps, which write 0 here.
    double height;
    double at;
    std::optional<double> heard;
    // Counted from this step's time, not from the last pass. With a pass at 0 and an interval of
    // 0.2, a change at 0.05 asks for 0.15. Empty means no timer may be requested, as for a further
    // change while one is already running.
    std::optional<double> armAfter = std::nullopt;
};

struct Scenario {
    const char *name;
    bool streaming;
    double interval;
    std::vector<Step> steps;
    bool armedAtEnd;
};

} // namespace

TEST(HeightChangeLimiterTests, passesFoldsAndDropsHeightsAsTheRulesSay)
{
    // Every ordered comparison with NaN is false, so a test for "below zero" alone would let it
    // through.
    const double nan = std::nan("");
    const Scenario scenarios[] = {
        {"outside streaming every change of half a pixel passes at once",
         false,
         0.2,
         {{Step::report, 100, 0, 100}, {Step::report, 100.3, 0.01, {}}, {Step::report, 101, 0.02, 101}},
         false},
        {"while streaming the later changes of an interval fold into one trailing report",
         true,
         0.2,
         {{Step::report, 100, 0, 100},
          {Step::report, 110, 0.05, {}, 0.15},
          {Step::report, 120, 0.1, {}},
          {Step::fire, 0, 0.2, 120}},
         false},
        {"a change after a quiet interval passes at once",
         true,
         0.2,
         {{Step::report, 100, 0, 100}, {Step::report, 110, 0.5, 110}},
         false},
        {"without an interval streaming changes pass at once",
         true,
         0,
         {{Step::report, 100, 0, 100}, {Step::report, 110, 0.01, 110}},
         false},
        {"negative and undefined heights are ignored",
         false,
         0.2,
         {{Step::report, -5, 0, {}}, {Step::report, nan, 0, {}}, {Step::report, 0, 0, 0}},
         false},
        {"a height back at the reported one drops the held-back one",
         true,
         0.2,
         {{Step::report, 100, 0, 100},
          {Step::report, 110, 0.05, {}, 0.15},
          {Step::report, 100.2, 0.1, {}},
          {Step::fire, 0, 0.2, {}}},
         false},
        {"a new change after the return is held back again",
         true,
         0.2,
         {{Step::report, 100, 0, 100},
          {Step::report, 110, 0.05, {}, 0.15},
          {Step::report, 100, 0.08, {}},
          {Step::report, 130, 0.1, {}, 0.1}},
         true},
    };
    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        HeightChangeLimiter limiter;
        for (const Step &step : scenario.steps) {
            if (step.what == Step::report) {
                const auto result = limiter.report(step.height, scenario.streaming, scenario.interval, step.at);
                EXPECT_EQ(result.pass, step.heard) << "report of " << step.height;
                // Must be fatal: the dereference below is undefined when the result holds no
                // delay.
                ASSERT_EQ(result.armTimerAfter.has_value(), step.armAfter.has_value()) << "report of " << step.height;
                if (step.armAfter) {
                    // Differences such as 0.2 - 0.05 are not exact in binary floating point.
                    EXPECT_NEAR(*result.armTimerAfter, *step.armAfter, 1e-9);
                }
            } else {
                EXPECT_EQ(limiter.fire(step.at), step.heard) << "timer at " << step.at;
            }
        }
        EXPECT_EQ(limiter.isTimerArmed(), scenario.armedAtEnd);
    }
}

TEST(HeightChangeLimiterTests, aFinishedRenderCountsAsReportedUnlessItsHeightIsNegative)
{
    HeightChangeLimiter limiter;
    limiter.report(100, true, 0.2, 0);
    // Comes within the interval after 100 passed, so 150 is held back and the timer armed.
    limiter.report(150, true, 0.2, 0.05);
    ASSERT_TRUE(limiter.isTimerArmed());

    // A negative height still clears the held-back 150 and the timer, but the last report stays
    // 100 at time 0.
    limiter.noteRendered(-5, 0.1);
    EXPECT_FALSE(limiter.isTimerArmed());
    EXPECT_EQ(limiter.pendingHeight(), std::nullopt);
    EXPECT_EQ(limiter.reportedHeight(), 100);
    EXPECT_EQ(limiter.reportedAt(), 0);

    limiter.noteRendered(300, 0.15);
    EXPECT_EQ(limiter.reportedHeight(), 300);
    EXPECT_EQ(limiter.reportedAt(), 0.15);
    // 300.4 is only 0.4 away from the rendered 300, below the half pixel needed, so it is dropped
    // even outside streaming.
    EXPECT_EQ(limiter.report(300.4, false, 0.2, 0.2).pass, std::nullopt);
}
