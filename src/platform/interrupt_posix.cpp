// Interrupts on POSIX: SIGINT and SIGTERM, each caught once.
#include "platform/interrupt.h"

#include <pthread.h>
#include <signal.h>

// Blocks signals before creating the thread, because a new thread inherits its creator's mask,
// then restores the caller's.
std::thread start_thread_without_interrupts(std::function<void()> body)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

void catch_interrupts(void (*on_interrupt)(int signal_number))
{
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    // The default action returns as the handler is entered, separately for SIGINT and SIGTERM.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
