// The layered texture effects of the middle of the show: table
// distortions, rotating zooms and grid mappings of the 256 x 256 textures,
// multiplied, added and cross-faded with each other and with the faces.
#pragma once

struct Show;
struct Cue;

// The weights of the radial blur over the tunnel's sparks at time t and
// progress p: 0.95 - G for the pixel itself and 0.35 + G for its inner
// neighbour, where G = 0.3 + 0.3 cos 5t swells in over the first half.
struct SparkBlurWeights {
    float self;
    float inner;
};
SparkBlurWeights spark_blur_weights(float t, float p);

// Timeline routines. In a show whose textures and pictures are not loaded
// they draw nothing.
// Parameter 0: two flowing layers (vyn1 and blobtxt1) multiplied; 1: the
// same over window3, smeared more and more and faded out at the end; 4: the
// layers cross-faded in over the frame. Others draw nothing.
void texture_warp_layers(Show& show, const Cue& cue);
// Flowing layers in scratch frame 0 mapped onto the frame through the
// fish-eye grid. Parameter 0: the faces over the layers, giving way to the
// meta1 layer, the fish-eye growing; 1: the meta1 layer through the grid
// parameter 0 left; 2: back from the meta1 layer to the layers, the
// fish-eye shrinking. Others only remap scratch frame 0.
void blob_layers_with_faces(Show& show, const Cue& cue);
// Parameters 0 and 1: the chrome tunnel of table set 1; 2: of set 2;
// others draw nothing.
void cmap_tunnel(Show& show, const Cue& cue);
// The tunnel (as cmap_tunnel) multiplied by the top picture, with the
// particle burst blurred outward from below the centre added over it.
void cmap_tunnel_with_sparks(Show& show, const Cue& cue);
// The frame multiplied by a rotating zoom in scratch frame 0: parameter 0
// of blobtxt1, 1 of meta1, 2 of meta2; others multiply by what scratch
// frame 0 holds.
void texture_plane(Show& show, const Cue& cue);
// Two twirled grids, of vyn1 into the frame and of blobtxt1 into scratch
// frame 0, multiplied.
void grid_warp_layers(Show& show, const Cue& cue);
