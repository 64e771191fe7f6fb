/*
 * Reads and edits the main document of a KxFx archive and the members it points to. Queries parse
 * the main document afresh from the archive, and a change reads it, alters the tree and writes the
 * whole document back, so no parsed copy is kept between calls. Databases and cases share their
 * code through a flag, and so do the two kinds of signature. Closing a changed or signed archive
 * is more than a plain close: the archive is reopened, the covered members are digested, and the
 * resulting signatures, or empty ones, go into the main document.
 */
#include "KxOKxFxAccess.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "KxKxFxProperties.h"
#include "KxODigitalSignature.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxTimer.h"
#include "KxXmlElement.h"
#include "platform/Text.h"

const char* const KX_KXFX_NAMESPACE = "urn:pyxquarn:kxfx:1";

namespace {

const char* const kMainDocument = "KxF.xml";

// Accepts a null parent so that lookups can be chained: asking for "Cases" under a missing "KxF"
// gives null instead of a crash, and AccessText turns that null into an empty text.
TiXmlElement* AccessChild(TiXmlNode* parent, const char* name)
{
  return parent ? parent->FirstChildElement(name) : nullptr;
}

KxString AccessText(TiXmlElement* e)
{
  return e ? KxXmlElement::GetText(e) : KxString(u"");
}

// The element of that name under the parent, made (empty, last) when missing.
TiXmlElement* AccessFindOrAdd(TiXmlNode* parent, const KxString& name)
{
  TiXmlElement* e = KxXmlElement::FirstChildElement(parent, name);
  return e ? e : KxXmlElement::AddTextElement(parent, name, KxString(u""));
}

// Feeds eight bytes, lowest first, whatever the byte order of the machine: 258 goes in as 02 01
// and six zero bytes. The length in front of a name or a content marks where it ends; without it
// "ab" followed by "c" would feed the same bytes as "a" followed by "bc".
void AccessAddLength(KxODigitalSignature& digest, unsigned long long n)
{
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (8 * i));
  digest.AddData(bytes, 8);
}

// Callback for StreamMember. The context must point to a KxODigitalSignature; CreateSignature
// passes its local one.
void AccessFeed(void* context, const void* bytes, size_t size)
{
  static_cast<KxODigitalSignature*>(context)->AddData(bytes, size);
}

}  // namespace

// ---------------------------------------------------------------------------------------

KxFxXmlDocument::KxFxXmlDocument(bool withDeclaration) : KxXmlDocument(withDeclaration) {}

KxFxXmlDocument::~KxFxXmlDocument() = default;

// Null when <KxF> or <Databases> is missing. The element belongs to this document's tree, so the
// pointer must not be used after the document is gone.
TiXmlElement* KxFxXmlDocument::GetDatabasesElement()
{
  return AccessChild(AccessChild(this, "KxF"), "Databases");
}

TiXmlElement* KxFxXmlDocument::GetCasesElement()
{
  return AccessChild(AccessChild(this, "KxF"), "Cases");
}

// ---------------------------------------------------------------------------------------

KxFxAccess::KxFxAccess()
{
  SetClassName("KxFxAccess");
}

KxFxAccess::~KxFxAccess()
{
  // The signatures have to be made here: once the base destructor runs, this class's Close can no
  // longer be reached. The result is lost, so a caller who needs to know whether signing worked
  // must call Close first.
  KxFxAccess::Close();
}

// Finishes a writable archive in two passes: it is closed and reopened, then the signatures are
// made from its members and stored, and then it is closed for good. The result is false when a
// signature step or a close fails, but a failed signature step does not keep the final close from
// running.
bool KxFxAccess::Close()
{
  if (IsClosed()) return true;
  if (IsReadOnly()) return KxZipArchive::Close();
  const bool express = !m_sExpressKey.IsBlank();
  const bool digital = m_bCreateDigitalSignature;
  // Asked before the reopening, because the steps after it depend on whether the archive was
  // changed before.
  const bool modified = IsModified();
  // With nothing to sign and nothing changed, the stored signatures stay as they are.
  if (!express && !digital && !modified) return KxZipArchive::Close();
  if (!CloseAndReopen()) {
    KxZipArchive::Close();
    return false;
  }
  // An archive without a main document has no place for checks.
  if (FindFile(KxString(kMainDocument)) < 0) return KxZipArchive::Close();
  KxString signature;
  // A changed archive without an express key gets its express signature emptied, because one made
  // before the change would no longer match; an unchanged archive keeps it. The digital signature
  // below follows the same rule.
  bool ok = true;
  if (express)
    ok = CreateExpressSignature(&signature) && StoreExpressSignature(signature);
  else if (modified)
    ok = StoreExpressSignature(KxString(u""));
  // Storing the express signature has rewritten the main document. The digital digest can still
  // follow, since it covers only members in database and case folders.
  if (ok && digital)
    ok = CreateDigitalSignature(&signature) && StoreDigitalSignature(signature);
  else if (ok && modified)
    ok = StoreDigitalSignature(KxString(u""));
  const bool closed = KxZipArchive::Close();
  return ok && closed;
}

// Opens the file as an archive of its own, apart from one that may already be open, and looks only
// for the name of the main document. Whether its content can be parsed is what CheckMainDocument
// tells.
bool KxFxAccess::IsKxFxFile(const KxString& path)
{
  KxZipArchive archive;
  if (path.IsBlank() || !archive.Open(path, 1)) return false;
  KxString name;
  for (int i = archive.GetNumFiles() - 1; i >= 0; --i)
    if (archive.GetFileName(i, name) && name == kMainDocument) return true;
  return false;
}

bool KxFxAccess::CheckMainDocument()
{
  if (IsClosed()) return false;
  KxFxXmlDocument document(false);
  return ReadXmlFile(KxString(kMainDocument), &document);
}

bool KxFxAccess::ReadMainDocument(KxXmlDocument* document)
{
  return ReadXmlFile(KxString(kMainDocument), document);
}

bool KxFxAccess::WriteMainDocument(const TiXmlNode& document)
{
  // Overwriting is always on, since an edit replaces the whole member.
  return WriteXmlFile(KxString(kMainDocument), document, true);
}

// Unlike ReadMainDocument this adds an error under the caller's location, so callers can simply
// return when it fails.
bool KxFxAccess::ReadMain(KxFxXmlDocument& document, const KxString& loc)
{
  if (ReadXmlFile(KxString(kMainDocument), &document)) return true;
  return PushError(loc, KX_ERR_INVALID_FILE_STRUCTURE, KxString(u""));
}

// The element returned lives in the given document, which must therefore stay in scope as long as
// the element is used.
TiXmlElement* KxFxAccess::FileInfoElement(KxFxXmlDocument& document, const KxString& loc)
{
  TiXmlElement* root = AccessChild(&document, "KxF");
  if (!root) {
    SetError(loc, KX_ERR_INVALID_XML, "<KxF> missing");
    return nullptr;
  }
  TiXmlElement* info = AccessChild(root, "FileInfo");
  if (!info) SetError(loc, KX_ERR_INVALID_XML, "<FileInfo> missing");
  return info;
}

// ---------------------------------------------------------------------------------------
// File information

bool KxFxAccess::GetVendorAppName(KxString* name)
{
  const KxString loc = KX_LOC("KxFxAccess::GetVendorAppName()");
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* info = FileInfoElement(document, loc);
  if (!info) return false;
  TiXmlElement* e = AccessChild(info, "ExportApplication");
  if (!e) return SetError(loc, KX_ERR_INVALID_XML, "<ExportApplication> missing");
  if (name) *name = AccessText(e);
  return true;
}

// A missing <VendorName> is no error: the result is true and the name keeps the value it had.
// GetVendorAppName, in contrast, fails when its element is missing.
bool KxFxAccess::GetVendorName(KxString* name)
{
  const KxString loc = KX_LOC("KxFxAccess::GetVendorName()");
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* info = FileInfoElement(document, loc);
  if (!info) return false;
  TiXmlElement* e = AccessChild(info, "VendorName");
  if (e && name) *name = AccessText(e);
  return true;
}

// Failures come back as -1. A stored -1 would look the same, so only the error state tells the two
// apart.
int KxFxAccess::GetVendorID()
{
  const KxString loc = KX_LOC("KxFxAccess::GetVendorID()");
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return -1;
  TiXmlElement* info = FileInfoElement(document, loc);
  if (!info) return -1;
  TiXmlElement* e = AccessChild(info, "VendorID");
  if (!e) {
    SetError(loc, KX_ERR_INVALID_XML, "<VendorID> missing");
    return -1;
  }
  return AccessText(e).ToInt(0);
}

bool KxFxAccess::SetVendorID(int id)
{
  const KxString loc = KX_LOC("KxFxAccess::SetVendorID()");
  KxFxXmlDocument document(false);
  if (!ReadXmlFile(KxString(kMainDocument), &document))
    return PushError(loc, KX_ERR_INVALID_FILE_STRUCTURE, "Main document missing");
  TiXmlElement* info = FileInfoElement(document, loc);
  if (!info) return false;
  // An archive without the element gets one here, so that GetVendorID finds it afterwards. A
  // missing <FileInfo> is not made; the call has then already failed.
  TiXmlElement* e = AccessFindOrAdd(info, KxString("VendorID"));
  if (!e || !KxXmlElement::SetText(e, KxString(id))) return SetAllocError(loc);
  if (!WriteMainDocument(document))
    return PushError(loc, KX_ERR_FILE_WRITE, "Could not set vendor ID");
  return true;
}

bool KxFxAccess::GetExportDate(KxTime* time)
{
  const KxString loc = KX_LOC("KxFxAccess::GetExportDate()");
  if (!time) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Date and time destination is NULL");
  *time = KxTime();
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* info = FileInfoElement(document, loc);
  if (!info) return false;
  const KxString date = AccessText(AccessChild(info, "ExportDate"));
  const KxString clock = AccessText(AccessChild(info, "ExportTime"));
  // Unless both texts are there, the time keeps its reset value and the call still succeeds: an
  // archive need not tell when it was exported.
  if (date.IsBlank() || clock.IsBlank()) return true;
  const std::string d = platform::Utf16ToUtf8(~date, static_cast<size_t>(date.GetLength()));
  const std::string t = platform::Utf16ToUtf8(~clock, static_cast<size_t>(clock.GetLength()));
  // The fields are read as decimal numbers with leading zeros allowed, so a clock text "07:05:09"
  // gives 7, 5 and 9. A text that ends early, such as "07:05", leaves the remaining fields at
  // their reset values.
  std::sscanf(d.c_str(), "%d-%d-%d", &time->year, &time->month, &time->day);
  std::sscanf(t.c_str(), "%d:%d:%d", &time->hour, &time->minute, &time->second);
  return true;
}

bool KxFxAccess::GetFileDetails(bool* compressed, bool* digitallySigned, bool* passwordSet,
                                bool* datFiles)
{
  bool isCompressed = false, hasDat = false;
  KxString name;
  // Stops as soon as both answers are known; neither can turn back to false.
  for (int i = 0; i < GetNumFiles() && !(isCompressed && hasDat); ++i) {
    long long size = 0, packed = 0;
    if (GetFileSizes(i, &size, &packed) && (size == 0 || packed < size)) isCompressed = true;
    // The length is tested first so that Right(4) has four characters to take. The comparison
    // ignores case, so ".dat" counts as well as ".DAT".
    if (GetFileName(i, name) && name.GetLength() >= 4 &&
        name.Right(4).CompareNoCase(KxString(u".DAT")) == 0)
      hasDat = true;
  }
  if (compressed) *compressed = isCompressed;
  if (datFiles) *datFiles = hasDat;
  if (digitallySigned) {
    // A quiet read: the details never fail.
    KxFxXmlDocument document(false);
    // Only an error raised by this read is cleared below; if one was there before, the error state
    // is left alone for the caller.
    const bool hadError = HasError();
    *digitallySigned = false;
    // Signed means here that a non-blank text is stored. Whether it matches the members is for
    // VerifyDigitalSignature to tell.
    if (!IsClosed() && ReadXmlFile(KxString(kMainDocument), &document))
      *digitallySigned =
          !AccessText(AccessChild(AccessChild(AccessChild(&document, "KxF"), "FileInfo"),
                                  "DigitalSignature"))
               .IsBlank();
    if (!hadError) ClearError();
  }
  if (passwordSet) *passwordSet = IsPasswordSet();
  return true;
}

// ---------------------------------------------------------------------------------------
// Databases and cases

int KxFxAccess::CountEntries(bool isCase)
{
  const KxString loc =
      isCase ? KX_LOC("KxFxAccess::GetNumCases()") : KX_LOC("KxFxAccess::GetNumDatabases()");
  // When the file on disk lists a main document but this archive cannot read it, the count is 0.
  // The -1 further down is for the other failures and for a main document without the list.
  if (!GetFileName().IsBlank() && IsKxFxFile(GetFileName()) && !CheckMainDocument()) return 0;
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return -1;
  TiXmlElement* list = isCase ? document.GetCasesElement() : document.GetDatabasesElement();
  if (!list) {
    SetError(loc, KX_ERR_INVALID_XML,
             isCase ? "Cases root not found in main document"
                    : "Databases root not found in main document");
    return -1;
  }
  int n = 0;
  // Counts child elements whatever their name, just as FindEntry steps through them, so 0 to n - 1
  // are the indexes that GetDatabase and GetCase can find.
  for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) ++n;
  return n;
}

int KxFxAccess::GetNumDatabases()
{
  return CountEntries(false);
}

int KxFxAccess::GetNumCases()
{
  return CountEntries(true);
}

bool KxFxAccess::FindEntry(bool isCase, int index, int id, KxFxDatabaseEntry* database,
                           KxFxCaseEntry* caseEntry, const KxString& loc)
{
  // A non-negative index selects by position and the ID is ignored; a negative index selects the
  // first entry whose ID attribute equals the given one. With the IDs 7, 3, 5 in the list, index 1
  // and ID 3 both lead to the second entry. The destination may be null, which turns the call into
  // a test for existence.
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* list = isCase ? document.GetCasesElement() : document.GetDatabasesElement();
  if (!list)
    return SetError(loc, KX_ERR_INVALID_XML,
                    isCase ? "Cases root not found in main document"
                           : "Databases root not found in main document");
  TiXmlElement* found = nullptr;
  int i = 0;
  // The loop step still runs once after a hit, so the result must be taken from found; e is
  // already one element further.
  for (TiXmlElement* e = list->FirstChildElement(); e && !found; e = e->NextSiblingElement(), ++i)
    if (index >= 0 ? i == index : KxXmlElement::GetAttribute(e, KxString("ID"), -1) == id)
      found = e;
  if (!found) {
    if (index < 0) return false;  // by ID: absent without an error
    return SetError(loc, KX_ERR_INVALID_XML,
                    isCase ? u"No case at index %d in main document"
                           : u"No database at index %d in main document",
                    index);
  }
  const int entryID = KxXmlElement::GetAttribute(found, KxString("ID"), -1);
  const KxString name = KxXmlElement::GetAttribute(found, KxString("Name"), KxString(u""));
  const KxString folder = KxXmlElement::GetAttribute(found, KxString("Folder"), KxString(u""));
  if (isCase) {
    if (!caseEntry) return true;
    caseEntry->ID = entryID;
    caseEntry->Name = name;
    caseEntry->Folder = folder;
    // Member paths are put together with a backslash: the folder "Case3" gives "Case3\Case.xml",
    // the same path that AddEntry writes.
    caseEntry->XmlFile = folder + u"\\Case.xml";
    caseEntry->DatabaseID = KxXmlElement::GetAttribute(found, KxString("DatabaseID"), -1);
    // Filled in by a lookup by index only; after a lookup by ID the entry keeps the value it came
    // with.
    if (index >= 0)
      caseEntry->FullDatabase =
          KxXmlElement::GetAttribute(found, KxString("FullDatabase"), KxString(u"False"))
              .CompareNoCase(KxString(u"true")) == 0;
  } else if (database) {
    database->ID = entryID;
    database->Name = name;
    database->Folder = folder;
    database->XmlFile = folder + u"\\Database.xml";
  }
  return true;
}

bool KxFxAccess::GetDatabase(int index, KxFxDatabaseEntry* entry)
{
  const KxString loc = KX_LOC("KxFxAccess::GetDatabase()");
  // A negative index has to be caught here, because FindEntry would take it as a request to search
  // by ID.
  if (index < 0)
    return SetError(loc, KX_ERR_INVALID_XML, u"No database at index %d in main document", index);
  return FindEntry(false, index, -1, entry, nullptr, loc);
}

bool KxFxAccess::GetDatabaseByID(int id, KxFxDatabaseEntry* entry)
{
  // The negative index switches FindEntry to the search by ID. An ID that is not in the list gives
  // false without an error, whereas GetDatabase reports an index out of range.
  return FindEntry(false, -2, id, entry, nullptr, KX_LOC("KxFxAccess::GetDatabaseByID()"));
}

bool KxFxAccess::GetCase(int index, KxFxCaseEntry* entry)
{
  const KxString loc = KX_LOC("KxFxAccess::GetCase()");
  if (index < 0)
    return SetError(loc, KX_ERR_INVALID_XML, u"No case at index %d in main document", index);
  return FindEntry(true, index, -1, nullptr, entry, loc);
}

bool KxFxAccess::GetCaseByID(int id, KxFxCaseEntry* entry)
{
  return FindEntry(true, -2, id, nullptr, entry, KX_LOC("KxFxAccess::GetCaseByID()"));
}

void KxFxAccess::GetCaseNames(KxStringArray* names)
{
  if (!names) return;
  // A failed count gives -1 and skips the loop, so the list stays as it was. The names are added
  // behind those already in the list.
  const int n = GetNumCases();
  for (int i = 0; i < n; ++i) {
    KxFxCaseEntry entry;
    if (GetCase(i, &entry)) names->Add(entry.Name);
  }
}

bool KxFxAccess::AddEntry(const KxXmlDocument* document, bool isCase, bool overwrite)
{
  const KxString loc =
      isCase ? KX_LOC("KxFxAccess::AddCase()") : KX_LOC("KxFxAccess::AddDatabase()");
  if (!document)
    return SetError(loc, KX_ERR_NO_DATA,
                    isCase ? "Pointer to case Xml document is NULL"
                           : "Pointer to database Xml document is NULL");
  // The document is stored as a member in the folder named by its own Folder attribute, and only
  // then listed in the main document. Reading the main document first means that an archive
  // without a readable one fails before anything is written.
  KxFxXmlDocument main(false);
  if (!ReadMain(main, loc)) return false;
  const char* rootName = isCase ? "Case" : "Database";
  const TiXmlElement* root = document->RootElement();
  if (!root || root->ValueStr() != rootName)
    return SetError(loc, KX_ERR_INVALID_XML,
                    isCase ? "<Case> not found in case Xml document."
                           : "<Database> not found in database Xml document.");
  const KxString folder = KxXmlElement::GetAttribute(root, KxString("Folder"), KxString(u""));
  const KxString member = folder + (isCase ? u"\\Case.xml" : u"\\Database.xml");
  if (!WriteXmlFile(member, *document, overwrite))
    return PushError(loc, KX_ERR_FILE_WRITE, KxString(u""));
  TiXmlElement* list = isCase ? main.GetCasesElement() : main.GetDatabasesElement();
  if (!list)
    return SetError(loc, KX_ERR_INVALID_XML,
                    isCase ? "Could not find case root element in main document"
                           : "Database root not found in main document");
  KxXmlElement* e = KxXmlElement::AddElement(list, KxString(rootName), -1, KxString());
  if (!e) return SetAllocError(loc);
  static const char* const kCaseAttributes[] = {"ID", "Name", "DatabaseID", "Folder"};
  static const char* const kDatabaseAttributes[] = {"ID", "Name", "Folder"};
  const char* const* names = isCase ? kCaseAttributes : kDatabaseAttributes;
  const int count = isCase ? 4 : 3;
  // The attributes are copied as raw text, with no conversion to numbers or wide strings and back.
  // One that the source lacks is written empty, so the entry has all its attributes.
  for (int i = 0; i < count; ++i) {
    const char* raw = root->Attribute(names[i]);
    e->SetAttribute(names[i], raw ? raw : "");
  }
  if (isCase) {
    const char* full = root->Attribute("FullDatabase");
    // FindEntry takes every text but "true", in any letter case, as false, so this default reads
    // the same as a missing attribute.
    e->SetAttribute("FullDatabase", full ? full : "False");
  }
  if (!WriteMainDocument(main))
    return PushError(loc, KX_ERR_FILE_WRITE,
                     isCase ? "Could not overwrite main document with new case info"
                            : "Could not overwrite main document with new database info");
  return true;
}

bool KxFxAccess::AddDatabase(const KxXmlDocument* databaseDocument, bool overwrite)
{
  return AddEntry(databaseDocument, false, overwrite);
}

bool KxFxAccess::AddCase(const KxXmlDocument* caseDocument, bool overwrite)
{
  return AddEntry(caseDocument, true, overwrite);
}

// ---------------------------------------------------------------------------------------
// Properties and snapshots

bool KxFxAccess::ReadDataProperties(const KxString& memberName, KxPropertyGroupAPI* group)
{
  const KxString loc = KX_LOC("KxFxAccess::ReadDataProperties()");
  if (!group) return SetError(loc, KX_ERR_NO_DATA, "Destination property group is NULL");
  if (memberName.IsBlank()) return SetError(loc, KX_ERR_NO_FILENAME, KxString(u""));
  KxXmlDocument document(false);
  if (!ReadXmlFile(memberName, &document))
    return PushError(loc, KX_ERR_FILE_READ, "Unable to read properties Xml.");
  KxKxFxProperties properties;
  // A failed conversion returns false without an error under this method's location; only the read
  // above adds one.
  return properties.ReadXml(&document, group);
}

bool KxFxAccess::WriteDataProperties(const KxString& memberName, const KxPropertyGroupAPI& group,
                                     bool overwrite)
{
  const KxString loc = KX_LOC("KxFxAccess::WriteDataProperties()");
  if (memberName.IsBlank()) return SetError(loc, KX_ERR_NO_FILENAME, KxString(u""));
  KxXmlDocument document(true);
  KxKxFxProperties properties;
  // The XML is complete before the archive is touched, so a group that cannot be converted leaves
  // an existing member unchanged.
  if (!properties.CreateXml(&document, group))
    return SetError(loc, KX_ERR_INVALID_XML, "Unable to create Xml for given properties");
  if (!WriteXmlFile(memberName, document, overwrite))
    return PushError(loc, KX_ERR_FILE_WRITE, "Unable to write properties Xml to archive");
  return true;
}

bool KxFxAccess::GetCaseSnapshot(int caseID, KxRGBImage* image)
{
  const KxString loc = KX_LOC("KxFxAccess::GetCaseSnapshot()");
  // The way to the image has three steps: the ID leads to the case's folder, Case.xml in that
  // folder names the image, and the name is taken relative to the folder. The folder "Case3" and
  // the text "view.png" give the member "Case3\view.png".
  KxFxCaseEntry entry;
  if (!GetCaseByID(caseID, &entry)) return PushError(loc, KX_ERR_INVALID_BLOCK_XML, KxString(u""));
  KxXmlDocument document(false);
  if (!ReadXmlFile(entry.XmlFile, &document))
    return PushError(loc, KX_ERR_INVALID_XML, u"Cannot read Case.xml (case ID %d)", caseID);
  TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "Case")
    return SetError(loc, KX_ERR_INVALID_XML, u"Invalid Case.xml file (case ID %d)", caseID);
  const KxString snapshot = AccessText(AccessChild(root, "Snapshot"));
  // A case without a snapshot is a normal state: the result is false, but no error is set.
  if (snapshot.IsBlank()) return false;
  const KxString member = entry.Folder + u"\\" + snapshot;
  // Looked up before reading, so that a missing member and an image that cannot be read are
  // reported as different errors.
  if (FindFile(member) < 0)
    return PushError(loc, KX_ERR_MISSING_DATA, u"Cannot find snapshot (case ID %d)", caseID);
  if (!ReadImage(member, image))
    return PushError(loc, KX_ERR_FILE_READ, u"Error reading snapshot (case ID %d)", caseID);
  return true;
}

// ---------------------------------------------------------------------------------------
// Configuration

bool KxFxAccess::SetViewportConfiguration(const KxFxViewportConfiguration& configuration)
{
  const KxString loc = KX_LOC("KxFxAccess::SetViewportConfiguration()");
  if (configuration.VPCID < 0 || configuration.VPCID > 9)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                    u"Viewport configuration ID %d not in allowed range [%d %d]",
                    configuration.VPCID, 0, 9);
  // These checks come before the main document is read, so a rejected configuration changes
  // nothing; they also apply when the configuration is to be removed. An assigned case of -1 means
  // none. A viewport with case 5 assigned and 3 and 5 superimposed is refused, since 5 would
  // appear in both places.
  for (int v = 0; v < 4; ++v) {
    const int assigned = configuration.AssignedCase[v];
    if (assigned < -1)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Invalid assigned case ID %d for viewport %d",
                      assigned, v);
    if (configuration.Superimposed[v].Find(assigned) >= 0)
      return SetError(
          loc, KX_ERR_INCONSISTENT_DATA,
          u"Assigned case ID %d in list of superimposed cases for viewport %d, not allowed.",
          assigned, v);
  }
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* root = AccessChild(&document, "KxF");
  if (!root) return SetError(loc, KX_ERR_INVALID_XML, "<KxF> missing");
  TiXmlElement* config = AccessChild(root, "ViewportConfiguration");
  // ID 0 stands for no configuration: the whole element is taken out, and GetViewportConfiguration
  // then returns false without an error.
  if (configuration.VPCID == 0) {
    if (config) root->RemoveChild(config);
  } else {
    if (!config)
      config = KxXmlElement::AddTextElement(root, KxString("ViewportConfiguration"), KxString(u""));
    if (!config) return SetAllocError(loc);
    KxXmlElement::SetAttribute(config, KxString("VPCID"), configuration.VPCID);
    for (int v = 0; v < 4; ++v) {
      // Both elements are made for all four viewports, whether a case is assigned or not, because
      // GetViewportConfiguration fails when one of them is missing.
      TiXmlElement* assigned = AccessFindOrAdd(config, KxString::Formatted("AssignedCase%d", v));
      TiXmlElement* list = AccessFindOrAdd(config, KxString::Formatted("SuperimposedCases%d", v));
      if (!assigned || !list) return SetAllocError(loc);
      KxXmlElement::SetAttribute(assigned, KxString("CaseID"), configuration.AssignedCase[v]);
      if (configuration.AssignedCase[v] >= 0) {
        // Emptied first, so that values of an earlier configuration do not remain beside the new
        // ones.
        list->Clear();
        if (!KxXmlElement::WriteIntList(list, configuration.Superimposed[v]))
          return SetAllocError(loc);
      }
    }
  }
  if (!WriteMainDocument(document))
    return PushError(loc, KX_ERR_FILE_WRITE,
                     "Could not write main document with new viewport configuration");
  return true;
}

bool KxFxAccess::GetViewportConfiguration(KxFxViewportConfiguration* configuration)
{
  const KxString loc = KX_LOC("KxFxAccess::GetViewportConfiguration()");
  if (!configuration) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, KxString(u""));
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* config = AccessChild(AccessChild(&document, "KxF"), "ViewportConfiguration");
  // No stored configuration gives false without an error; the failures below set one, which lets a
  // caller tell an absent configuration from a damaged one.
  if (!config) return false;
  bool found = false;
  int id = KxXmlElement::GetAttribute(config, KxString("VPCID"), 1, &found);
  if (!found) return SetError(loc, KX_ERR_INVALID_XML, "Could not find VPCID attribute");
  // Reading is more lenient than writing: an ID outside 1 to 9, such as 0 or 12, becomes 1, where
  // SetViewportConfiguration would refuse 12.
  configuration->VPCID = id < 1 || id > 9 ? 1 : id;
  for (int v = 0; v < 4; ++v) {
    TiXmlElement* assigned =
        KxXmlElement::FirstChildElement(config, KxString::Formatted("AssignedCase%d", v));
    if (!assigned)
      return SetError(loc, KX_ERR_INVALID_XML, "Could not find XML elemenmt for assigned cases");
    const int caseID = KxXmlElement::GetAttribute(assigned, KxString("CaseID"), -1, &found);
    if (!found)
      return SetError(loc, KX_ERR_INVALID_XML, "Could not find XML attribute for assigned case ID");
    // In the same way a case ID below -1 is read as -1, no case assigned.
    configuration->AssignedCase[v] = caseID < -1 ? -1 : caseID;
    TiXmlElement* list =
        KxXmlElement::FirstChildElement(config, KxString::Formatted("SuperimposedCases%d", v));
    if (!list)
      return SetError(loc, KX_ERR_INVALID_XML, "Could not find XML element for superimposed cases");
    for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
      if (!configuration->Superimposed[v].Add(AccessText(e).ToInt(0))) return SetAllocError(loc);
  }
  return true;
}

bool KxFxAccess::SetCustomConfigurationItem(const KxString& name, const KxString& value)
{
  const KxString loc = KX_LOC("KxFxAccess::SetCustomConfigurationItem()");
  // The name becomes the name of an XML element, so it must not be blank or contain a space, a tab
  // or a line break.
  bool blanks = name.IsBlank();
  for (int i = 0; i < name.GetLength() && !blanks; ++i)
    blanks = name[i] == u' ' || name[i] == u'\t' || name[i] == u'\r' || name[i] == u'\n';
  if (blanks) return SetError(loc, KX_ERR_NO_DATA, u"'%s' is not a valid item name", ~name);
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* root = AccessChild(&document, "KxF");
  if (!root) return SetError(loc, KX_ERR_INVALID_XML, "<KxF> missing");
  TiXmlElement* custom = AccessFindOrAdd(root, KxString("CustomConfiguration"));
  TiXmlElement* item = custom ? AccessFindOrAdd(custom, name) : nullptr;
  if (!item) return SetError(loc, KX_ERR_KXF, u"Could create XML element for item '%s'", ~name);
  // A blank value deletes the item. For a name not yet stored, the element was added just above
  // and is taken out again, so the call succeeds with no item left. RemoveChild frees the element,
  // so item must not be used after it.
  if (value.IsBlank())
    custom->RemoveChild(item);
  else if (!KxXmlElement::SetText(item, value))
    return SetAllocError(loc);
  if (!WriteMainDocument(document))
    return PushError(loc, KX_ERR_FILE_WRITE,
                     "Could not write main document with new custom configuration item");
  return true;
}

int KxFxAccess::GetCustomConfigurationItemNames(KxStringArray* names)
{
  const KxString loc = KX_LOC("KxFxAccess::GetCustomConfigurationItemNames()");
  KxFxXmlDocument document(false);
  if (!names || !ReadMain(document, loc)) return 0;
  TiXmlElement* custom = AccessChild(AccessChild(&document, "KxF"), "CustomConfiguration");
  if (!custom) return 0;
  // The list is emptied only at this point, so the returns of 0 above leave the caller's old names
  // in it.
  names->Free();
  for (TiXmlElement* e = custom->FirstChildElement(); e; e = e->NextSiblingElement())
    names->Add(KxString::Formatted("%hs", e->Value()));
  return names->GetCount();
}

KxString KxFxAccess::GetCustomConfigurationItem(const KxString& name)
{
  KxFxXmlDocument document(false);
  // Adds no error under its own location: a blank name, an unreadable main document and an item
  // that is not there all give the same empty text.
  if (name.IsBlank() || !ReadXmlFile(KxString(kMainDocument), &document)) return KxString(u"");
  TiXmlElement* custom = AccessChild(AccessChild(&document, "KxF"), "CustomConfiguration");
  return AccessText(KxXmlElement::FirstChildElement(custom, name));
}

// ---------------------------------------------------------------------------------------
// Streamed members

bool KxFxAccess::OpenNewFile(const KxString& memberName)
{
  // Starts a member whose content comes in pieces. The order is OpenNewFile, then WriteNewFile as
  // often as needed, then CloseNewFile.
  return BeginStream(memberName);
}

bool KxFxAccess::WriteNewFile(const KxString& text)
{
  const int n = text.GetLength();
  std::string narrow(static_cast<size_t>(n), '\0');
  const char16_t* units = ~text;
  // Keeps the low byte of each unit: U+00E9 becomes the byte E9, but U+20AC becomes AC and cannot
  // be recovered. Text beyond U+00FF should go through the byte overload, already encoded.
  for (int i = 0; i < n; ++i) narrow[static_cast<size_t>(i)] = static_cast<char>(units[i] & 0xFF);
  return AppendStream(narrow.data(), narrow.size());
}

bool KxFxAccess::WriteNewFile(const char* bytes, size_t size)
{
  return AppendStream(bytes, size);
}

bool KxFxAccess::CloseNewFile()
{
  return EndStream();
}

// ---------------------------------------------------------------------------------------
// Integrity checks

bool KxFxAccess::CreateSignature(bool express, KxString* signature, const KxString& loc)
{
  // For each covered member the digest takes the length and bytes of its lower-case name, then the
  // length and bytes of its content, in the order of the names. The order of the members in the
  // archive and the letter case of their names therefore make no difference, while adding,
  // removing, renaming or changing a covered member does.
  if (!signature) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, KxString(u""));
  if (IsClosed()) return SetError(loc, KX_ERR_FILE_OPEN, "Archive is not open.");
  // The key is the name as it is sorted and digested; the index is the member's place in the
  // archive, kept because sorting breaks the archive's order.
  struct Covered {
    std::string key;
    int index;
  };
  std::vector<Covered> covered;
  KxString name;
  for (int i = 0; i < GetNumFiles(); ++i) {
    if (!GetFileName(i, name)) continue;
    const KxString upper = name.ToUpper();
    bool take;
    if (express) {
      // Takes names with "xml" anywhere in them, in any letter case. The main document is left out
      // because the signature is stored in it: if it were covered, storing the signature would
      // already change the digest.
      take = upper.Find(KxString(u"XML")) >= 0 && upper != u"KXF.XML";
    } else {
      KxString folder;
      GetFolderName(i, folder);
      folder.MakeUpper();
      // Goes by the folder and not by the kind of file, so binary data in a folder "Case3" is
      // covered along with the XML there.
      take = folder.StartsWith(KxString(u"DATABASE")) || folder.StartsWith(KxString(u"CASE"));
    }
    if (!take) continue;
    const KxString folded = name.ToLower();
    covered.push_back({platform::Utf16ToUtf8(~folded, static_cast<size_t>(folded.GetLength())), i});
  }
  // The keys are compared byte by byte, so the order does not depend on a locale's sorting rules.
  std::sort(covered.begin(), covered.end(),
            [](const Covered& a, const Covered& b) { return a.key < b.key; });
  KxODigitalSignature digest(express);
  // Has to come before the first data, or SetKey refuses the key.
  if (express) digest.SetKey(m_sExpressKey);
  for (const Covered& c : covered) {
    long long size = 0;
    GetFileSizes(c.index, &size, nullptr);
    AccessAddLength(digest, c.key.size());
    digest.AddData(c.key.data(), c.key.size());
    AccessAddLength(digest, static_cast<unsigned long long>(size));
    // If the failed read has left the archive closed, false is returned with no further error
    // added here.
    if (!StreamMember(c.index, AccessFeed, &digest))
      return IsClosed() ? false : PushError(loc, KX_ERR_ARCHIVE_EXTRACT, KxString(u""));
  }
  *signature = digest.GetSignature();
  // GetSignature reports a failure by an empty text. Because that is refused here, a signature
  // that was made is never empty, and the Verify methods build on this.
  if (signature->IsEmpty()) return SetError(loc, KX_ERR_GENERAL, "No digest available");
  return true;
}

bool KxFxAccess::CreateExpressSignature(KxString* signature)
{
  return CreateSignature(true, signature, KX_LOC("KxFxAccess::CreateExpressSignature()"));
}

bool KxFxAccess::CreateDigitalSignature(KxString* signature)
{
  return CreateSignature(false, signature, KX_LOC("KxFxAccess::CreateDigitalSignature()"));
}

bool KxFxAccess::StoreSignature(bool express, const KxString& signature)
{
  const KxString loc = express ? KX_LOC("KxFxAccess::StoreExpressSignature()")
                               : KX_LOC("KxFxAccess::StoreDigitalSignature()");
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  TiXmlElement* info = AccessChild(AccessChild(&document, "KxF"), "FileInfo");
  TiXmlElement* e = nullptr;
  // The two kinds differ in what they expect: the express element is made when missing, while
  // <DigitalSignature> must already be in the main document, even when it is only to be emptied.
  if (express) {
    if (!info) return SetError(loc, KX_ERR_INVALID_XML, KxString(u""));
    e = AccessFindOrAdd(info, KxString("ExpressSignature"));
    if (!e) return SetAllocError(loc);
  } else {
    e = AccessChild(info, "DigitalSignature");
    if (!e)
      return SetError(loc, KX_ERR_INVALID_XML, "<DigitalSignature> not found in main document.");
  }
  // An empty text leaves an empty element.
  e->Clear();
  if (!signature.IsEmpty() && !KxXmlElement::SetText(e, signature)) return SetAllocError(loc);
  if (!WriteMainDocument(document))
    return PushError(loc, KX_ERR_FILE_WRITE,
                     express ? "Could not write main document with new express signature."
                             : "Could not write main document with new digital signature.");
  return true;
}

bool KxFxAccess::StoreExpressSignature(const KxString& signature)
{
  return StoreSignature(true, signature);
}

bool KxFxAccess::StoreDigitalSignature(const KxString& signature)
{
  return StoreSignature(false, signature);
}

bool KxFxAccess::GetSignature(bool express, KxString* signature)
{
  const KxString loc = express ? KX_LOC("KxFxAccess::GetExpressSignature()")
                               : KX_LOC("KxFxAccess::GetDigitalSignature()");
  if (!signature)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS,
                    express ? KxString(u"") : KxString(u"Pointer to destination string is NULL"));
  // A missing element and an empty one both give an empty text and true, so success alone does not
  // mean that the archive carries a signature.
  KxFxXmlDocument document(false);
  if (!ReadMain(document, loc)) return false;
  *signature = AccessText(AccessChild(AccessChild(AccessChild(&document, "KxF"), "FileInfo"),
                                      express ? "ExpressSignature" : "DigitalSignature"));
  return true;
}

bool KxFxAccess::GetExpressSignature(KxString* signature)
{
  return GetSignature(true, signature);
}

bool KxFxAccess::GetDigitalSignature(KxString* signature)
{
  return GetSignature(false, signature);
}

bool KxFxAccess::VerifyExpressSignature()
{
  // An archive without a stored signature fails the check, since the stored text is then empty and
  // the one made here is not. The express key must be the same as when the signature was made,
  // because it is part of the HMAC key.
  KxString made, stored;
  return CreateExpressSignature(&made) && GetExpressSignature(&stored) && made == stored;
}

bool KxFxAccess::VerifyDigitalSignature()
{
  // Needs no key. The result is also false when a member or the main document cannot be read, so a
  // caller who has to tell a mismatch from a failed read must look at the error state.
  KxString made, stored;
  return CreateDigitalSignature(&made) && GetDigitalSignature(&stored) && made == stored;
}
