#pragma once
// Allocation of the frames layer's own objects (frames, parts, legends, attribute records,
// managers, the generator's temporaries) through one helper, so that tests can make a
// chosen allocation fail. Linux overcommits memory, so the out-of-memory paths of the
// frame set and the frame generator cannot be reached any other way without undefined
// behaviour.
//
// Two triggers, both checked by every KxFramesNew:
//  - the foundation's countdown (KxSetAllocationFailure in KxObject.h), which also
//    strikes inside strings and arrays;
//  - a countdown of this layer bound to one allocation site name (the function text
//    given to KxFramesNew, e.g. "KxFrameSet::CreateFrame()"), so that a test can fail,
//    say, the second part-attribute record without counting every array growth before
//    it. A null site counts every site of this layer.
// Both countdowns are atomic: the frame-set manager's parallel generation may allocate
// on several threads at once.
#include <new>      // std::nothrow
#include <utility>  // std::forward

#include "KxObject.h"  // KxAllocationFailsNow

// Arms the site countdown: the n-th allocation from now at the named site (null: at any
// site of this layer) fails; 0 turns it off. The site text is copied. Returns how many
// allocations the previous setting still had to go.
int KxSetFramesAllocationFailure(const char* site, int n);
// Asked by KxFramesNew before it allocates: true when this allocation must fail.
bool KxFramesAllocationFailsNow(const char* site);

// A new T, or null when memory ran out or a test made this site fail. Reporting the
// failure is the caller's job (its error record or KxReportAllocError).
template <class T, class... Args>
T* KxFramesNew(const char* site, Args&&... args)
{
  if (KxFramesAllocationFailsNow(site) || KxAllocationFailsNow()) return nullptr;
  return new (std::nothrow) T(std::forward<Args>(args)...);
}
