// Display attributes of one part as a frame set applies them. Only the part's identity
// lives here so far; the attribute values join it with the frame sets that use them.
#ifndef KXFRAMESETPARTATTRIBUTES_H
#define KXFRAMESETPARTATTRIBUTES_H

#include "KxObject.h"  // base class

class KxFrameSetPartAttributes : public KxObject {
 public:
  KxFrameSetPartAttributes();
  ~KxFrameSetPartAttributes() override;

  // Every value, the part IDs included.
  virtual void CopyFrom(const KxFrameSetPartAttributes& other);

  void GetPartIDs(int* partID, int* modelID) const;
  void SetPartIDs(int partID, int modelID);

 private:
  int m_iPartID = -1;
  int m_iModelID = -1;
};

#endif
