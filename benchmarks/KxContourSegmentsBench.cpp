// Contour segments of a face set of 1,000,000 quadrilaterals (a 1000 x 1000 grid) with a
// smooth node field, at the default 17 contour levels. The counter "ns_per_quad" is the
// time per quadrilateral in seconds (shown with an "n" suffix for nanoseconds).
#include <benchmark/benchmark.h>

#include <cmath>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxPartIFS.h"
#include "KxScalarSettings.h"

namespace {

// Measures how fast KxScalarSettings turns a grid of quadrilaterals with corner values into
// contour segments. KxcsbData prepares the mesh, field and legend once, and the benchmark loop
// then only calls ComputeContourLineSegments on them.
const int kKxcsbSide = 1000;

struct KxcsbData {
  KxRefPtr<KxPartIFS> ifs{new KxPartIFS};
  KxVectorArray points;
  KxFloatArray values;
  KxColorLegend legend;
  KxScalarSettings settings;

  KxcsbData()
  {
    const int n = kKxcsbSide + 1;
    points.Alloc(n * n, -1, true);
    KxFloatArray nodeValues;
    nodeValues.Alloc(n * n, -1, true);
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++) {
        points[j * n + i] = KxVector(float(i), float(j), 0.0f);
        // A sine plus a cosine stays within -2 to 2, the range given to the legend below.
        nodeValues[j * n + i] = std::sin(float(i) * 0.01f) + std::cos(float(j) * 0.013f);
      }
    const int quads = kKxcsbSide * kKxcsbSide;
    ifs->Allocate(quads, 4 * quads, true, 0, false, false, false);
    values.Alloc(4 * quads, -1, true);
    int k = 0;
    for (int j = 0; j < kKxcsbSide; j++)
      for (int i = 0; i < kKxcsbSide; i++) {
        // Corners go round the quadrilateral; the first one is 0, 1, 1002, 1001.
        const int q[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};
        ifs->AddPolygon(q, 4, j * kKxcsbSide + i);
        // Values are stored per polygon corner, not per node, in the order the polygons are added.
        // An inner node's value is thus repeated four times.
        for (int c = 0; c < 4; c++) values[k++] = nodeValues[q[c]];
      }
    legend.SetRange(KxFloatRange(-2.0f, 2.0f), false);
  }
};

void BM_ContourSegments(benchmark::State& state)
{
  // Built once, although the library may call this function repeatedly while choosing the
  // iteration count.
  static KxcsbData* data = new KxcsbData;
  KxVectorArray vertices;
  KxFloatArray levels;
  for (auto _ : state) {
    data->settings.ComputeContourLineSegments(data->legend, *data->ifs, data->points, data->values,
                                              vertices, levels, nullptr, 0);
    benchmark::DoNotOptimize(vertices.GetData());
  }
  state.counters["segments"] = double(levels.GetCount());
  // kIsRate divides the quadrilateral total by the time and kInvert flips the result: 1,000,000 in
  // 0.05 s shows as 50n.
  state.counters["ns_per_quad"] =
      benchmark::Counter(double(kKxcsbSide) * double(kKxcsbSide) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContourSegments)->Unit(benchmark::kMillisecond);

}  // namespace
