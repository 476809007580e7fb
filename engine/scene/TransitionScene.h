// TransitionScene: a scene that shows the change from the outgoing scene to the incoming
// one over a duration, then makes the incoming scene the running scene (finish()).
//
// The director replaces the running scene by the transition; the transition takes over the
// outgoing scene and lets subclasses animate both. Every step tolerates a missing outgoing
// scene, so a subclass may release the outgoing scene early (after taking a snapshot) and
// forget it with dropOutgoingScene().
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* incoming);
    bool initWithDuration(float duration, Scene* incoming);
    ~TransitionScene() override;

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }

    // Ends the transition: shows the incoming scene, hides the outgoing one, and asks the
    // director to make the incoming scene the running scene on the next frame.
    virtual void finish();
    void hideOutShowIn();

    void visit() override;
    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    // Sends the outgoing scene its exit now and, with clean-up on replace, cleans it up and
    // releases it; the later steps then skip it.
    void dropOutgoingScene();
    // Whether the incoming scene is drawn over the outgoing one.
    virtual bool incomingSceneOnTop() const { return true; }

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0;
    bool m_outSceneExited = false;
};

} // namespace engine
