// The kit reader's records of layered results: how many through-thickness positions
// (layers) an element has and of which kind, one record per element of a "Link.Section"
// dataset, and one record per distinct section kind and layer, which the data model is
// offered as a result section.
#ifndef VDMRESULTSECTION_H
#define VDMRESULTSECTION_H

#include "KxArray.h"
#include "KxOTemplateArray.h"

class VdmResultSectionInfo {
 public:
  VdmResultSectionInfo() = default;
  VdmResultSectionInfo(const VdmResultSectionInfo& other) = default;
  VdmResultSectionInfo& operator=(const VdmResultSectionInfo& other) = default;

  // Empties the layer values; kind and layer count 0, layer, ID and link -1.
  void Reset();
  // By link dataset, then layer, then kind, each ascending.
  bool operator<(const VdmResultSectionInfo& other) const;

  // Layer value k: the element's own layer numbers when it has them, else k + 1.
  int GetLayerValue(int k) const;
  // The number of position k within its layer for a layered kind; -1 for another kind.
  int GetLayerNumber(int k, int kind) const;
  // The text a section layer is offered under: "Section %d", "Int. Pnt. %d", "Layer %d"
  // with " Shell " and the position's name, or "Unknown Section %d".
  KxString GetLabel(int k) const;
  // Whether this section layer applies to the element record: a layer the element has,
  // and both kinds layered or both not.
  bool AppliesTo(const VdmResultSectionInfo& element) const;
  // The element's run this section layer shows, from 0, or -1 for none: by number, the
  // run the element lists this layer's number at (the element of the same kind); by
  // position, the layer index where it applies.
  int GetRunOf(const VdmResultSectionInfo& element) const;

  int GetLayer() const { return iLayer; }
  void SetLayer(int layer) { iLayer = layer; }
  int GetNumLayerValues() const { return aiLayerValues.GetCount(); }
  const KxIntArray& GetLayerValues() const { return aiLayerValues; }
  void SetLayerValues(const KxIntArray& values) { aiLayerValues = values; }

  int iKind = 0;             // section kind
  int iNumLayers = 0;        // through-thickness positions of the element
  int iLayer = -1;           // layer index in the section-layer list; -1 per element
  int iID = -1;              // result-section ID in the section-layer list; -1 per element
  KxIntArray aiLayerValues;  // low parts of the element's "Link.Layers" entries
  int iLinkDataset = -1;     // index of the "Link.Section" dataset
  // A section layer of a kind whose elements list their own layer numbers: it offers the
  // number GetLayerValue(iLayer) (its layer values are the kind's numbers, ascending).
  bool bByNumber = false;
};

// Owns its records: removing, replacing or destroying deletes them.
class VdmResultSectionInfoPtrArray
    : public KxAEX<VdmResultSectionInfo*, KxANRC<VdmResultSectionInfo*>, KxADP*,
                   KxANP<VdmResultSectionInfo*, KxADP*>> {};

class VdmResultSectionSet {
 public:
  explicit VdmResultSectionSet(int linkDataset) : iLinkDataset(linkDataset) {}
  VdmResultSectionSet(const VdmResultSectionSet&) = delete;
  VdmResultSectionSet& operator=(const VdmResultSectionSet&) = delete;

  int GetLinkDataset() const { return iLinkDataset; }
  // One record per element of the "Link.Section" dataset.
  int GetNumSections() const { return apSections.GetSize(); }
  // Null for an element beyond the records.
  VdmResultSectionInfo* GetSection(int element) const;
  // The first section-layer record of that result-section ID, or null.
  VdmResultSectionInfo* FindSectionLayer(int id) const;
  // The result-section ID of every section layer, in order.
  void GetSectionIDs(KxIntArray& ids) const;
  // Deletes the records of both lists.
  void Clear();

  VdmResultSectionInfoPtrArray apSections;
  VdmResultSectionInfoPtrArray apSectionLayers;
  int iLinkDataset;
};

#endif
