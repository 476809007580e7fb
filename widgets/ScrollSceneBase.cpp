/*
 * Dresses a vertical scroll view with pictures that show when it is pulled past either end. Two
 * holder nodes sit at the top and bottom edges of the container, each showing one picture from its
 * list, whose height becomes the bounce height at that end. As the view's delegate, the scene
 * watches the offset and moves to the next head picture once a long pull has sprung back.
 */
#include "widgets/ScrollSceneBase.h"

#include "engine/base/Create.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

using engine::Size;
using engine::Vec2;

ScrollSceneBase* ScrollSceneBase::create() {
    auto* scene = new ScrollSceneBase();
    return engine::finishCreate(scene, scene->init());
}

ScrollSceneBase::~ScrollSceneBase() {
    // Clears the delegate only if it is still this scene, so the view is not left pointing at a
    // destroyed object and another delegate is kept.
    if (m_scrollView && m_scrollView->getDelegate() == this)
        m_scrollView->setDelegate(nullptr);
}

void ScrollSceneBase::setScrollView(LumoScrollView* view,
                                    const std::vector<std::string>& headImages,
                                    const std::vector<std::string>& tailImages) {
    m_scrollView = view;
    if (!view)
        return;
    // The bounce pictures (and panels of the screens) are drawn outside the view rectangle.
    view->setClippingToBounds(false);
    view->setDirection(LumoScrollView::kVertical);
    // Positioned before the scene becomes delegate, so this jump does not reach
    // scrollViewDidScroll here.
    view->setContentOffset(view->minContainerOffset(), false);
    view->setDelegate(this);
    m_headImages = headImages;
    m_tailImages = tailImages;
    view->setHeadBounceHeight(0);
    view->setTailBounceHeight(0);
    // The holders must exist before the two picture calls, which give up without one and leave the
    // bounce heights at zero.
    invalidateScrollView();
    changeOverScrollHeadImage();
    changeOverScrollTailImage();
}

void ScrollSceneBase::invalidateScrollView() {
    if (!m_scrollView || !m_scrollView->getContainer())
        return;
    if (m_headHolder)
        m_headHolder->removeFromParent();
    if (m_tailHolder)
        m_tailHolder->removeFromParent();
    m_headHolder = LumoOnlyInScreenDrawNode::create();
    m_tailHolder = LumoOnlyInScreenDrawNode::create();
    if (!m_headHolder || !m_tailHolder)
        return;
    engine::Node* container = m_scrollView->getContainer();
    // The size is read once, so the holders stay put if the container is resized until this runs
    // again. New holders are empty until the next picture change.
    const Size& size = container->getContentSize();
    m_headHolder->setPosition(Vec2(size.width / 2, size.height));
    m_tailHolder->setPosition(Vec2(size.width / 2, 0));
    container->addChild(m_headHolder.get());
    container->addChild(m_tailHolder.get());
}

float ScrollSceneBase::showPicture(LumoOnlyInScreenDrawNode* holder,
                                   const std::vector<std::string>& images, int index,
                                   const Vec2& anchor) {
    if (!holder)
        return -1;
    // The old sprite goes first, since a texture it still uses would not count as unused in the
    // purge below.
    holder->removeAllChildren();
    // Only one picture per holder stays resident.
    engine::TextureCache::getInstance().removeUnusedTextures();
    engine::Sprite* sprite = engine::Sprite::create(images[static_cast<size_t>(index)]);
    if (!sprite)
        return -1;
    sprite->setAnchorPoint(anchor);
    holder->addChild(sprite);
    return sprite->getContentSize().height;
}

void ScrollSceneBase::changeOverScrollHeadImage() {
    if (m_headImages.empty())
        return;
    m_headIndex = (m_headIndex + 1) % static_cast<int>(m_headImages.size());
    // The anchor is the picture's bottom centre, so it rises above the content; the tail uses the
    // top centre and hangs below. A negative height means no picture was made, and the earlier
    // bounce height stays.
    const float height = showPicture(m_headHolder.get(), m_headImages, m_headIndex, Vec2(0.5f, 0));
    if (height >= 0 && m_scrollView)
        m_scrollView->setHeadBounceHeight(height);
}

void ScrollSceneBase::changeOverScrollTailImage() {
    if (m_tailImages.empty())
        return;
    m_tailIndex = (m_tailIndex + 1) % static_cast<int>(m_tailImages.size());
    const float height = showPicture(m_tailHolder.get(), m_tailImages, m_tailIndex, Vec2(0.5f, 1));
    if (height >= 0 && m_scrollView)
        m_scrollView->setTailBounceHeight(height);
}

void ScrollSceneBase::scrollViewDidScroll(LumoScrollView* view) {
    if (!view)
        return;
    const float y = view->getContentOffset().y;
    const float top = view->minContainerOffset().y;
    // Two thresholds keep the picture from changing while it is in view. If top is -500 and
    // kHeadPullDistance were 80, reaching -590 arms the flag, -540 on the way back does nothing,
    // and -500 clears it and changes the picture.
    if (m_pulledPastTop && y >= top) {
        m_pulledPastTop = false;
        changeOverScrollHeadImage();
    } else if (!m_pulledPastTop && y < top - kHeadPullDistance) {
        m_pulledPastTop = true;
    }
}
