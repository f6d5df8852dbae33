// Building the scenes' data once, and checking it against what the show's
// parts do with it: the opening view shows only the dancer, budgets of
// triangles per view, the dance floor's reach, loops that close, names.
#include "datagen/scenes/show_data.h"

#include <cmath>
#include <cstdio>

#include "datagen/scenes/choreography.h"
#include "datagen/scenes/dancer.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scene_views.h"
#include "datagen/scenes/scenes.h"

// The music's beats fall on multiples of 0.45 s of the show clock and its
// bars start on the odd beats (0.45 + 1.8 b); the dances' phrases start on
// a bar: the phase is where the first bar falls in the motion's own time.
const MotionFile MOTION_FILES[5] = {
    // The walk on the show clock, a key every 3 animation frames.
    {"3d\\motion01.vyn", 121, 3.0f, 0.0f},
    // The dance at the origin, a key a frame on the show clock: 32 beats.
    {"3d\\motion02.vyn", 325, 1.0f, 0.45f},
    // The box phrase from 87 s (a bar starts 1.65 s in); 8 beats.
    {"3d\\motion03.vyn", 28, 3.0f, 1.65f},
    // The fast dance from 90 s (a bar starts 0.45 s in); 24 beats.
    {"3d\\motion04.vyn", 244, 1.0f, 0.45f},
    // The long dance from 130.2 s and from 195 s (a bar 1.65 s in); 64 beats.
    {"3d\\motion05.vyn", 217, 3.0f, 1.65f},
};

const VisibilityFile VISIBILITY_FILES[3] = {
    {"gfx\\meg0.iff", 0},
    {"gfx\\meg1.iff", 1},
    {"gfx\\meg4.iff", 4},
};

ShowData build_show_data()
{
    ShowData d;
    d.catwalk = build_catwalk();
    d.box = build_box();
    d.mirror = build_mirror();
    d.hall = build_dancehall();
    d.city = build_city();
    d.dings = build_dings();
    d.cube = build_cube();
    Choreography (*makers[5])() = {catwalk_walk, dance_in_place, box_phrase, box_fast_dance, long_dance};
    for (int i = 0; i < 5; ++i) {
        const MotionFile& f = MOTION_FILES[i];
        d.motions[i] = sample_motion(makers[i](), f.keys, f.frame_length / 22.5f, f.phase_seconds);
    }
    SceneViews views(d.city);
    for (int i = 0; i < 3; ++i)
        for (int frame = 0; frame < d.city.kf_end; ++frame)
            d.visibility[i].push_back(views.visible_objects(VISIBILITY_FILES[i].camera, frame, CITY_FAR));
    return d;
}

namespace {
std::vector<Matrix4> pose_at(const std::vector<MotionTrackSpec>& tracks, float motion_time, float frame_length)
{
    std::vector<Matrix4> out(PART_COUNT);
    float a = motion_time / frame_length;
    int q = static_cast<int>(std::floor(a));
    float e = a - q;
    for (int part = 0; part < PART_COUNT; ++part) {
        const auto& keys = tracks[part].keys;
        int k = static_cast<int>(keys.size());
        int j = ((q % (k - 1)) + (k - 1)) % (k - 1);
        for (int n = 0; n < 16; ++n)
            out[part][n] = keys[j][n] + (keys[j + 1][n] - keys[j][n]) * e;
    }
    return out;
}

std::vector<int> all_objects(const SceneModel& m)
{
    std::vector<int> out;
    for (size_t i = 0; i < m.meshes.size(); ++i)
        out.push_back(static_cast<int>(i));
    return out;
}

std::string fmt(const char* f, double a, double b = 0, double c = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}
} // namespace

std::vector<std::string> check_show_data(const ShowData& d)
{
    std::vector<std::string> problems;

    // The dancer's size.
    int dancer = 0;
    for (const MeshSpec& m : d.catwalk.meshes)
        if (is_dancer_part(m.name))
            dancer += static_cast<int>(m.faces.size());
    if (dancer > 1200)
        problems.push_back(fmt("the dancer has %.0f triangles (at most 1200)", dancer));

    // The silhouette warm-up: camera 0 of the catwalk, frames 0-199, the
    // first motion at motion time j.
    {
        SceneViews views(d.catwalk, true);
        for (int j = 0; j < 200; ++j) {
            std::vector<Matrix4> pose = pose_at(d.motions[0], static_cast<float>(j), 3.0f);
            CameraState view = views.camera(0, static_cast<float>(j));
            std::vector<std::string> others = views.objects_in_view(view, static_cast<float>(j), &pose, false);
            if (!others.empty())
                problems.push_back("warm-up frame " + std::to_string(j) + " shows " + others[0]);
            if (views.objects_in_view(view, static_cast<float>(j), &pose, true).size() < 10)
                problems.push_back("warm-up frame " + std::to_string(j) + " hardly shows the dancer");
        }
    }

    // Triangles a view lists along the flown city cameras, drawing what the
    // visibility list names.
    {
        SceneViews views(d.city);
        const int ranges[3][2][2] = {{{0, 46}, {160, 369}}, {{0, 160}, {0, 0}}, {{0, 83}, {0, 0}}};
        for (int i = 0; i < 3; ++i)
            for (const auto& r : ranges[i])
                for (int f = r[0]; f < r[1]; ++f) {
                    const auto& list = d.visibility[i][f];
                    for (float s = 0; s < 1; s += 0.5f) {
                        CameraState view = views.camera(VISIBILITY_FILES[i].camera, f + s);
                        int n = views.listed_triangles(view, CITY_FAR, list, f + s, nullptr);
                        if (n > 2500)
                            problems.push_back(fmt("city camera %.0f lists %.0f triangles at frame %.1f", VISIBILITY_FILES[i].camera,
                                                   n, f + s));
                    }
                }
        if (d.city.kf_end < 370)
            problems.push_back("the city's segment ends before frame 370");
        for (int i = 0; i < 3; ++i)
            if (static_cast<int>(d.visibility[i].size()) < 369)
                problems.push_back("a visibility list is shorter than the flight");
        for (const char* name : CITY_MATERIALS) {
            bool found = false;
            for (const MaterialSpec& m : d.city.materials)
                found = found || m.name == name;
            if (!found)
                problems.push_back(std::string("the city lacks material ") + name);
        }
    }

    // Whole-scene budgets of the dancer's scenes along their cameras.
    struct Use {
        const SceneModel* model;
        bool hand_moved;
        int motion;
        float frame_length;
        int camera;
        int from, to;
        float motion_rate;  // motion time per keyframe frame
        float motion_origin;
    };
    const Use uses[] = {
        {&d.catwalk, true, 0, 3, 0, 0, 315, 1, 0},    {&d.catwalk, true, 0, 3, 2, 86, 146, 1, 0},
        {&d.catwalk, true, 0, 3, 1, 218, 270, 1, 0},  {&d.catwalk, true, 1, 1, 4, 0, 187, 1, 315},
        {&d.catwalk, true, 1, 1, 3, 0, 378, 1, 0},    {&d.catwalk, true, 1, 1, 5, 0, 45, 1, 0},
        {&d.catwalk, true, 1, 1, 6, 0, 225, 0.5f, 0}, {&d.box, true, 2, 3, 0, 0, 68, 1, 0},
        {&d.box, true, 3, 1, 1, 0, 203, 1, 0},        {&d.box, true, 4, 3, 2, 0, 324, 1, 0},
        {&d.hall, false, 4, 3, 0, 0, 315, 1, 0},      {&d.hall, false, 4, 3, 1, 0, 338, 1, 0},
    };
    for (const Use& u : uses) {
        SceneViews views(*u.model, u.hand_moved);
        std::vector<int> objects = all_objects(*u.model);
        for (int f = u.from; f <= u.to; f += 3) {
            std::vector<Matrix4> pose = pose_at(d.motions[u.motion], u.motion_origin + f * u.motion_rate, u.frame_length);
            CameraState view = views.camera(u.camera, static_cast<float>(f));
            int n = views.listed_triangles(view, 0, objects, static_cast<float>(f), &pose);
            if (n > 2500)
                problems.push_back(fmt("a dancer scene lists %.0f triangles (camera %.0f, frame %.0f)", n, u.camera, f));
            if (views.objects_in_view(view, static_cast<float>(f), &pose, true).empty())
                problems.push_back(fmt("camera %.0f loses the dancer at frame %.0f", u.camera, f));
        }
    }

    // The projected spots of the catwalk: what a light view lists stays
    // within the light pass's 1500 polygons.
    {
        SceneViews views(d.catwalk, true);
        std::vector<int> objects = all_objects(d.catwalk);
        const float lens = d.catwalk.cameras[0].lens;
        auto spot = [&](Vec3 eye, Vec3 target, float fov, float motion_time, float frame_length, int motion, float frame) {
            CameraState light;
            light.fov = fov;
            mat_look_at(&eye, &target, 0, &light.view);
            std::vector<Matrix4> pose = pose_at(d.motions[motion], motion_time, frame_length);
            int n = views.listed_triangles(light, 0, objects, frame, &pose, true);
            if (n > 1500)
                problems.push_back(fmt("a spot lists %.0f polygons (frame %.0f)", n, frame));
        };
        for (float t = 0; t < 14; t += 0.25f) {
            float k = t < 10 ? 1 - t * 0.09090909f : 0;
            Vec3 eye{0, 500, t < 10 ? 500 * k - 100 : -100};
            Vec3 target{0, t < 10 ? 100 * k : 0, t < 10 ? 1350 * k : 0};
            spot(eye, target, lens * 2 / 3, t * 22.5f, 3, 0, t * 22.5f);
        }
        for (float t = 14; t < 29.3f; t += 0.25f) {
            spot({-20, 200, -400}, {140 * std::sin(t), 0, 0}, lens * 0.47619048f, t * 22.5f, 1, 1, (t - 14) * 22.5f);
            spot({20, 400, -400}, {140 * std::cos(t), 100, 0}, lens * 0.47619048f, t * 22.5f, 1, 1, (t - 14) * 22.5f);
        }
    }

    // The long dance stays within 150 units of the origin; the loops close.
    for (const Matrix4& m : d.motions[4][HIP].keys)
        if (std::sqrt(m[12] * m[12] + m[14] * m[14]) > 150)
            problems.push_back("the long dance leaves the floor");
    for (int i = 1; i < 5; ++i)
        for (const MotionTrackSpec& t : d.motions[i]) {
            const Matrix4& a = t.keys.front();
            const Matrix4& b = t.keys.back();
            float diff = 0;
            for (int n = 0; n < 16; ++n)
                diff = std::max(diff, std::fabs(a[n] - b[n]));
            if (diff > 0.01f)
                problems.push_back(std::string("the loop of ") + MOTION_FILES[i].path + " does not close at " + t.name);
        }

    // Cameras: counts, fields of view, segment ends.
    struct Need {
        const SceneModel* model;
        const char* name;
        int cameras;
        int segment;
    };
    const Need needs[] = {{&d.catwalk, "catwalk", 7, 400}, {&d.box, "box", 3, 330}, {&d.hall, "dance hall", 2, 340},
                          {&d.city, "city", 5, 370}};
    for (const Need& n : needs) {
        if (static_cast<int>(n.model->cameras.size()) < n.cameras)
            problems.push_back(std::string("the ") + n.name + " scene lacks cameras");
        if (n.model->kf_end < n.segment)
            problems.push_back(std::string("the ") + n.name + " scene's segment is too short");
        for (const CameraSpec& c : n.model->cameras) {
            if (c.fov_keys.empty())
                problems.push_back(std::string("a camera of the ") + n.name + " scene has no field of view");
            for (const ScalarKeySpec& k : c.fov_keys)
                if (!(k.value > 1))
                    problems.push_back(std::string("a camera of the ") + n.name + " scene has a zero field of view");
        }
    }
    return problems;
}
