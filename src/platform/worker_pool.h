// A pool of worker threads started once, and the split of a run of pixels
// or rows into one contiguous piece per thread. Each piece is written by
// one thread only, in the order a single thread would write it, so the
// bytes never depend on the thread count.
#pragma once
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel_forms.h"

// The most threads a pool has (and --threads takes).
constexpr int MAX_POOL_THREADS = 64;

class WorkerPool {
public:
    // `threads` counts the calling thread: threads - 1 workers are started
    // (none for 1). It is held to 1 .. MAX_POOL_THREADS.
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
    // The round: its number times ROUND_STEP plus its part count, in one
    // word, so that a worker late to a round never pairs its number with the
    // next round's count. job_ is written before the word; only a worker
    // with a part reads it, and the round cannot end (nor job_ change)
    // before that part is done.
    static constexpr uint64_t ROUND_STEP = 256;
    static_assert(ROUND_STEP > MAX_POOL_THREADS);
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<uint64_t> round_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stopping_{false};
    // Who stopped spinning sleeps here: workers on started_, the caller on
    // finished_. A change is made before the mutex is taken to wake them,
    // and a sleeper looks at the value under it, so no wake-up is lost.
    std::mutex sleep_mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
};

// The machine's cores (1 to MAX_POOL_THREADS): the default thread count.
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
