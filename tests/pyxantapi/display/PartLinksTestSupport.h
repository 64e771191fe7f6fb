// The frame and view layers as one part sees them, for drawing a part without a frame
// set: one attribute record for every part, one legend handler, one draw-settings record
// and a fixed frame-set ID. Any non-null frame answers with the same stand-in frame set,
// which is never followed.
#pragma once

#include "KxColorLegendHandler.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"

class KxTestPartLinks : public KxPartOwnerLink, public KxPartDrawLink {
 public:
  explicit KxTestPartLinks(int frameSetID) : frameSetID(frameSetID) {}

  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    return frame ? reinterpret_cast<KxFrameSet*>(const_cast<int*>(&m_tag)) : nullptr;
  }
  KxDataState* GetDataState(const KxFrame*) const override { return nullptr; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    return const_cast<KxFrameSetPartAttributes*>(&attributes);
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings* out) const override
  {
    *out = view;
  }
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues* out) const override
  {
    out->frameSetID = frameSetID;
    out->legendHandler = const_cast<KxColorLegendHandler*>(&handler);
  }

  const int frameSetID;
  KxFrameSetPartAttributes attributes;
  KxPartDrawSettings view;
  KxColorLegendHandler handler;

 private:
  int m_tag = 0;
};
