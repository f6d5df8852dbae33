// Child processes for the process-level tests: fork, exec, capture both streams.
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads in binary so bytes arrive unchanged; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

std::string make_temp_dir(const std::string& tag)
{
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/corvane_" + tag + "_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

ProgramResult run_program(const std::string& binary, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment)
{
    ProgramResult result;
    std::string dir = make_temp_dir("run");
    // Files instead of pipes let the child print any amount while the parent simply waits.
    std::string out_path = dir + "/out", err_path = dir + "/err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        // putenv keeps the pointer it is given; these strings stay alive until execv replaces the
        // process.
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of the one child it reaps, not a total over earlier children.
    wait4(pid, &status, 0, &usage);
    result.max_rss_kb = usage.ru_maxrss;
    // A child ended by a signal keeps the exit code -1.
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    // rmdir takes only an empty directory, so both files go first.
    rmdir(dir.c_str());
    return result;
}
