#pragma once
/* What the bridge's conversion files share: the progress step that comes
 * before each part of the work. */

#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_LibFrame.h"

/* Writes the text of the part about to be read into the progress text and runs
 * the interruption check: true when an interruption was asked for, and the
 * caller returns at once, keeping what was built (no error code is set). */
inline bool vdm_odbInterrupted(vdm_ABALib* p, const char* text)
{
  vdm_LibFrameSetText(&p->frame, text);
  return vdm_LibFrameProgress(&p->frame) != 0;
}
