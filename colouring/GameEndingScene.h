// GameEndingScene: the celebration after a drawing was saved. It shows the saved picture (the
// sprite tagged "save_image" of "game/game_ending_bg.ccbi" gets the file of the drawing
// settings' save path), and once its entry has finished: after 0.5 s the motion
// "game/game_ending_motion.ccbi" rises from the bottom centre, after 1 s the end sound plays
// (its Korean recording when the language is Korean), and a second after the motion's
// auto-play timeline has ended the scene logs "draw_completed" and goes back to the picture
// menu, where the picture just coloured is still the one in the middle. The back key only logs
// "backbtn". Render thread only.
#pragma once

#include "colouring/GameBase.h"

#include <string>

class GameEndingScene : public GameBase {
public:
    static constexpr const char* kBackgroundFile = "game/game_ending_bg.ccbi";
    static constexpr const char* kMotionFile = "game/game_ending_motion.ccbi";
    static constexpr const char* kSavedImageTag = "save_image";
    static constexpr const char* kEndEffect = "sound/game/game_end_effect.mp3";
    static constexpr const char* kEndEffectKorean = "sound/game/game_end_effect_ko.mp3";
    static constexpr float kMotionDelay = 0.5f;
    static constexpr float kSoundDelay = 1.0f;
    static constexpr float kMenuDelayAfterMotion = 1.0f;

    static GameEndingScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void sendLog(const std::string& action) override;

    // The motion, from the bottom centre; the way back to the menu follows it.
    void addEffect();
    void addEffectSound();
    // Logs "draw_completed" and replaces the scene by the picture menu.
    void goDrawMenu();

    // The end sound for the current language.
    static std::string endEffect();

protected:
    GameEndingScene() = default;
};
