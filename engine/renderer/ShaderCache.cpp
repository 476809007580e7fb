#include "engine/renderer/ShaderCache.h"

#include "engine/base/Log.h"

#include <string>

namespace engine {
namespace {

// With COVERAGE_FILL defined, the vertex shader of the coverage-fill program: the fill is read
// where the fragment lies on the target. The vertex positions are target points (the renderer
// transforms quads on the CPU), mapped to the fill's texture coordinates by u_fillMapping =
// (scale u, scale v, offset u, offset v).
const char* const kVertexTextured = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
#ifdef COVERAGE_FILL
uniform vec4 u_fillMapping;
varying mediump vec2 v_fillCoord;
#endif
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
#ifdef COVERAGE_FILL
    v_fillCoord = a_position * u_fillMapping.xy + u_fillMapping.zw;
#endif
}
)";

const char* const kFragmentTextured = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Discarded fragments write neither colour nor stencil, so a mask drawn with this program
// marks the stencil only where its alpha is above the reference.
const char* const kFragmentTexturedAlphaTest = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaReference;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec4 color = v_color * texture2D(u_texture, v_texCoord);
    if (color.a <= u_alphaReference)
        discard;
    gl_FragColor = color;
}
)";

const char* const kFragmentCoverageFill = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform sampler2D u_fill;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_fillCoord;
void main() {
    gl_FragColor = texture2D(u_fill, v_fillCoord) * v_color * texture2D(u_texture, v_texCoord).a;
}
)";

const char* const kVertexColor = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
}
)";

const char* const kFragmentColor = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

} // namespace

ShaderCache& ShaderCache::getInstance() {
    static ShaderCache* const s_cache = new ShaderCache(); // programs outlive every node
    return *s_cache;
}

ShaderProgram* ShaderCache::getProgram(ShaderKind kind) {
    auto found = m_programs.find(kind);
    if (found != m_programs.end())
        return found->second.get();
    ShaderProgram* program = nullptr;
    switch (kind) {
    case ShaderKind::PositionTextureColor:
        program =
            ShaderProgram::create(kind, "PositionTextureColor", kVertexTextured, kFragmentTextured);
        break;
    case ShaderKind::PositionTextureColorAlphaTest:
        program = ShaderProgram::create(kind, "PositionTextureColorAlphaTest", kVertexTextured,
                                        kFragmentTexturedAlphaTest);
        break;
    case ShaderKind::PositionColor:
        program = ShaderProgram::create(kind, "PositionColor", kVertexColor, kFragmentColor);
        break;
    case ShaderKind::CoverageFill:
        program = ShaderProgram::create(
            kind, "CoverageFill",
            (std::string("#define COVERAGE_FILL\n") + kVertexTextured).c_str(),
            kFragmentCoverageFill);
        break;
    }
    ENGINE_FAIL_IF(!program, nullptr, "shader cache: built-in program %d failed to build",
                   static_cast<int>(kind));
    m_programs[kind] = program;
    return program;
}

void ShaderCache::reloadDefaultShaders() {
    for (auto& entry : m_programs) {
        if (!entry.second->reload())
            logPrint(LogPriority::Error, "engine", "shader cache: reloading '%s' failed",
                     entry.second->name().c_str());
    }
}

// Where the map held the last reference, the destructor calls glDeleteProgram, so the old context
// must still be current here.
void ShaderCache::purge() {
    m_programs.clear();
}

} // namespace engine
