// Child processes on Windows. Finding a program follows Windows' own order
// (the program's folder, then PATH split on ';', the name with ".exe" when
// it has no extension). A child is started with CreateProcessW and a command
// line quoted by Windows' rules (no shell). Both inputs are named pipes
// written with overlapped I/O, so that one waiting input never stalls the
// other: the standard input's client end is handed over at start; the second
// one the child opens itself by name, as it would open a file.
#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/file_system.h"
#include "platform/windows_command_line.h"

namespace {

constexpr char PATH_LIST_SEPARATOR = ';';
constexpr const char* PROGRAM_EXTENSION = ".exe";
// How long the child may take no input at all before it counts as stuck.
constexpr DWORD STALL_MILLISECONDS = 60000;
// The pipes' own buffers, and the most one write hands over at a time.
constexpr DWORD PIPE_BUFFER_BYTES = 1 << 20;
constexpr size_t WRITE_CHUNK_BYTES = 1 << 20;

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::wstring wide(const std::string& text)
{
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(chars > 0 ? static_cast<size_t>(chars) : 1, L'\0');
    if (chars > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), chars);
    result.pop_back();  // the terminator, which std::wstring keeps itself
    return result;
}

std::string system_message(DWORD code)
{
    char text[256];
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   text, sizeof text, nullptr);
    std::string message(text, n);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : message;
}

// The server end of a pipe this program writes to, for one client.
HANDLE make_pipe(const std::string& name)
{
    return CreateNamedPipeW(wide(name).c_str(),
                            PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                            PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, PIPE_BUFFER_BYTES, 0, 0,
                            nullptr);
}

// An inheritable copy of one of this program's standard handles, or of the
// null device when it has none (a program started without a console).
HANDLE inheritable_standard_handle(DWORD which)
{
    HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own != nullptr && own != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return copy;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                       nullptr);
}

void close_handle(HANDLE* handle)
{
    if (*handle != nullptr && *handle != INVALID_HANDLE_VALUE)
        CloseHandle(*handle);
    *handle = nullptr;
}

// One input: the pipe, whether the child has connected, and the one write
// (or wait for the connection) in flight, with its own copy of the bytes so
// that the queue may grow while it is out.
struct ChildInput {
    HANDLE pipe = nullptr;
    bool connected = false;
    bool pending = false;
    OVERLAPPED overlapped{};
    std::vector<unsigned char> in_flight;
};

}  // namespace

struct ChildProcess::Pipes {
    HANDLE process = nullptr;
    bool killed = false;
    ChildInput input[2];
};

long current_process_id()
{
    return static_cast<long>(GetCurrentProcessId());
}

std::string find_program_on_path(const std::string& name)
{
    const size_t last_separator = name.find_last_of(PATH_SEPARATORS);
    const std::string base = last_separator == std::string::npos ? name : name.substr(last_separator + 1);
    const std::string file = base.find('.') == std::string::npos ? name + PROGRAM_EXTENSION : name;
    if (last_separator != std::string::npos)
        return is_regular_file(file) ? file : std::string();

    std::string dirs = folder_of(executable_path());
    if (const char* path = std::getenv("PATH"))
        dirs += PATH_LIST_SEPARATOR + std::string(path);
    size_t begin = 0;
    while (begin <= dirs.size()) {
        size_t end = dirs.find(PATH_LIST_SEPARATOR, begin);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > begin) {
            const std::string candidate = dirs.substr(begin, end - begin) + "\\" + file;
            if (is_regular_file(candidate))
                return candidate;
        }
        begin = end + 1;
    }
    return std::string();
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess()
{
    if (pipes_ && pipes_->process)
        kill_and_wait();
    close_inputs();
}

std::string ChildProcess::second_input_name() const
{
    // This process and this object: unique among the pipes alive at once.
    return "\\\\.\\pipe\\corvane-" + std::to_string(current_process_id()) + "-" +
           std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-sound";
}

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, std::string* error)
{
    pipes_ = std::make_unique<Pipes>();
    const std::string sound_name = second_input_name();
    const std::string picture_name = sound_name.substr(0, sound_name.rfind('-')) + "-picture";
    for (ChildInput& input : pipes_->input) {
        input.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        input.pipe = make_pipe(&input == &pipes_->input[0] ? picture_name : sound_name);
        if (input.pipe == INVALID_HANDLE_VALUE || input.overlapped.hEvent == nullptr) {
            *error = "cannot make a pipe: " + system_message(GetLastError());
            close_inputs();
            return false;
        }
    }
    // The picture pipe's client end is the child's standard input.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE child_input = CreateFileW(wide(picture_name).c_str(), GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    if (child_input == INVALID_HANDLE_VALUE) {
        *error = "cannot make a pipe: " + system_message(GetLastError());
        close_inputs();
        return false;
    }
    pipes_->input[0].connected = true;
    HANDLE child_output = inheritable_standard_handle(STD_OUTPUT_HANDLE);
    HANDLE child_error = inheritable_standard_handle(STD_ERROR_HANDLE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input;
    startup.hStdOutput = child_output;
    startup.hStdError = child_error;
    PROCESS_INFORMATION process{};
    std::wstring command_line = wide(windows_command_line(args));
    // A process group of its own: Ctrl+C at the console reaches only this
    // program, which then stops the child itself.
    const BOOL started = CreateProcessW(wide(path).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
    const DWORD start_error = GetLastError();
    close_handle(&child_input);
    close_handle(&child_output);
    close_handle(&child_error);
    if (!started) {
        *error = "cannot start " + path + ": " + system_message(start_error);
        close_inputs();
        return false;
    }
    CloseHandle(process.hThread);
    pipes_->process = process.hProcess;
    return true;
}

bool ChildProcess::write_queued(size_t keep0, size_t keep1, std::string* error)
{
    if (!pipes_ || !pipes_->process) {
        *error = "no program is running";
        return false;
    }
    const size_t keep[2] = {keep0, keep1};
    for (;;) {
        // Done once each input is down to what may stay queued (bytes in
        // flight count as queued until the child has them).
        if (queued_[0].size() - sent_[0] <= keep[0] && queued_[1].size() - sent_[1] <= keep[1])
            break;
        HANDLE waits[3];
        int which[3];
        DWORD count = 0;
        for (int i = 0; i < 2; ++i) {
            ChildInput& input = pipes_->input[i];
            if (!input.pending && queued_[i].size() > sent_[i]) {
                ResetEvent(input.overlapped.hEvent);
                if (!input.connected) {
                    const BOOL waiting = ConnectNamedPipe(input.pipe, &input.overlapped);
                    const DWORD why = GetLastError();
                    if (!waiting && why == ERROR_PIPE_CONNECTED) {
                        input.connected = true;  // opened already: no event comes
                    } else if (!waiting && why != ERROR_IO_PENDING) {
                        *error = "the encoder did not open its sound input";
                        return false;
                    } else {
                        input.pending = true;
                    }
                }
                if (input.connected) {
                    const size_t n = std::min(queued_[i].size() - sent_[i], WRITE_CHUNK_BYTES);
                    input.in_flight.assign(queued_[i].begin() + static_cast<long>(sent_[i]),
                                           queued_[i].begin() + static_cast<long>(sent_[i] + n));
                    // Done at once or not, the event tells when it is.
                    if (!WriteFile(input.pipe, input.in_flight.data(), static_cast<DWORD>(n), nullptr,
                                   &input.overlapped) &&
                        GetLastError() != ERROR_IO_PENDING) {
                        *error = "the encoder stopped reading its input";
                        return false;
                    }
                    input.pending = true;
                }
            }
            if (input.pending) {
                waits[count] = input.overlapped.hEvent;
                which[count++] = i;
            }
        }
        if (count == 0)
            break;
        // The child ending wakes the wait too: a pipe it never opened would
        // otherwise wait for it for good.
        waits[count] = pipes_->process;
        const DWORD woke = WaitForMultipleObjects(count + 1, waits, FALSE, STALL_MILLISECONDS);
        if (woke == WAIT_TIMEOUT) {
            *error = "the encoder took nothing for a minute";
            return false;
        }
        if (woke == WAIT_OBJECT_0 + count) {
            *error = "the encoder stopped reading its input";
            return false;
        }
        if (woke >= WAIT_OBJECT_0 + count) {
            *error = system_message(GetLastError());
            return false;
        }
        ChildInput& input = pipes_->input[which[woke - WAIT_OBJECT_0]];
        const int i = which[woke - WAIT_OBJECT_0];
        DWORD written = 0;
        const BOOL done = GetOverlappedResult(input.pipe, &input.overlapped, &written, FALSE);
        input.pending = false;
        if (!input.connected) {
            if (!done && GetLastError() != ERROR_PIPE_CONNECTED) {
                *error = "the encoder did not open its sound input";
                return false;
            }
            input.connected = true;
            continue;
        }
        if (!done) {
            *error = "the encoder stopped reading its input";
            return false;
        }
        sent_[i] += written;
    }
    drop_sent();
    return true;
}

void ChildProcess::close_inputs()
{
    if (!pipes_)
        return;
    for (ChildInput& input : pipes_->input) {
        // A write still out owns its buffer and OVERLAPPED until it ends.
        if (input.pending && input.pipe) {
            CancelIoEx(input.pipe, &input.overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(input.pipe, &input.overlapped, &ignored, TRUE);
            input.pending = false;
        }
        close_handle(&input.pipe);
        close_handle(&input.overlapped.hEvent);
    }
}

int ChildProcess::finish()
{
    close_inputs();
    if (!pipes_ || !pipes_->process)
        return -1;
    WaitForSingleObject(pipes_->process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(pipes_->process, &code) != 0;
    close_handle(&pipes_->process);
    return known && !pipes_->killed ? static_cast<int>(code) : -1;
}

void ChildProcess::stop()
{
    if (pipes_ && pipes_->process) {
        pipes_->killed = true;
        TerminateProcess(pipes_->process, 1);
    }
}

void ChildProcess::kill_and_wait()
{
    close_inputs();
    if (!pipes_ || !pipes_->process)
        return;
    TerminateProcess(pipes_->process, 1);
    WaitForSingleObject(pipes_->process, INFINITE);
    close_handle(&pipes_->process);
}
