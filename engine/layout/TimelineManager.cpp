/*
 * Plays keyframed timelines on nodes: each timeline holds tracks, one per node and channel, and
 * time-ordered callbacks that run actions on the root. Timelines are added first, then tracks and
 * callbacks by index; starting one schedules a per-frame tick on the root, which advances the
 * elapsed time, poses the nodes, fires callbacks and follows chains. Times are stored unstretched
 * and multiplied by the stretch factor when read. Applying values and running callbacks can lead
 * back into this class, so starts, stops and chain steps raise a generation counter, and loops
 * that see it change give up their pass.
 */
#include "engine/layout/TimelineManager.h"

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Times closer than this count as equal: frame times are sums of float dts.
constexpr double kTimeEpsilon = 1e-5;
// Chained restarts one frame may run through (a zero-length loop would never end).
constexpr int kMaxPassesPerFrame = 64;
// Timeline starts now running their callbacks at time 0, one inside the other (render thread).
unsigned g_nestedStarts = 0;
constexpr float kPi = 3.14159265358979f;

// Maps linear progress to eased progress, where 0 is the earlier keyframe's value and 1 the later
// one's. The back and elastic curves can leave that range on purpose.
float easeProgress(Easing easing, float rate, float t) {
    // The time tolerance in evaluate() can yield a progress slightly below 0, and std::pow of a
    // negative base with a fractional exponent is NaN, so the clamp has to come first.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
    case Easing::Instant:
        return 0;
    case Easing::Linear:
        return t;
    // With rate 2, half the time gives 0.25 here and about 0.71 in EaseOut, which uses the inverse
    // exponent. A rate of 0 or less falls back to 2.
    case Easing::EaseIn:
        return std::pow(t, rate > 0 ? rate : 2.0f);
    case Easing::EaseOut:
        return std::pow(t, 1.0f / (rate > 0 ? rate : 2.0f));
    // Two mirrored power curves joined at t = 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    case Easing::EaseInOut: {
        const float r = rate > 0 ? rate : 2.0f;
        const float u = t * 2;
        return u < 1 ? 0.5f * std::pow(u, r) : 1.0f - 0.5f * std::pow(2 - u, r);
    }
    // Dips below 0 before rising: t = 0.5 gives about -0.088, so the value first moves away from
    // its target. BackOut mirrors this and reaches about 1.088 at t = 0.5.
    case Easing::BackIn: {
        const float s = 1.70158f;
        return t * t * ((s + 1) * t - s);
    }
    case Easing::BackOut: {
        const float s = 1.70158f;
        const float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Easing::BackInOut: {
        const float s = 1.70158f * 1.525f;
        float u = t * 2;
        if (u < 1)
            return 0.5f * (u * u * ((s + 1) * u - s));
        u -= 2;
        return 0.5f * (u * u * ((s + 1) * u + s)) + 1;
    }
    case Easing::SineIn:
        return 1 - std::cos(t * kPi * 0.5f);
    case Easing::SineOut:
        return std::sin(t * kPi * 0.5f);
    case Easing::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1);
    // Four parabolas that meet at 1 on each boundary, so the curve has no jumps. Between the
    // touches it falls back to 0.75, then 0.9375, then 0.984375. The offsets and limits depend on
    // each other and must change together.
    case Easing::BounceOut: {
        if (t < 1 / 2.75f)
            return 7.5625f * t * t;
        if (t < 2 / 2.75f) {
            const float u = t - 1.5f / 2.75f;
            return 7.5625f * u * u + 0.75f;
        }
        if (t < 2.5f / 2.75f) {
            const float u = t - 2.25f / 2.75f;
            return 7.5625f * u * u + 0.9375f;
        }
        const float u = t - 2.625f / 2.75f;
        return 7.5625f * u * u + 0.984375f;
    }
    // Here the rate is the length of one oscillation, as a share of the whole span, not an
    // exponent.
    case Easing::ElasticOut: {
        // The ends are returned exactly because the formula still carries a sine scaled by 2^-10
        // at t = 1, which could leave the node slightly off its keyframe.
        if (t <= 0 || t >= 1)
            return t;
        const float period = rate > 0 ? rate : 0.3f;
        const float s = period / 4;
        return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
    }
    }
    return t;
}

// These channels cannot be interpolated. They are applied keyframe by keyframe through a cursor,
// and tweens leave them out.
bool isInstantChannel(TimelineManager::Channel channel) {
    return channel == TimelineManager::Channel::Visible ||
           channel == TimelineManager::Channel::DisplayFrame;
}

// Number of floats a channel uses in base, tweenFrom and keyframe values. It must agree with what
// captureBase() writes and applyValue() reads.
int channelWidth(TimelineManager::Channel channel) {
    using Channel = TimelineManager::Channel;
    switch (channel) {
    case Channel::Position:
    case Channel::AnchorPoint:
    case Channel::Scale:
    case Channel::Skew:
        return 2;
    case Channel::Color:
        return 3;
    default:
        return 1;
    }
}

// Rounds and limits to 0..255. Overshooting easings can produce values such as 262 or -4, which
// would wrap in a plain cast to a byte.
uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

// The new manager is autoreleased, so it must be given an owner, such as a node's user object, to
// outlive the current pool.
TimelineManager* TimelineManager::create(Node* root) {
    return static_cast<TimelineManager*>((new TimelineManager(root))->autorelease());
}

// Looks only at the unnamed user object and gives null when that is empty or of another type. A
// manager that retarget() stored under kMotionUserObject is not looked up here.
TimelineManager* TimelineManager::of(Node* node) {
    return node ? dynamic_cast<TimelineManager*>(node->getUserObject()) : nullptr;
}

// The manager's own address in the key keeps several managers scheduled on one node from replacing
// or removing each other's tick.
TimelineManager::TimelineManager(Node* root) : m_root(root) {
    char key[48];
    std::snprintf(key, sizeof(key), "#timelines@%p", static_cast<void*>(this));
    m_scheduleKey = key;
}

TimelineManager::~TimelineManager() {
    // The node may be in its own destructor (it releases us last); only its address is used.
    if (m_scheduledOn)
        Director::getInstance()->getScheduler()->unschedule(m_scheduleKey, m_scheduledOn);
}

// The match is exact and case-sensitive. On false, `channel` is left untouched.
bool TimelineManager::channelForProperty(std::string_view name, Channel& channel) {
    static const struct {
        std::string_view name;
        Channel channel;
    } kChannels[] = {
        {"position", Channel::Position},
        {"anchorPoint", Channel::AnchorPoint},
        {"scale", Channel::Scale},
        {"rotation", Channel::Rotation},
        {"skew", Channel::Skew},
        {"opacity", Channel::Opacity},
        {"color", Channel::Color},
        {"visible", Channel::Visible},
        {"displayFrame", Channel::DisplayFrame},
    };
    for (const auto& entry : kChannels)
        if (entry.name == name) {
            channel = entry.channel;
            return true;
        }
    return false;
}

// ---- building ----

int TimelineManager::addTimeline(const std::string& name, float length) {
    Timeline timeline;
    timeline.name = name;
    // A negative, infinite or NaN length becomes 0, which keeps the end test in tick() meaningful.
    timeline.length = std::isfinite(length) && length > 0 ? length : 0;
    m_timelines.push_back(std::move(timeline));
    return static_cast<int>(m_timelines.size() - 1);
}

// Both timelines must have been added already: an index that does not exist yet clears the chain
// to -1. A timeline may be chained to itself, which makes it loop.
void TimelineManager::setChainedTimeline(int timeline, int chained) {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()))
        return;
    m_timelines[static_cast<size_t>(timeline)].chained =
        chained >= 0 && chained < static_cast<int>(m_timelines.size()) ? chained : -1;
}

void TimelineManager::retainNode(Node* node) {
    // The root is left out because it owns this manager through its user object; a reference back
    // would form a cycle that neither side could release.
    if (!node || node == m_root)
        return;
    for (const RefPtr<Node>& kept : m_retained)
        if (kept.get() == node)
            return;
    m_retained.emplace_back(node);
}

// Stores the value the node has at this moment. Playback shows it until a track's first keyframe
// is reached. For a node that lacks the channel's type, such as opacity on a node that is no
// NodeRGBA, the base stays as it was.
void TimelineManager::captureBase(Track& track) const {
    Node* node = track.node;
    float* base = track.base;
    switch (track.channel) {
    case Channel::Position:
        base[0] = node->getPositionX(), base[1] = node->getPositionY();
        break;
    case Channel::AnchorPoint:
        base[0] = node->getAnchorPoint().x, base[1] = node->getAnchorPoint().y;
        break;
    case Channel::Scale:
        base[0] = node->getScaleX(), base[1] = node->getScaleY();
        break;
    case Channel::Rotation:
        base[0] = node->getRotation();
        break;
    case Channel::Skew:
        base[0] = node->getSkewX(), base[1] = node->getSkewY();
        break;
    case Channel::Opacity:
        if (auto* rgba = dynamic_cast<NodeRGBA*>(node))
            base[0] = rgba->getOpacity();
        break;
    case Channel::Color:
        if (auto* rgba = dynamic_cast<NodeRGBA*>(node)) {
            const Color3B color = rgba->getColor();
            base[0] = color.r, base[1] = color.g, base[2] = color.b;
        }
        break;
    case Channel::Visible:
        base[0] = node->isVisible() ? 1.0f : 0.0f;
        break;
    case Channel::DisplayFrame:
        if (auto* sprite = dynamic_cast<Sprite*>(node))
            track.baseFrame = sprite->displayFrame();
        else if (auto* nine = dynamic_cast<NineSliceSprite*>(node))
            track.baseFrame = nine->getSpriteFrame();
        break;
    }
}

// Keyframes must come in ascending time, since evaluate() and the cursors scan them forwards. The
// node's own properties must be set before this call, because its current value becomes the
// track's base.
bool TimelineManager::addTrack(int timeline, Node* node, Channel channel,
                               std::vector<Keyframe> keyframes) {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()) || !node ||
        keyframes.empty())
        return false;
    Timeline& target = m_timelines[static_cast<size_t>(timeline)];
    // Two tracks of one timeline on the same node and channel would overwrite each other on every
    // pass, so the second is refused.
    for (const Track& track : target.tracks)
        if (track.node == node && track.channel == channel)
            return false;
    Track track;
    track.node = node;
    track.channel = channel;
    track.keyframes = std::move(keyframes);
    captureBase(track);
    retainNode(node);
    target.tracks.push_back(std::move(track));
    return true;
}

void TimelineManager::addCallback(int timeline, float time, const std::string& text,
                                  Action* action) {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()))
        return;
    std::vector<Callback>& callbacks = m_timelines[static_cast<size_t>(timeline)].callbacks;
    Callback callback{time, text, RefPtr<Action>(action)};
    // Kept in time order; equal times keep the order they were added in.
    const auto at = std::upper_bound(callbacks.begin(), callbacks.end(), time,
                                     [](float t, const Callback& c) { return t < c.time; });
    callbacks.insert(at, std::move(callback));
}

void TimelineManager::addVisibleTrack(Node* node) {
    if (!node)
        return;
    // Covers only the timelines added so far. Both keyframes share one time, so a run that reaches
    // it hides the node and shows it again straight away. A timeline that already tracks the
    // node's visibility keeps its own track, since addTrack() refuses the second.
    for (int t = 0; t < static_cast<int>(m_timelines.size()); ++t) {
        Keyframe hidden;
        hidden.easing = Easing::Instant;
        hidden.value[0] = 0;
        Keyframe shown = hidden;
        shown.value[0] = 1;
        addTrack(t, node, Channel::Visible, {hidden, shown});
    }
}

// Moves the tracks but not their captured bases: until a first keyframe is reached, `to` is given
// the values `from` had. The old node stays retained.
void TimelineManager::replaceNode(Node* from, Node* to) {
    if (!from || !to || from == to)
        return;
    for (Timeline& timeline : m_timelines)
        for (Track& track : timeline.tracks)
            if (track.node == from)
                track.node = to;
    retainNode(to);
}

// ---- queries ----

int TimelineManager::findTimeline(const std::string& name) const {
    for (size_t i = 0; i < m_timelines.size(); ++i)
        if (m_timelines[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> TimelineManager::getTimelineNames() const {
    std::vector<std::string> names;
    for (const Timeline& timeline : m_timelines)
        names.push_back(timeline.name);
    return names;
}

std::string TimelineManager::getFirstTimelineName() const {
    return m_timelines.empty() ? std::string() : m_timelines.front().name;
}

float TimelineManager::getTimelineDuration(const std::string& name) const {
    return getTimelineDuration(findTimeline(name));
}

float TimelineManager::getTimelineDuration(int timeline) const {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()))
        return -1;
    // The played duration: a length of 2 with a stretch factor of 1.5 gives 3.
    return m_timelines[static_cast<size_t>(timeline)].length * m_stretch;
}

int TimelineManager::getChainedTimeline(int timeline) const {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()))
        return -1;
    return m_timelines[static_cast<size_t>(timeline)].chained;
}

std::string TimelineManager::getAutoPlayTimelineName() const {
    return m_autoPlay >= 0 ? m_timelines[static_cast<size_t>(m_autoPlay)].name : std::string();
}

// An unknown name leaves the earlier choice in place, whereas the index overload clears it to -1
// when out of range.
bool TimelineManager::setAutoPlayTimeline(const std::string& name) {
    const int timeline = findTimeline(name);
    if (timeline < 0)
        return false;
    m_autoPlay = timeline;
    return true;
}

void TimelineManager::setAutoPlayTimeline(int timeline) {
    m_autoPlay = timeline >= 0 && timeline < static_cast<int>(m_timelines.size()) ? timeline : -1;
}

std::string TimelineManager::getRunningTimelineName() const {
    return m_running >= 0 ? m_timelines[static_cast<size_t>(m_running)].name : std::string();
}

void TimelineManager::setStretchFactor(float factor) {
    if (!std::isfinite(factor) || factor <= 0) {
        logPrint(LogPriority::Warn, "layout",
                 "timelines: a stretch factor of %g is refused (it must be above 0)",
                 static_cast<double>(factor));
        return;
    }
    // The running timeline keeps its place: its elapsed time scales along.
    if (m_running >= 0)
        m_elapsed *= static_cast<double>(factor) / m_stretch;
    m_stretch = factor;
}

// ---- playing ----

void TimelineManager::schedule() {
    if (m_scheduledOn == m_root || !m_root)
        return;
    unschedule();
    // The lambda holds a bare `this`, so the entry must be gone before the manager dies; the
    // destructor sees to that. Interval 0 asks for a call each frame.
    m_root->schedule([this](float dt) { tick(dt); }, m_scheduleKey, 0);
    m_scheduledOn = m_root;
}

void TimelineManager::unschedule() {
    if (!m_scheduledOn)
        return;
    m_scheduledOn->unschedule(m_scheduleKey);
    m_scheduledOn = nullptr;
}

bool TimelineManager::runTimeline(const std::string& name, float tweenDuration) {
    const int timeline = findTimeline(name);
    if (timeline < 0) {
        logPrint(LogPriority::Warn, "layout", "timelines: there is no timeline '%s'", name.c_str());
        return false;
    }
    return runTimeline(timeline, tweenDuration);
}

bool TimelineManager::runAutoPlayTimeline(float tweenDuration) {
    return m_autoPlay >= 0 && runTimeline(m_autoPlay, tweenDuration);
}

// Replaces whatever is running. True means the timeline was started, even if one of its callbacks
// at time 0 has already stopped it or started another.
bool TimelineManager::runTimeline(int timeline, float tweenDuration) {
    if (timeline < 0 || timeline >= static_cast<int>(m_timelines.size()) || !m_root)
        return false;
    if (g_nestedStarts >= kMaxNestedStarts) {
        logPrint(LogPriority::Error, "layout",
                 "%s: timeline '%s' not started: more than %u timeline starts inside each "
                 "other's callbacks at time 0 (timelines that start themselves or each other)",
                 m_fileName.empty() ? "(timelines)" : m_fileName.c_str(),
                 m_timelines[static_cast<size_t>(timeline)].name.c_str(), kMaxNestedStarts);
        return false;
    }
    // Callbacks at time 0 run now and may remove the root from its parent, or drop us.
    RefPtr<TimelineManager> keepAlive(this);
    RefPtr<Node> rootAlive(m_root);
    // Tells any advanceTo() or tick() further up the call stack that its run is over, so it stops
    // before touching the new run's cursors.
    ++m_generation;
    m_passes = 0;
    m_running = timeline;
    // Comes before begin(): a callback at time 0 may call stopAll(), and scheduling afterwards
    // would leave a tick behind for a stopped manager.
    schedule();
    // With a tween, begin() is put off until tick() has finished the blend, so instant channels
    // and callbacks at time 0 wait as well.
    if (std::isfinite(tweenDuration) && tweenDuration > 0) {
        m_tweening = true;
        m_tweenDuration = tweenDuration;
        m_tweenElapsed = 0;
        for (Track& track : m_timelines[static_cast<size_t>(timeline)].tracks) {
            if (isInstantChannel(track.channel))
                continue;
            // Works on a copy because captureBase() writes to base, and the track's real base must
            // survive for later runs.
            Track current = track;
            captureBase(current); // the node's value now
            std::copy(std::begin(current.base), std::end(current.base), track.tweenFrom);
        }
        return true;
    }
    begin(timeline);
    return true;
}

// Starts a timeline from time 0 and returns false when something started or stopped a run
// meanwhile; the caller must then leave the playback state alone.
bool TimelineManager::begin(int timeline) {
    m_tweening = false;
    m_running = timeline;
    m_elapsed = 0;
    m_callbackCursor = 0;
    const unsigned generation = m_generation;
    for (Track& track : m_timelines[static_cast<size_t>(timeline)].tracks) {
        track.cursor = 0;
        // Returns instant channels to their base, since a replay would otherwise keep the last
        // run's final state until the first keyframe. Other channels get their base from
        // evaluate().
        if (isInstantChannel(track.channel))
            applyValue(track, track.base, track.baseFrame);
        if (generation != m_generation)
            return false;
    }
    // The callbacks at time 0 run inside this start; starts they make nest in it.
    ++g_nestedStarts;
    const bool done = advanceTo(0);
    --g_nestedStarts;
    return done;
}

// Nodes keep the values they have now, and the completion callback is not called. Longer actions
// already started by callbacks are not stopped here.
void TimelineManager::stopAll() {
    ++m_generation;
    m_running = -1;
    m_tweening = false;
    unschedule();
}

// Computes a track's value at stretched time `t` without changing the track. Example: linear
// keyframes of 10 at 1 s and 30 at 3 s give 15 at t = 1.5. With a stretch factor of 2 they lie at
// 2 s and 6 s, and t = 3 gives 15 again.
void TimelineManager::evaluate(const Track& track, double t, float* out) const {
    const std::vector<Keyframe>& keyframes = track.keyframes;
    const int width = channelWidth(track.channel);
    const double stretch = m_stretch;
    if (t + kTimeEpsilon < keyframes.front().time * stretch) {
        std::copy(track.base, track.base + width, out);
        return;
    }
    // The last keyframe whose time was reached.
    size_t k = 0;
    // Where several keyframes share a time, the scan passes on to the last of them, so the value
    // jumps there.
    while (k + 1 < keyframes.size() && keyframes[k + 1].time * stretch <= t + kTimeEpsilon)
        ++k;
    const Keyframe& from = keyframes[k];
    // After the last keyframe its value is held; an instant keyframe holds its own until the next
    // is reached.
    if (k + 1 == keyframes.size() || from.easing == Easing::Instant) {
        std::copy(from.value, from.value + width, out);
        return;
    }
    const Keyframe& to = keyframes[k + 1];
    const double span = (to.time - from.time) * stretch;
    const float progress = span > 0 ? static_cast<float>((t - from.time * stretch) / span) : 1.0f;
    const float eased = easeProgress(from.easing, from.rate, progress);
    for (int i = 0; i < width; ++i)
        out[i] = from.value[i] + (to.value[i] - from.value[i]) * eased;
}

// Reads only as many floats as channelWidth() gives, so callers may leave the rest unset. `frame`
// matters to DisplayFrame alone, where null keeps the current picture.
void TimelineManager::applyValue(Track& track, const float* value, SpriteFrame* frame) {
    Node* node = track.node;
    switch (track.channel) {
    case Channel::Position:
        node->setPosition(value[0], value[1]);
        break;
    case Channel::AnchorPoint:
        node->setAnchorPoint(Vec2(value[0], value[1]));
        break;
    case Channel::Scale:
        node->setScaleX(value[0]);
        node->setScaleY(value[1]);
        break;
    case Channel::Rotation:
        node->setRotation(value[0]);
        break;
    case Channel::Skew:
        node->setSkewX(value[0]);
        node->setSkewY(value[1]);
        break;
    case Channel::Opacity:
        if (auto* rgba = dynamic_cast<NodeRGBA*>(node))
            rgba->setOpacity(toByte(value[0]));
        break;
    case Channel::Color:
        if (auto* rgba = dynamic_cast<NodeRGBA*>(node))
            rgba->setColor(Color3B{toByte(value[0]), toByte(value[1]), toByte(value[2])});
        break;
    case Channel::Visible:
        node->setVisible(value[0] != 0);
        break;
    case Channel::DisplayFrame:
        if (!frame)
            break;
        if (auto* sprite = dynamic_cast<Sprite*>(node))
            sprite->setDisplayFrame(frame);
        else if (auto* nine = dynamic_cast<NineSliceSprite*>(node))
            nine->setSpriteFrame(frame);
        break;
    }
}

// Returns false when the action led to another start or stop, which ends the caller's pass. A
// callback without an action counts as done.
bool TimelineManager::runCallback(Callback& callback) {
    if (!callback.action)
        return true;
    const unsigned generation = m_generation;
    // Each run gets its own clone, as a started action carries a target and progress of its own
    // and the stored one must be fit for replays.
    RefPtr<Action> action = callback.action->clone();
    if (!action)
        return true;
    auto* finite = dynamic_cast<FiniteTimeAction*>(action.get());
    if (finite && finite->getDuration() <= 0) {
        // An instant action does its one thing now, in the frame that reached its time.
        action->startWithTarget(m_root);
        action->step(0);
        action->stop();
    } else {
        // From here the action runs on the root at its own pace, apart from the timeline's clock.
        m_root->runAction(action);
    }
    return generation == m_generation;
}

// Brings the running timeline to stretched time `t`. Tracks go first, so that callbacks find the
// nodes already posed for that time. Returns false when the run was replaced on the way.
bool TimelineManager::advanceTo(double t) {
    const unsigned generation = m_generation;
    Timeline& timeline = m_timelines[static_cast<size_t>(m_running)];
    const double stretch = m_stretch;
    for (Track& track : timeline.tracks) {
        if (isInstantChannel(track.channel)) {
            // A long frame may pass several instant keyframes; each is applied once and in order,
            // unlike the other channels, which go straight to their value at `t`.
            while (track.cursor < track.keyframes.size() &&
                   track.keyframes[track.cursor].time * stretch <= t + kTimeEpsilon) {
                const Keyframe& keyframe = track.keyframes[track.cursor++];
                applyValue(track, keyframe.value, keyframe.frame);
                if (generation != m_generation)
                    return false;
            }
        } else {
            float value[3];
            evaluate(track, t, value);
            applyValue(track, value, nullptr);
        }
    }
    while (m_callbackCursor < timeline.callbacks.size() &&
           timeline.callbacks[m_callbackCursor].time * stretch <= t + kTimeEpsilon) {
        // The cursor moves on before the action runs, because a start made inside the action
        // resets it for the new run.
        Callback& callback = timeline.callbacks[m_callbackCursor++];
        RefPtr<Action> keep = callback.action;
        if (!runCallback(callback))
            return false;
    }
    return true;
}

void TimelineManager::tick(float dt) {
    if (m_running < 0)
        return;
    // A callback may remove the root (the last reference to it, and so to us): both live
    // until the frame's pass is over.
    RefPtr<TimelineManager> keepAlive(this);
    RefPtr<Node> rootAlive(m_root);
    double step = dt;
    if (m_tweening) {
        m_tweenElapsed += step;
        // Capped at 1 so that a long frame lands on the target rather than beyond it.
        const double progress = std::min(1.0, m_tweenElapsed / m_tweenDuration);
        const unsigned generation = m_generation;
        Timeline& timeline = m_timelines[static_cast<size_t>(m_running)];
        for (Track& track : timeline.tracks) {
            if (isInstantChannel(track.channel))
                continue;
            float target[3];
            // The blend aims at the pose of time 0: the first keyframe if it lies there, otherwise
            // the base.
            evaluate(track, 0, target);
            float value[3];
            for (int i = 0; i < 3; ++i)
                value[i] = track.tweenFrom[i] +
                           (target[i] - track.tweenFrom[i]) * static_cast<float>(progress);
            applyValue(track, value, nullptr);
            if (generation != m_generation)
                return;
        }
        if (m_tweenElapsed + kTimeEpsilon < m_tweenDuration)
            return;
        // Time beyond the tween goes to the timeline: a 0.3 s tween fed two 0.2 s frames passes on
        // 0.1 s. It is added after begin(), which sets the elapsed time to 0.
        step = std::max(0.0, m_tweenElapsed - m_tweenDuration);
        if (!begin(m_running))
            return;
    }
    m_elapsed += step;
    // Each pass plays one timeline, so short chained ones can finish within a frame. If a 0.001 s
    // loop gets a 0.1 s frame, 64 passes use 0.064 s and about 0.036 s stays in m_elapsed for the
    // next tick.
    for (int pass = 0; pass < kMaxPassesPerFrame && m_running >= 0; ++pass) {
        const unsigned generation = m_generation;
        const int running = m_running;
        const double length =
            static_cast<double>(m_timelines[static_cast<size_t>(running)].length) * m_stretch;
        const bool ended = m_elapsed + kTimeEpsilon >= length;
        // An ending timeline is advanced to exactly its length, not past it, so that keyframes and
        // callbacks at the end are reached and later ones are not.
        if (!advanceTo(ended ? length : m_elapsed))
            return;
        if (!ended)
            return;
        // Counts the timelines finished since runTimeline() last set it to 0; chained starts carry
        // the count on.
        ++m_passes;
        const unsigned passes = m_passes;
        const std::string name = m_timelines[static_cast<size_t>(running)].name;
        if (m_completed) {
            // Called through a copy, as the callback may replace m_completed while it is running.
            CompletedCallback completed = m_completed;
            completed(this, name);
            // A timeline started or stopped by the completion callback takes precedence over the
            // chain.
            if (generation != m_generation)
                return;
        }
        const int chained = m_timelines[static_cast<size_t>(running)].chained;
        if (chained < 0) {
            m_running = -1;
            ++m_generation;
            unschedule();
            return;
        }
        // The time past the end carries over; a zero-length timeline ends the frame.
        const double overflow = length > 0 ? std::max(0.0, m_elapsed - length) : 0.0;
        ++m_generation;
        if (!begin(chained))
            return;
        m_passes = passes;
        // Set after begin(), which zeroes it. If a 1 s timeline ends at 1.3 s, the chained one
        // continues at 0.3 s in the next pass.
        m_elapsed = overflow;
        if (length <= 0)
            return;
    }
}

// Moves all tracks of all timelines to `target` and starts one timeline there, returning its
// index. An empty name means the auto-play timeline. Returns -1 when there is no such timeline,
// and -2 for a null target or when the tracks do not animate exactly one node. These checks come
// before any change, so a refusal leaves playback as it was.
int TimelineManager::retarget(Node* target, const std::string& timelineName) {
    const int timeline = timelineName.empty() ? m_autoPlay : findTimeline(timelineName);
    if (timeline < 0)
        return -1;
    if (!target)
        return -2;
    Node* animated = nullptr;
    for (const Timeline& t : m_timelines)
        for (const Track& track : t.tracks) {
            if (animated && track.node != animated)
                return -2;
            animated = track.node;
        }
    if (!animated)
        return -2;

    RefPtr<TimelineManager> keepAlive(this);
    // Must precede the changes below: it unschedules from the old node, which clearing m_retained
    // may release.
    stopAll();
    for (Timeline& t : m_timelines)
        for (Track& track : t.tracks) {
            track.node = target;
            // Bases are taken afresh, so the motion starts from the target's own values instead of
            // the old node's.
            captureBase(track);
        }
    m_root = target;
    m_retained.clear(); // the target is the root now: it keeps us, we do not keep it
    target->setUserObject(kMotionUserObject, this);
    runTimeline(timeline, 0);
    return timeline;
}

} // namespace engine
