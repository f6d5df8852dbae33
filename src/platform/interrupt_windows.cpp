// Interrupts on Windows: the console's control events, which arrive on a
// thread of their own. The first is handed on; later ones fall through to
// the default handler, which ends the process.
#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace {

// One console control handler per process, as Windows keeps one list of them.
std::atomic<void (*)(int)> interrupt_callback{nullptr};

BOOL WINAPI on_console_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    void (*callback)(int) = interrupt_callback.exchange(nullptr);
    if (callback == nullptr)
        return FALSE;
    callback(SIGINT);
    return TRUE;
}

}  // namespace

void catch_interrupts(void (*on_interrupt)(int signal_number))
{
    interrupt_callback = on_interrupt;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

std::thread start_thread_without_interrupts(std::function<void()> body)
{
    return std::thread(std::move(body));
}
