// KxFx archives of arbitrary bytes opened by the writer for appending, from memory: the
// main-document check, the search for a reusable database folder in both models, plot
// data added to each listed folder, the case properties of the first case rewritten, and
// the close with its integrity checks.
#include <cstdint>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxFrameSet.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"
#include "KxOZipArchive.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  KxUbyteArray bytes;
  if (size > 0) bytes.Set(data, static_cast<int>(size));
  mem->SetData(bytes);
  {
    KxView view(1);
    KxFrameSet* frameSet = KxFrameSet::Create(1);
    KxRefCountClass::AddRef(frameSet);
    view.AddFrameSet(frameSet);
    KxPlot* plot = new KxPlot(1);
    KxPlotCurve* curve = new KxPlotCurve;
    const float x[2] = {0.0f, 1.0f}, y[2] = {2.0f, 3.0f};
    curve->SetPoints(2, x, y);
    plot->AddCurve(curve);
    view.AddPlot(plot);
    KxPlotIPArray plots;
    plots.Add(plot);
    {
      KxFxExport writer;
      if (writer.OpenForAppend(mem)) {
        KxFxAccess* access = writer.GetArchive();
        // Extraction stays small, however large the stated sizes.
        access->SetMaxMemberSize(1 << 20);
        writer.IsMainDocumentReadable();
        writer.FindReusableDatabase(frameSet);
        writer.GetOptions().m_bPolygonModel = false;
        writer.GetOptions().m_bVisiblePartsOnly = false;
        writer.FindReusableDatabase(frameSet);
        for (int i = 0; i < access->GetNumDatabases() && i < 4; ++i) {
          KxFxDatabaseEntry entry;
          if (!access->GetDatabase(i, &entry)) continue;
          int id = entry.ID;
          int first = -1;
          writer.WritePlotDatabase(&id, 1, &first, &plots, nullptr);
        }
        KxFxCaseEntry entry;
        if (access->GetCase(0, &entry)) writer.UpdateCaseProperties(entry.ID, &view, -1);
        writer.Close();
      }
    }
    view.RemoveFrameSets(0);
    view.RemovePlots(0);
    KxRefCountClass::Release(frameSet);
  }
  KxRefCountClass::Release(mem);
  return 0;
}
