// The tests link neither program's variant switch; this one can be flipped so
// that both behaviours are testable in one test program.
#include "support/test_variant.h"

bool test_lite_build = false;

bool lite_build()
{
    return test_lite_build;
}
