/*
 * Handles one database folder inside an archive that is reached through a KxFxAccess object.
 * Create makes a new database, while Parse reads an existing one and fills a table of
 * reference-counted blocks, either from Database-TOC.xml or, if that member is absent, by scanning
 * the folder. Both routes end in ListBlock, which keeps the block table and the in-memory table of
 * contents in step. WriteBlock updates that table of contents too, but WriteTOC is what stores it,
 * so it belongs after the last block. Data members are text or binary: reading decides by the
 * member's extension, writing by m_bTextData. Paths are built from m_sFolder, so Create or Parse
 * has to run first.
 */
#include "KxOKxFxDatabase.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "KxArray.h"
#include "KxMath.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxProgress.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

// The position in this table is the type code: code 0 is "Nodes", 3 is "Geometry", 18 is
// "GeometryInfo". Reordering entries would change the meaning of every code, and a new entry also
// needs the bound 18 raised in both lookups below.
const char* const kBlockTypeNames[19] = {"Nodes",
                                         "IndexedFaceSet",
                                         "Elements",
                                         "Geometry",
                                         "ResultValues",
                                         "Results",
                                         "Texture",
                                         "User",
                                         "CrossSections",
                                         "Directions",
                                         "StateInfo",
                                         "Set",
                                         "Plot2D",
                                         "PerElementProperties",
                                         "TransformationResultValues",
                                         "TransformationResults",
                                         "PrecomputedItem",
                                         "PositionResultValues",
                                         "GeometryInfo"};

// The length test keeps names shorter than the extension away from Right(4). Case is ignored, so
// "IDS.TXT" counts as text as well.
bool DatabaseIsText(const KxString& name)
{
  return name.GetLength() >= 4 && name.Right(4).CompareNoCase(KxString(u".txt")) == 0;
}

// Six significant digits in general notation: 0.1 gives "0.1" and 1234567 gives "1.23457e+06". A
// float with more digits therefore does not come back bit for bit from a text member. to_chars
// ignores the locale, so the decimal separator is a point on every system.
void DatabaseAppendFloat(std::string& out, float value)
{
  char buffer[32];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  // to_chars writes no terminating zero; r.ptr marks the end of the digits.
  out.append(buffer, r.ptr);
}

// The longest int, -2147483648, takes 11 characters, so the conversion always fits the buffer and
// its result code needs no check.
void DatabaseAppendInt(std::string& out, int value)
{
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// Items of `width` floats, one to a line; "UNDEF" when any component is undefined.
void DatabaseAppendItems(std::string& out, const float* values, int count, int width)
{
  // With a count of 0 the loop body does not run, so values may then be null; WriteDataVector
  // relies on this for an empty array.
  for (int i = 0; i < count; ++i) {
    // The cast makes the product a size_t, so large arrays do not overflow int.
    const float* item = values + static_cast<size_t>(i) * width;
    bool undefined = false;
    for (int k = 0; k < width; ++k) undefined = undefined || item[k] > KX_FLOAT_UNDEFINED_LIMIT;
    // One undefined component drops the whole item: a vector (1, undefined, 3) is written as a
    // single "UNDEF" line and is read back with all three components undefined.
    if (undefined) {
      out += "UNDEF\n";
      continue;
    }
    for (int k = 0; k < width; ++k) {
      if (k) out += ' ';
      DatabaseAppendFloat(out, item[k]);
    }
    out += '\n';
  }
}

// Reads the numbers of one line of `width` items ("UNDEF" for all of them); false for a
// line of another form.
bool DatabaseParseLine(const char* first, const char* last, float* out, int width)
{
  while (first < last && (*first == ' ' || *first == '\t' || *first == '\r')) ++first;
  // Counterpart of the line DatabaseAppendItems writes: one word stands for all components,
  // however wide the item is.
  if (last - first >= 5 && std::memcmp(first, "UNDEF", 5) == 0) {
    for (int k = 0; k < width; ++k) out[k] = KX_FLOAT_UNDEFINED;
    return true;
  }
  for (int k = 0; k < width; ++k) {
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    // from_chars does not skip leading blanks, hence the loop before it. It fails on a missing
    // number and on one out of range. Components parsed before a failure stay in out, so callers
    // may use out only when the result is true.
    const auto r = std::from_chars(first, last, out[k]);
    if (r.ec != std::errc()) return false;
    first = r.ptr;
  }
  while (first < last && (*first == ' ' || *first == '\t' || *first == '\r')) ++first;
  // Anything left over makes the line invalid: "1 2 3 4" is refused for a width of 3, just as "1
  // 2" is. The blanks skipped before this include '\r', so lines ending in CR LF pass.
  return first == last;
}

// The lines of a text member that hold something.
template <class Visit>
bool DatabaseForLines(const std::string& text, Visit visit)
{
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // The last line need not end with a line feed.
    if (!eol) eol = end;
    const char* q = p;
    while (q < eol && (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\0')) ++q;
    // Lines of blanks or zero bytes are passed over without a call, so they do not count as items.
    // The visitor gets the line from its start, leading blanks included, and its false ends the
    // walk. Empty text visits nothing and succeeds.
    if (q < eol && !visit(p, eol)) return false;
    p = eol + 1;
  }
  return true;
}

// These three overloads let the ReadBinary template pick the archive call from the array type at
// compile time. A new array type needs an overload here before ReadBinary can take it.
bool DatabaseReadMember(KxFxAccess& a, const KxString& path, KxIntArray* data)
{
  return a.ReadIntData(path, data);
}

bool DatabaseReadMember(KxFxAccess& a, const KxString& path, KxFloatArray* data)
{
  return a.ReadFloatData(path, data);
}

bool DatabaseReadMember(KxFxAccess& a, const KxString& path, KxVectorArray* data)
{
  return a.ReadVector(path, data);
}

}  // namespace

// The access object is kept as a plain pointer and is not deleted by the destructor, so it has to
// outlive the calls made on this database.
KxFxDatabase::KxFxDatabase(KxFxAccess* access) : m_pAccess(access)
{
  SetClassName("KxFxDatabase");
}

// The elements that m_tocEntries points to belong to m_pTOC and go with it. Deleting the block
// table releases the reference it holds on each block.
KxFxDatabase::~KxFxDatabase()
{
  delete m_pTOC;
  delete m_pBlocks;
}

KxString KxFxDatabase::GetBlockTypeName(int code)
{
  return KxString(code >= 0 && code <= 18 ? kBlockTypeNames[code] : "INVALID_BLOCK");
}

// The comparison is made against each table name in turn. 999999 lies outside the valid codes 0 to
// 18 and is the value ListBlock tests for to refuse an unknown type.
int KxFxDatabase::GetBlockType(const KxString& name)
{
  for (int code = 0; code <= 18; ++code)
    if (name == kBlockTypeNames[code]) return code;
  return 999999;
}

// Archive paths use a backslash: folder "Database001" and member "Nodes.xml" give
// "Database001\Nodes.xml". With a blank folder the member name is used as it is.
KxString KxFxDatabase::MemberPath(const KxString& memberName) const
{
  return m_sFolder.IsBlank() ? memberName : m_sFolder + u"\\" + memberName;
}

// Has to agree with the suffixes the WriteData methods append, because AddFile and AddFileInfo
// record member names built with it.
KxString KxFxDatabase::GetDataExtension() const
{
  return KxString(m_bTextData ? ".txt" : ".dat");
}

bool KxFxDatabase::Create(const KxString& name, int id, const KxString& sourceName)
{
  const KxString loc = KX_LOC("KxFxDatabase::Create()");
  KxFxDatabaseEntry existing;
  // The ID is checked before anything is built, as it has to be unique in the archive and also
  // determines the folder name.
  if (m_pAccess->GetDatabaseByID(id, &existing))
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Database with ID=%d already exists", id);
  KxXmlDocument document(true);
  KxXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("Database"), id, KxString(KX_KXFX_NAMESPACE));
  if (!root) return SetAllocError(loc);
  // The number is padded to at least three digits: ID 7 gives "Database007", ID 1234 gives
  // "Database1234".
  const KxString folder = KxString::Formatted("Database%.3d", id);
  root->SetAttribute(KxString("Name"), name);
  root->SetAttribute(KxString("Folder"), folder);
  root->SetAttribute(KxString("SourceName"), sourceName);
  if (!m_pAccess->AddDatabase(&document, false))
    return SetErrorFrom(loc, *m_pAccess, KX_ERR_FILE_WRITE, u"Cannot add database (DB ID %d)", id);
  // The identity is taken over only after the archive has accepted the database, so a failed
  // Create leaves the former values in place. It has to be set before StartTOC, which writes m_iID
  // into the new document.
  m_iID = id;
  m_sName = name;
  m_sFolder = folder;
  m_sSourceName = sourceName;
  return StartTOC(loc);
}

// Replaces the in-memory table of contents with an empty one for the current m_iID. The map is
// cleared together with the document because its pointers refer to elements of the old one and
// would dangle after the delete.
bool KxFxDatabase::StartTOC(const KxString& loc)
{
  m_tocEntries.clear();
  delete m_pTOC;
  m_pTOC = new KxXmlDocument(true);
  KxXmlElement* toc =
      KxXmlElement::AddElement(m_pTOC, KxString("DatabaseTOC"), -1, KxString(KX_KXFX_NAMESPACE));
  if (!toc) return SetAllocError(loc);
  toc->SetAttribute(KxString("DatabaseID"), m_iID);
  return true;
}

TiXmlElement* KxFxDatabase::TOCEntry(const KxString& typeName, int id)
{
  TiXmlElement* root = m_pTOC ? m_pTOC->RootElement() : nullptr;
  if (!root) return nullptr;
  // operator[] adds a null pointer for a new key, and the reference lets the next line fill that
  // slot in place. If AddElement fails, the slot stays null and a later call tries again.
  TiXmlElement*& entry = m_tocEntries[std::make_pair(GetBlockType(typeName), id)];
  if (!entry) entry = KxXmlElement::AddElement(root, typeName, id, KxString());
  return entry;
}

bool KxFxDatabase::WriteTOC()
{
  // Without a table of contents the result is false but no error text is set here.
  if (!m_pTOC) return false;
  if (!m_pAccess->WriteXmlFile(MemberPath(KxString("Database-TOC.xml")), *m_pTOC, true))
    return SetErrorFrom(KX_LOC("KxFxDatabase::WriteTOC()"), *m_pAccess, KX_ERR_FILE_WRITE,
                        "Cannot write Database TOC to archive");
  return true;
}

bool KxFxDatabase::WriteBlock(const KxString& typeName, int blockID, const KxString& memberName,
                              const TiXmlNode& document)
{
  const KxString loc = KX_LOC("KxFxDatabase::WriteBlock()");
  // The document is written before the table of contents is touched, so a failed write does not
  // leave an entry for it.
  if (!m_pAccess->WriteXmlFile(MemberPath(memberName), document, true))
    return SetErrorFrom(loc, *m_pAccess, u"Error writing block xml file (type '%s' ID %d)",
                        ~typeName, blockID);
  TiXmlElement* root = m_pTOC ? m_pTOC->RootElement() : nullptr;
  // Without a table of contents the block counts as written; it is just not listed.
  if (!root || root->ValueStr() != "DatabaseTOC") return true;
  // One entry per type and ID: a block written again takes over its entry.
  TiXmlElement* entry = TOCEntry(typeName, blockID);
  if (!entry) return SetAllocError(loc);
  KxXmlElement::SetAttribute(entry, KxString("File"), memberName);
  return true;
}

bool KxFxDatabase::ReadBlockXml(const KxString& memberName, KxXmlDocument* document)
{
  if (m_pAccess->ReadXmlFile(MemberPath(memberName), document)) return true;
  return SetErrorFrom(KX_LOC("KxFxDatabase::ReadBlockXml()"), *m_pAccess,
                      u"Cannot read block document '%s' (DB ID %d)", ~memberName, m_iID);
}

// ---------------------------------------------------------------------------------------
// Data members

bool KxFxDatabase::CheckCount(int expected, long long found, const KxString& path)
{
  // A metadata without a count (-1) matches no member: the count is what the block's
  // arrays are checked against.
  if (found == expected) return true;
  // The count is narrowed to int for the message only; the comparison is made in long long.
  return SetError(KX_LOC("KxFxDatabase::ReadData()"), KX_ERR_INVALID_BLOCK_XML,
                  u"Number of specified items (%d) does not match number of items (%d) in '%s'",
                  expected, static_cast<int>(found), ~path);
}

bool KxFxDatabase::ReadText(const KxString& path, std::string* text, const char* message)
{
  KxUbyteArray bytes;
  if (!m_pAccess->ReadData(path, &bytes))
    return SetErrorFrom(KX_LOC("KxFxDatabase::ReadData()"), *m_pAccess, message);
  // The bytes are taken over by length and unconverted, so zero bytes inside the member survive.
  // The text readers treat them as blank space between ints or on otherwise empty lines.
  text->assign(reinterpret_cast<const char*>(bytes.GetData()),
               static_cast<size_t>(bytes.GetCount()));
  return true;
}

template <class Array>
bool KxFxDatabase::ReadBinary(const KxString& path, Array* data, int expected, int itemBytes,
                              const char* message)
{
  const KxString loc = KX_LOC("KxFxDatabase::ReadData()");
  // The stated count is held against the member size before anything is allocated.
  long long size = 0;
  const int index = m_pAccess->FindFile(path);
  // The member size is turned into items first: 120 bytes at 12 bytes per vector are 10 vectors.
  // If the member is not found or its size cannot be had, the check is passed over and the read
  // below reports the failure.
  if (index >= 0 && m_pAccess->GetFileSizes(index, &size, nullptr) &&
      !CheckCount(expected, size / itemBytes, path))
    return false;
  if (!DatabaseReadMember(*m_pAccess, path, data)) return SetErrorFrom(loc, *m_pAccess, message);
  return true;
}

bool KxFxDatabase::ReadDataInt(const KxString& memberName, KxIntArray* data, int expected)
{
  const KxString path = MemberPath(memberName);
  if (!data) return SetError(KX_LOC("KxFxDatabase::ReadDataInt()"), KX_ERR_ILLEGAL_PARAMS, "");
  // The member's own extension decides, not m_bTextData, so a database can be read whichever way
  // its members were written.
  if (!DatabaseIsText(memberName))
    return ReadBinary(path, data, expected, 4, "Could not read binary int data");
  std::string text;
  if (!ReadText(path, &text, "Could not read ascii int data")) return false;
  // The array is emptied only once the text has been read, so a missing member leaves the caller's
  // data alone.
  data->Free();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\0')) ++p;
    if (p == end) break;
    int value = 0;
    // Ints are read as one stream regardless of line breaks, which is why WriteDataInt may choose
    // any number per line. Parsing stops at the first character that is no digit: "1.5" yields 1,
    // and then ".5" fails on the next round.
    const auto r = std::from_chars(p, end, value);
    if (r.ec != std::errc())
      return SetError(KX_LOC("KxFxDatabase::ReadDataInt()"), KX_ERR_INVALID_BLOCK_XML,
                      u"Invalid int value in '%s'", ~path);
    if (!data->Add(value)) return SetAllocError(KX_LOC("KxFxDatabase::ReadDataInt()"));
    p = r.ptr;
  }
  // The values are already in the array at this point, so after a count mismatch it is filled
  // although the result is false.
  return CheckCount(expected, data->GetCount(), path);
}

bool KxFxDatabase::ReadDataFloat(const KxString& memberName, KxFloatArray* data, int expected)
{
  const KxString path = MemberPath(memberName);
  if (!data) return SetError(KX_LOC("KxFxDatabase::ReadDataFloat()"), KX_ERR_ILLEGAL_PARAMS, "");
  if (!DatabaseIsText(memberName))
    return ReadBinary(path, data, expected, 4, "Could not read binary float data");
  std::string text;
  if (!ReadText(path, &text, "Could not read ascii float data")) return false;
  data->Free();
  bool ok = DatabaseForLines(text, [&](const char* first, const char* last) {
    float value;
    // Unlike the int reader, this one takes exactly one value per line, because "UNDEF" stands for
    // a whole line.
    return DatabaseParseLine(first, last, &value, 1) && data->Add(value);
  });
  if (!ok)
    return SetError(KX_LOC("KxFxDatabase::ReadDataFloat()"), KX_ERR_INVALID_BLOCK_XML,
                    u"Invalid float value in '%s'", ~path);
  return CheckCount(expected, data->GetCount(), path);
}

bool KxFxDatabase::ReadDataVector(const KxString& memberName, KxVectorArray* data, int expected)
{
  const KxString path = MemberPath(memberName);
  if (!data) return SetError(KX_LOC("KxFxDatabase::ReadDataVector()"), KX_ERR_ILLEGAL_PARAMS, "");
  if (!DatabaseIsText(memberName))
    return ReadBinary(path, data, expected, 12, "Could not read binary vector data");
  std::string text;
  if (!ReadText(path, &text, "Could not read ascii vector data")) return false;
  data->Free();
  bool ok = DatabaseForLines(text, [&](const char* first, const char* last) {
    float v[3];
    return DatabaseParseLine(first, last, v, 3) && data->Add(KxVector(v[0], v[1], v[2]));
  });
  if (!ok)
    return SetError(KX_LOC("KxFxDatabase::ReadDataVector()"), KX_ERR_INVALID_BLOCK_XML,
                    u"Invalid vector value in '%s'", ~path);
  return CheckCount(expected, data->GetCount(), path);
}

bool KxFxDatabase::ReadDataTensor(const KxString& memberName, KxFloatArray* data, int expected)
{
  const KxString path = MemberPath(memberName);
  const KxString loc = KX_LOC("KxFxDatabase::ReadDataTensor()");
  if (!data) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "");
  if (!DatabaseIsText(memberName)) {
    if (!ReadBinary(path, data, expected, 24, "Could not read binary tensor data")) return false;
    // The array holds single floats while expected counts tensors of six, so 60 floats match a
    // count of 10. ReadBinary checked the size of the member; this checks what was really read.
    return CheckCount(expected, data->GetCount() / 6, path);
  }
  std::string text;
  if (!ReadText(path, &text, "Could not read ascii tensor data")) return false;
  data->Free();
  int items = 0;
  bool ok = DatabaseForLines(text, [&](const char* first, const char* last) {
    float v[6];
    // Counts lines, that is tensors, so the final check needs no division.
    ++items;
    return DatabaseParseLine(first, last, v, 6) && data->AddGrow(v, 6);
  });
  if (!ok) return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid tensor value in '%s'", ~path);
  return CheckCount(expected, items, path);
}

bool KxFxDatabase::WriteText(const KxString& baseName, const std::string& text, const char* message)
{
  const KxString loc = KX_LOC("KxFxDatabase::WriteData()");
  // baseName comes without an extension; it is added here and has to be the one GetDataExtension
  // returns in text mode.
  const KxString path = MemberPath(baseName + u".txt");
  if (!m_pAccess->OpenNewFile(path) || !m_pAccess->WriteNewFile(text.data(), text.size()) ||
      !m_pAccess->CloseNewFile())
    return SetErrorFrom(loc, *m_pAccess, message);
  return true;
}

// The archive call has already run when this is entered, as its result is passed in as ok. All
// that happens here is turning a failure into this object's error.
bool KxFxDatabase::WriteBinary(const KxString& /*baseName*/, bool ok, const char* message)
{
  if (ok) return true;
  return SetErrorFrom(KX_LOC("KxFxDatabase::WriteData()"), *m_pAccess, message);
}

bool KxFxDatabase::WriteDataInt(const KxString& baseName, const KxIntArray& data, int perLine)
{
  // Checked before the mode is looked at, so a bad perLine is refused for binary data too, where
  // it has no other effect.
  if (perLine < 1 || perLine > 20)
    return SetError(KX_LOC("KxFxDatabase::WriteDataInt()"), KX_ERR_ILLEGAL_PARAMS,
                    u"Max number of items per line is 20, %d were requested", perLine);
  if (!m_bTextData)
    return WriteBinary(baseName, m_pAccess->WriteDataInt(MemberPath(baseName + u".dat"), data),
                       "Could not write binary int data");
  std::string text;
  const int n = data.GetCount();
  int i = 0;
  // Full lines of "%d " and a line end; what is left, one "%d\n" each.
  if (perLine > 1)
    for (; n - i >= perLine; i += perLine) {
      // With 7 values and perLine 3, this writes two lines of three, i going 0, 3, 6; then 7 - 6
      // is less than 3 and the last value gets a line of its own below. With perLine 1 all values
      // take the loop below.
      for (int k = 0; k < perLine; ++k) {
        DatabaseAppendInt(text, data[i + k]);
        text += ' ';
      }
      text += '\n';
    }
  for (; i < n; ++i) {
    DatabaseAppendInt(text, data[i]);
    text += '\n';
  }
  return WriteText(baseName, text, "Could not write ascii int data");
}

bool KxFxDatabase::WriteDataFloat(const KxString& baseName, const KxFloatArray& data)
{
  if (!m_bTextData)
    return WriteBinary(baseName, m_pAccess->WriteDataFloat(MemberPath(baseName + u".dat"), data),
                       "Could not write binary float data");
  std::string text;
  DatabaseAppendItems(text, data.GetData(), data.GetCount(), 1);
  return WriteText(baseName, text, "Could not write ascii float data");
}

bool KxFxDatabase::WriteDataVector(const KxString& baseName, const KxVectorArray& data)
{
  if (!m_bTextData)
    return WriteBinary(baseName, m_pAccess->WriteDataVector(MemberPath(baseName + u".dat"), data),
                       "Could not write binary vector data");
  std::string text;
  // Treats the array as one run of floats, which requires KxVector to be exactly x, y, z without
  // padding. An empty array passes null instead of forming an address from its data pointer.
  DatabaseAppendItems(text, data.GetCount() > 0 ? &data.GetData()->x : nullptr, data.GetCount(), 3);
  return WriteText(baseName, text, "Could not write ascii vector data");
}

bool KxFxDatabase::WriteDataTensor(const KxString& baseName, const KxFloatArray& data)
{
  // Tensors have no array type of their own: they are stored as plain floats, six to a tensor, so
  // the binary form goes through the float writer.
  if (!m_bTextData)
    return WriteBinary(baseName, m_pAccess->WriteDataFloat(MemberPath(baseName + u".dat"), data),
                       "Could not write binary tensor data");
  std::string text;
  // The count passed is in tensors: 12 floats make 2 lines of six.
  DatabaseAppendItems(text, data.GetData(), data.GetCount() / 6, 6);
  return WriteText(baseName, text, "Could not write ascii tensor data");
}

// ---------------------------------------------------------------------------------------
// "File" elements

bool KxFxDatabase::AddFile(TiXmlElement* parent, const KxString& baseName, int count,
                           const KxString& idsBaseName)
{
  // A null parent gives false without setting an error.
  if (!parent) return false;
  KxXmlElement* e = KxXmlElement::AddElement(parent, KxString("File"), -1, KxString());
  if (!e) return SetAllocError(KX_LOC("KxFxDatabase::AddFile()"));
  // The extension follows m_bTextData at the time of this call, so the data has to be written in
  // the same mode or the recorded name will not match the member.
  e->SetAttribute(KxString("Filename"), baseName + GetDataExtension());
  // This is the count the ReadData methods expect back, in items: for tensors that is the number
  // of tensors, not of floats.
  e->SetAttribute(KxString("NumItems"), count);
  if (!idsBaseName.IsBlank()) e->SetAttribute(KxString("IDs"), idsBaseName + GetDataExtension());
  return true;
}

// As AddFile, but the caller names the element, so one parent can hold several files told apart by
// their element names. GetNamedFileInfo is the counterpart.
bool KxFxDatabase::AddFileInfo(TiXmlElement* parent, const KxString& childName,
                               const KxString& baseName, int count)
{
  if (!parent) return false;
  KxXmlElement* e = KxXmlElement::AddElement(parent, childName, -1, KxString());
  if (!e) return SetAllocError(KX_LOC("KxFxDatabase::AddFileInfo()"));
  e->SetAttribute(KxString("Filename"), baseName + GetDataExtension());
  e->SetAttribute(KxString("NumItems"), count);
  return true;
}

// Looks at the first "File" child only. Without one the outputs are left untouched. With one they
// are filled even if the file name is blank, in which case the result is still false.
bool KxFxDatabase::GetFileInfo(TiXmlElement* element, KxString* memberName, int* count,
                               KxString* idsMemberName)
{
  TiXmlElement* file = KxXmlElement::FirstChildElement(element, KxString("File"));
  if (!file) return false;
  const KxString name = KxXmlElement::GetAttribute(file, KxString("Filename"), KxString(u""));
  if (memberName) *memberName = name;
  if (idsMemberName)
    *idsMemberName = KxXmlElement::GetAttribute(file, KxString("IDs"), KxString(u""));
  // A missing count becomes -1, which CheckCount then refuses for any member.
  if (count) *count = KxXmlElement::GetAttribute(file, KxString("NumItems"), -1);
  return !name.IsBlank();
}

bool KxFxDatabase::GetNamedFileInfo(TiXmlElement* element, const KxString& childName,
                                    KxString* memberName, int* count)
{
  TiXmlElement* file = KxXmlElement::FirstChildElement(element, childName);
  if (!file) return false;
  const KxString name = KxXmlElement::GetAttribute(file, KxString("Filename"), KxString(u""));
  if (memberName) *memberName = name;
  if (count) *count = KxXmlElement::GetAttribute(file, KxString("NumItems"), -1);
  return !name.IsBlank();
}

// ---------------------------------------------------------------------------------------
// The block table

KxFxBlockDB::~KxFxBlockDB()
{
  Clear();
}

// The table owns one reference per listed block and gives it back here. The lists are emptied as
// well, so the destructor finds nothing left after an earlier Clear.
void KxFxBlockDB::Clear()
{
  for (auto& list : m_aBlocks) {
    for (KxFxBlock* block : list) KxRefCountClass::Release(block);
    list.clear();
  }
}

// Keeps each type's list sorted by ID with no ID twice; the lookups and GetNextBlockID depend on
// this, so a block's ID must not change while it is listed. Adding ID 4 to 1, 3, 5 puts it before
// 5; adding another block with ID 3 replaces the old one.
bool KxFxBlockDB::AddBlock(KxFxBlock* block)
{
  if (!block || block->GetType() < 0 || block->GetType() >= KX_FX_NUM_BLOCK_TYPES) return false;
  std::vector<KxFxBlock*>& list = m_aBlocks[block->GetType()];
  auto it = std::lower_bound(list.begin(), list.end(), block->GetID(),
                             [](const KxFxBlock* b, int id) { return b->GetID() < id; });
  // The new reference is taken before the old one is released. If the same block is added again,
  // releasing first could destroy it while it is still needed.
  KxRefCountClass::AddRef(block);
  if (it != list.end() && (*it)->GetID() == block->GetID()) {
    KxRefCountClass::Release(*it);
    *it = block;
  } else {
    list.insert(it, block);
  }
  return true;
}

// An invalid type counts as having no blocks. The other lookups go through this method before they
// index m_aBlocks, so it is their range check too.
int KxFxBlockDB::GetNumBlocks(int type) const
{
  return type >= 0 && type < KX_FX_NUM_BLOCK_TYPES ? static_cast<int>(m_aBlocks[type].size()) : 0;
}

// The pointer is returned without an added reference: it holds only as long as the table keeps the
// block, unless the caller takes a reference.
KxFxBlock* KxFxBlockDB::GetBlockByIndex(int type, int index) const
{
  if (index < 0 || index >= GetNumBlocks(type)) return nullptr;
  return m_aBlocks[type][static_cast<size_t>(index)];
}

KxFxBlock* KxFxBlockDB::GetBlock(int type, int id) const
{
  // A block that is not found gives index -1, which GetBlockByIndex turns into null.
  return GetBlockByIndex(type, FindBlockIndex(type, id));
}

// Tries two likely places before a binary search. With IDs 0, 1, 2 the block is at index ID. With
// 1, 2, 3, ID 3 is past the end at index 3 but is found at index 2. With 1, 2, 7, ID 7 misses both
// and the search finds index 2. Returns -1 for a negative or unknown ID.
int KxFxBlockDB::FindBlockIndex(int type, int id) const
{
  const int n = GetNumBlocks(type);
  if (id < 0 || n == 0) return -1;
  const std::vector<KxFxBlock*>& list = m_aBlocks[type];
  // IDs usually run 1, 2, 3...: the block sits at the ID or one below.
  if (id < n && list[static_cast<size_t>(id)]->GetID() == id) return id;
  if (id >= 1 && id - 1 < n && list[static_cast<size_t>(id - 1)]->GetID() == id) return id - 1;
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](const KxFxBlock* b, int value) { return b->GetID() < value; });
  return it != list.end() && (*it)->GetID() == id ? static_cast<int>(it - list.begin()) : -1;
}

// With no block table, this and the two lookups below answer as for an empty one.
int KxFxDatabase::GetNumBlocks(int type) const
{
  return m_pBlocks ? m_pBlocks->GetNumBlocks(type) : 0;
}

KxFxBlock* KxFxDatabase::GetBlockByIndex(int type, int index) const
{
  return m_pBlocks ? m_pBlocks->GetBlockByIndex(type, index) : nullptr;
}

KxFxBlock* KxFxDatabase::GetBlock(int type, int id) const
{
  return m_pBlocks ? m_pBlocks->GetBlock(type, id) : nullptr;
}

KxFxGeometryBlock* KxFxDatabase::GetGeometryBlock() const
{
  // Index 0 is the block with the lowest ID, or null when there is none. The cast is unchecked and
  // relies on the list for this type holding only blocks of that class.
  return static_cast<KxFxGeometryBlock*>(GetBlockByIndex(KX_FX_BLOCK_GEOMETRY, 0));
}

KxFxGeometryInfoBlock_KxFx3* KxFxDatabase::GetGeometryInfoBlock() const
{
  return static_cast<KxFxGeometryInfoBlock_KxFx3*>(GetBlockByIndex(KX_FX_BLOCK_GEOMETRY_INFO, 0));
}

KxFxStateInfoBlock* KxFxDatabase::GetStateInfoBlock() const
{
  return static_cast<KxFxStateInfoBlock*>(GetBlockByIndex(KX_FX_BLOCK_STATE_INFO, 0));
}

// Goes through the result blocks by rising ID, so if several match, the one with the lowest ID is
// returned.
KxFxResultBlock* KxFxDatabase::FindResultBlock(int resultType, const KxResultID& resultID) const
{
  for (int i = 0, n = GetNumBlocks(KX_FX_BLOCK_RESULTS); i < n; ++i) {
    auto* block = static_cast<KxFxResultBlock*>(GetBlockByIndex(KX_FX_BLOCK_RESULTS, i));
    if (block->GetResultType() == resultType && block->GetResultIDs() == resultID) return block;
  }
  return nullptr;
}

KxFxTransformationResultsBlock* KxFxDatabase::FindTransformationResultsBlock(int resultID) const
{
  for (int i = 0, n = GetNumBlocks(KX_FX_BLOCK_TRANSFORMATION_RESULTS); i < n; ++i) {
    auto* block = static_cast<KxFxTransformationResultsBlock*>(
        GetBlockByIndex(KX_FX_BLOCK_TRANSFORMATION_RESULTS, i));
    if (block->GetResultID() == resultID) return block;
  }
  return nullptr;
}

int KxFxDatabase::GetNextBlockID(int type) const
{
  const int n = GetNumBlocks(type);
  if (n == 0) return 1;
  // The list is sorted, so its last block has the highest ID: 1, 2, 7 gives 8, and gaps are not
  // filled.
  const int last = GetBlockByIndex(type, n - 1)->GetID();
  // The test keeps last + 1 from overflowing a signed int.
  return last < 2147483647 ? last + 1 : last;
}

// ---------------------------------------------------------------------------------------
// Parsing a folder

bool KxFxDatabase::Parse(const KxString& databaseXml, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxDatabase::Parse()");
  if (progress) progress->SetMessage(KxString("Parsing KxFx file..."));
  KxXmlDocument document;
  if (!m_pAccess->ReadXmlFile(databaseXml, &document))
    return SetErrorFrom(loc, *m_pAccess, "Database Xml file not found");
  TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "Database")
    return SetError(loc, KX_ERR_INVALID_TOC, "Illegal root element in database.xml file");
  const int id = KxXmlElement::GetAttribute(root, KxString("ID"), -1);
  if (id < 0)
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid Database ID %d specified", id);
  const KxString folder = KxXmlElement::GetAttribute(root, KxString("Folder"), KxString(u""));
  if (folder.IsBlank())
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, "Invalid Database Folder, is blank");
  // The fields are set only after the root, ID and folder have been checked, so a bad database
  // document leaves the previous content untouched. They come before StartTOC and MemberPath,
  // which read them.
  m_iID = id;
  m_sFolder = folder;
  m_sName = KxXmlElement::GetAttribute(root, KxString("Name"), KxString(u""));
  m_sSourceName = KxXmlElement::GetAttribute(root, KxString("SourceName"), KxString(u""));

  delete m_pBlocks;
  m_pBlocks = new KxFxBlockDB;
  if (!StartTOC(loc)) return false;

  // An existing table of contents decides alone: if it cannot be read or holds a bad entry,
  // parsing fails and does not fall back to the scan.
  const bool ok = m_pAccess->FindFile(MemberPath(KxString("Database-TOC.xml"))) >= 0
                      ? ParseTOC(loc, progress)
                      : ScanFolder(loc, progress);
  // One bad block fails the whole parse; the blocks listed before it are released so that no
  // partial table remains.
  if (!ok) m_pBlocks->Clear();
  return ok;
}

bool KxFxDatabase::ParseTOC(const KxString& loc, KxProgress* progress)
{
  KxXmlDocument document;
  if (!m_pAccess->ReadXmlFile(MemberPath(KxString("Database-TOC.xml")), &document))
    return SetErrorFrom(loc, *m_pAccess, KX_ERR_INVALID_TOC, "Cannot read Database-TOC.xml");
  TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != "DatabaseTOC")
    return SetError(loc, KX_ERR_INVALID_TOC, "Illegal root element in Database-TOC.xml file");
  // A document without the attribute defaults to the current ID and so passes; only a different
  // stated ID is refused.
  const int owner = KxXmlElement::GetAttribute(root, KxString("DatabaseID"), m_iID);
  if (owner != m_iID)
    return SetError(loc, KX_ERR_INVALID_TOC, u"Database-TOC of database %d found in database %d",
                    owner, m_iID);
  // Counted beforehand for the percentage. Without entries the loop below does not run, so the
  // division by entries is not reached.
  int entries = 0;
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++entries;
  int done = 0;
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const KxString typeName(e->Value());
    bool found = false;
    const int id = KxXmlElement::GetAttribute(e, KxString("ID"), -1, &found);
    const KxString file = KxXmlElement::GetAttribute(e, KxString("File"), KxString(u""));
    if (!ListBlock(loc, typeName, found ? id : -1, file)) return false;
    // Multiplied before dividing to keep the integer result meaningful: 3 of 8 entries give 300 /
    // 8 = 37.
    if (progress) progress->SetProgress(++done * 100 / entries);
    if (progress && progress->IsAborted())
      return SetError(loc, KX_ERR_INVALID_TOC, "Parsing aborted");
  }
  return true;
}

bool KxFxDatabase::ScanFolder(const KxString& loc, KxProgress* progress)
{
  KxStringArray names;
  if (!m_pAccess->FindFiles(m_sFolder, true, &names))
    return SetErrorFrom(loc, *m_pAccess, KX_ERR_INVALID_TOC, "Cannot list database folder");
  const KxString prefix = m_sFolder + u"\\";
  for (int i = 0; i < names.GetCount(); ++i) {
    // The listing also holds folders that merely begin with this folder's name.
    if (!names[i].StartsWithNoCase(prefix)) continue;
    // From here on the name is relative to the folder, which is what MemberPath expects and what
    // goes into the "File" attribute.
    const KxString name = names[i].Mid(prefix.GetLength());
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(KxString(u".xml")) != 0) continue;
    const int slash = name.Find(u'\\', -1, false);
    const KxString leaf = slash >= 0 ? name.Mid(slash + 1) : name;
    // The two index documents have to be passed over: their root elements are not block types, so
    // ListBlock would refuse them and fail the scan.
    if (leaf.CompareNoCase(KxString(u"database.xml")) == 0 ||
        leaf.CompareNoCase(KxString(u"database-toc.xml")) == 0)
      continue;
    KxXmlDocument document;
    if (!m_pAccess->ReadXmlFile(MemberPath(name), &document))
      return SetErrorFrom(loc, *m_pAccess, KX_ERR_INVALID_TOC, u"Cannot read block document '%s'",
                          ~name);
    TiXmlElement* root = document.RootElement();
    if (!root)
      return SetError(loc, KX_ERR_INVALID_TOC, u"Block document '%s' has no root element", ~name);
    bool found = false;
    const int id = KxXmlElement::GetAttribute(root, KxString("ID"), -1, &found);
    // The root element stands in for a table of contents entry: its name is the block type and its
    // ID the block ID. Any other XML document in the folder therefore makes the scan fail.
    if (!ListBlock(loc, KxString(root->Value()), found ? id : -1, name)) return false;
    // Measured over all listed names, including those passed over above, so the value can advance
    // in jumps.
    if (progress) progress->SetProgress((i + 1) * 100 / names.GetCount());
  }
  return true;
}

bool KxFxDatabase::ListBlock(const KxString& loc, const KxString& typeName, int id,
                             const KxString& file)
{
  const int type = GetBlockType(typeName);
  if (type == 999999)
    return SetError(loc, KX_ERR_INVALID_TOC, u"Invalid block type '%s' specified", ~typeName);
  // Block IDs are 0 or more, and a block is reached through its document.
  if (id < 0 || file.IsBlank())
    return SetError(loc, KX_ERR_INVALID_TOC, u"Invalid block entry (type '%s', ID %d)", ~typeName,
                    id);
  // The smart pointer keeps the block alive during this method and lets go of it on every early
  // return; AddBlock takes a reference of its own for the table.
  KxRefPtr<KxFxBlock> block(KxFxBlock::CreateBlock(type, this, id));
  if (!block)
    return SetError(loc, KX_ERR_INVALID_TOC, u"Error create block (type '%s', ID %d)", ~typeName,
                    id);
  // Set before the metadata is read, since the block needs to know its document by then.
  block->SetFileName(file);
  if (!block->ReadMetaData())
    return SetErrorFrom(loc, *block, KX_ERR_INVALID_BLOCK_XML, "Error reading block meta data");
  // If two entries share type and ID, the later one wins both here, where it replaces the block,
  // and in the table of contents, where TOCEntry returns the same element again.
  if (!m_pBlocks->AddBlock(block.get())) return SetAllocError(loc);
  // The in-memory table of contents lists the block once, so a later write replaces it.
  TiXmlElement* entry = TOCEntry(typeName, id);
  if (!entry) return SetAllocError(loc);
  KxXmlElement::SetAttribute(entry, KxString("File"), file);
  return true;
}
