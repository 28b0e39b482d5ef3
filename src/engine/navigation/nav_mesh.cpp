/*
 * Turns level triangles into a tiled Detour mesh and answers walking queries on it. The build
 * checks its input, converts the settings to cells, runs the Recast stages tile by tile, adds the
 * results to one mesh and then flags the largest connected area, which random points are drawn
 * from. Path, ray and walk queries first snap their start to a polygon and give nothing when none
 * is near. They share one query object, whose search nodes change even during const calls.
 */
#include "engine/navigation/nav_mesh.hpp"

#include "engine/log.hpp"
#include "engine/random.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Polygon flags: every polygon walks; those of the largest connected area are also "connected".
constexpr unsigned short kFlagWalk = 0x01;
constexpr unsigned short kFlagConnected = 0x02;
// Caps the polygons and corners of a path and the polygons a ray reports. A route over more
// polygons is cut short, and find_path then treats it as no path.
constexpr int kMaxPathPolys = 4096;
// Search nodes available to the query object; a path search that runs out of them ends in a
// partial path, which find_path refuses.
constexpr int kMaxQueryNodes = 32768;

// One overload per library type, so RcPtr picks the matching free function and an early return in
// the build releases whatever was allocated so far.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <typename T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Keeps the first error the builder reports, so that a failed build can say why.
class BuildContext final : public rcContext {
 public:
  // Logging has to be on, or rcContext drops messages before they reach doLog.
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string first_error;

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR && first_error.empty()) first_error.assign(message, static_cast<std::size_t>(length));
  }
};

// Detour draws random numbers through a plain function; this is the source for the current call.
thread_local engine::Random* t_random = nullptr;
float draw_random() {
  // Detour wants [0, 1); the engine's source may answer exactly 1.
  return t_random ? std::min(t_random->value(), 0.99999f) : 0.5f;
}

glm::vec3 to_glm(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

// The query holds a raw pointer to the mesh, so it is declared after it and destroyed first. Both
// live on the heap, so moving a NavMesh leaves that pointer valid; a moved-from NavMesh has no
// Impl and must not be queried.
struct NavMesh::Impl {
  NavMeshSettings settings;
  RcPtr<dtNavMesh> mesh;
  RcPtr<dtNavMeshQuery> query;
  // Accepts islands too, so a walker that starts on one can still move there.
  dtQueryFilter walk_filter;
  dtQueryFilter connected_filter;
  glm::vec3 bmin{0.0f}, bmax{0.0f};
  int polygons = 0;

  // Answers 0 when the query fails or no polygon lies in the box. `snapped` is written only on a
  // hit, so callers test the reference before they read the point.
  dtPolyRef nearest(const glm::vec3& p, const glm::vec3& extents, glm::vec3& snapped) const {
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &extents.x, &walk_filter, &ref, out))) return 0;
    if (ref) snapped = to_glm(out);
    return ref;
  }

  // Marks the polygons of the linked area with the most polygons (the level's main ground), so
  // random points never land on islands such as a roof without stairs; also counts the polygons
  // and takes the bounds of the tiles.
  void mark_connected() {
    const dtNavMesh& nav = *mesh;
    // Gives polygons one running index across the tiles: first[t] counts the polygons before tile
    // t. With tiles of 5, 0 and 3 polygons, first holds 0, 5, 5, and polygon 2 of the last tile
    // gets index 7.
    std::vector<int> first(static_cast<std::size_t>(nav.getMaxTiles()), 0);
    int count = 0;
    bool any = false;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
      first[static_cast<std::size_t>(t)] = count;
      const dtMeshTile* tile = nav.getTile(t);
      if (!tile || !tile->header) continue;
      count += tile->header->polyCount;
      const glm::vec3 lo = to_glm(tile->header->bmin), hi = to_glm(tile->header->bmax);
      // The first tile replaces the bounds instead of extending them; otherwise the zero defaults
      // would pull the origin into the box.
      bmin = any ? glm::min(bmin, lo) : lo;
      bmax = any ? glm::max(bmax, hi) : hi;
      any = true;
    }
    polygons = count;
    // Turns a reference back into the running index. The salt only tells stale references apart
    // and plays no part here.
    auto index_of = [&](dtPolyRef ref) {
      unsigned int salt = 0, it = 0, ip = 0;
      nav.decodePolyId(ref, salt, it, ip);
      return first[it] + static_cast<int>(ip);
    };
    std::vector<dtPolyRef> refs(static_cast<std::size_t>(count), 0);
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
      const dtMeshTile* tile = nav.getTile(t);
      if (!tile || !tile->header) continue;
      // The polygon index sits in the lowest bits of a reference and is zero in the base, so
      // OR-ing it in gives the polygon's full reference.
      const dtPolyRef base = nav.getPolyRefBase(tile);
      for (int i = 0; i < tile->header->polyCount; ++i)
        refs[static_cast<std::size_t>(first[static_cast<std::size_t>(t)] + i)] = base | static_cast<dtPolyRef>(i);
    }
    // -1 marks a polygon that no area has claimed yet.
    std::vector<int> component(static_cast<std::size_t>(count), -1);
    std::vector<int> sizes;
    std::vector<int> stack;
    // Flood fill with its own stack, so a large area cannot exhaust the call stack. A polygon is
    // labelled when it is pushed, not when it is popped, so it enters the stack once and is
    // counted once.
    for (int seed = 0; seed < count; ++seed) {
      if (component[static_cast<std::size_t>(seed)] >= 0) continue;
      const int id = static_cast<int>(sizes.size());
      sizes.push_back(0);
      stack.assign(1, seed);
      component[static_cast<std::size_t>(seed)] = id;
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++sizes.back();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup is enough because the references were built from the live tiles
        // just above.
        nav.getTileAndPolyByRefUnsafe(refs[static_cast<std::size_t>(i)], &tile, &poly);
        // Links join neighbours inside a tile and across tile borders, so one area can span many
        // tiles.
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
          const dtPolyRef other = tile->links[k].ref;
          if (!other) continue;
          const int j = index_of(other);
          if (j < 0 || j >= count || component[static_cast<std::size_t>(j)] >= 0) continue;
          component[static_cast<std::size_t>(j)] = id;
          stack.push_back(j);
        }
      }
    }
    if (sizes.empty()) return;
    // max_element gives the first maximum, so of two areas with equally many polygons the one
    // found first wins.
    const int largest = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    // setPolyFlags replaces the old flags, so the walk bit has to be given again along with the
    // connected bit.
    for (int i = 0; i < count; ++i)
      mesh->setPolyFlags(refs[static_cast<std::size_t>(i)],
                         component[static_cast<std::size_t>(i)] == largest ? (kFlagWalk | kFlagConnected) : kFlagWalk);
  }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to destroy it.
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::optional<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& settings) {
  std::string error;
  auto mesh = build(geometry, settings, error);
  if (!mesh) engine::log::error("Navigation mesh not built: {}", error);
  return mesh;
}

namespace {

// What every tile of one build shares.
struct TiledInput {
  // Points into the caller's geometry, which must stay alive and unchanged during the build.
  const float* verts = nullptr;
  int vertex_count = 0;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<glm::vec4> tri_bounds;  // min x, min z, max x, max z of each triangle
  rcConfig base{};                    // cell sizes, agent and simplification values
  float bmin[3] = {}, bmax[3] = {};   // the whole area meshed
  int tile_cells = 0;
  float tile_world = 0.0f;
};

// Builds the Detour data of tile (tx, tz); answers false with `error` set on failure, and true
// with null data for a tile that holds no walkable area.
bool build_tile(const TiledInput& in, int tx, int tz, unsigned char*& data, int& data_size, std::string& error) {
  // A non-null `data` on success belongs to the caller, who hands it to the mesh or frees it with
  // dtFree.
  data = nullptr;
  data_size = 0;
  rcConfig cfg = in.base;
  cfg.tileSize = in.tile_cells;
  // The border lets a tile see its neighbours' geometry, so erosion and regions come out right at
  // the shared edge. With a radius of 3 cells it is 6 cells wide, and a tile of 192 cells is
  // sampled at 192 + 2 * 6 = 204 cells a side.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = in.bmin[0] + static_cast<float>(tx) * in.tile_world - border;
  // Tiles take the full height of the area, so neighbours count their vertex heights from the same
  // base.
  cfg.bmin[1] = in.bmin[1];
  cfg.bmin[2] = in.bmin[2] + static_cast<float>(tz) * in.tile_world - border;
  cfg.bmax[0] = in.bmin[0] + static_cast<float>(tx + 1) * in.tile_world + border;
  cfg.bmax[1] = in.bmax[1];
  cfg.bmax[2] = in.bmin[2] + static_cast<float>(tz + 1) * in.tile_world + border;

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (std::size_t t = 0; t < in.tri_bounds.size(); ++t) {
    const glm::vec4& b = in.tri_bounds[t];
    // In these bounds y is the smallest z and w the largest z, so both are compared with index 2.
    // The tests are strict: a triangle that only touches the edge stays in.
    if (b.x > cfg.bmax[0] || b.z < cfg.bmin[0] || b.y > cfg.bmax[2] || b.w < cfg.bmin[2]) continue;
    tris.insert(tris.end(), {in.tris[t * 3], in.tris[t * 3 + 1], in.tris[t * 3 + 2]});
    areas.push_back(in.areas[t]);
  }
  // Obstacles alone make no ground, so the costly stages are skipped. An empty list ends here too,
  // as none_of is true for it.
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) return true;
  const int count = static_cast<int>(areas.size());

  BuildContext ctx;
  const std::string where = "tile " + std::to_string(tx) + "," + std::to_string(tz) + ": ";
  // Always returns false, so a stage can return it directly; the message joins the tile, the stage
  // and the first error Recast logged, if there was one.
  auto fail = [&](const char* stage) {
    error = where + stage + (ctx.first_error.empty() ? "" : ": " + ctx.first_error);
    return false;
  };
  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field could not be created");
  // Obstacles go in as well, with the null area: they are not ground, but the space they fill
  // takes headroom from the ground beneath them.
  if (!rcRasterizeTriangles(&ctx, in.verts, in.vertex_count, tris.data(), areas.data(), count, *solid,
                            cfg.walkableClimb))
    return fail("the triangles could not be rasterized");
  // The order matters. The first filter can make a low span walkable when the step onto it is
  // within the climb; the next two then reject ledges and spans with too little headroom,
  // including ones the first has just accepted.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("the compact height field could not be built");
  // Later stages read only the compact form, so the larger field is released early to keep peak
  // memory down.
  solid.reset();
  // Pulls the ground back from walls and drops by the agent's radius. Queries can then treat the
  // agent as a point, even right at a mesh edge.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("the walkable area could not be eroded");
  // The regions are grown from this field, so it must be ready before rcBuildRegions.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field could not be built");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("the regions could not be built");
  RcPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("the contours could not be built");
  // Erosion or the minimum region size can leave nothing in a tile; that counts as an empty tile,
  // not as an error.
  if (contours->nconts == 0) return true;
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
    return fail("the polygon mesh could not be built");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("the detail mesh could not be built");
  if (pmesh->npolys == 0) return true;
  // The query filters test flags and not areas, so a polygon needs the walk flag to be found.
  // mark_connected writes the flags again once the whole mesh is known.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kFlagWalk : 0;

  // The polygon vertices stay in whole cells; bmin, cs and ch let Detour turn them into world
  // positions.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // The agent's sizes return to world units after rounding: a radius of 0.35 with cells of 0.125
  // became 3 cells and is passed on as 0.375.
  params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
  params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  params.tileX = tx;
  // Detour calls the second tile axis y; it is the world's z.
  params.tileY = tz;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree speeds up the box lookups behind the nearest-polygon queries.
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) {
    error = where + "the navigation data could not be created (too many vertices in one tile?)";
    return false;
  }
  return true;
}

}  // namespace

// Checks the input before deriving anything from it. `error` is cleared first, so it is empty on
// success, and a failure at any tile gives up the whole mesh.
std::optional<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& s, std::string& error) {
  error.clear();
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  const int triangle_count = static_cast<int>(geometry.triangle_count());
  if (triangle_count == 0 || geometry.walkable.size() != static_cast<std::size_t>(triangle_count)) {
    error = "the geometry has no triangles or no walkable flag per triangle";
    return std::nullopt;
  }
  // Recast uses the indices without a range check, so a bad one would read outside the vertex
  // array.
  for (auto i : geometry.indices)
    if (i >= geometry.vertices.size()) {
      error = "a triangle refers to a vertex that does not exist";
      return std::nullopt;
    }
  // One NaN or infinity would spoil the bounds, and with them the tile counts.
  for (const auto& v : geometry.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "a vertex is not a finite number";
      return std::nullopt;
    }
  if (std::none_of(geometry.walkable.begin(), geometry.walkable.end(), [](std::uint8_t w) { return w != 0; })) {
    error = "the geometry has no walkable ground";
    return std::nullopt;
  }
  // The comparisons are negated so that NaN is refused too: NaN > 0 is false, so !(NaN > 0) is
  // true. A tile must also span at least four cells.
  if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_radius >= 0.0f) || !(s.agent_height > 0.0f) ||
      !(s.tile_size >= 4.0f * s.cell_size)) {
    error = "the settings have a cell size, cell height, tile size or agent size that is not positive";
    return std::nullopt;
  }

  TiledInput in;
  // A vertex exists here, because there is at least one triangle and its indices were checked.
  in.verts = &geometry.vertices[0].x;
  in.vertex_count = vertex_count;
  in.tris.assign(geometry.indices.begin(), geometry.indices.end());
  rcConfig& cfg = in.base;
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope;
  // Tiny tolerances keep exact multiples (0.35 / 0.05) from losing a cell to rounding.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height - 1e-3f));
  // Climb rounds down while height and radius round up, so rounding never promises more room or
  // reach than the agent has. With the default settings, 1.8 / 0.05 gives 36 cells of height, 0.35
  // / 0.05 gives 7 of climb and 0.35 / 0.125 gives 3 of radius.
  cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height + 1e-3f));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size - 1e-3f));
  // Counted in cells: 12 / 0.125 gives 96.
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cell_size);
  cfg.maxSimplificationError = 1.3f;
  // Region sizes are cell counts. With cells of 0.125 m, an isolated region under 1 m by 1 m is
  // dropped unless it reaches a tile border, and one under 2.5 m by 2.5 m is merged into a
  // neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour accepts no more than six vertices in a polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.cell_size * 6.0f;
  cfg.detailSampleMaxError = s.cell_height * 2.0f;
  rcCalcBounds(in.verts, vertex_count, in.bmin, in.bmax);
  // Takes effect only when both corners are set. The corners are two-dimensional, so their y is
  // the world's z. The bounds can only shrink: an area wider than the geometry changes nothing.
  if (geometry.area_min && geometry.area_max) {
    in.bmin[0] = std::max(in.bmin[0], geometry.area_min->x);
    in.bmin[2] = std::max(in.bmin[2], geometry.area_min->y);
    in.bmax[0] = std::min(in.bmax[0], geometry.area_max->x);
    in.bmax[2] = std::min(in.bmax[2], geometry.area_max->y);
    if (in.bmax[0] <= in.bmin[0] || in.bmax[2] <= in.bmin[2]) {
      error = "the area to mesh holds no geometry";
      return std::nullopt;
    }
  }
  // At least 16 whole cells per tile; 24 / 0.125 gives 192. tile_world is worked out again from
  // that count, so tile edges fall on cell edges.
  in.tile_cells = std::max(16, static_cast<int>(s.tile_size / s.cell_size));
  in.tile_world = static_cast<float>(in.tile_cells) * s.cell_size;
  // Rounds up so that a partly filled last tile is kept: 50 m in tiles of 24 m makes 3.
  const int tiles_x = static_cast<int>(std::ceil((in.bmax[0] - in.bmin[0]) / in.tile_world));
  const int tiles_z = static_cast<int>(std::ceil((in.bmax[2] - in.bmin[2]) / in.tile_world));
  // The tile limit, 16384, matches the 14 tile bits used below. The height limit is there because
  // Recast stores span heights in a narrow bit field.
  if (tiles_x * tiles_z > (1 << 14) || (in.bmax[1] - in.bmin[1]) / cfg.ch > RC_SPAN_MAX_HEIGHT) {
    error = "the geometry is too large for the cell and tile sizes";
    return std::nullopt;
  }

  // Starts out as not walkable, because rcMarkWalkableTriangles only sets the gentle triangles and
  // leaves the others as they are.
  in.areas.assign(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
  // Compares the upward part of the triangle's normal with the slope limit, so winding counts: a
  // triangle that faces down is not ground.
  rcMarkWalkableTriangles(nullptr, cfg.walkableSlopeAngle, in.verts, vertex_count, in.tris.data(), triangle_count,
                          in.areas.data());
  in.tri_bounds.resize(static_cast<std::size_t>(triangle_count));
  for (int t = 0; t < triangle_count; ++t) {
    // Obstacles are solid but never ground, so the tops of walls and crates carry no mesh.
    if (!geometry.walkable[static_cast<std::size_t>(t)]) in.areas[static_cast<std::size_t>(t)] = RC_NULL_AREA;
    const glm::vec3& a = geometry.vertices[geometry.indices[t * 3]];
    const glm::vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
    const glm::vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
    in.tri_bounds[static_cast<std::size_t>(t)] = {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                                  std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})};
  }

  auto impl = std::make_unique<Impl>();
  impl->settings = s;
  impl->mesh.reset(dtAllocNavMesh());
  dtNavMeshParams params{};
  // Must be the corner build_tile counts from, or Detour would look for tiles in the wrong place.
  rcVcopy(params.orig, in.bmin);
  params.tileWidth = in.tile_world;
  params.tileHeight = in.tile_world;
  // With 32-bit references, tile and polygon share 22 bits and the other 10 stay for the salt. Six
  // tiles round up to 8, which takes 3 bits and leaves room for 1 << 19 polygons in each tile.
  const int tile_bits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tiles_x * tiles_z)))), 14);
  params.maxTiles = 1 << tile_bits;
  params.maxPolys = 1 << (22 - tile_bits);
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
    error = "the navigation mesh could not be initialised";
    return std::nullopt;
  }
  for (int tz = 0; tz < tiles_z; ++tz)
    for (int tx = 0; tx < tiles_x; ++tx) {
      unsigned char* data = nullptr;
      int data_size = 0;
      if (!build_tile(in, tx, tz, data, data_size, error)) return std::nullopt;
      if (!data) continue;
      // The mesh takes over the data only when addTile succeeds, so a failure has to free it here.
      if (dtStatusFailed(impl->mesh->addTile(data, data_size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        error = "tile " + std::to_string(tx) + "," + std::to_string(tz) + " could not be added";
        return std::nullopt;
      }
    }

  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kMaxQueryNodes))) {
    error = "the navigation query could not be initialised";
    return std::nullopt;
  }
  impl->walk_filter.setIncludeFlags(kFlagWalk);
  impl->walk_filter.setExcludeFlags(0);
  impl->connected_filter.setIncludeFlags(kFlagConnected);
  impl->connected_filter.setExcludeFlags(0);
  // Runs after the last tile is in, because addTile makes the links between neighbours, and before
  // the check below, which reads the count it sets.
  impl->mark_connected();
  if (impl->polygons == 0) {
    error = "no walkable area is left after the agent's size is taken into account";
    return std::nullopt;
  }
  return NavMesh(std::move(impl));
}

const NavMeshSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygon_count() const { return impl_->polygons; }
glm::vec3 NavMesh::bounds_min() const { return impl_->bmin; }
glm::vec3 NavMesh::bounds_max() const { return impl_->bmax; }

// Works in two steps: findPath picks the polygons to cross, then findStraightPath pulls a line
// taut through them and returns its corners.
std::optional<std::vector<glm::vec3>> NavMesh::find_path(const glm::vec3& start, const glm::vec3& end) const {
  const Impl& m = *impl_;
  glm::vec3 from, to;
  const dtPolyRef start_ref = m.nearest(start, m.settings.search_extents, from);
  const dtPolyRef end_ref = m.nearest(end, m.settings.search_extents, to);
  if (!start_ref || !end_ref) return std::nullopt;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int poly_count = 0;
  const dtStatus status =
      m.query->findPath(start_ref, end_ref, &from.x, &to.x, &m.walk_filter, polys.data(), &poly_count, kMaxPathPolys);
  // A partial result ends somewhere else than the goal: there is no walk to it.
  if (dtStatusFailed(status) || poly_count == 0 || polys[static_cast<std::size_t>(poly_count - 1)] != end_ref)
    return std::nullopt;

  std::vector<float> corners(static_cast<std::size_t>(kMaxPathPolys) * 3);
  std::vector<unsigned char> flags(kMaxPathPolys);
  std::vector<dtPolyRef> refs(kMaxPathPolys);
  int corner_count = 0;
  if (dtStatusFailed(m.query->findStraightPath(&from.x, &to.x, polys.data(), poly_count, corners.data(), flags.data(),
                                               refs.data(), &corner_count, kMaxPathPolys)) ||
      corner_count == 0)
    return std::nullopt;
  std::vector<glm::vec3> out;
  out.reserve(static_cast<std::size_t>(corner_count));
  for (int i = 0; i < corner_count; ++i) out.push_back(to_glm(&corners[static_cast<std::size_t>(i) * 3]));
  return out;
}

std::optional<glm::vec3> NavMesh::nearest_point(const glm::vec3& point) const {
  return nearest_point(point, impl_->settings.search_extents);
}

std::optional<glm::vec3> NavMesh::nearest_point(const glm::vec3& point, const glm::vec3& extents) const {
  glm::vec3 snapped;
  if (!impl_->nearest(point, extents, snapped)) return std::nullopt;
  return snapped;
}

std::optional<glm::vec3> NavMesh::random_point(engine::Random& random) const {
  const Impl& m = *impl_;
  t_random = &random;
  dtPolyRef ref = 0;
  float pt[3];
  const dtStatus status = m.query->findRandomPoint(&m.connected_filter, draw_random, &ref, pt);
  // Cleared at once, so no pointer to the caller's source outlives the call.
  t_random = nullptr;
  if (dtStatusFailed(status) || !ref) return std::nullopt;
  return to_glm(pt);
}

std::optional<glm::vec3> NavMesh::random_point_near(const glm::vec3& center, float radius, engine::Random& random) const {
  const Impl& m = *impl_;
  glm::vec3 from;
  const dtPolyRef start_ref = m.nearest(center, m.settings.search_extents, from);
  // A radius of zero, below zero or NaN is refused here as well.
  if (!start_ref || !(radius > 0.0f)) return std::nullopt;
  // Detour draws from whole polygons that touch the circle; keep only points inside it.
  constexpr int kTries = 16;
  t_random = &random;
  std::optional<glm::vec3> found;
  // The search spreads over links from the start polygon, so a centre on an island gives points on
  // that island.
  for (int i = 0; i < kTries && !found; ++i) {
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(m.query->findRandomPointAroundCircle(start_ref, &from.x, radius, &m.walk_filter, draw_random,
                                                            &ref, pt)) ||
        !ref)
      break;
    // Height is left out: a point 3 along x and 4 along z counts as 5 away, whatever its level.
    if (std::hypot(pt[0] - from.x, pt[2] - from.z) <= radius) found = to_glm(pt);
  }
  t_random = nullptr;
  return found ? found : std::optional<glm::vec3>(from);
}

std::optional<NavRayHit> NavMesh::cast_ray(const glm::vec3& start, const glm::vec3& end) const {
  const Impl& m = *impl_;
  glm::vec3 from;
  const dtPolyRef start_ref = m.nearest(start, m.settings.search_extents, from);
  if (!start_ref) return std::nullopt;
  float t = 0.0f;
  float normal[3] = {0.0f, 0.0f, 0.0f};
  std::vector<dtPolyRef> visited(kMaxPathPolys);
  int visited_count = 0;
  if (dtStatusFailed(m.query->raycast(start_ref, &from.x, &end.x, &m.walk_filter, &t, normal, visited.data(),
                                      &visited_count, kMaxPathPolys)))
    return std::nullopt;
  NavRayHit hit;
  // Detour sets t to the largest float when no wall is hit, so only a value up to 1 means a stop.
  // On a 10 m ray, t = 0.3 puts the position 3 m from the snapped start.
  hit.blocked = t <= 1.0f;
  hit.fraction = hit.blocked ? t : 1.0f;
  hit.position = from + (end - from) * hit.fraction;
  hit.wall_normal = hit.blocked ? to_glm(normal) : glm::vec3(0.0f);
  // The ray runs in the horizontal plane; take the height from the last polygon it crossed.
  if (visited_count > 0) {
    // The interpolated height stays when the lookup fails.
    float height = hit.position.y;
    if (dtStatusSucceed(m.query->getPolyHeight(visited[static_cast<std::size_t>(visited_count - 1)], &hit.position.x,
                                                &height)))
      hit.position.y = height;
  }
  return hit;
}

std::optional<glm::vec3> NavMesh::walk(const glm::vec3& start, const glm::vec3& end) const {
  const Impl& m = *impl_;
  glm::vec3 from;
  const dtPolyRef start_ref = m.nearest(start, m.settings.search_extents, from);
  if (!start_ref) return std::nullopt;
  // Caps the list of crossed polygons, of which only the last entry is used, for the height.
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int visited_count = 0;
  float result[3];
  if (dtStatusFailed(m.query->moveAlongSurface(start_ref, &from.x, &end.x, &m.walk_filter, result, visited,
                                               &visited_count, kMaxVisited)))
    return std::nullopt;
  glm::vec3 out = to_glm(result);
  // The walk keeps to the polygons' planes; the detail mesh gives the ground's real height.
  if (visited_count > 0) {
    float height = out.y;
    if (dtStatusSucceed(m.query->getPolyHeight(visited[visited_count - 1], result, &height))) out.y = height;
  }
  return out;
}

bool NavMesh::is_on_mesh(const glm::vec3& point, float max_height) const {
  const Impl& m = *impl_;
  // The box reaches just 5 cm sideways, to find the polygon under the point and not one nearby.
  // Its half height is at least 0.01, so that a max_height of zero still leaves a box to search.
  const glm::vec3 extents(0.05f, std::max(max_height, 0.01f), 0.05f);
  dtPolyRef ref = 0;
  float out[3];
  bool over = false;
  if (dtStatusFailed(m.query->findNearestPoly(&point.x, &extents.x, &m.walk_filter, &ref, out, &over)) || !ref)
    return false;
  // `over` rules out a point just beside an edge. The height is compared again because the box can
  // be taller than max_height.
  return over && std::abs(out[1] - point.y) <= max_height;
}

std::vector<NavTriangle> NavMesh::triangles() const {
  std::vector<NavTriangle> out;
  const dtNavMesh& nav = *impl_->mesh;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Off-mesh connections are links without a surface, so they have no detail triangles.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& detail = tile->detailMeshes[i];
      for (int j = 0; j < detail.triCount; ++j) {
        // Detail triangles take four bytes each: three corner numbers and one of edge flags.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(j)) * 4];
        glm::vec3 corner[3];
        for (int k = 0; k < 3; ++k) {
          // Corner numbers below vertCount name the polygon's own vertices, and higher ones the
          // extra detail vertices. In a polygon of 4 vertices, corner 5 is detail vertex vertBase
          // + 1.
          const float* v = tri[k] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[k]] * 3]
                               : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
          corner[k] = to_glm(v);
        }
        out.push_back({corner[0], corner[1], corner[2], (poly.flags & kFlagConnected) != 0});
      }
    }
  }
  return out;
}

// Adds up the distances between neighbours, so an empty list or a single point gives 0. The points
// (0,0,0), (3,0,4), (3,2,4) give 5 + 2 = 7.
float path_length(const std::vector<glm::vec3>& points) {
  float length = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
  return length;
}

}  // namespace engine
