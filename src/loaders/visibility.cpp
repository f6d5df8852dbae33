// Reading a visibility list: int16 records up to the end of the file.
#include "loaders/visibility.h"

#include <cstdlib>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"

// Walks the file record by record, with `at` holding the offset of the current one, and checks
// each count against the bytes left before allocating or reading its indices. The blocks come from
// malloc and stay with the list. Its old records are overwritten without being freed, so a caller
// that reuses a list must free them first.
int load_visibility_list(VisibilityList* list, const char* path)
{
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        fatal_error("visibility list %s not found\n", path);
    FILE* f = file.get();
    const long size = file_size(f);
    list->record_count = 0;
    long at = 0;
    while (at < size) {
        const int n = list->record_count;
        if (n == VISIBILITY_RECORDS)
            fatal_error("visibility list %s holds more than %d records\n", path, VISIBILITY_RECORDS);
        if (size - at < 2)
            fatal_error("visibility list %s is damaged: record %d at offset %ld has no count\n",
                        path, n, at);
        const int count = static_cast<int16_t>(read_u16(f));
        if (count < 0)
            fatal_error("visibility list %s is damaged: record %d at offset %ld has count %d\n",
                        path, n, at, count);
        // A record at offset 10 of a 17-byte file has 5 bytes after its count, so a count of 3,
        // needing 6, is refused.
        if (2L * count > size - at - 2)
            fatal_error("visibility list %s is damaged: record %d at offset %ld counts %d indices "
                        "past the end of the file\n",
                        path, n, at, count);
        VisibilityRecord& record = list->records[n];
        record.count = static_cast<int16_t>(count);
        record.indices = nullptr;
        if (count > 0) {
            record.indices = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * count));
            // record_count is still n here, so it covers just the complete records, whose blocks
            // remain allocated.
            if (!record.indices)
                return 0;
            for (int i = 0; i < count; ++i)
                record.indices[i] = static_cast<int16_t>(read_u16(f));
        }
        list->record_count = n + 1;
        at += 2 + 2L * count;
    }
    return 1;
}
