#include "KxDatabase.h"

#include <new>

#include "KxDatabaseMetaData.h"

KxDatabase::KxDatabase()
{
  SetClassName("KxDatabase");
  m_pMetaData = new (std::nothrow) KxDatabaseMetaData(this);
}

KxDatabase::~KxDatabase()
{
  delete m_pMetaData;
}
