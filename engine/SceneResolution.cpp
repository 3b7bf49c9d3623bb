#include "engine/SceneResolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kWindowSeconds = 0.5f;
constexpr size_t kWindowFrames = 4;
constexpr float kDisplayInterval = 1.0f / 50.0f;
constexpr float kFirstWait = 2.0f, kLongestWait = 64.0f;

} // namespace

void SceneResolution::Reset(float deviceRatio)
{
    deviceRatio_ = std::max(deviceRatio, 0.1f);
    ratio_ = deviceRatio_;
    shortest_ = 1.0f;
    clock_ = 0.0f;
    failedRatio_ = 0.0f;
    retryAt_ = 0.0f;
    backoff_ = kFirstWait;
    steppedUp_ = false;
    Restart();
}

void SceneResolution::Restart()
{
    times_.clear();
    windowSeconds_ = 0.0f;
}

bool SceneResolution::Frame(float interval, float work)
{
    if (deviceRatio_ <= kLowest || interval <= 0.0f) return false;
    clock_ += interval;
    shortest_ = std::min(shortest_, interval);
    // At the display's pace (50 Hz or more) the interval is the display's, not the frame's: the
    // work stands for it.
    const bool displayPace = shortest_ <= kDisplayInterval && interval <= shortest_ * 1.15f;
    times_.push_back(displayPace ? std::min(work, interval) : interval);
    windowSeconds_ += interval;
    if (windowSeconds_ < kWindowSeconds || times_.size() < kWindowFrames) return false;
    auto mid = times_.begin() + static_cast<std::ptrdiff_t>(times_.size() / 2);
    std::nth_element(times_.begin(), mid, times_.end());
    const float t = *mid;
    Restart();

    const float lowest = kLowest;
    float next = ratio_;
    if (t > kSlowSeconds && ratio_ > lowest) {
        // The scene's cost goes with its pixels, the square of the ratio: aim at the slow line.
        const float aim = ratio_ * std::sqrt(kSlowSeconds / t);
        next = std::floor(aim / kStep) * kStep;
        next = std::clamp(std::min(next, ratio_ - kStep), lowest, ratio_);
        if (steppedUp_) {
            // The step up did not hold: wait longer before trying that ratio again.
            failedRatio_ = ratio_;
            retryAt_ = clock_ + backoff_;
            backoff_ = std::min(backoff_ * 2.0f, kLongestWait);
        }
        steppedUp_ = false;
    } else if (t < kFastSeconds && ratio_ < deviceRatio_) {
        next = std::min(ratio_ + kStep, deviceRatio_);
        if (next >= failedRatio_ && clock_ < retryAt_) return false;
        steppedUp_ = true;
    } else {
        if (t <= kSlowSeconds) steppedUp_ = false; // it held
        return false;
    }
    if (next == ratio_) return false;
    ratio_ = next;
    return true;
}

} // namespace engine
