#pragma once
// Progress reports and abort polling of long operations (reading files, opening
// databases, generating frames, exporting). The caller passes a receiver down, possibly
// null; the free functions below accept null, so every operation can report without
// testing for a receiver first.
//
// A sub-operation reports 0-100 % of its own work. Before calling it, the caller narrows
// the receiver to the part of its own scale the sub-operation covers:
//   KxProgressRange saved;
//   KxProgressBeginSubRange(progress, saved, 20, 60);
//   ReadStates(progress);  // its 0..100 lands on 20..60 of the whole
//   KxProgressEndSubRange(progress, saved);
// Receivers are used on the GUI thread only.
#include "KxObject.h"

class KxString;

// A receiver's range as saved by KxProgressBeginSubRange.
class KxProgressRange {
 public:
  KxProgressRange() = default;
  KxProgressRange(int start, int end) : m_iStart(start), m_iEnd(end) {}

  int m_iStart = 0;
  int m_iEnd = 0;
};

// The base receiver reports nothing and never aborts; a plain one on the stack serves as
// a silent receiver. The status bar of the Qt layer derives from it.
class KxProgress : public KxObject {
 public:
  KxProgress();
  ~KxProgress() override;

  // Percent of the whole operation (already mapped through the open sub-ranges).
  virtual void SetProgress(int percentOfWhole);
  virtual bool IsAborted();
  virtual void SetMessage(const KxString& message);

  // The percentage of the whole for p % of the current sub-range. The full range 0-100
  // passes p through unchanged; otherwise (end - start) * (p / 100) + 0.5 in single
  // precision, truncated toward zero, plus start. Nothing is clamped to 0-100; only a
  // result beyond the int range saturates.
  int MapPercent(int p) const;

  KxProgressRange GetRange() const { return KxProgressRange(m_iRangeStart, m_iRangeEnd); }
  int GetNesting() const { return m_iNesting; }

 private:
  // The range and the nesting change only by bracketing a sub-operation.
  friend void KxProgressBeginSubRange(KxProgress*, KxProgressRange&, int, int);
  friend void KxProgressEndSubRange(KxProgress*, const KxProgressRange&);

  int m_iRangeStart = 0;
  int m_iRangeEnd = 100;
  int m_iNesting = 0;
};

// Null receiver: nothing. Otherwise the mapped percentage goes to SetProgress.
void KxProgressSetPercent(KxProgress* progress, int percent);
// Step i of n: i * 100 / n in integer division, or 100 when n is 0 or i * 100 is
// negative; then as KxProgressSetPercent.
void KxProgressSetStep(KxProgress* progress, int i, int n);
// Null receiver: false. An aborted receiver: true, and it gets no report. Otherwise the
// mapped percentage is reported and the result is false.
bool KxProgressSetPercentAndCheckAbort(KxProgress* progress, int percent);
bool KxProgressIsAborted(KxProgress* progress);
void KxProgressMessage(KxProgress* progress, const KxString& message);
// The format comes from code, never from outside text (wide rules: "%s" takes wide text).
void KxProgressMessageF(KxProgress* progress, const char16_t* format, ...);
// Narrows the receiver to start..end percent of its current range and saves the range
// it had in `saved`; a null receiver only sets `saved` to 0..100.
void KxProgressBeginSubRange(KxProgress* progress, KxProgressRange& saved, int startPercent,
                             int endPercent);
void KxProgressBeginSubRange(KxProgress* progress, KxProgressRange& saved,
                             const KxProgressRange& percents);
// Restores the saved range and closes one nesting level.
void KxProgressEndSubRange(KxProgress* progress, const KxProgressRange& saved);
// 0 for a null receiver.
int KxProgressGetNesting(KxProgress* progress);
