// Scripts: behaviour attached to an object. The engine calls the moments below; named messages
// reach a script through the handlers it registers with OnMessage.
//
// Order within one frame (Engine::Step): Start of scripts that have not started yet, Update of
// every script, LateUpdate of every script, then the GUI pass (OnGui). Awake runs when the script
// is added to its object. OnApplicationPause runs when the app is paused (true) and resumed (false).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Engine;
class GameObject;

// The single argument of a named message.
using MessageArg = std::variant<std::monostate, int, std::string>;

class Script {
public:
    virtual ~Script() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGui() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const { return *engine_; }
    bool Started() const { return started_; }

    // Delivers one named message to this script; returns whether a handler took it.
    bool HandleMessage(const std::string& name, const MessageArg& arg);

protected:
    void OnMessage(const std::string& name, std::function<void(int)> handler);
    void OnMessage(const std::string& name, std::function<void(const std::string&)> handler);
    void OnMessage(const std::string& name, std::function<void()> handler);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool started_ = false;
    bool destroyed_ = false;
    std::map<std::string, std::function<void(const MessageArg&)>> handlers_;
};

} // namespace engine
