#include "framework/LumoImageWriter.h"

#include "engine/base/Log.h"
#include "framework/LumoPhotoFolder.h"

#include <atomic>
#include <system_error>

namespace {

constexpr const char* kTag = "LumoImageWriter";

} // namespace

struct LumoImageWriter::Task {
    engine::Image image;
    PathChooser choosePath;
    std::string path;
    int jpegQuality = 90;
    bool written = false;
    std::atomic<bool> finished{false};

    void run() {
        path = choosePath ? choosePath() : std::string();
        written = !path.empty() && image.saveToFile(path, jpegQuality);
        if (!written && !path.empty()) // a name reserved for it is given back; an older file stays
            LumoPhotoFolder::releaseUnusedFile(path);
        image = engine::Image(); // the pixels go with the worker, not with the next poll
        finished.store(true, std::memory_order_release);
    }
};

LumoImageWriter::~LumoImageWriter() {
    if (!m_worker.joinable())
        return;
    if (m_task && !m_task->finished.load(std::memory_order_acquire))
        m_worker.detach(); // it keeps its share of the task and finishes on its own
    else
        m_worker.join();
}

bool LumoImageWriter::start(engine::Image image, const std::string& path, int jpegQuality) {
    return start(
        std::move(image), [path] { return path; }, jpegQuality);
}

bool LumoImageWriter::start(engine::Image image, PathChooser choosePath, int jpegQuality) {
    if (isBusy()) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "a picture not written: a write is still in flight");
        return false;
    }
    if (m_worker.joinable())
        m_worker.join(); // a finished worker whose outcome was collected
    auto task = std::make_shared<Task>();
    task->image = std::move(image);
    task->choosePath = std::move(choosePath);
    task->jpegQuality = jpegQuality;
    try {
        m_worker = std::thread([task] { task->run(); });
    } catch (const std::system_error& error) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot start a worker: %s",
                         error.what());
        return false;
    }
    m_task = std::move(task);
    return true;
}

std::optional<LumoImageWriter::Outcome> LumoImageWriter::poll() {
    if (!m_task || !m_task->finished.load(std::memory_order_acquire))
        return std::nullopt;
    m_worker.join(); // it has only its return left
    Outcome outcome{m_task->path, m_task->written};
    m_task.reset();
    return outcome;
}
