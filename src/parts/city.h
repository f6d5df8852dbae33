// The flights down the city street: a camera and playback rate chosen by
// the event's parameter, the street drawn with fog from 300 to a far plane
// at 700, and for three cameras only the objects their visibility list
// names for the current keyframe.
#pragma once
#include <cstdint>

struct Scene;
struct View;
struct VisibilityList;
struct Show;
struct Cue;

// Depth cueing starts here and the far plane closes the street here.
constexpr float CITY_FOG_START = 300.0f;
constexpr float CITY_FAR = 700.0f;
// The light the street keeps where no lamp reaches, left on the main view.
constexpr float CITY_AMBIENT = 0.125f;

// The keyframe time and camera of a flight.
struct CityShot {
    float frame_time;
    int camera;
};

// A flight's parameter and the seconds since its event started: parameters
// 1, 9, 14 and 15 name a camera and rate of their own; any other parameter
// is the camera, flown at 6.5 keyframes a second.
CityShot city_shot(int param, float elapsed);

// Which of the show's three visibility lists belongs to the camera: 0, 1, 2
// for cameras 0, 1 and 4; -1 for a camera without one.
int city_list_slot(int camera);

// Lists into the view the objects the list names for keyframe
// floor(frame_time), in the list's order, skipping indices outside the
// scene. Without a list, or for a keyframe the list has no record of
// (negative or past its end), every object of the scene is listed.
void city_list_objects(Scene* scene, View* view, const VisibilityList* list, float frame_time);

// The street at keyframe time frame_time from camera `camera` of the city
// scene into the frame, through the main view and the depth frame, with the
// fog and far plane on. A camera the scene lacks draws nothing.
void draw_city(Show& show, uint32_t* frame, float frame_time, int camera);

// Timeline routine: clears the frame to black, sets the street's ambient
// light, flies the camera the parameter chooses and turns the fog off again.
void city_scene(Show& show, const Cue& cue);
