#pragma once
// Helpers of the frame-generation tests: a frame-set manager over a pxfem data manager
// with a display link that records the views' validations, an info handler and a
// progress receiver that record what they are told, and the generation fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "KxAPISwitches.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxInfoHandler.h"
#include "KxString.h"
#include "pyxantapi/data/PxfemTestSupport.h"

// Result IDs of tests/data/pxfem/frames.pxfem as the data interface numbers them.
const KxResultID kFgTemperature(2, -1);  // per node, unit K
const KxResultID kFgPressure(3, -1);     // per element, unit Pa
const KxResultID kFgThickness(4, -1);    // per element node, unit mm
const KxResultID kFgVelocity(15, -1);    // vectors per node
const int kFgDisplacement = 10;
const int kFgEroded = 16;  // element 2 of the solids is hidden in state 3
const int kFgModel = 1;

inline std::string FgText(const KxString& s)
{
  int bytes = 0;
  char* text = s.ToUTF8(&bytes);
  std::string out = text ? text : "";
  delete[] text;
  return out;
}

// Thread-safe: databases generated at once (GenerateFrameSets) report from TBB workers.
class FgInfoHandler : public KxInfoHandler {
 public:
  void Message(int kind, const KxString& text) override
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.emplace_back(kind, FgText(text));
  }
  // How many messages of the kind begin with the text.
  int Count(int kind, const std::string& prefix) const
  {
    int n = 0;
    for (const auto& m : m_messages)
      if (m.first == kind && m.second.compare(0, prefix.size(), prefix) == 0) n++;
    return n;
  }
  int CountContaining(const std::string& text) const
  {
    int n = 0;
    for (const auto& m : m_messages)
      if (m.second.find(text) != std::string::npos) n++;
    return n;
  }
  std::vector<std::pair<int, std::string>> m_messages;

 private:
  std::mutex m_lock;
};

class FgProgress : public KxProgress {
 public:
  void SetProgress(int percent) override { m_percents.push_back(percent); }
  void SetMessage(const KxString& message) override { m_messages.push_back(FgText(message)); }
  // Aborts from the n-th question on (0: never).
  bool IsAborted() override { return m_abortAt > 0 && ++m_asked >= m_abortAt; }
  std::vector<int> m_percents;
  std::vector<std::string> m_messages;
  int m_abortAt = 0;
  int m_asked = 0;
};

class FgDisplayLink : public KxFrameSetDisplayLink {
 public:
  KxDataManager* GetDataManager() override { return m_dataManager; }
  KxInfoHandler* GetInfoHandler() override { return m_info; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int frameSetID) override { m_validated.push_back(frameSetID); }
  bool GetTwoSidedLighting(KxView*) override { return false; }
  KxDataManager* m_dataManager = nullptr;
  KxInfoHandler* m_info = nullptr;
  std::vector<int> m_validated;
};

inline std::string FgFixtureText()
{
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/pxfem/frames.pxfem", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One data manager with the pxfem interface, a frame-set manager whose views are
// recorded, and a recording info handler installed as the library's.
class FgSession {
 public:
  FgSession() : m_manager(nullptr)
  {
    m_link.m_dataManager = &m_pxfem.Manager();
    m_link.m_info = &m_info;
    m_manager.SetDisplayLink(&m_link);
    m_pxfem.Manager().SetUsedResultSource(&m_manager);
    m_oldInfo = KxAPIGetInfoHandler();
    KxAPISetCurrentInfoHandler(&m_info);
    m_info.SetDetail(true);
  }
  ~FgSession()
  {
    m_manager.RemoveAllFrameSets();
    m_pxfem.Manager().SetUsedResultSource(nullptr);
    KxAPISetCurrentInfoHandler(m_oldInfo);
  }
  FgSession(const FgSession&) = delete;
  FgSession& operator=(const FgSession&) = delete;

  KxDatabase* Open(const std::string& text = FgFixtureText(),
                   const std::string& name = "frames.pxfem")
  {
    return m_pxfem.Open(text, name);
  }
  // A frame set in the manager's list showing the database: all three states, the one
  // model; null when it cannot be made.
  KxFrameSet* AddFrameSet(KxDatabase* database, int id = 1)
  {
    KxFrameSet* frameSet = KxFrameSet::Create(id);
    if (!frameSet) return nullptr;
    if (m_manager.m_apFrameSets.Add(frameSet) < 0) return nullptr;
    KxFrameGenerator* g = frameSet->GetFrameGenerator();
    g->SetDatabaseID(database ? database->GetID() : 12345);
    g->SetStateIDs(KxIntArray(1, 2, 3));
    g->SetFEMModelID(kFgModel);
    return frameSet;
  }

  FgInfoHandler m_info;
  FgDisplayLink m_link;
  PxfemSession m_pxfem;
  KxFrameSetManager m_manager;

 private:
  KxInfoHandler* m_oldInfo = nullptr;
};

// A fixture whose frame set shows the fixture database (all three states, the one model)
// with the temperature as fringe result, not yet generated.
class FgFrameSetTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_database = m_session.Open();
    ASSERT_NE(nullptr, m_database);
    m_frameSet = m_session.AddFrameSet(m_database, m_frameSetID);
    ASSERT_NE(nullptr, m_frameSet);
    m_generator = m_frameSet->GetFrameGenerator();
    m_generator->SetFringeResultID(kFgTemperature);
  }
  KxPart* Part(int frame, int index) const { return m_frameSet->GetFrame(frame)->GetPart(index); }

  int m_frameSetID = 1;
  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxFrameGenerator* m_generator = nullptr;
};
