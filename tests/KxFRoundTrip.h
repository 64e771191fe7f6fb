#pragma once
// What a model written as KxF and opened again is compared by, for the round-trip test
// and the export fuzz target: the states loaded with every scalar and vector result, and
// the one model of a state that a KxF file holds.
#include "KxDataFEMModel.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"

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

// The model of the database's first loaded state that a KxF file holds: the one with ID
// 1, else the first; null without one.
inline const KxDataFEMModel* WrittenModel(const KxDatabase& database)
{
  const KxDataState* first = database.GetNumStates() > 0 ? database.GetStateAt(0) : nullptr;
  if (!first) return nullptr;
  const KxDataFEMModel* model = first->GetModel(1);
  return model || first->GetNumModels() < 1 ? model : first->GetModelAt(0);
}

}  // namespace kxfroundtrip
