// The worker pool: workers wait for a numbered round, take the part of
// their own index, and the caller waits until every taken part is done.
//
// A frame hands out several rounds, a few hundred microseconds apart at
// most. Waking a sleeping thread costs tens of microseconds on a virtual
// machine, as much as a small round's work, so both sides spin for a short
// while before they sleep. The spin is bounded in time, so an idle pool
// (between frames of a show played at 60 per second, or beside a video
// encoder) soon costs nothing.
#include "platform/worker_pool.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// How long a thread spins for the next round or the last part before it
// sleeps.
constexpr std::chrono::microseconds SPIN_TIME{500};
// Pauses between looks at the clock.
constexpr int PAUSES_PER_CLOCK_READ = 64;

void spin_pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

// Waits until value differs from `old`: spinning for SPIN_TIME, then asleep
// on `wake`.
template <typename T>
T WorkerPool::wait_for_change(const std::atomic<T>& value, T old, std::condition_variable& wake)
{
    const auto give_up = std::chrono::steady_clock::now() + SPIN_TIME;
    do {
        for (int i = 0; i < PAUSES_PER_CLOCK_READ; ++i) {
            const T now = value.load(std::memory_order_acquire);
            if (now != old)
                return now;
            spin_pause();
        }
    } while (std::chrono::steady_clock::now() < give_up);
    std::unique_lock<std::mutex> lock(sleep_mutex_);
    T now;
    wake.wait(lock, [&] { return (now = value.load(std::memory_order_acquire)) != old; });
    return now;
}

void WorkerPool::wake_sleepers(std::condition_variable& wake)
{
    std::lock_guard<std::mutex> lock(sleep_mutex_);
    wake.notify_all();
}

WorkerPool::WorkerPool(int threads)
{
    for (int i = 1; i < threads && i < MAX_POOL_THREADS; ++i)
        workers_.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true, std::memory_order_relaxed);
    round_.fetch_add(ROUND_STEP, std::memory_order_release);
    wake_sleepers(started_);
    for (std::thread& t : workers_)
        t.join();
}

void WorkerPool::run(int parts, const std::function<void(int)>& job)
{
    if (parts > threads())
        parts = threads();
    if (parts <= 1) {
        if (parts == 1)
            job(0);
        return;
    }
    job_ = &job;
    busy_.store(parts - 1, std::memory_order_relaxed);
    const uint64_t number = round_.load(std::memory_order_relaxed) / ROUND_STEP + 1;
    round_.store(number * ROUND_STEP + static_cast<uint64_t>(parts), std::memory_order_release);
    wake_sleepers(started_);
    job(0);
    for (int busy = busy_.load(std::memory_order_acquire); busy != 0;)
        busy = wait_for_change(busy_, busy, finished_);
    job_ = nullptr;
}

void WorkerPool::work(int index)
{
    uint64_t seen = 0; // the word before the first round
    for (;;) {
        seen = wait_for_change(round_, seen, started_);
        if (stopping_.load(std::memory_order_relaxed))
            return;
        if (static_cast<uint64_t>(index) >= seen % ROUND_STEP)
            continue;
        (*job_)(index);
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            wake_sleepers(finished_);
    }
}

int machine_threads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page on ordinary static hosting has no shared memory, so no threads.
    return 1;
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (n > MAX_POOL_THREADS ? MAX_POOL_THREADS : static_cast<int>(n));
}
