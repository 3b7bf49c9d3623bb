// Frame time, engine time and the time scale.
#pragma once

namespace engine {

struct Time {
    float deltaTime = 0.0f;         // scaled frame time, seconds
    float unscaledDeltaTime = 0.0f; // frame time before the time scale
    float time = 0.0f;              // scaled engine time since start, seconds
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;
    long long frameCount = 0;
};

} // namespace engine
