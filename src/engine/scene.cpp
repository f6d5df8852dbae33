// Scene creation, the keyframer hierarchy links, object lookup and the
// per-frame copy of node matrices into the objects.
#include "engine/scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/names.h"

namespace {
// A count of 0 succeeds with a null pointer, because calloc may return null for zero bytes and
// that would read as a failed allocation.
template <typename T>
int alloc_array(T** array, int count)
{
    *array = nullptr;
    if (count == 0)
        return 1;
    *array = static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
    return *array != nullptr;
}

} // namespace

// On failure the arrays allocated so far stay in the scene for scene_free to release. After
// success the scene must stay at its address, since its objects point back to it and linking makes
// nodes point to its root.
int scene_create(Scene* scene, int vertices, int faces, int objects, int lights, int cameras,
                 int dummies)
{
    // Clearing comes before the argument check, so that after a failed return scene_free finds
    // null pointers and zero capacities for whatever was not allocated.
    std::memset(static_cast<void*>(scene), 0, sizeof *scene);
    if (vertices < 0 || faces < 0 || objects < 0 || lights < 0 || cameras < 0 || dummies < 0)
        return 0;
    if (!alloc_array(&scene->vertices, vertices))
        return 0;
    // A capacity is stored only once its array exists, because scene_free walks the arrays by
    // capacity.
    scene->vertex_capacity = vertices;
    if (!alloc_array(&scene->faces, faces))
        return 0;
    scene->face_capacity = faces;
    if (!alloc_array(&scene->objects, objects))
        return 0;
    scene->object_capacity = objects;
    if (!alloc_array(&scene->lights, lights))
        return 0;
    scene->light_capacity = lights;
    if (!alloc_array(&scene->cameras, cameras))
        return 0;
    scene->camera_capacity = cameras;
    if (!alloc_array(&scene->dummies, dummies))
        return 0;
    scene->dummy_capacity = dummies;
    // One node per object and dummy, two per camera and light: 3 objects, 1 dummy, 1 camera and 2
    // lights give 3 + 1 + 2 + 4 = 10. The sum is taken in 64 bits so that large counts cannot wrap
    // before the range test.
    const long long nodes = static_cast<long long>(objects) + dummies + 2LL * cameras + 2LL * lights;
    if (nodes > 0x7fffffff || !alloc_array(&scene->nodes, static_cast<int>(nodes)))
        return 0;
    scene->node_capacity = static_cast<int>(nodes);

    scene->vertex_count = 0;
    scene->face_count = 0;
    scene->object_count = 0;
    scene->light_count = 0;
    scene->camera_count = 0;
    scene->dummy_count = 0;
    for (int i = 0; i < objects; ++i) {
        scene->objects[i].scene = scene;
        scene->objects[i].node.owner = &scene->objects[i];
    }
    for (int i = 0; i < cameras; ++i) {
        scene->cameras[i].node.owner = &scene->cameras[i];
        scene->cameras[i].target_node.owner = &scene->cameras[i];
    }
    for (int i = 0; i < lights; ++i) {
        scene->lights[i].node.owner = &scene->lights[i];
        scene->lights[i].target_node.owner = &scene->lights[i];
    }
    for (int i = 0; i < dummies; ++i)
        scene->dummies[i].node.owner = &scene->dummies[i];
    scene->material_count = 0;
    scene_add_material(scene, DEFAULT_MATERIAL_NAME);
    return 1;
}

int scene_link_hierarchy(Scene* scene)
{
    int n = 0;
    auto list = [&](Node* node) {
        if (n < scene->node_capacity)
            scene->nodes[n++] = node;
    };
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    const int dummies = records_in_use(scene->dummy_count, scene->dummy_capacity);
    const int cameras = records_in_use(scene->camera_count, scene->camera_capacity);
    const int lights = records_in_use(scene->light_count, scene->light_capacity);
    for (int i = 0; i < objects; ++i)
        list(&scene->objects[i].node);
    for (int i = 0; i < dummies; ++i)
        list(&scene->dummies[i].node);
    for (int i = 0; i < cameras; ++i)
        list(&scene->cameras[i].node);
    for (int i = 0; i < cameras; ++i)
        list(&scene->cameras[i].target_node);
    for (int i = 0; i < lights; ++i)
        list(&scene->lights[i].node);
    for (int i = 0; i < lights; ++i)
        list(&scene->lights[i].target_node);
    scene->node_count = n;

    Node* root = &scene->root;
    root->has_rotation = root->has_position = root->has_scale = root->has_colour = 0;
    root->has_fov = root->has_roll = root->has_extra = 0;
    mat_identity(&root->matrix);
    root->parent = nullptr;
    // Children of the root carry parent key -1, so with this id key the root finds its group by
    // the same search as other nodes.
    root->id_key = -1;
    if (n == 0)
        return 1;

    // A node the walk never reaches, such as one whose parent key matches no id, keeps these
    // values.
    for (int j = 0; j < n; ++j) {
        scene->nodes[j]->parent = nullptr;
        scene->nodes[j]->children = nullptr;
        scene->nodes[j]->child_count = 0;
    }

    // Depth first from the root, each node's children in list order, each
    // child linked under it before the next one is taken. The listed nodes
    // are grouped by parent key (list order kept inside a group), so a
    // parent finds its children without scanning the whole list.
    //
    // A node is linked at most once: a parent takes the first not yet linked
    // entry of its group. Keys that repeat or loop in a file therefore cannot
    // make the walk revisit a node, and a node of key -1 (the root's key)
    // takes no children at all.
    std::vector<int> order(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        order[j] = j;
    // Sorts list positions, not the nodes. Parent keys -1, 5, -1, 5 give the order 0, 2, 1, 3, so
    // the root's group is [0, 2) and that of key 5 is [2, 4).
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return scene->nodes[x]->parent_key < scene->nodes[y]->parent_key;
    });
    std::vector<int> taken(static_cast<size_t>(n), 0);  // per group start: entries linked
    struct Group {
        int first, end;
    };
    auto group_of = [&](const Node* node) -> Group {
        // Without this test a listed node of key -1 would match the root's own group and take its
        // children.
        if (node != root && node->id_key == -1)
            return {0, 0};
        const int key = node->id_key;
        auto lo = std::lower_bound(order.begin(), order.end(), key,
                                   [&](int j, int k) { return scene->nodes[j]->parent_key < k; });
        auto hi = std::upper_bound(lo, order.end(), key,
                                   [&](int k, int j) { return k < scene->nodes[j]->parent_key; });
        return {static_cast<int>(lo - order.begin()), static_cast<int>(hi - order.begin())};
    };

    int dropped = 0;
    // Prepares a node to act as a parent. Nodes with equal id keys share one group and one
    // counter, so entries already taken count as dropped for this node and only the rest need
    // room: a group of 3 with 1 taken adds 1 to dropped and allocates 2 slots plus the closing
    // null.
    auto open = [&](Node* node, Group* group) {
        *group = group_of(node);
        int available = group->end - group->first;
        if (available > 0) {
            dropped += taken[group->first];
            available -= taken[group->first];
        } else if (node != root && node->id_key == -1) {
            ++dropped;
        }
        node->children = static_cast<Node**>(std::calloc(static_cast<size_t>(available) + 1, sizeof(Node*)));
        node->child_count = 0;
        return node->children != nullptr;
    };

    struct Frame {
        Node* node;
        Group group;
    };
    std::vector<Frame> path;
    Frame top = {root, {0, 0}};
    if (!open(root, &top.group))
        return 0;
    path.push_back(top);
    // An explicit stack replaces recursion, so a long chain of parents grows the heap and not the
    // call stack.
    while (!path.empty()) {
        Frame& frame = path.back();
        Node* parent = frame.node;
        const Group group = frame.group;
        // The empty test must come first: an empty group can start at n, one past the end of
        // taken.
        if (group.end == group.first || group.first + taken[group.first] >= group.end) {
            parent->children[parent->child_count] = nullptr;
            path.pop_back();
            continue;
        }
        Node* child = scene->nodes[order[group.first + taken[group.first]]];
        ++taken[group.first];
        parent->children[parent->child_count++] = child;
        child->parent = parent;
        Frame next = {child, {0, 0}};
        // Child lists built before this return stay attached to their nodes, where scene_free
        // finds them.
        if (child->id_key == 0 || !open(child, &next.group))
            return 0;
        path.push_back(next);
    }
    if (dropped)
        diag_print("hierarchy: %d looping parent links dropped\n", dropped);
    return 1;
}

// Searches only the records in use, in array order, so among repeated names the lowest index wins.
MeshObject* scene_find_object(Scene* scene, const char* name)
{
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    for (int i = 0; i < objects; ++i)
        if (name_equal_nocase(scene->objects[i].name, name))
            return &scene->objects[i];
    return nullptr;
}

// Overwrites world_matrix and with it the effect of any earlier scene_premultiply, so a
// premultiply has to follow the copy.
void scene_copy_node_matrices(Scene* scene)
{
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    for (int i = 0; i < objects; ++i)
        mat_copy(&scene->objects[i].node.matrix, &scene->objects[i].world_matrix);
}

// Works on the current world_matrix, so repeated calls accumulate until the next
// scene_copy_node_matrices.
void scene_premultiply(Scene* scene, const Matrix4* m)
{
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    for (int i = 0; i < objects; ++i)
        mat_mul(&scene->objects[i].world_matrix, m, &scene->objects[i].world_matrix);
}

namespace {
// Frees the list of child pointers but not the children, which live inside the scene's arrays. A
// track without a key array holds null, which free ignores.
void free_node(Node* node)
{
    std::free(node->children);
    std::free(node->rotation.keys);
    std::free(node->position.keys);
    std::free(node->scale.keys);
    std::free(node->colour.keys);
    std::free(node->fov.keys);
    std::free(node->roll.keys);
    std::free(node->extra.keys);
}
} // namespace

void scene_free(Scene* scene)
{
    free_node(&scene->root);
    // Walks by capacity, not count, so that keys held by records beyond the count are released
    // too. The nodes are part of these arrays, so this has to finish before the arrays are freed.
    for (int i = 0; i < scene->object_capacity; ++i)
        free_node(&scene->objects[i].node);
    for (int i = 0; i < scene->dummy_capacity; ++i)
        free_node(&scene->dummies[i].node);
    for (int i = 0; i < scene->camera_capacity; ++i) {
        free_node(&scene->cameras[i].node);
        free_node(&scene->cameras[i].target_node);
    }
    for (int i = 0; i < scene->light_capacity; ++i) {
        free_node(&scene->lights[i].node);
        free_node(&scene->lights[i].target_node);
    }
    std::free(scene->vertices);
    std::free(scene->faces);
    std::free(scene->objects);
    std::free(scene->lights);
    std::free(scene->cameras);
    std::free(scene->dummies);
    std::free(scene->nodes);
    *scene = Scene{};
}
