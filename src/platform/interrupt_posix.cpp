// Interrupts on POSIX: SIGINT and SIGTERM, each caught once.
#include "platform/interrupt.h"

#include <signal.h>

void catch_interrupts(void (*on_interrupt)(int signal_number))
{
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
