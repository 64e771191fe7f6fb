#pragma once
// The "project" commands: new, close, open, save and save-as.
#include "MqCommandModule.h"  // base class

class MqCMProject : public MqCommandModule {
 public:
  MqCMProject();
  ~MqCMProject() override;

  int New(bool withDefaults);
  int Close();
  int Open(const KxString& fileName);
  int Save();
  int SaveAs(const KxString& fileName);
};
