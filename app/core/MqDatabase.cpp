#include "MqDatabase.h"

#include <filesystem>
#include <system_error>

#include "KxArray.h"
#include "KxQString.h"

MqDatabase::MqDatabase()
{
  SetClassName("MqDatabase");
}

MqDatabase::~MqDatabase() = default;

bool MqDatabase::Open(KxProgress* progress)
{
  return KxCachingDatabase::Open(progress);
}

void MqDatabase::SetCurrentFolderToDatabase(MqDatabase* database)
{
  if (!database || database->GetFileNames().GetCount() == 0) return;
  const std::filesystem::path file(KxQToQString(database->GetFileNames()[0]).toStdString());
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::current_path(file.parent_path(), error);
}
