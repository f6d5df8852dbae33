// Visibility lists: records to the end of the file, and the files refused.
#include <cstdlib>

#include <gtest/gtest.h>

#include "loaders/fixtures.h"
#include "loaders/temp_data.h"
#include "loaders/visibility.h"

namespace {
using fixtures::Bytes;
using fixtures::operator+;

// Owns what the loader allocates: each record's indices are released with free when the test ends.
// The list starts zeroed, so one that was never loaded has record_count 0 and nothing is released;
// the null indices of an empty record are harmless to free.
struct List {
    VisibilityList list{};
    ~List()
    {
        for (int i = 0; i < list.record_count; ++i)
            std::free(list.records[i].indices);
    }
};

TEST(Visibility, RecordsAreReadToTheEndOfTheFile)
{
    TempData data;
    data.write("gfx\\meg0.iff", fixtures::visibility_file({{1, 2, 3}, {}, {-7}}));
    List l;
    ASSERT_EQ(load_visibility_list(&l.list, "gfx\\meg0.iff"), 1);
    ASSERT_EQ(l.list.record_count, 3);
    EXPECT_EQ(l.list.records[0].count, 3);
    EXPECT_EQ(l.list.records[0].indices[2], 3);
    EXPECT_EQ(l.list.records[1].count, 0);
    EXPECT_EQ(l.list.records[1].indices, nullptr);
    EXPECT_EQ(l.list.records[2].indices[0], -7);  // indices are taken as they come
}

TEST(Visibility, EmptyAndFullFiles)
{
    TempData data;
    data.write("empty.iff", Bytes{});
    // A file of exactly VISIBILITY_RECORDS records must still load; the death test below has one
    // record more refused.
    std::vector<std::vector<int>> records(VISIBILITY_RECORDS, std::vector<int>{4});
    data.write("full.iff", fixtures::visibility_file(records));
    List empty, full;
    ASSERT_EQ(load_visibility_list(&empty.list, "empty.iff"), 1);
    EXPECT_EQ(empty.list.record_count, 0);
    ASSERT_EQ(load_visibility_list(&full.list, "full.iff"), 1);
    EXPECT_EQ(full.list.record_count, 1000);
    EXPECT_EQ(full.list.records[999].indices[0], 4);
}

TEST(VisibilityDeathTest, MissingAndDamagedFilesEndTheProgram)
{
    TempData data;
    std::vector<std::vector<int>> many(VISIBILITY_RECORDS + 1, std::vector<int>{});
    data.write("many.iff", fixtures::visibility_file(many));
    // A record is a 16-bit count and that many 16-bit indices, low byte first: {1} takes 4 bytes
    // and {1, 2} takes 6, so the bad record starts at 10. It claims 9 indices and one follows.
    data.write("past.iff", fixtures::visibility_file({{1}, {1, 2}}) + Bytes{9, 0, 1, 0});
    data.write("odd.iff", fixtures::visibility_file({{1}}) + Bytes{5});
    // Read as a signed 16-bit count, these two bytes are -1.
    data.write("negative.iff", Bytes{0xFF, 0xFF});
    List l;
    // Each load ends a child process, so l stays empty here. The dot in the pattern matches the
    // backslash.
    EXPECT_FATAL(load_visibility_list(&l.list, "gfx\\none.iff"), "visibility list gfx.none.iff not found\n");
    EXPECT_FATAL(load_visibility_list(&l.list, "many.iff"), "visibility list many.iff holds more than 1000 records");
    EXPECT_FATAL(load_visibility_list(&l.list, "past.iff"),
                 "visibility list past.iff is damaged: record 2 at offset 10 counts 9 indices past the end");
    EXPECT_FATAL(load_visibility_list(&l.list, "odd.iff"), "record 1 at offset 4 has no count");
    EXPECT_FATAL(load_visibility_list(&l.list, "negative.iff"), "record 0 at offset 0 has count -1");
}

} // namespace
