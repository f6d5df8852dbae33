// A pool of worker threads started once, and the split of a run of pixels
// or rows into one contiguous piece per thread. Each piece is written by
// one thread only, in the order a single thread would write it, so the
// bytes never depend on the thread count nor on which thread takes which.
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

    // Runs job(0) .. job(parts - 1), at most threads() of them at once;
    // returns when every part is done. Each part runs once, on whichever
    // thread claims it first: the caller claims parts too, so a worker that
    // the system has not scheduled holds nothing up.
    void run(int parts, const std::function<void(int)>& job);

private:
    void work();
    // Claims the next part of round `number`: its index, or -1 when the
    // round has none left (or is over).
    int claim(uint64_t number, int* parts);
    void finish_part(int parts);
    template <typename Ready>
    void wait_until(Ready ready, std::condition_variable& wake);
    void wake_sleepers(std::condition_variable& wake);

    std::vector<std::thread> workers_;
    // The round in one word: its number, its part count and the parts
    // claimed so far, so that a claim is one compare-and-swap and a thread
    // late to a round can never claim a part of the next one by mistake.
    // job_ is written before the word; only a thread that has claimed a part
    // reads it, and the round cannot end (nor job_ change) before that part
    // is done.
    static constexpr int COUNT_BITS = 8;
    static constexpr uint64_t COUNT_MASK = (uint64_t{1} << COUNT_BITS) - 1;
    static_assert(MAX_POOL_THREADS <= COUNT_MASK);
    static constexpr uint64_t round_number(uint64_t word) { return word >> (2 * COUNT_BITS); }
    static constexpr int round_parts(uint64_t word) { return static_cast<int>((word >> COUNT_BITS) & COUNT_MASK); }
    static constexpr uint64_t round_claimed(uint64_t word) { return word & COUNT_MASK; }
    // The word that opens round `number` with `parts` parts, none claimed.
    static constexpr uint64_t round_opening(uint64_t number, int parts)
    {
        return (number << (2 * COUNT_BITS)) | (static_cast<uint64_t>(parts) << COUNT_BITS);
    }
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<uint64_t> round_{0};
    std::atomic<int> done_{0};  // parts of the round finished
    std::atomic<bool> stopping_{false};
    // Who stopped spinning sleeps here: workers on started_, the caller on
    // finished_. A change is made before the mutex is taken to wake them,
    // and a sleeper looks at the value under it, so no wake-up is lost.
    std::mutex sleep_mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
};

// The default thread count: the machine's cores but one, and at least one.
// The workers spin between rounds; the core left over keeps the sound, the
// video encoder and the desktop from waiting on them (on a busy machine a
// worker out of turn would stall the frame).
int default_threads();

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
