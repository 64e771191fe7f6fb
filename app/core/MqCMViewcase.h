#pragma once
// The "case" commands.
#include "MqCommandModule.h"  // base class

class KxDatabase;

class MqCMViewcase : public MqCommandModule {
 public:
  MqCMViewcase();
  ~MqCMViewcase() override;

  // Selects the active case alone.
  int ActiveSelect();
  // Assigns the database to the selected cases (all cases with `allCases`; the active
  // case when none is selected), generates their display models and fits their views.
  int SetDatabase(const KxString& name, bool bestMatch, bool allCases);
  bool ApplyDatabaseToCase(KxDatabase* database, MqViewCase* viewCase);
};

// Databases whose name matches: the exact name, else with `bestMatch` the names that hold
// the text in any letter case. Returns how many; `first` receives the first.
int MqFindDatabasesByName(const KxString& name, bool bestMatch, KxDatabase** first);
