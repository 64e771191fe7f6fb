/*
 * Adds three regular grid switches to the frame set part attributes; SetDefaults and CopyFrom run
 * the base version before handling them.
 */
#include "KxFrameSetPartAttributes.h"

KxCutPlanePartAttributes::KxCutPlanePartAttributes()
{
  SetClassName("KxCutPlanePartAttributes");
  // The base constructor ran the base defaults; the grid switches take theirs.
  SetDefaults(-1);
}

void KxCutPlanePartAttributes::SetDefaults(int partIndex)
{
  KxFrameSetPartAttributes::SetDefaults(partIndex);
  showRegularGridLines = false;
  showRegularGridVectors = true;
  showRegularGridLabels = false;
}

void KxCutPlanePartAttributes::CopyFrom(const KxCutPlanePartAttributes& other)
{
  // A switch added to this class needs its own line below, or the target keeps its old value.
  KxFrameSetPartAttributes::CopyFrom(other);
  showRegularGridLines = other.showRegularGridLines;
  showRegularGridVectors = other.showRegularGridVectors;
  showRegularGridLabels = other.showRegularGridLabels;
}
