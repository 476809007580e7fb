// The widgets' part in every scene: installs, with the framework, the loaders of the widget
// classes layout files may name ("LumoClipLayer", "LumoMaskSprite", "LumoClipNode",
// "LumoScrollView") and the clip layer in which LumoScene wraps each layout file it adds
// (framework/LumoSystemClasses.h). The app calls it at start, before any scene is made;
// calling it again changes nothing. Render thread only.
#pragma once

namespace LumoWidgets {

void installSystemClasses();

} // namespace LumoWidgets
