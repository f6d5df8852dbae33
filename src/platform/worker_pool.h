// A pool of worker threads started once, and the split of a run of pixels
// or rows into one contiguous piece per thread. Each piece is written by
// one thread only, in the order a single thread would write it, so the
// bytes never depend on the thread count.
#pragma once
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

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    int parts_ = 0;
    long generation_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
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
