#pragma once
// What the benchmarks that generate frames share: a data manager whose only interface is
// one solver reader, the database it opens, and a frame-set manager wired to it that
// holds one frame set over that database (FEM model 1). No views.
#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFEMReader.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxString.h"

namespace benchsession {

// The data interface's ID of the scalar result of that name, or -1.
inline int ScalarResultID(const KxDatabase& database, const char16_t* name)
{
  const KxDataResultInfoINPArray& infos = database.GetMetaData()->m_apScalarInfo;
  for (int i = 0; i < infos.GetSize(); i++)
    if (infos[i] && infos[i]->m_sName == KxString(name)) return infos[i]->m_iID;
  return -1;
}

class NoViews : public KxFrameSetDisplayLink {
 public:
  KxDataManager* GetDataManager() override { return m_dataManager; }
  KxInfoHandler* GetInfoHandler() override { return nullptr; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }
  KxDataManager* m_dataManager = nullptr;
};

class FrameSession {
 public:
  // Takes the reader and the frame set (a plain one when null). Database() and FrameSet()
  // are null when a step failed.
  FrameSession(KxFEMReader* reader, const char16_t* name, KxFrameSet* frameSet = nullptr)
      : m_data(nullptr), m_manager(nullptr)
  {
    m_data.GetInterfaceDirectory()->AddInterface(new KxDataFEMInterface(reader, 1001, nullptr));
    m_database = m_data.OpenDatabase(0, KxString(name), nullptr);
    m_link.m_dataManager = &m_data;
    m_manager.SetDisplayLink(&m_link);
    m_data.SetUsedResultSource(&m_manager);
    if (!m_database) {
      // A frame set given for a database that did not open ends here.
      if (frameSet) KxRefCountClass::AddRef(frameSet), KxRefCountClass::Release(frameSet);
      return;
    }
    if (!frameSet) frameSet = KxFrameSet::Create(1);
    if (!frameSet || m_manager.m_apFrameSets.Add(frameSet) < 0) return;
    m_frameSet = frameSet;
    m_frameSet->GetFrameGenerator()->SetDatabaseID(m_database->GetID());
    m_frameSet->GetFrameGenerator()->SetFEMModelID(1);
  }
  ~FrameSession()
  {
    m_manager.RemoveAllFrameSets();
    m_data.SetUsedResultSource(nullptr);
  }
  FrameSession(const FrameSession&) = delete;
  FrameSession& operator=(const FrameSession&) = delete;

  KxDataManager& Data() { return m_data; }
  KxDatabase* Database() const { return m_database; }
  KxFrameSet* FrameSet() const { return m_frameSet; }
  KxFrameGenerator* Generator() const
  {
    return m_frameSet ? m_frameSet->GetFrameGenerator() : nullptr;
  }

 private:
  KxDataManager m_data;
  KxFrameSetManager m_manager;
  NoViews m_link;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
};

}  // namespace benchsession
