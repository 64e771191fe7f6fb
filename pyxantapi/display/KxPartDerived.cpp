// What a display part hands to the scene items built from it: the part's share of a
// region selection, worked out in the part's own coordinates.
#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartitioner.h"

bool KxPart::SelectElementsInPartitioner(const KxPartitioner& partitioner, KxDataSet& set,
                                         bool useSetSelection)
{
  if (!m_pFEMPart) return false;
  // Set mode 1 keeps the elements of the visible sets (flag 4), mode 2 the others.
  unsigned char mask = 0, value = 0;
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  if (useSetSelection && link) {
    int mode = 0;
    KxIntArray ids;
    link->GetSetSelection(GetFrameSet(), &mode, &ids);
    if (mode == 1 || mode == 2) {
      mask = 4;
      value = mode == 1 ? 4 : 0;
    }
  }
  const unsigned char* flags = m_pPartIFS ? m_pPartIFS->GetElementFlagData() : nullptr;
  if (flags && m_pPartIFS->GetNumElementFlags() < GetNumElements()) flags = nullptr;
  KxMatrix4 inverse;
  if (!GetInverseTotalTransformation(inverse))
    return m_pFEMPart->AddElementsCutByPartitioner(partitioner, set, flags, mask, value);
  KxPartitioner* local = partitioner.Clone();
  if (!local) return false;
  local->Transform(inverse);
  const bool ok = m_pFEMPart->AddElementsCutByPartitioner(*local, set, flags, mask, value);
  delete local;
  return ok;
}
