// Quoting by the rules Windows programs parse their command line with.
#include "platform/windows_command_line.h"

namespace {

// The characters that end an unquoted argument.
constexpr const char* ARGUMENT_BREAKS = " \t\n\v\"";

void append_quoted(std::string* line, const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(ARGUMENT_BREAKS) == std::string::npos) {
        *line += arg;
        return;
    }
    *line += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are plain unless a quote follows them: then each is
        // doubled, and the quote gets one of its own.
        const size_t copies = c == '"' ? 2 * backslashes + 1 : backslashes;
        line->append(copies, '\\');
        *line += c;
        backslashes = 0;
    }
    line->append(2 * backslashes, '\\');  // before the closing quote
    *line += '"';
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& args)
{
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i == 0) {
            line += '"' + args[0] + '"';
            continue;
        }
        line += ' ';
        append_quoted(&line, args[i]);
    }
    return line;
}
