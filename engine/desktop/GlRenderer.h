// Draws the 3D scene with OpenGL 3.3: every active camera in depth order (clear colour or sky,
// its viewport), the mesh objects with their material slots, one directional light with ambient
// light and a soft shadow map, transparent objects after the opaque ones (back to front), and the
// particle effects.
//
// Objects that share a mesh, a submesh, a texture and the same flags are drawn together with one
// glDrawElementsInstanced; each instance carries its model matrix, material colour and uvRect, so a
// board of tiles whose faces come from one atlas takes a handful of draw calls. Detailed meshes get
// lighter versions (MeshLod), made when an object is first seen small enough for them; big meshes
// (a ring of scenery) are cut into parts that are culled one by one. The shadow map (16-bit depth,
// compared in the sampler: percentage-closer filtering) is fitted, in the light's view, to the
// casters a camera sees, leaving out a mesh spread wide around the board and objects far larger than
// the typical caster, so that its texels go to the stacks; it keeps the casters that keep still in a
// cached layer, drawn again only when one of them, the cover or the light moved; the moving ones are
// drawn over a copy of it. The mesh shader comes in variants (lit or not, textured or not, shadowed or
// not, two-sided or not) so that each batch runs only what it needs.
//
// A software rasteriser also pays for each instance, so objects that keep still and share a batch
// and a parent (the tiles of one stack) are baked into one static mesh in their parent's space
// (GlBatches.cpp) and drawn as a single instance that follows the parent: a stack that turns costs
// nothing to rebake. An object that moves or changes leaves its static batch until it keeps still
// again; the batch is rebaked when its members change. There, too, draws with many pixels for each
// triangle (the ground) go first, so the rasteriser's threads shade them while this thread sets up
// the many small triangles.
//
// Conventions: the world is left-handed and Engine::ViewMatrix flips z, so a triangle's winding on
// screen is the mirror of its winding in the world. Meshes are analysed when uploaded: in a closed
// mesh, a submesh whose triangles all turn the same way relative to their normals is drawn with
// back faces culled (front face chosen from that winding, the flip and the object's mirroring);
// anything else is drawn two-sided. Texture
// coordinates count v from the top row of the image (ImageData's row order); a material's uvRect
// maps the mesh's 0..1 coordinates into a part of its texture.
#pragma once

#include "engine/Math.h"
#include "engine/desktop/GlProgram.h"
#include "engine/desktop/Particles.h"
#include "engine/desktop/RenderTypes.h"
#include "engine/desktop/TextureCache.h"

#include "engine/desktop/GlApi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class GameObject;
struct MeshData;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the programs and buffers; needs a current GL 3.3 context.
    bool Init(std::string& error);
    // Draws the scene into framebuffer `fbo` (0: the window) of w x h pixels. Camera viewports and
    // aspect ratios come from the engine's screen size, scaled to w x h (a scene drawn at a lower
    // resolution than the screen).
    void Render(Engine& engine, GLuint fbo, int w, int h);

    RenderSettings& Settings() { return settings_; }
    // Builds one variant of the mesh shader (kMeshVariants of them, each with or without what
    // hardware gets: the highlight and a softer shadow edge); tests build them all, a software
    // rasteriser uses only some.
    static bool BuildMeshProgram(int variant, bool hardware, GlProgram& program, std::string& error);
    static constexpr int kMeshVariants = 8;
    // Builds a mesh shader variant before its first draw needs it (the variant a draw would use on
    // this context), and makes a registered mesh ready to draw.
    void PrepareMeshProgram(int variant);
    void PrepareMesh(Engine& engine, const std::string& name) { MeshIndex(engine, name); }
    // Meshes and textures are kept by resource name; after switching to an engine whose resources
    // differ under the same names, forget them.
    void ForgetResources();
    const DrawStats& Stats() const { return stats_; }
    TextureCache& Textures() { return textures_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        std::string name; // the resource it was made from; empty for lighter versions and static batches
        struct Sub {
            GLsizei count = 0;
            size_t offsetBytes = 0;
            bool cullable = false;  // part of a closed mesh, wound consistently with its normals
            bool ccwOutward = true; // triangles turn counter-clockwise seen from outside (in world numbers)
            int material = 0;       // the submesh (material slot) it draws
            bool clustered = false; // one part of a big submesh, with bounds of its own:
            Vec3 center{0.0f};
            float radius = 0.0f;
        };
        // One entry per submesh, or for a big mesh spread wide (a ring of scenery props) one per
        // part of a submesh, so that the parts out of view are left out.
        std::vector<Sub> subs;
        int materials = 0; // submeshes of the source mesh
        bool clustered = false;
        Vec3 center{0.0f};
        float radius = 0.0f;
        bool flat = false; // a plane: casts no shadow
        // Lighter versions, finest first: the mesh index and the surface error in mesh units. One
        // set per mask of submeshes whose texture seams may close (plain textures).
        struct Lod {
            int mesh;
            float error;
        };
        struct LodSet {
            uint32_t seamFree;
            std::vector<Lod> lods;
        };
        bool lodEligible = false;
        std::vector<LodSet> lodSets;
    };
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 uvRect;
    };
    // One submesh of one object, gathered once per frame.
    struct DrawObject {
        uint64_t key;
        Instance inst;
        Vec3 center;
        float radius;
        float scale; // largest axis scale of the object
        int mesh;
        int lodSet; // in the mesh's lodSets, -1 for none
        const GameObject* owner;
        int sub;
        GLuint texture;
        uint8_t flags;
        uint32_t seamFree; // material slots with plain textures, whose seams a lighter version may close
        // For static batches: the object's matrix in its parent's space, the parent and its world matrix.
        const GameObject* parent;
        Mat4 local;
        Mat4 parentWorld;
        bool batched;     // drawn as part of a static batch this frame
        int members;      // objects this entry draws: 1, or a static batch's count
        uint64_t content; // changes whenever a static batch is rebaked (0 for plain objects)
    };
    struct SortItem {
        uint64_t key;
        float depth;
        uint32_t object;
    };
    struct CameraRef {
        GameObject* object;
        Mat4 world;
    };
    enum Flags : uint8_t {
        kUnlit = 1,
        kCull = 2,
        kFrontCw = 4,
        kCastShadow = 8,
        kTransparent = 16,
        kUntextured = 64,
    };

    // Sort key of a batch: mesh, submesh, texture, flags.
    static uint64_t MakeMeshKey(int mesh, int sub, GLuint tex, uint8_t flags);
    // The key with its submesh left out: the submeshes of a mesh that look alike share a static batch.
    static uint64_t KeyWithoutSub(uint64_t key);
    int MeshIndex(Engine& engine, const std::string& name);
    int UploadMesh(const MeshData& data, bool clusters = false);
    int LodSetIndex(Engine& engine, const std::string& name, int mesh, uint32_t seamFree);
    // The key with its mesh replaced by the lightest version whose error stays under a pixel.
    uint64_t LodKey(const DrawObject& d, float pixelsPerUnit) const;
    void Collect(Engine& engine);
    // Bakes the static batches of this frame and appends them to objects_, marking their members.
    void BuildBatches(Engine& engine);
    struct Batch;
    void BakeBatch(Engine& engine, Batch& batch, size_t begin, size_t end);
    void ReleaseBatch(Batch& batch);
    void CollectObject(Engine& engine, GameObject& o, const Mat4& parentWorld);
    void UpdateShadowMap(Engine& engine);
    bool MakeShadowLayer(GLuint& texture, GLuint& fbo);
    static void FreeShadowLayer(GLuint& texture, GLuint& fbo);
    void DrawCamera(Engine& engine, const CameraRef& cam, GLuint fbo, int w, int h);
    void DrawSky(const Mat4& view, const Mat4& proj, const TextureCache::Texture& sky);
    // Draws sorted items [begin, end) from the instance buffer whose first instance is `base`.
    void DrawItems(const std::vector<SortItem>& items, size_t begin, size_t end, size_t base, bool shadowPass);
    void BindInstances(size_t firstInstance);
    void Upload(GLuint buffer, const void* data, size_t bytes, size_t& capacity);

    RenderSettings settings_;
    bool software_ = false; // a CPU rasteriser (llvmpipe): no anisotropic filtering
    DrawStats stats_;
    TextureCache textures_;
    // Mesh shader variants, built when first drawn with.
    static constexpr int kVariantLit = 1, kVariantTextured = 2, kVariantShadow = 4;
    int Variant(uint8_t flags) const;
    // Makes the variant's program current with this camera's uniforms; false if it does not build.
    bool UseMeshProgram(int variant);
    struct MeshUniforms {
        GLint viewProj, shadowViewProj, shadowNormalOffset, tex, shadowMap, shadowStep, lightDir, lightColor, ambient,
            camPos;
    };
    struct MeshVariant {
        GlProgram program;
        MeshUniforms uniforms{};
        bool tried = false, built = false;
        long long stamp = -1; // the camera whose uniforms it holds
    };
    MeshVariant variants_[kMeshVariants];
    long long cameraStamp_ = 0;
    Mat4 cameraViewProj_{1.0f};
    Vec3 cameraPos_{0.0f};
    GlProgram shadowProgram_, skyProgram_, particleProgram_;
    struct {
        GLint viewProj;
    } su_{};
    struct {
        GLint invView, tanHalf, panorama, sky, camForward;
    } ku_{};
    struct {
        GLint viewProj, camRight, camUp, camForward;
    } pu_{};

    std::unordered_map<std::string, int> meshIndex_;
    std::vector<GpuMesh> meshes_;
    int meshSceneLoads_ = -1;

    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint shadowInstanceBuffer_ = 0;
    size_t shadowInstanceCapacity_ = 0;
    GLuint particleVao_ = 0, particleQuad_ = 0, particleBuffer_ = 0;
    size_t particleCapacity_ = 0;
    GLuint skyVao_ = 0;

    // The shadow map: a cached layer of the casters that keep still, and a copy of it with the
    // moving casters drawn in, redrawn every frame while anything moves.
    GLuint staticFbo_ = 0, staticTexture_ = 0, shadowFbo_ = 0, shadowTexture_ = 0, shadowTextureInUse_ = 0;
    // Texels a side: with the cover fitted to the stacks a texel is some 0.05 units (a tile is 0.78).
    int shadowSize_ = 1024;
    bool shadowValid_ = false, staticValid_ = false;
    uint64_t staticHash_ = 0;
    long long shadowFrame_ = 0;
    int movingIdle_ = 0; // frames since the moving layer was last drawn
    // Meshes and textures uploaded so far, and the quiet frames still to wait before the heap is trimmed.
    long long uploads_ = 0, lastUploads_ = 0;
    int settleFrames_ = 0;
    long long sceneFirstFrame_ = 0; // the texture cache's frame the current scene began in
    bool dropPending_ = false;      // the scene before's textures are let go once this one settles
    Mat4 shadowViewProj_{1.0f};
    float shadowTexel_ = 0.0f; // a shadow-map texel's size in world units
    struct TexelRect {
        int x0, y0, x1, y1;
    };
    TexelRect dirty_{0, 0, 0, 0}; // where the moving layer differs from the cached one
    struct CasterState {
        Mat4 model{0.0f};
        int still = 0;
        long long frame = -1;
    };
    std::unordered_map<const GameObject*, CasterState> casterState_;

    // Static batches by batch key and parent; objects are followed by object and submesh.
    struct BatchState {
        uint64_t key = 0;
        Mat4 local{0.0f};
        Vec4 color{0.0f}, uvRect{0.0f};
        int still = 0;
        long long frame = -1;
        uint32_t version = 0; // bumped on every change, so a batch notices a member replaced in place
    };
    struct BatchId {
        uint64_t key;
        const GameObject* parent;
        bool operator==(const BatchId& o) const { return key == o.key && parent == o.parent; }
    };
    struct BatchIdHash {
        size_t operator()(const BatchId& b) const
        {
            return std::hash<uint64_t>()(b.key * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(b.parent));
        }
    };
    struct Batch {
        int mesh = -1;           // in meshes_
        uint64_t membership = 0; // hash of the members and their versions when baked
        uint64_t content = 0;
        long long frame = -1;
        Vec3 center{0.0f}; // bounding sphere in the parent's space
        float radius = 0.0f;
        // Members all of one colour (the tiles of a stack): the colour goes with the instance and the
        // vertices have the layout of an ordinary mesh, so a software rasteriser draws the batch
        // with the shader variants it already made for the members (each variant costs it about a MB).
        bool oneColour = false;
        Vec4 colour{1.0f};
    };
    struct Candidate {
        BatchId id;
        uint32_t object;
        uint32_t version;
    };
    std::unordered_map<uint64_t, BatchState> batchState_;
    std::unordered_map<BatchId, Batch, BatchIdHash> batches_;
    std::vector<int> freeMeshSlots_;
    std::vector<Candidate> candidates_;
    std::vector<DrawObject> batchObjects_;
    long long batchFrame_ = 0;
    uint64_t batchContent_ = 0;
    uint32_t batchVersions_ = 0;

    // Per-frame lists, kept to reuse their memory.
    std::vector<DrawObject> objects_;
    std::vector<SortItem> opaque_, transparent_, casters_, moving_, ordered_;
    struct Run {
        float reach;
        size_t begin, end;
    };
    std::vector<Run> runs_;
    std::vector<float> radii_;
    std::vector<Instance> staging_;
    std::vector<ParticleQuad> particles_;
    std::vector<CameraRef> cameras_;
    bool lightFound_ = false;
    Vec3 lightDir_{0.0f, 1.0f, 0.0f}; // towards the light
    Vec3 lightColor_{1.0f};
    Vec3 ambient_{0.35f};
};

} // namespace engine
