#pragma once
// "*VIEWPOINTS": a sequence of stored viewpoints, one per step, each three vectors with
// a step number, a name and a time. Read from text and binary files; it cannot be
// written. The block does not interpret the vectors.
#include "KxArray.h"
#include "KxOKxFBlocks.h"
#include "KxString.h"
#include "KxVector.h"

class KxFViewpointBlock : public KxFBlock {
 public:
  KxFViewpointBlock(KxFParser* parser, int id);
  ~KxFViewpointBlock() override;

  // Text: every step holds exactly three vector lines of three values, and vector lines
  // need a "%STEP" line before them. Binary: the header record.
  bool ParseBlock() override;
  // A binary step count that the data section cannot hold is refused before anything is
  // allocated.
  bool ReadBlock() override;
  // Always false: the block cannot be written.
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumSteps; }
  // Drops the per-step data; the step count and the name stay.
  void FreeBlock() override;

  // The three vectors of a step, reading the block first when needed; false for a step
  // outside 0 .. GetNumItems() - 1 (nothing recorded) or when the read fails.
  bool GetViewpoint(int step, KxVector* first, KxVector* second, KxVector* third);
  const KxString& GetName() const { return m_sName; }
  // Valid after ReadBlock, for 0 <= step < GetNumItems().
  const KxString& GetStepName(int step) const { return m_asStepNames[step]; }
  float GetStepTime(int step) const { return m_afStepTimes[step]; }
  int GetStepNumber(int step) const { return m_aiStepNumbers[step]; }

  KxString m_sName;
  int m_iNumSteps = 0;

 private:
  KxVectorArray m_aViewpoints;  // three per step
  KxStringArray m_asStepNames;
  KxFloatArray m_afStepTimes;
  KxIntArray m_aiStepNumbers;
};
