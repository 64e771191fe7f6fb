/*
 * Builds the property catalogue from the plain-text rows and answers lookups by ID or by
 * identifier. Construction runs in two passes: the first stores the rows with type 0, the second
 * derives each type and hash from the identifier, and FindDefinition depends on that second pass.
 * The shared instance is const, so lookups only read it. Free functions at the end turn property
 * IDs and class IDs into text and give the length of a class's object-ID path.
 */
#include "KxAPIProperties.h"

#include "KxAPIPropertyRows_p.h"
#include "KxArray.h"
#include "KxPropertyClassInfo.h"
#include "KxTrace.h"

#include <new>

KxPropertyDefinition::KxPropertyDefinition(int id, int type, const KxString& identifier,
                                           const KxString& defaultText, const KxString& description)
    : m_id(id),
      m_type(type),
      m_identifier(identifier),
      m_defaultText(defaultText),
      m_description(description)
{}

KxPropertyDefinition::~KxPropertyDefinition() = default;

namespace {

struct TypeToken {
  const char16_t* token;
  int type;
};

// Several tokens may share a code: PP, PN and PG all give 9.
const TypeToken kTypeTokens[] = {
    {u"PI", 1}, {u"PF", 2},  {u"PB", 3},  {u"PS", 6}, {u"PV", 4}, {u"PM", 5}, {u"PR", 8},
    {u"PC", 7}, {u"PT", 11}, {u"PA", 12}, {u"PP", 9}, {u"PN", 9}, {u"PG", 9},
};

// The value type selected by the second "_" token of an identifier (KX_PB_… is a bool).
int TypeOfIdentifier(const KxString& identifier)
{
  // For KX_PB_X the underscores are at 2 and 5, so Mid(3, 2) yields PB and the type is 3. Without
  // a second underscore the token runs to the end of the text.
  const int first = identifier.Find(u'_');
  if (first < 0) return 10;  // no type token at all: raw data
  const int second = identifier.Find(u'_', first + 1);
  const KxString token =
      second < 0 ? identifier.Mid(first + 1) : identifier.Mid(first + 1, second - first - 1);
  for (const TypeToken& t : kTypeTokens)
    if (token == t.token) return t.type;
  // A token that is not in the table gives 0, which GetValueTypeName prints as N/A.
  return 0;
}

// Built during static initialisation, so that the catalogue exists before any
// settings object runs; GetInstance builds it on first use as well, whichever
// comes first.
const KxAPIProperties* const kBuiltAtStartup = KxAPIProperties::GetInstance();

}  // namespace

KxAPIProperties::KxAPIProperties(bool createDefinitions)
{
  SetClassName("KxAPIProperties");
  if (!createDefinitions) return;
  CreateDefinitions();
  ComputeTypesAndHashes();
}

KxAPIProperties::~KxAPIProperties() = default;  // the row list deletes its rows

const KxAPIProperties* KxAPIProperties::GetInstance()
{
  // A function-local static is constructed once, on the first call, even when several threads
  // arrive together.
  static const KxAPIProperties instance;
  (void)kBuiltAtStartup;
  return &instance;
}

bool KxAPIProperties::AddDefinition(int id, int type, KxString identifier, KxString defaultText,
                                    KxString description)
{
  // The hash of a new row is 0, so rows added by hand need a later ComputeTypesAndHashes before
  // FindDefinition can find them.
  KxPropertyDefinition* row =
      new (std::nothrow) KxPropertyDefinition(id, type, identifier, defaultText, description);
  if (!row) return false;
  if (m_definitions.Add(row) < 0) {
    // The list owns only the rows it accepted, so a refused row is deleted here.
    delete row;
    return false;
  }
  return true;
}

void KxAPIProperties::CreateDefinitions()
{
  // This runs during static initialisation, where the order between source files is not fixed; the
  // row table must therefore be constant data that needs no run-time construction.
  for (int i = 0; i < kxNumPropertyRows; ++i) {
    const KxPropertyRowText& r = kxPropertyRows[i];
    AddDefinition(r.id, 0, KxString(r.identifier), KxString(r.defaultText),
                  KxString(r.description));
  }
}

void KxAPIProperties::ComputeTypesAndHashes()
{
  for (int i = 0; i < m_definitions.GetSize(); ++i) {
    KxPropertyDefinition* row = m_definitions.GetAt(i);
    if (!row) continue;
    // Replaces whatever type AddDefinition was given, so the identifier alone decides.
    row->m_type = TypeOfIdentifier(row->m_identifier);
    row->m_hash = row->m_identifier.GetHash();
  }
}

KxString KxAPIProperties::GetIdentifier(int id) const
{
  KxString found(u"");
  for (int i = 0; i < m_definitions.GetSize(); ++i) {
    const KxPropertyDefinition* row = m_definitions.GetAt(i);
    // The loop goes on after a match, which makes the last row with the ID win; KxPropertyIDToText
    // stops at the first.
    if (row && row->m_id == id) found = row->m_identifier;
  }
  return found;
}

const KxPropertyDefinition* KxAPIProperties::FindDefinition(const KxString& identifier) const
{
  const unsigned int hash = identifier.GetHash();
  for (int i = 0; i < m_definitions.GetSize(); ++i) {
    const KxPropertyDefinition* row = m_definitions.GetAt(i);
    // The hash alone would accept any text that collides with an identifier; files
    // are outside input, so the texts are compared as well.
    if (row && row->m_hash == hash) return row->m_identifier == identifier ? row : nullptr;
  }
  return nullptr;
}

KxString KxAPIProperties::GetValueTypeName(int type)
{
  static const char* const kNames[] = {"N/A",      "Int",    "Float",   "Bool",     "Vector",
                                       "Matrix",   "String", "Color",   "ResultID", "Pointer",
                                       "Raw data", "Color",  "PartItem"};
  // Guards the table index, whose last valid value is 12. Codes 7 and 11 both print as Color, so a
  // name does not lead back to a single code.
  if (type < 1 || type > 12) return KxString("N/A");
  return KxString(kNames[type]);
}

bool KxAPIProperties::IsUserPropertyID(int id)
{
  // Both ends of the lower range count: 15900 and 16000 are user IDs, 15899 and 16001 are not.
  return id >= 50000 || (id >= 15900 && id <= 16000);
}

KxIntArray KxAPIProperties::GetAllPropertyIDs()
{
  // One shared list, rebuilt at each call and released at exit.
  static KxIntArray shared;
  // Emptied first, or the IDs of the previous call would all be traced as duplicates.
  shared.Free();
  for (int i = 0; i < kxNumImplementedPropertyIDs; ++i) {
    const int id = kxImplementedPropertyIDs[i];
    // A repeated ID is traced and keeps only its first place in the order.
    if (shared.Find(id) >= 0)
      KxTraceMessage("Property ID %d is duplicated.", id);
    else
      shared.Add(id);
  }
  return shared;
}

bool KxAPIProperties::Init()
{
  return Init(*GetInstance());
}

bool KxAPIProperties::Init(const KxAPIProperties& catalogue)
{
  KxIntArray ids = GetAllPropertyIDs();
  bool missing = false;
  for (int i = 0; i < ids.GetCount(); ++i) {
    const int id = ids[i];
    // These two stand for the user-defined ranges, which have no rows, so they must not count as
    // missing.
    if (id == 15900 || id == 50000) continue;
    if (catalogue.GetIdentifier(id).IsBlank()) {
      KxTraceMessage("PropertyID %d is not implemented in KxAPIProperties::Init()", id);
      // The loop continues, so that one run traces every ID without a row. A row whose identifier
      // is blank counts as missing too.
      missing = true;
    }
  }
  return missing;
}

KxString KxPropertyIDToText(int id)
{
  const KxPropertyDefinitionPtrArray& rows = KxAPIProperties::GetInstance()->GetDefinitions();
  for (int i = 0; i < rows.GetSize(); ++i) {
    const KxPropertyDefinition* row = rows.GetAt(i);
    if (row && row->GetID() == id) return row->GetIdentifier();
  }
  return KxString("N/A");
}

KxString KxPropertyClassToText(int classID)
{
  for (int i = 0; i < kxNumPropertyClasses; ++i)
    if (kxPropertyClassTable[i].classID == classID)
      return KxString(kxPropertyClassTable[i].constantName);
  return KxString("N/A");
}

int KxPropertyClassNumObjectIDs(int classID)
{
  // The cases are grouped by path length: class 100 takes one ID, class 111 takes five. A class
  // not listed, such as 106, gives -1, so callers must test for that before using the result as a
  // length.
  switch (classID) {
    case 100:
    case 101:
    case 102:
    case 103:
    case 105:
    case 107:
    case 114:
    case 120:
    case 127:
    case 128:
      return 1;
    case 104:
    case 112:
    case 113:
    case 115:
    case 116:
    case 117:
    case 118:
    case 121:
    case 122:
    case 125:
    case 129:
      return 2;
    case 108:
    case 109:
    case 123:
    case 124:
    case 126:
      return 3;
    case 110:
    case 119:
      return 4;
    case 111:
      return 5;
    default:
      return -1;
  }
}
