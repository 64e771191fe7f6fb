// Where an annotation is attached: to a node, an element's centroid, a node of an
// element, or a fixed point in space, and where that attachment lies in a given frame,
// so that the annotation follows the deformed model from frame to frame. A plain value.
//
// Kinds are the item kinds of picks and selections. 0 is none; 4 an element's centroid;
// 5 one node of an element (the sub-item is its local number); 11 and 12 the stored
// point; 13 the stored point, but only in frames of the state it was taken in (the
// key's c); every other kind the position the frame gives for the item.
#ifndef KXANCHORPOINT_H
#define KXANCHORPOINT_H

#include "KxIntPair.h"  // the item is held by value
#include "KxVector.h"   // the point is held by value

class KxFrame;

class KxAnchorPoint {
 public:
  KxAnchorPoint();

  void ResetKind() { m_iKind = 0; }
  int GetKind() const { return m_iKind; }
  void SetKind(int kind) { m_iKind = kind; }
  KxPartItem& GetItem() { return m_item; }
  const KxPartItem& GetItem() const { return m_item; }
  void SetItem(const KxPartItem& item) { m_item = item; }
  KxVector& GetPoint() { return m_point; }
  const KxVector& GetPoint() const { return m_point; }
  void SetPoint(const KxVector& point) { m_point = point; }

  // The displayed position in the frame; reference is the point of the drawing the
  // annotation is drawn in, from which the part chooses the nearest element face.
  // Undefined (all coordinates the largest float) when the anchor has no place there.
  KxVector GetPosition(const KxFrame* frame, const KxVector& reference) const;
  // The item's position as the frame reports it, without the special handling of
  // element centroids and nodes and without the state check of kind 13.
  KxVector GetItemPosition(const KxFrame* frame) const;

 private:
  int m_iKind = 0;
  KxPartItem m_item;
  KxVector m_point;
};

#endif
