/*
 * Keeps one handler per message name, so a later OnMessage for the same name replaces the earlier
 * one, whichever overload it used. Each overload wraps its handler to accept any MessageArg, which
 * lets HandleMessage call them all alike.
 */
#include "engine/Script.h"

namespace engine {

bool Script::HandleMessage(const std::string& name, const MessageArg& arg)
{
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    it->second(arg);
    // True means a handler is registered, even if its wrapper ignored an argument of the wrong
    // type.
    return true;
}

void Script::OnMessage(const std::string& name, std::function<void(int)> handler)
{
    handlers_[name] = [h = std::move(handler)](const MessageArg& a) {
        if (const int* v = std::get_if<int>(&a)) h(*v);
        else if (std::holds_alternative<std::monostate>(a)) h(0);
    };
}

void Script::OnMessage(const std::string& name, std::function<void(const std::string&)> handler)
{
    handlers_[name] = [h = std::move(handler)](const MessageArg& a) {
        if (const std::string* v = std::get_if<std::string>(&a)) h(*v);
    };
}

void Script::OnMessage(const std::string& name, std::function<void()> handler)
{
    handlers_[name] = [h = std::move(handler)](const MessageArg&) { h(); };
}

} // namespace engine
