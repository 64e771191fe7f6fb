#pragma once
// The "case" commands.
#include "MqCommandModule.h"  // base class

class KxDatabase;

class MqCMViewcase : public MqCommandModule {
 public:
  MqCMViewcase();
  ~MqCMViewcase() override;

  // The view showing the case becomes current (mapped into a viewport when none shows
  // it there).
  int Activate(const KxString& name, bool bestMatch);
  // Selects the active case alone.
  int ActiveSelect();
  // A new case, "New Case" when the name is blank, made unique; id -1 takes the lowest
  // free one.
  int NewCase(const KxString& name, int id);
  // Refuses several matches; views showing the case show nothing afterwards.
  int DeleteCase(const KxString& name, bool bestMatch);
  int ShowLabelResults(unsigned char on);
  int OutOfRangeUndefined(unsigned char on);
  // The node keeps its undeformed place in the active case; by ID or by its index in the
  // part's nodes, which is checked against the part's node count.
  int FreezeNodeByID(const KxString& part, int id);
  int FreezeNodeByIndex(const KxString& part, int index);
  int FreezeNodeOff();
  // The active case takes the selections of the case with the ID.
  int CopySelections(int id);
  // Assigns the database to the selected cases (all cases with `allCases`; the active
  // case when none is selected), generates their display models and fits their views.
  int SetDatabase(const KxString& name, bool bestMatch, bool allCases);
  bool ApplyDatabaseToCase(KxDatabase* database, MqViewCase* viewCase);

 private:
  int FreezeNode(const KxString& part, int number, bool byID);
  // A switch of the active case: set, redraw its views, report the message, log.
  int SwitchActiveCase(int commandID, unsigned char on, void (MqViewCase::*set)(bool),
                       const KxString& message);
};
