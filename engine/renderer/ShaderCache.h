// ShaderCache: the engine's built-in programs by kind, made on first use. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/ShaderProgram.h"

#include <map>

namespace engine {

class ShaderCache {
public:
    static ShaderCache& getInstance();

    ShaderProgram* getProgram(ShaderKind kind);
    // After the GL context was re-created: rebuilds every program already made.
    void reloadDefaultShaders();
    // Drops every program (before the GL context goes away).
    void purge();

private:
    std::map<ShaderKind, RefPtr<ShaderProgram>> m_programs;
};

} // namespace engine
