// The first picture, what a user waits for: the 1,000,000-hexahedron binary KxF model
// that tools/gen_kxf.py writes, opened through the data manager, its first state loaded
// and its frame generated, drawn off screen at 1920 x 1080, read back and written as an
// image file. Counters: the seconds of each step, the whole road from process start,
// the peak resident memory in MiB and per hexahedron, and the redraw time after a camera
// change in ms (median of several redraws): redraw_ms with the view's default render
// settings (surfaces sent vertex by vertex on every redraw), redraw_buffers_ms with the
// render settings' vertex-buffer switch on (surfaces uploaded once and drawn from the
// buffers), and redraw_buffers_ratio, the second over the first in the same run. Two
// floors, timed the same way on the same context: redraw_clear_ms clears the picture and
// waits for it, redraw_bare_ms also draws the model's outer quadrilaterals from one
// vertex buffer, lit, without fringes, legend or anything else of the view; the ratios
// redraw_bare_ratio and redraw_buffers_over_bare put the redraws against it. The open,
// load and generation together are set against the whole-file floors of the model file
// (load_floor_fresh_GBps, load_ratio_fresh, ...), measured after the peak memory is read.
// The load and generation also in CPU seconds of all the process's threads
// (load_generate_cpu_s, what a loaded machine does not inflate), the whole road so too
// (road_cpu_s, road_thread_cpu_s for the main thread, from_start_cpu_s); the load and
// generation with the minor page faults they take (load_minor_faults). With huge:0 each fault is one fresh 4 KiB page
// (load_fresh_MiB), and those variants also give the page floor: touching as many fresh
// pages of a new mapping, one write a page, timed in the same run (load_touch_floor_s,
// also in CPU seconds), and what is left above it (load_generate_cpu_over_touch_s).
// PX_KXF_BENCH_DIR names a folder that holds binary.kxf already; PX_KXF_BENCH_N sets
// the model size when the script writes it (the sizes compared are 125000, 1000000 and
// 8000000), one size per run. The variants run with huge pages and TBB on or off
// (huge:0/tbb:1 is what the program does); the peak resident memory is the process's, so
// it counts for one variant run alone (--benchmark_filter), best pinned to the cores
// compared (taskset -c 0,1).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchReadFloor.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNavigationHandler.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxRGBImage.h"
#include "KxRenderContextWin.h"
#include "KxRenderSettings.h"
#include "KxString.h"
#include "KxView.h"
#include "KxTrace.h"
#include "KxViewSettings.h"
#include "KxAPIPropertyIDs.h"
#include "KxAPISwitches.h"
#include "tests/DataManagerLink.h"
#include "tests/FirstStateFrameSet.h"

namespace fs = std::filesystem;

namespace {

using FpClock = std::chrono::steady_clock;
// As close to process start as a program gets: before main, with the statics.
const FpClock::time_point g_fpStart = FpClock::now();

double FpSeconds(FpClock::time_point a, FpClock::time_point b)
{
  return std::chrono::duration<double>(b - a).count();
}

KxString FpKx(const std::string& s)
{
  return KxString(s.c_str());
}

// The model is written once, outside every measured step.
fs::path FpModel(double* seconds)
{
  const FpClock::time_point t0 = FpClock::now();
  fs::path folder;
  if (const char* dir = std::getenv("PX_KXF_BENCH_DIR")) {
    folder = dir;
  } else {
    folder = fs::temp_directory_path() / ("firstpicture." + std::to_string(::getpid()));
    const char* n = std::getenv("PX_KXF_BENCH_N");
    const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "tools" / "gen_kxf.py";
    const std::string command = "python3 '" + script.string() + "' '" + folder.string() + "' -n " +
                                (n ? n : "1000000") + " -s 1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "gen_kxf.py failed\n");
  }
  *seconds = FpSeconds(t0, FpClock::now());
  return folder / "binary.kxf";
}

// The median of a few redraws, each after a small turn of the camera: the repaint the
// user sees next. One redraw alone varies by a third on a loaded machine.
double FpMedianRedrawMs(KxView& view)
{
  constexpr int kRedraws = 5;
  KxNavigationHandler* navigation = view.GetNavigationHandler();
  std::vector<double> times;
  for (int i = 0; i < kRedraws; i++) {
    const KxLookAtSpec look = navigation->GetLookAt();
    navigation->SetLookAt(look.eye + (look.up * 0.05f), look.vrp, look.up);
    const FpClock::time_point t0 = FpClock::now();
    view.Draw(true, false);
    glFinish();
    times.push_back(1000.0 * FpSeconds(t0, FpClock::now()));
  }
  std::sort(times.begin(), times.end());
  return times[kRedraws / 2];
}

// The process's CPU seconds so far, user and system, every thread.
double FpCpuSeconds(const rusage& usage)
{
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Touching `pages` fresh pages of a new private mapping, one write each: what taking that
// much new memory costs whatever writes it. Wall and CPU seconds.
void FpTouchFresh(long long pages, double* wall, double* cpu)
{
  *wall = *cpu = 0;
  const long long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return;
  const size_t bytes = size_t(pages) * size_t(page);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const FpClock::time_point t0 = FpClock::now();
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return;
  volatile char* bytesAt = static_cast<char*>(block);
  for (size_t at = 0; at < bytes; at += size_t(page)) bytesAt[at] = 1;
  munmap(block, bytes);
  *wall = FpSeconds(t0, FpClock::now());
  getrusage(RUSAGE_SELF, &after);
  *cpu = FpCpuSeconds(after) - FpCpuSeconds(before);
}

double FpMedianMs(const std::function<void()>& draw)
{
  constexpr int kRuns = 5;
  std::vector<double> times;
  for (int i = 0; i < kRuns; i++) {
    const FpClock::time_point t0 = FpClock::now();
    draw();
    glFinish();
    times.push_back(1000.0 * FpSeconds(t0, FpClock::now()));
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

// The floors of a redraw: the clear alone, and the clear with the frame's quadrilaterals
// (positions and normals as the buffers hold them) from one vertex buffer, lit, in the
// view's projection and camera. GL state is restored for the view's next draw.
void FpRedrawFloors(KxView& view, KxFrameSet& frameSet, double* clearMs, double* bareMs)
{
  auto clear = [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); };
  *clearMs = FpMedianMs(clear);
  std::vector<float> vertices;
  KxFrame* frame = frameSet.GetNumFrames() > 0 ? frameSet.GetFrame(0) : nullptr;
  for (int i = 0; frame && i < frame->GetNumParts(); i++) {
    KxPart* part = frame->GetPart(i);
    const KxPartIFS* ifs = part ? part->GetPartIFS() : nullptr;
    if (!ifs || ifs->GetConstNumPolygonNodes() != 4) continue;
    const size_t at = vertices.size();
    vertices.resize(at + size_t(ifs->GetNumPolygons()) * 4 * 6);
    int written = 0;
    part->FillSurfaceArrays(0, ifs->GetNumPolygons() - 1, vertices.data() + at, 3,
                            vertices.data() + at + 3, 3, true, &written);
    vertices.resize(at + size_t(written) * 4 * 6);
  }
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  view.SetupProjection(view.GetDrawContext(), true);
  view.SetupModelView(view.GetDrawContext());
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
  glNormalPointer(GL_FLOAT, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  const GLsizei count = GLsizei(vertices.size() / 6);
  *bareMs = FpMedianMs([&] {
    clear();
    glDrawArrays(GL_QUADS, 0, count);
  });
  glPopClientAttrib();
  glPopAttrib();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
}

void BM_FirstPicture(benchmark::State& state)
{
  const int w = 1920, h = 1080;
  double generation = 0;
  const fs::path model = FpModel(&generation);
  const std::string image = (fs::temp_directory_path() / "pxbench_first_picture.bmp").string();
  KxAPISetUseHugePages(state.range(0) != 0);
  KxAPISetUseTBB(state.range(1) != 0);
  // PX_DEBUG_TIMING=1 prints the library's own phase timers (neighbours, frame update).
  if (std::getenv("PX_DEBUG_TIMING")) KxAPISetDebugTiming(true);
  for (auto _ : state) {
    const FpClock::time_point t0 = FpClock::now();
    rusage roadStart{}, roadThreadStart{};
    getrusage(RUSAGE_SELF, &roadStart);
    getrusage(RUSAGE_THREAD, &roadThreadStart);
    KxDataKxFInterface::RegisterBuiltIn();
    KxView view(1);
    auto* context = new KxRenderContextWin;  // owned by the view
    if (!context->Create(w, h, 24, 24)) {
      delete context;
      state.SkipWithError("no off-screen context");
      return;
    }
    view.SetRenderContext(context);
    view.SetViewport(0, 0, w, h);
    KxDataManager data(nullptr);
    testlinks::DataManagerLink link(&data);
    KxFrameSetManager frameSets(nullptr);
    frameSets.SetDisplayLink(&link);
    data.SetUsedResultSource(&frameSets);

    const FpClock::time_point t1 = FpClock::now();
    KxDatabase* database = data.OpenDatabase(1, FpKx(model.string()), nullptr);
    const FpClock::time_point t2 = FpClock::now();
    rusage loadStart{};
    getrusage(RUSAGE_SELF, &loadStart);
    if (!database || database->GetMetaData()->m_apScalarInfo.GetSize() == 0) {
      state.SkipWithError("open failed");
      return;
    }
    KxFrameSet* frameSet = testlinks::GenerateFirstStateFrameSet(frameSets, database, true);
    if (!frameSet) {
      state.SkipWithError("generation failed");
      return;
    }
    const FpClock::time_point t3 = FpClock::now();
    rusage loadEnd{};
    getrusage(RUSAGE_SELF, &loadEnd);

    view.AddFrameSet(frameSet);
    view.SetCurrentFrameIndex(0, 0);
    view.FitToView(false);
    view.Draw(true, false);
    glFinish();
    const FpClock::time_point t4 = FpClock::now();
    std::vector<unsigned char> pixels(size_t(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    KxRGBImage picture;
    const bool written =
        picture.SetRGBData(pixels.data(), w, h) && picture.Save(KxRGBImage::FILE_BMP, FpKx(image));
    const FpClock::time_point t5 = FpClock::now();
    rusage roadEnd{}, roadThreadEnd{};
    getrusage(RUSAGE_SELF, &roadEnd);
    getrusage(RUSAGE_THREAD, &roadThreadEnd);
    if (!written) state.SkipWithError("image not written");

    const double redraw = FpMedianRedrawMs(view);
    // The first draw with the switch on builds the buffers; the redraws after it use them.
    KxRenderSettings& render = view.GetViewSettings().GetRenderSettings();
    const bool buffers = render.GetUseVBO();
    render.SetUseVBO(true);
    view.Draw(true, false);
    glFinish();
    const double redrawBuffers = FpMedianRedrawMs(view);
    render.SetUseVBO(buffers);

    // The picture really shows the model: pixels that differ from the top-left corner.
    double shown = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
      shown += pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // After the peak is read: the floors' own copy of the quadrilaterals does not count.
    double clearMs = 0, bareMs = 0;
    FpRedrawFloors(view, *frameSet, &clearMs, &bareMs);
    // Open, load and generate against the bare read of the model file, fresh and touched.
    benchfloor::Report(state, benchfloor::Measure(benchfloor::WholeFiles({model.string()})),
                       FpSeconds(t1, t3), 0, "load_");
    const long long faults = loadEnd.ru_minflt - loadStart.ru_minflt;
    const double loadCpu = FpCpuSeconds(loadEnd) - FpCpuSeconds(loadStart);
    state.counters["load_generate_cpu_s"] = loadCpu;
    state.counters["load_minor_faults"] = double(faults);
    if (state.range(0) == 0) {
      // With huge pages one fault may stand for 512 pages: the count says nothing then.
      double touchWall = 0, touchCpu = 0;
      FpTouchFresh(faults, &touchWall, &touchCpu);
      state.counters["load_fresh_MiB"] = double(faults) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
      state.counters["load_touch_floor_s"] = touchWall;
      state.counters["load_touch_floor_cpu_s"] = touchCpu;
      state.counters["load_generate_cpu_over_touch_s"] = loadCpu - touchCpu;
    }
    state.counters["setup_s"] = FpSeconds(t0, t1);
    state.counters["open_s"] = FpSeconds(t1, t2);
    state.counters["load_generate_s"] = FpSeconds(t2, t3);
    state.counters["draw_s"] = FpSeconds(t3, t4);
    state.counters["read_write_s"] = FpSeconds(t4, t5);
    state.counters["road_s"] = FpSeconds(t0, t5);
    state.counters["from_start_s"] = FpSeconds(g_fpStart, t5) - generation;
    // The road in CPU seconds: of every thread of the process, of the main thread alone,
    // and of the process from its start (like from_start_s, for one variant a run).
    state.counters["road_cpu_s"] = FpCpuSeconds(roadEnd) - FpCpuSeconds(roadStart);
    state.counters["road_thread_cpu_s"] =
        FpCpuSeconds(roadThreadEnd) - FpCpuSeconds(roadThreadStart);
    state.counters["from_start_cpu_s"] = FpCpuSeconds(roadEnd);
    state.counters["redraw_ms"] = redraw;
    state.counters["redraw_buffers_ms"] = redrawBuffers;
    if (redraw > 0) state.counters["redraw_buffers_ratio"] = redrawBuffers / redraw;
    state.counters["redraw_clear_ms"] = clearMs;
    state.counters["redraw_bare_ms"] = bareMs;
    if (bareMs > 0) {
      state.counters["redraw_bare_ratio"] = redraw / bareMs;
      state.counters["redraw_buffers_over_bare"] = redrawBuffers / bareMs;
    }
    state.counters["shown_pixels"] = shown;
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    const KxDataState* loaded = database->GetState(1);
    const int hexahedra = loaded ? loaded->GetNumElements() : 0;
    if (hexahedra > 0)
      state.counters["bytes_per_hex"] = 1024.0 * double(usage.ru_maxrss) / hexahedra;
    view.RemoveFrameSets(0);
    frameSets.RemoveAllFrameSets();
    data.SetUsedResultSource(nullptr);
  }
  std::remove(image.c_str());
  if (!std::getenv("PX_KXF_BENCH_DIR")) {
    std::error_code ec;
    fs::remove_all(model.parent_path(), ec);
  }
}
BENCHMARK(BM_FirstPicture)
    ->ArgNames({"huge", "tbb"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
