// The 3D scene's resolution on a screen of many pixels per CSS pixel follows the frame time.
#include "engine/SceneResolution.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::SceneResolution;

namespace {

// Feeds `seconds` of frames of one interval and work, from a fresh window of frames; returns the
// ratio after them.
float Feed(SceneResolution& r, float seconds, float interval, float work)
{
    r.Restart();
    for (float t = 0.0f; t < seconds; t += interval) r.Frame(interval, work);
    return r.Ratio();
}

} // namespace

TEST(SceneResolution, SlowFramesStepDownAsFarAsTheFrameTimeSaysButNotBelowOneAndAHalf)
{
    struct Case {
        float device, interval, expected;
    } cases[] = {
        {3.0f, 0.080f, 1.5f},  // four times the slow line's cost: half the ratio, the floor
        {3.0f, 0.300f, 1.5f},  // far slower still: the floor
        {3.0f, 0.030f, 2.25f}, // 3 x sqrt(20/30) = 2.45, to the step below
        {3.0f, 0.022f, 2.75f}, // just over the line: at least one step
        {3.0f, 0.016f, 3.0f},  // under the line: as it is
        {2.0f, 0.100f, 1.5f},  // a 2x screen: to the floor
        {1.5f, 0.100f, 1.5f},  // a screen of 1.5 or less is never touched
        {1.0f, 0.100f, 1.0f},
    };
    for (const Case& c : cases) {
        SceneResolution r;
        r.Reset(c.device);
        // The first decision after half a second and 4 frames; later ones go no lower than the floor.
        EXPECT_FLOAT_EQ(Feed(r, std::max(0.55f, 4.5f * c.interval), c.interval, 0.002f), c.expected)
            << c.device << " at " << c.interval;
        EXPECT_GE(Feed(r, 3.0f, c.interval, 0.002f), std::min(c.device, SceneResolution::kLowest));
        EXPECT_FLOAT_EQ(r.Scale(), r.Ratio() / c.device);
    }
}

TEST(SceneResolution, FastFramesStepBackUpAndAStepThatDidNotHoldWaitsLongerEachTime)
{
    SceneResolution r;
    r.Reset(3.0f);
    ASSERT_FLOAT_EQ(Feed(r, 0.55f, 0.080f, 0.002f), 1.5f);
    // At the display's pace (60 Hz) with little work a frame: one step up each half second.
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 1 / 60.0f, 0.004f), 1.75f);
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 1 / 60.0f, 0.004f), 2.0f);
    // At the display's pace but with much work: no step up.
    EXPECT_FLOAT_EQ(Feed(r, 2.0f, 1 / 60.0f, 0.014f), 2.0f);
    // 2.25 is too slow: back to 2.0, and 2.25 is not tried again for 2 s.
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 1 / 60.0f, 0.004f), 2.25f);
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 0.025f, 0.004f), 2.0f);
    EXPECT_FLOAT_EQ(Feed(r, 1.5f, 1 / 60.0f, 0.004f), 2.0f);
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 1 / 60.0f, 0.004f), 2.25f);
    // Too slow again: now the wait is 4 s.
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 0.025f, 0.004f), 2.0f);
    EXPECT_FLOAT_EQ(Feed(r, 3.5f, 1 / 60.0f, 0.004f), 2.0f);
    EXPECT_FLOAT_EQ(Feed(r, 0.55f, 1 / 60.0f, 0.004f), 2.25f);
    // A step that holds (frames between the lines) stays; fast frames then climb to the screen's ratio.
    EXPECT_FLOAT_EQ(Feed(r, 2.0f, 0.0195f, 0.004f), 2.25f);
    EXPECT_FLOAT_EQ(Feed(r, 10.0f, 1 / 60.0f, 0.004f), 3.0f);
}

TEST(SceneResolution, OneLongFrameOrANewSceneMovesNothing)
{
    SceneResolution r;
    r.Reset(3.0f);
    Feed(r, 0.3f, 1 / 60.0f, 0.004f);
    r.Frame(0.6f, 0.6f); // a scene load's frame among quick ones
    EXPECT_FLOAT_EQ(Feed(r, 2.0f, 1 / 60.0f, 0.004f), 3.0f);
    // Slow frames of the scene before, then a new one: they no longer count.
    Feed(r, 0.4f, 0.1f, 0.004f);
    r.Restart();
    EXPECT_FLOAT_EQ(Feed(r, 0.45f, 1 / 60.0f, 0.004f), 3.0f);
    // A new screen starts again at its own ratio.
    Feed(r, 1.0f, 0.1f, 0.004f);
    r.Reset(2.0f);
    EXPECT_FLOAT_EQ(r.Ratio(), 2.0f);
    EXPECT_FLOAT_EQ(r.Scale(), 1.0f);
}
