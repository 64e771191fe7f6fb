#include "VdmResultSection.h"

void VdmResultSectionInfo::Reset()
{
  aiLayerValues.Free();
  iKind = 0;
  iNumLayers = 0;
  iLayer = -1;
  iID = -1;
  iLinkDataset = -1;
}

bool VdmResultSectionInfo::operator<(const VdmResultSectionInfo& other) const
{
  if (iLinkDataset != other.iLinkDataset) return iLinkDataset < other.iLinkDataset;
  if (iLayer != other.iLayer) return iLayer < other.iLayer;
  return iKind < other.iKind;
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
  apSections.RemoveAll();
  apSectionLayers.RemoveAll();
}
