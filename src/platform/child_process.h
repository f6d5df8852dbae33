// Another program run beside this one, without a shell: its standard input
// and a second input are pipes this program writes to. The second input is
// the child's file descriptor 3 on POSIX systems, and a named pipe the child
// opens by name on Windows, which hands a child no descriptor but 0 to 2.
#pragma once
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// This process's number, for names no other running copy uses.
long current_process_id();

// The full path of `name` found on PATH as an executable file, or "".
std::string find_program_on_path(const std::string& name);

class ChildProcess {
public:
    ChildProcess();  // where the system's form of the pipes is known
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The name the child opens its second input by, for its command line
    // (pipe:3, or \\.\pipe\corvane-PID-... on Windows).
    std::string second_input_name() const;

    // Starts `path` with `args` (args[0] is the program's name); its standard
    // output and error are this program's. False with a message on failure.
    bool start(const std::string& path, const std::vector<std::string>& args, std::string* error);

    // Queues bytes for input 0 (standard input) or 1 (the second input).
    void queue(int input, const void* bytes, size_t count);
    // Writes queued bytes, whichever input can take them, until at most
    // `keep` bytes stay queued on each input. False with a message when the
    // program has stopped reading (it ended, or took nothing for a minute).
    bool write_queued(size_t keep0, size_t keep1, std::string* error);

    // Closes both inputs and waits for the program to end; its exit code,
    // or -1 when it was ended by a signal.
    int finish();
    // Stops the program at once and waits for it.
    void kill_and_wait();
    // Stops the program at once without waiting, so that a thread writing to
    // it sees its inputs fail; kill_and_wait or finish still collects it.
    void stop();

private:
    void close_inputs();
    // Forgets the queued bytes the child has taken.
    void drop_sent();

#ifdef _WIN32
    struct Pipes;  // the process, its two overlapped pipes and their writes
    std::unique_ptr<Pipes> pipes_;
#else
    pid_t pid_ = -1;
    int fd_[2] = {-1, -1};
#endif
    std::vector<unsigned char> queued_[2];
    size_t sent_[2] = {0, 0};
};
