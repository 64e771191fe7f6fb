#pragma once
// Sensors: tables a solver writes beside its results, one row per time with a measuring
// point's position and values, read through a data interface that holds exactly one 2D
// table, grouped, and drawn by a view case as spheres at the positions of the current
// time, coloured by the value column that matches the scalar result shown.
#include <memory>  // the groups own their files, the list its groups
#include <vector>

#include "KxArray.h"  // the columns' values, steps, times and positions
#include "KxString.h"

class KxDataManager;
class KxDrawContext;
class MqViewCase;

class MqSensorValueColumn {
 public:
  int m_iColumnIndex = -1;
  KxString m_sName;
  KxFloatArray m_afValues;
};

class MqSensorFile {
 public:
  // Reads the table with the data manager's interfaces. It needs "TIME", "X", "Y" and
  // "Z" columns (any letter case) of equal length, "STEP" is optional; every other column
  // is a value column. False, with nothing kept, when the file is no such table.
  bool Read(const KxString& fileName, KxDataManager* data);
  bool Reload(KxDataManager* data);

  const KxString& GetFileName() const { return m_sFileName; }
  int GetNumValueColumns() const { return int(m_apColumns.size()); }
  const MqSensorValueColumn& GetValueColumn(int index) const { return *m_apColumns[size_t(index)]; }
  const KxIntArray& GetSteps() const { return m_aiSteps; }
  const KxFloatArray& GetTimes() const { return m_afTimes; }
  const KxVectorArray& GetPositions() const { return m_aPositions; }
  // The row whose time lies nearest (the first on ties); -1 without rows.
  int FindNearestRow(float time) const;
  // The value column whose heading equals the name without case; null when none.
  const MqSensorValueColumn* FindValueColumn(const KxString& name) const;

 private:
  void Clear();

  KxString m_sFileName;
  std::vector<std::unique_ptr<MqSensorValueColumn>> m_apColumns;
  KxIntArray m_aiSteps;
  KxFloatArray m_afTimes;
  KxVectorArray m_aPositions;
};

class MqSensorGroup {
 public:
  // Reads each file in order; false at the first that cannot be read.
  bool LoadFiles(const KxStringArray& fileNames, KxDataManager* data);
  bool ReloadFiles(KxDataManager* data);

  bool m_bVisible = true;
  bool m_bAllSteps = false;
  unsigned char m_aubColor[3] = {0, 255, 255};
  float m_fSize = 0.005f;
  int m_iRelativeSize = 1;
  KxString m_sName;

  int GetNumFiles() const { return int(m_apFiles.size()); }
  const MqSensorFile& GetFile(int index) const { return *m_apFiles[size_t(index)]; }

 private:
  std::vector<std::unique_ptr<MqSensorFile>> m_apFiles;
};

class MqSensorGroupList {
 public:
  // A group with the initial settings and the files; not added when a file cannot be
  // read.
  bool AddGroup(KxStringArray fileNames, const KxString& name, KxDataManager* data);
  // Every file of every group read again; false at the first failure.
  bool ReloadAll(KxDataManager* data);
  // Draws the visible groups of the case at the frame (nothing while its sensors are
  // hidden); true.
  bool Draw(KxDrawContext* context, MqViewCase* viewCase, int frameIndex);
  bool AnyVisible(const MqViewCase* viewCase) const;

  int GetNumGroups() const { return int(m_apGroups.size()); }
  MqSensorGroup* GetGroup(int index) const
  {
    return index >= 0 && index < GetNumGroups() ? m_apGroups[size_t(index)].get() : nullptr;
  }
  bool RemoveGroup(int index);
  int GetGroupNumber() const { return m_iGroupNumber; }
  int IncrementGroupNumber() { return ++m_iGroupNumber; }

 private:
  std::vector<std::unique_ptr<MqSensorGroup>> m_apGroups;
  int m_iGroupNumber = 1;
};
