// The display colour of one item set within one frame set. The frame set keeps one per
// set of its database, gives a new set the colour of its position in a 13-colour table,
// keeps the colour of a set that survives an update, and saves and restores it through
// property groups of class 113.
#ifndef KXFRAMESETSETATTRIBUTES_H
#define KXFRAMESETSETATTRIBUTES_H

#include "KxColor.h"   // KxColor3ub held by value
#include "KxObject.h"  // base class

class KxPropertyGroup;
class KxPropertyGroupAPI;

// The table entry of an index: entry 0 for a negative index, else entry index mod 13.
KxColor3ub GetSetColorByIndex(int index);

class KxFrameSetSetAttributes : public KxObject {
 public:
  // Set ID -1, colour entry 0.
  KxFrameSetSetAttributes();
  ~KxFrameSetSetAttributes() override;

  // Copies the set ID and the colour.
  virtual void CopyFrom(const KxFrameSetSetAttributes& other);
  virtual void SetColorIndex(int index);

  // Takes the colour from property 11001 (a later one wins); the set ID stays. True.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);
  // Class 113, object IDs (frame-set ID, set ID), the colour as property 11001. True.
  bool FillPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const;

  // Plain fields the owning frame set reads and writes.
  int m_iSetID = -1;
  KxColor3ub m_color;
};

#endif
