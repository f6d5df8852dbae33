// The headless back end, as the tests of the devices and the shell use it.
#pragma once
#include "platform/platform.h"

// Chooses the headless back end; false if the platform cannot start.
inline bool start_headless_platform()
{
    PlatformConfig config;
    config.backend = Backend::headless;
    return platform_init(config, nullptr);
}
