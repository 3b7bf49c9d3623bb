// Settings and counters shared by the desktop renderers.
#pragma once

namespace engine {

struct RenderSettings {
    // Objects sharing a mesh and a texture go out in one instanced draw per submesh. Off: one
    // draw call per object and submesh (the baseline the benchmark compares against).
    bool instancing = true;
    // With instancing: objects that keep still and share a batch and a parent are baked into one
    // static mesh per batch (a stack of tiles in one draw of one instance).
    bool staticBatches = true;
    // A shadow map from the scene's light: casters that keep still are drawn into a cached layer
    // (again only when they or the light change), moving ones over a copy of it every frame.
    bool shadows = true;
    // Small objects (a far tile) are drawn from lighter versions of their mesh, made when the mesh
    // is first drawn, whose surface lies within a pixel of the full one.
    bool lod = true;
    // Anisotropic filtering level for scene textures (1 = off); used only where the driver has it
    // and it is not a software rasteriser (there it costs several texture reads per pixel).
    float anisotropy = 4.0f;
    // Asks the context after the scene and UI passes whether it refused anything (DrawStats::glError).
    // For tests: in a browser every such question waits for the GPU.
    bool checkErrors = false;
};

// What the last frame cost. Draw calls count every draw of the frame, the UI pass's included.
struct DrawStats {
    int drawCalls = 0;
    int instances = 0; // mesh objects (times submeshes) drawn in the scene passes
    int batched = 0;   // of instances, those drawn from static batches
    long long triangles = 0;
    int uiDrawCalls = 0;        // of drawCalls, those of the UI pass
    int culled = 0;             // objects left out by the view-frustum test
    bool shadowRedrawn = false; // the cached shadow layer (casters that keep still) was drawn again
    int texturesDropped = 0;    // textures that only the scene before used, let go this frame
    unsigned glError = 0;       // with checkErrors: the first GL error the scene or UI passes left, 0 for none
};

} // namespace engine
