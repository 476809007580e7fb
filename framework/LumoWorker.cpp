#include "framework/LumoWorker.h"

#include "engine/base/Log.h"

#include <system_error>

namespace lumo_detail {
namespace {

constexpr const char* kTag = "LumoWorker";

} // namespace

WorkerThread::~WorkerThread() {
    if (!m_thread.joinable())
        return;
    if (m_task && !m_task->finished.load(std::memory_order_acquire))
        m_thread.detach(); // it keeps its share of the task and finishes on its own
    else
        m_thread.join();
}

bool WorkerThread::start(std::shared_ptr<Task> task) {
    if (isBusy()) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "a job not started: the last one is still in flight");
        return false;
    }
    if (m_thread.joinable())
        m_thread.join(); // a finished thread whose task was collected
    try {
        m_thread = std::thread([task] {
            task->run();
            task->finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& error) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot start a worker: %s",
                         error.what());
        return false;
    }
    m_task = std::move(task);
    return true;
}

std::shared_ptr<WorkerThread::Task> WorkerThread::collect() {
    if (!m_task || !m_task->finished.load(std::memory_order_acquire))
        return nullptr;
    m_thread.join(); // it has only its return left
    return std::move(m_task);
}

} // namespace lumo_detail
