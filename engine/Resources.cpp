/*
 * Looks up text files, templates, materials, textures, meshes and sounds by path or name. Text is
 * read from disk below textRoot_; the rest comes from factories, which must be registered before a
 * load can find them. A load checks the cache of finished results first, then runs the factory and
 * stores what it made, whereas Instantiate builds a new object tree on each call. Registering
 * again replaces the factory and drops the cached result.
 */
#include "engine/Resources.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

Resources::Resources(Engine& engine) : engine_(engine), textRoot_(DefaultResourceRoot()) {}

std::string Resources::LoadText(const std::string& path)
{
    // Two dots in a row are refused anywhere in the path, so even "a..b" reads as empty. The check
    // comes before the cache, so such a path is never stored.
    if (path.empty() || path.find("..") != std::string::npos) return {};
    auto it = textCache_.find(path);
    if (it != textCache_.end()) return it->second;
    std::string text;
    // The .txt form is tried first: with both "a.txt" and "a" present, the former is read.
    for (const char* ext : {".txt", ""}) {
        std::ifstream in(textRoot_ / (path + ext), std::ios::binary);
        if (!in) continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        break;
    }
    // A miss is stored too, as an empty string, so a file created later stays unseen until
    // SetTextRoot clears the cache.
    textCache_.emplace(path, text);
    return text;
}

std::optional<std::string> Resources::ReadWorkingFile(const std::string& name) const
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Resources::WriteWorkingFile(const std::string& name, const std::string& content) const
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    return static_cast<bool>(out);
}

void Resources::RegisterTemplate(const std::string& path, TemplateFactory f) { templates_[path] = std::move(f); }

GameObject* Resources::Instantiate(const std::string& path, const Vec3& position, const Quat& rotation)
{
    auto it = templates_.find(path);
    if (it == templates_.end()) return nullptr;
    GameObject* root = it->second(engine_);
    if (!root) return nullptr;
    root->SetPosition(position);
    root->SetRotation(rotation);
    return root;
}

void Resources::RegisterMaterial(const std::string& path, MaterialFactory f)
{
    materialFactories_[path] = std::move(f);
    // Without this the next load would return the material made by the old factory. Holders of the
    // old shared pointer keep it.
    materials_.erase(path);
}

MaterialPtr Resources::LoadMaterial(const std::string& path)
{
    auto it = materials_.find(path);
    if (it != materials_.end()) return it->second;
    auto f = materialFactories_.find(path);
    if (f == materialFactories_.end()) return nullptr;
    auto m = std::make_shared<Material>(f->second());
    if (m->name.empty()) m->name = path;
    materials_.emplace(path, m);
    return m;
}

void Resources::RegisterTexture(const std::string& path, ImageFactory f)
{
    textureFactories_[path] = std::move(f);
    // Destroys the cached image, which the map alone owns, so a pointer handed out earlier by
    // LoadTexture must no longer be used.
    textures_.erase(path);
}

const ImageData* Resources::LoadTexture(const std::string& path)
{
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    auto f = textureFactories_.find(path);
    if (f == textureFactories_.end()) return nullptr;
    auto img = std::make_unique<ImageData>(f->second());
    // Taken before the move empties img. The image keeps its heap address, so the pointer survives
    // later growth of the map.
    const ImageData* p = img.get();
    textures_.emplace(path, std::move(img));
    return p;
}

void Resources::RegisterMesh(const std::string& name, MeshFactory f)
{
    meshFactories_[name] = std::move(f);
    meshes_.erase(name);
}

const MeshData* Resources::LoadMesh(const std::string& name)
{
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.get();
    auto f = meshFactories_.find(name);
    if (f == meshFactories_.end()) return nullptr;
    auto mesh = std::make_unique<MeshData>(f->second());
    const MeshData* p = mesh.get();
    meshes_.emplace(name, std::move(mesh));
    return p;
}

void Resources::RegisterSound(const std::string& path, SoundFactory f)
{
    soundFactories_[path] = std::move(f);
    sounds_.erase(path);
}

std::shared_ptr<const SoundClip> Resources::LoadSound(const std::string& path)
{
    auto it = sounds_.find(path);
    if (it != sounds_.end()) return it->second;
    auto f = soundFactories_.find(path);
    if (f == soundFactories_.end()) return nullptr;
    auto clip = std::make_shared<SoundClip>(f->second());
    if (clip->name.empty()) clip->name = path;
    sounds_.emplace(path, clip);
    return clip;
}

std::vector<std::string> Resources::TemplatePaths() const
{
    std::vector<std::string> v;
    for (const auto& [k, _] : templates_) v.push_back(k);
    return v;
}

std::vector<std::string> Resources::MaterialPaths() const
{
    std::vector<std::string> v;
    for (const auto& [k, _] : materialFactories_) v.push_back(k);
    return v;
}

std::filesystem::path DefaultResourceRoot()
{
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("MJ_RESOURCES"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Beside the program or above it (a build or source tree), or where an install puts them
        // (<prefix>/share/mahjong3d beside <prefix>/bin): the nearest wins.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            // LevelTab marks the right folder, so an unrelated one named resources is passed over.
            // For /opt/x/bin/game the search tries /opt/x/bin, /opt/x, then /opt, but not the root
            // itself.
            if (fs::is_directory(dir / "resources" / "LevelTab", ec)) return dir / "resources";
            const fs::path installed = dir / "share" / "mahjong3d" / "resources";
            if (fs::is_directory(installed / "LevelTab", ec)) return installed;
        }
    }
#ifdef MJ_SOURCE_DIR
    return fs::path(MJ_SOURCE_DIR) / "resources";
#else
    return fs::path("resources");
#endif
}

} // namespace engine
