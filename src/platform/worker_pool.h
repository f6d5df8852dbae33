// A pool of worker threads started once, and the split of a run of pixels
// or rows into one contiguous piece per thread. Each piece is written by
// one thread only, in the order a single thread would write it, so the
// bytes never depend on the thread count.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel_forms.h"

class WorkerPool {
public:
    // `threads` counts the calling thread: threads - 1 workers are started
    // (none for 1). Fewer than 1 counts as 1.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs job(0) .. job(parts - 1), at most threads() of them at once,
    // part 0 on the calling thread; returns when every part is done.
    void run(int parts, const std::function<void(int)>& job);

private:
    void work(int index);
    template <typename T>
    T wait_for_change(const std::atomic<T>& value, T old, std::condition_variable& wake);
    void wake_sleepers(std::condition_variable& wake);

    std::vector<std::thread> workers_;
    // The round: job_ and parts_ are written before generation_ is raised,
    // and read by a worker after it sees the new number.
    const std::function<void(int)>* job_ = nullptr;
    int parts_ = 0;
    std::atomic<long> generation_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stopping_{false};
    // Who stopped spinning sleeps here: workers on started_, the caller on
    // finished_. A change is made before the mutex is taken to wake them,
    // and a sleeper looks at the value under it, so no wake-up is lost.
    std::mutex sleep_mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
};

// The machine's cores (at least 1): the default thread count.
int machine_threads();

// Calls piece(begin, end) over [0, count) cut into one contiguous piece per
// thread of the forms' pool, each cut a multiple of `grain` (and of at
// least `min_piece`, so that short runs stay on one thread).
template <typename Piece>
void split_run(const KernelForms& forms, int count, int grain, int min_piece, Piece piece)
{
    const int threads = forms.pool ? forms.pool->threads() : 1;
    int parts = threads;
    while (parts > 1 && count / parts < min_piece)
        --parts;
    if (parts <= 1) {
        piece(0, count);
        return;
    }
    const int units = (count + grain - 1) / grain;
    forms.pool->run(parts, [&](int part) {
        const int begin = static_cast<int>(static_cast<long long>(units) * part / parts) * grain;
        const int end = static_cast<int>(static_cast<long long>(units) * (part + 1) / parts) * grain;
        piece(begin, end < count ? end : count);
    });
}
