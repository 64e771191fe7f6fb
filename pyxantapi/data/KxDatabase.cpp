#include "KxDatabase.h"

#include <new>

#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"

KxDatabase::KxDatabase()
{
  SetClassName("KxDatabase");
  m_pMetaData = new (std::nothrow) KxDatabaseMetaData(this);
  m_pSetManager = new (std::nothrow) KxDataSetManager(this);
  m_paStates = new (std::nothrow) KxDataStateRCArray;
  if (m_paStates) m_paStates->SetParent(this);
}

KxDatabase::~KxDatabase()
{
  // States go first: their models may still ask the metadata and the sets.
  delete m_paStates;
  delete m_pSetManager;
  delete m_pMetaData;
}
