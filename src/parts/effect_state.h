// What the 2D effects keep between calls: the flare pictures, the particle
// burst, the lagging object's rest shape, the distortion tables and the
// mapping grid.
#pragma once
#include "engine/lag_rotation.h"
#include "fx2d/distortion.h"
#include "fx2d/flares.h"
#include "fx2d/mapping_grid.h"
#include "fx2d/particle_burst.h"

struct EffectState {
    FlareSet flares;
    ParticleBurst burst;
    LagRotation lag;
    DistortionTables distortion;
    MappingGrid grid;
};
