// One key from the console, without waiting for a line and without echo
// (Windows consoles: the C run time's unbuffered key read), and the message
// box that stands in for a console the program was not started from.
#include "platform/console.h"

#include <windows.h>

#include <conio.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

constexpr const wchar_t* CAPTION = L"Corvane";
// A box holds a screenful: the start of a longer text, and a note.
constexpr size_t LONGEST_MESSAGE_BYTES = 4096;
constexpr const char* CUT_NOTE = "\n...";

// The scratch file the messages are gathered in (deleted when closed). One
// per process: set once before anything is written, read once at exit.
HANDLE gathered = INVALID_HANDLE_VALUE;

bool redirected(DWORD which)
{
    const DWORD type = GetFileType(GetStdHandle(which));
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

void show_gathered_messages()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::string text(LONGEST_MESSAGE_BYTES + 1, '\0');
    OVERLAPPED from_start{};
    DWORD n = 0;
    if (!ReadFile(gathered, text.data(), static_cast<DWORD>(text.size()), &n, &from_start) || n == 0)
        return;
    text.resize(n);
    if (n > LONGEST_MESSAGE_BYTES)
        text.replace(LONGEST_MESSAGE_BYTES, std::string::npos, CUT_NOTE);
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(chars > 0 ? static_cast<size_t>(chars) : 1, L'\0');
    if (chars > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), chars);
    MessageBoxW(nullptr, wide.c_str(), CAPTION, MB_OK);
}

}  // namespace

void gather_messages_without_console()
{
    // No console at all, or one the system made for this program alone (a
    // caller's console lists the caller too), as Windows does for a
    // double-click. Wine run from a shell has no Windows caller either: there
    // the messages reach the terminal only when redirected.
    DWORD processes[2];
    const bool without_console = GetConsoleProcessList(processes, 2) <= 1;
    if (!without_console || redirected(STD_OUTPUT_HANDLE) || redirected(STD_ERROR_HANDLE))
        return;
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"cvn", 0, name) == 0)
        return;
    gathered = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (gathered == INVALID_HANDLE_VALUE)
        return;
    HANDLE writer = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), gathered, GetCurrentProcess(), &writer, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    // The console goes first: letting it go may close the handles that were
    // its own, which must not be ours by then.
    FreeConsole();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY | _O_TEXT);
    if (fd < 0)
        return;
    // Both streams share the one file position: their lines stay in order.
    _dup2(fd, _fileno(stdout));
    _dup2(fd, _fileno(stderr));
    _close(fd);
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    std::atexit(show_gathered_messages);
}

void console_wait_key()
{
    std::fflush(stdout);
    if (!_isatty(_fileno(stdin)))
        return;
    _getch();
}
