/*
 * Converts both ways between glm and Bullet values, by component and with no change of axes or
 * units.
 */
#pragma once
// Conversions between glm and Bullet values (physics layer only).
#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// The two libraries order a quaternion differently: glm's constructor takes w first, Bullet's
// takes it last, so passing components straight through would scramble the rotation.
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }
inline btTransform translation(const glm::vec3& p) { return btTransform(btQuaternion::getIdentity(), toBt(p)); }

inline bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace fw
