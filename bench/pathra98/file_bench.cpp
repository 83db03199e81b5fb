// Output of the kernel's files: records written one by one, the toolpath writer's point stream,
// a contour tree saved as a contour file and the scan-line hatching of many glyphs. Every case
// writes a real file in the private temporary folder, so the figures include the system calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <unistd.h>

#include "bench_shapes.h"
#include "kxhatch.h"
#include "pathra98engine.h"

namespace {

using benchshapes::Star;

// A private file name for one case, removed when the case is done.
struct ScratchFile {
  char path[KX_PATH_SIZE];
  ScratchFile() {
    if (!kx_temp_file_name(path, "BEN")) path[0] = 0;
  }
  ~ScratchFile() {
    if (path[0]) ::unlink(path);
  }
};

// Letters with two counters, nested: an outer ring with two islands each (64 elements a letter).
void Letters(T_stContour* root, int count) {
  const int columns = static_cast<int>(std::sqrt(count)) + 1;
  for (int i = 0; i < count; ++i) {
    const double x = (i % columns) * 3.0, y = (i / columns) * 3.0;
    T_stContour* outer = Star(root, x, y, 1.2, 1.0, 24);
    Star(outer, x - 0.4, y, 0.3, 0.25, 8);
    Star(outer, x + 0.4, y, 0.3, 0.25, 8);
  }
  contour_tree_box(root);
}

// N line records through the file library, header first, then closed.
void BM_WriteRecords(benchmark::State& state) {
  ScratchFile file;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    T_stKxvFile* f = kxv_create(file.path);
    if (!f || kxv_save_header(f) != 0) {
      state.SkipWithError("cannot create the file");
      break;
    }
    T_stKxvRecord r = {KXV_LINE, {0, 0, -1, 0, 0, 0}, 0};
    int failed = 0;
    for (int i = 0; i < n; ++i) {
      r.type = (i & 15) ? KXV_LINE : KXV_START;
      r.v[0] = i * 0.01;
      r.v[1] = (i & 1) ? 1.0 : 0.0;
      failed |= kxv_write_record(f, &r);
    }
    failed |= kxv_close(f);
    if (failed) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteRecords)->Arg(1000000)->Unit(benchmark::kMillisecond);

// N points of a zig-zag (no two consecutive segments merge) through the toolpath writer.
void BM_ToolpathWriter(benchmark::State& state) {
  ScratchFile file;
  const int n = static_cast<int>(state.range(0));
  kx_reset_settings();
  for (auto _ : state) {
    T_stKxvWriter* w = kxv_writer_create(file.path, "bench", 0, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0, 5.0, 5.0, 1.0);
    if (!w) {
      state.SkipWithError("cannot create the file");
      break;
    }
    kxv_writer_set_drawing(w, 0);
    for (int i = 0; i < n; ++i) {
      const double x = i * 0.01, y = (i & 1) ? 1.0 : 0.0;
      if (i % 1000 == 0) kxv_writer_move_to(w, x, y, -1.0);
      else kxv_writer_line_to(w, x, y, -1.0);
    }
    double box[6], cutting = 0.0, rapid = 0.0;
    if (!kxv_writer_close(w, box, &cutting, &rapid)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(cutting);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ToolpathWriter)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A tree of letters (outer rings and their islands) saved as an extended contour file.
void BM_SaveContourTree(benchmark::State& state) {
  ScratchFile file;
  kx_reset_settings();
  T_stContour root;
  contour_init(&root);
  Letters(&root, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (kxv_save_contour_tree(file.path, &root, 1, 1, 0) < 0) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 64);
  contour_free_descendants(&root);
}
BENCHMARK(BM_SaveContourTree)->Arg(16000)->Unit(benchmark::kMillisecond);

// Horizontal strokes, left to right, across a field of letters: the writes dominate.
void BM_HatchLetters(benchmark::State& state) {
  ScratchFile file;
  kx_reset_settings();
  T_stContour root;
  contour_init(&root);
  Letters(&root, static_cast<int>(state.range(0)));
  T_stPolygonList list;
  if (polygon_list_tree(&root, &list, 0.01) != KX_POLY_OK) {
    state.SkipWithError("polygon list");
    contour_free_descendants(&root);
    return;
  }
  int strokes = 0;
  for (auto _ : state) {
    T_stKxvFile* f = kxv_create(file.path);
    if (!f || kxv_save_header(f) != 0) {
      state.SkipWithError("cannot create the file");
      break;
    }
    strokes = hatch_polygons(f, 0.007, 0.0, 1, list.values, list.count, -0.5);
    if (kxv_close(f) != 0 || strokes < 0) state.SkipWithError("write failed");
  }
  state.counters["strokes"] = strokes;
  polygon_list_free(&list);
  contour_free_descendants(&root);
}
BENCHMARK(BM_HatchLetters)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
