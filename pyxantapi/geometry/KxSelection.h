// The records a pick travels in: the ray it starts from, the picked items and the list of
// hits. Picking of face sets fills them; the views and the selection read them.
#ifndef KXSELECTION_H
#define KXSELECTION_H

#include "KxObject.h"  // base class
#include "KxVector.h"  // held by value

class KxView;

// A located item of a part: pairs are (index, ID), -1 when unset; bytes 255 when unset.
class KxSelectItem : public KxObject {
 public:
  struct Pair {
    int iIdx = -1;
    int iID = -1;
  };

  KxSelectItem();
  KxSelectItem(const KxSelectItem& other);
  KxSelectItem& operator=(const KxSelectItem& other);

  unsigned char ubPartType = 0;
  Pair partTypeItem;
  int iPartTypeVersion = -1;
  int iGeometryID = -1;
  int iFEMModelID = -1;
  Pair part;
  Pair frame;
  Pair element;
  Pair node;
  int iPolygonIdx = -1;
  int iEdgeIdx = -1;
  unsigned char ubElementNode = 255;
  unsigned char ubElementFace = 255;
  unsigned char ubElementFaceNode = 255;
  KxVector intersectPoint;  // undefined (largest float) until set
};

// A hit: the item plus its distance along the pick ray.
class KxPickItem : public KxSelectItem {
 public:
  KxPickItem();
  KxPickItem(const KxPickItem& other);
  KxPickItem& operator=(const KxPickItem& other);

  float distance = 1e30f;
  bool addToSelection = true;
  int intValue = 0;
  void* pointerValue = nullptr;
};

// An owning list of hits.
class KxPickResult : public KxObject {
 public:
  KxPickResult();
  ~KxPickResult() override;
  KxPickResult(const KxPickResult&) = delete;
  KxPickResult& operator=(const KxPickResult&) = delete;

  // Appends a copy; with keep-all off the copy replaces the first item. False, with an
  // allocation-error report, when the item or the list cannot grow.
  bool Add(const KxPickItem& item);
  void Clear();
  int GetNumItems() const { return m_iNumItems; }
  // Null outside 0..count-1.
  KxPickItem* GetItem(int i) const;
  KxPickItem* GetFirstItem() const { return GetItem(0); }
  void SetKeepAll(bool keepAll) { m_bKeepAll = keepAll; }
  bool GetKeepAll() const { return m_bKeepAll; }

 private:
  KxPickItem** m_ppItems = nullptr;
  int m_iNumItems = 0;
  int m_iCapacity = 0;
  bool m_bKeepAll = true;
};

// The ray a pick starts from. Limits above 2.99e38 are not set.
class KxRaySpecification {
 public:
  KxRaySpecification();
  // A ray for the parts made from another: origin, direction and growth factor come
  // along; flags and tolerances are cleared and both limits unset.
  static KxRaySpecification DerivedFrom(const KxRaySpecification& other);

  KxVector rayPoint;
  KxVector rayVect;  // need not be unit length; distances are in units of it
  float fRayRadius = 0.005f;
  KxView* view = nullptr;
  int windowPosition[2];
  int pickScope = 2;
  float growthFactor = 0.0f;           // tolerance growth per unit distance from the eye
  unsigned char flags[3] = {0, 0, 0};  // flags[0]: polygon flag mask
  float pointTolerance = 0.0f;
  float lineTolerance = 0.0f;
  float nearLimit = 3.4028235e38f;
  float farLimit = 3.4028235e38f;

  unsigned char GetPolygonFlagMask() const { return flags[0]; }
  void SetPolygonFlagMask(unsigned char mask) { flags[0] = mask; }
};

#endif
