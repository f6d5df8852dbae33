// The metaball mesher's grid and its meshing pass: the field over the region
// the balls cover, the cells the surface crosses, vertices shared along grid
// edges, and one face per ball and triangle chained behind the first.
#include "engine/metaball.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GRID_CENTRE_X = 10.5f;
constexpr float GRID_CENTRE_Y = 6.0f;
constexpr float GRID_CENTRE_Z = 10.5f;
// A face is kept when one of its shades reaches this.
constexpr float LEAST_SHADE = 3.0f;

int grid_index(int x, int y, int z)
{
    return (x * METABALL_GRID_Y + y) * METABALL_GRID_Z + z;
}

// A grid coordinate computed in float, held to 0..top; anything not a
// number becomes 0.
int clamp_grid(float v, int top)
{
    if (!(v >= 0.0f))
        return 0;
    if (v > static_cast<float>(top))
        return top;
    return static_cast<int>(v);
}

// A point's coordinate along axis 0 (x), 1 (y) or 2 (z).
float& along(Vec3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The part of the grid a pass evaluates: low ends inclusive, high ends
// exclusive, as grid indices per axis.
struct Region {
    int lo[3];
    int hi[3];
};

Region ball_region(const Metaball* balls, int count, float cell)
{
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int m = 0; m < count; ++m) {
        const Metaball& b = balls[m];
        const float c[3] = {b.centre.x, b.centre.y, b.centre.z};
        for (int a = 0; a < 3; ++a) {
            const float near = c[a] - b.radius, far = c[a] + b.radius;
            lo[a] = std::fmin(lo[a], std::fmin(near, far));
            hi[a] = std::fmax(hi[a], std::fmax(near, far));
        }
    }
    const float centre[3] = {GRID_CENTRE_X, GRID_CENTRE_Y, GRID_CENTRE_Z};
    const int top[3] = {METABALL_GRID_X - 1, METABALL_GRID_Y - 1, METABALL_GRID_Z - 1};
    Region r;
    for (int a = 0; a < 3; ++a) {
        r.lo[a] = clamp_grid(std::floor(lo[a] / cell + centre[a]), top[a]);
        r.hi[a] = clamp_grid(std::ceil(hi[a] / cell + centre[a]), top[a]);
    }
    return r;
}

void evaluate_field(MetaballPoint& p, const Metaball* balls, int count, float iso)
{
    float sum = 0.0f;
    for (int m = 0; m < count; ++m) {
        const Metaball& b = balls[m];
        Vec3 d;
        vec3_sub(&p.position, &b.centre, &d);
        const float d2 = vec3_dot(&d, &d);
        if (d2 >= b.radius_sq) {
            p.weight[m] = 0.0f;
            continue;
        }
        const float k = 1.0f - d2 / b.radius_sq;
        const float w = k * k * b.strength;
        p.weight[m] = std::fabs(w);
        sum += w;
    }
    p.field = sum;
    p.field_minus_iso = sum - iso;
}

// Where one pass writes: the object, its scene's room, and the chained faces.
struct Pass {
    MetaballMesher& mesher;
    const Metaball* balls;
    int count;
    Scene& scene;
    MeshObject& object;
    int vertex_room;  // vertices the object may hold
    int face_room;    // faces the object may hold
    float iso;
    float gradient_scale;
};

const Vec3& point_gradient(Pass& pass, MetaballPoint& p)
{
    if (p.gradient_stamp != pass.mesher.stamp) {
        const MetaballPoint* pts = pass.mesher.points.data();
        const float g = pass.gradient_scale;
        p.gradient = {(p.field_minus_iso - pts[p.neighbour[0]].field_minus_iso) * g,
                      (p.field_minus_iso - pts[p.neighbour[1]].field_minus_iso) * g,
                      (p.field_minus_iso - pts[p.neighbour[2]].field_minus_iso) * g};
        p.gradient_stamp = pass.mesher.stamp;
    }
    return p.gradient;
}

// The balls' weights where edge e of the cell crosses the surface, and
// their sum.
struct EdgeWeights {
    float weight[METABALL_MAX_BALLS];
    float sum;
};

// The vertex where edge e of the cell crosses the surface: made once per
// pass and shared by the cells around the edge. Fills `weights` every time.
// Returns the vertex's index in the object, or -1 when there is no room.
int edge_vertex(Pass& pass, const MetaballCell& cell, int e, EdgeWeights& weights)
{
    MetaballPoint* pts = pass.mesher.points.data();
    const MetaballEdge& edge = METABALL_EDGES[e];
    MetaballPoint& a = pts[cell.corner[edge.a]];
    MetaballPoint& b = pts[cell.corner[edge.b]];
    const float f = -a.field_minus_iso / (b.field_minus_iso - a.field_minus_iso);

    weights.sum = 0.0f;
    for (int m = 0; m < pass.count; ++m) {
        weights.weight[m] = a.weight[m] + f * (b.weight[m] - a.weight[m]);
        weights.sum += weights.weight[m];
    }

    const int owner = cell.edge[e];
    MetaballEdgeVertex& record = pts[owner / 3].edge[owner % 3];
    if (record.stamp == pass.mesher.stamp)
        return record.vertex;
    if (pass.object.vertex_count >= pass.vertex_room)
        return -1;
    const int index = pass.object.vertex_count++;
    record = {index, pass.mesher.stamp};

    const Vec3& ga = point_gradient(pass, a);
    const Vec3& gb = point_gradient(pass, b);
    Vertex& v = pass.scene.vertices[pass.object.first_vertex + index];
    v = Vertex{};
    v.position = a.position;
    const float from = along(a.position, edge.axis), to = along(b.position, edge.axis);
    along(v.position, edge.axis) = from + f * (to - from);
    const Vec3 n{ga.x + f * (gb.x - ga.x), ga.y + f * (gb.y - ga.y), ga.z + f * (gb.z - ga.z)};
    vec3_set_length(&n, 1.0f, &v.normal);
    v.u = 127.0f + 127.0f * v.normal.x;
    v.v = 127.0f + 127.0f * v.normal.y;
    return index;
}

// One ball's face of a triangle, before it has a place.
struct Candidate {
    int ball;
    float shade[3];
};

void fill_face(Pass& pass, Face& face, const int (&corner)[3], const Candidate& c,
               Material* material)
{
    face = Face{};
    for (int k = 0; k < 3; ++k) {
        face.index[k] = pass.object.first_vertex + corner[k];
        Vertex* v = &pass.scene.vertices[face.index[k]];
        face.vertex[k] = v;
        face.corner_uv[k][0] = v->u;
        face.corner_uv[k][1] = v->v;
        face.corner_shade[k] = c.shade[k];
    }
    Material* fallback = &pass.scene.materials[0];
    face.material = material ? material : fallback;
    face.alt_material = fallback;
    face.next = nullptr;
}

// The faces of one triangle: the first in the object, the others chained
// from the pool. Returns 0, adding nothing, when they do not all fit.
int add_triangle(Pass& pass, const int (&corner)[3], const EdgeWeights* (&w)[3])
{
    Candidate kept[METABALL_MAX_BALLS];
    int n = 0;
    for (int m = 0; m < pass.count; ++m) {
        if (w[0]->weight[m] <= 0.0f && w[1]->weight[m] <= 0.0f && w[2]->weight[m] <= 0.0f)
            continue;
        Candidate c{m, {}};
        bool visible = false;
        for (int k = 0; k < 3; ++k) {
            const float sum = w[k]->sum;
            c.shade[k] = sum != 0.0f ? 255.0f * w[k]->weight[m] / sum : 0.0f;
            visible = visible || c.shade[k] >= LEAST_SHADE;
        }
        if (visible)
            kept[n++] = c;
    }
    if (n == 0)
        return 1;
    MetaballMesher& mesher = pass.mesher;
    if (pass.object.face_count >= pass.face_room || mesher.pool_used + n - 1 > METABALL_POOL_FACES)
        return 0;

    Face* previous = &pass.scene.faces[pass.object.first_face + pass.object.face_count++];
    fill_face(pass, *previous, corner, kept[0], pass.balls[kept[0].ball].material);
    for (int i = 1; i < n; ++i) {
        Face* chained = &mesher.pool[static_cast<size_t>(mesher.pool_used++)];
        fill_face(pass, *chained, corner, kept[i], pass.balls[kept[i].ball].material2);
        previous->next = chained;
        previous = chained;
    }
    return 1;
}

// The triangles of one cell. Returns 0 when the scene or the pool ran out of
// room.
int mesh_cell(Pass& pass, const MetaballCell& cell)
{
    const MetaballMesher& mesher = pass.mesher;
    const MetaballPoint* pts = mesher.points.data();
    int index = 0;
    for (int i = 0; i < METABALL_CELL_CORNERS; ++i)
        if (pts[cell.corner[i]].field < pass.iso)
            index |= 1 << i;
    const unsigned mask = mesher.tables.edge_mask[index];
    if (!mask)
        return 1;

    int vertex[METABALL_CELL_EDGES];
    EdgeWeights weights[METABALL_CELL_EDGES];
    for (int e = 0; e < METABALL_CELL_EDGES; ++e) {
        if (!(mask & (1u << e)))
            continue;
        vertex[e] = edge_vertex(pass, cell, e, weights[e]);
        if (vertex[e] < 0)
            return 0;
    }
    const int8_t* row = mesher.tables.triangles[index];
    for (int k = 0; row[k] != -1; k += 3) {
        const int corner[3] = {vertex[row[k]], vertex[row[k + 1]], vertex[row[k + 2]]};
        const EdgeWeights* w[3] = {&weights[row[k]], &weights[row[k + 1]], &weights[row[k + 2]]};
        if (!add_triangle(pass, corner, w))
            return 0;
    }
    return 1;
}

} // namespace

MetaballMesher::MetaballMesher()
    : points(METABALL_GRID_POINTS), cells(METABALL_GRID_CELLS), pool(METABALL_POOL_FACES)
{
}

int metaball_init(MetaballMesher& mesher, float cell)
{
    mesher.ready = 0;
    mesher.cell = cell;
    if (!metaball_build_tables(&mesher.tables))
        return 0;
    const int size[3] = {METABALL_GRID_X, METABALL_GRID_Y, METABALL_GRID_Z};
    for (int x = 0; x < METABALL_GRID_X; ++x)
        for (int y = 0; y < METABALL_GRID_Y; ++y)
            for (int z = 0; z < METABALL_GRID_Z; ++z) {
                const int i = grid_index(x, y, z);
                MetaballPoint& p = mesher.points[static_cast<size_t>(i)];
                p = MetaballPoint{};
                p.position = {(static_cast<float>(x) - GRID_CENTRE_X) * cell,
                              (static_cast<float>(y) - GRID_CENTRE_Y) * cell,
                              (static_cast<float>(z) - GRID_CENTRE_Z) * cell};
                p.gradient_stamp = -1;
                const int at[3] = {x, y, z};
                for (int a = 0; a < 3; ++a) {
                    int next[3] = {x, y, z};
                    if (at[a] + 1 < size[a])
                        ++next[a];
                    p.neighbour[a] = grid_index(next[0], next[1], next[2]);
                    p.edge[a] = {0, -1};
                }
            }
    int c = 0;
    for (int x = 0; x + 1 < METABALL_GRID_X; ++x)
        for (int y = 0; y + 1 < METABALL_GRID_Y; ++y)
            for (int z = 0; z + 1 < METABALL_GRID_Z; ++z) {
                MetaballCell& cl = mesher.cells[static_cast<size_t>(c++)];
                for (int k = 0; k < METABALL_CELL_CORNERS; ++k) {
                    const MetaballCorner& o = METABALL_CORNERS[k];
                    cl.corner[k] = grid_index(x + o.x, y + o.y, z + o.z);
                }
                for (int e = 0; e < METABALL_CELL_EDGES; ++e) {
                    // The edge belongs to its corner nearer the grid's low end.
                    const MetaballEdge& edge = METABALL_EDGES[e];
                    const int owner = std::min(cl.corner[edge.a], cl.corner[edge.b]);
                    cl.edge[e] = owner * 3 + edge.axis;
                }
            }
    mesher.stamp = 0;
    mesher.pool_used = 0;
    mesher.ready = 1;
    return 1;
}

int metaball_mesh(MetaballMesher& mesher, Metaball* balls, int count, MeshObject* object,
                  float iso)
{
    if (!mesher.ready || !balls || count <= 0 || !object || !object->scene)
        return 1;
    count = std::min(count, METABALL_MAX_BALLS);
    Scene& scene = *object->scene;

    // The object's old range goes back to the scene; the new one starts at
    // the scene's end.
    const int vertex_count = records_in_use(scene.vertex_count, scene.vertex_capacity);
    const int face_count = records_in_use(scene.face_count, scene.face_capacity);
    scene.vertex_count = vertex_count - std::clamp(object->vertex_count, 0, vertex_count);
    scene.face_count = face_count - std::clamp(object->face_count, 0, face_count);
    object->vertex_count = 0;
    object->face_count = 0;
    object->first_vertex = scene.vertex_count;
    object->first_face = scene.face_count;
    mesher.pool_used = 0;

    for (int m = 0; m < count; ++m)
        balls[m].radius_sq = balls[m].radius * balls[m].radius;
    Pass pass{mesher,
              balls,
              count,
              scene,
              *object,
              scene.vertices ? scene.vertex_capacity - scene.vertex_count : 0,
              scene.faces ? scene.face_capacity - scene.face_count : 0,
              iso,
              1.0f / (2.0f * mesher.cell)};

    // The field over the region, and one layer of points past its high
    // ends, which the gradients at the region's last points read.
    const Region r = ball_region(balls, count, mesher.cell);
    int field_end[3];
    for (int a = 0; a < 3; ++a)
        field_end[a] = r.hi[a] > r.lo[a] ? r.hi[a] + 1 : r.lo[a];
    for (int x = r.lo[0]; x < field_end[0]; ++x)
        for (int y = r.lo[1]; y < field_end[1]; ++y)
            for (int z = r.lo[2]; z < field_end[2]; ++z)
                evaluate_field(mesher.points[static_cast<size_t>(grid_index(x, y, z))], balls,
                               count, iso);

    int whole = 1;
    for (int x = r.lo[0]; whole && x + 1 < r.hi[0]; ++x)
        for (int y = r.lo[1]; whole && y + 1 < r.hi[1]; ++y)
            for (int z = r.lo[2]; whole && z + 1 < r.hi[2]; ++z) {
                const int c = (x * (METABALL_GRID_Y - 1) + y) * (METABALL_GRID_Z - 1) + z;
                whole = mesh_cell(pass, mesher.cells[static_cast<size_t>(c)]);
            }

    scene.vertex_count += object->vertex_count;
    scene.face_count += object->face_count;
    ++mesher.stamp;
    return whole;
}
