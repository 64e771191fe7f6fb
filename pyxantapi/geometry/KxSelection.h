// The records a pick travels in: the ray it starts from, the picked items and the list of
// hits. Picking of face sets fills them; the views and the selection read them.
#ifndef KXSELECTION_H
#define KXSELECTION_H

#include "KxIntPair.h"  // part keys and part items are returned by value
#include "KxObject.h"   // base class
#include "KxPlane.h"    // the ray's clip planes are held by value
#include "KxString.h"   // labels and texts
#include "KxVector.h"   // held by value

class KxFrameSet;
class KxView;

// The kinds of item a pick or a selection works at.
enum KxSelectItemType {
  KX_SELECT_NONE = 0,
  KX_SELECT_NODE = 1,
  KX_SELECT_POLYGON = 2,
  KX_SELECT_POLYGON_EDGE = 3,
  KX_SELECT_ELEMENT = 4,
  KX_SELECT_ELEMENT_NODE = 5,
  KX_SELECT_ELEMENT_FACE = 6,
  KX_SELECT_ELEMENT_FACE_NODE = 7,
  KX_SELECT_ELEMENT_EDGE = 8,
  KX_SELECT_PART = 9,
  KX_SELECT_INTERSECTION = 10,
  KX_SELECT_3D_COORDINATE = 11,
  KX_SELECT_2D_COORDINATE = 12
};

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
  // Every field; the point with the tolerant vector comparison.
  bool operator==(const KxSelectItem& other) const;
  bool operator!=(const KxSelectItem& other) const { return !(*this == other); }

  // Per item kind: whether the item names something of that kind, and its index, ID and
  // sub-index (the byte as stored, so 255 when unset). -1 / false for kinds without a
  // field.
  bool IsValid(int kind) const;
  int GetIndex(int kind) const;
  int GetID(int kind) const;
  int GetSubIndex(int kind) const;
  // False for kinds without such a field.
  bool SetIndex(int value, int kind);
  bool SetID(int value, int kind);
  // This is the stored item, other the item looked for. Exact: everything that places the
  // item must be equal (the frame is never compared). Otherwise other is a pattern whose
  // unset values (-1, 255) match anything; the part type always counts.
  bool Matches(const KxSelectItem& other, int kind, bool exact) const;
  // (geometry ID, part ID).
  KxIntCoord2D GetPartKey() const;
  // The item as a part item of the kind: false when the kind needs an index and the item
  // has none (the part kind needs none).
  bool GetPartItem(KxPartItem& out, int kind) const;
  // Only the key's geometry and part ID and the kind's index are written.
  void FillPartItemIndex(KxPartItem& out, int kind) const;
  // The index among the frame's parts of the part the item lies in; parts of cut planes,
  // iso-surfaces and cut surfaces are found through their owner. -1 when any of frame,
  // owner or part is missing: the indices may come from stored files or commands.
  int GetFramePartIndex(const KxFrameSet* frameSet) const;
  // The item's position from its part in its frame; false when frame or part is missing
  // or the item cannot be converted for the kind.
  bool GetPosition(const KxFrameSet* frameSet, KxPartItem& scratch, int kind, KxVector* out) const;

  static KxString GetItemTypeName(int kind);
  // The ID when it is known, else "<part>:#<index>" counting from 1.
  static KxString FormatNodeLabel(int id, int index, int partIndex);
  static KxString FormatElementLabel(int id, int index, int partIndex);
  KxString GetItemText(int kind) const;
  // The kind's name, a blank and the item text.
  KxString GetDescription(int kind) const;
  void Dump() override;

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
  // Adds the other result's items in order; with keep-all off only its first.
  bool AddAll(const KxPickResult& other);
  // Keeps only the hits at the smallest distance seen, in arrival order: a closer hit
  // replaces them, an equal one joins them, a farther one is dropped (true).
  bool AddIfCloser(const KxPickItem& item);
  // The same for a whole result, judged by its first item.
  bool MergeIfCloser(const KxPickResult& other);
  void Clear();
  int GetNumItems() const { return m_iNumItems; }
  // Null outside 0..count-1.
  KxPickItem* GetItem(int i) const;
  KxPickItem* GetFirstItem() const { return GetItem(0); }
  void SetKeepAll(bool keepAll) { m_bKeepAll = keepAll; }
  bool GetKeepAll() const { return m_bKeepAll; }

  // Setters applied to every item; pairs are (index, ID).
  void SetPartForAll(const KxIntPair& part);
  void SetFrameIndexForAll(int index);
  void SetFrameIDForAll(int id);
  void SetGeometryIDForAll(int id);
  void SetFEMModelIDForAll(int id);
  void SetPartTypeItemForAll(const KxIntPair& item);
  void SetPartItemVersionForAll(int version);

 private:
  KxPickItem** m_ppItems = nullptr;
  int m_iNumItems = 0;
  int m_iCapacity = 0;
  bool m_bKeepAll = true;
};

class KxMatrix4;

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
  // The planes that clip the drawn scene, as GL keeps them: a point on the negative side
  // of one (ax + by + cz + d < 0) is not drawn, so a hit there is not picked.
  static const int kMaxClipPlanes = 8;
  int numClipPlanes = 0;
  KxPlane clipPlanes[kMaxClipPlanes];

  // False when the ray already holds kMaxClipPlanes planes.
  bool AddClipPlane(const KxPlane& plane);
  bool IsClipped(const KxVector& p) const;
  // The planes for a ray carried into other coordinates: `toRay` maps those coordinates
  // into the ray's present ones (a part's total transformation, say).
  void TransformClipPlanes(const KxMatrix4& toRay);

  unsigned char GetPolygonFlagMask() const { return flags[0]; }
  void SetPolygonFlagMask(unsigned char mask) { flags[0] = mask; }
  bool HasWindowPosition() const
  {
    return windowPosition[0] != 2147483647 && windowPosition[1] != 2147483647;
  }
  void Dump() const;
};

#endif
