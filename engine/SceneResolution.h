// The resolution the 3D scene is drawn at on a screen of many pixels per CSS pixel (a phone's 3x):
// chosen from the frame time. It starts at the screen's own ratio; when frames run over 20 ms it
// steps down (as far as the frame time says, in steps of 0.25, never below 1.5 pixels per CSS pixel);
// when they run under 12 ms it steps up by one step, never above the screen's ratio. The UI is not
// its business: it is always drawn at the screen's ratio.
//
// A frame's time is the time between presented frames, which counts the browser's GPU process too;
// while frames come at the display's own pace (the shortest interval seen, within 15 %, where that
// is a display's: 50 Hz or more) that time
// says nothing of the headroom left, and the frame's work on the main thread stands for it. A ratio
// stepped up to and then found too slow is tried again only after a wait that doubles each time
// (2 s, 4 s, ... up to 64 s), so the scene does not swing between two ratios. Decisions take the
// median of at least 0.5 s and 4 frames, so one long frame (a scene load) moves nothing; Restart()
// (a new scene) forgets the frames seen so far.
#pragma once

#include <vector>

namespace engine {

class SceneResolution {
public:
    static constexpr float kSlowSeconds = 0.020f; // over this the ratio steps down
    static constexpr float kFastSeconds = 0.012f; // under this it steps up
    static constexpr float kLowest = 1.5f;        // pixels per CSS pixel, at the least
    static constexpr float kStep = 0.25f;

    // The screen's pixels per CSS pixel; the scene starts there. A ratio of 1.5 or less stays as it is.
    void Reset(float deviceRatio);
    // The frames seen so far no longer count (a new scene).
    void Restart();
    // One presented frame: seconds since the one before, and the frame's work on the main thread.
    // True when the ratio changed.
    bool Frame(float interval, float work);

    // Pixels per CSS pixel the scene is drawn at, and that as a share of the screen's.
    float Ratio() const { return ratio_; }
    float Scale() const { return ratio_ / deviceRatio_; }

private:
    float deviceRatio_ = 1.0f;
    float ratio_ = 1.0f;
    float shortest_ = 1.0f; // the shortest interval seen: the display's pace
    std::vector<float> times_;
    float windowSeconds_ = 0.0f;
    float clock_ = 0.0f;       // seconds of frames since Reset
    float failedRatio_ = 0.0f; // the ratio last stepped up to and found too slow
    float retryAt_ = 0.0f;     // when it may be tried again
    float backoff_ = 1.0f;
    bool steppedUp_ = false; // the last change was a step up
};

} // namespace engine
