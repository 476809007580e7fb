// PopupLoading: the waiting overlay LocalUtil::showLoading puts over a scene: a black layer at
// opacity 128 over the whole popup and the spinner of "main/main_loading.ccbi" at its centre
// (the layout file animates itself; no timeline is started here). It blocks touches and keys
// below it and swallows the back key while shown. Its content is built when it enters the
// stage and dropped when it leaves. Render thread only.
#pragma once

#include "framework/LumoPopupScene.h"

class PopupLoading : public LumoPopupScene {
public:
    static constexpr const char* kLayoutFile = "main/main_loading.ccbi";

    // Autoreleased, or nullptr when init fails.
    static PopupLoading* create();

    void onEnter() override;
    void onExit() override;
    // The back key does nothing while the overlay is shown.
    void onBackClicked() override {}

protected:
    PopupLoading() = default;
};
