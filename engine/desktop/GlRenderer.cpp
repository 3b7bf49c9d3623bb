#include "engine/desktop/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/desktop/MeshLod.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

namespace {

using Mat3 = glm::mat3;

// The mesh shaders, built in variants (LIT, TEXTURED, SHADOW, and for hardware SPECULAR and
// SOFT_SHADOW) so that each batch runs only the work it needs: on a software rasteriser every
// instruction counts for each of 2 million pixels. Each program also costs the software driver a
// few MB of compiled code, so a choice as cheap as a select (the back-face flip) is not a variant.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvRect;
layout(location = 9) in vec4 aColor; // baked into static batches; (1, 1, 1, 1) elsewhere
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform float uShadowNormalOffset;
#ifdef LIT
out vec3 vNormal;
#ifdef SHADOW
// The shadow map's coordinates are linear in the world position (an orthographic light), so
// they are interpolated from the corners instead of transformed at every pixel.
out vec3 vShadow;
#endif
#ifdef SPECULAR
out vec3 vWorld;
#endif
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
#ifdef LIT
    vNormal = mat3(m) * aNormal;
#ifdef SHADOW
    // Looked up a little off the surface, along its normal, so that a surface does not shadow
    // itself in the pattern of the map's texels (the acne at edges seen at a glancing light).
    vec3 lookup = w.xyz + normalize(vNormal) * uShadowNormalOffset;
    vShadow = (uShadowViewProj * vec4(lookup, 1.0)).xyz * 0.5 + 0.5;
#endif
#ifdef SPECULAR
    vWorld = w.xyz;
#endif
#endif
#ifdef TEXTURED
    vUv = iUvRect.xy + aUv * iUvRect.zw;
#endif
    vColor = iColor * aColor;
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFs = R"(
#ifdef LIT
in vec3 vNormal;
#ifdef SHADOW
in vec3 vShadow;
#endif
#ifdef SPECULAR
in vec3 vWorld;
#endif
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
flat in vec4 vColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStep; // half a shadow-map texel, in map coordinates
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    // A two-sided surface seen from behind is lit on its back (closed meshes are drawn culled, so
    // their pixels all face the camera).
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uLightDir), 0.0);
#ifdef SHADOW
    // Percentage-closer filtering with the sampler's compare: one lookup, filtered bilinearly
    // over 2 x 2 texels. Where a few more lookups are cheap (hardware), four half a texel apart
    // weigh 3 x 3 texels in a tent for a softer edge; on a software rasteriser each lookup costs
    // about a tenth of the frame. Outside the map the lookups meet its edge, a ring of lit texels.
#ifdef SOFT_SHADOW
    float lit = 0.25 * (texture(uShadowMap, vShadow + vec3(-uShadowStep, -uShadowStep, 0.0)) +
                        texture(uShadowMap, vShadow + vec3(uShadowStep, -uShadowStep, 0.0)) +
                        texture(uShadowMap, vShadow + vec3(-uShadowStep, uShadowStep, 0.0)) +
                        texture(uShadowMap, vShadow + vec3(uShadowStep, uShadowStep, 0.0)));
#else
    float lit = texture(uShadowMap, vShadow);
#endif
#else
    float lit = 1.0;
#endif
    vec3 rgb = base.rgb * (uAmbient * (0.85 + 0.15 * n.y) + uLightColor * (ndl * lit));
#ifdef SPECULAR
    // A cheap highlight: a narrow bump instead of a power.
    float ndh = max(dot(n, normalize(uLightDir + normalize(uCamPos - vWorld))), 0.0);
    float t = clamp((ndh - 0.9) * 10.0, 0.0, 1.0);
    rgb += uLightColor * (ndl > 0.0 ? 0.2 * lit * t * t : 0.0);
#endif
    fragColor = vec4(rgb, base.a);
#else
    fragColor = base;
#endif
}
)";

const char* const kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

const char* const kShadowFs = R"(
void main() {}
)";

// A triangle covering the viewport; the sky is either a panorama looked up by view direction
// (wide images) or an image stretched over the viewport (gradients).
const char* const kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane: drawn only where no geometry is

}
)";

const char* const kSkyFs = R"(
in vec2 vNdc;
uniform sampler2D uSky;
uniform mat3 uInvView;
uniform vec2 uTanHalf;
uniform float uPanorama;
out vec4 fragColor;
void main() {
    if (uPanorama > 0.5) {
        vec3 d = normalize(uInvView * vec3(vNdc * uTanHalf, -1.0));
        vec2 uv = vec2(atan(d.x, d.z) * 0.15915494 + 0.5, 0.5 - asin(clamp(d.y, -1.0, 1.0)) * 0.31830989);
        vec2 dx = dFdx(uv), dy = dFdy(uv);
        dx.x -= floor(dx.x + 0.5);
        dy.x -= floor(dy.x + 0.5);
        fragColor = vec4(textureGrad(uSky, uv, dx, dy).rgb, 1.0);
    } else {
        fragColor = vec4(texture(uSky, vec2(vNdc.x * 0.5 + 0.5, 0.5 - vNdc.y * 0.5)).rgb, 1.0);
    }
}
)";

const char* const kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
flat out vec4 vParams;
void main() {
    vec2 q = aCorner;
    if (abs(iParams.x - 2.0) < 0.5) q.y *= iParams.z;
    float s = sin(iParams.y), c = cos(iParams.y);
    q = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    vec3 w = iPosSize.xyz + (uCamRight * q.x + uCamUp * q.y) * iPosSize.w;
    gl_Position = uViewProj * vec4(w, 1.0);
    vCorner = aCorner;
    vColor = iColor;
    vParams = iParams;
}
)";

const char* const kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a;
    vec3 col = vColor.rgb;
    int shape = int(vParams.x + 0.5);
    if (shape == 0) {
        a = pow(max(1.0 - r, 0.0), 2.0);
    } else if (shape == 1) {
        float w = max(vParams.z, 0.02);
        a = (1.0 - smoothstep(0.0, w, abs(r - (1.0 - w)))) * step(r, 1.0);
    } else if (shape == 2) {
        a = 1.0;
        col *= 0.8 + 0.2 * vCorner.x;
    } else {
        float core = 1.0 - smoothstep(0.0, 0.35, r);
        a = max(pow(max(1.0 - r, 0.0), 3.0), core);
        col = mix(col, vec3(1.0), core * 0.7);
    }
    a *= vColor.a;
    fragColor = vec4(col * a, a * (1.0 - vParams.w));
}
)";

constexpr int kKeyMeshShift = 44;
// Mesh versions: surface error relative to the mesh's radius; a version is used while its error
// covers at most kLodPixels on screen. The quadric error overstates how far the outline moves,
// and the kept normals keep the shading, so at tile sizes 8 pixels of it look like the full mesh.
// The last, for objects of a few dozen pixels, may also bevel rounded edges (normals up to 50
// degrees apart joined).
struct LodLevel {
    float error;
    float sameNormal;
};
constexpr LodLevel kLodLevels[] = {{0.045f, 0.94f}, {0.12f, 0.94f}, {0.25f, 0.3f}};
constexpr float kLodPixels = 8.0f;
constexpr size_t kLodMinTriangles = 200;
constexpr size_t kLodMaxTriangles = 6000;
constexpr size_t kClusterMinTriangles = 8000; // meshes this big are cut into parts culled one by one
constexpr int kClusterGrid = 4;
constexpr size_t kPipelineTriangles = 16000;     // triangles per flush on a software rasteriser
constexpr float kPixelHeavyPerTriangle = 256.0f; // screen pixels per triangle of a draw sent first there
constexpr int kMovingLayerIdleFrames = 300;      // frames without moving casters before the moving layer goes
constexpr int kStillFrames = 20;                 // frames a caster keeps still before it joins the cached shadow layer
constexpr int kKeySubShift = 36;
constexpr int kKeyTexShift = 8;

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp)
    {
        const Mat4 t = glm::transpose(vp);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= std::max(1e-20f, glm::length(Vec3(p)));
    }
    bool Sees(const Vec3& c, float r) const
    {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

uint64_t Fnv(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Closedness and flatness of a mesh and the winding of each submesh, for culling and shadows.
// A submesh may be culled when the whole mesh is closed and all of the submesh's triangles turn
// the same way relative to their normals (submeshes may be wound differently from each other).
struct MeshShape {
    bool flat = false;
    std::vector<bool> cullable, ccwOutward;
};

MeshShape Analyse(const MeshData& m)
{
    MeshShape shape;
    Vec3 lo(1e30f), hi(-1e30f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const Vec3 ext = hi - lo;
    const float maxExt = std::max({ext.x, ext.y, ext.z});
    shape.flat = maxExt <= 0.0f || std::min({ext.x, ext.y, ext.z}) < maxExt * 0.01f;

    // Weld positions, then every undirected edge must be used by exactly two triangles.
    const float q = std::max(maxExt, 1e-6f) * 1e-4f;
    std::unordered_map<uint64_t, uint32_t> weld;
    std::vector<uint32_t> ids(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3 p = (m.vertices[i].position - lo) / q;
        const uint64_t k = (static_cast<uint64_t>(std::llround(p.x)) & 0x1FFFFF) |
                           ((static_cast<uint64_t>(std::llround(p.y)) & 0x1FFFFF) << 21) |
                           ((static_cast<uint64_t>(std::llround(p.z)) & 0x1FFFFF) << 42);
        ids[i] = weld.emplace(k, static_cast<uint32_t>(weld.size())).first->second;
    }
    std::unordered_map<uint64_t, int> edges;
    bool valid = true;
    for (const auto& sub : m.submeshes) {
        long long agree = 0, disagree = 0;
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const uint32_t i[3] = {sub[t], sub[t + 1], sub[t + 2]};
            if (i[0] >= m.vertices.size() || i[1] >= m.vertices.size() || i[2] >= m.vertices.size()) {
                valid = false;
                continue;
            }
            const auto& a = m.vertices[i[0]];
            const auto& b = m.vertices[i[1]];
            const auto& c = m.vertices[i[2]];
            const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            const float d = glm::dot(n, a.normal + b.normal + c.normal);
            if (d > 0.0f) ++agree;
            else if (d < 0.0f) ++disagree;
            for (int e = 0; e < 3; ++e) {
                uint32_t u = ids[i[e]], w = ids[i[(e + 1) % 3]];
                if (u == w) continue;
                if (u > w) std::swap(u, w);
                ++edges[(static_cast<uint64_t>(u) << 32) | w];
            }
        }
        shape.ccwOutward.push_back(agree >= disagree);
        shape.cullable.push_back(agree + disagree > 0 && (agree == 0 || disagree == 0));
    }
    bool closed = valid && !edges.empty();
    for (const auto& [k, n] : edges)
        if (n != 2) {
            closed = false;
            break;
        }
    if (!closed) shape.cullable.assign(shape.cullable.size(), false);
    return shape;
}

} // namespace

bool GlRenderer::BuildMeshProgram(int variant, bool hardware, GlProgram& program, std::string& error)
{
    std::string defines;
    if (variant & kVariantLit) defines += "#define LIT\n";
    if (variant & kVariantTextured) defines += "#define TEXTURED\n";
    if (variant & kVariantShadow) defines += "#define SHADOW\n";
    if (hardware) defines += "#define SPECULAR\n#define SOFT_SHADOW\n";
    const std::string vs = defines + kMeshVs, fs = defines + kMeshFs;
    return program.Build("mesh", vs.c_str(), fs.c_str(), error);
}

void GlRenderer::PrepareMeshProgram(int variant)
{
    if (variant < 0 || variant >= kMeshVariants || variants_[variant].tried) return;
    UseMeshProgram(variant);
    glUseProgram(0);
}

bool GlRenderer::UseMeshProgram(int variant)
{
    MeshVariant& mv = variants_[variant];
    if (!mv.tried) {
        mv.tried = true;
        std::string error;
        // The highlight and the softer shadow edge are left to hardware that can afford them.
        mv.built = BuildMeshProgram(variant, !software_, mv.program, error);
        if (!mv.built) std::fprintf(stderr, "mahjong3d: mesh shader variant %d: %s\n", variant, error.c_str());
        const GlProgram& p = mv.program;
        MeshUniforms& u = mv.uniforms;
        u.viewProj = p.Uniform("uViewProj");
        u.shadowViewProj = p.Uniform("uShadowViewProj");
        u.shadowNormalOffset = p.Uniform("uShadowNormalOffset");
        u.tex = p.Uniform("uTex");
        u.shadowMap = p.Uniform("uShadowMap");
        u.shadowStep = p.Uniform("uShadowStep");
        u.lightDir = p.Uniform("uLightDir");
        u.lightColor = p.Uniform("uLightColor");
        u.ambient = p.Uniform("uAmbient");
        u.camPos = p.Uniform("uCamPos");
    }
    if (!mv.built) return false;
    mv.program.Use();
    if (mv.stamp != cameraStamp_) {
        // This camera's values, set once per program and camera.
        const MeshUniforms& u = mv.uniforms;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &cameraViewProj_[0][0]);
        glUniformMatrix4fv(u.shadowViewProj, 1, GL_FALSE, &shadowViewProj_[0][0]);
        glUniform1f(u.shadowNormalOffset, shadowTexel_ * 1.5f);
        glUniform1i(u.tex, 0);
        glUniform1i(u.shadowMap, 1);
        glUniform1f(u.shadowStep, 0.5f / static_cast<float>(shadowSize_));
        glUniform3fv(u.lightDir, 1, &lightDir_[0]);
        glUniform3fv(u.lightColor, 1, &lightColor_[0]);
        glUniform3fv(u.ambient, 1, &ambient_[0]);
        glUniform3fv(u.camPos, 1, &cameraPos_[0]);
        mv.stamp = cameraStamp_;
    }
    return true;
}

int GlRenderer::Variant(uint8_t flags) const
{
    const int textured = (flags & kUntextured) ? 0 : kVariantTextured;
    if (flags & kUnlit) return textured;
    return kVariantLit | textured | (shadowValid_ ? kVariantShadow : 0);
}

uint64_t GlRenderer::MakeMeshKey(int mesh, int sub, GLuint tex, uint8_t flags)
{
    return (static_cast<uint64_t>(mesh & 0xFFFFF) << kKeyMeshShift) |
           (static_cast<uint64_t>(sub & 0xFF) << kKeySubShift) |
           (static_cast<uint64_t>(tex & 0xFFFFFFF) << kKeyTexShift) | flags;
}

uint64_t GlRenderer::KeyWithoutSub(uint64_t key) { return key & ~(static_cast<uint64_t>(0xFF) << kKeySubShift); }

void GlRenderer::ForgetResources()
{
    for (GpuMesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
    meshes_.clear();
    meshIndex_.clear();
    batches_.clear();
    freeMeshSlots_.clear();
    batchState_.clear();
    textures_.Clear();
    shadowValid_ = staticValid_ = false;
    casterState_.clear();
}

GlRenderer::~GlRenderer()
{
    ForgetResources();
    GLuint buffers[] = {instanceBuffer_, shadowInstanceBuffer_, particleQuad_, particleBuffer_};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    FreeShadowLayer(shadowTexture_, shadowFbo_);
    FreeShadowLayer(staticTexture_, staticFbo_);
}

bool GlRenderer::Init(std::string& error)
{
    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("SWR") != std::string::npos || name.find("Software") != std::string::npos;
    if (!shadowProgram_.Build("shadow", kShadowVs, kShadowFs, error)) return false;
    if (!skyProgram_.Build("sky", kSkyVs, kSkyFs, error)) return false;
    if (!particleProgram_.Build("particles", kParticleVs, kParticleFs, error)) return false;

    su_.viewProj = shadowProgram_.Uniform("uViewProj");
    ku_.invView = skyProgram_.Uniform("uInvView");
    ku_.tanHalf = skyProgram_.Uniform("uTanHalf");
    ku_.panorama = skyProgram_.Uniform("uPanorama");
    ku_.sky = skyProgram_.Uniform("uSky");
    pu_.viewProj = particleProgram_.Uniform("uViewProj");
    pu_.camRight = particleProgram_.Uniform("uCamRight");
    pu_.camUp = particleProgram_.Uniform("uCamUp");

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowInstanceBuffer_);
    glVertexAttrib4f(9, 1.0f, 1.0f, 1.0f, 1.0f); // the vertex colour of meshes that have none
    glGenVertexArrays(1, &skyVao_);

    // Particles: a unit quad and per-instance quads.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(i * sizeof(Vec4))));
        glVertexAttribDivisor(1 + i, 1);
    }
    glBindVertexArray(0);

    // The shadow map's cached layer; the moving one is made when something first moves.
    const bool shadowOk = MakeShadowLayer(staticTexture_, staticFbo_);
    shadowTextureInUse_ = staticTexture_;
    if (!shadowOk) settings_.shadows = false;
    return true;
}

bool GlRenderer::MakeShadowLayer(GLuint& texture, GLuint& fbo)
{
    // A depth texture compared in the sampler (bilinear percentage-closer filtering).
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // 16 bits: the map's depth range is a few hundred units at most, and a software rasteriser
    // stores (and reads) half of what 24 bits take.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups outside the map meet its edge, a ring of texels that casters never cover (they are
    // drawn inside it): lit, as a border at the far plane would be where there is one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT); // the lit ring, and a lit map until the first casters
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void GlRenderer::FreeShadowLayer(GLuint& texture, GLuint& fbo)
{
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
    texture = fbo = 0;
}

void GlRenderer::Upload(GLuint buffer, const void* data, size_t bytes, size_t& capacity)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

int GlRenderer::MeshIndex(Engine& engine, const std::string& name)
{
    auto it = meshIndex_.find(name);
    if (it != meshIndex_.end()) return it->second;
    const MeshData* data = engine.GetResources().LoadMesh(name);
    if (!data || data->vertices.empty()) {
        meshIndex_.emplace(name, -1);
        return -1;
    }
    const size_t triangles = TriangleCount(*data);
    const int index = UploadMesh(*data, triangles >= kClusterMinTriangles && triangles > kLodMaxTriangles);
    meshes_[static_cast<size_t>(index)].name = name;
    meshIndex_.emplace(name, index);
    // Lighter versions for meshes detailed enough to gain from them (and small enough to simplify quickly).
    meshes_[static_cast<size_t>(index)].lodEligible = triangles >= kLodMinTriangles && triangles <= kLodMaxTriangles;
    return index;
}

int GlRenderer::LodSetIndex(Engine& engine, const std::string& name, int mesh, uint32_t seamFree)
{
    {
        const GpuMesh& m = meshes_[static_cast<size_t>(mesh)];
        if (!m.lodEligible) return -1;
        for (size_t i = 0; i < m.lodSets.size(); ++i)
            if (m.lodSets[i].seamFree == seamFree) return static_cast<int>(i);
    }
    const MeshData* data = engine.GetResources().LoadMesh(name);
    GpuMesh::LodSet set{seamFree, {}};
    if (data) {
        size_t previous = TriangleCount(*data);
        const float radius = meshes_[static_cast<size_t>(mesh)].radius;
        for (const LodLevel& level : kLodLevels) {
            const float error = radius * level.error;
            const MeshData lod = SimplifyMesh(*data, error, seamFree, level.sameNormal);
            const size_t n = TriangleCount(lod);
            if (n > previous * 9 / 10) continue;
            previous = n;
            set.lods.push_back({UploadMesh(lod), error}); // may move meshes_
        }
    }
    auto& sets = meshes_[static_cast<size_t>(mesh)].lodSets;
    sets.push_back(std::move(set));
    return static_cast<int>(sets.size() - 1);
}

int GlRenderer::UploadMesh(const MeshData& data, bool clusters)
{
    ++uploads_;
    GpuMesh m;
    const MeshShape shape = Analyse(data);
    m.flat = shape.flat;
    Vec3 lo(1e30f), hi(-1e30f);
    for (const auto& v : data.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    m.center = (lo + hi) * 0.5f;
    for (const auto& v : data.vertices) m.radius = std::max(m.radius, glm::length(v.position - m.center));

    std::vector<uint32_t> indices;
    m.materials = static_cast<int>(data.submeshes.size());
    // A big mesh is cut into a grid of parts over its two widest axes, each part's triangles kept
    // together with bounds of their own.
    int grid = clusters ? kClusterGrid : 1;
    while (grid > 1 && static_cast<size_t>(grid * grid) * data.submeshes.size() > 255) --grid;
    const Vec3 ext = hi - lo;
    const int a0 = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    const int a1 = a0 == 0 ? (ext.y >= ext.z ? 1 : 2) : (a0 == 1 ? (ext.x >= ext.z ? 0 : 2) : (ext.x >= ext.y ? 0 : 1));
    const auto cellOf = [&](float v, int axis) {
        const float t = ext[axis] > 0.0f ? (v - lo[axis]) / ext[axis] : 0.0f;
        return std::clamp(static_cast<int>(t * static_cast<float>(grid)), 0, grid - 1);
    };
    std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(grid * grid));
    for (size_t si = 0; si < data.submeshes.size(); ++si) {
        const auto& sub = data.submeshes[si];
        for (auto& c : cells) c.clear();
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const uint32_t i[3] = {sub[t], sub[t + 1], sub[t + 2]};
            if (i[0] >= data.vertices.size() || i[1] >= data.vertices.size() || i[2] >= data.vertices.size()) continue;
            const Vec3 c = (data.vertices[i[0]].position + data.vertices[i[1]].position +
                            data.vertices[i[2]].position) /
                           3.0f;
            cells[static_cast<size_t>(cellOf(c[a0], a0) * grid + cellOf(c[a1], a1))].insert(
                cells[static_cast<size_t>(cellOf(c[a0], a0) * grid + cellOf(c[a1], a1))].end(), i, i + 3);
        }
        for (const auto& cell : cells) {
            if (cell.empty() && grid > 1) continue;
            GpuMesh::Sub s;
            s.offsetBytes = indices.size() * sizeof(uint32_t);
            indices.insert(indices.end(), cell.begin(), cell.end());
            s.count = static_cast<GLsizei>(cell.size());
            s.cullable = shape.cullable[si];
            s.ccwOutward = shape.ccwOutward[si];
            s.material = static_cast<int>(si);
            s.clustered = grid > 1;
            if (s.clustered) {
                Vec3 clo(1e30f), chi(-1e30f);
                for (uint32_t i : cell) {
                    clo = glm::min(clo, data.vertices[i].position);
                    chi = glm::max(chi, data.vertices[i].position);
                }
                s.center = (clo + chi) * 0.5f;
                s.radius = glm::length(chi - clo) * 0.5f;
            }
            m.subs.push_back(s);
        }
    }
    m.clustered = grid > 1;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    using V = MeshData::Vertex;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(V)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, uv)));
    for (int i = 3; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    const int index = static_cast<int>(meshes_.size());
    meshes_.push_back(std::move(m));
    return index;
}

uint64_t GlRenderer::LodKey(const DrawObject& d, float pixelsPerUnit) const
{
    if (d.lodSet < 0) return d.key;
    const GpuMesh& m = meshes_[static_cast<size_t>(d.mesh)];
    int chosen = d.mesh;
    for (const GpuMesh::Lod& l : m.lodSets[static_cast<size_t>(d.lodSet)].lods)
        if (l.error * d.scale * pixelsPerUnit <= kLodPixels) chosen = l.mesh;
    if (chosen == d.mesh) return d.key;
    const uint64_t meshMask = static_cast<uint64_t>(0xFFFFF) << kKeyMeshShift;
    return (d.key & ~meshMask) | (static_cast<uint64_t>(chosen) << kKeyMeshShift);
}

void GlRenderer::BindInstances(size_t firstInstance)
{
    const size_t base = firstInstance * sizeof(Instance);
    for (int i = 0; i < 6; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + static_cast<size_t>(i) * sizeof(Vec4)));
}

void GlRenderer::CollectObject(Engine& engine, GameObject& o, const Mat4& parentWorld)
{
    if (o.IsDestroyed() || !o.ActiveSelf()) return;
    const Mat4 local = o.LocalMatrix();
    const Mat4 world = parentWorld * local;
    if (o.camera && o.camera->enabled) cameras_.push_back({&o, world});
    if (o.light && !lightFound_) {
        lightFound_ = true;
        const Vec3 forward = glm::normalize(Vec3(world * Vec4(0.0f, 0.0f, 1.0f, 0.0f)));
        lightDir_ = -forward;
        lightColor_ = o.light->color * o.light->intensity;
        ambient_ = o.light->ambient;
    }
    if (o.meshRenderer && o.meshRenderer->enabled && !o.rect && !o.meshRenderer->mesh.empty()) {
        const MeshRenderer& mr = *o.meshRenderer;
        const int mi = MeshIndex(engine, mr.mesh);
        if (mi >= 0) {
            // Textures first: plain ones let the lighter mesh versions close their seams.
            const size_t n = std::min(static_cast<size_t>(meshes_[static_cast<size_t>(mi)].materials),
                                      mr.materials.size());
            static const Material kDefault;
            GLuint textures[32];
            uint32_t seamFree = 0;
            for (size_t s = 0; s < n && s < 32; ++s) {
                const Material* mat = mr.materials[s] ? mr.materials[s].get() : &kDefault;
                textures[s] = textures_.White();
                bool plain = true;
                if (!mat->texture.empty()) {
                    const auto* t = textures_.Get(engine.GetResources(), mat->texture);
                    if (t) textures[s] = t->id;
                    plain = !t || t->plain;
                }
                if (plain) seamFree |= 1u << s;
            }
            const GpuMesh& mesh = meshes_[static_cast<size_t>(mi)];
            const Mat3 basis(world);
            const bool mirrored = glm::determinant(basis) < 0.0f;
            const float scale = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
            const Vec3 center = Vec3(world * Vec4(mesh.center, 1.0f));
            for (size_t s = 0; s < mesh.subs.size(); ++s) {
                const GpuMesh::Sub& sub = mesh.subs[s];
                const size_t slot = static_cast<size_t>(sub.material);
                if (sub.count == 0 || slot >= n || slot >= 32) continue;
                const Material* mat = mr.materials[slot] ? mr.materials[slot].get() : &kDefault;
                const GLuint tex = textures[slot];
                uint8_t flags = 0;
                if (mat->unlit) flags |= kUnlit;
                if (mat->texture.empty() || tex == textures_.White()) flags |= kUntextured;
                if (mat->transparent) flags |= kTransparent;
                // The front face also tells a two-sided surface's back from its front.
                if (sub.ccwOutward != mirrored) flags |= kFrontCw;
                if (sub.cullable) flags |= kCull; // the rest is drawn from both sides
                if (mr.castShadow && !mat->transparent && !mesh.flat) flags |= kCastShadow;
                DrawObject d;
                d.key = MakeMeshKey(mi, static_cast<int>(s), tex, flags);
                d.parent = o.Parent();
                d.local = local;
                d.parentWorld = parentWorld;
                d.batched = false;
                d.members = 1;
                d.content = 0;
                d.inst.model = world;
                d.inst.color = mat->color * mr.tint;
                d.inst.uvRect = mat->uvRect;
                d.center = sub.clustered ? Vec3(world * Vec4(sub.center, 1.0f)) : center;
                d.radius = (sub.clustered ? sub.radius : mesh.radius) * scale;
                d.scale = scale;
                d.mesh = mi;
                d.lodSet = -1; // lighter versions are made when the object is first seen small
                d.seamFree = seamFree;
                d.owner = &o;
                d.sub = static_cast<int>(s);
                d.texture = tex;
                d.flags = flags;
                objects_.push_back(d);
            }
        }
    }
    if (o.particles) AppendParticles(*o.particles, world, particles_);
    for (GameObject* c : o.Children()) CollectObject(engine, *c, world);
}

void GlRenderer::Collect(Engine& engine)
{
    objects_.clear();
    particles_.clear();
    cameras_.clear();
    lightFound_ = false;
    if (meshSceneLoads_ != engine.SceneLoadCount()) {
        // A new scene may register resources that were missing before.
        meshSceneLoads_ = engine.SceneLoadCount();
        casterState_.clear(); // a new scene's objects may live where the old ones did
        for (auto it = meshIndex_.begin(); it != meshIndex_.end();) {
            if (it->second < 0) it = meshIndex_.erase(it);
            else ++it;
        }
        textures_.ForgetMissing();
        sceneFirstFrame_ = textures_.Frame();
        dropPending_ = true;
    }
    for (GameObject* r : engine.Roots()) CollectObject(engine, *r, Mat4(1.0f));
    if (!lightFound_) {
        // The default sun: high and from the front left, as a scene without a light expects.
        lightDir_ = -(EulerToQuat(Vec3(50.0f, -30.0f, 0.0f)) * Vec3(0.0f, 0.0f, 1.0f));
        lightColor_ = Light{}.color * Light{}.intensity;
        ambient_ = Light{}.ambient;
    }
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const CameraRef& a, const CameraRef& b) {
        return a.object->camera->depth < b.object->camera->depth;
    });
}

void GlRenderer::UpdateShadowMap(Engine& engine)
{
    if (!settings_.shadows) {
        shadowValid_ = false;
        return;
    }
    // Casters that kept still for a while go into a cached layer; the others (a floating
    // ornament, a turning area) are drawn over a copy of it every frame.
    ++shadowFrame_;
    casters_.clear();
    moving_.clear();
    for (size_t i = 0; i < objects_.size(); ++i) {
        const DrawObject& d = objects_[i];
        if (!(d.flags & kCastShadow) || d.batched) continue;
        auto [it, seen] = casterState_.try_emplace(d.owner);
        CasterState& st = it->second;
        if (seen) { // new objects count as still until they move
            st.model = d.inst.model;
            st.still = kStillFrames;
        }
        if (st.frame != shadowFrame_) {
            if (st.model != d.inst.model) {
                st.model = d.inst.model;
                st.still = 0;
            } else if (st.still < kStillFrames) {
                ++st.still;
            }
            st.frame = shadowFrame_;
        }
        // The lightest version is plenty for a soft shadow.
        const SortItem item{settings_.lod ? LodKey(d, 0.0f) : d.key, 0.0f, static_cast<uint32_t>(i)};
        if (st.still >= kStillFrames) casters_.push_back(item);
        else moving_.push_back(item);
    }
    // Objects gone from the scene are forgotten now and then.
    if (casterState_.size() > objects_.size() * 2 + 64)
        for (auto it = casterState_.begin(); it != casterState_.end();)
            it = it->second.frame != shadowFrame_ ? casterState_.erase(it) : std::next(it);
    if (casters_.empty() && moving_.empty()) {
        shadowValid_ = false;
        return;
    }

    // The map covers the casters that a camera sees (or that stand close enough to cast into its
    // view), so that its texels are spent on the board rather than on the scenery around it. Left
    // out of the fit: the parts of a mesh spread wide (a ring of props far around the board, cut
    // into parts when uploaded) and objects far larger than the typical caster in view (the same
    // ring when it is small enough to stay whole); outside the cover nothing casts. The cover is a
    // rectangle in the light's view, fitted there, and rounded so that small movements (of a caster
    // or of the camera) do not change it, and with it the cached layer.
    std::vector<Frustum> views;
    for (const CameraRef& c : cameras_)
        views.emplace_back(engine.ProjectionMatrix(*c.object) * engine.ViewMatrix(*c.object));
    const auto seen = [&](const DrawObject& d) {
        const float reach = d.radius * 2.0f + 2.0f; // its shadow, too, may fall in view
        for (const Frustum& f : views)
            if (f.Sees(d.center, reach)) return true;
        return views.empty();
    };
    const auto wide = [&](const DrawObject& d) { return meshes_[static_cast<size_t>(d.mesh)].clustered; };
    // The typical size: the lower median over objects (not their submeshes: a ring of props may
    // have dozens of materials).
    radii_.clear();
    for (const auto* list : {&casters_, &moving_})
        for (size_t i = 0; i < list->size(); ++i) {
            const DrawObject& d = objects_[(*list)[i].object];
            if (i > 0 && objects_[(*list)[i - 1].object].owner == d.owner) continue;
            if (!wide(d) && seen(d)) radii_.push_back(d.radius);
        }
    float typical = 1e30f;
    if (!radii_.empty()) {
        const auto middle = radii_.begin() + static_cast<std::ptrdiff_t>((radii_.size() - 1) / 2);
        std::nth_element(radii_.begin(), middle, radii_.end());
        typical = *middle;
    }
    // The light's axes: x and y across the map, z towards the light.
    const Vec3 up = std::fabs(lightDir_.y) > 0.95f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat3 toLight(glm::lookAt(Vec3(0.0f), -lightDir_, up));
    Vec3 lo(1e30f), hi(-1e30f);
    for (int pass = 0; pass < 3 && lo.x > hi.x; ++pass) // else every ordinary caster, else all
        for (const auto* list : {&casters_, &moving_})
            for (const SortItem& c : *list) {
                const DrawObject& d = objects_[c.object];
                if (pass < 2 && wide(d)) continue;
                if (pass < 1 && (!seen(d) || d.radius > typical * 8.0f)) continue;
                const Vec3 p = toLight * d.center;
                lo = glm::min(lo, p - Vec3(d.radius));
                hi = glm::max(hi, p + Vec3(d.radius));
            }
    // Half sizes in steps of a quarter power of two, the centre on a grid of an eighth of them.
    const auto round = [](float half) { return std::exp2(std::ceil(std::log2(std::max(0.01f, half)) * 4.0f) / 4.0f); };
    const float rx = round((hi.x - lo.x) * 0.5f), ry = round((hi.y - lo.y) * 0.5f);
    const float radius = std::max(rx, ry);
    const float step = std::max(rx, ry) * 0.125f;
    const Vec3 mid = glm::round((lo + hi) * 0.5f / step) * step;
    const float top = std::ceil((hi.z - mid.z) / step) * step; // the highest caster, towards the light
    const Vec3 centre = glm::transpose(toLight) * mid;
    // Receivers below the casters (the ground) must lie inside the depth range too.
    const float eye = top + radius;
    const Mat4 view = glm::lookAt(centre + lightDir_ * eye, centre, up);
    const Mat4 proj = glm::ortho(-rx, rx, -ry, ry, radius * 0.5f, eye + radius * 10.0f);
    const Mat4 viewProj = proj * view;
    // Casters wholly outside the cover are left out of the map (a far ornament that turns would
    // otherwise keep the moving layer busy).
    const auto outside = [&](const SortItem& c) {
        const DrawObject& d = objects_[c.object];
        const Vec4 p = viewProj * Vec4(d.center, 1.0f);
        return std::fabs(p.x) > 1.0f + d.radius / rx || std::fabs(p.y) > 1.0f + d.radius / ry;
    };
    casters_.erase(std::remove_if(casters_.begin(), casters_.end(), outside), casters_.end());
    moving_.erase(std::remove_if(moving_.begin(), moving_.end(), outside), moving_.end());

    uint64_t hash = Fnv(1469598103934665603ull, &viewProj, sizeof(viewProj));
    for (const SortItem& c : casters_) {
        hash = Fnv(hash, &objects_[c.object].inst.model, sizeof(Mat4));
        hash = Fnv(hash, &c.key, sizeof(c.key));
        hash = Fnv(hash, &objects_[c.object].content, sizeof(uint64_t));
    }
    const auto begin = [&](GLuint fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glDisable(GL_CULL_FACE);
        shadowProgram_.Use();
        glUniformMatrix4fv(su_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    };
    const auto draw = [&](std::vector<SortItem>& list) {
        std::sort(list.begin(), list.end(), [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
        staging_.clear();
        for (const SortItem& c : list) staging_.push_back(objects_[c.object].inst);
        Upload(shadowInstanceBuffer_, staging_.data(), staging_.size() * sizeof(Instance), shadowInstanceCapacity_);
        // Inside the lit ring at the map's edge.
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, shadowSize_ - 2, shadowSize_ - 2);
        DrawItems(list, 0, list.size(), 0, true);
        glDisable(GL_SCISSOR_TEST);
    };
    if (!staticValid_ || hash != staticHash_) {
        begin(staticFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!casters_.empty()) draw(casters_);
        staticHash_ = hash;
        staticValid_ = true;
        stats_.shadowRedrawn = true;
        dirty_ = {0, 0, shadowSize_, shadowSize_}; // the whole moving layer is out of date
    }
    // The moving layer is let go after a while without moving casters (2 MB at 1024 x 1024, four times that at 2048).
    if (moving_.empty() && shadowTexture_ && ++movingIdle_ > kMovingLayerIdleFrames)
        FreeShadowLayer(shadowTexture_, shadowFbo_);
    if (!moving_.empty() && !shadowTexture_) {
        if (!MakeShadowLayer(shadowTexture_, shadowFbo_)) FreeShadowLayer(shadowTexture_, shadowFbo_);
        dirty_ = {0, 0, shadowSize_, shadowSize_};
    }
    if (moving_.empty() || !shadowTexture_) {
        shadowTextureInUse_ = staticTexture_;
    } else {
        movingIdle_ = 0;
        // The moving layer is the cached one with the moving casters drawn in. Only the texels the
        // moving casters covered last time are copied back (a whole copy is 2 MB a frame).
        if (dirty_.x1 > dirty_.x0 && dirty_.y1 > dirty_.y0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
            glBlitFramebuffer(dirty_.x0, dirty_.y0, dirty_.x1, dirty_.y1, dirty_.x0, dirty_.y0, dirty_.x1, dirty_.y1,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        dirty_ = {shadowSize_, shadowSize_, 0, 0};
        for (const SortItem& c : moving_) {
            const DrawObject& d = objects_[c.object];
            const Vec4 p = viewProj * Vec4(d.center, 1.0f);
            const float texels = static_cast<float>(shadowSize_);
            const float cx = (p.x * 0.5f + 0.5f) * texels, cy = (p.y * 0.5f + 0.5f) * texels;
            const float r = d.radius / (2.0f * std::min(rx, ry)) * texels + 2.0f;
            dirty_.x0 = std::min(dirty_.x0, std::clamp(static_cast<int>(std::floor(cx - r)), 0, shadowSize_));
            dirty_.y0 = std::min(dirty_.y0, std::clamp(static_cast<int>(std::floor(cy - r)), 0, shadowSize_));
            dirty_.x1 = std::max(dirty_.x1, std::clamp(static_cast<int>(std::ceil(cx + r)), 0, shadowSize_));
            dirty_.y1 = std::max(dirty_.y1, std::clamp(static_cast<int>(std::ceil(cy + r)), 0, shadowSize_));
        }
        begin(shadowFbo_);
        draw(moving_);
        shadowTextureInUse_ = shadowTexture_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowViewProj_ = viewProj;
    shadowTexel_ = 2.0f * radius / static_cast<float>(shadowSize_); // along the coarser axis
    shadowValid_ = true;
}

void GlRenderer::DrawItems(const std::vector<SortItem>& items, size_t begin, size_t end, size_t base, bool shadowPass)
{
    uint64_t currentKey = ~0ull;
    int currentMesh = -1;
    int currentVariant = -1;
    bool programReady = true;
    size_t sinceFlush = 0;
    size_t i = begin;
    while (i < end) {
        const DrawObject& first = objects_[items[i].object];
        const uint64_t key = items[i].key;
        const int meshIndex = static_cast<int>((key >> kKeyMeshShift) & 0xFFFFF);
        const int subIndex = static_cast<int>((key >> kKeySubShift) & 0xFF);
        size_t runEnd = i + 1;
        if (settings_.instancing)
            while (runEnd < end && items[runEnd].key == key) ++runEnd;
        const GpuMesh& mesh = meshes_[static_cast<size_t>(meshIndex)];
        if (meshIndex != currentMesh) {
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, shadowPass ? shadowInstanceBuffer_ : instanceBuffer_);
            currentMesh = meshIndex;
        }
        if (!shadowPass && key != currentKey) {
            const int variant = Variant(first.flags);
            if (variant != currentVariant) {
                currentVariant = variant;
                programReady = UseMeshProgram(variant);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.texture);
            glFrontFace((first.flags & kFrontCw) ? GL_CW : GL_CCW);
            if (first.flags & kCull) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
            currentKey = key;
        }
        const GpuMesh::Sub& sub = mesh.subs[static_cast<size_t>(subIndex)];
        // A software rasteriser starts on its queued work only at a flush; flushing every few
        // thousand triangles lets its threads fill in pixels while this thread sets up the next ones,
        // and bounds the memory its queued triangles take (a whole redraw of the shadow map's
        // cached layer unflushed holds some 20 MB).
        const bool pipeline = software_;
        const size_t perInstance = std::max<size_t>(1, static_cast<size_t>(sub.count / 3));
        const size_t chunk = std::max<size_t>(1, kPipelineTriangles / perInstance);
        if (pipeline && runEnd - i > chunk) runEnd = i + chunk;
        if (!shadowPass && !programReady) { // a shader the driver refused: leave the batch out
            i = runEnd;
            continue;
        }
        BindInstances(base + (i - begin));
        const GLsizei count = static_cast<GLsizei>(runEnd - i);
        glDrawElementsInstanced(GL_TRIANGLES, sub.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(sub.offsetBytes), count);
        sinceFlush += perInstance * static_cast<size_t>(count);
        if (pipeline && sinceFlush >= kPipelineTriangles) {
            glFlush();
            sinceFlush = 0;
        }
        ++stats_.drawCalls;
        if (!shadowPass) {
            const int drawn = first.members > 1 ? first.members : count;
            stats_.instances += drawn;
            if (first.members > 1) stats_.batched += drawn;
            stats_.triangles += static_cast<long long>(sub.count / 3) * count;
        }
        i = runEnd;
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawSky(const Mat4& view, const Mat4& proj, const TextureCache::Texture& sky)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    skyProgram_.Use();
    const Mat3 invView = glm::inverse(Mat3(view));
    glUniformMatrix3fv(ku_.invView, 1, GL_FALSE, &invView[0][0]);
    glUniform2f(ku_.tanHalf, 1.0f / proj[0][0], 1.0f / proj[1][1]);
    glUniform1f(ku_.panorama, sky.width >= sky.height * 18 / 10 ? 1.0f : 0.0f);
    glUniform1i(ku_.sky, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sky.id);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::DrawCamera(Engine& engine, const CameraRef& ref, GLuint fbo, int w, int h)
{
    const GameObject& camObj = *ref.object;
    const Camera& cam = *camObj.camera;
    // The engine's pixels are the screen's; the scene may be drawn at a lower resolution.
    const float sx = static_cast<float>(w) / static_cast<float>(std::max(1, engine.ScreenWidth()));
    const float sy = static_cast<float>(h) / static_cast<float>(std::max(1, engine.ScreenHeight()));
    const Vec4 screenPx = engine.CameraPixelRect(cam);
    const Vec4 px(screenPx.x * sx, screenPx.y * sy, screenPx.z * sx, screenPx.w * sy);
    const int x0 = std::clamp(static_cast<int>(std::lround(px.x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::lround(px.y)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::lround(px.x + px.z)), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::lround(px.y + px.w)), 0, h);
    if (x1 <= x0 || y1 <= y0) return;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDepthMask(GL_TRUE);
    glClearColor(cam.clearColor.x, cam.clearColor.y, cam.clearColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Mat4 view = engine.ViewMatrix(camObj);
    const Mat4 proj = engine.ProjectionMatrix(camObj);
    const Mat4 viewProj = proj * view;

    const Vec3 camPos = camObj.Position();
    const Vec3 forward = camObj.Forward();
    const Frustum frustum(viewProj);
    const float focal = proj[1][1] * static_cast<float>(y1 - y0) * 0.5f; // pixels per unit at distance 1
    opaque_.clear();
    transparent_.clear();
    for (size_t i = 0; i < objects_.size(); ++i) {
        const DrawObject& d = objects_[i];
        if (d.batched) continue;
        if (!frustum.Sees(d.center, d.radius)) {
            ++stats_.culled;
            continue;
        }
        const float depth = glm::dot(d.center - camPos, forward);
        uint64_t key = d.key;
        if (settings_.lod && depth > d.radius && meshes_[static_cast<size_t>(d.mesh)].lodEligible) {
            const float pixelsPerUnit = focal / (depth - d.radius);
            // Lighter versions only for an object small enough for the lightest of them.
            const float coarsest = kLodLevels[std::size(kLodLevels) - 1].error *
                                   meshes_[static_cast<size_t>(d.mesh)].radius;
            if (coarsest * d.scale * pixelsPerUnit <= kLodPixels) {
                const int mesh = d.mesh;
                const int set = LodSetIndex(engine, meshes_[static_cast<size_t>(mesh)].name, mesh, d.seamFree);
                objects_[i].lodSet = set;
                key = LodKey(objects_[i], pixelsPerUnit);
            }
        }
        const SortItem item{key, depth, static_cast<uint32_t>(i)};
        if (d.flags & kTransparent) transparent_.push_back(item);
        else opaque_.push_back(item);
    }
    // Opaque: grouped by batch, near to far inside a batch; batches whose nearest object ends
    // nearest go first, so big far things (the ground, the props) are drawn behind what already
    // covers them and their hidden pixels fail the depth test early.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const SortItem& a, const SortItem& b) { return a.key != b.key ? a.key < b.key : a.depth < b.depth; });
    runs_.clear();
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i;
        float reach = 1e30f;
        while (j < opaque_.size() && opaque_[j].key == opaque_[i].key) {
            reach = std::min(reach, opaque_[j].depth + objects_[opaque_[j].object].radius);
            ++j;
        }
        runs_.push_back({reach, i, j});
        i = j;
    }
    // A software rasteriser sets up triangles on this thread while its workers fill pixels: draws
    // with many pixels for each triangle (the ground) go first, flushed at once, so the workers
    // shade them while this thread sets up the many small triangles of the tiles.
    size_t pixelHeavy = 0;
    if (software_) {
        const float viewportPixels = static_cast<float>((x1 - x0) * (y1 - y0));
        for (Run& r : runs_) {
            const SortItem& first = opaque_[r.begin];
            const DrawObject& d = objects_[first.object];
            const GpuMesh& m = meshes_[static_cast<size_t>((first.key >> kKeyMeshShift) & 0xFFFFF)];
            const float triangles = static_cast<float>(m.subs[(first.key >> kKeySubShift) & 0xFF].count / 3) *
                                    static_cast<float>(r.end - r.begin);
            const float gap = first.depth - d.radius;
            const float across = gap > 0.01f ? focal * d.radius / gap : 1e9f;
            const float pixels = std::min(viewportPixels, 3.14159f * across * across) *
                                 static_cast<float>(r.end - r.begin);
            if (pixels > triangles * kPixelHeavyPerTriangle) {
                r.reach -= 1e30f;
                ++pixelHeavy;
            }
        }
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.reach < b.reach; });
    size_t heavyItems = 0;
    for (size_t i = 0; i < pixelHeavy; ++i) heavyItems += runs_[i].end - runs_[i].begin;
    ordered_.clear();
    for (const Run& r : runs_)
        ordered_.insert(ordered_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(r.begin),
                        opaque_.begin() + static_cast<std::ptrdiff_t>(r.end));
    opaque_.swap(ordered_);
    // Transparent: far to near; neighbours of the same batch still share a draw.
    std::sort(transparent_.begin(), transparent_.end(), [](const SortItem& a, const SortItem& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.key < b.key;
    });
    staging_.clear();
    for (const SortItem& s : opaque_) staging_.push_back(objects_[s.object].inst);
    for (const SortItem& s : transparent_) staging_.push_back(objects_[s.object].inst);
    Upload(instanceBuffer_, staging_.data(), staging_.size() * sizeof(Instance), instanceCapacity_);

    ++cameraStamp_;
    cameraViewProj_ = viewProj;
    cameraPos_ = camPos;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTextureInUse_);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    DrawItems(opaque_, 0, heavyItems, 0, false);
    if (heavyItems) glFlush();
    DrawItems(opaque_, heavyItems, opaque_.size(), heavyItems, false);
    glDisable(GL_CULL_FACE);
    if (!cam.sky.empty())
        if (const auto* sky = textures_.Get(engine.GetResources(), cam.sky)) DrawSky(view, proj, *sky);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(transparent_, 0, transparent_.size(), opaque_.size(), false);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);

    if (!particles_.empty()) {
        particleProgram_.Use();
        glUniformMatrix4fv(pu_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        const Vec3 right = camObj.Right(), up = camObj.Up();
        glUniform3fv(pu_.camRight, 1, &right[0]);
        glUniform3fv(pu_.camUp, 1, &up[0]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glBindVertexArray(particleVao_);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
        glBindVertexArray(0);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(particles_.size()) * 2;
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Render(Engine& engine, GLuint fbo, int w, int h)
{
    stats_ = DrawStats{};
    if (settings_.checkErrors)
        while (glGetError() != GL_NO_ERROR) {} // earlier ones are not this frame's
    // Anisotropic filtering costs a software rasteriser several texture reads per pixel.
    textures_.SetAnisotropy(software_ ? 1.0f : settings_.anisotropy);
    // ... and blending two mipmap levels costs it twice the reads of one.
    textures_.SetTrilinear(!software_);
    textures_.NextFrame();
    Collect(engine);
    BuildBatches(engine);
    UpdateShadowMap(engine);
    if (!particles_.empty())
        Upload(particleBuffer_, particles_.data(), particles_.size() * sizeof(ParticleQuad), particleCapacity_);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cameras_.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Anything outside every camera's viewport is black.
    const Vec4 v = cameras_.front().object->camera->viewport;
    if (v.x > 0.0f || v.y > 0.0f || v.x + v.z < 1.0f || v.y + v.w < 1.0f) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const CameraRef& c : cameras_) DrawCamera(engine, c, fbo, w, h);
    glViewport(0, 0, w, h);
    if (settings_.checkErrors) stats_.glError = glGetError();
    constexpr int kSettleFrames = 30; // quiet frames after uploads: the scene is built and shown
    // Once uploads and redraws of the cached shadow layer have settled (a scene built, a camera
    // flown in), the textures only the scene before used go (the menu's pictures under a level), and
    // the heap gives back the pages their passing allocations left free: the pictures and meshes the
    // art made for upload, a software rasteriser's queued triangles.
    if (uploads_ + textures_.Uploads() != lastUploads_ || stats_.shadowRedrawn) {
        lastUploads_ = uploads_ + textures_.Uploads();
        settleFrames_ = kSettleFrames;
    } else if (settleFrames_ > 0 && --settleFrames_ == 0) {
        if (std::exchange(dropPending_, false)) stats_.texturesDropped = textures_.DropUnusedSince(sceneFirstFrame_);
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
}

} // namespace engine
