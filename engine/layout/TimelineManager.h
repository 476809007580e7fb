// TimelineManager: plays the timelines of one loaded layout file.
//
// The layout reader makes one manager per file it reads and stores it as the unnamed user
// object of the file's root node (TimelineManager::of(root) finds it). The root retains the
// manager; the manager does not retain the root (its "root" is the node it belongs to), but
// it retains every other node it animates, so a node removed from the tree while a timeline
// runs is never touched after it was freed.
//
// Timing: a running timeline advances through a per-frame timer of the root node on the
// director's scheduler, so it advances only while the root is running (in the scene) and not
// paused, by exactly the frame's dt (1/60 s in virtual time). Starting a timeline applies its
// state at time 0 at once (continuous tracks take their value at 0; "instant" tracks - visible
// and sprite frames - apply each of their keyframes at 0 in order); each frame then sets every
// continuous track to its value at the new time and applies the instant keyframes the frame
// passed, in order. A keyframe at time k is therefore in effect from the first frame whose
// end reaches k (k = 0.5 s: frame 30). Before its first keyframe a track holds the value the
// node had when the file was read.
//
// Callback keyframes: the action the reader's owner gave for each runs once per pass, in the
// frame that reaches its time, in time order (a copy is started on the root and stepped once
// when the action is instant; other actions are run through the root's action manager). A
// callback may start, stop or re-target timelines: the rest of the frame's pass is then
// dropped.
//
// The stretch factor multiplies every keyframe and callback time and every length (2: the
// timeline takes twice as long). At the end of a timeline the completion callback is told,
// then the chained timeline (if any) starts, carrying over the time the frame went past the
// end so loops stay on the frame grid.
//
// Render thread only.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/layout/LayoutDocument.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;
class SpriteFrame;

class TimelineManager : public Ref {
public:
    // What the manager animates on a node.
    enum class Channel : uint8_t {
        Position,
        AnchorPoint,
        Scale,
        Rotation,
        Skew,
        Opacity,
        Color,
        Visible,      // instant
        DisplayFrame, // instant
    };
    struct Keyframe {
        float time = 0;
        Easing easing = Easing::Linear;
        float rate = 0;
        float value[3] = {0, 0, 0}; // x/y, r/g/b, opacity, angle, visible as 0/1
        RefPtr<SpriteFrame> frame;  // DisplayFrame only
    };

    // An empty manager for `root` (the reader uses it; tests may build timelines by hand).
    static TimelineManager* create(Node* root);
    // The manager stored on `node` (its unnamed user object), or null.
    static TimelineManager* of(Node* node);

    Node* getRootNode() const { return m_root; }

    // --- building (the reader) ---
    // Adds a timeline; returns its id. `chained` may be set later.
    int addTimeline(const std::string& name, float length);
    void setChainedTimeline(int timeline, int chained);
    // Adds a track of `channel` for `node` with its keyframes (time order). The node is
    // retained unless it is the root. False when a track of that channel for that node
    // exists already in the timeline, or an argument is out of range.
    bool addTrack(int timeline, Node* node, Channel channel, std::vector<Keyframe> keyframes);
    // Adds a callback keyframe (kept in time order) with the text it came from and its action
    // (may be null: nothing runs).
    void addCallback(int timeline, float time, const std::string& text, Action* action);
    // The channel a layout property name animates; false for names that cannot be animated.
    static bool channelForProperty(std::string_view name, Channel& channel);

    // --- timelines ---
    size_t getTimelineCount() const { return m_timelines.size(); }
    // The id of the timeline `name`, or -1.
    int findTimeline(const std::string& name) const;
    bool hasTimeline(const std::string& name) const { return findTimeline(name) >= 0; }
    std::vector<std::string> getTimelineNames() const;
    // The first timeline of the file (id 0), or "" when there is none.
    std::string getFirstTimelineName() const;
    // The length of a timeline with the stretch factor applied; -1 for an unknown name.
    float getTimelineDuration(const std::string& name) const;
    float getTimelineDuration(int timeline) const;
    int getChainedTimeline(int timeline) const;

    // --- auto-play ---
    int getAutoPlayTimeline() const { return m_autoPlay; }
    std::string getAutoPlayTimelineName() const;
    // False (and unchanged) for an unknown name.
    bool setAutoPlayTimeline(const std::string& name);
    void setAutoPlayTimeline(int timeline);
    void clearAutoPlayTimeline() { m_autoPlay = -1; }

    // --- playing ---
    // Starts the timeline from its beginning. With a tween duration above 0 the continuous
    // tracks first move from their current values to their values at time 0 over that time.
    // False (and a log line) for an unknown timeline, and for a start made from inside
    // kMaxNestedStarts starts whose callbacks at time 0 are running (timelines that start
    // themselves or each other from there would otherwise never return): that one is logged
    // with the file's name and not made, and the starts around it go on.
    bool runTimeline(const std::string& name, float tweenDuration = 0);
    bool runTimeline(int timeline, float tweenDuration = 0);
    // Starts the auto-play timeline; false when there is none.
    bool runAutoPlayTimeline(float tweenDuration = 0);
    // Stops whatever runs; nodes keep their current values.
    void stopAll();
    bool isRunning() const { return m_running >= 0; }
    // The running timeline's name, "" when none runs.
    std::string getRunningTimelineName() const;
    int getRunningTimeline() const { return m_running; }
    // Seconds since the running timeline started (stretched time, tween excluded).
    float getElapsed() const { return static_cast<float>(m_elapsed); }

    // Keyframe times are multiplied by `factor` (finite and above 0; others are refused with a
    // log line). Applies to timelines started afterwards and to the running one.
    void setStretchFactor(float factor);
    float getStretchFactor() const { return m_stretch; }

    // Called with the manager and the timeline's name each time a timeline reaches its end
    // (before its chained timeline starts).
    using CompletedCallback = std::function<void(TimelineManager*, const std::string&)>;
    void setCompletedCallback(CompletedCallback callback) { m_completed = std::move(callback); }

    // In every timeline where `node` has no visible track, adds one holding two instant
    // keyframes at time 0: hidden, then shown. Each start of such a timeline therefore hides
    // and shows the node once (an embedded file's visibility listener restarts its timeline).
    void addVisibleTrack(Node* node);
    // Moves every track of `from` onto `to` (an embedded file's root replacing its placeholder).
    void replaceNode(Node* from, Node* to);

    // Re-targets the manager: the timelines must animate exactly one node; that node's tracks
    // are moved onto `target`, `target` becomes the root (it keeps the manager alive as its
    // named user object kMotionUserObject, replacing an earlier one), and the timeline
    // `timelineName` (the auto-play timeline when the name is empty) starts at once. Answers
    // the timeline's id (0 or more); -1 when that timeline does not exist (nothing changes);
    // -2 when the timelines animate no node or more than one node, or `target` is null
    // (nothing changes).
    int retarget(Node* target, const std::string& timelineName);
    static constexpr const char* kMotionUserObject = "#motionTimelineManager";

    static constexpr unsigned kMaxNestedStarts = 8;

    // The name of the file the timelines came from, for log lines ("" when built by hand).
    void setFileName(const std::string& name) { m_fileName = name; }
    const std::string& getFileName() const { return m_fileName; }

    // For tests: the number of passes the running timeline completed (chained restarts).
    unsigned getCompletedPasses() const { return m_passes; }

protected:
    explicit TimelineManager(Node* root);
    ~TimelineManager() override;

private:
    struct Track {
        Node* node = nullptr;
        Channel channel = Channel::Position;
        std::vector<Keyframe> keyframes;
        float base[3] = {0, 0, 0}; // the node's value before the first keyframe
        RefPtr<SpriteFrame> baseFrame;
        float tweenFrom[3] = {0, 0, 0};
        size_t cursor = 0; // instant tracks: keyframes applied so far in this pass
    };
    struct Callback {
        float time = 0;
        std::string text;
        RefPtr<Action> action;
    };
    struct Timeline {
        std::string name;
        float length = 0;
        int chained = -1;
        std::vector<Track> tracks;
        std::vector<Callback> callbacks;
    };

    void retainNode(Node* node);
    void captureBase(Track& track) const;
    void schedule();
    void unschedule();
    void tick(float dt);
    // Starts `timeline` at time 0; false when a callback changed what runs.
    bool begin(int timeline);
    // Applies the running timeline at stretched time `t`; false when a callback changed what
    // runs (the pass is over).
    bool advanceTo(double t);
    void applyValue(Track& track, const float* value, SpriteFrame* frame);
    void evaluate(const Track& track, double t, float* out) const;
    bool runCallback(Callback& callback);

    Node* m_root = nullptr;
    std::string m_fileName;
    std::vector<Timeline> m_timelines;
    std::vector<RefPtr<Node>> m_retained;
    int m_autoPlay = -1;
    int m_running = -1;
    double m_elapsed = 0;
    double m_tweenDuration = 0;
    double m_tweenElapsed = 0;
    bool m_tweening = false;
    size_t m_callbackCursor = 0;
    unsigned m_generation = 0; // changes with every start, stop and re-target
    unsigned m_passes = 0;
    float m_stretch = 1;
    std::string m_scheduleKey;
    Node* m_scheduledOn = nullptr;
    CompletedCallback m_completed;
};

} // namespace engine
