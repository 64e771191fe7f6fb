#pragma once
// The object classes of one view case: the result fields, parts, sets and the scene
// objects of the case.
#include "MqObjectClassManager.h"

class MqViewCaseOCManager : public MqObjectClassManager {
 public:
  explicit MqViewCaseOCManager(MqViewCase* viewCase);
  ~MqViewCaseOCManager() override;

  bool CreateClasses() override;
  MqViewCase* GetViewCase() const override { return m_pViewCase; }

 private:
  MqViewCase* m_pViewCase;
};
