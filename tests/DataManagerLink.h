#pragma once
// The frame sets' way to the data manager, as the display manager gives it in the
// application, for the tests and fuzz harnesses that run frame generation without views.
#include "KxFrameSetManager.h"

namespace testlinks {

class DataManagerLink : public KxFrameSetDisplayLink {
 public:
  explicit DataManagerLink(KxDataManager* data) : m_data(data) {}
  KxDataManager* GetDataManager() override { return m_data; }
  KxInfoHandler* GetInfoHandler() override { return nullptr; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }

 private:
  KxDataManager* m_data;
};

}  // namespace testlinks
