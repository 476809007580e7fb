// ScrollSceneBase: the scene base of the list screens, which own one vertical scroll view and
// decorate its two ends with pictures.
//
// A head picture sits just above the top of the list and a tail picture just below its
// bottom; the scroll view's head and tail bounce heights are the pictures' heights, so they
// show exactly when the child pulls the list past its ends. Each time the list is pulled down
// more than 100 points past its top and comes back to it, the head picture changes to the
// next one of its list (a little sequence of pictures over repeated pulls). The tail picture
// never changes after setScrollView.
//
// The derived scene creates its scroll view and container in init, adds the view to itself
// and calls setScrollView with its picture lists. The scene retains the view and becomes its
// delegate; the two holders (on-screen-only nodes, so off-screen pictures cost no drawing)
// live in the container. Call invalidateScrollView after replacing or resizing the container.
// Each picture change drops unused textures before loading the next picture. Render thread
// only.
#pragma once

#include "engine/base/RefPtr.h"
#include "framework/LumoScene.h"
#include "widgets/LumoOnlyInScreenDrawNode.h"
#include "widgets/LumoScrollView.h"

#include <string>
#include <vector>

class ScrollSceneBase : public LumoScene, public LumoScrollViewDelegate {
public:
    // How far past the top (points) a pull must go to change the head picture on its return.
    static constexpr float kHeadPullDistance = 100.0f;

    static ScrollSceneBase* create();

    virtual LumoScrollView* getScrollView() const { return m_scrollView.get(); }
    // Adopts the view: no clipping to its rectangle, vertical, showing the top of the list,
    // this scene as its delegate; copies both lists and shows their first pictures.
    virtual void setScrollView(LumoScrollView* view, const std::vector<std::string>& headImages,
                               const std::vector<std::string>& tailImages);
    void scrollViewDidScroll(LumoScrollView* view) override;
    // Rebuilds the two holders on the current container; nothing without a scroll view.
    virtual void invalidateScrollView();
    // Advance to the next picture of the list (nothing for an empty list; a picture that
    // cannot be loaded leaves the holder empty and the bounce height as it was).
    virtual void changeOverScrollHeadImage();
    virtual void changeOverScrollTailImage();

    bool isPulledPastTop() const { return m_pulledPastTop; }
    int getHeadIndex() const { return m_headIndex; }
    int getTailIndex() const { return m_tailIndex; }
    LumoOnlyInScreenDrawNode* getHeadHolder() const { return m_headHolder.get(); }
    LumoOnlyInScreenDrawNode* getTailHolder() const { return m_tailHolder.get(); }

protected:
    ScrollSceneBase() = default;
    // A view that outlives the scene no longer reports to it.
    ~ScrollSceneBase() override;

private:
    // Empties the holder and shows picture `index` of `images` in it; the picture's height,
    // or a negative value when nothing could be shown.
    float showPicture(LumoOnlyInScreenDrawNode* holder, const std::vector<std::string>& images,
                      int index, const engine::Vec2& anchor);

    engine::RefPtr<LumoScrollView> m_scrollView;
    bool m_pulledPastTop = false;
    engine::RefPtr<LumoOnlyInScreenDrawNode> m_headHolder;
    engine::RefPtr<LumoOnlyInScreenDrawNode> m_tailHolder;
    int m_headIndex = 0;
    int m_tailIndex = 0;
    std::vector<std::string> m_headImages;
    std::vector<std::string> m_tailImages;
};
