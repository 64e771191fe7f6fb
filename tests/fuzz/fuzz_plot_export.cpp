// The plot-data export's texts: the input's lines are the curve list, the format, the
// separator and the header of "plot exportdata", run for a plot of three curves into a
// scratch file. Every export of a writable file must succeed, and a plain table with a
// header must begin with it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxASCIIFile.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"

namespace {

// The plot of the current project, made with its curves when there is none (another
// target may have closed the project).
MqPOPlot* FuzzPlot(MqApplication* application)
{
  MqProject* project = application->GetProject();
  MqPOPlot* plot = project && project->GetPlotManager()
                       ? project->GetPlotManager()->GetActivePlotObject()
                       : nullptr;
  if (plot) return plot;
  MqCommandHandler* handler = application->GetCommandHandler();
  if (!project) handler->ExecuteCommand(KxString(u"project new"));
  if (handler->GetPlotModule().New(KxString(u"Fuzz")) != 256) return nullptr;
  plot = application->GetProject()->GetPlotManager()->GetActivePlotObject();
  if (!plot) return nullptr;
  const float xs[3][3] = {{0, 1, 2}, {0.5f, 1.5f, 2.5f}, {0, 1, 2}};
  const float ys[3][3] = {{1, 2, 3}, {4, 3.0e38f, 6}, {-1, -2, -3}};
  const char16_t* names[3] = {u"a", u"b b", u"c|d"};
  for (int c = 0; c < 3; c++) {
    KxFloatArray x, y;
    for (int i = 0; i < 3; i++) {
      x.Add(xs[c][i]);
      y.Add(ys[c][i]);
    }
    plot->AddDataCurve(KxString(names[c]), x, y);
  }
  return plot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  if (!application || size > 4096) return 0;
  MqPOPlot* plot = FuzzPlot(application);
  if (!plot) return 0;
  MqGetGlobalObjectClass(1024)->SelectObjectByID(plot->GetID(), true, false, false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fields[4];
  size_t start = 0;
  for (int i = 0; i < 4; i++) {
    const size_t end = i < 3 ? text.find('\n', start) : std::string::npos;
    fields[i] = start <= text.size()
                    ? text.substr(start, end == std::string::npos ? end : end - start)
                    : std::string();
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  const KxString format = fuzz::Text(fields[1]);
  const KxString header = fuzz::Text(fields[3]);
  const std::string path = fuzz::ScratchPath("export.txt");
  const int code = application->GetCommandHandler()->GetPlotModule().ExportData(
      fuzz::PathText(path), fuzz::Text(fields[0]), format, fuzz::Text(fields[2]), header);
  fuzz::Check(code == 256, "an export into a writable file succeeds");
  if (format.ToLower() != KxString(u"kxf") && !header.IsBlank()) {
    KxASCIIFile file;
    KxString first;
    fuzz::Check(file.Open(fuzz::PathText(path), KxFile::READ | KxFile::TEXT) &&
                    file.ReadText(first, header.GetLength(), false),
                "the table reads back");
    fuzz::Check(first == header.Left(first.GetLength()), "the table begins with the header");
  }
  return 0;
}
