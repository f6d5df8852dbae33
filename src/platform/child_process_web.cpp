// Child processes in a browser: there are none to start, so a video cannot
// be rendered there; the program says so as it does without ffmpeg.
#include "platform/child_process.h"

#include <unistd.h>

long current_process_id()
{
    return static_cast<long>(getpid());
}

std::string find_program_on_path(const std::string&)
{
    return std::string();
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() = default;

std::string ChildProcess::second_input_name() const
{
    return "pipe:3";
}

bool ChildProcess::start(const std::string& path, const std::vector<std::string>&, std::string* error)
{
    *error = "cannot start " + path + ": a web page starts no programs";
    return false;
}

bool ChildProcess::write_queued(size_t, size_t, std::string* error)
{
    *error = "no program is running";
    return false;
}

int ChildProcess::finish()
{
    return -1;
}

void ChildProcess::kill_and_wait() {}

void ChildProcess::stop() {}

void ChildProcess::close_inputs() {}
