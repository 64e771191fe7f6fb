#pragma once
// A database of the application's data manager with results and sections as the tests
// need them; removed with the object. Needs the test application (apptest::AppTest).
#include <initializer_list>

#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"

namespace apptest {

class ResultDatabase {
 public:
  // Scalars "Stress" (sections Top, Bottom), "Temperature", "Strain" (Bottom fibre);
  // the vector "Velocity".
  ResultDatabase() : ResultDatabase(kID, true) {}
  // Without `standardResults` the lists start empty (sections are always there).
  ResultDatabase(int id, bool standardResults) : m_iID(id)
  {
    m_database = new MqDatabase;
    m_database->SetID(id);
    KxDatabaseMetaData* meta = m_database->GetMetaData();
    AddSection(meta, 1, u"Top");
    AddSection(meta, 2, u"Bottom");
    AddSection(meta, 3, u"Bottom fibre");
    if (standardResults) {
      AddResult(meta->m_apScalarInfo, 1, u"Stress", {1, 2});
      AddResult(meta->m_apScalarInfo, 2, u"Temperature", {});
      AddResult(meta->m_apScalarInfo, 4, u"Strain", {3});
      AddResult(meta->m_apVectorInfo, 1, u"Velocity", {});
    }
    MqGetDataManager()->AddDatabase(m_database);
  }
  ~ResultDatabase() { MqGetDataManager()->DeleteDatabase(m_iID); }
  ResultDatabase(const ResultDatabase&) = delete;
  ResultDatabase& operator=(const ResultDatabase&) = delete;

  KxDatabaseMetaData* Meta() { return m_database->GetMetaData(); }

  static KxDataResultInfo* AddResult(KxDataResultInfoINPArray& list, int id, const char16_t* name,
                                     std::initializer_list<int> sections, bool group = false,
                                     int mapping = 99)
  {
    auto* result = new KxDataResultInfo;
    result->m_iID = id;
    result->m_sName = name;
    result->m_sOrigName = name;
    result->m_bGroup = group;
    result->m_mappingType = mapping;
    for (int s : sections) result->m_aiResultSectionIDs.Add(s);
    list.Add(result);
    return result;
  }

  static const int kID = 77;

 private:
  static void AddSection(KxDatabaseMetaData* meta, int id, const char16_t* name)
  {
    auto* section = new KxDataResultSectionInfo;
    section->m_iID = id;
    section->m_sName = name;
    meta->m_apResultSectionInfo.Add(section);
  }

  int m_iID;
  MqDatabase* m_database = nullptr;
};

}  // namespace apptest
