// Resources by path. Text resources are files under the resource folder ("LevelTab/demo_mj_level"
// is read from "<resources>/LevelTab/demo_mj_level.txt"); everything else is registered in code by
// art/ (templates, materials, textures, meshes, sounds). A missing resource reads as empty / none.
//
// Textures and meshes are registered as generators and made on first use, so a headless run that
// never draws never pays for them.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class GameObject;

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, first row at the top
    // Mip levels drawn by the art itself (level 1, 2, ... each half the size of the one before, down
    // to 1 x 1); empty: the renderer makes its own.
    std::vector<ImageData> mips;
    // The picture may be stored block-compressed on the GPU (an opaque painting without fine lines;
    // eight times smaller where the driver supports it).
    bool compressible = false;
};

struct MeshData {
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Vec2 uv;
    };
    std::vector<Vertex> vertices;
    // One index list per material slot (submesh).
    std::vector<std::vector<uint32_t>> submeshes;
};

struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples; // mono
};

class Resources {
public:
    using TemplateFactory = std::function<GameObject*(Engine&)>;
    using MaterialFactory = std::function<Material()>;
    using ImageFactory = std::function<ImageData()>;
    using MeshFactory = std::function<MeshData()>;
    using SoundFactory = std::function<SoundClip()>;

    explicit Resources(Engine& engine);

    // Text resources.
    void SetTextRoot(const std::filesystem::path& root)
    {
        textRoot_ = root;
        textCache_.clear();
    }
    const std::filesystem::path& TextRoot() const { return textRoot_; }
    std::string LoadText(const std::string& path);
    // Files in the working directory (development levels, the map editor's pin file).
    std::optional<std::string> ReadWorkingFile(const std::string& name) const;
    bool WriteWorkingFile(const std::string& name, const std::string& content) const;

    // Templates: factories that build an object tree and return its root.
    void RegisterTemplate(const std::string& path, TemplateFactory f);
    bool HasTemplate(const std::string& path) const { return templates_.count(path) != 0; }
    // Builds the template at `path`, placed at a world position and rotation; nullptr when missing.
    GameObject* Instantiate(const std::string& path, const Vec3& position = Vec3(0.0f),
                            const Quat& rotation = QuatIdentity());

    // Materials: loaded once per path and shared afterwards.
    void RegisterMaterial(const std::string& path, MaterialFactory f);
    MaterialPtr LoadMaterial(const std::string& path);

    void RegisterTexture(const std::string& path, ImageFactory f);
    bool HasTexture(const std::string& path) const { return textureFactories_.count(path) != 0; }
    const ImageData* LoadTexture(const std::string& path);
    // Lets go of the image made for `path` (its generator stays: the next LoadTexture makes it
    // again). For a renderer that keeps the picture on the GPU and has no use for this copy.
    void ReleaseTexture(const std::string& path) { textures_.erase(path); }

    void RegisterMesh(const std::string& name, MeshFactory f);
    const MeshData* LoadMesh(const std::string& name);

    void RegisterSound(const std::string& path, SoundFactory f);
    std::shared_ptr<const SoundClip> LoadSound(const std::string& path);

    std::vector<std::string> TemplatePaths() const;
    std::vector<std::string> MaterialPaths() const;

private:
    Engine& engine_;
    std::filesystem::path textRoot_;
    std::unordered_map<std::string, std::string> textCache_;
    std::unordered_map<std::string, TemplateFactory> templates_;
    std::unordered_map<std::string, MaterialFactory> materialFactories_;
    std::unordered_map<std::string, MaterialPtr> materials_;
    std::unordered_map<std::string, ImageFactory> textureFactories_;
    std::unordered_map<std::string, std::unique_ptr<ImageData>> textures_;
    std::unordered_map<std::string, MeshFactory> meshFactories_;
    std::unordered_map<std::string, std::unique_ptr<MeshData>> meshes_;
    std::unordered_map<std::string, SoundFactory> soundFactories_;
    std::unordered_map<std::string, std::shared_ptr<const SoundClip>> sounds_;
};

// The resource folder: $MJ_RESOURCES, else "resources" next to or above the executable, else the
// source tree's folder the build was made from.
std::filesystem::path DefaultResourceRoot();

} // namespace engine
