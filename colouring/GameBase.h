// GameBase: the scene every screen of the colouring game derives from (the picture menu
// GameMenuScene, the colouring scene GameDrawScene and the ending scene).
//
// It adds to LumoScene a common background ("game/game_main_bg.ccbi", layout mode 2; each
// subclass loads its own over it), the window size, the factory that makes a game scene by
// number, a rule that makes every node tagged "pop" of a loaded layout touchable (touch-down
// command "@pop()"), and one analytics record per visit: the first action a scene logs after
// its entry finished goes out with the event named by logName ("game_menu", "game_draw" with
// "play_time", "game_ending"); later ones are dropped until the next entry.
//
// Leaving the stage stops the background music, removes every child and drops the textures
// nothing uses. The back key only logs "backbtn" (subclasses give it a meaning). Render thread
// only.
#pragma once

#include "framework/LumoScene.h"

#include <json/value.h>

#include <memory>
#include <string>

class GameBase : public LumoScene {
public:
    static constexpr const char* kMainBackgroundFile = "game/game_main_bg.ccbi";
    static constexpr const char* kPopTag = "pop";

    // The game scene of `kind` (1 picture menu, 2 colouring, 3 the ending), new and autoreleased;
    // nullptr for any other kind or when the scene cannot be built.
    static engine::Scene* createGame(int kind);
    // The resource `path` parsed as JSON, or nullptr when it cannot be read or parsed.
    static std::unique_ptr<Json::Value> parseJson(const std::string& path);
    // The persistent flag "sound_enable" (true when absent).
    static bool getSoundEnable();

    bool init() override;
    // LumoScene's loadLayoutFile, then every node tagged "pop" (the root included) gets the
    // touch-down command "@pop()".
    engine::Node* loadLayoutFile(const std::string& file) override;
    // Sends the visit's analytics record, once per visit (see above).
    virtual void sendLog(const std::string& action);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;

    const engine::Size& getWinSize() const { return winSize; }
    bool isLogSent() const { return logSent; }

protected:
    GameBase() = default;
    ~GameBase() override = default;

    std::string mainLayoutFile;
    engine::Size winSize;
    double startTime = 0;
    std::string logName;
    bool logSent = false;
};
