// The program's path and folders on Windows: the wide-character calls, so
// that any folder name works, with UTF-8 on our side.
#include "platform/file_system.h"

#include <windows.h>

#include <vector>

namespace {

// Wraps the Windows file calls so that callers pass and receive UTF-8 while the system sees
// UTF-16. Each path is converted on the way in, and an empty conversion result counts as failure
// before a system call is made. Only the executable's path travels the other way, through a buffer
// that grows as needed.
std::string utf8_from_wide(const wchar_t* wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return {};
    // The length -1 makes the count include the terminator: "abc" reports 4, the string holds 3,
    // and the second call writes its null over the string's own.
    std::string text(static_cast<size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring wide_from_utf8(const std::string& text)
{
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (chars <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(chars - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), chars);
    return wide;
}

DWORD file_attributes(const std::string& path)
{
    const std::wstring wide = wide_from_utf8(path);
    // An empty path or failed conversion looks like a missing file, so both is_regular_file and
    // is_directory return false for it.
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

// Windows paths may be longer than MAX_PATH; the buffer grows until the path
// fits (GetModuleFileNameW fills it completely when it is too short).
constexpr DWORD FIRST_PATH_CHARS = MAX_PATH;
constexpr DWORD LONGEST_PATH_CHARS = 32768;

}  // namespace

std::string executable_path()
{
    for (DWORD size = FIRST_PATH_CHARS; size <= LONGEST_PATH_CHARS; size *= 2) {
        std::vector<wchar_t> self(size);
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), size);
        if (n == 0)
            return {};
        // A path that fits returns its length without the terminator, so n equal to size means it
        // was cut off and a buffer twice as long is tried, 520 after 260.
        if (n < size)
            return utf8_from_wide(self.data());
    }
    return {};
}

bool is_regular_file(const std::string& path)
{
    const DWORD attributes = file_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_directory(const std::string& path)
{
    const DWORD attributes = file_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool replace_file(const std::string& from, const std::string& to)
{
    const std::wstring wide_from = wide_from_utf8(from);
    const std::wstring wide_to = wide_from_utf8(to);
    // MOVEFILE_COPY_ALLOWED lets the move cross volumes, where Windows copies the file and then
    // deletes the source.
    return !wide_from.empty() && !wide_to.empty() &&
           MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool remove_file(const std::string& path)
{
    const std::wstring wide = wide_from_utf8(path);
    return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

bool make_directory(const std::string& path)
{
    const std::wstring wide = wide_from_utf8(path);
    return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr) != 0;
}
