// LumoImageWriter: encodes one picture and writes it to a file on a worker thread, so that
// the frame loop never waits for the encoder or the disk.
//
// The render thread hands over the picture with start() - an engine::Image (a plain value, no
// reference count), or a maker that makes the picture on the worker as well - with the file's
// path or a chooser that finds the path on the worker (making the folder and reserving a name
// are disk work too). The worker then encodes the picture (the format follows the extension:
// PNG keeps the alpha channel, JPEG drops it) and writes it atomically (a failed write leaves
// no half file, and an empty placeholder left by LumoPhotoFolder::uniqueFilePath is removed).
// It runs as a LumoWorker job (framework/LumoWorker.h): polled once a frame, its outcome
// collected exactly once, one write at a time; a writer that goes (its scene is destroyed)
// while the worker still writes detaches it, and the file is still written.
//
// start(), poll() and the destructor belong to one thread (the render thread).
#pragma once

#include "engine/image/Image.h"
#include "framework/LumoWorker.h"

#include <functional>
#include <optional>
#include <string>

class LumoImageWriter {
public:
    struct Outcome {
        std::string path;     // "" when the chooser found none or no picture was made
        bool written = false; // the whole file is on disk
    };

    // Gives the file to write on the worker; "" when there is none (the write then fails). It
    // runs on the worker thread, so it may only use what it holds itself and thread-safe
    // functions (LumoPhotoFolder's).
    using PathChooser = std::function<std::string()>;
    // Makes the picture on the worker; nothing when it cannot (the write then fails, and no
    // path is chosen). The same rule as for the chooser holds.
    using ImageMaker = std::function<std::optional<engine::Image>()>;

    // Starts writing `image` to `path` (or to the path `choosePath` gives, or the picture
    // `makeImage` makes). False (logged) when a write is in flight (its outcome not yet
    // collected) or the worker cannot be started; nothing is written then.
    bool start(engine::Image image, const std::string& path, int jpegQuality = 90);
    bool start(engine::Image image, PathChooser choosePath, int jpegQuality = 90);
    bool start(ImageMaker makeImage, PathChooser choosePath, int jpegQuality = 90);
    // A write was started and its outcome has not been collected yet.
    bool isBusy() const { return m_worker.isBusy(); }
    // The outcome of the write once it has finished, exactly once; nothing while it runs or
    // when none was started.
    std::optional<Outcome> poll() { return m_worker.poll(); }

private:
    LumoWorker<Outcome> m_worker;
};
