// The native-init entry's work, for the host runtime to call from its renderer's nativeInit
// (JNI_OnLoad is in host/JniEntry.cpp).
//
// The first call (no application object yet) sets the view's frame size, makes the one
// AppShell, hands it the environment document (JSON text; null is treated as empty) and starts
// the main loop, which runs the launch hook. Every later call means the host re-created its
// drawing surface: the renderer forgets its cached GL state, the default shaders and all
// textures are loaded again, "event_come_to_foreground" is posted and the projection is set
// again; no second AppShell is made and the document is not read again.
//
// The AppShell made here lives until the process ends, or until a host that ends in order
// (the desktop) calls appNativeShutdown while its drawing surface is still there. Render
// thread only.
#pragma once

class AppShell;

void appNativeInit(int width, int height, const char* environmentJson);

// The AppShell appNativeInit made, or nullptr before the first call.
AppShell* appNativeInitApplication();

// Destroys the AppShell appNativeInit made (nothing when there is none): the audio engine
// shuts down and the layout loaders are purged. A later appNativeInit is a first call again.
void appNativeShutdown();
