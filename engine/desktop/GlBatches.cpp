// Static batches: still objects of one batch key under one parent, baked into one mesh.
#include "engine/desktop/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

using Mat3 = glm::mat3;

constexpr int kBatchStillFrames = 20;  // frames an object keeps still before it joins a static batch
constexpr size_t kMinBatchMembers = 8; // fewer are drawn as instances: not worth a mesh of their own
// Location of aColor in the mesh shader. A vertex array that leaves it disabled reads the constant
// white set in GlRenderer::Init.
constexpr GLuint kColorAttribute = 9;

// Vertex of a batch whose members differ in colour: position and normal are in the parent's space,
// uv is already mapped through the member's rectangle.
struct BatchVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

// Folds v into a running hash. The result depends on the order of the calls, so the same members
// must come in the same order to give the same hash.
uint64_t Mix(uint64_t h, uint64_t v)
{
    return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0xFF51AFD7ED558CCDull;
}

} // namespace

// Runs after Collect has filled objects_ and before the shadow and camera passes read it. Objects
// that keep still relative to their parent are grouped, each group is baked in the parent's space,
// and one draw object carrying the parent's matrix stands for it. The members stay in objects_
// marked as batched, which the later passes skip.
void GlRenderer::BuildBatches(Engine& engine)
{
    batchObjects_.clear();
    ++batchFrame_;
    if (settings_.instancing && settings_.staticBatches) {
        candidates_.clear();
        for (size_t i = 0; i < objects_.size(); ++i) {
            const DrawObject& d = objects_[i];
            // Lighter mesh versions are chosen per object and per frame; transparent objects are
            // sorted back to front one by one: both stay instances.
            const GpuMesh& mesh = meshes_[static_cast<size_t>(d.mesh)];
            // Clustered meshes stay out as well: their parts are culled one by one, which a single
            // baked mesh would lose.
            if (mesh.lodEligible || (d.flags & kTransparent) || mesh.name.empty() || mesh.clustered) continue;
            // One state per owner and submesh: submesh 3 of an owner at 0x1000 gets slot 0x40003.
            const uint64_t slot = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(d.owner)) * 64u +
                                  static_cast<uint64_t>(d.sub & 63);
            auto [it, fresh] = batchState_.try_emplace(slot);
            BatchState& st = it->second;
            // The local matrix is compared, not the world one, so a parent can carry its batch
            // around without a new bake.
            const bool changed = st.key != d.key || st.local != d.local || st.color != d.inst.color ||
                                 st.uvRect != d.inst.uvRect;
            if (fresh || st.frame != batchFrame_ - 1 || changed) {
                // New objects (or ones back after a gap) count as still until they move.
                const bool moved = !fresh && st.frame == batchFrame_ - 1;
                st.key = d.key;
                st.local = d.local;
                st.color = d.inst.color;
                st.uvRect = d.inst.uvRect;
                // An object that changes at frame 100 drops to 0, counts up from frame 101 and is
                // a candidate again at frame 120; until then it is drawn as an instance.
                st.still = moved ? 0 : kBatchStillFrames;
                // Each change takes a new number, so an object that moves and returns to its old
                // place still alters the membership hash.
                st.version = ++batchVersions_;
            } else if (st.still < kBatchStillFrames) {
                ++st.still;
            }
            st.frame = batchFrame_;
            // Without the submesh in the key, parts of one mesh that agree in texture and flags
            // can share a batch. The parent belongs to the id because the vertices are baked in
            // its space.
            if (st.still >= kBatchStillFrames)
                candidates_.push_back({{KeyWithoutSub(d.key), d.parent}, static_cast<uint32_t>(i), st.version});
        }
        // Sorting puts equal ids side by side for the grouping below. The object index as last
        // criterion keeps an owner's submeshes together, which BakeBatch's runs rely on, and gives
        // the hash a steady order.
        std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
            if (a.id.key != b.id.key) return a.id.key < b.id.key;
            if (a.id.parent != b.id.parent) return std::less<const GameObject*>()(a.id.parent, b.id.parent);
            return a.object < b.object;
        });
        for (size_t begin = 0; begin < candidates_.size();) {
            size_t end = begin + 1;
            while (end < candidates_.size() && candidates_[end].id == candidates_[begin].id) ++end;
            // This counts draw objects, so two submeshes of one game object count as two.
            if (end - begin >= kMinBatchMembers) {
                uint64_t membership = 0x84222325CBF29CE4ull;
                for (size_t c = begin; c < end; ++c) membership = Mix(membership, candidates_[c].version);
                Batch& b = batches_[candidates_[begin].id];
                if (b.mesh < 0 || b.membership != membership) {
                    BakeBatch(engine, b, begin, end);
                    b.membership = membership;
                }
                b.frame = batchFrame_;
                for (size_t c = begin; c < end; ++c) objects_[candidates_[c].object].batched = true;

                const DrawObject& first = objects_[candidates_[begin].object];
                DrawObject d = first;
                const Mat3 basis(first.parentWorld);
                // The longest axis of the parent's matrix keeps the sphere large enough: axes of
                // length 1, 2 and 1 turn a baked radius of 3 into 6.
                d.scale = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
                d.key = MakeMeshKey(b.mesh, 0, first.texture, first.flags);
                d.inst.model = first.parentWorld;
                // The shader multiplies instance and vertex colour, so mixed batches pass white
                // here. The texture rectangle is the identity because the baked uv already
                // includes it.
                d.inst.color = b.oneColour ? b.colour : Vec4(1.0f);
                d.inst.uvRect = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
                d.center = Vec3(first.parentWorld * Vec4(b.center, 1.0f));
                d.radius = b.radius * d.scale;
                d.mesh = b.mesh;
                d.lodSet = -1;
                d.owner = first.parent; // follows the parent's movement, for the shadow map
                d.sub = 0;
                // The copy was taken after the members were marked, so the mark has to be cleared
                // or the batch itself would be skipped.
                d.batched = false;
                d.members = static_cast<int>(end - begin);
                // A new bake can leave key and matrix unchanged; this number, hashed by
                // UpdateShadowMap, makes the cached shadow layer follow it.
                d.content = b.content;
                batchObjects_.push_back(d);
            }
            begin = end;
        }
        // Stale states are swept only once they pile up: with 100 objects, above 264 entries.
        if (batchState_.size() > objects_.size() * 2 + 64)
            for (auto it = batchState_.begin(); it != batchState_.end();)
                it = it->second.frame != batchFrame_ ? batchState_.erase(it) : std::next(it);
    }
    // This stands outside the settings check, so switching batching off releases every batch at
    // the next call.
    for (auto it = batches_.begin(); it != batches_.end();) {
        if (it->second.frame == batchFrame_) {
            ++it;
            continue;
        }
        ReleaseBatch(it->second);
        it = batches_.erase(it);
    }
    // Appended last because candidates_ holds indices, and the loop above references, into
    // objects_; growing it earlier could move the storage under them.
    objects_.insert(objects_.end(), batchObjects_.begin(), batchObjects_.end());
}

// Merges candidates_[begin, end), which share one source mesh, into the batch's GPU mesh and sets
// its bounds, colour and content number. A batch that already has a mesh keeps its slot and
// buffers and gets new data.
void GlRenderer::BakeBatch(Engine& engine, Batch& batch, size_t begin, size_t end)
{
    const DrawObject& first = objects_[candidates_[begin].object];
    const MeshData* data = engine.GetResources().LoadMesh(meshes_[static_cast<size_t>(first.mesh)].name);
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    if (data) {
        // The submeshes of one object that share its colour and texture rectangle (a plain tile's body
        // and faces) share their vertices too: each object's vertices once, in the order first used.
        std::vector<int> remap(data->vertices.size(), -1);
        std::vector<uint32_t> used;
        for (size_t c = begin; c < end;) {
            const DrawObject& d = objects_[candidates_[c].object];
            // A run is one owner's parts with equal colour and rectangle. If its parts use
            // vertices 5, 6, 7 and 7, 6, 9, four vertices are stored, and with base 100 the
            // indices are 100, 101, 102, 102, 101, 103.
            size_t runEnd = c + 1;
            while (runEnd < end) {
                const DrawObject& next = objects_[candidates_[runEnd].object];
                if (next.owner != d.owner || next.inst.color != d.inst.color || next.inst.uvRect != d.inst.uvRect)
                    break;
                ++runEnd;
            }
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            used.clear();
            for (size_t k = c; k < runEnd; ++k) {
                const DrawObject& part = objects_[candidates_[k].object];
                // UploadMesh records in material which source submesh a part was made from.
                const size_t subIndex = static_cast<size_t>(
                    meshes_[static_cast<size_t>(part.mesh)].subs[static_cast<size_t>(part.sub)].material);
                if (subIndex >= data->submeshes.size()) continue;
                const std::vector<uint32_t>& sub = data->submeshes[subIndex];
                for (size_t t = 0; t + 2 < sub.size(); t += 3) {
                    if (sub[t] >= data->vertices.size() || sub[t + 1] >= data->vertices.size() ||
                        sub[t + 2] >= data->vertices.size())
                        continue;
                    for (size_t v = 0; v < 3; ++v) {
                        int& r = remap[sub[t + v]];
                        if (r < 0) {
                            r = static_cast<int>(used.size());
                            used.push_back(sub[t + v]);
                        }
                        indices.push_back(base + static_cast<uint32_t>(r));
                    }
                }
            }
            const Mat4& m = d.local;
            // The plain linear part, not an inverse transpose: multiplied by the parent's matrix
            // in the shader it gives the same normal as the unbatched instance.
            const Mat3 n(m);
            const Vec4 r = d.inst.uvRect;
            for (uint32_t v : used) {
                const MeshData::Vertex& src = data->vertices[v];
                // The same mapping as in the vertex shader: rectangle (0.5, 0, 0.25, 1) takes uv
                // (0.4, 0.5) to (0.6, 0.5).
                vertices.push_back({Vec3(m * Vec4(src.position, 1.0f)), n * src.normal,
                                    Vec2(r.x, r.y) + src.uv * Vec2(r.z, r.w), d.inst.color});
                // Only the entries this run touched are reset, which readies remap for the next
                // run without refilling it.
                remap[v] = -1;
            }
            c = runEnd;
        }
    }
    // Zero bounds for an empty bake; otherwise the sphere around the box, so a 6 x 2 x 3 box gives
    // radius 3.5.
    Vec3 lo(0.0f), hi(0.0f);
    if (!vertices.empty()) {
        lo = hi = vertices.front().position;
        for (const BatchVertex& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    batch.center = (lo + hi) * 0.5f;
    batch.radius = glm::length(hi - lo) * 0.5f;
    batch.content = ++batchContent_;
    batch.colour = vertices.empty() ? Vec4(1.0f) : vertices.front().color;
    batch.oneColour = std::all_of(vertices.begin(), vertices.end(),
                                  [&](const BatchVertex& v) { return v.color == batch.colour; });

    if (batch.mesh < 0) {
        // Slots are reused because draw keys and other batches refer to meshes by index, so
        // entries cannot be erased from the middle.
        if (!freeMeshSlots_.empty()) {
            batch.mesh = freeMeshSlots_.back();
            freeMeshSlots_.pop_back();
        } else {
            batch.mesh = static_cast<int>(meshes_.size());
            meshes_.emplace_back();
        }
        GpuMesh& m = meshes_[static_cast<size_t>(batch.mesh)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        // Matrix columns, colour and texture rectangle advance once per instance; BindInstances
        // sets their pointers at draw time.
        for (GLuint i = 3; i <= 8; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    }
    GpuMesh& m = meshes_[static_cast<size_t>(batch.mesh)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    // A new bake may switch between the two layouts, so the pointers and the colour attribute's
    // state are set each time, not just on creation.
    if (batch.oneColour) {
        // An ordinary mesh's vertex layout; the colour comes from the instance.
        using V = MeshData::Vertex;
        std::vector<V> plain;
        plain.reserve(vertices.size());
        for (const BatchVertex& v : vertices) plain.push_back({v.position, v.normal, v.uv});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plain.size() * sizeof(V)), plain.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, uv)));
        glDisableVertexAttribArray(kColorAttribute);
    } else {
        using V = BatchVertex;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, uv)));
        glEnableVertexAttribArray(kColorAttribute);
        glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, color)));
    }
    for (GLuint i = 0; i <= 2; ++i) glEnableVertexAttribArray(i);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Unbound so that later element buffer bindings do not alter this vertex array.
    glBindVertexArray(0);
    GpuMesh::Sub s;
    s.count = static_cast<GLsizei>(indices.size());
    m.subs.assign(1, s);
    m.center = batch.center;
    m.radius = batch.radius;
    m.flat = meshes_[static_cast<size_t>(first.mesh)].flat;
}

// Frees the GL objects and empties the slot for a later bake. Setting mesh to -1 makes a second
// call do nothing and a later BakeBatch create new buffers.
void GlRenderer::ReleaseBatch(Batch& batch)
{
    if (batch.mesh < 0) return;
    GpuMesh& m = meshes_[static_cast<size_t>(batch.mesh)];
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh{};
    freeMeshSlots_.push_back(batch.mesh);
    batch.mesh = -1;
}

} // namespace engine
