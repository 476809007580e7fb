// LumoWorker: runs one job on a worker thread while the frame loop goes on, and hands its
// result back to the thread that started it, which polls once a frame.
//
// A job owns everything it uses: plain values (images, paths, numbers) moved into it, never
// reference-counted engine objects, whose counts belong to the render thread. The worker
// touches only its job, the job's result and, last, the completion flag (release ordering);
// poll() reads the flag (acquire ordering) and collects the result exactly once. The job and
// what it holds are released on the worker as soon as it has run, so a large picture never
// waits for the next poll.
//
// When the LumoWorker goes (its scene is destroyed) while the job still runs, the thread is
// detached: it keeps its share of the job and finishes it on its own (a file it writes is
// still written), and its result is dropped there. A finished thread is joined.
//
// start(), isBusy(), poll() and the destructor belong to one thread (the render thread).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace lumo_detail {

// The thread of one job at a time, whatever its result.
class WorkerThread {
public:
    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;
        std::atomic<bool> finished{false};
    };

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False (logged) when a task is in flight or no thread can be started.
    bool start(std::shared_ptr<Task> task);
    bool isBusy() const { return m_task != nullptr; }
    // The task once it has run (its thread joined), exactly once; nullptr before.
    std::shared_ptr<Task> collect();

private:
    std::shared_ptr<Task> m_task;
    std::thread m_thread;
};

} // namespace lumo_detail

template <typename Result>
class LumoWorker {
public:
    using Job = std::function<Result()>;

    // Starts `job` on a worker. False (logged) when a job is in flight (its result not yet
    // collected) or the worker cannot be started; the job does not run then.
    bool start(Job job) {
        auto task = std::make_shared<Task>();
        task->job = std::move(job);
        return m_thread.start(std::move(task));
    }
    // A job was started and its result has not been collected yet.
    bool isBusy() const { return m_thread.isBusy(); }
    // The job's result once it has run, exactly once; nothing while it runs or when none was
    // started.
    std::optional<Result> poll() {
        std::shared_ptr<lumo_detail::WorkerThread::Task> task = m_thread.collect();
        if (!task)
            return std::nullopt;
        return std::move(static_cast<Task&>(*task).result);
    }

private:
    struct Task : lumo_detail::WorkerThread::Task {
        Job job;
        std::optional<Result> result;
        void run() override {
            result = job();
            job = nullptr; // what the job held goes with the worker
        }
    };

    lumo_detail::WorkerThread m_thread;
};
