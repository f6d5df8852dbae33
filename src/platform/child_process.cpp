// Starting a program with posix_spawn and feeding it through two pipes with
// poll, so that neither input can stall the other.
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The child's second input descriptor.
constexpr int CHILD_SECOND_INPUT = 3;
// How long the child may take no input at all before it counts as stuck.
constexpr int STALL_MILLISECONDS = 60000;

// A descriptor at or above 10, close-on-exec, so that the child's own
// numbering (0 and 3) can be laid out without clashes.
int move_high(int fd)
{
    int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

} // namespace

long current_process_id()
{
    return static_cast<long>(getpid());
}

std::string find_program_on_path(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= dirs.size()) {
        size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
        std::string candidate = dir + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return std::string();
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess()
{
    if (pid_ > 0)
        kill_and_wait();
    close_inputs();
}

std::string ChildProcess::second_input_name() const
{
    return "pipe:" + std::to_string(CHILD_SECOND_INPUT);
}

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, std::string* error)
{
    int video[2], audio[2];
    if (pipe(video) != 0)
        return *error = std::string("cannot make a pipe: ") + std::strerror(errno), false;
    if (pipe(audio) != 0) {
        close(video[0]);
        close(video[1]);
        return *error = std::string("cannot make a pipe: ") + std::strerror(errno), false;
    }
    for (int* p : {video, audio}) {
        p[0] = move_high(p[0]);
        p[1] = move_high(p[1]);
    }
    // A reader that goes away must show up as a failed write, not end this
    // program.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, audio[0], CHILD_SECOND_INPUT);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A process group of its own: Ctrl+C at the terminal reaches only this
    // program, which then stops the child itself.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int result = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(video[0]);
    close(audio[0]);
    if (result != 0) {
        close(video[1]);
        close(audio[1]);
        *error = "cannot start " + path + ": " + std::strerror(result);
        return false;
    }
    pid_ = pid;
    fd_[0] = video[1];
    fd_[1] = audio[1];
    for (int fd : fd_)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ChildProcess::write_queued(size_t keep0, size_t keep1, std::string* error)
{
    const size_t keep[2] = {keep0, keep1};
    for (;;) {
        // Done once each input is down to what may stay queued; until then
        // both are fed as they can take it, as the program may wait on either.
        if (queued_[0].size() - sent_[0] <= keep[0] && queued_[1].size() - sent_[1] <= keep[1])
            break;
        pollfd fds[2];
        int count = 0;
        int which[2];
        for (int i = 0; i < 2; ++i) {
            if (queued_[i].size() > sent_[i] && fd_[i] >= 0) {
                fds[count] = pollfd{fd_[i], POLLOUT, 0};
                which[count++] = i;
            }
        }
        if (count == 0)
            break;
        int ready = poll(fds, static_cast<nfds_t>(count), STALL_MILLISECONDS);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            *error = ready == 0 ? "the encoder took nothing for a minute" : std::strerror(errno);
            return false;
        }
        for (int k = 0; k < count; ++k) {
            if (!(fds[k].revents & (POLLOUT | POLLERR | POLLHUP)))
                continue;
            int i = which[k];
            ssize_t n = write(fd_[i], queued_[i].data() + sent_[i], queued_[i].size() - sent_[i]);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n < 0) {
                *error = errno == EPIPE ? "the encoder stopped reading its input" : std::strerror(errno);
                return false;
            }
            sent_[i] += static_cast<size_t>(n);
        }
    }
    drop_sent();
    return true;
}

void ChildProcess::close_inputs()
{
    for (int& fd : fd_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

int ChildProcess::finish()
{
    close_inputs();
    if (pid_ <= 0)
        return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::stop()
{
    if (pid_ > 0)
        kill(pid_, SIGKILL);
}

void ChildProcess::kill_and_wait()
{
    close_inputs();
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
