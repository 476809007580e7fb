// The schema of layout files: which node classes exist, which class each derives from, and
// which properties (name, type, whether timelines may animate it) each class accepts.
//
// The layout compiler rejects classes and properties the schema does not know and values of
// the wrong type; the layout reader may use it to check a property before applying it. A
// class accepts its own properties and those of all its bases. builtinLayoutSchema() holds
// the engine's classes and the system's clip, mask and scroll classes (FORMAT.md lists them
// with their properties); subsystems register further classes with registerClass() before
// any file is compiled or read.
//
// Not thread-safe: register classes at start-up, on the thread that later reads files.
#pragma once

#include "engine/layout/LayoutDocument.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct LayoutPropertySpec {
    std::string name;
    PropertyType type = PropertyType::Float;
    bool animatable = false; // timelines may hold tracks for it
    bool required = false;   // every node of the class must set it
};

struct LayoutClassSpec {
    std::string name;
    std::string base; // empty only for the root class "Node"
    std::vector<LayoutPropertySpec> properties;
};

class LayoutSchema {
public:
    // Adds a class. False (and a log line) when the name is taken, the base is unknown, or a
    // property repeats a name the class or one of its bases already has.
    bool registerClass(const LayoutClassSpec& spec);

    const LayoutClassSpec* findClass(std::string_view name) const;
    // The property `name` of `className` or of one of its bases; null when there is none.
    const LayoutPropertySpec* findProperty(std::string_view className, std::string_view name) const;
    // True when `className` is `base` or derives from it.
    bool isKindOf(std::string_view className, std::string_view base) const;
    // Every property `className` accepts: its bases' first (root class first), then its own.
    std::vector<const LayoutPropertySpec*> propertiesOf(std::string_view className) const;
    // Class names in registration order.
    std::vector<std::string> classNames() const;

    // Checks a decoded document against the schema: every node's class is known, every
    // property is one its class accepts and has the property's type, required properties are
    // set, and every track animates an animatable property of its node with the right type.
    // Returns the first problem found ("node 3 (Sprite): unknown property 'colour'"), or an
    // empty text when the document conforms.
    std::string checkDocument(const LayoutDocument& document) const;

private:
    struct Entry {
        LayoutClassSpec spec;
        int base = -1; // index into m_classes
    };
    int indexOf(std::string_view name) const;

    std::vector<Entry> m_classes;
    std::unordered_map<std::string, int> m_byName;
};

// A schema holding the built-in classes only.
LayoutSchema builtinLayoutSchema();
// The process-wide schema (built-in classes plus whatever was registered).
LayoutSchema& sharedLayoutSchema();

} // namespace engine
