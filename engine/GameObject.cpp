/*
 * Keeps each scene object's place in the hierarchy and converts between local and world space.
 * Only local position, rotation and scale are stored; world values are worked out on each call by
 * walking the parent_ chain, so a moved parent needs no update of its children. Parent and child
 * links are raw pointers that SetParent changes in pairs. The engine hears of a rename or a new
 * parent after the change.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Script.h"

#include <algorithm>
#include <cmath>

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(const std::string& name)
{
    if (name == name_) return;
    const std::string old = name_;
    name_ = name;
    engine_->OnRename(this, old);
}

bool GameObject::ActiveInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

// Unlinks both directions and keeps the sibling order. The engine isn't told here; SetParent does
// that once the new link is in place.
void GameObject::DetachFromParent()
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays)
{
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // The world pose must be read before the links change, since it is computed through the old
    // parent.
    const Vec3 wp = Position();
    const Quat wr = Rotation();
    const Vec3 ws = LossyScale();
    GameObject* old = parent_;
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    engine_->OnReparent(this, old);
    if (worldPositionStays) {
        SetRotation(wr);
        SetPosition(wp);
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent of scale 2 gives local
        // 3. An axis with a parent scale near zero takes the world value, which avoids dividing by
        // zero.
        for (int a = 0; a < 3; ++a) localScale_[a] = std::fabs(ps[a]) > 1e-9f ? ws[a] / ps[a] : ws[a];
    }
}

GameObject* GameObject::FindChild(const std::string& path) const
{
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // Empty parts are skipped, so "A//B" finds the same child as "A/B", and an empty path
        // returns this object.
        if (!part.empty()) {
            const GameObject* next = nullptr;
            for (const GameObject* c : cur->children_)
                if (!c->destroyed_ && c->name_ == part) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        start = end + 1;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const
{
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Vec2 GameObject::AnchorOffset() const
{
    if (!rect || !parent_ || !parent_->rect) return Vec2(0.0f);
    // An anchor of 0.5 is the parent's centre and gives no offset. With a parent of 800 by 600,
    // anchor (1, 1) gives (400, 300).
    return (rect->anchor - Vec2(0.5f)) * parent_->rect->size;
}

Mat4 GameObject::LocalMatrix() const
{
    const Vec2 a = AnchorOffset();
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_ + Vec3(a.x, a.y, 0.0f));
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

Mat4 GameObject::WorldMatrix() const
{
    Mat4 m = LocalMatrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vec3 GameObject::Position() const
{
    if (!parent_) return localPosition_ + Vec3(AnchorOffset(), 0.0f);
    return parent_->TransformPoint(localPosition_ + Vec3(AnchorOffset(), 0.0f));
}

void GameObject::SetPosition(const Vec3& p)
{
    const Vec3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Position() adds the anchor offset, so it is taken off here; without this, a read followed by
    // a write would move an anchored element.
    localPosition_ = local - Vec3(AnchorOffset(), 0.0f);
}

Quat GameObject::Rotation() const
{
    Quat q = localRotation_;
    for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void GameObject::SetRotation(const Quat& q)
{
    const Quat parentRot = parent_ ? parent_->Rotation() : QuatIdentity();
    localRotation_ = glm::normalize(glm::inverse(parentRot) * q);
}

Vec3 GameObject::LossyScale() const
{
    // Multiplies axis by axis and ignores rotation, so it is inexact when a rotated object has an
    // unevenly scaled ancestor.
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vec3 GameObject::TransformPoint(const Vec3& local) const { return Vec3(WorldMatrix() * Vec4(local, 1.0f)); }

Vec3 GameObject::InverseTransformPoint(const Vec3& world) const
{
    return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.0f));
}

void GameObject::TranslateLocalAxes(const Vec3& delta) { SetPosition(Position() + Rotation() * delta); }

void GameObject::RotateAround(const Vec3& point, const Vec3& axis, float degrees)
{
    const Quat q = AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void GameObject::AttachScript(std::unique_ptr<Script> s)
{
    Script* raw = s.get();
    // Both links are set before Awake runs, so it can already use its object and engine. The raw
    // pointer stays valid because moving the unique_ptr doesn't move the script.
    raw->object_ = this;
    raw->engine_ = engine_;
    scripts_.push_back(std::move(s));
    engine_->OnScriptAdded(raw);
    raw->Awake();
}

} // namespace engine
