/*
 * Orders, labels and matches the records of layered results. An element record tells how many runs
 * the element has and of which kind, a section-layer record stands for one layer on offer.
 * GetRunOf pairs the two, by layer number when bByNumber is set, otherwise by index through
 * AppliesTo. VdmResultSectionSet owns both lists and hands out plain pointers into them.
 */
#include "VdmResultSection.h"

#include <algorithm>

#include "MqVdmAccessLayer.h"

void VdmResultSectionInfo::Reset()
{
  aiLayerValues.Free();
  iKind = 0;
  iNumLayers = 0;
  iLayer = -1;
  iID = -1;
  iLinkDataset = -1;
  bByNumber = false;
}

bool VdmResultSectionInfo::operator<(const VdmResultSectionInfo& other) const
{
  if (iLinkDataset != other.iLinkDataset) return iLinkDataset < other.iLinkDataset;
  if (iLayer != other.iLayer) return iLayer < other.iLayer;
  // ID and layer values take no part: records equal in these three fields count as equivalent when
  // sorted.
  return iKind < other.iKind;
}

int VdmResultSectionInfo::GetLayerValue(int k) const
{
  // A position beyond the element's layer numbers counts like one without them.
  if (k >= 0 && k < aiLayerValues.GetCount()) return aiLayerValues[k];
  return k + 1;
}

int VdmResultSectionInfo::GetLayerNumber(int k, int kind) const
{
  switch (kind) {
    case 1:
    case 7:
    case 8:
      return GetLayerValue(k);
    case 2:
    case 5:
    case 6:
      // Positions repeat in pairs: k = 3 reads layer value 1, which is 20 for the values 10, 20
      // and 2 without any.
      return GetLayerValue(k % 2);
    case 3:
      return GetLayerValue(k % 3);
    case 11:
      return GetLayerValue(k % 5);
    default:
      return -1;
  }
}

KxString VdmResultSectionInfo::GetLabel(int k) const
{
  if (iKind == 0) return KxString::Formatted("Section %d", GetLayerValue(k));
  if (iKind == 4) return KxString::Formatted("Int. Pnt. %d", k + 1);
  if (!MqVdmAccessLayer::IsLayeredSectionKind(iKind))
    return KxString::Formatted("Unknown Section %d", k + 1);
  return KxString::Formatted("Layer %d", GetLayerNumber(k, iKind)) + u" Shell " +
         MqVdmAccessLayer::GetSectionName(k, iKind);
}

bool VdmResultSectionInfo::AppliesTo(const VdmResultSectionInfo& element) const
{
  return iLayer < element.iNumLayers && MqVdmAccessLayer::IsLayeredSectionKind(iKind) ==
                                            MqVdmAccessLayer::IsLayeredSectionKind(element.iKind);
}

int VdmResultSectionInfo::GetRunOf(const VdmResultSectionInfo& element) const
{
  if (!bByNumber) return AppliesTo(element) ? iLayer : -1;
  if (element.iKind != iKind) return -1;
  const int number = GetLayerValue(iLayer);
  // Only numbers the element lists are compared, without the k + 1 fallback. For number 3, an
  // element listing 3, 5 gives run 0, one listing none gives -1.
  const int n = std::min(element.iNumLayers, element.aiLayerValues.GetCount());
  for (int k = 0; k < n; k++)
    if (element.aiLayerValues[k] == number) return k;
  return -1;
}

void VdmResultSectionSet::GetSectionIDs(KxIntArray& ids) const
{
  ids.Free();
  const int n = apSectionLayers.GetSize();
  if (n < 1 || !ids.Alloc(n, -1, true)) return;
  // A null record still takes its place as -1, so ids stays parallel to apSectionLayers.
  for (int i = 0; i < n; i++) ids[i] = apSectionLayers[i] ? apSectionLayers[i]->iID : -1;
}

VdmResultSectionInfo* VdmResultSectionSet::GetSection(int element) const
{
  if (element < 0 || element >= apSections.GetSize()) return nullptr;
  return apSections[element];
}

VdmResultSectionInfo* VdmResultSectionSet::FindSectionLayer(int id) const
{
  for (int i = 0; i < apSectionLayers.GetSize(); i++) {
    VdmResultSectionInfo* layer = apSectionLayers[i];
    if (layer && layer->iID == id) return layer;
  }
  return nullptr;
}

void VdmResultSectionSet::Clear()
{
  // Deletes the records, so pointers got from GetSection or FindSectionLayer dangle afterwards.
  apSections.RemoveAll();
  apSectionLayers.RemoveAll();
}
