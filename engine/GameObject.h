// Scene objects: a name, an active flag, a tag, a transform, ordered children and components.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Script;

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& GetEngine() const { return *engine_; }

    // Identity.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    const std::string& Tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }

    // Active state: an object takes part (update, drawing, physics) only when it and all its
    // ancestors are active and it was not destroyed.
    bool ActiveSelf() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool ActiveInHierarchy() const;
    bool IsDestroyed() const { return destroyed_; }

    // Hierarchy. Children keep the order in which they were attached.
    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Re-parents this object (nullptr makes it a root). With worldPositionStays the world
    // position, rotation and (approximately) scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // The descendant at a slash-separated path of child names, or nullptr.
    GameObject* FindChild(const std::string& path) const;
    // "Root/Child/..." path of this object.
    std::string Path() const;

    // Local transform.
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(EulerToQuat(deg)); }

    // World transform.
    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(EulerToQuat(deg)); }
    Vec3 LossyScale() const;
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    // Moves by `delta` expressed in this object's own axes.
    void TranslateLocalAxes(const Vec3& delta);
    // Turns the object about the world point `point` around `axis` by `degrees`.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);

    // Components.
    std::optional<MeshRenderer> meshRenderer;
    std::optional<BoxCollider> boxCollider;
    std::optional<Camera> camera;
    std::optional<Light> light;
    std::optional<RectTransform> rect;
    std::optional<Text> text;
    std::optional<Image> image;
    std::optional<Button> button;
    std::optional<ParticleEmitter> particles;

    // Scripts, in the order they were added.
    template <class T, class... Args>
    T& AddScript(Args&&... args)
    {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        AttachScript(std::move(s));
        return ref;
    }
    template <class T>
    T* GetScript() const
    {
        for (const auto& s : scripts_)
            if (auto* p = dynamic_cast<T*>(s.get())) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Script>>& Scripts() const { return scripts_; }

    // For the engine: UI anchor offset of this element inside its parent rect.
    Vec2 AnchorOffset() const;
    Vec2 RectSize() const { return rect ? rect->size : Vec2(0.0f); }

private:
    friend class Engine;
    void AttachScript(std::unique_ptr<Script> s);
    void DetachFromParent();

    Engine* engine_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = QuatIdentity();
    Vec3 localScale_{1.0f};
    std::vector<std::unique_ptr<Script>> scripts_;
};

// True when `o` points at a live (not destroyed) object.
inline bool Exists(const GameObject* o) { return o != nullptr && !o->IsDestroyed(); }

} // namespace engine
