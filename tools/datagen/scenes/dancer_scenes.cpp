// The scenes the dancer appears in: the catwalk, the box room with its
// mirror, and the dance hall with its reflecting floor.
#include <cmath>

#include "datagen/scenes/choreography.h"
#include "datagen/scenes/dancer.h"
#include "datagen/scenes/mesh_builder.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scenes.h"

namespace {
constexpr float PI = 3.14159265f;

void add_mesh(SceneModel* model, const std::string& name, const MeshBuilder& b, Vec3 origin, bool uv = true)
{
    MeshSpec mesh;
    mesh.name = name;
    b.finish(&mesh, uv);
    mesh.axes = axes_at(origin);
    set_static_node(&mesh);
    model->meshes.push_back(mesh);
}

// The dancer's pelvis on the catwalk at an animation frame of the opening
// (the walk runs on the show clock: 22.5 frames a second).
Vec3 walker_at(const Choreography& walk, float frame)
{
    return walk.eval(frame / 22.5f / 0.45f).pelvis;
}
} // namespace

std::string camera_name(int index) { return "Camera" + std::to_string(index); }

bool is_dancer_part(const std::string& name)
{
    for (int part = 0; part < PART_COUNT; ++part)
        if (name == PART_NAMES[part])
            return true;
    return false;
}

CameraSpec camera_from_shots(const std::string& name, const std::vector<ShotKey>& shots, float lens)
{
    CameraSpec c;
    c.name = name;
    c.position = shots.front().eye;
    c.target = shots.front().target;
    c.lens = lens;
    for (const ShotKey& s : shots) {
        c.position_keys.push_back({s.frame, s.eye});
        c.target_keys.push_back({s.frame, s.target});
        c.fov_keys.push_back({s.frame, s.fov});
    }
    c.roll_keys.push_back({0, 0.0f});
    return c;
}

SceneModel build_catwalk()
{
    SceneModel model;
    add_dancer(&model, true);
    const int floor = model.material("Cat_Floor", "cat_flr.jpg");
    const int side = model.material("Cat_Side", "cat_side.jpg");
    const int gold = model.material("Gold", "gold.tga");
    const int pole = model.material("Pole", "pole.tga");
    const int rope = model.material("Rope", "rope.jpg");
    const int mik = model.material("Mik", "mik.jpg");

    // The raised catwalk: its top at y = 0, 200 wide, from z = -100 to 1400.
    {
        MeshBuilder b;
        const float z0 = -100, z1 = 1400;
        for (float z = z0; z < z1; z += 250) {
            float ze = std::min(z1, z + 250);
            b.quad({{-100, 0, z}, 0, z / 250}, {{100, 0, z}, 1, z / 250}, {{100, 0, ze}, 1, ze / 250},
                   {{-100, 0, ze}, 0, ze / 250}, floor, {0, 1, 0});
        }
        add_mesh(&model, "Catwalk", b, {0, 0, 600});
        MeshBuilder s;
        box(&s, {-100, -90, z0}, {100, 0, z1}, side, 90, false, (1 << 2) | (1 << 3));
        add_mesh(&model, "CatSides", s, {0, -45, 600});
    }
    // Poles with golden tops along both sides, ropes sagging between them.
    for (int k = 0; k < 2; ++k) {
        const float x = k == 0 ? -125.0f : 125.0f;
        MeshBuilder poles, tops, ropes;
        for (int i = 0; i < 6; ++i) {
            const float z = 50 + 250 * i;
            cylinder_y(&poles, {x, -90, z}, 2, 2.2f, 1.8f, 6, pole);
            loft(&tops, {{{x, 1, z}, 1.5f, 1.5f}, {{x, 5, z}, 4.0f, 4.0f}, {{x, 9, z}, 0.5f, 0.5f}}, 6, {0, 1, 0},
                 {1, 0, 0}, [gold](Vec3, Vec3) { return gold; });
            box(&tops, {x - 8, -90, z - 8}, {x + 8, -86, z + 8}, gold, 0, false, 1 << 2);
            if (i < 5) {
                // A rope hanging in a shallow curve to the next pole.
                const int seg = 4;
                std::vector<Ring> r;
                for (int s = 0; s <= seg; ++s) {
                    float u = static_cast<float>(s) / seg;
                    float zz = z + 6 + (250 - 12) * u;
                    float sag = 14 * 4 * u * (1 - u);
                    r.push_back({{x, 2 - sag, zz}, 1.3f, 1.3f});
                }
                loft(&ropes, r, 5, {0, 0, 1}, {1, 0, 0}, [rope](Vec3, Vec3) { return rope; },
                     [](Corner* c, int) { c->u = c->p.z / 40.0f; });
            }
        }
        add_mesh(&model, k == 0 ? "Poles_R" : "Poles_L", poles, {x, -44, 675});
        add_mesh(&model, k == 0 ? "PoleTops_R" : "PoleTops_L", tops, {x, -40, 675});
        add_mesh(&model, k == 0 ? "Ropes_R" : "Ropes_L", ropes, {x, -5, 675});
    }
    // A microphone stand at the front of the catwalk, beside where the model stops.
    {
        MeshBuilder b;
        const Vec3 at{82, 0, 25};
        loft(&b, {{{at.x, 0.5f, at.z}, 16, 16}, {{at.x, 2.5f, at.z}, 14, 14}, {{at.x, 3.5f, at.z}, 2, 2}}, 8, {0, 1, 0},
             {1, 0, 0}, [mik](Vec3, Vec3) { return mik; });
        cylinder_y(&b, {at.x, 3, at.z}, 140, 1.1f, 0.9f, 6, mik);
        loft(&b, {{{at.x, 139, at.z + 4}, 1.8f, 1.8f}, {{at.x, 143, at.z - 6}, 2.4f, 2.4f}, {{at.x, 146, at.z - 12}, 2.9f, 2.9f},
                  {{at.x, 147.5f, at.z - 15}, 1.5f, 1.5f}},
             8, v_normalise({0, 0.35f, -1}), {1, 0, 0}, [mik](Vec3, Vec3) { return mik; });
        add_mesh(&model, "MikStand", b, {at.x, 0, at.z});
    }

    // Cameras. Keyframe time is the show clock times 22.5 in the opening.
    const Choreography walk = catwalk_walk();
    {
        // Camera 0: lying low at the end of the catwalk, looking up at the
        // approaching model; the lower edge of the picture stays above the
        // horizon so that nothing of the stage enters the opening view.
        std::vector<ShotKey> shots;
        const Vec3 eye{0, 12, -70};
        for (int f = 0; f <= 220; f += 20) {
            Vec3 p = walker_at(walk, static_cast<float>(f));
            float d = std::max(60.0f, p.z - eye.z);
            float top = std::atan2(182.0f - eye.y, d);
            float bottom = 1.2f * PI / 180;
            float vfov = top - bottom + 3.0f * PI / 180;
            float pitch = bottom + vfov * 0.5f;
            Vec3 target{0, eye.y + d * std::tan(pitch), eye.z + d};
            shots.push_back({f, eye, target, vfov / 0.75f * 180 / PI});
        }
        // Then a slow push toward the pose at the end of the catwalk.
        shots.push_back({250, {80, 100, -400}, {0, 92, -15}, 46});
        shots.push_back({270, {72, 105, -390}, {0, 92, -15}, 46});
        shots.push_back({320, {40, 115, -350}, {0, 95, -15}, 44});
        // The show also takes this camera's lens as the width of its spots
        // (lens x 2/3 degrees for the walk's spot, lens / 2.1 for the two
        // coloured ones): 80 gives 53 and 38 degrees, wide enough to light
        // the dancer whole and sweep across the catwalk around her.
        model.cameras.push_back(camera_from_shots(camera_name(0), shots, 80));
    }
    {
        // Camera 1: the arrival and the pose, from the front and to the side.
        model.cameras.push_back(camera_from_shots(
            camera_name(1), {{0, {-220, 180, -300}, {0, 100, 0}, 40}, {218, {-220, 170, -320}, {0, 95, 40}, 42},
                             {270, {-170, 125, -320}, {0, 92, -10}, 46}, {320, {-140, 120, -300}, {0, 92, -10}, 46}}));
    }
    {
        // Camera 2: tracking beside the catwalk, a little ahead of the model.
        std::vector<ShotKey> shots;
        for (int f = 60; f <= 160; f += 25) {
            Vec3 p = walker_at(walk, static_cast<float>(f));
            shots.push_back({f, {285, 100, p.z - 170}, {0, 92, p.z}, 48});
        }
        model.cameras.push_back(camera_from_shots(camera_name(2), shots));
    }
    // Cameras 3 to 5 watch the dance at the origin from the audience side,
    // behind and beside the two spots at z = -400.
    model.cameras.push_back(camera_from_shots(
        camera_name(3), {{0, {-230, 120, -330}, {0, 95, 0}, 46}, {190, {-120, 95, -380}, {0, 95, 0}, 44},
                         {380, {-40, 80, -400}, {0, 100, 0}, 42}}));
    model.cameras.push_back(camera_from_shots(
        camera_name(4), {{0, {0, 160, -520}, {0, 90, 0}, 38}, {190, {30, 110, -420}, {0, 95, 0}, 38}}));
    model.cameras.push_back(camera_from_shots(
        camera_name(5), {{0, {330, 120, -210}, {0, 90, 0}, 48}, {50, {300, 140, -170}, {0, 92, 0}, 46}}));
    // Camera 6: a sweeping crane over the stage for the last dance.
    model.cameras.push_back(camera_from_shots(
        camera_name(6), {{0, {320, 380, -480}, {0, 100, 60}, 50}, {110, {60, 200, -420}, {0, 100, 0}, 46},
                         {230, {-240, 80, -300}, {0, 95, 0}, 48}}));
    model.kf_start = 0;
    model.kf_end = 400;
    model.number_nodes();
    return model;
}

SceneModel build_box()
{
    SceneModel model;
    add_dancer(&model, true);
    // The room: faces turned inward, the default material tiled over them.
    {
        MeshBuilder b;
        box(&b, {-320, 0, -420}, {320, 320, 320}, -1, 160, true);
        add_mesh(&model, "Room", b, {0, 160, -50});
    }
    model.cameras.push_back(camera_from_shots(
        camera_name(0), {{0, {70, 125, -250}, {0, 100, 0}, 60}, {70, {-50, 115, -235}, {0, 100, 0}, 58}}));
    model.cameras.push_back(camera_from_shots(
        camera_name(1), {{0, {-210, 70, -170}, {0, 95, 0}, 56}, {100, {-40, 190, -260}, {0, 90, 0}, 58},
                         {205, {170, 120, -210}, {0, 100, 0}, 54}}));
    // Camera 2 looks at the dancer with the mirror standing behind her.
    model.cameras.push_back(camera_from_shots(
        camera_name(2), {{0, {-170, 135, -270}, {0, 100, 60}, 58}, {170, {130, 120, -300}, {0, 100, 60}, 58},
                         {330, {-150, 145, -280}, {0, 100, 60}, 58}}));
    model.kf_start = 0;
    model.kf_end = 340;
    model.number_nodes();
    return model;
}

SceneModel build_mirror()
{
    // "Box02": a thin slab whose top face (local +y) is the mirror; its node
    // stands it upright at z = 150, the mirror facing the box scene's cameras.
    SceneModel model;
    const Vec3 origin{0, 100, 150};
    const Matrix4 turn = rotation_from_axes({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    MeshBuilder b;
    std::vector<Vec3> corners;
    // Local slab: x -130..130, y -3..0, z -100..100.
    box(&b, {-130, -3, -100}, {130, 0, 100}, -1, 0);
    MeshSpec mesh;
    mesh.name = "Box02";
    b.finish(&mesh, true);
    for (Vec3& v : mesh.vertices)
        v = v_add(transform_point(v, turn), origin);
    mesh.axes = turn;
    mesh.axes[12] = origin.x;
    mesh.axes[13] = origin.y;
    mesh.axes[14] = origin.z;
    set_static_node(&mesh);
    model.meshes.push_back(mesh);
    model.kf_start = 0;
    model.kf_end = 340;
    model.number_nodes();
    return model;
}

SceneModel build_dancehall()
{
    SceneModel model;
    add_dancer(&model, false);
    const int gradient = model.material("gradient", "gradient.jpg");
    const int floor = model.material("floor", "floor.jpg");
    const int step = model.material("step", "step.jpg");
    const int dancefloor = model.material("dancefloor", "danceflr.jpg");
    const int stone = model.material("stone", "stone.jpg");
    {
        // The reflecting floor: a slab whose top face is at y = 0.
        MeshBuilder b;
        box(&b, {-200, -4, -200}, {200, 0, 200}, dancefloor, 0, false, 1 << 2);
        add_mesh(&model, "DanceFloor", b, {0, -2, 0});
    }
    {
        // Two steps down from the floor on every side, then the hall floor.
        MeshBuilder b;
        box(&b, {-240, -12, -240}, {240, -4, 240}, step, 40, false, (1 << 2));
        box(&b, {-280, -20, -280}, {280, -12, 280}, step, 40, false, (1 << 2));
        add_mesh(&model, "Steps", b, {0, -12, 0});
        MeshBuilder f;
        for (int i = -3; i < 3; ++i)
            for (int j = -3; j < 3; ++j) {
                float x0 = i * 160.0f, z0 = j * 160.0f;
                f.quad({{x0, -20, z0}, 0, 0}, {{x0 + 160, -20, z0}, 1, 0}, {{x0 + 160, -20, z0 + 160}, 1, 1},
                       {{x0, -20, z0 + 160}, 0, 1}, floor, {0, 1, 0});
            }
        add_mesh(&model, "HallFloor", f, {0, -20, 0});
    }
    {
        // Stone columns around the floor and a backdrop behind it.
        MeshBuilder b;
        for (int i = 0; i < 6; ++i) {
            float a = PI * (0.15f + 0.14f * i);
            float x = 340 * std::cos(a), z = 340 * std::sin(a) - 40;
            box(&b, {x - 18, -20, z - 18}, {x + 18, 330, z + 18}, stone, 60, false, 1 << 2);
        }
        add_mesh(&model, "Columns", b, {0, 150, 250});
        MeshBuilder g;
        g.quad({{-480, -20, 470}, 0, 0}, {{480, -20, 470}, 1, 0}, {{480, 420, 470}, 1, 1}, {{-480, 420, 470}, 0, 1}, gradient,
               {0, 0, -1});
        g.quad({{-480, -20, -200}, 0, 0}, {{-480, -20, 470}, 1, 0}, {{-480, 420, 470}, 1, 1}, {{-480, 420, -200}, 0, 1},
               gradient, {1, 0, 0});
        g.quad({{480, -20, 470}, 0, 0}, {{480, -20, -200}, 1, 0}, {{480, 420, -200}, 1, 1}, {{480, 420, 470}, 0, 1},
               gradient, {-1, 0, 0});
        add_mesh(&model, "Backdrop", g, {0, 200, 300});
    }
    model.cameras.push_back(camera_from_shots(
        camera_name(0), {{0, {0, 170, -390}, {0, 70, 30}, 56}, {160, {160, 150, -350}, {0, 75, 30}, 56},
                         {320, {280, 120, -230}, {0, 80, 30}, 54}}));
    model.cameras.push_back(camera_from_shots(
        camera_name(1), {{0, {-270, 35, -210}, {0, 95, 30}, 52}, {170, {-170, 55, -300}, {0, 90, 30}, 52},
                         {340, {-60, 45, -340}, {0, 95, 20}, 50}}));
    model.kf_start = 0;
    model.kf_end = 345;
    model.number_nodes();
    return model;
}
