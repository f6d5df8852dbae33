// The show's script: which demo part draws when, in drawing order; the
// parameter picks a camera, a picture or a phase of the routine.
#include "timeline/timeline.h"

#include "parts/catwalk.h"
#include "parts/city.h"
#include "parts/dancefloor.h"
#include "parts/dancer_echoes.h"
#include "parts/end_scroller.h"
#include "parts/layered_effects.h"
#include "parts/metaball_cube.h"
#include "parts/mirror.h"
#include "parts/picture_parts.h"
#include "parts/sprite_overlays.h"
#include "parts/twisting_object.h"

// Schedules the whole show as rows of start second, end second, parameter and routine. Rows may
// overlap, and a later row then draws over or blends with what earlier ones left: face_crossfade
// follows texture_warp_layers because it multiplies the frame, and at 240 s the city comes before
// end_picture, which fades out to it. Rows are therefore not sorted by start time; spark_overlay
// starts at 180.6 s but stands after the row starting at 192.6 s, to lie on top. A routine reads
// its parameter its own way, so the same number means different things in different rows. Adding
// or removing a row means changing TIMELINE_EVENT_COUNT too.
const TimelineEvent timeline_events[TIMELINE_EVENT_COUNT] = {
    {0.0f, 3.85f, 0, catwalk_scene},
    {0.0f, 3.85f, 1, title_overlay},
    {3.85f, 6.5f, 2, catwalk_scene},
    {3.85f, 6.5f, 2, title_overlay},
    {6.5f, 9.68f, 0, catwalk_scene},
    {6.5f, 9.68f, 3, title_overlay},
    {9.68f, 12.0f, 1, catwalk_scene},
    {12.0f, 14.0f, 0, catwalk_scene},
    {14.0f, 22.3f, 4, catwalk_lights_scene},
    {22.3f, 27.3f, 3, catwalk_lights_scene},
    {27.3f, 29.3f, 5, catwalk_lights_scene},
    {29.3f, 32.0f, 0, picture_zoom_in},
    {31.5f, 32.0f, 4, texture_warp_layers},
    {32.0f, 39.3f, 0, texture_warp_layers},
    {32.0f, 35.5f, 0, face_crossfade},
    {35.5f, 37.0f, 0, blob_layers_with_faces},
    {37.0f, 58.0f, 1, blob_layers_with_faces},
    {56.5f, 58.0f, 2, blob_layers_with_faces},
    {37.0f, 56.5f, 0, dings_scene},
    {58.0f, 72.6f, 0, texture_warp_layers},
    {58.0f, 65.35f, 1, kshy_picture},
    {65.25f, 66.2f, 0, kshy_morph},
    {66.2f, 72.6f, 0, kshy_picture},
    {58.0f, 59.5f, 0, credits_caption},
    {61.75f, 63.35f, 1, credits_caption},
    {65.3f, 67.0f, 2, credits_caption},
    {69.0f, 70.5f, 3, credits_caption},
    {72.6f, 80.0f, 1, city_scene},
    {80.0f, 87.0f, 0, city_scene},
    {87.0f, 90.0f, 0, box_dancer_scene},
    {90.0f, 99.0f, 1, box_dancer_scene},
    {99.0f, 115.8f, 5, catwalk_scene},
    {115.8f, 130.2f, 9, city_scene},
    {130.2f, 144.6f, 2, mirror_dancer_scene},
    {144.6f, 166.5f, 0, cube_scene},
    {165.5f, 166.5f, 0, corner_logo},
    {166.5f, 173.6f, 0, blue_picture},
    {173.6f, 180.6f, 0, cmap_tunnel_with_sparks},
    {180.6f, 181.5f, 0, cmap_tunnel},
    {180.6f, 181.5f, 0, texture_plane},
    {181.5f, 182.7f, 0, texture_warp_layers},
    {182.7f, 183.6f, 2, cmap_tunnel},
    {182.7f, 183.6f, 1, texture_plane},
    {183.6f, 184.5f, 0, silhouette_echoes},
    {184.5f, 185.5f, 1, cmap_tunnel},
    {184.5f, 185.5f, 2, texture_plane},
    {185.5f, 186.4f, 0, grid_warp_layers},
    {186.4f, 187.3f, 0, texture_warp_layers},
    {187.3f, 190.9f, 0, silhouette_echoes},
    {187.3f, 190.9f, 0, flower_sprites},
    {190.9f, 191.7f, 0, grid_warp_layers},
    {191.7f, 192.6f, 0, texture_warp_layers},
    {192.6f, 195.0f, 0, silhouette_echoes},
    {180.6f, 195.0f, 0, spark_overlay},
    {195.0f, 224.0f, 0, fill_background},
    {195.0f, 202.0f, 0, dancefloor_scene},
    {202.0f, 217.0f, 1, dancefloor_scene},
    {217.0f, 224.0f, 2, dancefloor_scene},
    {224.0f, 238.0f, 15, city_scene},
    {238.0f, 239.0f, 1, end_picture},
    {239.0f, 240.0f, 0, end_picture},
    {240.0f, 247.2f, 14, city_scene},
    {240.0f, 241.0f, 2, end_picture},
    {247.2f, 252.2f, 6, catwalk_scene},
    {252.2f, 266.0f, 0, end_scroller},
};
