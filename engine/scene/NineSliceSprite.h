// NineSliceSprite: a picture cut into a 3 × 3 grid so it can be stretched to any size while
// its corners keep their pixels (buttons, panels, speech bubbles).
//
// The insets (left, top, right, bottom, in points of the source picture) cut it: the four
// corners are drawn unscaled, the top and bottom edges stretch horizontally, the left and
// right edges vertically, the centre both ways. The cap-insets rectangle is the same cut
// written as the centre cell (origin at the picture's top-left, y down); a zero rectangle
// means the middle third each way. The preferred size is the content size. When the content
// is smaller than two insets together, those corners shrink proportionally instead of
// overlapping. Frames stored rotated in an atlas are refused.
//
// draw() submits nine quads (empty cells skipped) through the renderer with
// getShaderProgram(), so it batches with sprites of the same texture. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

class NineSliceSprite : public NodeRGBA {
public:
    static NineSliceSprite* create(const std::string& file, const Rect& capInsets = Rect::zero());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame,
                                                  const Rect& capInsets = Rect::zero());
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect::zero());

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // Changes the picture; the insets stay and the preferred size is kept.
    bool setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    // The size of the source picture.
    Size getOriginalSize() const;

    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const;
    void setInsets(float left, float top, float right, float bottom);
    float getInsetLeft() const { return m_insetLeft; }
    float getInsetTop() const { return m_insetTop; }
    float getInsetRight() const { return m_insetRight; }
    float getInsetBottom() const { return m_insetBottom; }

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }

    void setBlendFunc(BlendFunc blend) { m_blendFunc = blend; }
    BlendFunc getBlendFunc() const { return m_blendFunc; }

    void draw() override;
    // The quads draw() submits, in node space (for tests and hit-testing tools).
    std::vector<Quad> buildQuads() const;

protected:
    NineSliceSprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    float m_insetLeft = 0, m_insetTop = 0, m_insetRight = 0, m_insetBottom = 0;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
};

} // namespace engine
