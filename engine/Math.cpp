/*
 * Converts between Euler angles, axis-angle and quaternions, and moves values towards targets over
 * time. The functions hold no state; the spring's velocity lives with the caller, who passes the
 * same variable back on each step. Degenerate input, such as a zero-length axis or direction,
 * yields the identity rotation instead of a division by zero.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis)
{
    const float len = glm::length(axis);
    if (len < 1e-12f) return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat EulerToQuat(const Vec3& d)
{
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts on a vector first, so this order must stay matched to the matrix
    // terms read in QuatToEuler.
    return qy * qx * qz;
}

static float Wrap360(float a)
{
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder such as -0.000001 rounds to exactly 360 in float,
    // which would leave the range [0, 360).
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 QuatToEuler(const Quat& qIn)
{
    // R = Ry * Rx * Rz; from the rotation matrix m (column-major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = cos(x) sin(y); m[2][2] = cos(x) cos(y);
    // m[0][1] = cos(x) sin(z); m[1][1] = cos(x) cos(z).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        z = 0.0f;
        // With z fixed at 0 the first column is (cos y, 0, -sin y), which gives y directly.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up)
{
    const float len = glm::length(forward);
    if (len < 1e-12f) return QuatIdentity();
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes, so z stands in for up, and x is
    // the last resort if forward lies along z too.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    Quat bb = b;
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f) bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta)
{
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDelta || dist < 1e-9f) return target;
    return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x): smoothTime 0.5 and deltaTime 0.1 give x = 0.4 and e of
    // about 0.670.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

std::string ToString(const Vec3& v)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

} // namespace engine
