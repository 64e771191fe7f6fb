// Tensor glyphs over a block of 1,000,000 hexahedra, every tenth element one glyph
// (100,000): the display's Draw with its frustum culling and level of detail, against the
// same glyphs all drawn at the finest level (20) with no culling, same run and context.
// The ratio of the two draw times is the figure that matters.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "BenchAppView.h"
#include "BenchHexBlock.h"
#include "KxBoundingBox.h"
#include "KxDataResults.h"
#include "KxDataTensorResult.h"
#include "KxDrawContext.h"
#include "KxError.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "MqTensorGlyphDisplay.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

const int kCells = 100;
double g_culledSeconds = 0.0;
double g_allSeconds = 0.0;

// Principal values that differ from element to element, so the glyphs are ellipsoids of
// several shapes.
KxDataTensorResult* BlockTensors(int elements)
{
  auto* result = new KxDataTensorResult();
  auto* part = new KxDataPartTensorResult();
  part->SetResultMapping(2);
  KxFloatArray* values = part->GetValues();
  values->Alloc(elements * 6);
  for (int e = 0; e < elements; e++) {
    const float a = 1.0f + 0.1f * float(e % 7);
    for (const float value : {a, 0.6f, 0.3f, 0.05f * float(e % 3), 0.0f, 0.02f}) values->Add(value);
  }
  part->ComputePrincipalValues();
  part->ComputeMatrices();
  result->AddPartResult(part);
  result->UpdatePrincipalValueRanges();
  return result;
}

struct GlyphScene {
  GlyphScene() : block(kCells, 800, 600)
  {
    if (!block.ready) return;
    const KxFrame* frame = view.GetCurrentFrame();
    const int elements = kCells * kCells * kCells;
    // The display owns the result; the scene only looks at it.
    tensors = BlockTensors(elements);
    glyphs.AddTensorResult(new MqTensorResultEntry(tensors, 1));
    glyphs.SetStateID(frame->GetStateID());
    glyphs.m_iStride = 10;
    glyphs.m_bColorByResult = false;
    // What Draw computes: the largest principal value gets the scale factor times the
    // model's diagonal.
    KxBoundingBox box;
    viewCase->GetBoundingBox(&box, 0, false, true, false);
    const float diagonal = (box.max - box.min).Length();
    float largest = 0.0f;
    const KxDataPartTensorResult* part = tensors->GetPartResult(0);
    for (int k = 0; k < 3; k++) {
      KxFloatRangeID range;
      part->GetPrincipalValueRange(range, k);
      largest = std::max({largest, std::fabs(range.min), std::fabs(range.max)});
    }
    scale = glyphs.m_fScaleFactor / (largest / diagonal);
    std::vector<float> xyz;
    std::vector<int> nodes;
    benchhex::Coordinates(kCells, &xyz);
    benchhex::Connectivity(kCells, &nodes);
    KxIntArray chosen;
    glyphs.GetGlyphElements(elements, &chosen);
    for (int i = 0; i < chosen.GetCount(); i++) {
      const int e = chosen[i];
      KxVector sum(0.0f, 0.0f, 0.0f);
      for (int n = 0; n < 8; n++) {
        const float* p = xyz.data() + size_t(nodes[size_t(e) * 8 + size_t(n)]) * 3;
        sum += KxVector(p[0], p[1], p[2]);
      }
      centres.push_back(sum * 0.125f);
      ids.push_back(e);
    }
    ready = true;
  }
  ~GlyphScene() { glyphs.Clear(); }
  // The view's context current with its camera set, as inside a frame.
  KxDrawContext* Begin()
  {
    KxDrawContext* context = view.GetDrawContext();
    if (!context || !context->MakeCurrent()) return nullptr;
    view.SetupProjection(context, true);
    view.SetupModelView(context);
    return context;
  }

  benchview::HexBlockView block;
  MqViewCase* viewCase = block.viewCase;
  MqView& view = block.view;
  MqTensorGlyphDisplay glyphs;
  KxDataTensorResult* tensors = nullptr;
  float scale = 0.0f;
  std::vector<KxVector> centres;
  std::vector<int> ids;
  bool ready = false;
};

GlyphScene& Scene()
{
  KxError::SetReporting(false);
  benchview::Application();
  static GlyphScene scene;
  return scene;
}

void BM_TensorGlyphsCulledWithLevelOfDetail(benchmark::State& state)
{
  GlyphScene& s = Scene();
  KxDrawContext* context = s.ready ? s.Begin() : nullptr;
  if (!context) {
    state.SkipWithError("no model or context");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool drawn = s.glyphs.Draw(context, &s.view, s.viewCase, 0);
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(drawn);
  }
  g_culledSeconds = seconds / double(state.iterations());
  state.counters["glyphs"] = double(s.centres.size());
}

void BM_AllTensorGlyphsAtLevel20(benchmark::State& state)
{
  GlyphScene& s = Scene();
  KxDrawContext* context = s.ready ? s.Begin() : nullptr;
  if (!context) {
    state.SkipWithError("no model or context");
    return;
  }
  const KxDataPartTensorResult* part = s.tensors->GetPartResult(0);
  const KxVectorArray& values = part->GetPrincipalValues();
  const KxMatrix4Array& matrices = part->GetMatrices();
  context->SetLighting(true);
  glEnable(GL_NORMALIZE);
  context->SetSmoothShading(true);
  context->SetColorMaterial(true);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < s.centres.size(); i++) {
      const int e = s.ids[i];
      s.glyphs.DrawGlyph(s.centres[i], values[e], matrices[e], s.scale, 20);
    }
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_allSeconds = seconds / double(state.iterations());
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_culledSeconds);
  if (g_allSeconds > 0.0) state.counters["ratio"] = g_culledSeconds / g_allSeconds;
}

BENCHMARK(BM_TensorGlyphsCulledWithLevelOfDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllTensorGlyphsAtLevel20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(1);

}  // namespace
