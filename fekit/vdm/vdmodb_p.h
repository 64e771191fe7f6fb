#pragma once
/* What the bridge's conversion files share: the progress step that comes
 * before each part of the work, and the dataset read behind the guarded
 * entry. */

#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"

#include <string>

/* Writes the text of the part about to be read into the progress text and runs
 * the interruption check: true when an interruption was asked for, and the
 * caller returns at once, keeping what was built (no error code is set). */
inline bool vdm_odbInterrupted(vdm_ABALib* p, const char* text)
{
  vdm_LibFrameSetText(&p->frame, text);
  return vdm_LibFrameProgress(&p->frame) != 0;
}

/* The library's dataset count, as the open records it after each declaration. */
inline int vdm_odbDatasetCount(vdm_ABALib* p)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  return n;
}

/* Reads dataset idst of the open database into data (arguments as
 * vdm_odbReadGuarded); the interface's errors are thrown to the guard. */
void vdm_odbReadDataset(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets);

/* The job's creation time "weekday month day time year" as the parameter text
 * keeps it: the time of day is the fourth word, the date the second and third
 * words and the text after the last blank (missing words are empty). */
void vdm_odbSplitCreationTime(const std::string& text, std::string* time, std::string* date);
