/*
 * Extends the opening of a database so that its scalar, vector and displacement results carry
 * translated, non-blank names, and finds results by those names. Open lets the base class read the
 * metadata, then translates the three lists and labels what is still blank. The name from the file
 * is kept in m_sOrigName, so FindResult can still find a result by it in another language. The
 * program-wide caching switch is read when a database is constructed.
 */
#include "MqDatabase.h"

#include <QTranslator>
#include <filesystem>
#include <system_error>
#include <vector>

#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxNameMatch.h"
#include "KxQString.h"
#include "MqApplicationCore.h"
#include "MqGlobals.h"

namespace {

// The translation of a piece of a result name, or empty when there is none.
KxString TranslatePiece(const QTranslator* translator, const KxString& text)
{
  // An empty answer tells the caller to keep its own text; a translation of blanks only counts as
  // none.
  if (text.IsEmpty()) return KxString();
  // The bytes are held in a named variable because constData points into them and must stay valid
  // during the call.
  const QByteArray source = KxQToQString(text).toUtf8();
  const QString answer = translator->translate("Template_Translations", source.constData());
  return answer.trimmed().isEmpty() ? KxString() : KxQToKxString(answer);
}

// Splits a name into head@middle@tail [bracket], translates head, tail and bracket separately and
// joins them without the "@" marks. "Stress@ 1 @Top [Nodal]" gives head "Stress", middle " 1 ",
// tail "Top" and bracket "Nodal"; with no translations the result is "Stress 1 Top [Nodal]". The
// middle is never translated.
KxString TranslateResultName(const QTranslator* translator, const KxString& entry)
{
  KxString rest = entry;
  KxString bracket;
  const int cut = entry.Find(KxString(u" ["));
  if (cut >= 0) {
    const int open = entry.Find(u'[');
    const int close = entry.Find(u']', open + 1);
    // Without a closing bracket, everything after the opening one counts as the bracket text.
    bracket = close >= 0 ? entry.Mid(open + 1, close - open - 1) : entry.Mid(open + 1);
    const KxString translated = TranslatePiece(translator, bracket);
    if (!translated.IsEmpty()) bracket = translated;
    rest = entry.Left(cut);
  }
  KxString head = rest, middle, tail;
  const int first = rest.Find(u'@');
  if (first >= 0) {
    head = rest.Left(first);
    const int second = rest.Find(u'@', first + 1);
    // With a single "@" all that follows it is middle text and stays untranslated; with none the
    // whole name is the head.
    middle = second >= 0 ? rest.Mid(first + 1, second - first - 1) : rest.Mid(first + 1);
    if (second >= 0) tail = rest.Mid(second + 1);
  }
  const KxString headText = TranslatePiece(translator, head);
  const KxString tailText = TranslatePiece(translator, tail);
  KxString result =
      (headText.IsEmpty() ? head : headText) + middle + (tailText.IsEmpty() ? tail : tailText);
  if (!bracket.Trimmed().IsEmpty()) result += KxString::Formatted(u" [%s]", ~bracket);
  return result;
}

void TranslateResultList(KxDataResultInfoINPArray& list)
{
  // A list with fewer than two entries is left untouched, m_sOrigName included.
  if (list.GetSize() < 2) return;
  KxStringArray names;
  for (int i = 0; i < list.GetSize(); i++) {
    KxDataResultInfo* info = list[i];
    // A null entry adds an empty name, so that names[i] and list[i] still belong together when the
    // names are written back.
    names.Add(info ? info->m_sName : KxString());
    if (info) info->m_sOrigName = info->m_sName;
  }
  MqTranslateResultNames(names);
  for (int i = 0; i < list.GetSize(); i++)
    if (list[i]) list[i]->m_sName = names[i];
}

// Results that a file leaves without a name get a label from their place in the list
// ("Result 3" for the third), which menus, combo boxes, commands and workspaces then all
// use alike: a blank name could be neither chosen by a command nor found again when a
// workspace reopens.
void LabelBlankResults(KxDataResultInfoINPArray& list)
{
  for (int i = 0; i < list.GetSize(); i++) {
    KxDataResultInfo* info = list[i];
    if (!info || !info->m_sName.IsBlank()) continue;
    info->m_sName = KxString::Formatted(u"Result %d", i + 1);
    // The label is also stored as the original name, so the fallback in FindResult knows it too.
    info->m_sOrigName = info->m_sName;
  }
}

}  // namespace

// Changes the names in place and keeps their number and order. A name whose translation comes out
// blank stays as it was, and without a translator nothing changes.
void MqTranslateResultNames(KxStringArray& names, const QTranslator* translator)
{
  if (!translator) return;
  for (int i = 0; i < names.GetCount(); i++) {
    const KxString translated = TranslateResultName(translator, names[i]);
    if (!translated.Trimmed().IsEmpty()) names[i] = translated;
  }
}

void MqTranslateResultNames(KxStringArray& names)
{
  MqApplicationCore* application = MqGetApplicationCore();
  MqTranslateResultNames(names, application ? application->GetResultTranslator() : nullptr);
}

namespace {
bool g_bProgramCaching = false;
}  // namespace

void MqDatabase::SetProgramCaching(bool on)
{
  g_bProgramCaching = on;
}

bool MqDatabase::GetProgramCaching()
{
  return g_bProgramCaching;
}

MqDatabase::MqDatabase()
{
  SetClassName("MqDatabase");
  // The switch is read once per object, so a later SetProgramCaching affects only databases
  // created after it.
  SetUseCache(g_bProgramCaching);
}

MqDatabase::~MqDatabase() = default;

bool MqDatabase::Open(KxProgress* progress)
{
  if (!KxCachingDatabase::Open(progress)) return false;
  KxDatabaseMetaData* meta = GetMetaData();
  if (meta) {
    TranslateResultList(meta->m_apScalarInfo);
    TranslateResultList(meta->m_apVectorInfo);
    TranslateResultList(meta->m_apDisplacementInfo);
    // Labelling comes after the translation, so the made-up names are not sent to the translator.
    LabelBlankResults(meta->m_apScalarInfo);
    LabelBlankResults(meta->m_apVectorInfo);
    LabelBlankResults(meta->m_apDisplacementInfo);
  }
  return true;
}

// Returns a pointer to the list inside the metadata, not a copy, so it is valid only as long as
// the metadata. The numbers 0 to 2 must match the order of kWords in FindResult.
const KxDataResultInfoINPArray* MqResultList(const KxDatabaseMetaData* meta, int kind)
{
  if (!meta) return nullptr;
  switch (kind) {
    case 0:
      return &meta->m_apScalarInfo;
    case 1:
      return &meta->m_apVectorInfo;
    case 2:
      return &meta->m_apDisplacementInfo;
    default:
      return nullptr;
  }
}

// The parent is confirmed against the list: a state whose parent ID is 7 gives 7 only if another
// state has that ID, otherwise -1. A state is never accepted as its own parent.
int MqStateParentID(const KxDatabaseMetaData* meta, const KxDataStateInfo* state)
{
  if (!meta || !state || state->m_iParentID == -1) return -1;
  for (int i = 0; i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* other = meta->m_apStateInfo[i];
    if (other && other != state && other->m_iID == state->m_iParentID) return other->m_iID;
  }
  return -1;
}

KxDataResultInfo* MqDatabase::FindResult(int kind, const KxString& text, bool partial,
                                         KxString* message, int* count) const
{
  if (message) *message = KxString();
  if (count) *count = 0;
  static const char16_t* const kWords[] = {u"scalar", u"vector", u"displacement"};
  const KxDataResultInfoINPArray* results = MqResultList(GetMetaData(), kind);
  // An unknown kind or missing metadata ends here with an empty message and a count of 0. It also
  // guards kWords, which is indexed by kind further down.
  if (!results) return nullptr;
  const KxDataResultInfoINPArray& list = *results;
  std::vector<int> matches;
  KxFindNameMatches(
      list.GetSize(),
      [&list](int i, KxString& name) {
        if (!list[i] || list[i]->m_bGroup) return false;
        name = list[i]->m_sName;
        return true;
      },
      text, partial, &matches);
  // When no current name matches, the first result whose untranslated name equals the text exactly
  // is taken, so names recorded in another language still work.
  if (matches.empty()) {
    for (int i = 0; i < list.GetSize(); i++) {
      if (list[i] && list[i]->m_sOrigName == text) {
        matches.push_back(i);
        break;
      }
    }
  }
  if (matches.empty()) {
    if (message)
      *message =
          KxString::Formatted(u"Couldn't find any %s results matching \"%s\"", kWords[kind], ~text);
    return nullptr;
  }
  if (count) *count = int(matches.size());
  // With three matches a partial search returns the first, while a full one returns null with a
  // message; the count is 3 in both cases.
  if (matches.size() == 1 || partial) return list[matches.front()];
  if (message)
    *message =
        KxString::Formatted(u"\"%s\" has multiple (%d) matches.", ~text, int(matches.size()));
  return nullptr;
}

bool MqDatabase::SetSecondaryFiles(const KxStringArray& files)
{
  KxDataInterface* data = GetInterface();
  if (!data || !data->OpenMultiFile(files, nullptr)) return false;
  // The list is stored only after the interface has opened the files, so a failed call leaves the
  // earlier list in place.
  m_asSecondaryFiles = files;
  return true;
}

bool MqDatabase::StartDatabaseServer(int, bool)
{
  return false;
}

bool MqDatabase::StartDisplayModelServer(void*, int, bool)
{
  return false;
}

void MqDatabase::SetCurrentFolderToDatabase(MqDatabase* database)
{
  if (!database || database->GetFileNames().GetCount() == 0) return;
  KxString name = database->GetFileNames()[0];
  // Forward slashes let the path split into folder and file on systems where a backslash is not a
  // separator.
  name.Replace(u'\\', u'/');
  const std::filesystem::path file(KxQToQString(name).toStdString());
  std::error_code error;
  // The current folder belongs to the whole process, so relative paths everywhere are affected. A
  // bare file name has no parent and changes nothing, and the error_code form reports a missing
  // folder without throwing.
  if (file.has_parent_path()) std::filesystem::current_path(file.parent_path(), error);
}
