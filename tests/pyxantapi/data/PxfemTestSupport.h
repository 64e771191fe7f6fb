#pragma once
// Helpers of the data-interface tests: a pxfem text written to a private folder and
// opened through a data manager whose only prototype is the FEM interface over the
// pxfem reader, and a progress receiver that records what it is told.
#include <fstream>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxFixtureFEMReader.h"
#include "KxProgress.h"

class PxfemSession {
 public:
  // queryByReader: the reader answers result queries itself.
  explicit PxfemSession(bool queryByReader = false) : m_manager(nullptr)
  {
    KxError::SetReporting(false);
    m_manager.GetInterfaceDirectory()->AddInterface(
        new KxDataFEMInterface(new KxFixtureFEMReader(queryByReader), 1001, nullptr));
  }
  ~PxfemSession() { KxError::SetReporting(true); }
  PxfemSession(const PxfemSession&) = delete;
  PxfemSession& operator=(const PxfemSession&) = delete;

  // Writes the text under the name (replacing an earlier file) and gives its path.
  KxString Write(const std::string& text, const std::string& name = "model.pxfem")
  {
    std::ofstream(m_folder.File(name), std::ios::binary) << text;
    return m_folder.KxFile(name);
  }
  void Remove(const std::string& name = "model.pxfem") { std::remove(m_folder.File(name).c_str()); }
  // Writes and opens; null when the open fails (the manager's error tells why).
  KxDatabase* Open(const std::string& text, const std::string& name = "model.pxfem")
  {
    return m_manager.OpenDatabase(0, Write(text, name), nullptr);
  }
  KxDataManager& Manager() { return m_manager; }

 private:
  TempFolder m_folder;
  KxDataManager m_manager;
};

// The FEM interface of an open database.
inline KxDataFEMInterface* PxfemInterface(KxDatabase* database)
{
  return database ? dynamic_cast<KxDataFEMInterface*>(database->GetInterface()) : nullptr;
}

// The ID of the first metadata record of the list with the name; -1 when none.
inline int PxfemResultID(const KxDataResultInfoINPArray& list, const char16_t* name)
{
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i] && list[i]->m_sName == KxString(name)) return list[i]->m_iID;
  return -1;
}

// The message of the innermost error of a chain.
inline std::string PxfemRootMessage(const KxErrorBase& holder)
{
  const KxError* error = holder.GetErrorRecord();
  while (error && error->GetCause()) error = error->GetCause();
  if (!error) return std::string();
  int bytes = 0;
  char* text = error->GetMessage().ToUTF8(&bytes);
  std::string out = text ? text : "";
  delete[] text;
  return out;
}

class PxfemProgress : public KxProgress {
 public:
  void SetProgress(int percent) override { m_reports.push_back(percent); }
  std::vector<int> m_reports;
};

// The fixture of the tests in one text: one reader geometry of three groups (ungrouped,
// grouped by material with a material without elements, ungrouped), two variants,
// three states, a result of each kind with values for state 1.
inline std::string PxfemModelText()
{
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/pxfem/model.pxfem", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
