// Fuzz target: visibility lists.
#include "fuzz/harness.h"
#include "loaders/visibility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VisibilityList list;
    const std::string name = fuzz::setup("list.iff");
    fuzz::write_input(name, data, size);
    // The static list outlives each call: without this reset, a read that fails early could leave
    // the loop below freeing the previous input's indices again.
    list.record_count = 0;
    try {
        load_visibility_list(&list, name.c_str());
    } catch (const fuzz::FatalExit&) {
    }
    for (int i = 0; i < list.record_count; ++i)
        std::free(list.records[i].indices);
    return 0;
}
