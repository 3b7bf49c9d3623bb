// Vector math for the engine and the scripts.
//
// World space follows the convention the game's numbers were written for: x to the right, y up,
// z forward (into the screen), a left-handed frame. Quaternion and matrix arithmetic is plain glm;
// only the renderer needs to know about the handedness (it flips z when it builds the view matrix).
//
// Euler angles are in degrees and are applied in the order Z, then X, then Y (about the fixed world
// axes), i.e. rotation = Ry * Rx * Rz. EulerToQuat and QuatToEuler are exact inverses of each other
// for pitch (x) strictly between -90 and 90 degrees.
#pragma once

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation of `degrees` about `axis` (axis need not be normalised).
Quat AngleAxis(float degrees, const Vec3& axis);

// Euler angles in degrees, applied Z, then X, then Y.
Quat EulerToQuat(const Vec3& degrees);
inline Quat EulerToQuat(float x, float y, float z) { return EulerToQuat(Vec3(x, y, z)); }

// The inverse of EulerToQuat; each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);

// Rotation whose forward (+z) axis points along `forward` and whose up axis is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

// Moves `current` towards `target` by at most `maxDelta`.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

// Critically damped spring towards `target` (the usual game-engine SmoothDamp), unbounded speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

std::string ToString(const Vec3& v);

} // namespace engine
