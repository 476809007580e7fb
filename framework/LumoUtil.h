// LumoUtil: static helpers every scene of the system uses.
//
//  - Finding nodes by string tag, integer tag or class. Every search is depth first in
//    pre-order, children in child-list order; a null entry ends a child list. "depth" counts
//    levels below the start node (0: the start node alone). A null start node finds nothing.
//    Results are appended to a RefVector, which keeps them alive while the caller works on them.
//  - Collecting and switching the touch and key receivers of a subtree (the engine's
//    TouchEnableProtocol and KeypadEnableProtocol), as a popup does for the scene below it.
//  - A resized copy of a sprite, drawn once into a render texture (needs a current GL context).
//  - Reading layout files for an owner, and starting a named timeline of a loaded file.
//  - Random numbers from a WELL1024a generator, seeded once from the time of day.
//  - Milliseconds since 1970 from the engine's clock.
//  - The language code on which resource directories and texts depend, with a process-wide
//    override, and the preferred language-region list reduced to the supported languages.
//
// Process-wide state: the language override and the random generator's state, neither
// synchronised. Render thread only.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "framework/detail/NodeWalk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class LayoutOwner;
class Sprite;
} // namespace engine

class LumoUtil {
public:
    static constexpr int kUnlimitedDepth = 999999;

    // --- finding nodes -------------------------------------------------------------------
    // The first node carrying the string tag; the start node only when includeSelf.
    static engine::Node* findFirstChildByTag(engine::Node* node, const std::string& tag,
                                             bool includeSelf);
    // The same with the engine's integer tag.
    static engine::Node* findFirstChildByTag(engine::Node* node, int tag, bool includeSelf);
    // Appends every node carrying the string tag, the start node included, to full depth.
    static void findAllChildsByTag(engine::Node* node, const std::string& tag,
                                   engine::RefVector<engine::Node>& list);
    static void findAllChildsByTag(engine::Node* node, const std::string& tag,
                                   engine::RefVector<engine::Node>& list, int depth,
                                   bool includeSelf);
    static void findAllChildsByTag(engine::Node* node, int tag,
                                   engine::RefVector<engine::Node>& list);
    static void findAllChildsByTag(engine::Node* node, int tag,
                                   engine::RefVector<engine::Node>& list, int depth,
                                   bool includeSelf);
    // Appends the start node (when includeSelf) and every descendant to `depth` levels that
    // is a T (an engine::Ref type, since the list retains); with T = engine::Node that is every
    // node.
    template <typename T>
    static void findAllChildsByClass(engine::Node* node, engine::RefVector<T>& list, int depth,
                                     bool includeSelf);

    // The point, in the node's own space, lies in (0, 0, width, height), edges included.
    static bool isPositionInsideNode(const engine::Node* node, const engine::Vec2& point);
    // (width / 2, height / 2) of the content size; (0, 0) for no node.
    static engine::Vec2 getCenterOfContentSize(const engine::Node* node);

    // --- touch and key receivers ---------------------------------------------------------
    // Appends every node of the subtree (the start node only when includeSelf) that implements
    // the touch-enable interface and is enabled now, in pre-order; the search goes on below
    // disabled receivers.
    static void findAllTouchEnable(engine::Node* node, bool includeSelf,
                                   engine::RefVector<engine::Node>& list);
    static engine::RefVector<engine::Node> findAllTouchEnable(engine::Node* node, bool includeSelf);
    static void findAllKeyPadEnable(engine::Node* node, bool includeSelf,
                                    engine::RefVector<engine::Node>& list);
    static engine::RefVector<engine::Node> findAllKeyPadEnable(engine::Node* node,
                                                               bool includeSelf);
    // setTouchEnabled(on) / setKeypadEnabled(on) on each receiver in the list, in order;
    // entries that are not receivers are passed over.
    static void setAllTouchEnable(const engine::RefVector<engine::Node>& list, bool on);
    static void setAllKeyPadEnable(const engine::RefVector<engine::Node>& list, bool on);

    // --- sprites -------------------------------------------------------------------------
    // A new sprite, owned by the caller (one reference, not autoreleased), showing the source
    // sprite's texture frame scaled to width x height pixels: the frame is drawn once into an
    // RGBA8 render texture of that size, whose sprite is detached and kept upright. nullptr when
    // the source is nullptr or the render texture cannot be made (logged). A source without a
    // texture gives a transparent sprite of that size.
    static engine::Sprite* newResizedSprite(engine::Sprite* source, int width, int height);

    // --- layout files and timelines ------------------------------------------------------
    // Reads a layout file with a new reader over the shared loader registry. `owner` (may be
    // nullptr) answers the reader's hooks; percent positions and sizes of the root resolve
    // against `parentSize`. The root, autoreleased, or nullptr (the reader logs why). The
    // file's commands may load files in turn (motion files): a file loaded again inside its
    // own load, or a load nested deeper than kMaxNestedLoads, is refused with a log line
    // naming the chain.
    static engine::Node* loadLayout(const std::string& file, engine::LayoutOwner* owner,
                                    const engine::Size& parentSize);
    // The same with the director's window size as parent size.
    static engine::Node* loadLayout(const std::string& file, engine::LayoutOwner* owner);
    // Registers the system's own layout classes ("LumoClipLayer", "LumoMaskSprite",
    // "LumoClipNode", "LumoScrollView"; installed by the widgets, LumoSystemClasses.h) with
    // the shared loader registry unless it has them. loadLayout does it before every file it
    // reads, so they are back after the registry was purged.
    static void registerSystemLayoutLoaders();
    static constexpr size_t kMaxNestedLoads = 16;
    // When the node's unnamed user object is a timeline manager with a timeline `name`,
    // starts it from its beginning with a tween duration of 0 and answers true; false
    // otherwise. `flag` is accepted for callers that pass one; the engine's timeline start
    // takes no such option, so it changes nothing.
    static bool runAnimationForSequenceName(engine::Node* node, const std::string& name, bool flag);

    // --- time ----------------------------------------------------------------------------
    // Milliseconds since 1970 of the engine's clock: seconds * 1000 + microseconds / 1000.
    static int64_t getMillisecondNow();

    // --- random numbers (WELL1024a) ------------------------------------------------------
    // x * u, with u the next generator output / 2^32 (0 <= u < 1). The first call seeds the
    // C library's rand() with the clock's seconds and fills the state from it.
    static double random_raw(double x);
    static float random(float x);
    // a + random_raw(b - a).
    static float random(float a, float b);
    // random_raw(n) truncated toward zero: 0 ... n - 1 for positive n.
    static int random_int(int n);
    // (seconds * 1000000 + microseconds of the time of day) modulo n; the raw value for n = 0.
    static int64_t random_int_from_time(int n);

    // Replaces the generator's state (32 words and the index, taken modulo 32) and marks it
    // seeded, so a test can predict the outputs.
    static void setRandomStateForTesting(const uint32_t state[32], unsigned index);
    // Forgets the state: the next random_raw seeds again from the clock.
    static void resetRandomForTesting();

    // --- language ------------------------------------------------------------------------
    // The override when it is not empty; otherwise the two-letter code of the device language
    // the application reports ("en" for a value outside the table).
    static std::string getCurrentLanguageCode();
    // Sets the override; an empty code removes it.
    static void setCurrentLanguageCode(const std::string& code);
    // The lower-cased language starts with "zh" and the lower-cased region is hk, tw or mo.
    static bool isTranditionalChinese(const std::string& language, const std::string& region);
    // The application's preferred language-region texts ("ko-KR"), in order, each whose
    // language part (before the first "-") is not a supported language replaced by "en-US".
    static std::vector<std::string> getPreferredLanguageAndRegions();

private:
    LumoUtil() = delete;
};

template <typename T>
void LumoUtil::findAllChildsByClass(engine::Node* node, engine::RefVector<T>& list, int depth,
                                    bool includeSelf) {
    lumo_detail::walkPreOrder(node, depth, includeSelf, [&list](engine::Node* candidate) {
        if (T* match = dynamic_cast<T*>(candidate))
            list.pushBack(match);
        return false;
    });
}
