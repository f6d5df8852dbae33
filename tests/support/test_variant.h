// Set to true to run code under test as demo-lite would.
#pragma once
#include "shell/build_variant.h"

extern bool test_lite_build;

// Restores the full variant when a test scope ends.
struct LiteBuildScope {
    explicit LiteBuildScope(bool lite) { test_lite_build = lite; }
    ~LiteBuildScope() { test_lite_build = false; }
};
