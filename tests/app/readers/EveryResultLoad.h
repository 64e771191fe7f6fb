#pragma once
// A load of every result a database's metadata lists (scalars and vectors on every
// section, displacements), at the first states of its list, as the dump and the exports
// ask for them; with a refusal list, each result that cannot be read is refused on its
// own there.
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"

namespace testload {

struct EveryResult {
  EveryResult(const KxDatabaseMetaData& meta, int maxStates,
              std::vector<KxResultRefusal>* refused = nullptr)
  {
    meta.GetScalarResultSections(scalars);
    meta.GetVectorResultSections(vectors);
    meta.GetDisplacementResultIDs(displacements);
    for (int s = 0; s < meta.m_apStateInfo.GetSize() && states.GetCount() < maxStates; s++)
      if (!meta.m_apStateInfo.GetAt(s)->m_bGroup) states.Add(meta.m_apStateInfo.GetAt(s)->m_iID);
    spec.m_paScalarKeys = &scalars;
    spec.m_paVectorKeys = &vectors;
    spec.m_paiDisplacementIDs = &displacements;
    spec.m_pRefused = refused;
  }
  EveryResult(const EveryResult&) = delete;
  EveryResult& operator=(const EveryResult&) = delete;

  KxIntPairArray scalars, vectors;
  KxIntArray displacements;
  KxIntArray states;  // the states of the list, groups left out
  KxStateLoadSpec spec;
};

}  // namespace testload
