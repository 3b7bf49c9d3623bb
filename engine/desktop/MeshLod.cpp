/*
 * Reduces a triangle mesh by edge collapses taken cheapest first from a priority queue. Weld
 * merges vertices at matching positions into welded ids, BuildTriangles gives each id its
 * triangles and planes, and FindLocked marks the ids that may not move; they must run in that
 * order before the queue is filled. Positions never change: a collapse only redirects triangle
 * corners from one id to another. So tris_ holds original vertex indices, while around_, quadric_,
 * locked_, dead_ and stamp_ go by welded id. Output then copies the vertices still in use into a
 * new mesh.
 */
#include "engine/desktop/MeshLod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace engine {

namespace {

// A symmetric 4 x 4 error quadric: the sum of squared distances to a set of planes.
struct Quadric {
    // Upper triangle of the matrix, row by row: aa, ab, ac, ad, bb, bc, bd, cc, cd, dd. Eval
    // counts the off-diagonal terms twice to make up for the other half.
    std::array<double, 10> q{};
    // Distances come out right only if (a, b, c) has unit length. The plane z = 2 is (0, 0, 1, -2)
    // and adds 1, -2 and 4 to q[7], q[8] and q[9]; Eval at z = 5 then gives 25 - 20 + 4 = 9, the
    // square of 3.
    void AddPlane(double a, double b, double c, double d)
    {
        const double v[4] = {a, b, c, d};
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) q[static_cast<size_t>(k++)] += v[i] * v[j];
    }
    void Add(const Quadric& o)
    {
        for (size_t i = 0; i < q.size(); ++i) q[i] += o.q[i];
    }
    double Eval(const Vec3& p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
               2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    }
};

struct Tri {
    uint32_t v[3]; // original vertices
    int sub;
    // Cleared instead of erasing the triangle, because around_ holds indices into tris_.
    bool alive = true;
};

class Simplifier {
public:
    // Costs are squared distances, so the limit is squared too: a maxError of 0.1 allows a cost of
    // about 0.01.
    Simplifier(const MeshData& mesh, float maxError, uint32_t seamFree, float sameNormal)
        : mesh_(mesh), maxCost_(double(maxError) * maxError), seamFree_(seamFree), sameNormal_(sameNormal)
    {
    }

    // Works once per object, since Weld and BuildTriangles append to the members.
    MeshData Run()
    {
        Weld();
        BuildTriangles();
        FindLocked();
        // Each edge is entered in both directions: moving a onto b and b onto a can differ in
        // cost, and one may be refused while the other is allowed.
        for (uint32_t a = 0; a < welded_; ++a)
            for (uint32_t b : Neighbours(a)) Push(a, b);
        while (!queue_.empty()) {
            const Candidate c = queue_.top();
            queue_.pop();
            // Outdated entries stay in the queue until they surface here. A dead end or an old
            // stamp marks them; Collapse has already pushed fresh entries for the edges that
            // remain within the limit.
            if (dead_[c.from] || dead_[c.to] || stamp_[c.from] != c.stampFrom || stamp_[c.to] != c.stampTo) continue;
            if (c.cost > maxCost_) break;
            // A refused candidate is dropped, and its edge gets another try only if a later
            // collapse nearby pushes it again.
            if (!Collapse(c.from, c.to)) continue;
        }
        return Output();
    }

private:
    struct Candidate {
        double cost;
        uint32_t from, to;
        uint32_t stampFrom, stampTo;
        bool operator<(const Candidate& o) const { return cost > o.cost; } // smallest first
    };

    // Vertices split for their normals or texture coordinates share a position, so without this
    // step each seam would look like an open border.
    void Weld()
    {
        Vec3 lo(1e30f), hi(-1e30f);
        for (const auto& v : mesh_.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The floor keeps the grid step above zero when all vertices coincide or there are none.
        const float ext = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f});
        // The longest side spans 100000 grid steps, which fits the 21 bits (up to 2097151) that
        // each axis gets in the key.
        const float q = ext * 1e-5f;
        std::unordered_map<uint64_t, uint32_t> ids;
        weldOf_.resize(mesh_.vertices.size());
        for (size_t i = 0; i < mesh_.vertices.size(); ++i) {
            const Vec3 p = (mesh_.vertices[i].position - lo) / q;
            const uint64_t k = (static_cast<uint64_t>(std::llround(p.x)) & 0x1FFFFF) |
                               ((static_cast<uint64_t>(std::llround(p.y)) & 0x1FFFFF) << 21) |
                               ((static_cast<uint64_t>(std::llround(p.z)) & 0x1FFFFF) << 42);
            // The size is read before the insertion, so a new id equals the index its position is
            // about to get in position_.
            auto [it, added] = ids.emplace(k, static_cast<uint32_t>(ids.size()));
            weldOf_[i] = it->second;
            if (added) position_.push_back(mesh_.vertices[i].position);
        }
        welded_ = static_cast<uint32_t>(position_.size());
        originals_.resize(welded_);
        for (size_t i = 0; i < mesh_.vertices.size(); ++i) originals_[weldOf_[i]].push_back(static_cast<uint32_t>(i));
        around_.resize(welded_);
        quadric_.resize(welded_);
        locked_.assign(welded_, false);
        dead_.assign(welded_, false);
        stamp_.assign(welded_, 0);
    }

    void BuildTriangles()
    {
        subOfOriginal_.assign(mesh_.vertices.size(), -1);
        for (size_t s = 0; s < mesh_.submeshes.size(); ++s) {
            const auto& idx = mesh_.submeshes[s];
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                Tri tri{{idx[t], idx[t + 1], idx[t + 2]}, static_cast<int>(s)};
                bool ok = true;
                for (uint32_t v : tri.v) ok = ok && v < mesh_.vertices.size();
                // A triangle with an index past the end is left out of the result as well.
                if (!ok) continue;
                const uint32_t a = weldOf_[tri.v[0]], b = weldOf_[tri.v[1]], c = weldOf_[tri.v[2]];
                const Vec3 n = glm::cross(position_[b] - position_[a], position_[c] - position_[a]);
                const float len = glm::length(n);
                // Without an area there is no plane, so such a triangle gets no quadric and no
                // entry in around_, and no collapse touches it.
                if (a == b || b == c || a == c || len <= 0.0f) {
                    degenerate_.push_back(tri); // kept as they are
                    continue;
                }
                const Vec3 u = n / len;
                const uint32_t index = static_cast<uint32_t>(tris_.size());
                tris_.push_back(tri);
                for (uint32_t v : tri.v) subOfOriginal_[v] = static_cast<int>(s);
                for (uint32_t w : {a, b, c}) {
                    // With a unit normal every triangle's plane weighs the same, whatever its
                    // area.
                    quadric_[w].AddPlane(u.x, u.y, u.z, -glm::dot(u, position_[a]));
                    around_[w].push_back(index);
                }
            }
        }
    }

    uint32_t W(const Tri& t, int corner) const { return weldOf_[t.v[corner]]; }
    // The first original vertex speaks for the whole position; every welded id has at least one.
    Vec3 Normal(uint32_t w) const { return glm::normalize(mesh_.vertices[originals_[w][0]].normal); }

    // Borders of each submesh (edges not shared by exactly two of its triangles) and hard edges
    // (one position with normals apart) stay put.
    void FindLocked()
    {
        // The key packs submesh, lower id and higher id, so welded ids must stay below 2^24
        // (16777216) for the fields not to overlap.
        std::unordered_map<uint64_t, int> edges;
        for (const Tri& t : tris_)
            for (int e = 0; e < 3; ++e) {
                uint32_t a = W(t, e), b = W(t, (e + 1) % 3);
                if (a > b) std::swap(a, b);
                ++edges[(static_cast<uint64_t>(t.sub) << 48) ^ (static_cast<uint64_t>(a) << 24) ^ b];
            }
        for (const Tri& t : tris_)
            for (int e = 0; e < 3; ++e) {
                uint32_t a = W(t, e), b = W(t, (e + 1) % 3);
                if (a > b) std::swap(a, b);
                // In a lone quad of two triangles the diagonal counts 2 but each outer edge counts
                // 1, so all four corners get locked.
                if (edges[(static_cast<uint64_t>(t.sub) << 48) ^ (static_cast<uint64_t>(a) << 24) ^ b] != 2)
                    locked_[a] = locked_[b] = true;
            }
        for (uint32_t w = 0; w < welded_; ++w) {
            const auto& o = originals_[w];
            // Compares each normal with the first one; 0.9 is the cosine of about 26 degrees.
            for (size_t i = 1; i < o.size() && !locked_[w]; ++i)
                if (glm::dot(glm::normalize(mesh_.vertices[o[0]].normal), glm::normalize(mesh_.vertices[o[i]].normal)) <
                    0.9f)
                    locked_[w] = true;
        }
        // A vertex used by several submeshes is on a border of each.
        std::vector<int> subOf(welded_, -1);
        for (const Tri& t : tris_)
            for (int c = 0; c < 3; ++c) {
                const uint32_t w = W(t, c);
                if (subOf[w] == -1) subOf[w] = t.sub;
                else if (subOf[w] != t.sub) locked_[w] = true;
            }
    }

    // Skips dead triangles, which around_ may still list. Each id appears once, which the count of
    // common neighbours in Valid relies on.
    std::vector<uint32_t> Neighbours(uint32_t a) const
    {
        std::vector<uint32_t> n;
        for (uint32_t ti : around_[a]) {
            const Tri& t = tris_[ti];
            if (!t.alive) continue;
            for (int c = 0; c < 3; ++c) {
                const uint32_t w = W(t, c);
                if (w != a && std::find(n.begin(), n.end(), w) == n.end()) n.push_back(w);
            }
        }
        return n;
    }

    bool Contains(const Tri& t, uint32_t w) const { return W(t, 0) == w || W(t, 1) == w || W(t, 2) == w; }

    // The original vertex of `to` that takes the place of original vertex `a` of `from`, or -1.
    // Only vertices joined by an edge of one of the collapsing triangles share a texture chart.
    int64_t MapCorner(uint32_t a, int sub, uint32_t from, uint32_t to, const std::vector<uint32_t>& shared) const
    {
        // With a single original vertex at both ends there is no seam and nothing to choose.
        if (originals_[from].size() == 1 && originals_[to].size() == 1) return originals_[to][0];
        for (uint32_t ti : shared) {
            const Tri& t = tris_[ti];
            int ca = -1, cb = -1;
            for (int c = 0; c < 3; ++c) {
                if (t.v[c] == a) ca = c;
                if (W(t, c) == to) cb = c;
            }
            if (ca >= 0 && cb >= 0) return t.v[cb];
        }
        // Across a seam that may close: any of the target's vertices of the same submesh.
        if (sub < 32 && (seamFree_ >> sub) & 1u)
            for (uint32_t o : originals_[to])
                if (subOfOriginal_[o] == sub) return o;
        // Valid turns this into a refusal, so Collapse never stores it in a corner.
        return -1;
    }

    // Checks a collapse of `from` onto `to`; fills `shared` with the triangles that would vanish.
    bool Valid(uint32_t from, uint32_t to, std::vector<uint32_t>& shared) const
    {
        // The lock is tested on `from` alone: a free vertex may move onto a border, but a border
        // vertex does not move.
        if (locked_[from] || dead_[from] || dead_[to]) return false;
        // Only onto a vertex that faces nearly the same way: a big triangle between far-apart
        // normals would shade a flat part as if it were curved.
        if (glm::dot(Normal(from), Normal(to)) < sameNormal_) return false;
        shared.clear();
        for (uint32_t ti : around_[from])
            if (tris_[ti].alive && Contains(tris_[ti], to)) shared.push_back(ti);
        if (shared.size() != 2) return false;
        // The link condition: only the two opposite corners are common neighbours.
        const auto na = Neighbours(from), nb = Neighbours(to);
        int common = 0;
        for (uint32_t x : na)
            if (std::find(nb.begin(), nb.end(), x) != nb.end()) ++common;
        // A third common neighbour would leave an edge with more than two triangles after the
        // collapse.
        if (common != 2) return false;
        // Tries the move on each triangle that would survive. Nothing is modified, so a refusal
        // leaves the mesh as it was.
        for (uint32_t ti : around_[from]) {
            const Tri& t = tris_[ti];
            if (!t.alive || Contains(t, to)) continue;
            Vec3 p[3], q[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = position_[W(t, c)];
                q[c] = W(t, c) == from ? position_[to] : p[c];
                if (W(t, c) == from && MapCorner(t.v[c], t.sub, from, to, shared) < 0) return false;
            }
            const Vec3 before = glm::cross(p[1] - p[0], p[2] - p[0]);
            const Vec3 after = glm::cross(q[1] - q[0], q[2] - q[0]);
            const float la = glm::length(after);
            // The cross products are twice the areas in length: a triangle may not shrink to a
            // thousandth of its area or less.
            if (la <= glm::length(before) * 1e-3f) return false;
            // 0.5 is the cosine of 60 degrees, the furthest a triangle's normal may turn in one
            // collapse.
            if (glm::dot(before, after) < 0.5f * glm::length(before) * la) return false; // turns over or folds
        }
        return true;
    }

    void Push(uint32_t from, uint32_t to)
    {
        if (locked_[from] || dead_[from] || dead_[to]) return;
        Quadric q = quadric_[from];
        q.Add(quadric_[to]);
        // The exact sum cannot be negative, but rounding can take it just below zero.
        const double cost = std::max(0.0, q.Eval(position_[to]));
        if (cost > maxCost_) return;
        queue_.push({cost, from, to, stamp_[from], stamp_[to]});
    }

    bool Collapse(uint32_t from, uint32_t to)
    {
        std::vector<uint32_t> shared;
        if (!Valid(from, to, shared)) return false;
        for (uint32_t ti : around_[from]) {
            Tri& t = tris_[ti];
            if (!t.alive) continue;
            if (Contains(t, to)) {
                t.alive = false;
                continue;
            }
            // MapCorner looks at the corners of the shared triangles. They are marked dead but
            // keep their corners, so the order of this loop does not matter.
            for (int c = 0; c < 3; ++c)
                if (W(t, c) == from) t.v[c] = static_cast<uint32_t>(MapCorner(t.v[c], t.sub, from, to, shared));
            // The triangle did not touch `to` before, so it is not listed there twice.
            around_[to].push_back(ti);
        }
        around_[from].clear();
        dead_[from] = true;
        // Planes add up over successive collapses, so later costs still measure against the
        // original surface and errors cannot creep.
        quadric_[to].Add(quadric_[from]);
        // Everything near `to` has new costs.
        std::vector<uint32_t> touched = Neighbours(to);
        touched.push_back(to);
        // Must come before the pushes, which record the new stamps; otherwise the fresh entries
        // would be outdated at once.
        for (uint32_t x : touched) ++stamp_[x];
        for (uint32_t x : touched)
            for (uint32_t y : Neighbours(x)) {
                Push(x, y);
                Push(y, x);
            }
        return true;
    }

    // Vertices are numbered by first use and unused ones are left out. A submesh without triangles
    // stays as an empty list, so the submesh indices still match.
    MeshData Output() const
    {
        MeshData out;
        out.submeshes.resize(mesh_.submeshes.size());
        std::vector<int64_t> remap(mesh_.vertices.size(), -1);
        const auto emit = [&](const Tri& t) {
            for (uint32_t v : t.v) {
                if (remap[v] < 0) {
                    remap[v] = static_cast<int64_t>(out.vertices.size());
                    out.vertices.push_back(mesh_.vertices[v]);
                }
                out.submeshes[static_cast<size_t>(t.sub)].push_back(static_cast<uint32_t>(remap[v]));
            }
        };
        for (const Tri& t : tris_)
            if (t.alive) emit(t);
        for (const Tri& t : degenerate_) emit(t);
        return out;
    }

    // Held by reference, so the mesh must outlive this object.
    const MeshData& mesh_;
    double maxCost_;
    uint32_t welded_ = 0;
    uint32_t seamFree_;
    float sameNormal_;
    std::vector<uint32_t> weldOf_;
    std::vector<int> subOfOriginal_;
    std::vector<Vec3> position_;
    std::vector<std::vector<uint32_t>> originals_, around_;
    std::vector<Quadric> quadric_;
    std::vector<bool> locked_, dead_;
    std::vector<uint32_t> stamp_;
    std::vector<Tri> tris_, degenerate_;
    std::priority_queue<Candidate> queue_;
};

} // namespace

// Incomplete triples do not count: 7 indices make 2 triangles, the same ones BuildTriangles reads.
size_t TriangleCount(const MeshData& mesh)
{
    size_t n = 0;
    for (const auto& s : mesh.submeshes) n += s.size() / 3;
    return n;
}

MeshData SimplifyMesh(const MeshData& mesh, float maxError, uint32_t seamFreeSubmeshes, float sameNormal)
{
    return Simplifier(mesh, maxError, seamFreeSubmeshes, sameNormal).Run();
}

} // namespace engine
