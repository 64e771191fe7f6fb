#pragma once
// What a model written as KxF and opened again is compared by, for the round-trip test
// and the export fuzz target: the states loaded with every scalar and vector result, and
// the models of a state, which a KxF file holds in one geometry.
#include "KxDataFEMModel.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"

#include <vector>

namespace kxfroundtrip {

// Loads the database's first `maxStates` states (all when negative) with every scalar and
// vector result its metadata lists; false when that fails.
inline bool LoadStates(KxDatabase& database, int maxStates)
{
  const KxDatabaseMetaData& meta = *database.GetMetaData();
  KxIntPairArray scalars, vectors;
  meta.GetScalarResultSections(scalars);
  meta.GetVectorResultSections(vectors);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  KxIntArray all, states;
  meta.GetStateIDs(all);
  for (int i = 0; i < all.GetCount() && (maxStates < 0 || i < maxStates); i++) states.Add(all[i]);
  return database.AddStates(states, &spec, false, nullptr);
}

// The models of the database's first loaded state, all of which a KxF file holds (in
// one geometry); empty without a state.
inline std::vector<const KxDataFEMModel*> WrittenModels(const KxDatabase& database)
{
  std::vector<const KxDataFEMModel*> models;
  const KxDataState* first = database.GetNumStates() > 0 ? database.GetStateAt(0) : nullptr;
  for (int i = 0; first && i < first->GetNumModels(); i++)
    if (first->GetModelAt(i)) models.push_back(first->GetModelAt(i));
  return models;
}

}  // namespace kxfroundtrip
