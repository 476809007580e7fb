// LumoImageWriter: encodes one picture and writes it to a file on a worker thread, so that
// the frame loop never waits for the encoder or the disk.
//
// The render thread reads the picture back from the GPU into an engine::Image (a plain value,
// no reference count) and hands it over with start(), with the file's path or a chooser that
// finds the path on the worker (making the folder and reserving a name are disk work too);
// the worker then encodes the picture (the
// format follows the extension: PNG keeps the alpha channel, JPEG drops it) and writes it
// atomically (a failed write leaves no half file, and an empty placeholder left by
// LumoPhotoFolder::uniqueFilePath is removed). The worker touches only its own task and, last,
// the task's completion flag (release ordering); the render thread polls it once a frame
// (acquire ordering) and collects the outcome exactly once. A writer holds one write at a
// time.
//
// When the writer goes (its scene is destroyed) while the worker still writes, the worker is
// detached: it shares the task with the writer and finishes it on its own, and its outcome is
// dropped. A finished worker is joined.
//
// start(), poll() and the destructor belong to one thread (the render thread).
#pragma once

#include "engine/image/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class LumoImageWriter {
public:
    struct Outcome {
        std::string path;     // "" when the chooser found none
        bool written = false; // the whole file is on disk
    };

    LumoImageWriter() = default;
    ~LumoImageWriter();
    LumoImageWriter(const LumoImageWriter&) = delete;
    LumoImageWriter& operator=(const LumoImageWriter&) = delete;

    // Gives the file to write on the worker; "" when there is none (the write then fails). It
    // runs on the worker thread, so it may only use what it holds itself and thread-safe
    // functions (LumoPhotoFolder's).
    using PathChooser = std::function<std::string()>;

    // Starts writing `image` to `path` (or to the path `choosePath` gives). False (logged) when
    // a write is in flight (its outcome not yet collected) or the worker cannot be started;
    // nothing is written then.
    bool start(engine::Image image, const std::string& path, int jpegQuality = 90);
    bool start(engine::Image image, PathChooser choosePath, int jpegQuality = 90);
    // A write was started and its outcome has not been collected yet.
    bool isBusy() const { return m_task != nullptr; }
    // The outcome of the write once it has finished, exactly once; nothing while it runs or
    // when none was started.
    std::optional<Outcome> poll();

private:
    struct Task;

    std::shared_ptr<Task> m_task;
    std::thread m_worker;
};
