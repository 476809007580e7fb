// MediaLoader: loads the desktop host's media library (libplayroom_media.so beside
// libplayroom.so; see desktop/native/MediaLibrary.h) the first time the runtime needs it: a
// window at start, or the first video of a headless run (DeferredPlayer.h). Until then none of
// SDL2, SDL2_mixer or FFmpeg is in the process.
//
// The load runs on the calling thread, never in the background: while a library loads, the
// dynamic loader's lock is held, and every other thread's first call of a Java native method
// (the JVM looks natives up with dlsym, which takes that lock) would wait for it.
//
// mediaLibrary() loads it once per process and answers it; isMediaLibraryLoaded() tells
// whether that has happened. Render thread (any thread is safe).
#pragma once

namespace desktop {

class MediaLibrary;

// The media library, loaded on the first call; null when it cannot be loaded (logged once).
MediaLibrary* mediaLibrary();

// Whether mediaLibrary() was called before (its answer is then at hand at once).
bool isMediaLibraryLoaded();

} // namespace desktop
