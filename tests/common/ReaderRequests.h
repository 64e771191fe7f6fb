#pragma once
// The result requests the data interface makes of a reader for one state: every result of
// the metadata in every section (-1 for none, then the sections 0 to 2).
#include "KxFRRecords.h"

namespace readerrequests {

template <typename Visit>
void EachResultRequest(const KxFRMetaData& meta, int state, Visit&& visit)
{
  for (int r = 0; r < meta.m_apResults.GetSize(); r++)
    for (int section = -1; section < 3; section++) {
      KxFRResultSpec request;
      request.m_iStateID = state;
      request.m_iResultID = meta.m_apResults[r]->m_iID;
      request.m_iSectionID = section;
      visit(request);
    }
}

}  // namespace readerrequests
