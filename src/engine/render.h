// The per-frame render pipeline: lights into camera space, objects
// transformed, lit, fogged, culled and listed into a view, the list sorted
// far to near, and drawn through the clipper and the rasterizer.
#pragma once

struct Scene;
struct MeshObject;
struct View;
struct Face;
struct Rasterizer;

// Every light's position track value into camera space, its colour from its
// colour track.
void scene_update_lights(Scene* scene, View* view);

// Rejects the object by its bounding box, or transforms, projects, lights
// and fogs its vertices and lists its visible faces into the view.
void object_transform(MeshObject* object, View* view);

// object_transform for every mesh object in order.
void scene_transform(Scene* scene, View* view);

// Which back-face test listing uses: the screen test where every corner is
// in front of the eye and the camera-space test otherwise, or always the
// camera-space test (the projected light's pass).
enum BackFaceTest { BACK_FACE_TEST_ON_SCREEN, BACK_FACE_TEST_IN_CAMERA_SPACE };

// Lists the object's faces that are not wholly outside one plane (by their
// corners' outcodes) and pass the back-face test, each with every plane in
// its clip mask.
void view_list_object_faces(View* view, MeshObject* object, BackFaceTest test);

// Lists a face that passed the outcode and back-face tests: its depth key is
// the largest of its corners' depths, each truncated, and it goes at the end
// of the view's list unless the list is full.
void view_list_face(View* view, Face* face);

// Faces in the view's list: face_count kept within the list's capacity.
int view_listed_count(const View* view);

// With sort 1 and more than one face, orders the list by depth key, largest
// (farthest) first; any other value leaves it as it is.
void view_sort(View* view, int sort);

// Draws the listed faces from the last (nearest) to the first through the
// rasterizer.
void view_draw(View* view, Rasterizer& raster);
// Draws the listed faces from the first to the last.
void view_draw_forward(View* view, Rasterizer& raster);
// From the first to the last, each listed face followed by the faces its
// next links reach, each with its own coordinates, shades and material.
void view_draw_chained(View* view, Rasterizer& raster);
