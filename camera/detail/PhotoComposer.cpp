#include "camera/detail/PhotoComposer.h"

#include "engine/base/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstring>

namespace camera_detail {
namespace {

constexpr const char* kTag = "CameraCaptureScene";

// A sprite of the photo's centred square, anchored at its bottom-left corner and scaled to
// fill `side` pixels.
engine::RefPtr<engine::Sprite> squareSprite(engine::Texture2D* photo, int side) {
    const engine::Rect square = centredSquare(photo->getContentSize());
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(photo, square);
    if (!sprite || square.size.width <= 0)
        return nullptr;
    sprite->setAnchorPoint(engine::Vec2::zero());
    sprite->setPosition(engine::Vec2::zero());
    sprite->setScale(static_cast<float>(side) / square.size.width);
    return sprite;
}

} // namespace

engine::Rect centredSquare(const engine::Size& size) {
    const float side = std::min(size.width, size.height);
    return engine::Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
}

engine::RenderTexture* makeRenderTarget(int side) {
    return engine::RenderTexture::create(side, side);
}

std::unique_ptr<engine::Image> drawPhotoSquare(engine::Texture2D* photo, int side,
                                               const TargetMaker& makeTarget) {
    engine::RefPtr<engine::Sprite> sprite = photo ? squareSprite(photo, side) : nullptr;
    engine::RefPtr<engine::RenderTexture> target = sprite ? makeTarget(side) : nullptr;
    if (!target)
        return nullptr;
    target->beginWithClear(0, 0, 0, 1);
    sprite->visit();
    target->end();
    return target->newImage();
}

std::vector<int> mergeSides(int photoSquareSide) {
    std::vector<int> sides;
    for (int side = std::min(photoSquareSide, kMaxMergeSide); side >= kMinMergeSide;
         side = side * 3 / 4)
        sides.push_back(side);
    return sides;
}

// --- PhotoMerge --------------------------------------------------------------------------------

PhotoMerge::PhotoMerge(engine::Texture2D* photo, const CharacterPlacement& character,
                       TargetMaker makeTarget)
    : m_photo(photo), m_character(character), m_characterTexture(character.texture),
      m_makeTarget(std::move(makeTarget)) {
    if (photo && character.previewSide > 0)
        m_sides = mergeSides(static_cast<int>(centredSquare(photo->getContentSize()).size.width));
}

PhotoMerge::~PhotoMerge() = default;

void PhotoMerge::pieceRows(int index, int& bottom, int& height) const {
    bottom = m_side * index / kMergePieces;
    height = m_side * (index + 1) / kMergePieces - bottom;
}

PhotoMerge::Progress PhotoMerge::shrink() {
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "no %d x %d picture for the merged photo: trying smaller", m_side, m_side);
    ++m_sideIndex;
    m_piece = 0;
    m_target.reset();
    m_image.reset();
    return m_sideIndex < m_sides.size() ? Progress::Working : Progress::Failed;
}

PhotoMerge::Progress PhotoMerge::step() {
    if (m_sideIndex >= m_sides.size())
        return Progress::Failed;
    if (m_piece == 0) {
        if (!makeTarget())
            return shrink();
    } else if (m_piece <= kMergePieces) {
        drawBand(m_piece - 1);
    } else if (!readStrip(m_piece - 1 - kMergePieces)) {
        return shrink();
    }
    if (++m_piece <= 2 * kMergePieces)
        return Progress::Working;
    m_target.reset();
    return Progress::Done;
}

bool PhotoMerge::makeTarget() {
    m_side = m_sides[m_sideIndex];
    m_photoSprite = squareSprite(m_photo.get(), m_side);
    m_target = m_photoSprite ? m_makeTarget(m_side) : nullptr;
    if (!m_target)
        return false;
    // Merged pixels per preview point.
    const float k = static_cast<float>(m_side) / m_character.previewSide;
    m_characterSprite =
        m_characterTexture ? engine::Sprite::createWithTexture(m_characterTexture.get()) : nullptr;
    if (m_characterSprite) {
        m_characterSprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_characterSprite->setScale(k * m_character.scale);
        m_characterSprite->setPosition(
            engine::Vec2(m_character.centre.x * k, m_character.centre.y * k));
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(m_side) * m_side * 4);
    m_image = std::make_unique<engine::Image>();
    return m_image->initWithPixels(m_side, m_side, true, std::move(pixels), true);
}

void PhotoMerge::drawBand(int band) {
    int bottom = 0, height = 0;
    pieceRows(band, bottom, height);
    engine::Renderer& renderer = engine::Renderer::getInstance();
    m_target->begin();
    renderer.setScissorEnabled(true);
    renderer.setScissorBox(0, bottom, m_side, height);
    renderer.clear(engine::Color4F{0, 0, 0, 1}, false);
    m_photoSprite->visit();
    if (m_characterSprite)
        m_characterSprite->visit();
    renderer.flush();
    renderer.setScissorEnabled(false);
    m_target->end();
}

bool PhotoMerge::readStrip(int strip) {
    int bottom = 0, height = 0;
    pieceRows(strip, bottom, height);
    engine::Image rows;
    m_target->begin();
    const bool read = engine::readFramebufferPixels(0, bottom, m_side, height, rows);
    m_target->end();
    if (!read)
        return false;
    // GL counts rows from the bottom, the image from the top.
    const size_t rowBytes = static_cast<size_t>(m_side) * 4;
    const size_t top = static_cast<size_t>(m_side - bottom - height);
    std::memcpy(m_image->pixels().data() + top * rowBytes, rows.pixels().data(),
                rowBytes * static_cast<size_t>(height));
    return true;
}

} // namespace camera_detail
