// The city: a night street deeper than the far plane, buildings with window
// textures, signs and billboards, cars on the road, coloured lights.
#include <cmath>

#include "datagen/output.h"
#include "datagen/scenes/mesh_builder.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scenes.h"

const char* const CITY_MATERIALS[43] = {
    "Material #18", "Material #5", "Material #2", "Material #6", "Material #20", "Material #8",
    "Material #4", "Material #17", "Material #16", "Material #15", "Material #19", "Material #30",
    "Material #28", "Material #23", "Material #26", "Material #31", "Material #29", "Material #27",
    "Material #25", "Material #22", "Material #21", "Material #13", "Material #24", "Material #3",
    "Material #7", "Material #1", "Material #9", "Material #10", "Material #11", "Material #12",
    "Material #14", "Material #32", "CAR", "CAR2", "Material 36", "window2-building",
    "building1", "Material 32", "Material 33", "Material 30", "Material 31", "Material 34",
    "Material 35",
};

namespace {
constexpr float STREET_START = -150;
constexpr float STREET_END = 2150;
constexpr float ROAD = 80;      // half width of the road
constexpr float KERB = 120;     // where the facades stand

// Texture files, for the material entries.
const char* const CITY_MAPS[43] = {
    "rust2.jpg", "sf2.jpg", "long1.jpg", "loft31.jpg", "maxel2.jpg", "green.jpg", "w.jpg", "jptxt2.jpg",
    "card.jpg", "dydo.jpg", "pioneer.jpg", "chick1.jpg", "sea2.jpg", "jptxt3.jpg", "orange.jpg", "yamaha.jpg",
    "chick2.jpg", "mitsui.jpg", "mistio.jpg", "jptxt5.jpg", "maxell.jpg", "sea1.jpg", "avex.jpg", "rust3.jpg",
    "pana.jpg", "skur.jpg", "jptxt4.jpg", "jptxt1.jpg", "olympus.jpg", "lotte.jpg", "lcard.jpg", "road2.jpg",
    "car1.jpg", "car2.jpg", "window2.jpg", "window3.jpg", "window1.jpg", "shi.jpg", "25015.jpg", "mistio.jpg",
    "com.jpg", "neon.jpg", "babe.jpg",
};

void add_mesh(SceneModel* model, const std::string& name, const MeshBuilder& b, Vec3 origin)
{
    MeshSpec mesh;
    mesh.name = name;
    b.finish(&mesh, true);
    mesh.axes = axes_at(origin);
    set_static_node(&mesh);
    model->meshes.push_back(mesh);
}

Vec3 centre_of(const MeshBuilder& b)
{
    MeshSpec m;
    b.finish(&m, false);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vec3& v : m.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return v_scale(v_add(lo, hi), 0.5f);
}

// A vertical quad in the plane x = const, facing the street (toward x = 0).
void facade_quad(MeshBuilder* b, float x, float z0, float z1, float y0, float y1, int m, float u0, float u1, float v0, float v1)
{
    const float dir = x < 0 ? 1.0f : -1.0f;
    // u runs left to right as seen from the street.
    float ua = dir > 0 ? u0 : u1, ub = dir > 0 ? u1 : u0;
    b->quad({{x, y0, z0}, ua, v0}, {{x, y0, z1}, ub, v0}, {{x, y1, z1}, ub, v1}, {{x, y1, z0}, ua, v1}, m, {dir, 0, 0});
}
} // namespace

SceneModel build_city()
{
    SceneModel model;
    for (int i = 0; i < 43; ++i)
        model.material(CITY_MATERIALS[i], CITY_MAPS[i]);
    auto m = [&](const char* name) { return model.material(name); };
    // What the pictures show: window facades, corrugated iron, a roller
    // shutter, vertical street signs, neon, boards and posters, the road,
    // the cars' sides and a drinks machine.
    const int facades[] = {m("building1"), m("window2-building"), m("Material 36"), m("Material #6"), m("Material #5")};
    const int iron[] = {m("Material #18"), m("Material #3")};
    const int shutter = m("Material #1");
    const int vertical_signs[] = {m("Material #9"), m("Material #10"), m("Material #17"), m("Material #23"),
                                  m("Material #22"), m("Material 32"), m("Material #2")};
    const int neon[] = {m("Material #24"), m("Material #25"), m("Material 30"), m("Material #8"), m("Material 34")};
    const int boards[] = {m("Material #7"), m("Material #11"), m("Material #12"), m("Material #19"), m("Material #21"),
                          m("Material #27"), m("Material #20"), m("Material #31"), m("Material 31"), m("Material #4"),
                          m("Material #16"), m("Material #14"), m("Material #26"), m("Material #30"), m("Material #29"),
                          m("Material 35"), m("Material #13"), m("Material #28"), m("Material 33")};
    const int road = m("Material #32");
    const int machine = m("Material #15");
    const int metal = iron[0];

    // The road and the pavements, in pieces so that each can be left out of view.
    for (float z = STREET_START; z < STREET_END; z += 230) {
        float ze = std::min(STREET_END, z + 230);
        MeshBuilder b;
        for (float zz = z; zz < ze; zz += 115) {
            float z2 = std::min(ze, zz + 115);
            b.quad({{-ROAD, 0, zz}, 0, zz / 160}, {{ROAD, 0, zz}, 1, zz / 160}, {{ROAD, 0, z2}, 1, z2 / 160},
                   {{-ROAD, 0, z2}, 0, z2 / 160}, road, {0, 1, 0});
            // Pavements: the plain wet asphalt between the road's lines.
            for (int s = 0; s < 2; ++s) {
                float x0 = s == 0 ? -KERB : ROAD, x1 = s == 0 ? -ROAD : KERB;
                b.quad({{x0, 3, zz}, 0.25f, zz / 160}, {{x1, 3, zz}, 0.42f, zz / 160}, {{x1, 3, z2}, 0.42f, z2 / 160},
                       {{x0, 3, z2}, 0.25f, z2 / 160}, road, {0, 1, 0});
                float kerb = s == 0 ? -ROAD : ROAD;
                b.quad({{kerb, 0, zz}, 0.3f, zz / 160}, {{kerb, 0, z2}, 0.3f, z2 / 160}, {{kerb, 3, z2}, 0.32f, z2 / 160},
                       {{kerb, 3, zz}, 0.32f, zz / 160}, road, {-static_cast<float>(s * 2 - 1), 0, 0});
            }
        }
        add_mesh(&model, "Street" + std::to_string(static_cast<int>((z - STREET_START) / 230)), b, centre_of(b));
    }

    // Buildings on both sides, each a block with window facades over a row
    // of shutters, and signs.
    Random rnd(0xC17Eu);
    int building = 0, sign = 0, board = 0, glow = 0;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        float z = STREET_START - 40;
        while (z < STREET_END + 60) {
            float width = static_cast<float>(rnd.range(110, 210));
            float height = static_cast<float>(rnd.range(170, 480));
            float depth = static_cast<float>(rnd.range(140, 260));
            float front = side * (KERB + static_cast<float>(rnd.range(0, 12)));
            int facade = facades[rnd.next() % 5];
            MeshBuilder b;
            float x_in = front, x_out = front + side * depth;
            Vec3 lo{std::min(x_in, x_out), 0, z}, hi{std::max(x_in, x_out), height, z + width};
            // The facade toward the street, subdivided so the lights shade it
            // across; one storey is 25 units, a texture repeat 200.
            const float tile = 200;
            const float shop = 30;
            int rows = std::max(1, static_cast<int>((height - shop) / 110));
            for (int c = 0; c < 2; ++c) {
                float z0 = z + width * c / 2, z1 = z + width * (c + 1) / 2;
                facade_quad(&b, front, z0, z1, 0, shop, shutter, 0, 1, 0, 1);
                for (int r = 0; r < rows; ++r) {
                    float y0 = shop + (height - shop) * r / rows, y1 = shop + (height - shop) * (r + 1) / rows;
                    facade_quad(&b, front, z0, z1, y0, y1, facade, z0 / tile, z1 / tile, y0 / tile, y1 / tile);
                }
            }
            // The roof and the walls away from the street in corrugated iron.
            box(&b, lo, hi, iron[building % 2], 120, false, (1 << 2) | (s == 0 ? (1 << 1) : (1 << 0)));
            add_mesh(&model, "Bldg" + std::to_string(building++), b, centre_of(b));

            // A sign on most buildings: a vertical street sign standing out
            // from the facade, a neon or a board flat on it, or a board on the roof.
            int kind = static_cast<int>(rnd.next() % 4);
            MeshBuilder g;
            if (kind == 0) {
                int mtl = vertical_signs[sign++ % 7];
                float sz = z + width * 0.5f, y0 = static_cast<float>(rnd.range(60, std::max(70.0, height - 130.0)));
                float x0 = front - side * 3, x1 = front - side * 50;
                // Two faces, each readable from its own end of the street;
                // the texture's panel is its middle half.
                // Seen from -z the picture's left is at the smaller x, from +z at the larger.
                const float lo = std::min(x0, x1), hi = std::max(x0, x1);
                g.quad({{lo, y0, sz}, 0.23f, 0}, {{hi, y0, sz}, 0.77f, 0}, {{hi, y0 + 95, sz}, 0.77f, 1},
                       {{lo, y0 + 95, sz}, 0.23f, 1}, mtl, {0, 0, -1});
                g.quad({{hi, y0, sz + 3}, 0.23f, 0}, {{lo, y0, sz + 3}, 0.77f, 0}, {{lo, y0 + 95, sz + 3}, 0.77f, 1},
                       {{hi, y0 + 95, sz + 3}, 0.23f, 1}, mtl, {0, 0, 1});
                box(&g, {std::min(x0, x1), y0 - 3, sz - 1}, {std::max(x0, x1), y0, sz + 4}, metal, 0, false);
            } else if (kind == 1 || kind == 2) {
                int mtl = kind == 1 ? neon[glow++ % 5] : boards[board++ % 19];
                float bw = std::min(width - 20, 120.0f), bh = bw * (kind == 1 ? 0.75f : 0.6f);
                float y0 = std::min(height - bh - 10, static_cast<float>(rnd.range(45, 110)));
                float z0 = z + (width - bw) * 0.5f;
                facade_quad(&g, front - side * 1.5f, z0, z0 + bw, y0, y0 + bh, mtl, 0, 1, 0, 1);
            } else {
                int mtl = boards[board++ % 19];
                float bw = std::min(width - 10, 160.0f), bh = bw * 0.55f;
                float z0 = z + (width - bw) * 0.5f, x = front + side * 20;
                facade_quad(&g, x, z0, z0 + bw, height + 12, height + 12 + bh, mtl, 0, 1, 0, 1);
                box(&g, {x + side * 2 - 2, height, z0 + 10}, {x + side * 2 + 2, height + 14, z0 + 14}, metal, 0);
                box(&g, {x + side * 2 - 2, height, z0 + bw - 14}, {x + side * 2 + 2, height + 14, z0 + bw - 10}, metal, 0);
            }
            // Now and then a drinks machine on the pavement in front.
            if (rnd.next() % 3 == 0) {
                float mz = z + width * 0.25f, mx = front - side * 6;
                box(&g, {std::min(mx, mx - side * 7), 3, mz}, {std::max(mx, mx - side * 7), 21, mz + 9}, metal, 0, false,
                    (1 << 2) | (s == 0 ? (1 << 1) : (1 << 0)));
                facade_quad(&g, mx - side * 7.05f, mz, mz + 9, 3, 21, machine, 0, 1, 0, 1);
            }
            add_mesh(&model, "Sign" + std::to_string(building - 1), g, centre_of(g));
            z += width + static_cast<float>(rnd.range(0, 25));
        }
    }

    // Street lamps along both kerbs.
    {
        for (int s = 0; s < 2; ++s) {
            MeshBuilder b;
            const float x = s == 0 ? -ROAD - 8 : ROAD + 8;
            for (float z = 0; z < 2000; z += 260) {
                cylinder_y(&b, {x, 3, z + s * 130}, 80, 1.4f, 1.0f, 5, metal);
                box(&b, {std::min(x, x * 0.8f) - 1, 78, z + s * 130 - 2}, {std::max(x, x * 0.8f) + 1, 81, z + s * 130 + 2},
                    metal, 0);
            }
            add_mesh(&model, s == 0 ? "Lamps_R" : "Lamps_L", b, centre_of(b));
        }
    }

    // Cars driving along the road (their nodes move them).
    for (int i = 0; i < 5; ++i) {
        MeshBuilder b;
        const int body = i % 2 == 0 ? m("CAR") : m("CAR2");
        // A car of 1.8 by 4.4 (a unit is ten centimetres in the street).
        box(&b, {-9, 2, -22}, {9, 9, 22}, body, 0, false, 1 << 2);
        box(&b, {-8, 9, -11}, {8, 14, 10}, body, 0, false, 1 << 2);
        MeshSpec mesh;
        mesh.name = "Car" + std::to_string(i);
        b.finish(&mesh, true);
        const bool oncoming = i % 2 == 1;
        const float lane = oncoming ? -35.0f : 35.0f;
        float z0 = 150.0f + 380.0f * i;
        const float speed = oncoming ? -4.5f : 3.0f;  // units per frame
        Matrix4 turn = oncoming ? rotation_yaw(3.1415927f) : rotation_yaw(0);
        for (Vec3& v : mesh.vertices)
            v = v_add(transform_point(v, turn), {lane, 0, z0});
        mesh.axes = turn;
        mesh.axes[12] = lane;
        mesh.axes[13] = 0;
        mesh.axes[14] = z0;
        set_static_node(&mesh);
        mesh.node.position = {{0, {lane, 0, z0}}, {375, {lane, 0, z0 + speed * 375}}};
        model.meshes.push_back(mesh);
    }

    // Lights: a warm one travelling above the street ahead of the flights,
    // a neon one swinging across and pulsing, a cold one far down the street.
    {
        LightSpec warm;
        warm.name = "Light01";
        warm.position = {0, 260, 200};
        warm.colour = {0.85f, 0.62f, 0.38f};
        warm.has_node = true;
        for (int f = 0; f <= 375; f += 75)
            warm.position_keys.push_back({f, {0, 260, 200 + 3.2f * f}});
        warm.colour_keys.push_back({0, warm.colour});
        model.lights.push_back(warm);

        LightSpec neon;
        neon.name = "Light02";
        neon.position = {-90, 120, 500};
        neon.colour = {0.7f, 0.15f, 0.6f};
        neon.has_node = true;
        for (int f = 0; f <= 375; f += 25) {
            float a = f * 0.05f;
            neon.position_keys.push_back({f, {110 * std::sin(a), 120, 300 + 2.6f * f}});
            float k = 0.75f + 0.25f * std::sin(a * 2.3f);
            neon.colour_keys.push_back({f, {0.7f * k, 0.12f * k, 0.65f * k}});
        }
        model.lights.push_back(neon);

        LightSpec cold;
        cold.name = "Light03";
        cold.position = {40, 420, 1500};
        cold.colour = {0.2f, 0.32f, 0.6f};
        cold.has_node = true;
        cold.position_keys.push_back({0, cold.position});
        cold.colour_keys.push_back({0, cold.colour});
        model.lights.push_back(cold);
    }

    // Cameras. 1: a low flight down the street (frames 0-160).
    model.cameras.push_back(CameraSpec());  // filled below, camera 0 first in the file
    model.cameras[0] = camera_from_shots(
        camera_name(0),
        {// Frames 0-46: drifting slowly down over the start of the street.
         {0, {-45, 200, -170}, {0, 70, 280}, 62}, {46, {-20, 160, -90}, {0, 70, 330}, 62},
         {100, {0, 140, -110}, {0, 90, 350}, 62},
         // Frames 160-369: a fast flight down the street between the signs.
         {160, {0, 120, -120}, {0, 95, 400}, 64}, {210, {-35, 90, 160}, {10, 100, 700}, 66},
         {260, {30, 70, 430}, {-20, 110, 950}, 66}, {310, {-25, 105, 700}, {20, 95, 1200}, 64},
         {369, {10, 140, 980}, {0, 120, 1500}, 62}, {375, {12, 142, 1000}, {0, 120, 1520}, 62}});
    model.cameras.push_back(camera_from_shots(
        camera_name(1), {{0, {50, 60, -100}, {0, 70, 400}, 60}, {40, {20, 75, 80}, {-20, 90, 560}, 62},
                         {80, {-30, 90, 260}, {10, 80, 760}, 62}, {120, {10, 70, 450}, {30, 95, 950}, 60},
                         {160, {40, 85, 640}, {0, 90, 1150}, 60}}));
    model.cameras.push_back(camera_from_shots(camera_name(2), {{0, {0, 300, -200}, {0, 0, 600}, 60}}));
    model.cameras.push_back(camera_from_shots(camera_name(3), {{0, {60, 40, 900}, {-200, 200, 1000}, 60}}));
    model.cameras.push_back(camera_from_shots(
        camera_name(4), {{0, {30, 25, 380}, {-60, 120, 700}, 58}, {40, {-10, 160, 450}, {-40, 150, 900}, 60},
                         {84, {-40, 440, 520}, {0, 120, 1150}, 62}}));
    model.kf_start = 0;
    model.kf_end = 375;
    model.number_nodes();
    return model;
}
