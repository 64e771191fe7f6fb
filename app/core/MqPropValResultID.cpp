#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"

namespace {

MqDatabase* mqri_Database(int id)
{
  MqDataManager* manager = id >= 0 ? MqGetDataManager() : nullptr;
  return manager ? dynamic_cast<MqDatabase*>(manager->GetDatabase(id)) : nullptr;
}

// The text with enclosing white space and one pair of enclosing double quotes removed.
KxString mqri_Unquoted(KxString text)
{
  text.Trim();
  if (text.GetLength() >= 2 && text[0] == u'"' && text[text.GetLength() - 1] == u'"')
    text = text.Mid(1, text.GetLength() - 2);
  return text;
}

// The section with the name: an exact name in any letter case, else the sections whose
// names begin with it. Its ID, or -1 with the number of candidates in `count`.
int mqri_FindSection(const KxDatabaseMetaData* meta, const KxString& name, int* count)
{
  const KxDataResultSectionInfoINPArray& sections = meta->m_apResultSectionInfo;
  for (int pass = 0; pass < 2; pass++) {
    int id = -1;
    int matches = 0;
    for (int i = 0; i < sections.GetSize(); i++) {
      const KxDataResultSectionInfo* section = sections.GetAt(i);
      if (!section) continue;
      const bool fits = pass == 0 ? section->m_sName.CompareNoCase(name) == 0
                                  : section->m_sName.StartsWithNoCase(name);
      if (!fits) continue;
      id = section->m_iID;
      matches++;
    }
    if (matches > 0) {
      *count = matches;
      return matches == 1 ? id : -1;
    }
  }
  *count = 0;
  return -1;
}

}  // namespace

MqPropValResultID::MqPropValResultID(int id, MqPropInfoResultID* info, bool forCommand)
    : MqPropVal(MqPropInfo::kResultID, id, info, forCommand)
{
  Reset();
}

MqPropValResultID::~MqPropValResultID() = default;

int MqPropValResultID::ResultKind() const
{
  const auto* info = static_cast<const MqPropInfoResultID*>(m_pPropInfo);
  return info ? info->m_iResultKind : 0;
}

void MqPropValResultID::Reset()
{
  m_result.SetUndefined();
  m_iDatabaseID = -1;
  m_iLocationFilter = 99;
  m_sPendingText = u"";
}

bool MqPropValResultID::IsEqual(const MqPropVal& other) const
{
  if (other.GetKind() != m_iKind) return false;
  const auto& o = static_cast<const MqPropValResultID&>(other);
  return o.m_result == m_result && o.m_iDatabaseID == m_iDatabaseID &&
         o.m_sPendingText == m_sPendingText;
}

KxString MqPropValResultID::ToText() const
{
  if (!m_sPendingText.IsBlank()) return m_sPendingText;
  const MqDatabase* database = mqri_Database(m_iDatabaseID);
  KxString text;
  if (!database) {
    text = u"DB not found!";
    text.Quote(u'"');
    return text;
  }
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxDataResultInfoINPArray* results = MqResultList(meta, ResultKind());
  const KxDataResultInfo* result =
      results && m_result.first >= 0 ? results->GetByID(m_result.first) : nullptr;
  if (m_result.first < 0)
    text = u"None";
  else
    text = result ? result->GetName() : KxString(u"ERROR!");
  text.Quote(u'"');
  const KxDataResultSectionInfo* section =
      meta && m_result.second >= 0 ? meta->m_apResultSectionInfo.GetByID(m_result.second) : nullptr;
  if (section) {
    KxString name = section->GetName();
    name.Quote(u'"');
    text += u" " + name;
  }
  return text;
}

KxString MqPropValResultID::ToSaveText() const
{
  return KxString::Formatted(u"%d %d %d %d", m_iDatabaseID, m_iLocationFilter, m_result.first,
                             m_result.second);
}

KxIntCoord2D MqPropValResultID::GetResultIDInSection(int sectionID) const
{
  return KxIntCoord2D(m_result.first, sectionID);
}

bool MqPropValResultID::FromText(const KxString& text, int* flags)
{
  if (!m_bForCommand) return Fail(flags, kGeneralError);
  m_sPendingText = text.IsNull() ? KxString(u"") : text;
  m_iDatabaseID = -1;
  m_result.SetUndefined();
  return true;
}

bool MqPropValResultID::FromSaveText(const KxString& text)
{
  KxString words(text);
  m_iDatabaseID = words.GetFirstWord().ToInt(-1);
  m_iLocationFilter = words.GetNextWord().ToInt(0);
  const int result = words.GetNextWord().ToInt(-1);
  m_result.Set(result, words.GetNextWord().ToInt(-1));
  return true;
}

bool MqPropValResultID::SetResultID(const KxIntCoord2D& result, int databaseID)
{
  m_result = result;
  m_iDatabaseID = databaseID;
  m_sPendingText = u"";
  return true;
}

bool MqPropValResultID::Assign(const MqPropVal& other, int* flags)
{
  if (other.GetKind() != m_iKind) return Fail(flags, kGeneralError);
  const auto& o = static_cast<const MqPropValResultID&>(other);
  if (o.m_iDatabaseID >= 0) {
    const bool same = o.m_result == m_result && o.m_iDatabaseID == m_iDatabaseID;
    m_result = o.m_result;
    m_iDatabaseID = o.m_iDatabaseID;
    return Stored(flags, same);
  }
  const MqDatabase* database = mqri_Database(m_iDatabaseID);
  if (!database || !database->GetMetaData()) return false;
  KxString text(o.m_sPendingText);
  // The command line's parser has taken off the text's first and last quote: a quoted name
  // comes as its words, a quoted name and section as «name" "section». The readings are
  // tried in turn: the first word as the result and the rest as its section (the form of
  // names without blanks), the name and section on both sides of the quotes between them,
  // and the whole text as one name with its blanks, as "result fringes" takes it.
  const KxString firstName = mqri_Unquoted(text.GetFirstToken(u' ', u'"', u'"'));
  const KxString firstSection = mqri_Unquoted(text.GetRemaining());
  const KxString whole = o.m_sPendingText;
  m_sPendingText = u"";
  int refusal = 0;
  KxIntCoord2D chosen;
  bool found = ResolvePendingName(*database, firstName, firstSection, chosen, refusal);
  const int gap = whole.Find(KxString(u"\" \""));
  if (!found && gap > 0)
    found = ResolvePendingName(*database, mqri_Unquoted(whole.Left(gap)),
                               mqri_Unquoted(whole.Mid(gap + 3)), chosen, refusal);
  if (!found)
    found = ResolvePendingName(*database, mqri_Unquoted(whole), KxString(), chosen, refusal);
  if (!found) {
    if (firstName.CompareNoCase(KxString(u"none")) != 0) return Fail(flags, refusal);
    const bool same = m_result == KxIntCoord2D();
    m_result.SetUndefined();
    return Stored(flags, same);
  }
  const bool same = chosen == m_result;
  m_result = chosen;
  return Stored(flags, same);
}

bool MqPropValResultID::ResolvePendingName(const MqDatabase& database, const KxString& resultName,
                                           const KxString& sectionName, KxIntCoord2D& chosen,
                                           int& refusal) const
{
  // The first reading's refusal is the one reported: that of the form without blanks.
  auto refuse = [&refusal](int flag) {
    if (refusal == 0) refusal = flag;
    return false;
  };
  int count = 0;
  const KxDataResultInfo* result =
      resultName.IsBlank() ? nullptr
                           : database.FindResult(ResultKind(), resultName, true, nullptr, &count);
  if (!result) return refuse(count > 1 ? kAmbiguous : kIllegal);
  const KxIntArray& defined = result->m_aiResultSectionIDs;
  int sectionID = defined.GetCount() > 0 ? defined[0] : -1;
  if (!sectionName.IsBlank()) {
    const auto* info = static_cast<const MqPropInfoResultID*>(m_pPropInfo);
    const int named = mqri_FindSection(database.GetMetaData(), sectionName, &count);
    if (named < 0) return refuse(count > 1 ? kAmbiguous : kIllegal);
    if (defined.Find(named) < 0) return refuse(kIllegal);
    // A value that takes no section of its own still names the one it holds (its text, as
    // the log writes it): that one is taken, any other refused.
    if ((!info || !info->m_bAllowSection) && named != sectionID) return refuse(kIllegal);
    sectionID = named;
  }
  chosen = KxIntCoord2D(result->m_iID, sectionID);
  return true;
}
