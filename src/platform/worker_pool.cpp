// The worker pool: workers wait for a numbered round and claim its parts one
// by one, as the caller does, and the caller waits until every part is done.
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

// Waits until ready(): spinning for SPIN_TIME, then asleep on `wake`.
template <typename Ready>
void WorkerPool::wait_until(Ready ready, std::condition_variable& wake)
{
    const auto give_up = std::chrono::steady_clock::now() + SPIN_TIME;
    do {
        for (int i = 0; i < PAUSES_PER_CLOCK_READ; ++i) {
            if (ready())
                return;
            spin_pause();
        }
    } while (std::chrono::steady_clock::now() < give_up);
    std::unique_lock<std::mutex> lock(sleep_mutex_);
    wake.wait(lock, ready);
}

void WorkerPool::wake_sleepers(std::condition_variable& wake)
{
    std::lock_guard<std::mutex> lock(sleep_mutex_);
    wake.notify_all();
}

WorkerPool::WorkerPool(int threads)
{
    for (int i = 1; i < threads && i < MAX_POOL_THREADS; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true, std::memory_order_relaxed);
    // A round of no parts: every worker wakes and sees the stop.
    round_.store(round_opening(round_number(round_.load(std::memory_order_relaxed)) + 1, 0),
                 std::memory_order_release);
    wake_sleepers(started_);
    for (std::thread& t : workers_)
        t.join();
}

int WorkerPool::claim(uint64_t number, int* parts)
{
    uint64_t word = round_.load(std::memory_order_acquire);
    for (;;) {
        const uint64_t claimed = round_claimed(word);
        *parts = round_parts(word);
        if (round_number(word) != number || claimed >= static_cast<uint64_t>(*parts))
            return -1;
        if (round_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return static_cast<int>(claimed);
    }
}

void WorkerPool::finish_part(int parts)
{
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == parts)
        wake_sleepers(finished_);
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
    done_.store(0, std::memory_order_relaxed);
    const uint64_t number = round_number(round_.load(std::memory_order_relaxed)) + 1;
    round_.store(round_opening(number, parts), std::memory_order_release);
    wake_sleepers(started_);
    int round_parts = 0;
    for (int part; (part = claim(number, &round_parts)) >= 0;) {
        job(part);
        finish_part(parts);
    }
    wait_until([&] { return done_.load(std::memory_order_acquire) == parts; }, finished_);
    job_ = nullptr;
}

void WorkerPool::work()
{
    uint64_t number_seen = 0;  // the number before the first round
    for (;;) {
        wait_until([&] { return round_number(round_.load(std::memory_order_acquire)) != number_seen; }, started_);
        if (stopping_.load(std::memory_order_acquire))
            return;
        number_seen = round_number(round_.load(std::memory_order_acquire));
        int parts = 0;
        for (int part; (part = claim(number_seen, &parts)) >= 0;) {
            (*job_)(part);
            finish_part(parts);
        }
    }
}

int default_threads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page on ordinary static hosting has no shared memory, so no threads.
    return 1;
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores <= 2)
        return 1;
    return cores - 1 > MAX_POOL_THREADS ? MAX_POOL_THREADS : static_cast<int>(cores - 1);
}
