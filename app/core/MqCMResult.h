#pragma once
// The "result" commands: which state the active case shows, which results it draws as
// fringes, contour lines, displacements and vectors, its result section, when its
// selection is applied, and the sampling of result values on a grid into a text file.
#include <vector>

#include "MqCommandModule.h"  // base class

class KxDataResultInfo;
class KxDatabaseMetaData;

class MqCMResult : public MqCommandModule {
 public:
  MqCMResult();
  ~MqCMResult() override;

  int SetState(const KxString& name, bool bestMatch);
  int FirstState();
  int LastState();
  // "none" (any case) clears the selection of that kind.
  int SetFringes(const KxString& name, bool bestMatch);
  int SetContourLines(const KxString& name, bool bestMatch);
  int SetDisplacement(const KxString& name, bool bestMatch);
  int SetVector(const KxString& name, bool bestMatch);
  int AddVector(const KxString& name, bool bestMatch);
  // "all" (any case) removes every vector.
  int DeleteVector(const KxString& name, bool bestMatch);
  int SetSection(const KxString& name, bool bestMatch);
  int Apply();
  int SetAutoApply(unsigned char on);
  // nx × ny × nz points over the case's box (part index below 0) or the box of that part
  // of the current frame; one line "x\ty\tz\tvalue" per point, "N/A" where undefined.
  int Sample(const KxString& fileName, int nx, int ny, int nz, int partIndex);

  // Hands a changed selection to the frame generator and rebuilds the frames; with
  // `force` even when nothing changed. 257 when nothing was applied.
  int ApplyResultSelection(bool force, bool verbose);
  bool GetAutoApply();
  // Kind 0 scalar, 1 vector, 2 displacement; reports why when nothing is found.
  const KxDataResultInfo* FindResult(MqViewCase* viewCase, int kind, const KxString& name,
                                     bool bestMatch);
  const KxDatabaseMetaData* GetCaseMetaData();
  // For readers whose state names carry times: the name whose first number lies nearest
  // to the text's first number (the first of equals); -1 when the text has none.
  static int ClosestStateByNumber(const std::vector<KxString>& names, const KxString& text);

 private:
  // Steps shared by fringes, contour lines, displacement and vector: the ID to select
  // (-1 for "none"), or false after a reported failure with `result` set.
  bool ResolveName(MqViewCase* viewCase, int kind, const KxString& name, bool bestMatch,
                   bool sectionCheck, const char16_t* noneMessage, const char16_t* selectedMessage,
                   int* id, int* result);
  // Result of a selection change: applies when the case applies automatically; tells the
  // panels when something changed or the result is even.
  int Finish(bool changed, int notification);
  // The object of the result becomes the one selected object of its class in the case.
  void SelectAlone(MqViewCase* viewCase, int objectType, int id);
  // The part switches that follow an applied selection.
  void FollowPartSwitches(MqViewCase* viewCase, bool verbose);
};
