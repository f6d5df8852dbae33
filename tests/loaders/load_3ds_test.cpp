// The scene reader: a small scene through both passes (geometry, local
// axes, face materials, coordinates, lights, cameras, every keyframer chunk
// and track kind with its spline flags), the fatal messages and the refusal
// of damaged files.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/matrix.h"
#include "engine/scene.h"
#include "engine/scene_fixture.h"
#include "loaders/fixtures.h"
#include "loaders/load_3ds.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Bytes;
using fixtures::chunk;
using fixtures::Key;
using fixtures::mesh_chunk;
using fixtures::MeshSpec;
using fixtures::node_header;
using fixtures::node_id;
using fixtures::track_chunk;
using fixtures::Writer;
using fixtures::operator+;

// Standard input from /dev/null while alive, so that the key wait after an
// unknown node name returns at once even when the tests run in a terminal.
struct NoConsole {
    // The member initialiser runs before the constructor body, so it duplicates the original
    // descriptor 0 before dup2 replaces it.
    int saved = dup(0);
    NoConsole()
    {
        const int null = open("/dev/null", O_RDONLY);
        // Descriptor 0 now refers to /dev/null by itself, so the extra descriptor can be closed at
        // once.
        dup2(null, 0);
        close(null);
    }
    ~NoConsole()
    {
        // Puts the original input back on descriptor 0 before its duplicate is closed; the other
        // order would leave nothing to restore from.
        dup2(saved, 0);
        close(saved);
    }
};

// Compares by component with non-fatal checks, so one bad vector reports each wrong axis and the
// test goes on. The comparison allows the few units of rounding of EXPECT_FLOAT_EQ, and 0 also
// matches -0.
void expect_vec(const Vec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Wraps the scene data in 3D3D and the keyframer data, if there is any, in B000, both inside the
// outermost 4D4D. A chunk header is six bytes (two of identifier, four of length), so 3D3D starts
// at offset 6 in each file built here; the damage cases rely on that.
Bytes scene_file(const Bytes& mesh_data, const Bytes& keyframer = {})
{
    Bytes main = chunk(0x3D3D, mesh_data);
    if (!keyframer.empty())
        main = main + chunk(0xB000, keyframer);
    return chunk(0x4D4D, main);
}

// The smallest usable mesh: three vertices and one face, whose four numbers are the three vertex
// indices and the flags. Keyframer nodes find the mesh by the name given here.
MeshSpec triangle(const std::string& name)
{
    MeshSpec m;
    m.name = name;
    m.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.faces = {0, 1, 2, 0};
    return m;
}

// Loads at scale 1, so the expected numbers are the file's own after the exchange of axes. The
// checks follow the data from the counts to the geometry, then the keyframer tracks, and link the
// hierarchy last because that needs the keys the tracks section set.
TEST(Load3ds, SampleSceneThroughBothPasses)
{
    TempData data;
    data.write("3d\\sample.3ds", fixtures::sample_scene());
    SceneHolder loaded;
    Scene& s = *loaded.scene;
    testing::internal::CaptureStdout();
    // Fatal on failure, since the checks below index arrays that only a completed load has filled.
    ASSERT_EQ(load_3ds(&s, "3d\\sample.3ds", 1.0f), 1);
    testing::internal::GetCapturedStdout();

    // Exact capacities from the counting pass, all filled.
    EXPECT_EQ(s.object_count, 2);
    EXPECT_EQ(s.object_capacity, 2);
    // Four vertices of the quad and three of the triangle; likewise the three faces are two and
    // one.
    EXPECT_EQ(s.vertex_count, 7);
    EXPECT_EQ(s.vertex_capacity, 7);
    EXPECT_EQ(s.face_count, 3);
    EXPECT_EQ(s.face_capacity, 3);
    EXPECT_EQ(s.light_count, 1);
    EXPECT_EQ(s.light_capacity, 1);
    EXPECT_EQ(s.camera_count, 1);
    EXPECT_EQ(s.camera_capacity, 1);
    EXPECT_EQ(s.dummy_count, 1);
    EXPECT_EQ(s.dummy_capacity, 1);
    // The count includes slot 0, which is why the two named materials sit at 1 and 2.
    ASSERT_EQ(s.material_count, 3);
    EXPECT_STREQ(s.materials[1].name, "Red");
    EXPECT_STREQ(s.materials[2].name, "Blue");

    // The quad: local axes move its vertices by -origin (5, 0, 0), then Y
    // and Z are exchanged.
    const MeshObject& quad = s.objects[0];
    EXPECT_STREQ(quad.name, "Quad");
    EXPECT_EQ(quad.scene, &s);
    EXPECT_EQ(quad.first_vertex, 0);
    EXPECT_EQ(quad.vertex_count, 4);
    // File x of 0 and 10 becomes -5 and 5 once the origin's 5 is taken off. The 20 in y below is
    // the file's z.
    expect_vec(s.vertices[0].position, -5, 0, 0);
    expect_vec(s.vertices[1].position, 5, 0, 0);
    expect_vec(s.vertices[2].position, 5, 20, 0);
    expect_vec(s.vertices[3].position, -5, 20, 0);
    // File coordinates times 256, v negated.
    EXPECT_EQ(quad.has_uv, 1);
    // A file pair of (1, 1) gives (256, -256); a file v of 0.5 gives the -128 of the last vertex.
    EXPECT_FLOAT_EQ(s.vertices[2].u, 256);
    EXPECT_FLOAT_EQ(s.vertices[2].v, -256);
    EXPECT_FLOAT_EQ(s.vertices[3].v, -128);
    EXPECT_FLOAT_EQ(s.faces[0].corner_uv[1][0], 256);
    // Faces: indices, pointers, flags, and the material group found by name
    // whatever the case of its letters.
    EXPECT_EQ(s.faces[0].index[2], 2);
    // The pointer and the index must name the same vertex. The pointer leads into the scene's own
    // array, so that array can't be moved once faces have been filled in.
    EXPECT_EQ(s.faces[0].vertex[2], &s.vertices[2]);
    EXPECT_EQ(s.faces[0].flags, 0x08u);
    EXPECT_EQ(s.faces[0].material, &s.materials[0]);
    EXPECT_EQ(s.faces[1].material, &s.materials[1]);
    EXPECT_EQ(s.faces[1].alt_material, &s.materials[0]);
    EXPECT_EQ(s.faces[1].next, nullptr);
    // The bounds are taken from the vertices after the change to local axes: the largest x is 5,
    // where the file has 10.
    EXPECT_FLOAT_EQ(quad.bounds[1].x, 5);
    EXPECT_FLOAT_EQ(quad.bounds[1].y, 20);

    // The triangle: absolute indices after the quad's vertices; no file
    // coordinates, so they come from its normal (0, -1, 0).
    const MeshObject& tri = s.objects[1];
    // The quad takes vertices 0-3 and faces 0-1, so the triangle starts at vertex 4 and face 2.
    // Its file indices are raised by first_vertex: 2 becomes 4 + 2 = 6.
    EXPECT_EQ(tri.first_vertex, 4);
    EXPECT_EQ(tri.first_face, 2);
    EXPECT_EQ(s.faces[2].index[0], 4);
    EXPECT_EQ(s.faces[2].index[2], 6);
    EXPECT_EQ(tri.has_uv, 0);
    expect_vec(s.vertices[4].normal, 0, -1, 0);
    EXPECT_FLOAT_EQ(s.vertices[4].u, 128);
    EXPECT_FLOAT_EQ(s.vertices[4].v, 0);

    // Light and camera: positions with Y and Z exchanged.
    EXPECT_STREQ(s.lights[0].name, "Lamp");
    // The file holds (1, 2, 3). The colour on the next line keeps its order, because its
    // components aren't axes.
    expect_vec(s.lights[0].position, 1, 3, 2);
    expect_vec(s.lights[0].colour, 0.5f, 0.25f, 1.0f);
    EXPECT_STREQ(s.cameras[0].name, "Cam0");
    expect_vec(s.cameras[0].position, 0, 50, -100);
    expect_vec(s.cameras[0].target, 0, 10, 0);
    EXPECT_FLOAT_EQ(s.cameras[0].roll, 5);
    EXPECT_FLOAT_EQ(s.cameras[0].lens, 35);

    // Keyframer: segment, node keys, pivot, flags.
    EXPECT_EQ(s.kf_start, 0);
    EXPECT_EQ(s.kf_end, 100);
    const Node& qn = quad.node;
    EXPECT_EQ(qn.id_key, 1);
    EXPECT_EQ(qn.parent_key, -1);
    EXPECT_EQ(qn.flags, 0x00040000u);
    // Unlike positions, the pivot keeps the file's order of components: (1, 2, 3) is not turned
    // into (1, 3, 2).
    expect_vec(quad.pivot, 1, 2, 3);
    EXPECT_EQ(tri.node.id_key, 2);
    EXPECT_EQ(tri.node.parent_key, 1);

    // Position keys with every spline flag: bits 0-4 kept, bit 5's value
    // read and dropped; values with Y and Z exchanged; padded copies.
    ASSERT_EQ(qn.has_position, 1);
    // num_keys counts the file's keys only. They are stored from slot 1; slot 0 repeats the first
    // key and the two slots after the last repeat the last, so two keys fill slots 0 to 4.
    ASSERT_EQ(qn.position.num_keys, 2);
    const VectorKey* pk = qn.position.keys;
    EXPECT_EQ(pk[1].frame, 0);
    EXPECT_EQ(pk[1].key_flags, 0x1F);
    EXPECT_FLOAT_EQ(pk[1].tension, 0.1f);
    EXPECT_FLOAT_EQ(pk[1].continuity, 0.2f);
    EXPECT_FLOAT_EQ(pk[1].bias, 0.3f);
    EXPECT_FLOAT_EQ(pk[1].ease_to, 0.4f);
    EXPECT_FLOAT_EQ(pk[1].ease_from, 0.5f);
    expect_vec(pk[1].value, 1, 3, 2);
    EXPECT_EQ(pk[2].frame, 10);
    // 0x21 is bits 0 and 5: a tension follows, then one value that has no field. The flags word is
    // stored whole, and the correct position below shows that the extra value was stepped over.
    EXPECT_EQ(pk[2].key_flags, 0x21);
    EXPECT_FLOAT_EQ(pk[2].tension, 0.6f);
    // A parameter whose bit is clear reads as 0; it doesn't inherit the 0.2 of the key before.
    EXPECT_FLOAT_EQ(pk[2].continuity, 0.0f);
    expect_vec(pk[2].value, 4, 6, 5);
    EXPECT_EQ(pk[0].frame, pk[1].frame);
    EXPECT_EQ(pk[3].frame, 10);
    EXPECT_EQ(pk[4].frame, 10);

    // Rotation: repeat flag kept, the axis turned into engine axes and the
    // orientations accumulated.
    ASSERT_EQ(qn.has_rotation, 1);
    EXPECT_EQ(qn.rotation.flags, 2);
    const RotationKey& rk = qn.rotation.keys[2];
    EXPECT_FLOAT_EQ(rk.angle, 1.5f);
    expect_vec(rk.axis, 0, 1, 0);
    // The orientation of key 2 is accumulated over the track, yet it is compared with the turn of
    // key 2 alone. That holds only while the first key of the sample adds no turn of its own.
    Matrix4 expected;
    mat_axis_angle(&rk.axis, 1.5f, &expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(rk.orientation[i], expected[i]) << i;
    EXPECT_EQ(qn.has_scale, 1);
    EXPECT_EQ(qn.scale.num_keys, 1);

    // The dummy, the camera's tracks, the target's and the light's.
    EXPECT_STREQ(s.dummies[0].instance_name, "Helper");
    EXPECT_EQ(s.dummies[0].node.owner, nullptr);
    EXPECT_EQ(s.dummies[0].node.id_key, 3);
    EXPECT_EQ(s.dummies[0].node.has_position, 1);
    const Camera& cam = s.cameras[0];
    ASSERT_EQ(cam.node.has_fov, 1);
    ASSERT_EQ(cam.node.fov.num_keys, 2);
    EXPECT_FLOAT_EQ(cam.node.fov.keys[2].value, 60);
    EXPECT_FLOAT_EQ(cam.node.fov.keys[2].ease_to, 0.25f);
    EXPECT_EQ(cam.node.has_roll, 1);
    expect_vec(cam.node.position.keys[1].value, 0, 50, -100);
    expect_vec(cam.target_node.position.keys[1].value, 0, 10, 0);
    // The camera's target has a node and a key of its own, apart from the camera's, so each can be
    // placed in the hierarchy separately.
    EXPECT_EQ(cam.target_node.id_key, 5);
    const Light& lamp = s.lights[0];
    ASSERT_EQ(lamp.node.has_colour, 1);
    expect_vec(lamp.node.colour.keys[1].value, 0.5f, 0.25f, 1.0f);  // not exchanged
    expect_vec(lamp.node.position.keys[1].value, 1, 3, 2);

    // The hierarchy links by the keys the headers set.
    ASSERT_EQ(scene_link_hierarchy(&s), 1);
    EXPECT_EQ(tri.node.parent, &quad.node);
    // The triangle hangs from the quad; the quad, dummy, camera, camera target and light are the
    // five left at the root.
    EXPECT_EQ(s.root.child_count, 5);
}

// The same sample at scale 2, so each expected value can be set against the one in the test above:
// doubled if it is a position, equal if it is a colour or a texture coordinate.
TEST(Load3ds, ScaleAppliesToPositionsButNotToColoursOrCoordinates)
{
    TempData data;
    data.write("s.3ds", fixtures::sample_scene());
    SceneHolder loaded;
    Scene& s = *loaded.scene;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_3ds(&s, "s.3ds", 2.0f), 1);
    testing::internal::GetCapturedStdout();
    // The origin of the local axes must be scaled along with the vertex: (10 - 5) * 2 = 10 in x,
    // whereas scaling the vertex alone would give 20 - 5 = 15.
    expect_vec(s.vertices[2].position, 10, 40, 0);
    EXPECT_FLOAT_EQ(s.vertices[2].u, 256);
    expect_vec(s.lights[0].position, 2, 6, 4);
    expect_vec(s.cameras[0].position, 0, 100, -200);
    // Scaled like a position, but still in the file's order of components.
    expect_vec(s.objects[0].pivot, 2, 4, 6);
    expect_vec(s.objects[0].node.position.keys[2].value, 8, 12, 10);
    expect_vec(s.objects[0].node.scale.keys[1].value, 2, 2, 2);
    expect_vec(s.lights[0].node.colour.keys[1].value, 0.5f, 0.25f, 1.0f);
}

// Each set bit of a key's flags announces one float before the key's value, so the reader has to
// step over floats it has no field for. If it stopped after the five it keeps, the roll below
// would be read as 6, the sixteenth-bit run's next number, and not as 42.
TEST(Load3ds, EverySplineFlagValueIsReadAndTheFirstFiveKept)
{
    std::vector<float> sixteen;
    // Sixteen different numbers, so a wrong one in a field tells which float it was taken from.
    for (int i = 1; i <= 16; ++i)
        sixteen.push_back(static_cast<float>(i));
    // The second roll key has no flags and hence no floats, only its value 7; it comes out right
    // only if the first key was consumed to its exact end. In the rotation key 0x0018 sets bits 3
    // and 4, so its two floats are the easing pair.
    const Bytes kf = chunk(0xB003, node_id(0) + node_header("Cam", 0, -1) +
                                       track_chunk(0xB024, 0, {{3, 0xFFFF, sixteen, {42}}, {9, 0, {}, {7}}}) +
                                       track_chunk(0xB021, 0, {{0, 0x0018, {0.5f, 0.25f}, {2, 1, 2, 3}}}));
    // The camera has to be in the scene data, since the node named "Cam" is matched to it by name.
    // One array serves as both its position and its target.
    const float position[3] = {0, 0, 0};
    TempData data;
    data.write("f.3ds", scene_file(fixtures::camera_chunk("Cam", position, position, 0, 50), kf));
    SceneHolder loaded;
    ASSERT_EQ(load_3ds(loaded.scene, "f.3ds", 1.0f), 1);
    const Node& n = loaded->cameras[0].node;
    ASSERT_EQ(n.roll.num_keys, 2);
    const ScalarKey& k = n.roll.keys[1];
    EXPECT_EQ(k.frame, 3);
    EXPECT_EQ(k.key_flags, -1);  // the flags are taken as signed
    EXPECT_FLOAT_EQ(k.tension, 1);
    EXPECT_FLOAT_EQ(k.continuity, 2);
    EXPECT_FLOAT_EQ(k.bias, 3);
    EXPECT_FLOAT_EQ(k.ease_to, 4);
    EXPECT_FLOAT_EQ(k.ease_from, 5);
    EXPECT_FLOAT_EQ(k.value, 42);
    EXPECT_FLOAT_EQ(n.roll.keys[2].value, 7);
    EXPECT_EQ(n.roll.keys[2].frame, 9);
    // A rotation key with only the easing flags.
    const RotationKey& r = n.rotation.keys[1];
    EXPECT_FLOAT_EQ(r.tension, 0);
    EXPECT_FLOAT_EQ(r.ease_to, 0.5f);
    EXPECT_FLOAT_EQ(r.ease_from, 0.25f);
    // A rotation value is the angle followed by the axis: {2, 1, 2, 3} gives angle 2 and axis (1,
    // 2, 3), stored with Y and Z exchanged and not brought to unit length.
    EXPECT_FLOAT_EQ(r.angle, 2);
    expect_vec(r.axis, 1, 3, 2);
}

TEST(Load3ds, PrescaleIsPrinted)
{
    TempData data;
    const Bytes kf = chunk(0xB002, node_id(0) + node_header("T", 0, -1) +
                                       chunk(0xB012, Writer().vec(1, 2, 3).bytes));
    data.write("p.3ds", scene_file(mesh_chunk(triangle("T")), kf));
    SceneHolder loaded;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_3ds(loaded.scene, "p.3ds", 1.0f), 1);
    // The whole output is compared, so the numbers must appear once, in the file's order, with no
    // report of an unmatched node beside them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1.000000 2.000000 3.000000\n");
}

TEST(Load3ds, PivotAndPrescaleChunksAreLeftAtTheirEnd)
{
    // Both chunks longer than their three floats: the walk goes on after
    // each chunk's end, so the track that follows is still read.
    const Bytes extra(4, 0xEE);
    // Each of the two chunks is 6 + 12 + 4 = 22 bytes long. Going on straight after the floats, at
    // byte 18, would take EE EE for the next identifier.
    const Bytes kf = chunk(0xB002, node_id(0) + node_header("T", 0, -1) +
                                       chunk(0xB012, Writer().vec(1, 2, 3).bytes + extra) +
                                       chunk(0xB013, Writer().vec(4, 5, 6).bytes + extra) +
                                       track_chunk(0xB020, 0, {{0, 0, {}, {7, 8, 9}}}));
    TempData data;
    data.write("e.3ds", scene_file(mesh_chunk(triangle("T")), kf));
    SceneHolder loaded;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_3ds(loaded.scene, "e.3ds", 1.0f), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1.000000 2.000000 3.000000\n");
    const MeshObject& t = loaded->objects[0];
    // The pivot (4, 5, 6) keeps its order, while the position key (7, 8, 9) becomes (7, 9, 8).
    expect_vec(t.pivot, 4, 5, 6);
    ASSERT_EQ(t.node.has_position, 1);
    ASSERT_EQ(t.node.position.num_keys, 1);
    expect_vec(t.node.position.keys[1].value, 7, 9, 8);
}

TEST(Load3ds, UnknownNodeNameIsReportedAndItsTracksGoNowhere)
{
    TempData data;
    // The unmatched node comes first, so that its track of nines would show up in "T" if the
    // reader kept writing to a wrong target or lost its place.
    const Bytes kf =
        chunk(0xB002, node_id(0) + node_header("Ghost", 0, -1) +
                          track_chunk(0xB020, 0, {{0, 0, {}, {9, 9, 9}}})) +
        chunk(0xB002, node_id(1) + node_header("T", 0, -1) + track_chunk(0xB020, 0, {{0, 0, {}, {1, 2, 3}}}));
    data.write("g.3ds", scene_file(mesh_chunk(triangle("T")), kf));
    SceneHolder loaded;
    // Has to be in place before the load, which is where the key wait happens.
    NoConsole no_console;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_3ds(loaded.scene, "g.3ds", 1.0f), 1);
    // Compared in full: the file is read in two passes, but the report may be printed only once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Ghost\nnoe bugga\nFLDS: g.3ds: keyframer node \"Ghost\" matches nothing in the scene\n");
    const Node& n = loaded->objects[0].node;
    // The second node, with id 1, gets key 2 even though the node before it matched nothing.
    EXPECT_EQ(n.id_key, 2);
    ASSERT_EQ(n.position.num_keys, 1);
    expect_vec(n.position.keys[1].value, 1, 3, 2);
}

// The last colour read is state the loader keeps outside the scene, so the order of the loads
// matters: a.3ds must come before b.3ds, which contains no colour at all.
TEST(Load3ds, LightWithoutColourTakesTheLastColourRead)
{
    TempData data;
    const float colour[3] = {0.125f, 0.5f, 0.75f};
    data.write("a.3ds", scene_file(fixtures::light_chunk("L1", 0, 0, 0, colour) +
                                   fixtures::light_chunk("L2", 0, 0, 0, nullptr)));
    data.write("b.3ds", scene_file(fixtures::light_chunk("L3", 0, 0, 0, nullptr)));
    // Two separate scenes, so the colour found in b can't have been left over in the scene itself.
    SceneHolder a, b;
    ASSERT_EQ(load_3ds(a.scene, "a.3ds", 1.0f), 1);
    expect_vec(a->lights[1].colour, 0.125f, 0.5f, 0.75f);
    // Kept from one load to the next.
    ASSERT_EQ(load_3ds(b.scene, "b.3ds", 1.0f), 1);
    expect_vec(b->lights[0].colour, 0.125f, 0.5f, 0.75f);
}

// Both passes have to skip the same chunks; otherwise the capacities from the count wouldn't fit
// what is filled in.
TEST(Load3ds, UnknownChunksAreSkippedAtAnyDepth)
{
    MeshSpec m = triangle("T");
    Bytes mesh = fixtures::mesh_chunk(m);
    // Unknown chunks before, inside and after the mesh object.
    const Bytes junk = chunk(0x1234, Bytes(7, 0xEE));
    // A second object with a single vertex and no faces, with unknown chunks on both sides of its
    // vertex list.
    Bytes object = chunk(0x4000, fixtures::name_bytes("U") +
                                     chunk(0x4100, junk + chunk(0x4110, Writer().u16(1).vec(1, 2, 3).bytes) +
                                                       chunk(0x4111, Bytes(2, 0)) + junk));
    TempData data;
    // The junk chunk is 6 + 7 = 13 bytes, so 3D3D starts at offset 19 here: chunks may begin at
    // odd offsets.
    data.write("u.3ds", chunk(0x4D4D, junk + chunk(0x3D3D, junk + mesh + object) + junk));
    SceneHolder loaded;
    ASSERT_EQ(load_3ds(loaded.scene, "u.3ds", 1.0f), 1);
    EXPECT_EQ(loaded->object_count, 2);
    // Three vertices from "T" and one from "U", which puts the latter at index 3.
    EXPECT_EQ(loaded->vertex_count, 4);
    expect_vec(loaded->vertices[3].position, 1, 3, 2);
}

// Room for dummies is counted by instance-name chunks (B011), not by $$$DUMMY headers: two headers
// and one name give one slot.
TEST(Load3ds, DummiesBeyondTheirInstanceNamesAreDropped)
{
    // Two dummy headers, one instance name: the second dummy has no room;
    // its header and tracks go nowhere and the first keeps its name.
    const Bytes kf = chunk(0xB002, node_id(0) + node_header("$$$DUMMY", 0, -1) + chunk(0xB011, fixtures::name_bytes("One"))) +
                     chunk(0xB002, node_id(1) + node_header("$$$DUMMY", 0, 0) +
                                       track_chunk(0xB020, 0, {{0, 0, {}, {1, 1, 1}}}));
    TempData data;
    data.write("d.3ds", scene_file(Bytes{}, kf));
    SceneHolder loaded;
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_3ds(loaded.scene, "d.3ds", 1.0f), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FLDS: d.3ds: a dummy node without an instance name is dropped\n");
    ASSERT_EQ(loaded->dummy_count, 1);
    EXPECT_STREQ(loaded->dummies[0].instance_name, "One");
    // The track belongs to the dropped dummy; it must not end up on the one that was kept.
    EXPECT_EQ(loaded->dummies[0].node.has_position, 0);
}

// --- The fatal path ---------------------------------------------------------

Bytes with_u16(Bytes b, size_t at, unsigned v)
{
    // Low byte first: 0xFFFE is stored as FE FF. The bytes are taken by value, so the caller's
    // file stays intact for the next case.
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8 & 0xFF;
    return b;
}

Bytes with_u32(Bytes b, size_t at, uint32_t v)
{
    // Low byte first: 5000 is 0x1388 and becomes 88 13 00 00. Four bytes must exist from the given
    // offset on, as the index isn't checked.
    for (int i = 0; i < 4; ++i)
        b[at + i] = v >> (8 * i) & 0xFF;
    return b;
}

// Offset of the first chunk with this identifier (walking every header).
size_t find_chunk(const Bytes& b, uint16_t id)
{
    // Tries every byte offset, not just chunk starts, so the two identifier bytes mustn't occur
    // earlier in the file as data. The bound leaves room for a full six-byte header and is false
    // at once for a shorter file.
    for (size_t i = 0; i + 6 <= b.size(); ++i)
        if (b[i] == (id & 0xFF) && b[i + 1] == id >> 8)
            return i;
    // Marks the test as failed without stopping it; the caller goes on with offset 0.
    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

TEST(Load3dsDeathTest, MissingAndForeignFiles)
{
    TempData data;
    data.write("x.pcx", fixtures::pcx_8bit(fixtures::sample_indexed(4, 4)));
    data.write("empty.3ds", Bytes{});
    SceneHolder loaded;
    // The expected text is a pattern, in which the dot in "3d.none" stands for the path separator.
    EXPECT_FATAL(load_3ds(loaded.scene, "3d\\none.3ds", 1.0f), "FLDS: 3d.none.3ds not found!\n");
    EXPECT_FATAL(load_3ds(loaded.scene, "x.pcx", 1.0f), "FLDS: x.pcx is not a .3ds file!\n");
    // An empty file has no first chunk to identify it, and gets the same message as a foreign one.
    EXPECT_FATAL(load_3ds(loaded.scene, "empty.3ds", 1.0f), "FLDS: empty.3ds is not a .3ds file!\n");
}

TEST(Load3dsDeathTest, DamagedFilesEndTheProgramNamingTheFile)
{
    // The intact file that most cases damage in one place. It has one face and the vertices 0 to
    // 2.
    const Bytes good = scene_file(fixtures::mesh_chunk(triangle("T")) + fixtures::material_chunk("M"));
    const size_t vertices = find_chunk(good, 0x4110);
    const size_t faces = find_chunk(good, 0x4120);
    // One chunk wrapped a hundred times, well past the limit of 64 levels.
    Bytes deep = chunk(0x4D4D, Bytes{});
    for (int i = 0; i < 100; ++i)
        deep = chunk(0x4D4D, deep);
    MeshSpec grouped = triangle("G");
    // The mesh has only face 0, so a group listing face 5 points outside it.
    grouped.groups = {{"M", {5}}};
    MeshSpec textured = triangle("U");
    textured.uvs = {0, 0, 1, 1};  // two pairs for three vertices
    // No vertex list comes before the faces, so the object has no vertices yet and even index 0 is
    // out of range.
    Bytes faces_first = scene_file(chunk(0x4000, fixtures::name_bytes("F") +
                                                     chunk(0x4100, chunk(0x4120, Writer().u16(1).u16(0).u16(1).u16(2).u16(0).bytes))));
    const Bytes track = chunk(0xB002, node_id(0) + node_header("T", 0, -1) +
                                          track_chunk(0xB020, 0, {{0, 0, {}, {1, 2, 3}}, {5, 0, {}, {1, 2, 3}}}));
    const Bytes tracked = scene_file(fixtures::mesh_chunk(triangle("T")), track);
    // The key count follows the six-byte chunk header and ten bytes of track header.
    const size_t key_count = find_chunk(tracked, 0xB020) + 6 + 10;
    // Three letters with no terminating zero. The name starts after three nested headers, 3 * 6 =
    // 18, the offset in the expected message.
    const Bytes unnamed = chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, Bytes{'a', 'b', 'c'})));
    // The mesh sits inside an unknown chunk and not in a 4000 object, so the counting pass has
    // reserved no object for it.
    const Bytes hidden_mesh =
        scene_file(chunk(0xAFFF, chunk(0x4100, chunk(0x4110, Writer().u16(1).vec(0, 0, 0).bytes))));

    struct Case {
        const char* name;
        Bytes file;
        // A pattern that needs to match only part of the message. Dots stand in for the
        // parentheses, and [0-9]+ for offsets that depend on the layout.
        const char* message;
    };
    // Offsets are built from the header: +2 is a chunk's length, +6 the first field of its data.
    // So 8 is the length of 3D3D at offset 6, where 3 is less than the header itself. Raised
    // counts outgrow the data: 4 vertices need 48 bytes where 36 exist, and 3 keys of 18 bytes
    // need 54 where 36 exist. Three vertices call for 24 bytes of coordinates where two pairs give
    // 16. Counts are signed, so 0xFFFE reads as -2.
    const Case cases[] = {
        {"short.3ds", with_u32(good, 8, 3), "FLDS: short.3ds is damaged: chunk 3D3D at offset 6 has length 3"},
        {"long.3ds", with_u32(good, 2, static_cast<uint32_t>(good.size() + 10)),
         "chunk 4D4D at offset 0 .length [0-9]+. runs past the end of the file"},
        {"parent.3ds", with_u32(good, vertices + 2, 5000), "chunk 4110 at offset [0-9]+ .length 5000. runs past its parent"},
        {"cut.3ds", Bytes(good.begin(), good.end() - 3), "runs past the end of the file"},
        {"tail.3ds", good + Bytes{1, 2, 3}, "3 bytes at offset [0-9]+ are too few for a chunk header"},
        {"negative.3ds", with_u16(good, vertices + 6, 0xFFFF), "the vertex count at offset [0-9]+ is negative"},
        {"many.3ds", with_u16(good, vertices + 6, 4), "the vertex list .48 bytes at offset [0-9]+. runs past"},
        {"index.3ds", with_u16(good, faces + 6 + 2 + 4, 3), "face 0 of \"T\" uses vertex 3"},
        {"group.3ds", scene_file(fixtures::material_chunk("M") + fixtures::mesh_chunk(grouped)),
         "material \"M\" names face 5"},
        {"uv.3ds", scene_file(fixtures::mesh_chunk(textured)), "the texture coordinates .24 bytes"},
        {"order.3ds", faces_first, "face 0 of \"F\" uses vertex 0"},
        {"name.3ds", unnamed, "the name at offset 18 has no end inside chunk 4000"},
        {"deep.3ds", deep, "nested more than 64 deep"},
        {"keys.3ds", with_u16(tracked, key_count, 0xFFFE), "the key count at offset [0-9]+ is negative .-2."},
        {"keys2.3ds", with_u16(tracked, key_count, 3), "the keys .54 bytes at offset [0-9]+. runs past"},
        {"hidden.3ds", hidden_mesh, "mesh object at offset [0-9]+ lies where the count found none"},
    };
    TempData data;
    for (const Case& c : cases) {
        // Adds the file's name to a failure, which would otherwise look the same for each case in
        // the loop.
        SCOPED_TRACE(c.name);
        data.write(c.name, c.file);
        // A new scene for each case, so nothing carries over from the one before.
        SceneHolder loaded;
        EXPECT_FATAL(load_3ds(loaded.scene, c.name, 1.0f), c.message);
    }
}

} // namespace
