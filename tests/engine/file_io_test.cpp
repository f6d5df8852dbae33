// Little-endian readers, name fields, file size, vector printing and the
// fatal-error exit.
#include "engine/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/diagnostics.h"

namespace {

// A temporary stream holding exactly `bytes`, positioned at the start.
FILE* stream_of(const std::string& bytes)
{
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

TEST(FileIo, ReadersAreLittleEndian)
{
    const float f = -1.5f;  // 0xBFC00000
    std::string bytes = {'\x81', '\x34', '\x12', '\x78', '\x56', '\x34', '\x12'};
    bytes += std::string("\x00\x00\xc0\xbf", 4);
    bytes += std::string("\x00\x00\x80\x3f\x00\x00\x00\x40\x00\x00\x40\x40", 12);
    FILE* s = stream_of(bytes);
    EXPECT_EQ(read_u8(s), 0x81u);
    EXPECT_EQ(read_u16(s), 0x1234u);
    EXPECT_EQ(read_u32(s), 0x12345678u);
    EXPECT_EQ(read_f32(s), f);
    const Vec3 v = read_vec3(s);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    std::fclose(s);
}

TEST(FileIo, ShortReadGivesZeroAndNeverOverruns)
{
    FILE* s = stream_of(std::string("\xff\xff\xff", 3));
    EXPECT_EQ(read_u32(s), 0u);  // three bytes are not a value
    EXPECT_EQ(read_u8(s), 0u);   // at end of file
    EXPECT_EQ(read_u16(s), 0u);
    EXPECT_EQ(read_f32(s), 0.0f);
    std::fclose(s);

    // A vector cut short keeps the components that were whole.
    s = stream_of(std::string("\x00\x00\x80\x3f\x00\x00", 6));
    const Vec3 v = read_vec3(s);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    std::fclose(s);
}

TEST(FileIo, CStringKeepsAtMost31Characters)
{
    const std::string name31(31, 'a');
    const std::string name40 = std::string(31, 'b') + "CDEFGHIJK";
    FILE* s = stream_of(name31 + '\0' + name40 + '\0' + "Z");
    char field[32];
    std::memset(field, 'x', sizeof field);
    read_cstring(s, field);
    EXPECT_EQ(std::string(field), name31);
    read_cstring(s, field);
    EXPECT_EQ(std::string(field), std::string(31, 'b'));
    // The stream is positioned after the zero that closed the long name.
    EXPECT_EQ(read_u8(s), 'Z');
    std::fclose(s);
}

TEST(FileIo, CStringEndsAtEndOfFile)
{
    FILE* s = stream_of("tail");
    char field[32];
    std::memset(field, 'x', sizeof field);
    read_cstring(s, field);
    EXPECT_STREQ(field, "tail");
    read_cstring(s, field);  // nothing left: an empty name
    EXPECT_STREQ(field, "");
    std::fclose(s);
}

TEST(FileIo, FileSizeRewinds)
{
    FILE* s = stream_of("");
    EXPECT_EQ(file_size(s), 0);
    EXPECT_EQ(std::ftell(s), 0);
    std::fclose(s);

    s = stream_of("0123456789");
    read_u32(s);
    EXPECT_EQ(file_size(s), 10);
    EXPECT_EQ(std::ftell(s), 0);
    EXPECT_EQ(read_u8(s), '0');
    std::fclose(s);
}

TEST(FileIo, PrintVec3)
{
    const Vec3 v = {1.5f, -2.0f, 0.25f};
    testing::internal::CaptureStdout();
    print_vec3(&v);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1.500000 -2.000000 0.250000\n");
}

TEST(FileIoDeathTest, FatalErrorPrintsOnStdoutAndExitsWithOne)
{
    // The message goes to standard output; send it where the death test looks.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            fatal_error("FLDS: %s not found!\n", "3d/none.3ds");
        },
        testing::ExitedWithCode(1), "FLDS: 3d/none.3ds not found!");
}

} // namespace
