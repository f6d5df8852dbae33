// Compiled once into each program; DEMO_LITE is set only for demo-lite.
#include "shell/build_variant.h"

bool lite_build()
{
#ifdef DEMO_LITE
    return true;
#else
    return false;
#endif
}
