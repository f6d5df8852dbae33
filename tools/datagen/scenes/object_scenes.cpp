// The two small scenes: the twisted knot drawn environment-mapped, and the
// cube room the metaballs circle in.
#include <cmath>

#include "datagen/scenes/mesh_builder.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scenes.h"

namespace {
// Builds two complete scene models in code, each holding one mesh and the same pair of lights.
// Each builder collects quads in a MeshBuilder, finishes them into a mesh, gives that mesh its
// axes and derives its static node from them. The mesh must be complete before it is pushed,
// because the model stores a copy. Node numbering comes last, once the mesh is in the model; the
// lights get no ids, since their has_node stays false.
void add_lights(SceneModel* model)
{
    // The show writes both lights' places and colours itself every frame.
    LightSpec a;
    a.name = "Light01";
    a.position = {0, 0, 0};
    a.colour = {0.6f, 0.9f, 0.4f};
    LightSpec b;
    b.name = "Light02";
    b.position = {0, 160, 180};
    b.colour = {0.6f, 0.4f, 0.8f};
    model->lights.push_back(a);
    model->lights.push_back(b);
}
} // namespace

SceneModel build_dings()
{
    // A (2, 3) torus knot of radius about 50, a tube of eight sides.
    SceneModel model;
    const int segments = 90, sides = 8;
    const float tube = 8.5f;
    // The distance from the vertical axis swings between 18 and 46. As it never reaches zero, the
    // curve always has some horizontal motion, which the ring frame below relies on.
    auto curve = [](float t) {
        float r = 32 + 14 * std::cos(3 * t);
        return Vec3{r * std::cos(2 * t), 14 * std::sin(3 * t) * 1.4f, r * std::sin(2 * t)};
    };
    MeshBuilder b;
    // One extra ring and one extra corner per ring repeat the starting positions, so the closing
    // quads can end at u = 4 and v = 1 instead of running back to 0.
    std::vector<std::vector<Corner>> rings(segments + 1, std::vector<Corner>(sides + 1));
    for (int i = 0; i <= segments; ++i) {
        float t = 6.2831853f * i / segments;
        Vec3 p = curve(t);
        Vec3 tangent = v_normalise(v_sub(curve(t + 0.01f), curve(t - 0.01f)));
        // The tangent is never vertical, so this cross product cannot vanish. Side and tangent are
        // perpendicular unit vectors, so up already has length 1.
        Vec3 side = v_normalise(v_cross(tangent, {0, 1, 0}));
        Vec3 up = v_cross(side, tangent);
        for (int k = 0; k <= sides; ++k) {
            float a = 6.2831853f * k / sides;
            Vec3 q = v_add(p, v_add(v_scale(side, tube * std::cos(a)), v_scale(up, tube * std::sin(a))));
            rings[i][k] = {q, static_cast<float>(i) / segments * 4, static_cast<float>(k) / sides};
        }
    }
    for (int i = 0; i < segments; ++i) {
        // The curve is sampled halfway between the two rings, so the vector from there to a quad's
        // middle points away from the tube's core.
        float t = 6.2831853f * (i + 0.5f) / segments;
        Vec3 centre = curve(t);
        for (int k = 0; k < sides; ++k) {
            const Corner& c0 = rings[i][k];
            const Corner& c1 = rings[i][k + 1];
            const Corner& c2 = rings[i + 1][k + 1];
            const Corner& c3 = rings[i + 1][k];
            Vec3 mid = v_scale(v_add(v_add(c0.p, c1.p), v_add(c2.p, c3.p)), 0.25f);
            b.quad(c0, c1, c2, c3, -1, v_sub(mid, centre));
        }
    }
    MeshSpec mesh;
    mesh.name = "Knot";
    b.finish(&mesh, false);
    mesh.axes = axes_at({0, 0, 0});
    set_static_node(&mesh);
    model.meshes.push_back(mesh);
    add_lights(&model);
    model.kf_start = 0;
    model.kf_end = 100;
    model.number_nodes();
    return model;
}

SceneModel build_cube()
{
    // A room of half-size 70 seen from inside: every inner face shows the
    // cube texture once, in four quarters so the corners light apart.
    SceneModel model;
    const int material = model.material("MATERIAL #1", "cubetxt3.jpg");
    MeshBuilder b;
    const float h = 70;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    auto point = [&](float a, float c) {
                        float v[3];
                        // The fixed coordinate goes to the face's axis and the other two follow
                        // cyclically: axis 1 with sign 1 gives (c, 70, a).
                        v[axis] = sign * h;
                        v[(axis + 1) % 3] = a;
                        v[(axis + 2) % 3] = c;
                        return Vec3{v[0], v[1], v[2]};
                    };
                    // For i = 0 the quarter spans -70 to 0, for i = 1 it spans 0 to 70; uv maps
                    // these to 0 to 0.5 and 0.5 to 1.
                    float a0 = -h + h * i, a1 = a0 + h, c0 = -h + h * j, c1 = c0 + h;
                    auto uv = [&](float a, float c) { return std::make_pair((a + h) / (2 * h), (c + h) / (2 * h)); };
                    Corner k[4];
                    float as[4] = {a0, a1, a1, a0}, cs[4] = {c0, c0, c1, c1};
                    for (int q = 0; q < 4; ++q) {
                        auto [u, v] = uv(as[q], cs[q]);
                        k[q] = {point(as[q], cs[q]), u, v};
                    }
                    // The face's middle is non-zero only along its own axis, so the test finds
                    // that axis. The ceiling's middle (0, 70, 0) gives (0, -1, 0), towards the
                    // room's centre.
                    const Vec3 inward = point(0, 0).x != 0 ? Vec3{static_cast<float>(-sign), 0, 0}
                                        : point(0, 0).y != 0 ? Vec3{0, static_cast<float>(-sign), 0}
                                                             : Vec3{0, 0, static_cast<float>(-sign)};
                    b.quad(k[0], k[1], k[2], k[3], material, inward);
                }
        }
    MeshSpec mesh;
    mesh.name = "Cube";
    b.finish(&mesh, true);
    mesh.axes = axes_at({0, 0, 0});
    set_static_node(&mesh);
    model.meshes.push_back(mesh);
    add_lights(&model);
    model.kf_start = 0;
    model.kf_end = 100;
    model.number_nodes();
    return model;
}
