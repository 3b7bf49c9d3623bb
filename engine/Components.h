// Components an object may carry. Each is optional; an object has at most one of each kind
// (scripts excepted, see Script.h).
#pragma once

#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A surface look, shared by the objects that use it. `texture` names a registered texture
// (Resources::RegisterTexture); `uvRect` picks the part of it to use (x, y, width, height in 0..1).
struct Material {
    std::string name;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool transparent = false; // blended after the opaque pass
    bool unlit = false;       // ignores the light (masks, effects)
};
using MaterialPtr = std::shared_ptr<Material>;

// Draws a registered mesh. Material slot i colours the submesh i of the mesh.
struct MeshRenderer {
    std::string mesh;
    std::vector<MaterialPtr> materials;
    Vec4 tint{1.0f, 1.0f, 1.0f, 1.0f}; // this object's colour times its materials' (a dimmed or flashing tile)
    bool enabled = true;
    bool castShadow = true;
};

// An oriented box in the object's local frame; queried by Physics.
struct BoxCollider {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    bool isTrigger = false;
    bool enabled = true;
};

struct Camera {
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 2000.0f;
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // normalised screen rect
    int depth = 0;                         // cameras draw in increasing depth
    Vec4 clearColor{0.1f, 0.1f, 0.15f, 1.0f};
    std::string sky; // registered sky look, empty for a plain clear colour
    bool enabled = true;
};

struct Light {
    Vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    Vec3 ambient{0.35f, 0.37f, 0.42f};
};

// Placement of a UI element inside its parent rectangle. The object's local position is the
// offset of the element's centre from the anchor point (in the parent's units); a canvas root
// covers the whole screen and carries the scale from its reference size to pixels.
struct RectTransform {
    Vec2 size{100.0f, 100.0f};
    Vec2 anchor{0.5f, 0.5f}; // point of the parent rect, (0,0) bottom left, (1,1) top right
    bool isCanvas = false;
    Vec2 referenceSize{1080.0f, 1920.0f}; // canvas only: the layout size before scaling
    int sortingOrder = 0; // canvas only: canvases draw and hit-test by increasing order, ties in root order
};

enum class TextAlign { Center, Left, Right };

// A text: a UI label when the object has a RectTransform, a text in the scene otherwise.
struct Text {
    std::string text;
    float fontSize = 36.0f; // UI: pixels before canvas scale; scene text: world units per line
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    Vec4 outline{0.0f, 0.0f, 0.0f, 0.0f}; // outline colour, alpha 0 for none
};

struct Image {
    std::string sprite; // registered texture, empty for a plain rectangle
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float cornerRadius = 0.0f;
};

struct Button {
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
};

// A short-lived particle effect; the renderer animates it from `age`.
struct ParticleEmitter {
    std::string effect; // "shockwave", "final", "explosion"
    float duration = 1.0f;
    float age = 0.0f;
    Vec4 color{1.0f, 0.9f, 0.5f, 1.0f};
    int count = 24;
    bool loop = false;
    unsigned seed = 1;
};

} // namespace engine
