// The stencil helper on its own: GL stencil state is given back exactly, layers nest up to
// eight and the ninth is refused, and the counter follows begin and end.
#include "widgets/LumoStencil.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Puts known stencil and depth-write state into GL, runs mask layers over it and reads the state
// back to compare. One snapshot type both applies and reads the state, so the same value is the
// starting condition and the expected result. A layer goes through begin_before_draw_mask,
// process_before_draw_child and then end, or is ended by its destructor. The layer counter is
// static, so a layer left open in one test would shift the numbers in the next; it stands at -1
// when no layer is open.
struct StencilState {
    bool test = false;
    GLint func = 0, ref = 0, valueMask = 0, writeMask = 0, fail = 0, depthFail = 0, depthPass = 0;
    GLboolean depthWrite = GL_FALSE;

    static StencilState read() {
        StencilState s;
        s.test = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
        return s;
    }
    void apply() const {
        if (test)
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
        glStencilMask(static_cast<GLuint>(writeMask));
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail),
                    static_cast<GLenum>(depthPass));
        glDepthMask(depthWrite);
    }
};

void expectSameState(const StencilState& a, const StencilState& b) {
    EXPECT_EQ(a.test, b.test);
    EXPECT_EQ(a.func, b.func);
    EXPECT_EQ(a.ref, b.ref);
    // Only the low eight bits of the masks are compared, since a query may return more bits than
    // were set: an all-ones mask read as -1 still matches 0xff.
    EXPECT_EQ(a.valueMask & 0xff, b.valueMask & 0xff);
    EXPECT_EQ(a.writeMask & 0xff, b.writeMask & 0xff);
    EXPECT_EQ(a.fail, b.fail);
    EXPECT_EQ(a.depthFail, b.depthFail);
    EXPECT_EQ(a.depthPass, b.depthPass);
    EXPECT_EQ(a.depthWrite, b.depthWrite);
}

class LumoStencilTest : public engine::testkit::GLTest {};

TEST_F(LumoStencilTest, EndGivesBackTheStencilAndDepthStateSavedAtBegin) {
    // Values follow the field order of the struct. The two rows differ in every field, so a field
    // that end() forgot to give back shows up in at least one of them.
    const StencilState states[] = {
        {false, GL_ALWAYS, 0, 0xff, 0xff, GL_KEEP, GL_KEEP, GL_KEEP, GL_TRUE},
        {true, GL_LESS, 3, 0x0f, 0xf0, GL_INCR, GL_DECR, GL_INVERT, GL_FALSE},
    };
    for (const StencilState& before : states) {
        SCOPED_TRACE(before.test ? "stencil test on" : "stencil test off");
        before.apply();
        {
            LumoStencil stencil;
            ASSERT_TRUE(stencil.begin_before_draw_mask());
            const StencilState masking = StencilState::read();
            EXPECT_TRUE(masking.test);
            // GL_NEVER makes each mask fragment fail, so the mask itself leaves no colour, while
            // GL_REPLACE on failure still writes the reference into the stencil buffer. The write
            // mask of 1 confines that to the bit of layer 0.
            EXPECT_EQ(masking.func, GL_NEVER);
            EXPECT_EQ(masking.fail, GL_REPLACE);
            EXPECT_EQ(masking.writeMask & 0xff, 1);
            EXPECT_EQ(masking.depthWrite, GL_FALSE);
            stencil.process_before_draw_child();
            const StencilState drawing = StencilState::read();
            EXPECT_EQ(drawing.func, GL_EQUAL);
            EXPECT_EQ(drawing.ref, 1);
            EXPECT_EQ(drawing.valueMask & 0xff, 1);
            // Depth writing comes back before the children draw, not only at end(); it is off just
            // for the mask.
            EXPECT_EQ(drawing.depthWrite, before.depthWrite);
            stencil.end();
        }
        // Read after the block, so this also covers the destructor running on a layer that end()
        // has already closed.
        expectSameState(StencilState::read(), before);
        EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
    }
}

TEST_F(LumoStencilTest, EightLayersNestAndTheNinthIsRefusedWithoutTouchingGL) {
    std::vector<std::unique_ptr<LumoStencil>> layers;
    for (int i = 0; i < 8; ++i) {
        layers.push_back(std::make_unique<LumoStencil>());
        ASSERT_TRUE(layers.back()->begin_before_draw_mask()) << "layer " << i;
        layers.back()->process_before_draw_child();
        EXPECT_EQ(LumoStencil::currentStencilLayer(), i);
        // Children of layer i draw where the bits of layers 0..i are all set.
        GLint ref = 0, mask = 0;
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &mask);
        // One bit per layer, all lower bits included: layer 0 gives 1, layer 2 gives 7 and layer 7
        // gives 255, which uses up the eight bits.
        EXPECT_EQ(ref, (2 << i) - 1);
        EXPECT_EQ(mask & 0xff, (2 << i) - 1);
    }
    // Taken with all eight layers open; the refused begin must leave exactly this state.
    const StencilState inner = StencilState::read();
    LumoStencil ninth;
    EXPECT_FALSE(ninth.begin_before_draw_mask());
    EXPECT_FALSE(ninth.isActive());
    EXPECT_EQ(LumoStencil::currentStencilLayer(), 7);
    expectSameState(StencilState::read(), inner);
    ninth.end(); // not active: gives nothing back
    EXPECT_EQ(LumoStencil::currentStencilLayer(), 7);

    // Destroyed in reverse order, each ends itself.
    while (!layers.empty())
        layers.pop_back();
    EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(LumoStencilTest, StencilChangesEndTheBatchAndAreCounted) {
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.resetStats();
    renderer.drawSolidRect(engine::Rect(0, 0, 10, 10), {255, 0, 0, 255},
                           engine::BlendFunc::alphaPremultiplied());
    {
        LumoStencil stencil;
        ASSERT_TRUE(stencil.begin_before_draw_mask());
        // The red rectangle was drawn before the stencil was switched on: it is on screen.
        EXPECT_GE(renderer.stats().drawCalls, 1u);
        stencil.process_before_draw_child();
        stencil.end();
    }
    EXPECT_GE(renderer.stats().stateChanges, 4u);
    // The inner parentheses keep the commas of the braced colour from splitting the macro's
    // arguments.
    EXPECT_PIXEL_NEAR(5, 5, (engine::Color4B{255, 0, 0, 255}), 1);
}

TEST_F(LumoStencilTest, AnOffscreenScopeStartsMasksAtTheFirstLayerAgain) {
    LumoStencil outer;
    ASSERT_TRUE(outer.begin_before_draw_mask());
    // The temporary takes layer 1 above the open outer one, and its destructor brings the counter
    // back to 0 before the next statement.
    ASSERT_TRUE(LumoStencil().begin_before_draw_mask()); // begins and ends again at once
    EXPECT_EQ(LumoStencil::currentStencilLayer(), 0);
    {
        LumoStencil::OffscreenScope offscreen;
        EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
        LumoStencil inner;
        ASSERT_TRUE(inner.begin_before_draw_mask());
        EXPECT_EQ(LumoStencil::currentStencilLayer(), 0);
    }
    // Locals die in reverse order, so inner ends first and the scope then puts back the layer
    // outer was on.
    EXPECT_EQ(LumoStencil::currentStencilLayer(), 0);
    outer.end();
    EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
}

} // namespace
