// A model of arbitrary bytes (a KxF file or the suite's pxfem fixture format) opened
// through the data manager, its first states loaded with every scalar and vector result,
// written as binary and as text KxF, and each copy opened again: a copy the writer calls
// a success must open with the same states, parts and element counts (less, in a text
// copy whose warning says so, the elements of the Unknown type of parts without element
// IDs, which that form cannot hold), and with no result the source did not have.
#include <cstdint>
#include <string>
#include <vector>

#include "../KxFRoundTrip.h"
#include "FuzzSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxElementType.h"
#include "KxFExport.h"
#include "KxFixtureFEMReader.h"

namespace {

struct ExportCounts {
  int states = 0;
  std::vector<long long> parts;  // elements and polygons of each part of the written models
  // The same without the elements of the Unknown type of parts without element IDs.
  std::vector<long long> partsWithIDsOrNodes;
  int scalars = 0, vectors = 0;
};

// Loads the first eight states; false when the loading fails (the export then has
// nothing to compare with).
bool ExportLoad(KxDatabase& database, ExportCounts* counts)
{
  if (!kxfroundtrip::LoadStates(database, 8)) return false;
  counts->states = database.GetNumStates();
  // The results and parts of every model of the first state, which a copy holds in one
  // geometry: each result once.
  KxIntPairArray scalars, vectors;
  for (const KxDataFEMModel* model : kxfroundtrip::WrittenModels(database)) {
    for (int r = 0; r < model->GetNumScalarResults(); r++)
      if (model->GetScalarResultAt(r))
        scalars.AddUnique(model->GetScalarResultAt(r)->GetResultID());
    for (int r = 0; r < model->GetNumVectorResults(); r++)
      if (model->GetVectorResultAt(r))
        vectors.AddUnique(model->GetVectorResultAt(r)->GetResultID());
    const KxDataFEMGeometry* geometry = model->GetGeometry();
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++)
      if (const KxDataFEMPart* part = geometry->GetPart(p)) {
        counts->parts.push_back(part->GetNumElements() * 1000000LL + part->GetNumPolygons());
        const KxDataFEMElements* elements = part->GetElements();
        int unknown = 0;
        for (int e = 0; elements && !elements->GetUserIDs() && e < elements->GetNumElements(); e++)
          unknown += elements->GetElementType(e) == KX_ELEMENT_TYPE_UNKNOWN;
        counts->partsWithIDsOrNodes.push_back(counts->parts.back() - unknown * 1000000LL);
      }
  }
  counts->scalars = scalars.GetCount();
  counts->vectors = vectors.GetCount();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  // Long inputs only repeat what short ones reach, three times over per input.
  if (size > 65536) return 0;
  const std::string path = fuzz::ScratchPath("kxf_export_in.kxf");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  auto* fixture = new KxDataFEMInterface(new KxFixtureFEMReader, 1005, manager.GetAPIInstance());
  if (!manager.GetInterfaceDirectory() || !manager.GetInterfaceDirectory()->AddInterface(fixture)) {
    delete fixture;
    return 0;
  }
  KxDatabase* source = manager.OpenDatabase(0, fuzz::PathText(path), nullptr);
  ExportCounts before;
  if (!source || !ExportLoad(*source, &before)) return 0;
  for (bool binary : {true, false}) {
    const std::string copy = fuzz::ScratchPath(binary ? "kxf_export.kxf" : "kxf_export_text.kxf");
    KxFExport exporter;
    exporter.SetFileName(fuzz::PathText(copy));
    exporter.SetBinary(binary);
    if (!exporter.ExportDatabase(source, nullptr)) continue;  // refused and said so
    KxDatabase* again = manager.OpenDatabase(0, fuzz::PathText(copy), nullptr);
    fuzz::Check(again != nullptr, "a written copy opens");
    ExportCounts after;
    fuzz::Check(ExportLoad(*again, &after), "a written copy's states load");
    fuzz::Check(after.states == before.states, "the copy has the same states");
    const bool leftOut = !exporter.GetWarning().IsEmpty();
    fuzz::Check(!leftOut || !binary, "a binary copy leaves nothing out");
    fuzz::Check(after.parts == (leftOut ? before.partsWithIDsOrNodes : before.parts),
                "the copy has the same parts and elements");
    fuzz::Check(after.scalars <= before.scalars && after.vectors <= before.vectors,
                "the copy has no result the source lacked");
    manager.DeleteDatabase(again->GetID());
  }
  return 0;
}
