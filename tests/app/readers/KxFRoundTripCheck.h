#pragma once
// A loaded database written as binary and as text KxF and each copy opened again: the
// copy holds the same states, parts (names and element and polygon counts, of the first
// state) and result names. For the round-trip test over the suite's fixtures and the
// shared real files, and for the NASTRAN suite's OUTPUT2 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFExport.h"
#include "KxIntPairArray.h"

namespace kxfcopy {

// What must survive the copy, as text lines so that a difference shows itself.
struct Summary {
  int states = 0;
  std::vector<std::string> parts;  // "name: e elements, p polygons" of the first state
  std::vector<std::string> scalars, vectors;
};

// The names of the results the models hold, by their metadata entries, each once: the
// models of a state share their results' names.
template <class Count, class At>
std::vector<std::string> Names(const KxDataResultInfoINPArray& infos, Count count, At at,
                               const std::vector<const KxDataFEMModel*>& models)
{
  std::vector<std::string> names;
  for (const KxDataFEMModel* model : models)
    for (int r = 0; r < count(*model); r++) {
      const auto* result = at(*model, r);
      const KxDataResultInfo* info = result ? infos.GetByID(result->GetResultID().first) : nullptr;
      names.push_back(info ? apptest::Utf8(info->m_sName) : std::string("?"));
    }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Loads every state (`loaded`: the caller loaded them already) and sums the database up;
// false when a load fails.
inline bool Load(KxDatabase& database, Summary* summary, bool loaded = false)
{
  if (!loaded && !kxfroundtrip::LoadStates(database, -1)) return false;
  const KxDatabaseMetaData& meta = *database.GetMetaData();
  // The displacements a view loads when it shows the first state: a copy whose node
  // vectors serve as its displacements must have them defined.
  KxIntPairArray pairs;
  meta.GetDisplacementResultSections(pairs);
  KxIntArray displacements, first;
  for (int i = 0; i < pairs.GetCount(); i++) displacements.AddUnique(pairs.first[i]);
  KxIntArray states;
  meta.GetStateIDs(states);
  if (states.GetCount() > 0 && displacements.GetCount() > 0) {
    KxStateLoadSpec spec;
    spec.m_paiDisplacementIDs = &displacements;
    first.Add(states[0]);
    if (!database.AddStates(first, &spec, true, nullptr)) return false;
  }
  summary->states = database.GetNumStates();
  const std::vector<const KxDataFEMModel*> models = kxfroundtrip::WrittenModels(database);
  // The results of every loaded state together: a KxF file holds one list of results for
  // all its states, so a file whose states hold different results is compared by them all.
  std::vector<const KxDataFEMModel*> everyState;
  for (int s = 0; s < database.GetNumStates(); s++)
    for (int m = 0; database.GetStateAt(s) && m < database.GetStateAt(s)->GetNumModels(); m++)
      if (database.GetStateAt(s)->GetModelAt(m))
        everyState.push_back(database.GetStateAt(s)->GetModelAt(m));
  summary->scalars = Names(
      meta.m_apScalarInfo, [](const KxDataFEMModel& m) { return m.GetNumScalarResults(); },
      [](const KxDataFEMModel& m, int r) { return m.GetScalarResultAt(r); }, everyState);
  summary->vectors = Names(
      meta.m_apVectorInfo, [](const KxDataFEMModel& m) { return m.GetNumVectorResults(); },
      [](const KxDataFEMModel& m, int r) { return m.GetVectorResultAt(r); }, everyState);
  // The parts of every model, which the copy holds in one geometry, in their order.
  for (const KxDataFEMModel* model : models) {
    const KxDataFEMGeometry* geometry = model->GetGeometry();
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      if (!part) continue;
      const KxDataFEMPartInfo* info =
          meta.FindFEMPartInfo(KxIntCoord2D(geometry->GetID(), part->GetID()));
      summary->parts.push_back((info ? apptest::Utf8(info->m_sName) : std::string("?")) + ": " +
                               std::to_string(part->GetNumElements()) + " elements, " +
                               std::to_string(part->GetNumPolygons()) + " polygons");
    }
  }
  return true;
}

inline std::string ErrorText(const KxErrorBase& source)
{
  const KxError* error = source.GetErrorRecord();
  return error ? apptest::Utf8(error->GetText(false, -1)) : std::string("no error recorded");
}

// Writes `source` (summed up in `before`) as `stem`.kxf and `stem`_text.kxf and opens each
// copy through `manager`, expecting what `before` holds; the copies are removed again, as
// a copy of a file of many states is large. False when the export refused the model: the
// one refusal an export may give is of elements of a type no KxF group holds (the export
// then says so and writes no file).
inline bool ExportAndReadBack(KxDataManager& manager, KxDatabase& source, const Summary& before,
                              const std::string& stem)
{
  namespace fs = std::filesystem;
  for (bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string copy = stem + (binary ? ".kxf" : "_text.kxf");
    std::error_code ec;
    fs::remove(copy, ec);
    KxFExport exporter;
    exporter.SetFileName(KxString(copy.c_str()));
    exporter.SetBinary(binary);
    if (!exporter.ExportDatabase(&source, nullptr)) {
      const std::string error = ErrorText(exporter);
      EXPECT_NE(error.find("a type that a KxF file cannot hold"), std::string::npos) << error;
      EXPECT_FALSE(fs::exists(copy));
      return false;
    }
    KxDatabase* again = manager.OpenDatabase(0, KxString(copy.c_str()), nullptr);
    EXPECT_NE(again, nullptr) << ErrorText(manager);
    if (again) {
      Summary after;
      EXPECT_TRUE(Load(*again, &after)) << ErrorText(*again);
      EXPECT_EQ(before.states, after.states);
      EXPECT_EQ(before.parts, after.parts);
      EXPECT_EQ(before.scalars, after.scalars);
      EXPECT_EQ(before.vectors, after.vectors);
      manager.DeleteDatabase(again->GetID());
    }
    fs::remove(copy, ec);
  }
  return true;
}

}  // namespace kxfcopy
