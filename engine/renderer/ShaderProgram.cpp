/*
 * Turns a pair of GLSL sources into a linked GL program and keeps both strings so the program can
 * be built again in a new context. create() and reload() both go through build(), which compiles
 * the two stages, links them with fixed attribute slots and looks up the uniform locations.
 * Failures are logged with GL's own message and returned as 0, false or nullptr; m_program is set
 * only after a successful link. The renderer is told to forget a program name before it is deleted
 * or dropped.
 */
#include "engine/renderer/ShaderProgram.h"

#include "engine/base/Log.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <vector>

namespace engine {
namespace {

GLuint compileShader(GLenum type, const std::string& source, const std::string& programName) {
    GLuint shader = glCreateShader(type);
    ENGINE_FAIL_IF(shader == 0, 0, "shader '%s': glCreateShader failed (is a context current?)",
                   programName.c_str());
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length is 0 when there is no log, so the buffer keeps at least one zero
        // byte and the message below stays a terminated string.
        std::vector<char> message(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), nullptr, message.data());
        glDeleteShader(shader);
        ENGINE_FAIL_IF(true, 0, "shader '%s': %s shader does not compile: %s", programName.c_str(),
                       type == GL_VERTEX_SHADER ? "vertex" : "fragment", message.data());
    }
    return shader;
}

} // namespace

ShaderProgram* ShaderProgram::create(ShaderKind kind, const std::string& name,
                                     const char* vertexSource, const char* fragmentSource) {
    ENGINE_FAIL_IF(!vertexSource || !fragmentSource, nullptr, "shader '%s': missing source",
                   name.c_str());
    auto* program = new ShaderProgram();
    program->m_kind = kind;
    program->m_name = name;
    program->m_vertexSource = vertexSource;
    program->m_fragmentSource = fragmentSource;
    // m_program is still 0 when build() fails, so a destructor run from this release() makes no GL
    // call.
    if (!program->build()) {
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

bool ShaderProgram::build() {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, m_vertexSource, m_name);
    if (vertex == 0)
        return false;
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, m_fragmentSource, m_name);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute slots take effect at link time, so they must be bound before glLinkProgram.
    // Binding a name the shader lacks, such as a_texCoord in a colour-only program, is allowed.
    glBindAttribLocation(program, AttribPosition, "a_position");
    glBindAttribLocation(program, AttribColor, "a_color");
    glBindAttribLocation(program, AttribTexCoord, "a_texCoord");
    glLinkProgram(program);
    // A linked program no longer needs its shader objects. Detaching them first lets
    // glDeleteShader free them now instead of when the program is deleted.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> message(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(message.size()), nullptr, message.data());
        glDeleteProgram(program);
        ENGINE_FAIL_IF(true, false, "shader '%s': program does not link: %s", m_name.c_str(),
                       message.data());
    }
    m_program = program;
    // A uniform the program does not have gives -1, for example u_fillMapping without
    // COVERAGE_FILL.
    m_projectionLocation = glGetUniformLocation(program, "u_projection");
    m_alphaReferenceLocation = glGetUniformLocation(program, "u_alphaReference");
    m_fillMappingLocation = glGetUniformLocation(program, "u_fillMapping");
    // Sets the samplers once: the quad's texture on unit 0 (which the renderer keeps active),
    // the fill on unit 1.
    const GLint sampler = glGetUniformLocation(program, "u_texture");
    const GLint fillSampler = glGetUniformLocation(program, "u_fill");
    // glUniform1i writes to the program in use, so this one has to be current first. A program
    // without samplers skips the switch.
    if (sampler >= 0 || fillSampler >= 0)
        Renderer::getInstance().useProgram(program);
    if (sampler >= 0)
        glUniform1i(sampler, 0);
    if (fillSampler >= 0)
        glUniform1i(fillSampler, 1);
    return true;
}

void ShaderProgram::setAlphaReference(float reference) {
    // The renderer compares the reference of each submitted quad with its batch's, so a
    // change takes effect for later draws only.
    m_alphaReference = reference;
}

bool ShaderProgram::reload() {
    // A new context may hand out the same number again, so the renderer must drop the old name
    // before it is cleared here.
    if (m_program != 0)
        Renderer::getInstance().forgetProgram(m_program);
    m_program = 0; // the old object died with its context
    // Cleared before building so that a failed reload leaves no locations from the old program.
    // The alpha reference is kept.
    m_projectionLocation = -1;
    m_alphaReferenceLocation = -1;
    m_fillMappingLocation = -1;
    return build();
}

ShaderProgram::~ShaderProgram() {
    // The name is 0 after a failed build or reload, and then there is nothing to delete.
    if (m_program != 0) {
        Renderer::getInstance().forgetProgram(m_program);
        glDeleteProgram(m_program);
    }
}

} // namespace engine
