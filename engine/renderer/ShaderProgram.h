// ShaderProgram: a linked GL program with the engine's fixed attribute layout
// (position = 0, colour = 1, texture coordinate = 2) and the uniforms the engine sets:
// the projection matrix, for the alpha-tested variant the alpha reference, and for the
// coverage-fill variant the fill's mapping (its sampler `u_fill` reads texture unit 1).
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {

enum class ShaderKind {
    PositionTextureColor,          // textured, vertex-coloured (sprites, labels)
    PositionTextureColorAlphaTest, // the same, discarding fragments with alpha <= reference
    PositionColor,                 // plain vertex colour (colour layers, solid masks)
    CoverageFill, // the quad's texture gives coverage only (its alpha); the colour is the
                  // renderer's fill texture at the fragment's target position, times the
                  // vertex colour (brushes that paint a picture through a soft stamp)
};

class ShaderProgram : public Ref {
public:
    static constexpr unsigned AttribPosition = 0;
    static constexpr unsigned AttribColor = 1;
    static constexpr unsigned AttribTexCoord = 2;

    // Compiles and links; nullptr and a logged compiler message on failure. The program is
    // autoreleased (retain it, or keep it in a RefPtr, to keep it).
    static ShaderProgram* create(ShaderKind kind, const std::string& name, const char* vertexSource,
                                 const char* fragmentSource);

    ShaderKind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    unsigned glProgram() const { return m_program; }
    int projectionLocation() const { return m_projectionLocation; }
    int alphaReferenceLocation() const { return m_alphaReferenceLocation; }
    // -1 unless the program samples the renderer's fill (Renderer::setCoverageFill).
    int fillMappingLocation() const { return m_fillMappingLocation; }

    // The alpha reference of the alpha-test variant: fragments with alpha <= reference are
    // discarded. Changing it ends the renderer's current batch, so draws keep their value.
    void setAlphaReference(float reference);
    float alphaReference() const { return m_alphaReference; }

    // Re-creates the GL objects after the context was lost (same sources).
    bool reload();

    ~ShaderProgram() override;

private:
    ShaderProgram() = default;
    bool build();

    ShaderKind m_kind = ShaderKind::PositionTextureColor;
    std::string m_name;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    unsigned m_program = 0;
    int m_projectionLocation = -1;
    int m_alphaReferenceLocation = -1;
    int m_fillMappingLocation = -1;
    float m_alphaReference = 0;
};

} // namespace engine
