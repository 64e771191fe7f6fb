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
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementType.h"
#include "KxFExport.h"
#include "KxFixtureFEMReader.h"
#include "KxIntPairArray.h"
#include "MqReaderRegistration.h"

namespace kxfcopy {

// What must survive the copy, as text lines so that a difference shows itself.
struct Summary {
  int states = 0;
  // "name: e elements (k Type ...), p polygons" of the first state
  std::vector<std::string> parts;
  std::vector<std::string> scalars, vectors;
  // "state k: scalar|vector name" of every result that holds values at the k-th loaded
  // state: a copy lists every result at every state, and must give none where the source
  // had none, neither zeros nor another state's values.
  std::vector<std::string> valuesByState;
};

// Whether any part of a result holds values.
template <class Result, class ValuesOf>
bool HoldsValues(const Result& result, ValuesOf valuesOf)
{
  for (int p = 0; p < result.GetNumPartResults(); p++) {
    const auto* part = result.GetPartResult(p);
    if (part && valuesOf(*part) && valuesOf(*part)->GetCount() > 0) return true;
  }
  return false;
}

// The names of the results that hold values in the models, by their metadata entries,
// each once: the models of a state share their results' names. A result the reader lists
// but gives no values of is no result of the copy.
template <class Count, class At, class ValuesOf>
std::vector<std::string> Names(const KxDataResultInfoINPArray& infos, Count count, At at,
                               ValuesOf valuesOf, const std::vector<const KxDataFEMModel*>& models)
{
  std::vector<std::string> names;
  for (const KxDataFEMModel* model : models)
    for (int r = 0; r < count(*model); r++) {
      const auto* result = at(*model, r);
      if (!result || !HoldsValues(*result, valuesOf)) continue;
      const KxDataResultInfo* info = infos.GetByID(result->GetResultID().first);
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
  const auto scalarValues = [](const KxDataPartScalarResult& p) { return p.GetValues(); };
  const auto vectorValues = [](const KxDataPartVectorResult& p) { return p.GetVectors(); };
  summary->scalars = Names(
      meta.m_apScalarInfo, [](const KxDataFEMModel& m) { return m.GetNumScalarResults(); },
      [](const KxDataFEMModel& m, int r) { return m.GetScalarResultAt(r); }, scalarValues,
      everyState);
  summary->vectors = Names(
      meta.m_apVectorInfo, [](const KxDataFEMModel& m) { return m.GetNumVectorResults(); },
      [](const KxDataFEMModel& m, int r) { return m.GetVectorResultAt(r); }, vectorValues,
      everyState);
  for (int k = 0; k < database.GetNumStates(); k++) {
    const KxDataState* state = database.GetStateAt(k);
    for (int m = 0; state && m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      if (!model) continue;
      auto name = [&](const KxDataResultInfoINPArray& infos, const KxIntCoord2D& key,
                      const char* kind) {
        const KxDataResultInfo* info = infos.GetByID(key.first);
        summary->valuesByState.push_back("state " + std::to_string(k) + ": " + kind + " " +
                                         (info ? apptest::Utf8(info->m_sName) : "?"));
      };
      for (int r = 0; r < model->GetNumScalarResults(); r++) {
        const KxDataScalarResult* result = model->GetScalarResultAt(r);
        if (result && HoldsValues(*result, scalarValues))
          name(meta.m_apScalarInfo, result->GetResultID(), "scalar");
      }
      for (int r = 0; r < model->GetNumVectorResults(); r++) {
        const KxDataVectorResult* result = model->GetVectorResultAt(r);
        if (result && HoldsValues(*result, vectorValues))
          name(meta.m_apVectorInfo, result->GetResultID(), "vector");
      }
    }
  }
  std::sort(summary->valuesByState.begin(), summary->valuesByState.end());
  summary->valuesByState.erase(
      std::unique(summary->valuesByState.begin(), summary->valuesByState.end()),
      summary->valuesByState.end());
  // The parts of every model, which the copy holds in one geometry, in their order.
  for (const KxDataFEMModel* model : models) {
    const KxDataFEMGeometry* geometry = model->GetGeometry();
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      if (!part) continue;
      const KxDataFEMPartInfo* info =
          meta.FindFEMPartInfo(KxIntCoord2D(geometry->GetID(), part->GetID()));
      // The elements of each type, in the order of the types: a copy that turns an element
      // into another type, or drops those of one, shows it.
      std::vector<int> ofType(KX_ELEMENT_TYPE_COUNT + 1, 0);
      const KxDataFEMElements* elements = part->GetElements();
      for (int e = 0; elements && e < elements->GetNumElements(); e++) {
        const int type = elements->GetElementType(e);
        ofType[type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? type : KX_ELEMENT_TYPE_COUNT]++;
      }
      std::string types;
      for (int t = 0; t <= KX_ELEMENT_TYPE_COUNT; t++)
        if (ofType[size_t(t)] > 0)
          types += (types.empty() ? " (" : ", ") + std::to_string(ofType[size_t(t)]) + " " +
                   (t < KX_ELEMENT_TYPE_COUNT ? apptest::Utf8(KxElementTypeGetName(t)) : "?");
      summary->parts.push_back((info ? apptest::Utf8(info->m_sName) : std::string("?")) + ": " +
                               std::to_string(part->GetNumElements()) + " elements" +
                               (types.empty() ? "" : types + ")") + ", " +
                               std::to_string(part->GetNumPolygons()) + " polygons");
    }
  }
  return true;
}

// The readers of a copy test besides the KxF and KxFx interfaces (registered before the
// manager is made, which takes them over): the fixture reader (as 1005) and the program's
// direct readers; false when one cannot be added.
inline bool RegisterReaders(KxDataManager& manager)
{
  auto* fixture = new KxDataFEMInterface(new KxFixtureFEMReader, 1005, manager.GetAPIInstance());
  return manager.GetInterfaceDirectory()->AddInterface(fixture) &&
         MqRegisterDirectReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance());
}

inline std::string ErrorText(const KxErrorBase& source)
{
  const KxError* error = source.GetErrorRecord();
  return error ? apptest::Utf8(error->GetText(false, -1)) : std::string("no error recorded");
}

// Writes `source` (summed up in `before`) as `stem`.kxf and, with `text`, `stem`_text.kxf
// and opens each copy through `manager`, expecting what `before` holds; the copies are
// removed again, as a copy of a file of many states is large. Every model that opens is
// written whole: the export neither refuses it nor leaves anything of it out.
inline void ExportAndReadBack(KxDataManager& manager, KxDatabase& source, const Summary& before,
                              const std::string& stem, bool text = true)
{
  namespace fs = std::filesystem;
  for (bool binary : {true, false}) {
    if (!binary && !text) break;
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string copy = stem + (binary ? ".kxf" : "_text.kxf");
    std::error_code ec;
    fs::remove(copy, ec);
    KxFExport exporter;
    exporter.SetFileName(KxString(copy.c_str()));
    exporter.SetBinary(binary);
    if (!exporter.ExportDatabase(&source, nullptr)) {
      ADD_FAILURE() << "the export refused the model: " << ErrorText(exporter);
      EXPECT_FALSE(fs::exists(copy));
      continue;
    }
    EXPECT_TRUE(exporter.GetWarning().IsEmpty()) << apptest::Utf8(exporter.GetWarning());
    KxDatabase* again = manager.OpenDatabase(0, KxString(copy.c_str()), nullptr);
    EXPECT_NE(again, nullptr) << ErrorText(manager);
    if (again) {
      Summary after;
      EXPECT_TRUE(Load(*again, &after)) << ErrorText(*again);
      EXPECT_EQ(before.states, after.states);
      EXPECT_EQ(before.parts, after.parts);
      EXPECT_EQ(before.scalars, after.scalars);
      EXPECT_EQ(before.vectors, after.vectors);
      EXPECT_EQ(before.valuesByState, after.valuesByState);
      manager.DeleteDatabase(again->GetID());
    }
    fs::remove(copy, ec);
  }
}

}  // namespace kxfcopy
