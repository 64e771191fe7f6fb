#include "MqDatabase.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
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

KxDataResultInfo* MqDatabase::FindResult(int kind, const KxString& text, bool partial,
                                         KxString* message, int* count) const
{
  if (message) *message = u"";
  if (count) *count = 0;
  static const char16_t* const kKindWords[] = {u"scalar", u"vector", u"displacement"};
  const KxDatabaseMetaData* meta = GetMetaData();
  if (!meta || kind < 0 || kind > 2) return nullptr;
  const KxDataResultInfoINPArray& list =
      kind == 0 ? meta->m_apScalarInfo
                : (kind == 1 ? meta->m_apVectorInfo : meta->m_apDisplacementInfo);
  std::vector<KxDataResultInfo*> matches;
  int best = -1;
  bool exactFound = false;
  for (int i = 0; i < list.GetSize(); i++) {
    KxDataResultInfo* info = list.GetAt(i);
    if (!info || info->m_bGroup) continue;
    if (!partial) {
      if (info->m_sName == text) matches.push_back(info);
      continue;
    }
    const int position = info->m_sName.Find(text, 0, true, false);
    if (position < 0 || (best >= 0 && position > best)) continue;
    const bool exact = position == 0 && info->m_sName.GetLength() == text.GetLength();
    if (position < best || best < 0) {
      matches.clear();
      best = position;
      exactFound = false;
    }
    // An exact name outranks the names that merely begin with the text.
    if (exact && !exactFound) {
      matches.clear();
      exactFound = true;
    }
    if (exact || !exactFound) matches.push_back(info);
  }
  if (matches.empty()) {
    for (int i = 0; i < list.GetSize(); i++) {
      KxDataResultInfo* info = list.GetAt(i);
      if (info && info->m_sOrigName == text) {
        matches.push_back(info);
        break;
      }
    }
  }
  if (matches.empty()) {
    if (message)
      *message = KxString::Formatted(u"Couldn't find any %s results matching \"%s\"",
                                     kKindWords[kind], ~text);
    return nullptr;
  }
  if (count) *count = int(matches.size());
  if (matches.size() == 1 || partial) return matches.front();
  if (message)
    *message =
        KxString::Formatted(u"\"%s\" has multiple (%d) matches.", ~text, int(matches.size()));
  return nullptr;
}
