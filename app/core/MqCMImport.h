#pragma once
// The "import" command: image files into the data manager's image store.
#include "MqCommandModule.h"  // base class

class MqCMImport : public MqCommandModule {
 public:
  MqCMImport();
  ~MqCMImport() override;

  int LoadImageFile(const KxString& fileName);
};
