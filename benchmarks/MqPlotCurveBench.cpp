// A plot window's curve update: two arrays of 1,000,000 points with 1 % undefined values
// become the curve's samples without the undefined pairs. The baseline made in the same
// run copies the two arrays into two std::vector<double> (aim: at most 2x). A curve whose
// arrays are large enough is written in place, as the vectors keep their capacity.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <qwt_plot_curve.h>

#include <cstdlib>
#include <vector>

#include "KxArray.h"
#include "MqPOCurve.h"
#include "MqPlot.h"

namespace {

const int kPoints = 1000000;

struct CurveSession {
  CurveSession() : curve(128)
  {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    application = new QApplication(argc, argv);
    plot = new MqPlot(nullptr, 0, KxString(u"bench"), "plot");
    KxFloatArray x, y;
    x.Alloc(kPoints);
    y.Alloc(kPoints);
    for (int i = 0; i < kPoints; i++) {
      x.Add(float(i) * 0.001f);
      // Every hundredth point has no value.
      y.Add(i % 100 == 50 ? 3.0e38f : float(i % 977) * 0.5f);
    }
    curve.SetData(x, y);
    plot->AddCurve(&curve);
  }
  QApplication* application = nullptr;
  MqPlot* plot = nullptr;
  MqPOCurve curve;
};

CurveSession& Session()
{
  static CurveSession* s = new CurveSession;  // lives to the end of the process
  return *s;
}

void BM_UpdateCurve(benchmark::State& state)
{
  CurveSession& s = Session();
  for (auto _ : state) {
    if (!s.plot->UpdateCurve(&s.curve)) {
      state.SkipWithError("update refused");
      return;
    }
    benchmark::DoNotOptimize(s.plot->GetCurve(s.curve.GetQwtKey())->dataSize());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_UpdateCurveBaselineCopy(benchmark::State& state)
{
  CurveSession& s = Session();
  const KxFloatArray& x = s.curve.GetX();
  const KxFloatArray& y = s.curve.GetY();
  // Both sides in their steady state: the curve writes its arrays again, the vectors keep
  // their capacity.
  std::vector<double> xs, ys;
  for (auto _ : state) {
    xs.assign(x.GetData(), x.GetData() + x.GetCount());
    ys.assign(y.GetData(), y.GetData() + y.GetCount());
    benchmark::DoNotOptimize(xs.data());
    benchmark::DoNotOptimize(ys.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_UpdateCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateCurveBaselineCopy)->Unit(benchmark::kMillisecond);

}  // namespace
