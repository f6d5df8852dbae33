// The benchmarks' one show.
#include "bench_show.h"

#include <memory>

#include "parts/demo_setup.h"
#include "parts/show.h"

Show* bench_show()
{
    static std::unique_ptr<Show> show;
    // Records the attempt, not its success, so a failed set-up is not repeated and later calls
    // return null.
    static bool tried = false;
    if (!tried) {
        tried = true;
        show = std::make_unique<Show>();
        if (!demo_init(*show, DemoOptions{}))
            show.reset();
    }
    return show.get();
}
