/*
 * Turns the bytes of a layout file into a live node tree with a timeline manager on its root. Both
 * entry points end in build(), which decodes the document, creates the nodes depth first through
 * the registered loaders, then adds the timelines, whose tracks need the finished nodes. An
 * embedded file runs through build() again with its own FileBuild while the placeholder's record
 * is being loaded, and finishEmbedded() then puts its root in the placeholder's place. The nested
 * builds share the reader's list of open files, which stops cycles, and its first-error text. A
 * failed node fails its file and those that embed it, while a bad property or track is logged and
 * skipped.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

namespace {

// Marks a name whose key has not been worked out yet. It must differ from Unknown, which is a
// valid result that is cached like the others.
constexpr LayoutPropertyKey kKeyNotComputed = static_cast<LayoutPropertyKey>(0xFF);
// Marks a class whose loader has not been looked up. Null cannot serve here, because it means that
// the registry has no such loader. It is only compared, never dereferenced.
const LayoutNodeLoader* const kLoaderNotLooked = reinterpret_cast<const LayoutNodeLoader*>(1);

} // namespace

// The state of one file while it is built.
struct LayoutReader::FileBuild {
    // The context keeps pointers to this document, to `name` and to `keys`, so a FileBuild must
    // stay where it is while the file is built.
    LayoutDocument document;
    std::string name;
    // May be null; the hooks are then skipped.
    LayoutOwner* owner = nullptr;
    LayoutLoadContext context;
    std::vector<LayoutPropertyKey> keys;          // by string id
    std::vector<const LayoutNodeLoader*> loaders; // by string id of class names
    // Null until buildNode() has reached the record. For a placeholder it holds the embedded root,
    // so the placeholder's tracks act on that root.
    std::vector<Node*> nodes;                     // final node of each record
    // Kept because tracks are converted after the whole tree is built, when the context holds the
    // parent size of the last node.
    std::vector<Size> parentSizes;                // what each record's percents resolve against
    // Record indices rather than nodes, since the embedded root is not yet in `nodes` when
    // finishEmbedded() adds to this list.
    std::vector<uint32_t> visibleTrackNodes;      // placeholders that start from visible
    RefPtr<Node> root;
};

LayoutReader::LayoutReader(const LayoutLoaderRegistry& registry) : m_registry(registry) {}

Node* LayoutReader::read(const std::string& file, LayoutOwner* owner, const Size& parentSize) {
    // An owner's hook may read another file with this reader while a file is being read: that
    // read starts a chain of its own and the outer chain continues afterwards.
    std::vector<std::string> outer = std::move(m_openFiles);
    // A moved-from vector has an unspecified content, so it is emptied explicitly before the new
    // chain starts.
    m_openFiles.clear();
    m_lastError.clear();
    Node* root = readNamed(file, owner, parentSize, true);
    m_openFiles = std::move(outer);
    return root;
}

// Percent values of the root resolve against the window size: a width of 50 percent in a window
// 1280 wide gives 640 points.
Node* LayoutReader::read(const std::string& file, LayoutOwner* owner) {
    return read(file, owner, Director::getInstance()->getWinSize());
}

// Only the outermost bytes come from the caller; embedded files are still fetched through
// loadBytes(). `name` appears in log lines and enters the chain of open files, so a file that
// embeds this same name is refused.
Node* LayoutReader::readBytes(const uint8_t* data, size_t size, const std::string& name,
                              LayoutOwner* owner, const Size& parentSize) {
    std::vector<std::string> outer = std::move(m_openFiles);
    m_openFiles.clear();
    m_lastError.clear();
    Node* root = build(data, size, name, owner, parentSize, true);
    m_openFiles = std::move(outer);
    return root;
}

// Only the first line is kept. Failures are reported from the inside out, so this is the actual
// cause, and the "not loaded" lines of the containing files do not replace it.
void LayoutReader::recordFailure(const std::string& line) {
    if (m_lastError.empty())
        m_lastError = line;
}

// A source that is set replaces the file system completely: when it answers false, there is no
// second try on disk.
bool LayoutReader::loadBytes(const std::string& name, std::vector<uint8_t>& out) const {
    if (m_source)
        return m_source(name, out);
    const FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(name);
    return !path.empty() && files.readFile(path, out);
}

Node* LayoutReader::readNamed(const std::string& name, LayoutOwner* owner, const Size& parentSize,
                              bool startAutoPlay) {
    std::vector<uint8_t> bytes;
    if (!loadBytes(name, bytes)) {
        const std::string line = name + ": " + layoutErrorName(LayoutError::FileUnreadable) + ": " +
                                 layoutErrorDescription(LayoutError::FileUnreadable);
        logWrite(LogPriority::Error, "layout", line);
        recordFailure(line);
        return nullptr;
    }
    if (bytes.size() > kLayoutMaxFileSize) {
        const std::string line = name + ": " + layoutErrorName(LayoutError::FileTooLarge) + ": " +
                                 layoutErrorDescription(LayoutError::FileTooLarge);
        logWrite(LogPriority::Error, "layout", line);
        recordFailure(line);
        return nullptr;
    }
    return build(bytes.data(), bytes.size(), name, owner, parentSize, startAutoPlay);
}

// `startAutoPlay` is true for the outermost file only. For an embedded file finishEmbedded()
// decides, because the placeholder may choose another timeline, stretch it, or delay it until the
// root is shown.
Node* LayoutReader::build(const uint8_t* data, size_t size, const std::string& name,
                          LayoutOwner* owner, const Size& parentSize, bool startAutoPlay) {
    FileBuild file;
    file.name = name;
    file.owner = owner;
    std::string message;
    // Decoding checks the indices of the document, which is why the code after this point uses
    // them without range checks.
    if (decodeLayout(data, size, file.document, name, &message) != LayoutError::Ok) {
        recordFailure(message);
        return nullptr;
    }
    const LayoutDocument& document = file.document;

    // Property names -> keys, once per file.
    file.keys.assign(document.strings.size(), kKeyNotComputed);
    for (const LayoutProperty& property : document.properties) {
        LayoutPropertyKey& key = file.keys[property.name];
        if (key == kKeyNotComputed)
            key = layoutPropertyKey(document.text(property.name));
    }
    // Filled on demand by buildNode(), so a class used by many nodes is looked up in the registry
    // once per file.
    file.loaders.assign(document.strings.size(), kLoaderNotLooked);
    file.nodes.assign(document.nodes.size(), nullptr);
    file.parentSizes.assign(document.nodes.size(), Size());

    LayoutLoadContext& context = file.context;
    context.m_document = &file.document;
    context.m_fileName = &file.name;
    context.m_keys = &file.keys;
    context.m_picturesOptional = m_picturesOptional;
    // context.fail() and recordFailure() thus write to the same text, whichever of them meets the
    // first failure.
    context.m_error = &m_lastError;
    // Called from a loader while a node of this file is being made, so m_openFiles then ends with
    // this file. `size` is the size that the embedded root's percents resolve against.
    context.m_readEmbedded = [this, owner](const std::string& path, const Size& size) -> Node* {
        if (std::find(m_openFiles.begin(), m_openFiles.end(), path) != m_openFiles.end()) {
            std::string chain;
            for (const std::string& open : m_openFiles)
                chain += open + " -> ";
            const std::string line = path + ": the file embeds itself (" + chain + path + ")";
            logWrite(LogPriority::Error, "layout", line);
            recordFailure(line);
            return nullptr;
        }
        // The outermost file is in the list too, so its size equals the level of the file about to
        // be opened. With a limit of 2, a -> b may still open c (size 2), but a -> b -> c may not
        // open a fourth file (size 3).
        if (m_openFiles.size() > kMaxEmbeddingDepth) {
            const std::string line = path + ": embedded files nest deeper than " +
                                     std::to_string(kMaxEmbeddingDepth) + " levels";
            logWrite(LogPriority::Error, "layout", line);
            recordFailure(line);
            return nullptr;
        }
        if (m_missingEmbeddedAllowed) {
            std::vector<uint8_t> probe;
            if (!loadBytes(path, probe)) {
                logPrint(LogPriority::Warn, "layout",
                         "%s: the embedded file is not at hand; "
                         "an empty node stands in for it",
                         path.c_str());
                // The empty node carries a manager without timelines, as a built root carries its
                // own, so finishEmbedded() handles both alike.
                Node* stand = Node::create();
                stand->setUserObject(TimelineManager::create(stand));
                return stand;
            }
            // The bytes are already here, so they are built directly instead of being loaded a
            // second time by readNamed().
            return build(probe.data(), probe.size(), path, owner, size, false);
        }
        return readNamed(path, owner, size, false);
    };

    m_openFiles.push_back(name);
    Node* root = buildNode(file, 0, nullptr, parentSize);
    const bool built = root && buildTimelines(file);
    // Removed on success and failure alike. Otherwise a second, legitimate embedding of the same
    // file beside the first would be taken for a cycle.
    m_openFiles.pop_back();
    if (!built) {
        const std::string line = name + ": the file was not loaded";
        logWrite(LogPriority::Error, "layout", line);
        recordFailure(line);
        return nullptr;
    }
    if (startAutoPlay)
        TimelineManager::of(root)->runAutoPlayTimeline(0);
    return root; // autoreleased by its loader; `file.root` lets go of its own reference
}

// Builds one record and its subtree, parents before children. Null means the whole file fails, and
// each caller up the recursion returns at once.
Node* LayoutReader::buildNode(FileBuild& file, uint32_t index, Node* parent,
                              const Size& parentSize) {
    const LayoutDocument& document = file.document;
    const LayoutNode& record = document.nodes[index];
    LayoutLoadContext& context = file.context;
    // One context serves all nodes of the file, so these fields are set anew for each record; a
    // selector left from the previous node would otherwise pass to this one.
    context.m_node = index;
    context.m_parentSize = parentSize;
    context.m_selector = kNoString;

    // A reference into the cache, so the assignment below stores the result for later nodes of the
    // class.
    const LayoutNodeLoader*& loader = file.loaders[record.className];
    if (loader == kLoaderNotLooked)
        loader = m_registry.findRaw(document.text(record.className));
    if (!loader) {
        context.fail("unknown class (no loader is registered for it)");
        return nullptr;
    }
    RefPtr<Node> node = loader->createNode(context);
    // Tested before the null check, so a loader that gave its own reason does not get the vaguer
    // message below on top.
    if (context.failed())
        return nullptr;
    if (!node) {
        context.fail("its loader could not make the node");
        return nullptr;
    }
    for (const LayoutProperty& property : document.propertiesOf(index)) {
        const LayoutPropertyView view{file.keys[property.name], document.text(property.name),
                                      &property.value};
        if (!loader->applyProperty(node, view, context))
            context.warn("unknown property '" + std::string(view.name) + "'; ignored");
        if (context.failed())
            return nullptr;
    }
    // Copied out because the context is shared and the next buildNode() resets its selector.
    const StringId selector = context.m_selector;
    if (auto* placeholder = dynamic_cast<LayoutFileNode*>(node.get())) {
        // From here on `node` is the embedded root: the parent, the owner's hooks, the tracks and
        // this record's children all get it, and the placeholder is let go.
        node = finishEmbedded(file, index, placeholder);
        if (!node)
            return nullptr;
    }
    // The node is attached, or made the root, before the hooks run, since they receive file.root
    // as their target even for the root itself.
    if (parent)
        parent->addChild(node);
    else
        file.root = node;
    file.nodes[index] = node;
    file.parentSizes[index] = parentSize;

    // The name is stored on the item even without an owner; the owner is needed only for the
    // callback.
    if (selector != kNoString)
        if (auto* item = dynamic_cast<MenuItem*>(node.get()))
            item->setSelectorName(document.strings.c_str(selector));
    if (file.owner) {
        if (record.memberName != kNoString)
            file.owner->assignMemberVariable(file.root, document.strings.c_str(record.memberName),
                                             node);
        if (selector != kNoString)
            if (auto* item = dynamic_cast<MenuItem*>(node.get()))
                if (MenuHandler handler = file.owner->resolveMenuSelector(
                        file.root, item, document.strings.c_str(selector)))
                    item->setCallback(std::move(handler));
    }

    // Read after the properties and the owner's hooks, so a size changed by a hook already counts
    // for the children's percent values.
    const Size childParentSize = node->getContentSize();
    for (uint32_t child : document.childrenOf(index))
        if (!buildNode(file, child, node, childParentSize))
            return nullptr;
    return node;
}

Node* LayoutReader::finishEmbedded(FileBuild& file, uint32_t index, Node* placeholderNode) {
    auto* placeholder = static_cast<LayoutFileNode*>(placeholderNode);
    // Holds its own reference, because clearing the placeholder's pointer further down drops the
    // one that the placeholder had.
    RefPtr<Node> embedded = placeholder->getEmbeddedNode();
    LayoutLoadContext& context = file.context;
    context.m_node = index;
    if (!embedded) {
        context.fail("the embedded-file node names no file");
        return nullptr;
    }
    TimelineManager* manager = TimelineManager::of(embedded);
    const bool startFromVisible = placeholder->isStartFromVisible();

    // Each timeline of this file hides and shows the content once at its start.
    if (startFromVisible && placeholder->isVisible())
        file.visibleTrackNodes.push_back(index);

    if (manager) {
        // Set before the timeline is started below, so that it already runs with the stretched
        // times. With an empty timeline name the embedded file keeps its own auto-play choice.
        manager->setStretchFactor(placeholder->getStretchFactor());
        const std::string& name = placeholder->getTimelineName();
        if (!name.empty() && !manager->setAutoPlayTimeline(name)) {
            logPrint(LogPriority::Warn, "layout", "Unexpected timeline Name '%s'!\n", name.c_str());
            manager->clearAutoPlayTimeline();
        }
        if (!startFromVisible && manager->getAutoPlayTimeline() >= 0)
            manager->runAutoPlayTimeline(0);
    }

    // The embedded root takes the placeholder's place.
    embedded->setPosition(placeholder->getPosition());
    embedded->setRotation(placeholder->getRotation());
    embedded->setScaleX(placeholder->getScaleX());
    embedded->setScaleY(placeholder->getScaleY());
    embedded->setSkewX(placeholder->getSkewX());
    embedded->setSkewY(placeholder->getSkewY());
    embedded->setTag(placeholder->getTag());
    embedded->setZOrder(placeholder->getZOrder());
    embedded->setVisible(placeholder->isVisible());
    for (const std::string& tag : placeholder->getTagStrs())
        embedded->addTagStr(tag);
    placeholder->setEmbeddedNode(nullptr);
    // Installed after setVisible() above, so that copying the placeholder's visibility is not
    // taken for the content being shown or hidden.
    if (startFromVisible)
        embedded->setNodePropertyChangeListener(NodePropertyChangeListener_ForLayoutFile::create());
    return embedded;
}

namespace {

// Converts a file keyframe to the manager's form. The channel dictates the value type; any other
// type gives false, and the caller then drops the whole track.
bool keyframeValue(const LayoutKeyframe& source, TimelineManager::Channel channel,
                   LayoutLoadContext& context, const Size& parentSize,
                   TimelineManager::Keyframe& out) {
    using Channel = TimelineManager::Channel;
    out.time = source.time;
    out.easing = source.easing;
    out.rate = source.easingRate;
    const PropertyValue& value = source.value;
    switch (channel) {
    case Channel::Position:
        if (const auto* p = std::get_if<LayoutPosition>(&value)) {
            // Each axis has its own unit. x = 25 percent with a parent 640 wide becomes 160
            // points, while y may stay in points. The result is fixed at load and does not follow
            // later changes of the parent's size.
            const float x =
                p->unitX == LengthUnit::Percent ? p->x * parentSize.width / 100.0f : p->x;
            const float y =
                p->unitY == LengthUnit::Percent ? p->y * parentSize.height / 100.0f : p->y;
            out.value[0] = x, out.value[1] = y;
            return true;
        }
        return false;
    case Channel::AnchorPoint:
    case Channel::Skew:
        if (const auto* p = std::get_if<LayoutPoint>(&value)) {
            out.value[0] = p->x, out.value[1] = p->y;
            return true;
        }
        return false;
    case Channel::Scale:
        if (const auto* s = std::get_if<LayoutScale>(&value)) {
            out.value[0] = s->x, out.value[1] = s->y;
            return true;
        }
        return false;
    case Channel::Rotation:
        if (const auto* f = std::get_if<float>(&value)) {
            out.value[0] = *f;
            return true;
        }
        return false;
    case Channel::Opacity:
        if (const auto* o = std::get_if<LayoutOpacity>(&value)) {
            // Opacity, and colour below, keep their 0..255 range and are not scaled to 0..1.
            out.value[0] = o->value;
            return true;
        }
        return false;
    case Channel::Color:
        if (const auto* c = std::get_if<Color3B>(&value)) {
            out.value[0] = c->r, out.value[1] = c->g, out.value[2] = c->b;
            return true;
        }
        return false;
    case Channel::Visible:
        if (const auto* b = std::get_if<bool>(&value)) {
            out.value[0] = *b ? 1.0f : 0.0f;
            return true;
        }
        return false;
    case Channel::DisplayFrame:
        if (const auto* f = std::get_if<LayoutSpriteFrame>(&value)) {
            // A frame that cannot be found gives null but still counts as a keyframe, so a missing
            // picture does not discard the track.
            out.frame = context.spriteFrame(*f);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

// Needs the finished tree, as tracks refer to nodes by record index. Unusable tracks are logged
// and skipped, so this step does not fail the file.
bool LayoutReader::buildTimelines(FileBuild& file) {
    const LayoutDocument& document = file.document;
    Node* root = file.root;
    RefPtr<TimelineManager> manager = TimelineManager::create(root);
    manager->setFileName(file.name);
    root->setUserObject(manager);
    LayoutLoadContext& context = file.context;

    // All timelines are added before any is filled, because a chained index may point forward, for
    // example from timeline 0 to timeline 1.
    for (const LayoutTimeline& timeline : document.timelines)
        manager->addTimeline(std::string(document.text(timeline.name)), timeline.length);
    for (uint32_t t = 0; t < document.timelines.size(); ++t) {
        const LayoutTimeline& timeline = document.timelines[t];
        manager->setChainedTimeline(static_cast<int>(t), timeline.chainedTimeline);
        for (const LayoutTrack& track : document.tracksOf(t)) {
            // Makes the warnings below name the track's node instead of the last one built.
            context.m_node = track.node;
            const std::string_view property = document.text(track.property);
            TimelineManager::Channel channel;
            if (!TimelineManager::channelForProperty(property, channel)) {
                context.warn("timeline '" + std::string(document.text(timeline.name)) +
                             "': property '" + std::string(property) +
                             "' cannot be animated; track ignored");
                continue;
            }
            std::vector<TimelineManager::Keyframe> keyframes;
            keyframes.reserve(track.keyframeCount);
            bool typesMatch = true;
            for (const LayoutKeyframe& source : document.keyframesOf(track)) {
                TimelineManager::Keyframe keyframe;
                if (!keyframeValue(source, channel, context, file.parentSizes[track.node],
                                   keyframe)) {
                    typesMatch = false;
                    break;
                }
                keyframes.push_back(std::move(keyframe));
            }
            if (!typesMatch) {
                context.warn("timeline '" + std::string(document.text(timeline.name)) +
                             "': the keyframes of '" + std::string(property) +
                             "' have the wrong type; track ignored");
                continue;
            }
            if (keyframes.empty())
                continue; // a track without keyframes animates nothing
            // The manager refuses a second track for the same node and channel, so the first one
            // in file order stays.
            if (!manager->addTrack(static_cast<int>(t), file.nodes[track.node], channel,
                                   std::move(keyframes)))
                context.warn("timeline '" + std::string(document.text(timeline.name)) +
                             "': a second track of '" + std::string(property) + "'; ignored");
        }
    }
    for (uint32_t index : file.visibleTrackNodes)
        manager->addVisibleTrack(file.nodes[index]);
    // A separate pass, so the owner's hook is first called when the tracks of all timelines are in
    // place. The callback is added even when the owner gives no action.
    for (uint32_t t = 0; t < document.timelines.size(); ++t) {
        for (const LayoutCallbackKeyframe& callback : document.callbacksOf(t)) {
            const std::string text(document.text(callback.text));
            Action* action = file.owner ? file.owner->resolveCallFuncSelector(root, text) : nullptr;
            manager->addCallback(static_cast<int>(t), callback.time, text, action);
        }
    }
    // Only selects the timeline. Starting it is left to build() for the outermost file and to
    // finishEmbedded() for an embedded one.
    manager->setAutoPlayTimeline(document.autoPlayTimeline);
    return true;
}

} // namespace engine
