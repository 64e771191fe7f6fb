// The properties panel refreshing for the part class with 10,000 selected parts (values,
// row visibility, banners and the object list), against the same GetSelectedValue calls
// alone, made in the same run (aim: at most 1.3x). The pages are built before the timing:
// a selection within the type only refreshes them.
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KxError.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropertiesObject.h"
#include "MqPropertiesWidget.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {

const int kParts = 10000;
double g_panelSeconds = 0.0;
double g_valuesSeconds = 0.0;

const char kPanelPlate[] =
    "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n\n"
    "*ELEMENTS 2\n%NODES #1\n%NAME \"plate\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n%QUADS\n"
    "1 1 2 3 4\n\n*PYXANTGEOMETRY 1\n%NAME \"plate\"\n%STEP 1\n%ELEMENTS\n2\n";

std::string PanelScratchFolder()
{
  static const std::string folder = [] {
    char pattern[] = "/tmp/pxpanelbenchXXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

struct PanelSession {
  PanelSession()
  {
    KxError::SetReporting(false);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (PanelScratchFolder() + "/settings").c_str(), 1);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    app = new MqApplication(argc, argv);
    if (!app->Init()) return;
    const std::string plate = PanelScratchFolder() + "/plate.kxf";
    std::ofstream(plate) << kPanelPlate;
    MqCommandHandler* handler = app->GetCommandHandler();
    for (const std::string& line :
         {std::string("project new"), "database add " + plate, std::string("case activeselect"),
          std::string("case database plate.kxf")})
      if (handler->ExecuteCommand(KxQToKxString(QString::fromStdString(line))) != 256) return;
    MqViewCase* viewCase = MqGetActiveViewCase();
    parts = viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(8) : nullptr;
    if (!parts || parts->GetNumPropertiesObjects() != 1) return;
    // The one part of the plate and 9,999 more with its values, all selected.
    for (int i = 1; i < kParts; i++) {
      MqPropertiesObject* object = parts->AddCreatePropertiesObject(i + 1, nullptr);
      if (!object) return;
      object->SetName(KxString::Formatted(u"Part %d", i));
      object->CreateValues();
    }
    for (int i = 0; i < kParts; i++) parts->GetPropertiesObject(i)->SetSelected(true);
    panel = new MqPropertiesWidget(nullptr, "Objectproperties");
    panel->UpdatePanel();
  }
  MqApplication* app = nullptr;
  MqObjectClass* parts = nullptr;
  MqPropertiesWidget* panel = nullptr;
};

PanelSession& Session()
{
  static PanelSession* s = new PanelSession;  // lives to the end of the process
  return *s;
}

void BM_UpdatePanel(benchmark::State& state)
{
  PanelSession& s = Session();
  if (!s.panel || s.panel->GetObjectClass() != s.parts) {
    state.SkipWithError("no session");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.panel->UpdatePanel();
    benchmark::DoNotOptimize(s.panel->GetCombo()->count());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_panelSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kParts);
}

// The object list alone when it already holds what it shows: a refresh compares it with
// the objects and leaves it as it is.
void BM_FillObjectCombo(benchmark::State& state)
{
  PanelSession& s = Session();
  if (!s.panel || s.panel->GetObjectClass() != s.parts) {
    state.SkipWithError("no session");
    return;
  }
  for (auto _ : state) {
    s.panel->FillObjectCombo();
    benchmark::DoNotOptimize(s.panel->GetCombo()->count());
  }
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_SelectedValuesAlone(benchmark::State& state)
{
  PanelSession& s = Session();
  if (!s.parts) {
    state.SkipWithError("no session");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < s.parts->GetNumPropInfos(); i++) {
      bool allSame = false;
      bool unavailable = false;
      benchmark::DoNotOptimize(s.parts->GetSelectedValue(i, &allSame, &unavailable));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_valuesSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_Ratio(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(g_panelSeconds);
  state.counters["panel_vs_values"] =
      g_valuesSeconds > 0.0 ? g_panelSeconds / g_valuesSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_UpdatePanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillObjectCombo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectedValuesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(1);
