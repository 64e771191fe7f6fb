// Plot data at full size, each timed against a baseline made in the same run:
// - a derived quotient over eight sources of 1,000,000 points (the sum of four curves over
//   the sum of four others) against a plain loop over the same arrays (aim: at most 3x;
//   nothing is allocated while the values are computed);
// - the text export of two 1,000,000-point curves whose x values differ (merged rows,
//   interpolated values) against a bare fprintf loop writing the same rows (aim: at most
//   1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxString.h"
#include "MqDerivedCurveEvaluator.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"

namespace {

const int kPlotPoints = 1000000;

struct QuotientSession {
  QuotientSession()
  {
    for (int k = 0; k < 8; k++) {
      sources[k].Alloc(kPlotPoints);
      for (int i = 0; i < kPlotPoints; i++) sources[k].Add(float((i + 7 * k) % 1009) + 1.0f);
    }
    out.Resize(kPlotPoints, -1, true);
  }
  KxFloatArray sources[8];
  KxFloatArray out;
};

QuotientSession& Quotient()
{
  static QuotientSession* s = new QuotientSession;  // lives to the end of the process
  return *s;
}

void BM_DerivedQuotient(benchmark::State& state)
{
  QuotientSession& s = Quotient();
  auto first = std::make_shared<MqDerivedCurveEvaluatorSum>();
  auto second = std::make_shared<MqDerivedCurveEvaluatorSum>();
  for (int k = 0; k < 4; k++) {
    first->AddSource(&s.sources[k], 1.0f);
    second->AddSource(&s.sources[k + 4], 1.0f);
  }
  const MqDerivedCurveEvaluator evaluator(first, second);
  for (auto _ : state) {
    evaluator.EvaluateQuotient(s.out);
    benchmark::DoNotOptimize(s.out.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kPlotPoints);
}

void BM_DerivedQuotientBaselineLoop(benchmark::State& state)
{
  QuotientSession& s = Quotient();
  const float* v[8];
  for (int k = 0; k < 8; k++) v[k] = s.sources[k].GetData();
  float* out = s.out.GetData();
  for (auto _ : state) {
    for (int i = 0; i < kPlotPoints; i++) {
      const float a = v[0][i] + v[1][i] + v[2][i] + v[3][i];
      const float b = v[4][i] + v[5][i] + v[6][i] + v[7][i];
      out[i] = a / b;
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kPlotPoints);
}

struct ExportSession {
  ExportSession()
  {
    KxFloatArray x1, y1, x2, y2;
    for (int i = 0; i < kPlotPoints; i++) {
      x1.Add(float(i));
      y1.Add(float(i % 977) * 0.5f);
      x2.Add(float(i) + 0.5f);
      y2.Add(float(i % 613) * 0.25f);
    }
    plot.AddDataCurve(KxString(u"one"), x1, y1);
    plot.AddDataCurve(KxString(u"two"), x2, y2);
    path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
           "/pyxquarn_plot_export_bench.txt";
  }
  MqPOPlot plot;
  std::string path;
};

ExportSession& Export()
{
  static ExportSession* s = new ExportSession;
  return *s;
}

void BM_TextExportTwoCurves(benchmark::State& state)
{
  ExportSession& s = Export();
  const KxString file(s.path.c_str());
  for (auto _ : state) {
    if (!s.plot.ExportData(file, KxString(u""), KxString(u"txt"), KxString(u"{tab}"),
                           KxString(u"x\ty"))) {
      state.SkipWithError("export failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kPlotPoints);
}

void BM_TextExportBaselineFprintf(benchmark::State& state)
{
  ExportSession& s = Export();
  // The rows the export writes: the merged x values and both curves' (interpolated) y.
  std::vector<float> rows, a, b;
  for (int i = 0; i < kPlotPoints; i++) {
    rows.push_back(float(i));
    rows.push_back(float(i) + 0.5f);
  }
  const float undefined = 3.4e38f;
  a.assign(rows.size(), undefined);
  b.assign(rows.size(), undefined);
  for (size_t r = 0; r < rows.size(); r++) {
    a[r] = r % 2 == 0 ? s.plot.GetCurve(0)->GetY()[int(r / 2)] : 0.0f;
    b[r] = r % 2 == 1 ? s.plot.GetCurve(1)->GetY()[int(r / 2)] : 0.0f;
  }
  for (auto _ : state) {
    std::FILE* out = std::fopen(s.path.c_str(), "w");
    if (!out) {
      state.SkipWithError("cannot write");
      return;
    }
    std::fputs("x\ty\n", out);
    for (size_t r = 0; r < rows.size(); r++)
      std::fprintf(out, "%12.05g\t%12.05g\t%12.05g\n", double(rows[r]), double(a[r]), double(b[r]));
    std::fclose(out);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kPlotPoints);
}

BENCHMARK(BM_DerivedQuotient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivedQuotientBaselineLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextExportTwoCurves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextExportBaselineFprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
