/*
 * Turns the JSON source of a layout into an engine LayoutDocument and gathers the problems it
 * finds as text lines, so one run can report many mistakes. The source is parsed, then the node
 * tree is compiled, then the timelines that refer to nodes by path, and last the references that
 * need the whole file or other files. Small free helpers convert single JSON values. One Compiler
 * object holds the state these steps share: the document builder, the tables from paths to node
 * indices, the errors and the files read. A bad piece is reported and skipped while the rest goes
 * on, and the finished document is encoded and decoded once as a last check when no error was
 * found.
 */
#include "tools/layoutc/LayoutCompiler.h"

#include "engine/layout/LayoutBinary.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace layoutc {

using engine::LayoutDocument;
using engine::LayoutKeyframe;
using engine::LayoutPropertySpec;
using engine::LayoutSchema;
using engine::PropertyType;
using engine::PropertyValue;
namespace fs = std::filesystem;

namespace {

// The size test comes first because the subtraction is unsigned: for a text shorter than the
// suffix it would wrap round to a huge position and compare would throw.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads the whole file as raw bytes. Binary mode matters because lineOf counts newlines at byte
// offsets that jsoncpp reports for this same text.
bool readText(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    out = buffer.str();
    // An empty file counts as read: only the string stream is marked as failed when nothing is
    // copied, so the caller gets an empty text and the JSON parser reports it.
    return static_cast<bool>(file) || file.eof();
}

// An object's keys in the order the source lists them (jsoncpp keeps them sorted).
std::vector<std::string> keysInSourceOrder(const Json::Value& object) {
    // Expects an object, since getMemberNames throws for other non-null kinds. The offsets come
    // from the parser, so the order is that of the source only for parsed values.
    std::vector<std::string> keys = object.getMemberNames();
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
        return object[a].getOffsetStart() < object[b].getOffsetStart();
    });
    return keys;
}

// Fills `problem` only on failure, with the parser's messages joined into one line.
bool parseJson(const std::string& text, Json::Value& out, std::string& problem) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Without this a repeated key would silently replace the earlier one, and half of an author's
    // node could vanish without a message.
    builder["rejectDupKeys"] = true;
    // Refuses text after the closing brace, such as a second object pasted below the first.
    builder["failIfExtra"] = true;
    builder["allowSpecialFloats"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (reader->parse(text.data(), text.data() + text.size(), &out, &errors))
        return true;
    // jsoncpp's message spans several lines ("* Line 3, Column 5\n  Syntax error: ...").
    std::string flat;
    for (char c : errors)
        flat += (c == '\n') ? ' ' : c;
    // The message ends in a newline, which the loop above has turned into a space.
    while (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    problem = "not valid JSON: " + flat;
    return false;
}

// Names a value for the "not ..." end of an error message. Each kind is handled on its own because
// asString throws for arrays and objects. A member that is absent reads as null, so a missing
// \"time\" is described as \"null\".
std::string describe(const Json::Value& v) {
    switch (v.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return "the number " + v.asString();
    case Json::stringValue:
        return "the text \"" + v.asString() + "\"";
    case Json::booleanValue:
        return v.asBool() ? "true" : "false";
    case Json::arrayValue:
        return "an array of " + std::to_string(v.size());
    case Json::objectValue:
        return "an object";
    }
    return "a value";
}

// The wording that follows \"must be\" in messages. It has to be kept in step with parseValue: a
// form accepted there but not named here leaves the author with a misleading message.
const char* expectedForm(PropertyType type) {
    switch (type) {
    case PropertyType::Position:
        return "a position: [x, y], each a number of points or a text such as \"50%\"";
    case PropertyType::Size:
        return "a size: [width, height], each a number of points or a text such as \"100%\"";
    case PropertyType::Point:
        return "a point: [x, y] of numbers";
    case PropertyType::Scale:
        return "a scale: a number or [x, y] of numbers";
    case PropertyType::Float:
        return "a number";
    case PropertyType::Int:
        return "a whole number";
    case PropertyType::Bool:
        return "true or false";
    case PropertyType::Text:
        return "a text";
    case PropertyType::Color:
        return "a colour: [r, g, b] of whole numbers 0-255 or a text \"#rrggbb\"";
    case PropertyType::Opacity:
        return "an opacity: a whole number 0-255";
    case PropertyType::BlendFunc:
        return "a blend function: [source, destination], each a factor name such as "
               "\"one\" or \"oneMinusSrcAlpha\", or its GL number";
    case PropertyType::SpriteFrame:
        return "a picture: a text (sprite-frame name or image path) or "
               "{\"sheet\": ..., \"frame\": ...}";
    case PropertyType::LayoutFile:
        return "an embedded layout file: a text such as \"folder/name.ccbi\"";
    case PropertyType::TimelineName:
        return "a timeline name (a text)";
    case PropertyType::Selector:
        return "a menu selector name (a text)";
    case PropertyType::Insets:
        return "insets: [left, top, right, bottom] of numbers";
    }
    return "a value";
}

// `out` is written before the test, so callers may use it only when this returns true.
bool finiteNumber(const Json::Value& v, float& out) {
    if (!v.isNumeric())
        return false;
    const double d = v.asDouble();
    // The value is narrowed to float before it is tested: 1e39 is finite as a double but becomes
    // infinity as a float, and is refused.
    out = static_cast<float>(d);
    return std::isfinite(out);
}

// A number (points) or a text "N%" (percent).
bool length(const Json::Value& v, float& out, engine::LengthUnit& unit) {
    if (finiteNumber(v, out)) {
        unit = engine::LengthUnit::Points;
        return true;
    }
    if (!v.isString())
        return false;
    // For \"50%\" the last character is cut off, \"50\" is converted, and the result is 50 with
    // the unit Percent. The size test above refuses a lone \"%\", which has no number before it.
    const std::string text = v.asString();
    if (text.size() < 2 || text.back() != '%')
        return false;
    const std::string number = text.substr(0, text.size() - 1);
    char* end = nullptr;
    const double d = std::strtod(number.c_str(), &end);
    // The end pointer must reach the end of the text, which refuses \"5x%\". strtod skips leading
    // blanks by itself, so \" 5%\" has to be caught by the search for spaces and tabs.
    if (end != number.c_str() + number.size() || number.find_first_of(" \t") != std::string::npos)
        return false;
    out = static_cast<float>(d);
    unit = engine::LengthUnit::Percent;
    // strtod also understands words such as \"inf\" and \"nan\"; this test refuses them, along
    // with numbers too large for a float.
    return std::isfinite(out);
}

// [a, b] or {"x": a, "y": b} (with `second` for the object key of b: "y" or "height").
bool pair(const Json::Value& v, Json::Value& a, Json::Value& b, const char* first,
          const char* second) {
    if (v.isArray() && v.size() == 2) {
        a = v[0];
        b = v[1];
        return true;
    }
    // Exactly two members are required, so {\"x\": 1, \"y\": 2, \"z\": 3} is refused rather than
    // read with the third key dropped.
    if (v.isObject() && v.size() == 2 && v.isMember(first) && v.isMember(second)) {
        a = v[first];
        b = v[second];
        return true;
    }
    return false;
}

// Reads an array of exactly `count` numbers. On failure the first entries of `out` may already be
// overwritten.
bool numbers(const Json::Value& v, unsigned count, float* out) {
    if (!v.isArray() || v.size() != count)
        return false;
    for (unsigned i = 0; i < count; ++i)
        if (!finiteNumber(v[i], out[i]))
            return false;
    return true;
}

// isInt is asked first because asInt throws for values it cannot convert. jsoncpp counts a real
// without a fraction as an integer, so 255.0 passes as well as 255, while 256 and -1 do not.
bool byte(const Json::Value& v, uint8_t& out) {
    if (!v.isInt() || v.asInt() < 0 || v.asInt() > 255)
        return false;
    out = static_cast<uint8_t>(v.asInt());
    return true;
}

// Gives the GL number of a blend factor, from its name or from the number itself. `out` may be
// written even when the result is false.
bool blendFactor(const Json::Value& v, uint32_t& out) {
    static const std::map<std::string, uint32_t> kFactors = {
        {"zero", 0},
        {"one", 1},
        {"srcColor", 0x0300},
        {"oneMinusSrcColor", 0x0301},
        {"srcAlpha", 0x0302},
        {"oneMinusSrcAlpha", 0x0303},
        {"dstAlpha", 0x0304},
        {"oneMinusDstAlpha", 0x0305},
        {"dstColor", 0x0306},
        {"oneMinusDstColor", 0x0307},
        {"srcAlphaSaturate", 0x0308},
    };
    if (v.isString()) {
        const auto found = kFactors.find(v.asString());
        if (found == kFactors.end())
            return false;
        out = found->second;
        return true;
    }
    if (!v.isUInt())
        return false;
    out = v.asUInt();
    // The same set of numbers as in the table above; a factor added there outside this range must
    // be added here too, or only its name would be accepted.
    return out == 0 || out == 1 || (out >= 0x0300 && out <= 0x0308);
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for other characters, which the
// caller must test before combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The resource paths of the embedded files a source refers to (for the embedding-cycle
// check); only well-formed properties are looked at, the source's own compile reports the
// rest.
void collectEmbeddedRefs(const Json::Value& node, const LayoutSchema& schema,
                         std::vector<std::string>& out, unsigned depth) {
    // Embedded sources arrive here without having gone through compileNode, so this function has
    // to guard itself: [] throws on a value such as a number or a text, and the depth limit bounds
    // the recursion.
    if (!node.isObject() || depth > engine::kLayoutMaxDepth)
        return;
    const Json::Value& className = node["class"];
    const Json::Value& properties = node["properties"];
    if (className.isString() && properties.isObject()) {
        for (const std::string& name : properties.getMemberNames()) {
            const LayoutPropertySpec* spec = schema.findProperty(className.asString(), name);
            if (spec && spec->type == PropertyType::LayoutFile && properties[name].isString())
                out.push_back(properties[name].asString());
        }
    }
    const Json::Value& children = node["children"];
    if (children.isArray())
        for (const Json::Value& child : children)
            collectEmbeddedRefs(child, schema, out, depth + 1);
}

// Compiles one source. Methods report through error() and carry on, so whether the compile
// succeeded is decided only at the end, by m_errors being empty. run() moves the errors and
// dependencies out, so an object serves for a single run.
class Compiler {
public:
    // The options and the schema are kept by reference and must outlive the object.
    Compiler(const std::string& fileName, const CompileOptions& options)
        : m_fileName(fileName), m_options(options),
          m_schema(options.schema ? *options.schema : engine::sharedLayoutSchema()) {
        m_root = options.sourceRoot;
        // Embedded files are looked up below the source root. Without one, the folder of the file
        // itself is taken: \"ui/menu\" gives \"ui\", and a bare \"menu\" has an empty parent and
        // gives \".\".
        if (m_root.empty())
            m_root = fs::path(fileName).parent_path().string();
        if (m_root.empty())
            m_root = ".";
    }

    CompileResult run(const std::string& text);

private:
    // What later steps need to know about a compiled node. An empty className marks a node whose
    // class was missing or unknown and has already been reported.
    struct NodeInfo {
        std::string path;
        std::string className;
        int line = 0;
    };
    // A property whose check needs the whole file (timeline names of this file) or another
    // file (timeline names of an embedded file).
    struct TimelineRef {
        uint32_t node;
        std::string property;
        std::string name;
        int line;
    };
    // Where an embedded file was found. `path` is set only when `kind` is Source or Binary.
    struct Resolved {
        enum Kind { None, Source, Binary } kind = None;
        std::string path;
    };

    int lineOf(const Json::Value& v) const;
    void error(int line, const std::string& where, const std::string& message);
    bool checkKeys(const Json::Value& object, std::initializer_list<const char*> allowed,
                   const std::string& where, const char* what);
    bool parseValue(const Json::Value& json, PropertyType type, PropertyValue& out);
    void compileNode(const Json::Value& json, int32_t parent, const std::string& path,
                     unsigned depth);
    void compileProperties(const Json::Value& properties, uint32_t node,
                           const std::string& className, const std::string& path);
    void compileTimelines(const Json::Value& timelines);
    void compileTrack(const Json::Value& json, uint32_t timeline, float length,
                      const std::string& where, std::set<std::pair<uint32_t, std::string>>& seen);
    void checkTimelineRefs();
    Resolved resolve(const std::string& ref, int line, const std::string& where, bool report);
    bool timelinesOf(const Resolved& file, std::vector<std::string>& names, std::string& problem);
    const Json::Value* loadSource(const std::string& path, std::string& problem);
    void checkEmbeddingCycle(const Json::Value& root);
    void addDependency(const std::string& path);

    std::string m_fileName;
    const CompileOptions& m_options;
    // The schema given in the options, or the engine's shared one when none is given.
    const LayoutSchema& m_schema;
    std::string m_root;
    // The text of the file being compiled, in which lineOf counts newlines. Values parsed from
    // embedded sources have offsets into other texts, so their lines cannot be looked up here.
    std::string m_text;

    engine::LayoutDocumentBuilder m_builder;
    // Entry i describes node i of the builder. compileTrack and the timeline checks index this
    // list with builder indices, so the two must grow together.
    std::vector<NodeInfo> m_nodes;
    // Node path to builder index, used to find the node that a track animates.
    std::map<std::string, uint32_t> m_nodeByPath;
    std::map<uint32_t, std::string> m_embeddedFileOf; // node -> its LayoutFile reference
    std::vector<TimelineRef> m_timelineRefs;
    // A std::map keeps its elements in place when others are added. loadSource hands out pointers
    // into it, and the cycle check still holds such pointers while it loads further files.
    std::map<std::string, Json::Value> m_sources; // embedded sources read, by path
    // Finished message lines in the order they were found; a single entry makes the result fail.
    std::vector<std::string> m_errors;
    std::vector<std::string> m_dependencies;
};

int Compiler::lineOf(const Json::Value& v) const {
    const auto offset = static_cast<size_t>(v.getOffsetStart());
    if (offset == 0 && v.getOffsetLimit() == 0)
        return 0;
    // Keeps the end of the count inside the text whatever offset the value carries.
    const size_t end = std::min(offset, m_text.size());
    return 1 + static_cast<int>(
                   std::count(m_text.begin(), m_text.begin() + static_cast<long>(end), '\n'));
}

// Adds one line of the form \"file:line: where: message\"; a line of 0 and an empty `where` are
// left out. It only records the problem, so the caller has to skip the bad piece itself.
void Compiler::error(int line, const std::string& where, const std::string& message) {
    std::string text = m_fileName;
    if (line > 0)
        text += ":" + std::to_string(line);
    text += ": ";
    if (!where.empty())
        text += where + ": ";
    text += message;
    m_errors.push_back(std::move(text));
}

// Reports each key of `object` that is not in `allowed`, mostly to catch misspelt optional keys,
// which would otherwise have no effect and no message. `object` must be a JSON object.
bool Compiler::checkKeys(const Json::Value& object, std::initializer_list<const char*> allowed,
                         const std::string& where, const char* what) {
    bool ok = true;
    for (const std::string& key : keysInSourceOrder(object)) {
        if (std::none_of(allowed.begin(), allowed.end(),
                         [&](const char* name) { return key == name; })) {
            std::string list;
            for (const char* name : allowed)
                list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
            error(lineOf(object[key]), where,
                  "unknown key \"" + key + "\" in " + what + " (known: " + list + ")");
            ok = false;
        }
    }
    return ok;
}

// Converts a JSON value to the form its property type needs. It reports nothing: callers build the
// message from expectedForm and describe. `out` is assigned only on success, though a text may
// already have been interned when a later test fails.
bool Compiler::parseValue(const Json::Value& v, PropertyType type, PropertyValue& out) {
    using engine::LengthUnit;
    switch (type) {
    case PropertyType::Position:
    case PropertyType::Size: {
        // Both types are a pair of lengths and differ only in their object keys. Each axis has its
        // own unit: [100, \"50%\"] gives 100 points across and 50 percent down.
        const bool position = type == PropertyType::Position;
        Json::Value a, b;
        float x, y;
        LengthUnit ux, uy;
        if (!pair(v, a, b, position ? "x" : "width", position ? "y" : "height") ||
            !length(a, x, ux) || !length(b, y, uy))
            return false;
        if (position)
            out = engine::LayoutPosition{x, y, ux, uy};
        else
            out = engine::LayoutSize{x, y, ux, uy};
        return true;
    }
    case PropertyType::Point:
    case PropertyType::Scale: {
        float xy[2];
        // A single number stands for both axes, so a scale of 2 becomes {2, 2}. A point has no
        // such short form and must be a pair.
        if (type == PropertyType::Scale && finiteNumber(v, xy[0])) {
            out = engine::LayoutScale{xy[0], xy[0]};
            return true;
        }
        Json::Value a, b;
        if (!pair(v, a, b, "x", "y") || !finiteNumber(a, xy[0]) || !finiteNumber(b, xy[1]))
            return false;
        if (type == PropertyType::Point)
            out = engine::LayoutPoint{xy[0], xy[1]};
        else
            out = engine::LayoutScale{xy[0], xy[1]};
        return true;
    }
    case PropertyType::Float: {
        float f;
        if (!finiteNumber(v, f))
            return false;
        out = f;
        return true;
    }
    case PropertyType::Int:
        // asInt throws when a number does not fit an int, so isInt has to be tested first.
        if (!v.isInt())
            return false;
        out = static_cast<int32_t>(v.asInt());
        return true;
    case PropertyType::Bool:
        if (!v.isBool())
            return false;
        out = v.asBool();
        return true;
    case PropertyType::Color: {
        engine::Color3B c;
        if (v.isArray() && v.size() == 3) {
            if (!byte(v[0], c.r) || !byte(v[1], c.g) || !byte(v[2], c.b))
                return false;
            out = c;
            return true;
        }
        // An array of a length other than 3 also ends up here and is refused as not being a text.
        if (!v.isString())
            return false;
        const std::string text = v.asString();
        if (text.size() != 7 || text[0] != '#')
            return false;
        uint8_t parts[3];
        for (int i = 0; i < 3; ++i) {
            // Digit pair i starts at character 1 + 2i, after the \"#\". For \"#ff8000\" the pairs
            // are ff = 15 * 16 + 15 = 255, 80 = 8 * 16 + 0 = 128 and 00 = 0.
            const int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
            if (hi < 0 || lo < 0)
                return false;
            parts[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = engine::Color3B{parts[0], parts[1], parts[2]};
        return true;
    }
    case PropertyType::Opacity: {
        uint8_t value;
        if (!byte(v, value))
            return false;
        out = engine::LayoutOpacity{value};
        return true;
    }
    case PropertyType::BlendFunc: {
        engine::BlendFunc blend;
        Json::Value a, b;
        // [\"one\", \"oneMinusSrcAlpha\"] gives source 1 and destination 0x0303; names and numbers
        // may be mixed within a pair.
        if (!pair(v, a, b, "src", "dst") || !blendFactor(a, blend.src) ||
            !blendFactor(b, blend.dst))
            return false;
        out = blend;
        return true;
    }
    case PropertyType::SpriteFrame: {
        if (v.isString() && !v.asString().empty()) {
            // A plain text names a picture without a sheet, which kNoString marks.
            out = engine::LayoutSpriteFrame{engine::kNoString, m_builder.intern(v.asString())};
            return true;
        }
        if (!v.isObject() || !v["frame"].isString() || v["frame"].asString().empty())
            return false;
        // An unknown key makes the whole value invalid here instead of going through checkKeys,
        // since this function does not report by itself.
        for (const std::string& key : v.getMemberNames())
            if (key != "frame" && key != "sheet")
                return false;
        engine::LayoutSpriteFrame frame;
        frame.frame = m_builder.intern(v["frame"].asString());
        if (v.isMember("sheet")) {
            if (!v["sheet"].isString() || v["sheet"].asString().empty())
                return false;
            frame.sheet = m_builder.intern(v["sheet"].asString());
        }
        out = frame;
        return true;
    }
    case PropertyType::Text:
    case PropertyType::LayoutFile:
    case PropertyType::TimelineName:
    case PropertyType::Selector: {
        // These four types share the same tests and differ in the wrapper that tells the document
        // what the interned text means.
        if (!v.isString())
            return false;
        const std::string text = v.asString();
        if (text.find('\0') != std::string::npos)
            return false;
        // Only a Text property may be empty. For the other three the text is the name of
        // something, so an empty one is an error.
        if (type != PropertyType::Text && text.empty())
            return false;
        const engine::StringId id = m_builder.intern(text);
        if (type == PropertyType::Text)
            out = engine::LayoutText{id};
        else if (type == PropertyType::LayoutFile)
            out = engine::LayoutFileRef{id};
        else if (type == PropertyType::TimelineName)
            out = engine::LayoutTimelineRef{id};
        else
            out = engine::LayoutSelector{id};
        return true;
    }
    case PropertyType::Insets: {
        float f[4];
        if (!numbers(v, 4, f))
            return false;
        // The order is left, top, right, bottom, as expectedForm tells the author.
        out = engine::LayoutInsets{f[0], f[1], f[2], f[3]};
        return true;
    }
    }
    return false;
}

// Compiles a node and then its children, depth first. The node is added to the builder before the
// recursion because the children need its index as their parent; the root has the parent -1.
// `path` is the node's address for tracks and for messages.
void Compiler::compileNode(const Json::Value& json, int32_t parent, const std::string& path,
                           unsigned depth) {
    if (!json.isObject()) {
        error(lineOf(json), path, "a node must be an object, not " + describe(json));
        return;
    }
    // The root has depth 0, so a node at depth kLayoutMaxDepth is still accepted. Returning here
    // drops the whole subtree and also bounds the recursion for deeply nested input.
    if (depth > engine::kLayoutMaxDepth) {
        error(lineOf(json), path,
              "nodes are nested deeper than " + std::to_string(engine::kLayoutMaxDepth) +
                  " levels");
        return;
    }
    checkKeys(json, {"class", "id", "memberName", "properties", "children"}, path, "a node");
    // `json` is const, so [] gives a null value for a missing key and adds nothing to the object.
    // The type tests below therefore cover both a missing and a wrong \"class\".
    const Json::Value& classValue = json["class"];
    std::string className;
    if (!classValue.isString() || classValue.asString().empty()) {
        error(lineOf(json), path, "the node needs a \"class\" (a class name such as \"Sprite\")");
    } else {
        className = classValue.asString();
        if (!m_schema.findClass(className)) {
            std::string known;
            for (const std::string& name : m_schema.classNames())
                known += (known.empty() ? "" : ", ") + name;
            error(lineOf(classValue), path,
                  "unknown class \"" + className + "\" (known classes: " + known + ")");
            // From here on an empty name means that the class is unusable and already reported.
            // Property checks are then skipped, as they would only repeat the same mistake, while
            // the children are still compiled.
            className.clear();
        }
    }
    std::string memberName;
    if (json.isMember("memberName")) {
        if (!json["memberName"].isString() ||
            json["memberName"].asString().find('\0') != std::string::npos)
            error(lineOf(json["memberName"]), path,
                  "\"memberName\" must be a text, not " + describe(json["memberName"]));
        else
            memberName = json["memberName"].asString();
    }

    // A node without a usable class is added all the same, under \"?\", so that its children have
    // a parent and tracks can find its path. The error already recorded keeps the result from
    // counting as good.
    const uint32_t index =
        m_builder.addNode(className.empty() ? "?" : className, memberName, parent);
    // Must follow addNode directly and come before the children are compiled; otherwise the
    // entries would no longer line up with the builder's indices.
    m_nodes.push_back({path, className, lineOf(json)});
    m_nodeByPath.emplace(path, index);

    if (json.isMember("properties")) {
        if (!json["properties"].isObject())
            error(lineOf(json["properties"]), path,
                  "\"properties\" must be an object, not " + describe(json["properties"]));
        else if (!className.empty())
            compileProperties(json["properties"], index, className, path);
    }
    if (!className.empty()) {
        // `properties` may be missing or of the wrong kind here, which is why isObject is asked
        // before isMember. In both cases each required property is reported, at the line of the
        // node.
        const Json::Value& properties = json["properties"];
        for (const LayoutPropertySpec* spec : m_schema.propertiesOf(className))
            if (spec->required && !(properties.isObject() && properties.isMember(spec->name)))
                error(lineOf(json), path,
                      className + " needs the property \"" + spec->name + "\" (" +
                          expectedForm(spec->type) + ")");
    }

    if (!json.isMember("children"))
        return;
    const Json::Value& children = json["children"];
    if (!children.isArray()) {
        error(lineOf(children), path, "\"children\" must be an array, not " + describe(children));
        return;
    }
    // The path segments used so far among these siblings. They have to differ, since a track finds
    // its node by the full path alone.
    std::set<std::string> segments;
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        const Json::Value& child = children[i];
        std::string segment;
        if (child.isObject() && child.isMember("id")) {
            const Json::Value& id = child["id"];
            // \"/\" separates the segments of a path: an id \"a/b\" could not be told from a child
            // b of a node a.
            if (!id.isString() || id.asString().empty() ||
                id.asString().find('/') != std::string::npos) {
                error(lineOf(id), path,
                      "a node \"id\" must be a non-empty text without \"/\", not " + describe(id));
            } else {
                segment = id.asString();
            }
        }
        if (segment.empty()) {
            // The child may be something other than an object, which compileNode will report;
            // asking it for \"class\" here would throw, so an empty value is used instead.
            const Json::Value& childClass = child.isObject() ? child["class"] : Json::Value();
            // The number is the position among all children, not among those of the same class.
            // Children Sprite with id \"bg\", Sprite and Label under \"root\" get root/bg,
            // root/Sprite[1] and root/Label[2]. Inserting a sibling ahead of an unnamed node thus
            // changes its path, and tracks that name it must follow.
            segment = (childClass.isString() ? childClass.asString() : std::string("node")) + "[" +
                      std::to_string(i) + "]";
        }
        if (!segments.insert(segment).second) {
            error(lineOf(child), path + "/" + segment,
                  "two children of " + path + " share the id \"" + segment + "\"");
            // Gives the second node a path of its own so that compiling can go on: another \"btn\"
            // at position 3 becomes \"btn[3]\".
            segment += "[" + std::to_string(i) + "]";
        }
        compileNode(child, static_cast<int32_t>(index), path + "/" + segment, depth + 1);
    }
}

// Compiles the properties in source order, so messages follow the file from top to bottom. A bad
// property is reported and skipped without affecting the others.
void Compiler::compileProperties(const Json::Value& properties, uint32_t node,
                                 const std::string& className, const std::string& path) {
    for (const std::string& name : keysInSourceOrder(properties)) {
        const Json::Value& value = properties[name];
        const LayoutPropertySpec* spec = m_schema.findProperty(className, name);
        if (!spec) {
            error(lineOf(value), path, "unknown property \"" + name + "\" for class " + className);
            continue;
        }
        PropertyValue parsed;
        if (!parseValue(value, spec->type, parsed)) {
            error(lineOf(value), path,
                  "property \"" + name + "\" of " + className + " must be " +
                      expectedForm(spec->type) + ", not " + describe(value));
            continue;
        }
        m_builder.addProperty(node, name, parsed);
        if (spec->type == PropertyType::LayoutFile) {
            const std::string ref = value.asString();
            // Called only for its error report; the result is dropped. checkTimelineRefs resolves
            // the reference again with reporting turned off, so that a missing file is not
            // reported twice.
            resolve(ref, lineOf(value), path, true);
            // Recorded even when the file was not found. The entry tells the later checks that
            // timeline names on this node belong to the embedded file and not to this one.
            m_embeddedFileOf.emplace(node, ref);
        } else if (spec->type == PropertyType::TimelineName) {
            // The name cannot be checked yet: the timelines of this file are compiled after the
            // nodes, and the property naming the embedded file may come later in the same object.
            m_timelineRefs.push_back({node, name, value.asString(), lineOf(value)});
        }
    }
}

// Compiles one track of a timeline. It finds nodes by path, so the whole node tree must have been
// compiled before. Up to addTrack a problem drops the whole track; after it, a bad keyframe is
// dropped on its own.
void Compiler::compileTrack(const Json::Value& json, uint32_t timeline, float length,
                            const std::string& where,
                            std::set<std::pair<uint32_t, std::string>>& seen) {
    if (!json.isObject()) {
        error(lineOf(json), where, "a track must be an object, not " + describe(json));
        return;
    }
    checkKeys(json, {"node", "property", "keyframes"}, where, "a track");
    const Json::Value& nodeValue = json["node"];
    const Json::Value& propertyValue = json["property"];
    if (!nodeValue.isString()) {
        error(lineOf(json), where,
              "a track needs \"node\": the path of the node it animates "
              "(such as \"root/menu/btn_play\")");
        return;
    }
    const std::string nodePath = nodeValue.asString();
    const auto found = m_nodeByPath.find(nodePath);
    if (found == m_nodeByPath.end()) {
        error(lineOf(nodeValue), where,
              "the track animates \"" + nodePath +
                  "\", but no node has that path (paths start "
                  "at the root, e.g. \"" +
                  (m_nodes.empty() ? "root" : m_nodes[0].path) + "/...\")");
        return;
    }
    const uint32_t node = found->second;
    const std::string trackWhere = where + ", " + nodePath;
    const std::string& className = m_nodes[node].className;
    if (className.empty())
        return; // the node's class is already reported
    if (!propertyValue.isString()) {
        error(lineOf(json), trackWhere,
              "a track needs \"property\": the name of the property "
              "it animates");
        return;
    }
    const std::string property = propertyValue.asString();
    const LayoutPropertySpec* spec = m_schema.findProperty(className, property);
    if (!spec) {
        error(lineOf(propertyValue), trackWhere,
              "unknown property \"" + property + "\" for class " + className);
        return;
    }
    if (!spec->animatable) {
        error(lineOf(propertyValue), trackWhere,
              "property \"" + property + "\" of " + className + " cannot be animated");
        return;
    }
    // `seen` covers one timeline, so another timeline may animate the same property of the same
    // node. The pair is recorded before the keyframes are looked at, so a second track is refused
    // even if the first one has none.
    if (!seen.emplace(node, property).second) {
        error(lineOf(propertyValue), trackWhere,
              "a second \"" + property + "\" track for the same node in one timeline");
        return;
    }
    const Json::Value& keyframes = json["keyframes"];
    if (!keyframes.isArray() || keyframes.empty()) {
        error(lineOf(json), trackWhere, "a track needs \"keyframes\": a non-empty array");
        return;
    }
    const uint32_t track = m_builder.addTrack(timeline, node, property, spec->type);
    // The time of the last keyframe in order. Equal times are allowed: 0, 0.5, 0.5, 1 passes. In
    // 0, 1, 0.5, 0.7 the last two are both reported, as a refused keyframe leaves this at 1.
    float previous = 0;
    for (const Json::Value& frame : keyframes) {
        if (!frame.isObject()) {
            error(lineOf(frame), trackWhere,
                  "a keyframe must be an object, not " + describe(frame));
            continue;
        }
        checkKeys(frame, {"time", "value", "easing", "rate"}, trackWhere, "a keyframe");
        LayoutKeyframe keyframe;
        // Both ends of the timeline are allowed. Time and length are narrowed to float in the same
        // way, so a keyframe at 1.1 in a timeline of length 1.1 compares as equal and passes.
        if (!finiteNumber(frame["time"], keyframe.time) || keyframe.time < 0 ||
            keyframe.time > length) {
            error(lineOf(frame), trackWhere,
                  "a keyframe needs a \"time\" from 0 to the timeline's length (" +
                      Json::Value(length).asString() + " s), not " + describe(frame["time"]));
            continue;
        }
        if (keyframe.time < previous) {
            error(lineOf(frame), trackWhere,
                  "keyframes must be in time order: " + frame["time"].asString() +
                      " s comes after " + Json::Value(previous).asString() + " s");
            continue;
        }
        // Set before the value is checked, so a keyframe with a bad value still takes part in the
        // order check of those after it.
        previous = keyframe.time;
        if (!frame.isMember("value") || !parseValue(frame["value"], spec->type, keyframe.value)) {
            error(lineOf(frame), trackWhere,
                  "a \"" + property + "\" keyframe value must be " + expectedForm(spec->type) +
                      ", not " + describe(frame["value"]));
            continue;
        }
        keyframe.easing = engine::Easing::Linear;
        if (frame.isMember("easing")) {
            if (!frame["easing"].isString() ||
                !engine::easingFromName(frame["easing"].asString(), keyframe.easing)) {
                std::string known;
                for (unsigned i = 0; i < engine::kEasingCount; ++i)
                    known += std::string(known.empty() ? "" : ", ") +
                             engine::easingName(static_cast<engine::Easing>(i));
                error(lineOf(frame["easing"]), trackWhere,
                      frame["easing"].isString()
                          ? "unknown easing \"" + frame["easing"].asString() +
                                "\" (known: " + known + ")"
                          : "\"easing\" must be a text, not " + describe(frame["easing"]));
                continue;
            }
        }
        // Default rates by easing kind, set before \"rate\" is read so that an explicit value
        // wins: EaseOut alone gets 2, and with \"rate\": 3 it gets 3.
        switch (keyframe.easing) {
        case engine::Easing::EaseIn:
        case engine::Easing::EaseOut:
        case engine::Easing::EaseInOut:
            keyframe.easingRate = 2;
            break;
        case engine::Easing::ElasticOut:
            keyframe.easingRate = 0.3f;
            break;
        default:
            keyframe.easingRate = 0;
            break;
        }
        // An explicit rate must be above 0, even for the easings whose default is 0; for those the
        // key is simply left out.
        if (frame.isMember("rate") &&
            (!finiteNumber(frame["rate"], keyframe.easingRate) || keyframe.easingRate <= 0)) {
            error(lineOf(frame["rate"]), trackWhere,
                  "an easing \"rate\" must be a positive number, not " + describe(frame["rate"]));
            continue;
        }
        m_builder.addKeyframe(timeline, track, keyframe);
    }
}

// Compiles the timelines in source order, then links the \"next\" references. A timeline without a
// valid name or length, or with a name already taken, is skipped together with its tracks and
// callbacks.
void Compiler::compileTimelines(const Json::Value& timelines) {
    if (!timelines.isArray()) {
        error(lineOf(timelines), "", "\"timelines\" must be an array, not " + describe(timelines));
        return;
    }
    // Holds only timelines that were added to the builder. A \"next\" that names a skipped
    // timeline therefore gets a message of its own.
    std::map<std::string, uint32_t> byName;
    // A \"next\" reference kept until all timelines have been read, together with the place to
    // report it at.
    struct Chain {
        uint32_t timeline;
        std::string next;
        int line;
        std::string where;
    };
    std::vector<Chain> chains;
    // The builder index of the auto-play timeline, or -1 for none. The first one that asks for it
    // is kept and further ones are reported.
    int autoPlay = -1;
    for (Json::ArrayIndex i = 0; i < timelines.size(); ++i) {
        const Json::Value& json = timelines[i];
        std::string where = "timeline " + std::to_string(i);
        if (!json.isObject()) {
            error(lineOf(json), where, "a timeline must be an object, not " + describe(json));
            continue;
        }
        const Json::Value& nameValue = json["name"];
        if (!nameValue.isString() || nameValue.asString().empty()) {
            error(lineOf(json), where, "a timeline needs a \"name\" (a non-empty text)");
            continue;
        }
        const std::string name = nameValue.asString();
        where = "timeline '" + name + "'";
        checkKeys(json, {"name", "length", "autoPlay", "next", "tracks", "callbacks"}, where,
                  "a timeline");
        if (byName.count(name)) {
            error(lineOf(nameValue), where,
                  "duplicate timeline name: another timeline is "
                  "already named '" +
                      name + "'");
            continue;
        }
        float length = 0;
        // A length of 0 is allowed; keyframes and callbacks of such a timeline can then only be at
        // time 0.
        if (!finiteNumber(json["length"], length) || length < 0) {
            error(lineOf(json), where,
                  "a timeline needs a \"length\" in seconds (a number of 0 or more), not " +
                      describe(json["length"]));
            continue;
        }
        const uint32_t timeline = m_builder.addTimeline(name, length);
        byName.emplace(name, timeline);
        if (json.isMember("autoPlay")) {
            if (!json["autoPlay"].isBool()) {
                error(lineOf(json["autoPlay"]), where, "\"autoPlay\" must be true or false");
            } else if (json["autoPlay"].asBool()) {
                if (autoPlay >= 0)
                    error(lineOf(json["autoPlay"]), where,
                          "a second auto-play timeline: only one timeline of a file may set "
                          "\"autoPlay\"");
                else
                    autoPlay = static_cast<int>(timeline);
            }
        }
        if (json.isMember("next")) {
            if (!json["next"].isString() || json["next"].asString().empty())
                error(lineOf(json["next"]), where,
                      "\"next\" must name the timeline that runs after this one");
            else
                chains.push_back({timeline, json["next"].asString(), lineOf(json["next"]), where});
        }
        std::set<std::pair<uint32_t, std::string>> seen;
        if (json.isMember("tracks")) {
            if (!json["tracks"].isArray())
                error(lineOf(json["tracks"]), where, "\"tracks\" must be an array");
            else
                for (const Json::Value& track : json["tracks"])
                    compileTrack(track, timeline, length, where, seen);
        }
        if (json.isMember("callbacks")) {
            const Json::Value& callbacks = json["callbacks"];
            if (!callbacks.isArray()) {
                error(lineOf(callbacks), where, "\"callbacks\" must be an array");
                // Ends the work on this timeline, not just on its callbacks. That fits as long as
                // the callbacks are the last step of the loop; a step added below would be skipped
                // here.
                continue;
            }
            // Unlike keyframes, callbacks may be listed in any order and are put in time order
            // here. The sort is stable, so those at the same time keep their source order: (1, a),
            // (0.5, b), (1, c) becomes b, a, c.
            std::vector<std::pair<float, std::string>> sorted;
            for (const Json::Value& callback : callbacks) {
                if (!callback.isObject()) {
                    error(lineOf(callback), where,
                          "a callback keyframe must be an object, not " + describe(callback));
                    continue;
                }
                checkKeys(callback, {"time", "text"}, where, "a callback keyframe");
                float time = 0;
                if (!finiteNumber(callback["time"], time) || time < 0 || time > length) {
                    error(lineOf(callback), where,
                          "a callback keyframe needs a \"time\" from 0 to the timeline's length, "
                          "not " +
                              describe(callback["time"]));
                    continue;
                }
                const Json::Value& text = callback["text"];
                if (!text.isString() || text.asString().empty() ||
                    text.asString().find('\0') != std::string::npos) {
                    error(lineOf(callback), where,
                          "a callback keyframe needs a \"text\" (the command text it runs)");
                    continue;
                }
                sorted.emplace_back(time, text.asString());
            }
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [time, text] : sorted)
                m_builder.addCallback(timeline, time, text);
        }
    }
    // Done after the loop because \"next\" may name a timeline further down the file. A timeline
    // may also name itself or an earlier one, as the lookup only asks whether the name is there.
    for (const Chain& chain : chains) {
        const auto found = byName.find(chain.next);
        if (found == byName.end())
            error(chain.line, chain.where,
                  "\"next\" names the timeline '" + chain.next +
                      "', which this file does not "
                      "have");
        else
            m_builder.setChainedTimeline(chain.timeline, static_cast<int32_t>(found->second));
    }
    m_builder.setAutoPlayTimeline(autoPlay);
}

// Finds the file behind an embedded reference. A source below the root is preferred to a compiled
// file, and the resource folders are tried in the order given, with the first match winning.
// `report` is false for repeated or silent lookups.
Compiler::Resolved Compiler::resolve(const std::string& ref, int line, const std::string& where,
                                     bool report) {
    Resolved result;
    // Reports if asked to and gives back `result`, whose kind is still None at every point where
    // this is called.
    auto fail = [&](const std::string& message) {
        if (report)
            error(line, where, message);
        return result;
    };
    if (!endsWith(ref, kBinaryExtension))
        return fail("the embedded file \"" + ref +
                    "\" must be named by its compiled path, "
                    "ending in " +
                    kBinaryExtension);
    const fs::path refPath(ref);
    // Compares whole path components, so \"a/../b\" is refused while a name such as \"a..b\" is
    // allowed.
    if (refPath.is_absolute() ||
        std::any_of(refPath.begin(), refPath.end(), [](const fs::path& p) { return p == ".."; }))
        return fail("the embedded file \"" + ref +
                    "\" must be a path inside the resource tree "
                    "(relative, without \"..\")");
    // A reference made of \"ui/menu\" and the binary extension has the stem \"ui/menu\", which is
    // then looked for below m_root with the source extension.
    const std::string stem = ref.substr(0, ref.size() - std::string(kBinaryExtension).size());
    // With an error code is_regular_file does not throw; a path that cannot be examined counts as
    // not found.
    std::error_code ignored;
    const fs::path source = fs::path(m_root) / (stem + kSourceExtension);
    if (fs::is_regular_file(source, ignored)) {
        result.kind = Resolved::Source;
        result.path = source.string();
        return result;
    }
    for (const std::string& dir : m_options.resourceDirs) {
        const fs::path binary = fs::path(dir) / ref;
        if (fs::is_regular_file(binary, ignored)) {
            result.kind = Resolved::Binary;
            result.path = binary.string();
            return result;
        }
    }
    std::string places = source.string();
    for (const std::string& dir : m_options.resourceDirs)
        places += ", " + (fs::path(dir) / ref).string();
    return fail("dangling reference: the embedded file \"" + ref +
                "\" does not exist (looked "
                "for " +
                places + ")");
}

// Keeps the list free of duplicates and in the order of first use.
void Compiler::addDependency(const std::string& path) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), path) == m_dependencies.end())
        m_dependencies.push_back(path);
}

// Gives the parsed JSON of an embedded source, read once and then taken from m_sources. The
// pointer stays valid as long as the compiler does. On failure the result is null, `problem` says
// why, and nothing is cached.
const Json::Value* Compiler::loadSource(const std::string& path, std::string& problem) {
    const auto cached = m_sources.find(path);
    if (cached != m_sources.end())
        return &cached->second;
    // Recorded before reading, so a file that cannot be read or parsed is still listed as a
    // dependency.
    addDependency(path);
    std::string text;
    if (!readText(path, text)) {
        problem = "cannot be read";
        return nullptr;
    }
    Json::Value root;
    if (!parseJson(text, root, problem))
        return nullptr;
    return &m_sources.emplace(path, std::move(root)).first->second;
}

// Appends the timeline names of an embedded file to `names`, from the JSON of a source or from a
// decoded binary. False means that the file could not be read or parsed, not that it has no
// timelines.
bool Compiler::timelinesOf(const Resolved& file, std::vector<std::string>& names,
                           std::string& problem) {
    if (file.kind == Resolved::Source) {
        const Json::Value* root = loadSource(file.path, problem);
        if (!root)
            return false;
        // A source whose top level is not an object counts as having no timelines, since asking it
        // for a member would throw.
        if (!root->isObject())
            return true;
        const Json::Value& timelines = (*root)["timelines"];
        if (timelines.isArray())
            for (const Json::Value& timeline : timelines)
                if (timeline.isObject() && timeline["name"].isString())
                    names.push_back(timeline["name"].asString());
        return true;
    }
    addDependency(file.path);
    engine::LayoutDocument document;
    if (engine::readLayoutFile(file.path, document, &problem) != engine::LayoutError::Ok)
        return false;
    for (const engine::LayoutTimeline& timeline : document.timelines)
        names.emplace_back(document.text(timeline.name));
    return true;
}

// Checks the timeline names set on nodes that embed another file against that file's timelines. It
// runs after the whole node tree is compiled, when m_embeddedFileOf is complete.
void Compiler::checkTimelineRefs() {
    for (const TimelineRef& ref : m_timelineRefs) {
        const std::string& path = m_nodes[ref.node].path;
        const auto embedded = m_embeddedFileOf.find(ref.node);
        if (embedded == m_embeddedFileOf.end())
            continue; // a timeline of this file, checked in run()
        const Resolved file = resolve(embedded->second, ref.line, path, false);
        if (file.kind == Resolved::None)
            continue; // reported with the file property
        std::vector<std::string> names;
        std::string problem;
        if (!timelinesOf(file, names, problem)) {
            error(ref.line, path,
                  "the embedded file \"" + embedded->second + "\" (" + file.path +
                      ") cannot be read to check \"" + ref.property + "\": " + problem);
            continue;
        }
        if (std::find(names.begin(), names.end(), ref.name) == names.end()) {
            std::string known;
            for (const std::string& name : names)
                known += (known.empty() ? "'" : ", '") + name + "'";
            error(ref.line, path,
                  "dangling reference: \"" + ref.property + "\" names the timeline '" + ref.name +
                      "', which \"" + embedded->second + "\" does not have (it has " +
                      (known.empty() ? std::string("no timelines") : known) + ")");
        }
    }
}

// Looks for a chain of embedded sources that leads back to this file. If a embeds b, b embeds c
// and c embeds a, the message reads \"a -> b -> c -> a\". A cycle among other files that does not
// pass through this one is not reported; `visited` merely ends the walk there.
void Compiler::checkEmbeddingCycle(const Json::Value& root) {
    const std::string self = binaryPathForSource(m_fileName, m_root);
    // The path is empty when the file lies outside the source root or lacks the source extension.
    // No reference could then be compared with it.
    if (self.empty())
        return;
    // Depth-first over the embedded sources; `trail` is the chain of files being followed.
    std::vector<std::string> trail{self};
    std::set<std::string> visited{self};
    // Returns true once a cycle is reported, which stops the whole walk after one message. It is a
    // std::function because a lambda needs a name to call itself by.
    std::function<bool(const Json::Value&)> visit = [&](const Json::Value& source) {
        if (!source.isObject())
            return false;
        std::vector<std::string> refs;
        collectEmbeddedRefs(source["root"], m_schema, refs, 0);
        for (const std::string& ref : refs) {
            // This test has to come before the one on `visited`: the file itself is in that set
            // from the start, so in the other order it would be skipped and no cycle found.
            if (ref == self) {
                std::string chain;
                for (const std::string& step : trail)
                    chain += step + " -> ";
                error(0, "", "embedding cycle: " + chain + ref);
                return true;
            }
            // A file embedded from several places is followed only once.
            if (!visited.insert(ref).second)
                continue;
            const Resolved file = resolve(ref, 0, "", false);
            // The walk reads JSON sources only, so a compiled or missing file ends the branch.
            if (file.kind != Resolved::Source)
                continue;
            std::string problem;
            const Json::Value* embedded = loadSource(file.path, problem);
            if (!embedded)
                continue;
            trail.push_back(ref);
            if (visit(*embedded))
                return true;
            // Takes the finished file off again, so that `trail` holds just the chain from this
            // file to the one being looked at.
            trail.pop_back();
        }
        return false;
    };
    visit(root);
}

// Runs the steps in the order they depend on each other: nodes before timelines, because tracks
// look nodes up by path, and both before the checks of references.
CompileResult Compiler::run(const std::string& text) {
    // Set before anything is compiled, since lineOf counts in this text.
    m_text = text;
    CompileResult result;
    Json::Value root;
    std::string problem;
    if (!parseJson(text, root, problem)) {
        error(0, "", problem);
    } else if (!root.isObject()) {
        error(0, "", "a layout source must be a JSON object with \"root\" (and \"timelines\")");
    } else {
        checkKeys(root, {"root", "timelines"}, "", "a layout source");
        if (!root.isMember("root")) {
            error(0, "", "a layout source needs \"root\": the root node");
        } else {
            const Json::Value& rootNode = root["root"];
            // The first segment of all paths is the root's id if it is usable, otherwise \"root\".
            // With the id \"menu\" a track names a child as \"menu/btn\".
            std::string segment = "root";
            if (rootNode.isObject() && rootNode["id"].isString() &&
                !rootNode["id"].asString().empty() &&
                rootNode["id"].asString().find('/') == std::string::npos)
                segment = rootNode["id"].asString();
            compileNode(rootNode, -1, segment, 0);
            if (root.isMember("timelines"))
                compileTimelines(root["timelines"]);
            checkTimelineRefs();
            checkEmbeddingCycle(root);
        }
    }
    // Timeline names that refer to this file's own timelines.
    for (const TimelineRef& ref : m_timelineRefs) {
        // Names on a node that embeds a file belong to that file and were handled by
        // checkTimelineRefs.
        if (m_embeddedFileOf.count(ref.node))
            continue;
        // Searches the names in the JSON, not the compiled timelines. A timeline that was skipped
        // for another mistake still counts as present, so the reference to it does not cause a
        // second message.
        bool found = false;
        if (root.isObject() && root["timelines"].isArray())
            for (const Json::Value& timeline : root["timelines"])
                found = found || (timeline.isObject() && timeline["name"].isString() &&
                                  timeline["name"].asString() == ref.name);
        if (!found)
            error(ref.line, m_nodes[ref.node].path,
                  "dangling reference: \"" + ref.property + "\" names the timeline '" + ref.name +
                      "', which this file does not have");
    }

    // The document is filled in even when there were errors, possibly with placeholder nodes and
    // dropped parts, so callers must look at `ok` before using it.
    result.document = m_builder.finish();
    if (m_errors.empty()) {
        // The compiler never writes a file the reader would refuse.
        engine::LayoutDocument decoded;
        std::string message;
        if (engine::decodeLayout(engine::encodeLayout(result.document), decoded, m_fileName,
                                 &message) != engine::LayoutError::Ok)
            error(0, "", "internal error: the compiled file does not decode: " + message);
    }
    // Has to be read before the next line moves the errors away.
    result.ok = m_errors.empty();
    result.errors = std::move(m_errors);
    result.dependencies = std::move(m_dependencies);
    return result;
}

} // namespace

// Gives the path by which other layouts refer to a source: relative to the root, with the binary
// extension. With the root \"ui\", the source \"ui/menu/shop\" plus the source extension becomes
// \"menu/shop\" plus the binary one. The result is empty for a file outside the root or with
// another extension.
std::string binaryPathForSource(const std::string& sourcePath, const std::string& sourceRoot) {
    if (!endsWith(sourcePath, kSourceExtension))
        return {};
    std::error_code ignored;
    // Both paths are brought to the same absolute form first, so that \".\" parts, links and
    // relative spellings do not upset the comparison. The weak form also accepts paths that do not
    // exist.
    const fs::path root = fs::weakly_canonical(sourceRoot.empty() ? "." : sourceRoot, ignored);
    const fs::path source = fs::weakly_canonical(sourcePath, ignored);
    const fs::path relative = source.lexically_relative(root);
    // A leading \"..\" means that the source lies outside the root. The test for an empty path
    // must come first, because there is then no first component to read.
    if (relative.empty() || *relative.begin() == "..")
        return {};
    // The generic form uses \"/\" on every platform, as references in the sources are compared
    // with this text.
    const std::string text = relative.generic_string();
    return text.substr(0, text.size() - std::string(kSourceExtension).size()) + kBinaryExtension;
}

namespace {
// jsoncpp reports misuse by throwing; the checks above guard every access, and this keeps a
// missed one from leaving the component.
CompileResult runGuarded(const std::string& text, const std::string& fileName,
                         const CompileOptions& options) {
    try {
        Compiler compiler(fileName, options);
        return compiler.run(text);
    } catch (const std::exception& e) {
        // A fresh result holding only this message: errors and dependencies gathered before the
        // exception are lost with the compiler.
        CompileResult result;
        result.errors.push_back(fileName + ": internal error: " + e.what());
        return result;
    }
}
} // namespace

// Compiles a text already in memory. `fileName` appears in the messages, supplies the default
// source root and identifies the file in the cycle check.
CompileResult compileLayoutText(const std::string& text, const std::string& fileName,
                                const CompileOptions& options) {
    return runGuarded(text, fileName, options);
}

CompileResult compileLayoutFile(const std::string& path, const CompileOptions& options) {
    std::string text;
    if (!readText(path, text)) {
        CompileResult result;
        result.errors.push_back(path + ": cannot read the layout source");
        // The path is listed even though reading failed, so a caller that watches the dependencies
        // can try again when the file changes.
        result.dependencies.push_back(path);
        return result;
    }
    CompileResult result = runGuarded(text, path, options);
    // The compiler lists only the files it opened for references, so the source itself is added
    // here, at the front.
    result.dependencies.insert(result.dependencies.begin(), path);
    return result;
}

} // namespace layoutc
