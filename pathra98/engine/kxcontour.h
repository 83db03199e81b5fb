// The engine's contour records and the geometric operations on them: elements chained in
// rings, contours in trees, the engine-wide crossing list; measuring, intersections, welding,
// nesting, sorting, element-wise offsets, distances and slicing.
//
// Lengths are millimetres in doubles, angles radians. An element stores its END point; its
// start is the previous element's point. A closed ring holds only lines and arcs; an open
// contour starts with a start element (type 0 or 10).
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>

// Element types.
#define KX_START 0
#define KX_LINE 1
#define KX_ARC_CW 2
#define KX_ARC_CCW 3
#define KX_OPEN_START 10

#define KX_ELEMENT_FLAGS 1u  // default flags of a new element
#define KX_ELEMENT_DISK_SIZE 136
#define KX_ARC_DISK_SIZE 88
#define KX_CONTOUR_DISK_SIZE 120

struct T_stContour;

struct T_stArcData {
  double radius;  // positive for clockwise arcs, negative for anticlockwise ones
  double cx, cy, cz;
  double startAngle, endAngle;  // in [0, 2pi)
  double sweep;                 // negative clockwise, positive anticlockwise
  double ux0, uy0;              // (start - centre) / |radius|
  double ux1, uy1;              // (end - centre) / |radius|
};

struct T_stElement {
  int16_t type;
  int16_t spare;
  uint32_t flags;
  double xmin, xmax, ymin, ymax;
  double length;
  double x, y, z;   // end point
  double tx, ty;    // unit tangent at the end
  double corner;    // signed turn towards the next element
  double bx, by;    // unit corner vector
  T_stArcData* arc;
  T_stElement* next;
  T_stElement* prev;
  T_stElement* source;
  T_stContour* owner;
};

struct T_stContour {
  int32_t parity;  // hole parity: 0 outer, 1 island (also a working flag)
  uint32_t flags;
  int32_t tag;     // -1: auxiliary frame contour
  int32_t spare;
  double xmin, xmax, ymin, ymax;
  double sx, sy;   // start point
  int32_t index;
  int32_t spare2;
  double area;
  double sourceArea;
  int32_t depth;   // nesting depth
  int32_t region;  // region index (second half of the depth slot)
  T_stElement* head;
  T_stContour* child;
  T_stContour* parent;
  T_stContour* prev;
  T_stContour* next;
};

struct T_stCrossing {
  T_stElement* a;
  T_stElement* b;
  double x, y, z;
  T_stCrossing* next;
};

struct T_stKxPoint {
  double x, y, z;
};

// A plane line a*x + b*y + c = 0.
struct T_stKxLine {
  double a, b, c;
};

inline bool element_is_start(const T_stElement* e) { return e->type == KX_START || e->type == KX_OPEN_START; }
inline T_stKxPoint element_point(const T_stElement* e) { return {e->x, e->y, e->z}; }
// The start point of an element: its predecessor's point (its own for a lone element).
inline T_stKxPoint element_start_point(const T_stElement* e) {
  const T_stElement* p = e->prev ? e->prev : e;
  return {p->x, p->y, p->z};
}
inline bool element_is_arc(const T_stElement* e) { return e->type == KX_ARC_CW || e->type == KX_ARC_CCW; }
// std::fmin / std::fmax as inline code, with the same answers (a number wins over a NaN; of
// equal values the second): without finite-math options the compiler calls the library.
inline double kx_fmin(double a, double b) { return a < b || b != b ? a : b; }
inline double kx_fmax(double a, double b) { return a > b || b != b ? a : b; }

// ---------------------------------------------------------------------------------------------
// Records.

T_stElement* element_new(int type);
T_stElement* element_append(T_stContour* contour, int type);
void element_add_arc_data(T_stElement* e);
void element_insert_before(T_stElement* e, T_stElement* n);
void element_insert_after(T_stElement* e, T_stElement* n);
void element_swap_next(T_stElement* a, T_stElement* b);
void element_unlink(T_stElement* e);
void element_remove(T_stElement* e);
void element_free(T_stElement* e);
// The records come from pools (kxv_pool_get): they are given back through these and the freeing
// functions below, never with kxv_free.
void arc_data_free(T_stArcData* arc);
void contour_record_free_unlinked(T_stContour* c);
// The records of each pool handed out and not given back: a pool frees its slabs when its count
// falls to 0, so every operation leaves them where it found them once its results are freed.
struct T_stKxRecordCounts {
  long elements;
  long arcs;
  long contours;
};
T_stKxRecordCounts kx_record_counts();

T_stElement* contour_last_element(const T_stContour* c);  // of a ring or of an open chain
T_stContour* contour_new();
void contour_init(T_stContour* c);  // a local root from the template
T_stContour* contour_new_first_child(T_stContour* parent);
T_stContour* contour_new_last_child(T_stContour* parent);
void contour_add_first_child(T_stContour* parent, T_stContour* c);
void contour_add_last_child(T_stContour* parent, T_stContour* c);
void contour_insert_after(T_stContour* c, T_stContour* n);
void contour_unlink(T_stContour* c);
void contour_set_only_child(T_stContour* c, T_stContour* parent);
void contour_swap_siblings(T_stContour* a, T_stContour* b);
void contour_swap(T_stContour* a, T_stContour* b);
void contour_free_elements(T_stContour* c);
void contour_free_record(T_stContour* c);
void contour_delete(T_stContour* c);
void contour_free_with_children(T_stContour* c);
void contour_delete_with_children(T_stContour* c);
void contour_free_subtree_records(T_stContour* c);
void contour_free_descendants(T_stContour* c);
void contour_delete_subtree(T_stContour* c);
void contour_take_over(T_stContour* source, T_stContour* destination);
void contour_adopt_children(T_stContour* destination, T_stContour* source);
// contour_adopt_children when the caller knows the destination's last child (`last`, nullptr
// when it has none): no walk of the list; answers the new last child.
T_stContour* contour_adopt_children_after(T_stContour* destination, T_stContour* last, T_stContour* source);
void contour_flatten(T_stContour* root);
void contour_flatten_in_place(T_stContour* root);
void contour_split_first(T_stContour* root);
void contour_fix_parent_links(T_stContour* c);
void contour_reset_marks(T_stContour* c);
void contour_reset_level(T_stContour* c);
void contour_reset_children(T_stContour* root);
void contour_mark_hole_parity(T_stContour* root);

// A root record on the stack holds contours only for a while; when running out of memory unwinds
// past it, they would be lost with it. This gives them back on that way out: into `owner`'s list
// (the set they were taken from, which its own caller frees) or, without one, to the pools. On
// the ordinary way out it does nothing: the root has handed its contours on by then.
class ContourUnwindGuard {
 public:
  explicit ContourUnwindGuard(T_stContour* local, T_stContour* owner = nullptr)
      : m_local(local), m_owner(owner), m_unwinding(std::uncaught_exceptions()) {}
  ContourUnwindGuard(const ContourUnwindGuard&) = delete;
  ContourUnwindGuard& operator=(const ContourUnwindGuard&) = delete;
  ~ContourUnwindGuard() {
    if (std::uncaught_exceptions() <= m_unwinding) return;
    if (m_owner)
      contour_adopt_children(m_owner, m_local);
    else
      contour_free_descendants(m_local);
  }

 private:
  T_stContour* m_local;
  T_stContour* m_owner;
  int m_unwinding;
};

void contour_claim_elements(T_stContour* c);
void contour_append_ring(T_stContour* a, T_stContour* b);
void contour_prepend_ring(T_stContour* a, T_stContour* b);
void contour_insert_start(T_stContour* c);
void contour_copy(T_stContour* destination, const T_stContour* source);
int contour_copy_tree_two_levels(T_stContour* destinationRoot, const T_stContour* sourceRoot);
int contour_copy_as_child(T_stContour* destinationRoot, const T_stContour* source);
// A copy of `source` (a region) with its islands, in their order, as the last child of
// `destinationRoot`; answers the copy.
T_stContour* contour_copy_region_as_child(T_stContour* destinationRoot, const T_stContour* source);
// A copy of `source` with every level below it as the last child of `destinationRoot`.
void contour_copy_subtree(T_stContour* destinationRoot, const T_stContour* source);

int contour_child_count(const T_stContour* c);
int contour_descendant_count(const T_stContour* c);
int contour_tree_count(const T_stContour* root);
// 0 when the ring's links loop without coming back to its head (a broken ring no walk would end).
int contour_ring_closes(const T_stContour* c);
int contour_element_count(const T_stContour* c);
void contour_tree_number(T_stContour* root);
void contour_tree_box(T_stContour* root);
void box_merge(double* destination, const double* source, int withZ);
void contour_box3(T_stContour* c, double* zmin, double* zmax);
int contour_tree_extent(T_stContour* root, double* xmin, double* xmax, double* ymin, double* ymax, double* zmin,
                        double* zmax);
T_stContour* contour_largest_child(T_stContour* root);
void contour_set_z(T_stContour* c, double z);
void contour_and_children_set_z(T_stContour* c, double z);
void contour_tree_set_z_two_levels(T_stContour* root, double z);
void contour_tree_set_z(T_stContour* root, double z);
int contour_sort_by_area(T_stContour* root, int mode);
int contour_sort_by_element_count(T_stContour* root);

// The engine-wide crossing list (a dummy head node) and the side list set aside by the offsets.
T_stCrossing* kx_crossings();
T_stCrossing** kx_side_crossings();
T_stCrossing* crossing_push(T_stCrossing* list);
void crossing_remove(T_stCrossing* list, T_stCrossing* node);
void crossing_clear(T_stCrossing* list);
int crossing_count(const T_stCrossing* list);

// ---------------------------------------------------------------------------------------------
// Plane helpers.

double point_distance_xy(const T_stKxPoint* p, const T_stKxPoint* q);
double point_distance2_xy(const T_stKxPoint* p, const T_stKxPoint* q);
int points_equal_xy(const T_stKxPoint* p, const T_stKxPoint* q);
double point_line_distance2(const T_stKxPoint* p, const T_stKxPoint* s, const T_stKxPoint* e, double g);
void point_move_accumulate(T_stKxPoint* p, T_stKxPoint* accumulator, const T_stKxPoint* q);
double angle_normalize(double phi);
double direction_angle(double dx, double dy);
int arc_sense(const T_stElement* e);
void element_geometry(const T_stElement* e, T_stKxPoint* start, T_stKxPoint* end, T_stKxPoint* centre, int* sense);
void arc_set_radius_from_centre(T_stElement* e);
double element_tangent_angle(int atEnd, const T_stElement* e);
void tangent_line(const T_stElement* e, int atEnd, T_stKxLine* line);
void corner_tangent_lines(const T_stElement* e, T_stKxLine* line1, T_stKxLine* line2);
void element_point_beside_end(const T_stElement* e, T_stKxPoint* out, double x);
int contour_is_closed(const T_stContour* c);
void contour_start_xy(const T_stContour* c, double* x, double* y);
int line_line_crossing(T_stElement* l1, T_stElement* l2, T_stKxPoint* p1, T_stKxPoint* p2);
int circle_line_crossing(const T_stElement* arc, T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2);
int circle_circle_crossing(const T_stElement* a1, const T_stElement* a2, T_stKxPoint* p1, T_stKxPoint* p2);
inline const T_stElement* element_start(const T_stElement* e) { return e->prev ? e->prev : e; }
// |radius| of an arc, from its centre when none is stored.
double element_arc_radius(const T_stElement* e);
// Unit direction of a line from its stored length (recomputed and stored when below Eps0); the length.
double element_line_unit(T_stElement* line, double* ux, double* uy);

// ---------------------------------------------------------------------------------------------
// Element and contour geometry.

double kx_dist3(const T_stKxPoint* a, const T_stKxPoint* b);
double kx_dist2(const T_stKxPoint* a, const T_stKxPoint* b);
double kx_vertex_angle(const T_stKxPoint* a, const T_stKxPoint* vertex, const T_stKxPoint* b, double scale);
int kx_point_side(const T_stKxPoint* a, const T_stKxPoint* b, const T_stKxPoint* p, int side);
int kx_arc_is_flat(double radius, double chord, double tolerance);
int element_mid_point(double* x, double* y, const T_stElement* e);
void arc_recentre(T_stElement* e, double radius);
void element_update(T_stElement* e);
void element_box(const T_stElement* e, double* xmin, double* xmax, double* ymin, double* ymax);
void element_update_box(T_stElement* e);
// The contour's box as the union of its elements' boxes, each element first handed to `visit`
// (which refreshes it, and may gather more of it in the same walk). The contour has elements.
template <class Visit>
void contour_ring_box(T_stContour* c, Visit visit) {
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  T_stElement* h = c->head;
  T_stElement* e = h;
  do {
    visit(e);
    xmin = kx_fmin(xmin, e->xmin);
    xmax = kx_fmax(xmax, e->xmax);
    ymin = kx_fmin(ymin, e->ymin);
    ymax = kx_fmax(ymax, e->ymax);
    e = e->next;
  } while (e && e != h);
  c->xmin = xmin;
  c->xmax = xmax;
  c->ymin = ymin;
  c->ymax = ymax;
}
void contour_update_box(T_stContour* c);
void contour_tree_update_boxes(T_stContour* root);
// contour_tree_update_boxes and contour_tree_areas in one pass over the rings.
void contour_tree_update_boxes_and_areas(T_stContour* root);
void contour_box_from_elements(T_stContour* c);
void contour_tree_refresh_boxes(T_stContour* root);
// contour_tree_refresh_boxes and contour_tree_areas in one pass over the rings; `each` (when
// given) is called for every ring once its box and area are done, while its elements are at hand.
void contour_tree_refresh_boxes_and_areas(T_stContour* root, void (*each)(T_stContour* c, void* arg) = nullptr,
                                          void* arg = nullptr);
void element_direction_data(T_stElement* e);
void element_start_tangent(const T_stElement* e, double* v);
double element_corner_angle(T_stElement* e);
void contour_direction_data(T_stContour* c);
void contour_tree_direction_data(T_stContour* root);
void kx_rotate(double x, double y, double angle, double* ox, double* oy);
void kx_point_along(double x, double y, double dx, double dy, double distance, double* ox, double* oy);
int element_left_normal(const T_stElement* e, const T_stKxPoint* p, double* ox, double* oy);
double arc_sweep(const double* u, const double* v, int orientation);
double contour_signed_area(const T_stContour* c);
void contour_tree_areas(T_stContour* root);
void contour_reverse_open(T_stContour* c, int updateBox);
void contour_reverse_ring(T_stContour* c, int updateBox);
void contour_tree_reverse(T_stContour* root, int ringBox, int openBox, int ringFlag, int openFlag);
int kx_same_point(const T_stKxPoint* p, const T_stKxPoint* q);
int point_near_point(const T_stKxPoint* p, const T_stKxPoint* q, double t);
int point_in_element_box(const T_stKxPoint* p, const T_stElement* e, double t);
int point_in_contour_box(const T_stKxPoint* p, const T_stContour* c, double t);
int point_in_contour_box_xy(double x, double y, const T_stContour* c, double t);
int element_boxes_overlap_t(const T_stElement* a, const T_stElement* b, double t);
int element_contour_boxes_overlap_t(const T_stElement* e, const T_stContour* c, double t);
int contour_boxes_overlap_t(const T_stContour* a, const T_stContour* b, double t);
int element_boxes_overlap(const T_stElement* a, const T_stElement* b);
int element_contour_boxes_overlap(const T_stElement* e, const T_stContour* c);
int contour_boxes_overlap(const T_stContour* a, const T_stContour* b);
int contour_box_contains(const T_stContour* a, const T_stContour* b);

// ---------------------------------------------------------------------------------------------
// Element constructors and marker shapes.

T_stElement* contour_add_start(T_stContour* c, const T_stKxPoint* p);
T_stElement* contour_add_open_start(T_stContour* c, const T_stKxPoint* p);
T_stElement* contour_add_start_xy(T_stContour* c, double x, double y);
T_stElement* contour_add_start_xyz(T_stContour* c, double x, double y, double z);
T_stElement* contour_add_line(T_stContour* c, const T_stKxPoint* p);
T_stElement* contour_add_line_xy(T_stContour* c, double x, double y);
T_stElement* contour_add_point(T_stContour* c, double x, double y, double z);
T_stElement* contour_add_cw_arc(T_stContour* c, const T_stKxPoint* end, const T_stKxPoint* centre, double radius);
T_stElement* contour_add_cw_arc_xy(T_stContour* c, double x, double y, double cx, double cy, double radius);
T_stElement* contour_add_ccw_arc(T_stContour* c, const T_stKxPoint* end, const T_stKxPoint* centre, double radius);
T_stElement* contour_add_ccw_arc_xy(T_stContour* c, double x, double y, double cx, double cy, double radius);
T_stElement* contour_add_copy(T_stContour* c, const T_stElement* e);
T_stContour* contour_add_circle(T_stContour* parent, double cx, double cy, double radius, int clockwise);
T_stContour* contour_add_point_marker(T_stContour* parent, const T_stKxPoint* p, double size);
T_stContour* contour_add_arrow_marker(T_stContour* parent, const T_stElement* e, const T_stKxPoint* p, double size);
// Completes an arc element's data (angles, sweep, unit vectors, radius) from its points and centre.
void element_complete_arc(T_stElement* e);

// ---------------------------------------------------------------------------------------------
// Intersections, resolution and welding.

int element_contains_point(const T_stKxPoint* p, const T_stElement* e);
int circle_circle_points(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2);
int arc_arc_intersect(const T_stElement* a, const T_stElement* b, int within, T_stKxPoint* p1, T_stKxPoint* p2,
                      int* count);
int line_circle_points(const T_stElement* arc, T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2);
int arc_line_intersect(const T_stElement* arc, T_stElement* line, int within, T_stKxPoint* p1, T_stKxPoint* p2,
                       int* count);
int line_line_intersect(T_stElement* a, T_stElement* b, int within, T_stKxPoint* p1, T_stKxPoint* p2, int* count);
int element_intersect(T_stElement* a, T_stElement* b, int within, int noVertexRule, T_stKxPoint* p1,
                      T_stKxPoint* p2, int* count);
void intersection_record(T_stElement* a, T_stElement* b, const T_stKxPoint* p1, const T_stKxPoint* p2, int count);
int contour_intersections(T_stContour* c, T_stContour* d);
int contours_cross_elsewhere(T_stContour* c, T_stContour* d, const T_stKxPoint* p, double tolerance);
int contour_list_crosses_elsewhere(T_stContour* first, T_stContour* d, const T_stKxPoint* p, double tolerance);
int contour_list_closed_crosses_elsewhere(T_stContour* first, T_stContour* d, const T_stKxPoint* p,
                                          double tolerance);

void contour_tree_find_intersections(T_stContour* root);
void contour_tree_untangle(T_stContour* root);
T_stElement* element_split_at_point(const T_stKxPoint* p, T_stElement* e);
int element_corner_turns_right(const T_stElement* e);
int contour_tree_resolve_intersections(T_stContour* root);  // 1, or -1 after a broken ring (error 50)
int contour_adopt_ring(T_stContour* c);                       // 1, or 0 after a broken ring
int contour_tree_finish_rings(T_stContour* root);             // 1, or 0 after a broken ring

// ---------------------------------------------------------------------------------------------
// Point in contour, nesting.

int element_sense_at_end(const T_stElement* e);
int element_sense_at_start(const T_stElement* e);
int element_ray_crossings(double px, double py, const T_stElement* e, double tolerance);
int point_in_contour(double px, double py, const T_stContour* c);
int contour_inside_contour(const T_stContour* a, const T_stContour* b);
void contour_orient_by_depth(T_stContour* c, int depth);
void contour_move_under(T_stContour* c, T_stContour* parent);
void contour_tree_find_parents(T_stContour* root);
void contour_tree_build_nesting(T_stContour* root, T_stContour* node, int orient);
void contour_tree_number_depths(T_stContour* root);
void contour_tree_lift_odd_levels(T_stContour* root);
void contour_tree_nest(T_stContour* root, int orient);
void contour_tree_nest_fresh(T_stContour* root, int orient);
void contour_tree_drop_same_sense(T_stContour* root);
void contour_tree_weld_cleanup(T_stContour* root, int keepUncrossed);

// ---------------------------------------------------------------------------------------------
// Sorting and start points.

void contour_tree_sort(T_stContour* root, int mode, double zLevel, T_stKxPoint* reference);
void contour_set_start_nearest(T_stContour* c, const T_stKxPoint* p);
int contour_set_start_nearest_at_level(T_stContour* c, const T_stKxPoint* p, double zLevel);
void contour_set_start_lowest(T_stContour* c);
void contour_set_start_lowest_at_level(T_stContour* c, double zLevel);
void contour_tree_take_source_index(T_stContour* root, T_stContour* tree);
void contour_tree_add_frame(T_stContour* root, double margin);
void contour_tree_remove_frame(T_stContour* root);
T_stContour* contour_largest_area(T_stContour* root);
void contour_tree_sort_from_largest(T_stContour* root);
void contour_tree_z_range(const T_stContour* root, double* zmin, double* zmax);

// ---------------------------------------------------------------------------------------------
// Element-wise offset and clean-up of small details.

int element_offset_start(const T_stElement* e, T_stKxPoint* out, double* radius, double d);
int element_offset_end(const T_stElement* e, T_stKxPoint* out, double* radius, double d);
void contour_offset_elements(const T_stContour* source, T_stContour* result, double d);
void pocket_offset_elements(T_stContour* pocket, T_stContour* result, double d);
void contour_sharpen_flat_corner_arcs(T_stContour* c, double d);
int corner_arc_meeting_point(T_stElement* p, T_stKxPoint* out);
void contour_tree_clean_small(T_stContour* tree, int maximise, double radiusCw, double radiusCcw, double least,
                              double sagitta);
int contour_group_clean_small(T_stContour* c, int maximise, double radiusCw, double radiusCcw, double least,
                              double sagitta);
int contour_clean_small(T_stContour* c, int maximise, double radiusCw, double radiusCcw, double least,
                        double sagitta);
int element_drop_if_small(T_stElement* e, double radiusCw, double radiusCcw, double least, double sagitta);
void element_remove_joining(T_stElement* e, int mode, const T_stKxPoint* p);
void element_arc_to_line(T_stElement* e);

// ---------------------------------------------------------------------------------------------
// Crossings, junctions, distances.

T_stCrossing* crossing_find_second(T_stCrossing* cursor, const T_stElement* e);
void contour_mark_elements(T_stContour* c, int bit);
void tree_mark_elements(T_stContour* root, int bit);
void contour_tree_split_self_crossings(T_stContour* first, T_stContour* second);
void contour_tree_join_crossings(T_stContour* first, T_stContour* second, double z);
int line_intersection(const T_stKxLine* l1, const T_stKxLine* l2, T_stKxPoint* out);
int element_is_spike(const T_stElement* e);
int element_merges_with_next(const T_stElement* e);
void contour_merge_redundant(T_stContour* c);
void contour_tree_merge_redundant(T_stContour* root);
int element_is_short(const T_stElement* e, double tolerance);
void element_snap_start(const T_stKxPoint* a, const T_stKxPoint* b, T_stElement* e);
double point_line_element_distance(const T_stKxPoint* p, const T_stElement* e);
double point_arc_element_distance(const T_stKxPoint* p, const T_stElement* e);
double point_element_distance(const T_stKxPoint* p, const T_stElement* e);

double distance_to_element(const T_stElement* e, const T_stKxPoint* p);
double distance_to_contour(const T_stContour* c, const T_stKxPoint* p, double d, const T_stElement** nearest);
double distance_to_tree(const T_stContour* tree, const T_stKxPoint* p, double d, const T_stElement** nearest);
int near_contour(const T_stKxPoint* p, const T_stContour* c, double d);
int near_tree(const T_stContour* tree, const T_stKxPoint* p, double d);
double distance_to_element_unflagged(const T_stElement* e, const T_stKxPoint* p);
double distance_to_contour_unflagged(const T_stContour* c, const T_stKxPoint* p, double d);
double distance_to_group(const T_stContour* c, const T_stKxPoint* p, double d);
void offset_tool_depths(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, double z0,
                        double toolRadius, double halfAngle, double halfWidth);
void offset_tool_depths_forward(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, double z0,
                                double toolRadius, double halfAngle, double halfWidth);
int offset_walk(T_stContour* source, T_stContour* offsets, T_stContour* result, double d, int* count);
void radii_to_depths(T_stContour* tree, double z0, double toolRadius, double halfAngle, double halfWidth);

// ---------------------------------------------------------------------------------------------
// Nearest-neighbour order.

int contour_tree_order_nearest(const T_stKxPoint* start, T_stContour* tree, int reversing);
void tree_mark_starts_near(T_stContour* a, T_stContour* b, double d);
int point_near_contour(const T_stKxPoint* p, const T_stContour* c, double d);

// ---------------------------------------------------------------------------------------------
// Sharp corners and restart at a crossing.

void contour_tree_sharpen_corners(T_stContour* tree);
int corner_arc_is_sharpenable(const T_stElement* e);
void corner_arc_sharpen(T_stElement* e);
void corner_arc_unsharpen(T_stElement* e);
void corner_arc_mark(T_stElement* e, T_stContour* tree);
int elements_cross_contour(T_stElement* e, T_stContour* c);
int elements_cross_tree(T_stElement* e, T_stContour* tree);
int contour_restart_at_crossing(const T_stKxPoint* a, const T_stKxPoint* b, T_stContour* c);

// ---------------------------------------------------------------------------------------------
// Cutting 3D contours at a Z level.

void tree_keep_below_level(T_stContour* result, T_stContour* source, double z, double join);
void contour_insert_level_points(T_stContour* c, double z);
void element_insert_level_point(T_stElement* e, double z);
void contour_pieces_below_level(T_stContour* result, T_stContour* c, double z);
T_stElement* contour_copy_piece(T_stContour* result, T_stElement* first, double z);
void contour_copy_whole(T_stContour* result, const T_stContour* c);
void tree_join_pieces(T_stContour* tree, double d);
double point_distance_same_level(const T_stKxPoint* a, const T_stKxPoint* b);

// ---------------------------------------------------------------------------------------------
// Intersections and angles for the contour sets of the main program (kxcontourset.cpp). They
// answer in the plane, with kx_epsilon (Eps0) as tolerance; z of the points is 0.

// Counter-clockwise angle from A to B around the centre, in [0, 2pi); `radius` is accepted for
// the callers' convenience and not needed.
double arc_angle_between(const T_stKxPoint* a, const T_stKxPoint* centre, const T_stKxPoint* b, double radius);
// Crossing of the carrier lines of two line elements: 1 and the point when the cross product of
// their unit directions exceeds epsilon; 0 for parallel lines farther apart than epsilon; 2 for
// collinear lines, with A's end point in p1 and B's in p2.
int intersect_line_line(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2);
// Crossings of a line element's carrier with an arc element's circle: 0, 1 (tangent) or 2.
int intersect_line_arc(const T_stElement* arc, const T_stElement* line, T_stKxPoint* p1, T_stKxPoint* p2);
// Crossings of two arc elements' circles: 0, 1 or 2 points; 3 when the circles coincide.
int intersect_arc_arc(const T_stElement* a, const T_stElement* b, T_stKxPoint* p1, T_stKxPoint* p2);
// Crossing of two lines given by a point and a direction: 1 and the point; 0 when parallel and
// apart by more than epsilon; 2 when they are the same line.
int intersect_lines(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
                    double* x, double* y);
