// The worker pool hands every part of every round to exactly one thread,
// whether its workers are spinning for the round or asleep when it comes.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs rounds of every part count and checks each part ran once; `pause`
// between rounds lets the workers fall asleep (longer than their spin).
void run_rounds(WorkerPool& pool, int rounds, std::chrono::microseconds pause)
{
    for (int round = 0; round < rounds; ++round) {
        const int parts = 1 + round % (pool.threads() + 1);
        std::vector<std::atomic<int>> ran(static_cast<size_t>(parts));
        pool.run(parts, [&](int part) { ran[static_cast<size_t>(part)].fetch_add(1); });
        const int expected_parts = parts < pool.threads() ? parts : pool.threads();
        for (int part = 0; part < parts; ++part)
            ASSERT_EQ(ran[static_cast<size_t>(part)].load(), part < expected_parts ? 1 : 0)
                << "round " << round << ", part " << part << " of " << parts;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
}

} // namespace

TEST(WorkerPool, EveryPartRunsOnceWhetherWorkersSpinOrSleep)
{
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        // The first round comes before the workers have started.
        WorkerPool pool(threads);
        run_rounds(pool, 2000, std::chrono::microseconds(0));
        run_rounds(pool, 6, std::chrono::milliseconds(3));
    }
}

TEST(WorkerPool, StopsWithSleepingAndWithFreshWorkers)
{
    { WorkerPool fresh(3); }
    WorkerPool asleep(3);
    asleep.run(3, [](int) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}
