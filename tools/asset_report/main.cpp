// demo-inspect: what the show's loaders make of a data file, for the people
// who make the data. Files are plain paths. Bad data ends the tool the way
// it ends the show: the loader's message on standard output, exit code 1;
// bad usage exits with 2.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>


#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/scene.h"
#include "engine/motion.h"
#include "shell/frame_capture.h"
#include "asset_report/json_writer.h"
#include "loaders/load_3ds.h"
#include "loaders/morph.h"
#include "loaders/picture.h"
#include "loaders/visibility.h"

namespace {

// The name the tool was run as (corvane-inspect once installed), for its
// messages: set once in main, read by every message of this file.
std::string tool_name = "demo-inspect";

// Returns the exit code for bad usage, so that main can return the call directly. The tool's name
// is passed once for each %s in the text.
int usage()
{
    const char* t = tool_name.c_str();
    std::fprintf(stderr,
                 "usage: %s scene FILE         summary of a 3D Studio scene (JSON)\n"
                 "       %s picture FILE OUT.png  decode a picture and write it as PNG\n"
                 "       %s motion FILE        the tracks of a motion file (JSON)\n"
                 "       %s morph FILE         the grids of a morph file (JSON)\n"
                 "       %s visibility FILE    the records of a visibility list (JSON)\n",
                 t, t, t, t, t);
    return 2;
}

// The format goes straight to printf and must hold exactly one %s, for what. Call this with no
// capture running: the text belongs on the real standard output, and during a capture it would go
// to the side file.
[[noreturn]] void fail(const char* fmt, const char* what)
{
    std::printf("%s: ", tool_name.c_str());
    std::printf(fmt, what);
    std::printf("\n");
    std::exit(1);
}

// While a loader runs, what it prints goes to a side file, so that standard
// output holds only the JSON; the lines then go into the JSON. When the
// loader takes the fatal path, its lines go to standard output after all.
class LoaderMessages {
public:
    // Redirects descriptor 1 itself, so the loaders can go on printing to stdout without knowing
    // of it. Pair it with stop() before any JSON is written.
    void start()
    {
        // Text still in the stdio buffer belongs to the real output; without this flush it would
        // be written to the side file later.
        std::fflush(stdout);
        saved_ = dup(1);
        side_ = std::tmpfile();
        if (saved_ < 0 || !side_)
            return;  // no side file: the messages stay on standard output
        dup2(fileno(side_), 1);
        // The hook takes no argument, so on_fatal finds the running capture through this static
        // pointer.
        active_ = this;
        set_fatal_hook(on_fatal);
    }

    // Puts standard output back and returns what was printed since start(), one string per line
    // without line feeds. If start() could not redirect, or the capture has already been stopped,
    // the list is empty and nothing is touched.
    std::vector<std::string> stop()
    {
        std::vector<std::string> lines;
        if (active_ != this)
            return lines;
        // The loader's last lines may still be buffered; they must reach the side file before
        // descriptor 1 changes back, or they would come out in front of the JSON.
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        active_ = nullptr;
        // The hook goes together with active_, because on_fatal follows that pointer and it is
        // null from here on.
        set_fatal_hook(nullptr);
        // Descriptor 1 shared its file position with side_, so after the loader's writes the
        // position is at the end and reading has to go back to the start.
        std::rewind(side_);
        std::string line;
        // The character is kept as an int so that a byte of 0xFF is not taken for EOF.
        for (int c; (c = std::fgetc(side_)) != EOF;) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        // Keeps a last line that the loader did not end with a line feed.
        if (!line.empty())
            lines.push_back(line);
        std::fclose(side_);
        return lines;
    }

private:
    // Called on a loader's fatal path in place of a return to the inspect function. stop()
    // restores standard output first, so the lines printed here reach the user, and the exit code
    // is the 1 of bad data.
    static void on_fatal()
    {
        for (const std::string& line : active_->stop())
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        std::exit(1);
    }

    // The capture now in force, or null. There is one descriptor 1 to redirect, so just one
    // capture can run at a time.
    static LoaderMessages* active_;
    // A duplicate of the original standard output, kept so that stop() can restore it.
    int saved_ = -1;
    FILE* side_ = nullptr;
};
LoaderMessages* LoaderMessages::active_ = nullptr;

// Writes the member even when the loader was silent, as an empty array, so readers of the JSON can
// rely on it being there.
void write_messages(JsonWriter& json, const std::vector<std::string>& lines)
{
    json.begin_array("messages");
    for (const std::string& line : lines)
        json.string(nullptr, line);
    json.end_array();
}

// --- scene ------------------------------------------------------------------

struct NodeInfo {
    std::string name;
    // Points at a string literal, so it needs no freeing and outlives the struct.
    const char* kind;
};

// Finds a node's owner by comparing addresses, since the nodes are embedded in the objects,
// dummies, cameras and lights. The scene must therefore be the very one the pointer came from; in
// a copy of it no node would match.
NodeInfo describe(const Scene& s, const Node* node)
{
    if (node == &s.root)
        return {"", "root"};
    for (int i = 0; i < s.object_count; ++i)
        if (node == &s.objects[i].node)
            return {s.objects[i].name, "object"};
    for (int i = 0; i < s.dummy_count; ++i)
        if (node == &s.dummies[i].node)
            return {s.dummies[i].instance_name, "dummy"};
    for (int i = 0; i < s.camera_count; ++i) {
        // A camera owns two nodes that share its name, one for itself and one for its target, so
        // the kind is what tells them apart. Lights work the same way.
        if (node == &s.cameras[i].node)
            return {s.cameras[i].name, "camera"};
        if (node == &s.cameras[i].target_node)
            return {s.cameras[i].name, "camera target"};
    }
    for (int i = 0; i < s.light_count; ++i) {
        if (node == &s.lights[i].node)
            return {s.lights[i].name, "light"};
        if (node == &s.lights[i].target_node)
            return {s.lights[i].name, "light target"};
    }
    return {"", "unknown"};
}

// Writes a node and, by recursion, everything below it. Each node visited is added to seen, which
// inspect_scene later uses to find the nodes that the hierarchy did not reach.
void write_node(JsonWriter& json, const Scene& s, const Node* node, std::set<const Node*>& seen,
                const char* key = nullptr)
{
    seen.insert(node);
    const NodeInfo info = describe(s, node);
    json.begin_object(key);
    json.string("kind", info.kind);
    if (node != &s.root) {
        json.string("name", info.name);
        // Both keys are printed one lower than they are stored: an id_key of 10 gives 9. A
        // parent_key of -1 is kept as it is, and does not become -2.
        json.integer("id", node->id_key - 1);
        json.integer("parent", node->parent_key == -1 ? -1 : node->parent_key - 1);
    }
    // Gives the number of keys per track. A track the node does not have is left out, so a missing
    // member differs from a track with 0 keys.
    json.begin_object("tracks");
    if (node->has_position)
        json.integer("position", node->position.num_keys);
    if (node->has_rotation)
        json.integer("rotation", node->rotation.num_keys);
    if (node->has_scale)
        json.integer("scale", node->scale.num_keys);
    if (node->has_colour)
        json.integer("colour", node->colour.num_keys);
    if (node->has_fov)
        json.integer("fov", node->fov.num_keys);
    if (node->has_roll)
        json.integer("roll", node->roll.num_keys);
    json.end_object();
    json.begin_array("children");
    // The pointer is tested as well as the count, so a node without a child array writes an empty
    // list. Children are array elements and so are passed no key.
    for (int i = 0; node->children && i < node->child_count; ++i)
        write_node(json, s, node->children[i], seen);
    json.end_array();
    json.end_object();
}

int inspect_scene(const char* path)
{
    // Static storage keeps the scene off the stack and zeroed before the loader fills it.
    static Scene scene;
    LoaderMessages messages;
    messages.start();
    const int loaded = load_3ds(&scene, path, 1.0f);
    // Linking runs only after a successful load, and inside the capture, so that anything it
    // prints also ends up among the messages.
    const int linked = loaded ? scene_link_hierarchy(&scene) : 0;
    // The capture must end before the check below, so that the text from fail() goes to the real
    // standard output.
    const std::vector<std::string> lines = messages.stop();
    if (!loaded || !linked)
        fail("out of memory reading %s", path);
    const Scene& s = scene;

    JsonWriter json(stdout);
    json.begin_object();
    json.string("file", path);
    write_messages(json, lines);
    json.begin_object("segment");
    json.integer("start", s.kf_start);
    json.integer("end", s.kf_end);
    json.end_object();
    json.begin_array("materials");
    for (int i = 0; i < s.material_count; ++i)
        json.string(nullptr, s.materials[i].name);
    json.end_array();
    json.begin_array("objects");
    // The totals are added up from the objects as they are written, which is why they come after
    // the object array in the output.
    long long vertices = 0, faces = 0;
    for (int i = 0; i < s.object_count; ++i) {
        const MeshObject& o = s.objects[i];
        vertices += o.vertex_count;
        faces += o.face_count;
        json.begin_object();
        json.string("name", o.name);
        json.integer("vertices", o.vertex_count);
        json.integer("faces", o.face_count);
        json.boolean("texture_coordinates", o.has_uv != 0);
        // Corners 4 and 1 of the box are its smallest and largest.
        json.vector("min", o.bounds[4].x, o.bounds[4].y, o.bounds[4].z);
        json.vector("max", o.bounds[1].x, o.bounds[1].y, o.bounds[1].z);
        // Collects the object's material names in order of first use. Names are compared, not
        // pointers, so two materials of the same name are listed once.
        std::vector<std::string> used;
        // Faces lie in one array for the whole scene and an object owns a run of it: with
        // first_face 12 and 2 faces, entries 12 and 13 are read.
        for (int f = 0; f < o.face_count; ++f) {
            const std::string name = s.faces[o.first_face + f].material->name;
            bool listed = false;
            for (const std::string& u : used)
                listed = listed || u == name;
            if (!listed)
                used.push_back(name);
        }
        json.begin_array("materials");
        for (const std::string& u : used)
            json.string(nullptr, u);
        json.end_array();
        json.end_object();
    }
    json.end_array();
    json.integer("total_vertices", vertices);
    json.integer("total_faces", faces);
    json.begin_array("cameras");
    for (int i = 0; i < s.camera_count; ++i) {
        const Camera& c = s.cameras[i];
        json.begin_object();
        json.string("name", c.name);
        json.vector("position", c.position.x, c.position.y, c.position.z);
        json.vector("target", c.target.x, c.target.y, c.target.z);
        json.number("roll", c.roll);
        json.number("lens", c.lens);
        json.end_object();
    }
    json.end_array();
    json.begin_array("lights");
    for (int i = 0; i < s.light_count; ++i) {
        const Light& l = s.lights[i];
        json.begin_object();
        json.string("name", l.name);
        json.vector("position", l.position.x, l.position.y, l.position.z);
        json.vector("colour", l.colour.x, l.colour.y, l.colour.z);
        json.end_object();
    }
    json.end_array();
    json.begin_array("dummies");
    for (int i = 0; i < s.dummy_count; ++i)
        json.string(nullptr, s.dummies[i].instance_name);
    json.end_array();
    // Filled while the hierarchy is written and read just after it, so the order of these two
    // parts of the output cannot be exchanged.
    std::set<const Node*> seen;
    write_node(json, s, &s.root, seen, "hierarchy");
    // Lists the nodes that cannot be reached from the root, which would otherwise be absent from
    // the report without a sign.
    json.begin_array("unlinked");
    for (int i = 0; i < s.node_count; ++i)
        if (!seen.count(s.nodes[i])) {
            const NodeInfo info = describe(s, s.nodes[i]);
            // Kind and name share one string, such as "camera target" followed by the camera's
            // name.
            json.string(nullptr, std::string(info.kind) + " " + info.name);
        }
    json.end_array();
    json.end_object();
    json.finish();
    return 0;
}

// --- picture ------------------------------------------------------------------

int inspect_picture(const char* path, const char* out)
{
    LoaderMessages messages;
    messages.start();
    const LoadedPicture picture = load_picture(path);
    const int width = picture.width, height = picture.height;
    const std::vector<uint32_t>& pixels = picture.pixels;
    // Standard output is restored before the PNG is attempted, so the JSON written afterwards goes
    // to the user and not into the side file.
    const std::vector<std::string> lines = messages.stop();
    std::string error;
    // The PNG is written before any JSON, so a report appears only when the picture was written.
    // This failure concerns the output file and not the data, and its message goes to standard
    // error.
    if (!write_frame_png(out, pixels.data(), width, height, &error)) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool_name.c_str(), out);
        return 1;
    }
    JsonWriter json(stdout);
    json.begin_object();
    json.string("file", path);
    write_messages(json, lines);
    json.integer("width", width);
    json.integer("height", height);
    json.string("png", out);
    json.end_object();
    json.finish();
    return 0;
}

// --- motion, morph, visibility ------------------------------------------------

void require_file(const char* path)
{
    // Opening the file once beforehand lets the tool tell a file that cannot be opened from one
    // with the wrong contents. It runs before the capture starts, so fail() can print directly.
    FILE* f = std::fopen(path, "rb");
    if (!f)
        fail("%s cannot be opened", path);
    std::fclose(f);
}

int inspect_motion(const char* path)
{
    require_file(path);
    LoaderMessages messages;
    messages.start();
    MotionClip clip;
    const int loaded = motion_read(&clip, path);
    const std::vector<std::string> lines = messages.stop();
    // The loader's reason is printed ahead of the tool's own message, so a wrong file gives, for
    // example, "header mismatch" and then the line from fail().
    if (!loaded) {
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        fail("%s is not a motion track file", path);
    }
    JsonWriter json(stdout);
    json.begin_object();
    json.string("file", path);
    json.begin_array("tracks");
    for (const MotionTrack& track : clip.tracks) {
        const MotionTrack* t = &track;
        const int key_count = static_cast<int>(t->keys.size());
        json.begin_object();
        json.string("name", t->name);
        json.integer("keys", key_count);
        // A track without keys has no positions to give; it is written with its name and a count
        // of 0.
        if (key_count > 0) {
            // The translation row of the keys, in engine axes.
            float lo[3], hi[3];
            // Elements 12 to 14 of a key matrix are its translation. Both limits start from key 0,
            // so the loop below can begin at key 1 and a single key gives equal limits.
            for (int a = 0; a < 3; ++a)
                lo[a] = hi[a] = t->keys[0][12 + a];
            for (int k = 1; k < key_count; ++k)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], t->keys[k][12 + a]);
                    hi[a] = std::max(hi[a], t->keys[k][12 + a]);
                }
            const Matrix4& first = t->keys[0];
            const Matrix4& last = t->keys[key_count - 1];
            // First and last follow key order, while the limits are taken for each axis on its
            // own, so a minimum may combine values from different keys. Positions [1, 3, 2] and
            // [4, 0, 5] give the minimum [1, 0, 2].
            json.vector("first_position", first[12], first[13], first[14]);
            json.vector("last_position", last[12], last[13], last[14]);
            json.vector("min_position", lo[0], lo[1], lo[2]);
            json.vector("max_position", hi[0], hi[1], hi[2]);
        }
        json.end_object();
    }
    json.end_array();
    json.end_object();
    json.finish();
    return 0;
}

// Writes one line of text per grid row. The one-line flag on the row's array also covers the
// arrays inside it, so a row reads [[321, 2], [361, 2], and so on, x before y.
void write_grid(JsonWriter& json, const char* key, const MorphGrid* grid)
{
    json.begin_array(key);
    for (int r = 0; r < MORPH_ROWS; ++r) {
        json.begin_array(nullptr, true);
        for (int c = 0; c < MORPH_COLUMNS; ++c) {
            json.begin_array();
            json.integer(nullptr, grid->point[r][c].x);
            json.integer(nullptr, grid->point[r][c].y);
            json.end_array();
        }
        json.end_array();
    }
    json.end_array();
}

int inspect_morph(const char* path)
{
    require_file(path);
    LoaderMessages messages;
    messages.start();
    MorphGrids grids{};
    const int loaded = morph_load(&grids, path);
    // The captured lines are dropped and this report has no messages member; the capture still
    // keeps them from appearing in front of the JSON.
    messages.stop();
    if (!loaded)
        fail("%s is not a morph grid file", path);
    JsonWriter json(stdout);
    json.begin_object();
    json.string("file", path);
    write_grid(json, "grid_a", &grids.a);
    write_grid(json, "grid_b", &grids.b);
    json.end_object();
    json.finish();
    return 0;
}

int inspect_visibility(const char* path)
{
    static VisibilityList list;
    LoaderMessages messages;
    messages.start();
    const int loaded = load_visibility_list(&list, path);
    // As for morph files, the loader's lines are caught and dropped on a normal return.
    messages.stop();
    if (!loaded)
        fail("out of memory reading %s", path);
    JsonWriter json(stdout);
    json.begin_object();
    json.string("file", path);
    json.integer("records", list.record_count);
    json.begin_array("lists");
    // Records are written in file-list order and empty ones as [], so a list's position gives its
    // record index.
    for (int i = 0; i < list.record_count; ++i) {
        json.begin_array(nullptr, true);
        for (int k = 0; k < list.records[i].count; ++k)
            json.integer(nullptr, list.records[i].indices[k]);
        json.end_array();
    }
    json.end_array();
    json.end_object();
    json.finish();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0] && argv[0][0]) {
        tool_name = argv[0];
        // Strips the directories: in "bin/demo-inspect" the last slash is at 3, so 4 characters
        // go. With no slash find_last_of returns npos, and adding 1 wraps round to 0, so nothing
        // is erased.
        tool_name.erase(0, tool_name.find_last_of('/') + 1);
    }
    // The shortest valid call has a command and a file; this check also guards the reading of
    // argv[2] below.
    if (argc < 3)
        return usage();
    // Files are named by plain paths: with no data directory a name is a
    // path of its own.
    set_data_dir("");
    const std::string command = argv[1];
    const char* file = argv[2];
    // Each command needs its exact number of arguments. A picture call without an output name,
    // like an unknown command or an extra argument, matches no branch and falls through to the
    // usage text and exit code 2.
    if (command == "scene" && argc == 3)
        return inspect_scene(file);
    if (command == "picture" && argc == 4)
        return inspect_picture(file, argv[3]);
    if (command == "motion" && argc == 3)
        return inspect_motion(file);
    if (command == "morph" && argc == 3)
        return inspect_morph(file);
    if (command == "visibility" && argc == 3)
        return inspect_visibility(file);
    return usage();
}
