// Set, properties, element properties, directions and cross-section blocks.
#include "KxOKxFBlocksGeometry.h"
#include "KxStringConvert.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "KxAPIProperties.h"
#include "KxColor.h"
#include "KxFBlockLines_p.h"
#include "KxFTypeCodes.h"
#include "KxIntPair.h"
#include "KxMatrix4.h"
#include "KxOKxFParser.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxUtf8_p.h"

namespace kxfsets {

// A growing byte image of a data section, in this machine's byte order (as the
// parser's typed writes produce it).
class SectionBytes {
 public:
  // The length is explicit, so zero bytes inside the data are kept and Bytes().size() is the exact
  // size of what was put in.
  void Raw(const void* data, size_t n) { m_bytes.append(static_cast<const char*>(data), n); }
  // Int and Float add exactly 4 bytes per call, so the size of a built value follows from the
  // calls made. Three Float calls for a vector give 12 bytes, the one size ReadValue accepts for a
  // vector.
  void Int(int32_t v) { Raw(&v, 4); }
  void Float(float v) { Raw(&v, 4); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// Ties the kind number held in KxFCrossSectionData::iType to its name on a "%TYPE" line. A
// negative value count turns the count check off, because ParseBlock tests values >= 0 first.
struct SectionKind {
  int kind;
  const char16_t* name;
  int values;  // dimension values a text line must hold when checks are on
};

// Names must be in upper case: ParseBlock converts the word after %TYPE to upper case before it is
// looked up here. The -999 entry lets a record with the default type go out as "%TYPE NONE" and
// come back as -999.
const SectionKind kSectionKinds[] = {
    {0, u"IORH", 7}, {1, u"PIPE", 2},     {2, u"BOX", 6}, {3, u"CYLINDER", 5},
    {4, u"L", 6},    {5, u"CHANNEL", 6},  {6, u"BAR", 4}, {7, u"UNSYMMETRIC_I", 9},
    {8, u"CONE", 2}, {-999, u"NONE", -1},
};

// The result points into the static table, so it stays valid and is not to be deleted. It is null
// for a kind the table does not list, which callers have to test before they use the name or the
// value count.
const SectionKind* FindSectionKind(int kind)
{
  for (const SectionKind& k : kSectionKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// A name that is not in the table gives the same result as NONE. The record is then still made,
// and the number of values on its line is not checked, since the NONE entry has the count -1.
int SectionKindFromName(const KxString& name)
{
  for (const SectionKind& k : kSectionKinds)
    if (name == k.name) return k.kind;
  return -999;
}

// The binary header {size, data size, count} of the directions and cross-section blocks:
// read, checked, the data section passed; false with the block's error.
bool ParseCountHeader(KxFBlock& block, KxFParser& p, int* count)
{
  // The two sizes are read first so that the header size can be checked against the 12 bytes of
  // the three known ints before the count is read.
  int header[3] = {0, 0, 0};
  if (!p.ReadInts(header, 2)) return block.FileError(KxString(u"Error reading block header"));
  if (!block.CheckHeaderSize(header[0], 12)) return false;
  // A longer header is accepted and its extra bytes are passed over: with a stated size of 20, the
  // 8 bytes after the count are skipped. The LL constant keeps the subtraction in 64 bits.
  if (!p.ReadInts(header + 2, 1) || !p.SkipBytes(header[0] - 12LL))
    return block.FileError(KxString(u"Error reading block header"));
  // The caller's count is left untouched on this and the earlier failures; a negative number would
  // otherwise reach the allocations and loops that use it.
  if (header[2] < 0) return block.FileError(KxString(u"Illegal count in block header."));
  *count = header[2];
  return block.CheckEndOfBlock(header[1]);
}

// An exact test without tolerance: -0.0 counts as zero, while the smallest non-zero component
// makes the vector non-zero. HasCenter, in contrast, works with a threshold.
bool IsZero(const KxVector& v)
{
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace kxfsets

// ================================================================== sets

KxFSetBlock::KxFSetBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFSetBlock");
  m_iBlockType = 32;
}

KxFSetBlock::~KxFSetBlock() = default;

// A refused type leaves the old one in place. ParseBlock does not go through here for binary files
// but stores the type from the header as it stands.
bool KxFSetBlock::SetItemType(int type)
{
  if (type != 4) return false;
  m_iItemType = 4;
  return true;
}

// On true the array owns the block and deletes it later. On false, which includes a null block,
// ownership stays with the caller; this is why the callers in this class delete the block after a
// failure.
bool KxFSetBlock::AddItemBlock(KxFSetItemBlock* block)
{
  return block && m_apItemBlocks.Add(block) >= 0;
}

// Items go to the first item block with this element block ID, and a new one is appended when none
// has it. Adding 4 and 7 under ID 2 and then 9 under ID 2 gives one item block with three items.
// Items are taken in their memory form, so indices are 0-based here. A count of 0 still creates
// the item block.
bool KxFSetBlock::AddItems(const int* items, int count, int blockID)
{
  KxFSetItemBlock* target = nullptr;
  for (int i = 0; i < GetNumItemBlocks() && !target; i++)
    if (m_apItemBlocks[i]->m_iBlockID == blockID) target = m_apItemBlocks[i];
  if (!target) {
    target = new (std::nothrow) KxFSetItemBlock;
    if (!target) return SetAllocError(KX_LOC("KxFSetBlock::AddItems()"));
    target->m_iBlockID = blockID;
    if (!AddItemBlock(target)) {
      delete target;
      return false;
    }
  }
  if (count > 0 && (!items || !target->m_aiItems.AddGrow(items, count)))
    return SetAllocError(KX_LOC("KxFSetBlock::AddItems()"));
  return true;
}

int KxFSetBlock::GetNumItems()
{
  if (m_iTotalNumItems > 0) return m_iTotalNumItems;
  if (m_bParsed && !m_bDataRead) return INT_MAX;
  // The counts are added in 64 bits because their sum can exceed an int even though each one fits;
  // the result is then capped at the largest int.
  long long n = 0;
  for (int i = 0; i < GetNumItemBlocks(); i++) n += m_apItemBlocks[i]->m_aiItems.GetCount();
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The item blocks have to survive: ReadBlock fills the records that ParseBlock made and, for text,
// needs their line counts. With the list emptied it would find nothing to load and still report
// success.
void KxFSetBlock::FreeBlock()
{
  for (int i = 0; i < GetNumItemBlocks(); i++) m_apItemBlocks[i]->m_aiItems.Free();
  m_bDataRead = false;
}

// The text pass makes one record per %BLOCK line and counts the data lines under it. The binary
// pass hops from one item block header to the next. Neither loads items, so ReadBlock must run
// before the arrays are used.
bool KxFSetBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  // A second parse starts from an empty list; otherwise its records would be appended behind the
  // old ones and no longer match the file by position.
  m_apItemBlocks.RemoveAll();
  if (p.IsASCII()) {
    KxFSetItemBlock* current = nullptr;
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        // The line starts the next keyword, so it is handed back for whoever reads on from here.
        // The same is done at the end of the other text loops.
        p.PushBackLine();
        break;
      }
      if (line[0] != '%') {
        if (!current)
          return Error(KxString(u"SetBlock has data before the first %BLOCK identifier."));
        // Stops before the increment below could overflow, which is undefined for a signed int.
        if (current->m_iNumLines == INT_MAX) return FileError(KxString(u"Too many items in set."));
        current->m_iNumLines++;
        continue;
      }
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%NAME") {
        m_sName = GetQuotedText(kxf::LineText(line));
      } else if (word == "%SET_ID") {
        if (!kxf::ReadSecondWord(*this, line, &m_iSetID)) return false;
      } else if (word == "%GEOMETRY_ID") {
        if (!kxf::ReadSecondWord(*this, line, &m_iGeometryID)) return false;
      } else if (word == "%TOTAL_NUM_ITEMS") {
        if (!kxf::ReadSecondWord(*this, line, &m_iTotalNumItems)) return false;
      } else if (word == "%ELEMENT_SET") {
        m_iItemType = 4;
      } else if (word == "%MAP_ITEM_IDS") {
        m_iItemMapping = 1;
      } else if (word == "%MAP_ITEM_INDICES") {
        m_iItemMapping = 0;
      } else if (word == "%BLOCK") {
        current = new (std::nothrow) KxFSetItemBlock;
        if (!current || !AddItemBlock(current)) {
          // Covers both failures: deleting null does nothing when the allocation failed, and a
          // block the array refused is still owned here.
          delete current;
          return SetAllocError(KX_LOC("KxFSetBlock::ParseBlock()"));
        }
        current->m_iBlockID = 0;
        if (!ReadHashNumber(line, &current->m_iBlockID)) return false;
      }
    }
  } else {
    int header[2] = {0, 0};
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    // The 112 bytes are the two sizes (8), the set ID (4), the name (80) and the five ints read
    // into fields (20). WriteBlock writes the same layout in the same order.
    if (!CheckHeaderSize(header[0], 112)) return false;
    int setID = -1;
    int fields[5] = {4, 0, 0, -1, 0};  // item type, mapping, item blocks, geometry, total
    bool ok = p.ReadInts(&setID, 1);
    const KxString name = ok ? p.ReadC80AsString() : KxString(u"");
    ok = ok && !p.HasError() && p.ReadInts(fields, 5) && p.SkipBytes(header[0] - 112LL);
    if (!ok) return FileError(KxString(u"Error reading block header"));
    // The members are set only once the whole header has been read, so a header that breaks off
    // leaves the old set ID, name, type and mapping in place.
    m_iSetID = setID;
    m_sName = name.Trimmed();
    m_iItemType = fields[0];
    // Only the low byte counts as the mapping: a stored 0x101 is taken as 1, that is, element IDs.
    m_iItemMapping = fields[1] & 0xFF;
    m_iGeometryID = fields[3];
    m_iTotalNumItems = fields[4];
    m_iDataSize = header[1];
    kxf::DataSectionScope section(p);
    int available = 0;
    if (!section.Start(m_iDataSize, &available))
      return TakeParserError("KxFSetBlock::ParseBlock()");
    // Each item block has a 12-byte header in the section: the count must fit first.
    if (fields[2] < 0 || static_cast<long long>(fields[2]) * 12 > available)
      return FileError(KxString(u"Illegal number of item blocks in header."));
    for (int i = 0; i < fields[2]; i++) {
      KxFSetItemBlock* block = new (std::nothrow) KxFSetItemBlock;
      if (!block || !AddItemBlock(block)) {
        delete block;
        return SetAllocError(KX_LOC("KxFSetBlock::ParseBlock()"));
      }
      int record[3] = {0, -1, 0};  // header size, element block ID, item count
      if (!p.ReadInts(record, 1)) return FileError(KxString(u"Error reading item block header"));
      if (!CheckHeaderSize(record[0], 12)) return false;
      // Passes the rest of a longer item header together with the items. With a 12-byte header and
      // 10 items that is 0 + 40 bytes. The product is formed in 64 bits, so a large count cannot
      // wrap around.
      if (!p.ReadInts(record + 1, 2) || record[2] < 0 ||
          !p.SkipBytes(record[0] - 12LL + 4LL * record[2]))
        return FileError(KxString(u"Error reading item block header"));
      // The item count is not kept, because ReadBinaryItems reads it again from the same record.
      // The line count stays 0 for binary files.
      block->m_iBlockID = record[1];
    }
  }
  m_bParsed = true;
  return true;
}

// Walks the records that ParseBlock walked, this time loading the items. The file must stand at
// the start of the data section, which ReadBlock arranges with RestoreFilePos and SkipHeader, and
// the list must still hold the item blocks made while parsing.
bool KxFSetBlock::ReadBinaryItems()
{
  KxFParser& p = *m_pParser;
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize)) return TakeParserError("KxFSetBlock::ReadBlock()");
  for (int i = 0; i < GetNumItemBlocks(); i++) {
    KxFSetItemBlock* block = m_apItemBlocks[i];
    int record[3] = {0, -1, 0};
    if (!p.ReadInts(record, 1)) return FileError(KxString(u"Error reading item block header"));
    if (!CheckHeaderSize(record[0], 12)) return false;
    if (!p.ReadInts(record + 1, 2) || !p.SkipBytes(record[0] - 12LL))
      return FileError(KxString(u"Error reading item block header"));
    block->m_iBlockID = record[1];
    // Drops items left by an earlier attempt, so that the array is filled from the start.
    block->m_aiItems.Free();
    if (!ReadData(block->m_aiItems, 1, record[2], nullptr)) return false;
  }
  return true;
}

// The read flag is set only at the very end, so a failed read can be tried again. It also guards
// the conversion of indices: a repeated call returns at once instead of shifting them a second
// time.
bool KxFSetBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  // A set without item blocks has nothing to load and simply counts as read.
  if (GetNumItemBlocks() > 0) {
    if (p.IsASCII()) {
      int current = -1;
      for (int i = 0; i < GetNumItemBlocks(); i++) m_apItemBlocks[i]->m_aiItems.Free();
      for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
        if (line[0] == '*') {
          p.PushBackLine();
          break;
        }
        if (line[0] == '%') {
          // The other directives were evaluated by ParseBlock; here they only have to be stepped
          // over.
          if (kxf::FirstWord(line) != "%BLOCK") continue;
          // Records are matched by their position, not by ID: the third %BLOCK line fills the
          // third record. Two %BLOCK lines with the same ID therefore keep separate items.
          if (++current >= GetNumItemBlocks())
            return FileError(KxString(u"Internal error. Wrong number of item blocks."));
          m_apItemBlocks[current]->m_iBlockID = 0;
          if (!ReadHashNumber(line, &m_apItemBlocks[current]->m_iBlockID)) return false;
          continue;
        }
        KxFSetItemBlock* block = current >= 0 ? m_apItemBlocks[current] : nullptr;
        // One ReadData call takes all the lines counted for a block. A further data line for a
        // block that is already filled, or one before the first %BLOCK, means the file no longer
        // agrees with what ParseBlock counted.
        if (!block || block->m_aiItems.GetCount() > 0)
          return FileError(KxString(u"Internal error. Wrong number of items."));
        // The line just looked at already holds the first item, so it goes back before ReadData
        // reads the block from its start. Without this the first item would be lost.
        p.PushBackLine();
        if (!ReadData(block->m_aiItems, 1, block->m_iNumLines, nullptr)) return false;
      }
      // An item block without lines cannot be read back.
      for (int i = 0; i < GetNumItemBlocks(); i++)
        if (m_apItemBlocks[i]->m_aiItems.GetCount() == 0)
          return Error(KxString(u"No values in block. Cannot read block"));
    } else {
      if (!SkipHeader()) return false;
      if (!ReadBinaryItems()) return false;
    }
    // Files count elements from 1 and memory from 0, so the file's 1 and 5 become 0 and 4. Sets
    // that hold element IDs (mapping 1) are left as read. WriteBlock adds the 1 back.
    if (m_iItemMapping == 0) {
      for (int i = 0; i < GetNumItemBlocks(); i++) {
        KxIntArray& items = m_apItemBlocks[i]->m_aiItems;
        if (!items.GetData())
          return SetError(KX_LOC("KxFSetBlock::ReadBlock()"), KX_ERR_INCONSISTENT_DATA,
                          u"Internal KxF Error!");
        KxMakeIndicesZeroBased(items.GetData(), items.GetCount());
      }
    }
  }
  m_bDataRead = true;
  return true;
}

bool KxFSetBlock::WriteBlock()
{
  if (GetNumItemBlocks() == 0) return Error(KxString(u"No item blocks in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  // Indices are 1-based in files.
  const int offset = m_iItemMapping == 0 ? 1 : 0;
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    if (m_iSetID >= 0) p.WriteLineFormatted(u"%%SET_ID %d", m_iSetID);
    if (m_iGeometryID >= 0) p.WriteLineFormatted(u"%%GEOMETRY_ID %d", m_iGeometryID);
    p.WriteLineFormatted(u"%%TOTAL_NUM_ITEMS %d", GetNumItems());
    p.WriteLine(KxString(u"%ELEMENT_SET"));
    p.WriteLine(KxString(m_iItemMapping != 0 ? u"%MAP_ITEM_IDS" : u"%MAP_ITEM_INDICES"));
    std::string line;
    for (int i = 0; i < GetNumItemBlocks(); i++) {
      const KxFSetItemBlock* block = m_apItemBlocks[i];
      p.WriteLineFormatted(u"%%BLOCK #%d", block->m_iBlockID);
      // The offset is added while writing, so the items in memory stay as they are and the block
      // can be used or written again.
      for (int k = 0; k < block->m_aiItems.GetCount(); k++) {
        line.clear();
        kxf::AppendInt(line, block->m_aiItems[k] + offset);
        p.WriteLine(KxString(line.c_str()));
      }
    }
    return WriteEndOfBlock();
  }
  // Adds up what the loop below writes: a 12-byte header and 4 bytes per item. Two item blocks
  // with 3 and 5 items take 24 + 32 = 56 bytes. The sum is kept in 64 bits so that the test for an
  // int can work.
  long long bytes = 0;
  for (int i = 0; i < GetNumItemBlocks(); i++)
    bytes += 12 + 4LL * m_apItemBlocks[i]->m_aiItems.GetCount();
  if (bytes > INT_MAX) return Error(KxString(u"Too many items for one block"));
  if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
    return SetAllocError(KX_LOC("KxFSetBlock::WriteBlock()"));
  for (int i = 0; i < GetNumItemBlocks(); i++) {
    const KxFSetItemBlock* block = m_apItemBlocks[i];
    const int32_t record[3] = {12, block->m_iBlockID, block->m_aiItems.GetCount()};
    p.Write(record, sizeof record);
    for (int k = 0; k < block->m_aiItems.GetCount(); k++) p.Write(block->m_aiItems[k] + offset);
  }
  // The header comes before the data in the file but states their size. The section is therefore
  // collected first, FinishWriteDataBlock reports its size, then the header is written, and
  // WriteDataBlock puts the collected section behind it.
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  ok = ok && p.Write(112) && p.Write(dataSize) && p.Write(m_iSetID) && p.WriteC80(m_sName) &&
       p.Write(m_iItemType) && p.Write(m_iItemMapping) && p.Write(GetNumItemBlocks()) &&
       p.Write(m_iGeometryID) && p.Write(GetNumItems()) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== properties

KxFPropertiesBlock::KxFPropertiesBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFPropertiesBlock");
  m_iBlockType = 29;
  // AddRef takes the block's own reference. If the allocation fails, the pointer stays null and an
  // error is set; ParseBlock, ReadBlock and GetInfoText test for that.
  m_pPropertyGroup = new (std::nothrow) KxPropertyGroupAPI;
  if (m_pPropertyGroup)
    KxRefCountClass::AddRef(m_pPropertyGroup);
  else
    SetAllocError(KX_LOC("KxFPropertiesBlock::KxFPropertiesBlock()"));
}

KxFPropertiesBlock::~KxFPropertiesBlock()
{
  // Gives up the block's reference only. Code that has added its own reference to the group can go
  // on using it after the block is gone.
  KxRefCountClass::Release(m_pPropertyGroup);
}

// The group is exchanged rather than emptied, so its values stay unchanged for anyone holding a
// reference of their own. A plain pointer obtained from GetPropertyGroup must not be used after
// this call.
void KxFPropertiesBlock::FreeBlock()
{
  KxRefCountClass::Release(m_pPropertyGroup);
  m_pPropertyGroup = new (std::nothrow) KxPropertyGroupAPI;
  if (m_pPropertyGroup)
    KxRefCountClass::AddRef(m_pPropertyGroup);
  else
    SetAllocError(KX_LOC("KxFPropertiesBlock::FreeBlock()"));
  m_bDataRead = false;
}

KxString KxFPropertiesBlock::GetInfoText()
{
  KxString text = KxFBlock::GetInfoText() + KxString::Formatted(u"\nID: %d", m_iID) +
                  KxString::Formatted(u"\nNum properties: %d", m_iNumProperties);
  if (!m_pPropertyGroup) return text;
  const int classID = m_pPropertyGroup->GetClass();
  text +=
      KxString::Formatted(u"\nClass Type: %s (ID: %d)", ~KxPropertyClassToText(classID), classID);
  const int n = m_pPropertyGroup->GetNumObjectIDs();
  // The object IDs lie in the data section and are set by ReadBlock, so they are listed only after
  // that. The class and the number of properties are already known from the header.
  if (m_bDataRead && n > 0) {
    text += u"\nContext: ";
    for (int i = 0; i < n; i++)
      text += KxString::Formatted(u"[%d]:%d  ", i, m_pPropertyGroup->GetObjectID(i));
  }
  for (int i = 0; i < m_pPropertyGroup->GetNumProperties(); i++) {
    const KxPropertyValue* v = m_pPropertyGroup->GetPropertyByIndex(i);
    text += KxString::Formatted(u"\n%s (%d) = %s", ~KxPropertyIDToText(v->GetID()), v->GetID(),
                                ~v->ToString());
  }
  return text;
}

bool KxFPropertiesBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII())
    return SetError(KX_LOC("KxFPropertiesBlock::ParseBlock()"), KX_ERR_KXF,
                    u"ASCII Settings not supported");
  if (!m_pPropertyGroup) return SetAllocError(KX_LOC("KxFPropertiesBlock::ParseBlock()"));
  // Five ints make up the 20 bytes checked below: header size, data size, class, number of values
  // and context size.
  int header[5] = {0, 0, 0, 0, 0};  // sizes, class, values, context size
  if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(header[0], 20)) return false;
  if (!p.ReadInts(header + 2, 3) || !p.SkipBytes(header[0] - 20LL))
    return FileError(KxString(u"Error reading block header"));
  if (header[3] < 0) return FileError(KxString(u"Illegal number of properties in header."));
  m_pPropertyGroup->SetClass(header[2]);
  m_iNumProperties = header[3];
  // The context is one count plus one int per object ID, so a class with 3 object IDs needs 4 + 4
  // * 3 = 16 bytes. A class for which the lookup gives -1 has no expected size, and the test is
  // left out.
  const int ids = KxPropertyClassNumObjectIDs(header[2]);
  if (ids != -1 && header[4] != 4 + 4 * ids)
    return Error(KxString(u"Illegal context size specified"));
  if (!CheckEndOfBlock(header[1])) return false;
  m_bParsed = true;
  return true;
}

// Takes one value from the data section and stores it in the group under its ID. True means that
// reading can go on with the next record, not that a value was stored: values that are not taken
// are passed over with true.
bool KxFPropertiesBlock::ReadValue(int size, int propertyID, int typeCode)
{
  KxFParser& p = *m_pParser;
  KxPropertyGroupAPI& g = *m_pPropertyGroup;
  // Byte sizes of the fixed-size codes; 0 for codes that carry no value bytes here.
  static const int kSizes[12] = {0, 4, 4, 4, 12, 64, -1, 12, 8, 0, 16, 24};
  // Raw values announce their length and carry no bytes.
  if (typeCode == 9) return true;
  // Must come before the size is used: converted to size_t for the text search, a negative size
  // would turn into a huge length.
  if (size < 0) return FileError(KxString(u"Illegal property value size"));
  // A value this reader does not take (unknown code, or a size its code does not have)
  // is passed over whole, so that the records after it are read where they stand.
  if (typeCode < 1 || typeCode > 11 || (typeCode != 6 && size != kSizes[typeCode])) {
    // A float (code 2) announced with 8 bytes, for example, has its 8 bytes taken and dropped.
    // Reading just 4 of them would leave the next record header to be read from the wrong place.
    if (size > 0 && !p.TakeDataBlockBytes(size))
      return FileError(KxString(u"Error reading property value"));
    return true;
  }
  if (typeCode == 6) {
    const unsigned char* bytes = p.TakeDataBlockBytes(size);
    if (!bytes) return FileError(KxString(u"Error reading property value"));
    const char* text = reinterpret_cast<const char*>(bytes);
    // The text ends at its first zero byte, or at the announced size if there is none.
    // WritePropertiesBlock counts the closing zero, so "abc" is stored with size 4 and comes back
    // with a length of 3.
    const void* zero = size > 0 ? std::memchr(text, 0, static_cast<size_t>(size)) : nullptr;
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                          : static_cast<size_t>(size);
    return g.SetString(propertyID, KxFBytesToString(text, n), false) ||
           SetAllocError(KX_LOC("KxFPropertiesBlock::ReadBlock()"));
  }
  // Sixteen words are enough for every code that gets here: the size has been matched against the
  // table, whose largest entry is the 64 bytes of a matrix.
  int words[16] = {};
  if (!p.ReadInts(words, size / 4)) return FileError(KxString(u"Error reading property value"));
  float f[16];
  // Copying the bytes gives the same bits as floats without reading ints through a float pointer,
  // which the language does not allow. Words beyond the value are zero from the initialization.
  std::memcpy(f, words, sizeof f);
  bool ok = true;
  switch (typeCode) {
    case 1:
      ok = g.SetInt(propertyID, words[0], false);
      break;
    case 2:
      ok = g.SetFloat(propertyID, f[0], false);
      break;
    case 3:
      // Any non-zero word is true; the writer stores 1.
      ok = g.SetBool(propertyID, words[0] != 0, false);
      break;
    case 4:
      ok = g.SetVector(propertyID, KxVector(f[0], f[1], f[2]), false);
      break;
    case 5: {
      KxMatrix4 m;
      m.Set(f);
      ok = g.SetMatrix(propertyID, m, false);
      break;
    }
    case 7:
      // Each channel takes a full int in the file, of which the low byte is kept: 266 would become
      // 10.
      ok = g.SetColor3ub(propertyID,
                         KxColor3ub(static_cast<unsigned char>(words[0] & 0xFF),
                                    static_cast<unsigned char>(words[1] & 0xFF),
                                    static_cast<unsigned char>(words[2] & 0xFF)),
                         false);
      break;
    case 8:
      ok = g.SetIntCoord2D(propertyID, KxIntCoord2D(words[0], words[1]), false);
      break;
    case 10:
      ok = g.SetColorA(propertyID, KxColorA(f[0], f[1], f[2], f[3]), false);
      break;
    case 11: {
      // The key is stored in the order d, c, a, b, followed by the item and the sub-item, six ints
      // or 24 bytes in all. WritePropertiesBlock uses the same order, and the two must be changed
      // together.
      KxPartItem item;
      item.key.d = words[0];
      item.key.c = words[1];
      item.key.a = words[2];
      item.key.b = words[3];
      item.item = words[4];
      item.subItem = static_cast<unsigned char>(words[5] & 0xFF);
      ok = g.SetPartItem(propertyID, item, false);
      break;
    }
    default:
      break;
  }
  // A setter that returns false is reported as an allocation error, whatever the value type.
  return ok || SetAllocError(KX_LOC("KxFPropertiesBlock::ReadBlock()"));
}

bool KxFPropertiesBlock::ReadBlock()
{
  KxFParser& p = *m_pParser;
  if (p.IsASCII())
    return SetError(KX_LOC("KxFPropertiesBlock::ReadBlock()"), KX_ERR_KXF,
                    u"ASCII Settings not supported");
  if (m_bDataRead) return true;
  if (!RestoreFilePos() || !SkipHeader()) return false;
  if (!m_pPropertyGroup) return SetAllocError(KX_LOC("KxFPropertiesBlock::ReadBlock()"));
  // The layout of the context is not known for such a class, so the data are passed over. The
  // block counts as read, but its group holds no values from the file.
  if (KxPropertyClassNumObjectIDs(m_pPropertyGroup->GetClass()) == -1) {
    if (!CheckEndOfBlock(m_iDataSize)) return false;
    m_bDataRead = true;
    return true;
  }
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize)) return TakeParserError("KxFPropertiesBlock::ReadBlock()");
  // The section starts with the number of contexts, followed by the object-ID path and then the
  // value records. The writer puts a 1 here.
  int contexts = 0;
  if (!p.ReadInts(&contexts, 1)) return FileError(KxString(u"Error reading property context"));
  if (contexts != 1) return Error(KxString(u"One and only one context per group supported."));
  const int n = m_pPropertyGroup->GetNumObjectIDs();
  if (n <= 0) return Error(KxString(u"Illegal class type specified"));
  KxIntArray path;
  if (!path.Alloc(n, -1, true)) return SetAllocError(KX_LOC("KxFPropertiesBlock::ReadBlock()"));
  if (!p.ReadInts(path.GetData(), n)) return FileError(KxString(u"Error reading property context"));
  // Values from an earlier, possibly broken-off read are removed, so that only what this pass
  // reads ends up in the group.
  m_pPropertyGroup->RemoveAllProperties();
  // The group takes the ID of the block, which is how the two are matched once the group is used
  // on its own.
  m_pPropertyGroup->SetID(m_iID);
  m_pPropertyGroup->SetObjectIDs(path);
  for (int i = 0; i < m_iNumProperties; i++) {
    // Each value has a 16-byte record in front of it. Bytes of a longer record header are skipped
    // before ReadValue is called, so it starts right at the value.
    int record[4] = {0, 0, -1, 0};  // header size, value size, property ID, type code
    if (!p.ReadInts(record, 1)) return FileError(KxString(u"Error reading property value"));
    if (!CheckHeaderSize(record[0], 16)) return false;
    if (!p.ReadInts(record + 1, 3) || !p.SkipBytes(record[0] - 16LL))
      return FileError(KxString(u"Error reading property value"));
    if (!ReadValue(record[1], record[2], record[3])) return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxFPropertiesBlock::WriteBlock()
{
  return WritePropertiesBlock(m_pPropertyGroup);
}

// Writes any group under this block's ID without storing it or taking a reference. The keyword is
// written here and not by WriteBlockHeader because it depends on the class of the group passed in.
bool KxFPropertiesBlock::WritePropertiesBlock(KxPropertyGroupAPI* group)
{
  const char* where = "KxFPropertiesBlock::WritePropertiesBlock()";
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) return SetError(KX_LOC(where), KX_ERR_KXF, u"ASCII Settings not supported");
  if (!group) return SetError(KX_LOC(where), KX_ERR_ILLEGAL_PARAMS, u"");
  const int classID = group->GetClass();
  // The checks on format, group and path come before the first write, so a group refused here
  // leaves nothing in the file.
  if (!group->IsObjectIDComplete())
    return SetError(KX_LOC(where), KX_ERR_KXF, u"Property block (class: %d) has an illegal context",
                    classID);
  // Classes up to 124 go out as block type 29, classes from 125 on as type 35. The group's class
  // decides, not the block type set in the constructor.
  p.Write(KxFTypeToBlockCode(classID <= 124 ? 29 : 35));
  p.Write(m_iID);
  // The section is built whole first: text values take as many bytes as their UTF-8
  // form needs, and the size written is what was built.
  kxfsets::SectionBytes data;
  const int pathLength = group->GetNumObjectIDs();
  // One context, the only number ReadBlock accepts. Together with the path it takes the 4 + 4 *
  // pathLength bytes stated in the header.
  data.Int(1);
  for (int i = 0; i < pathLength; i++) data.Int(group->GetObjectID(i));
  const int numValues = group->GetNumProperties();
  for (int i = 0; i < numValues; i++) {
    const KxPropertyValue* v = group->GetPropertyByIndex(i);
    const int type = v->GetType();
    const int code = KxFPropertyTypeToCode(type);
    // Each value is built in a buffer of its own because its size has to stand in the record in
    // front of it.
    kxfsets::SectionBytes value;
    switch (type) {
      case KX_PT_INT:
        value.Int(v->GetInt());
        break;
      case KX_PT_FLOAT:
        value.Float(v->GetFloat());
        break;
      case KX_PT_BOOL:
        value.Int(v->GetBool() ? 1 : 0);
        break;
      case KX_PT_VECTOR: {
        const KxVector x = v->GetVector();
        value.Float(x.x);
        value.Float(x.y);
        value.Float(x.z);
        break;
      }
      case KX_PT_MATRIX: {
        const KxMatrix4 m = v->GetMatrix();
        for (float f : m.m) value.Float(f);
        break;
      }
      case KX_PT_STRING: {
        const std::string s = KxUtf8(v->GetString());
        // The extra byte is the closing zero, which c_str() guarantees to be there. An empty text
        // therefore still takes one byte.
        value.Raw(s.c_str(), s.size() + 1);
        break;
      }
      case KX_PT_COLOR: {
        const KxColor3ub c = v->GetColor3ub();
        value.Int(c.r);
        value.Int(c.g);
        value.Int(c.b);
        break;
      }
      case KX_PT_RESULT_ID: {
        const KxIntCoord2D c = v->GetIntCoord2D();
        value.Int(c.first);
        value.Int(c.second);
        break;
      }
      case KX_PT_COLOR_ALPHA: {
        const KxColorA c = v->GetColorA();
        value.Float(c.r);
        value.Float(c.g);
        value.Float(c.b);
        value.Float(c.a);
        break;
      }
      case KX_PT_PART_ITEM: {
        const KxPartItem item = v->GetPartItem();
        // Same order as the part item case of ReadValue: d, c, a, b, item, sub-item.
        value.Int(item.key.d);
        value.Int(item.key.c);
        value.Int(item.key.a);
        value.Int(item.key.b);
        value.Int(item.item);
        value.Int(item.subItem);
        break;
      }
      default:
        break;
    }
    // Raw values announce their length and carry no bytes.
    const int size = type == KX_PT_RAW ? v->GetNumBytes() : static_cast<int>(value.Bytes().size());
    // A type without a file code is written with code -1 and size 0, which ReadValue passes over
    // without taking any bytes.
    const int32_t record[4] = {16, code == -1 ? 0 : size, v->GetID(), code};
    data.Raw(record, sizeof record);
    data.Raw(value.Bytes().data(), value.Bytes().size());
  }
  const std::string& bytes = data.Bytes();
  // Tested before the casts to int below, which would otherwise turn a larger size into a wrong
  // one.
  if (bytes.size() > static_cast<size_t>(INT_MAX))
    return Error(KxString(u"Property group too large"));
  if (!p.StartWriteDataBlock(static_cast<int>(bytes.size()))) return SetAllocError(KX_LOC(where));
  p.Write(bytes.data(), static_cast<int>(bytes.size()));
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  // Can be put together only after FinishWriteDataBlock has delivered the data size. The first
  // entry is the size of this header itself, five ints.
  const int32_t header[5] = {20, dataSize, classID, numValues, 4 + 4 * pathLength};
  ok = ok && p.Write(header, sizeof header) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  p.WriteEndOfBlockMarker();
  return !p.HasError();
}

// ================================================================== element properties

KxFElementPropertiesBlock::KxFElementPropertiesBlock(KxFParser* parser, int id)
    : KxFBlock(parser, id)
{
  SetClassName("KxFElementPropertiesBlock");
  m_iBlockType = 34;
}

KxFElementPropertiesBlock::~KxFElementPropertiesBlock() = default;

// The count stays although the IDs go: GetNumItems keeps answering, and ReadBlock needs the count
// to reserve room and to read the data again.
void KxFElementPropertiesBlock::FreeBlock()
{
  m_aiPropertyIDs.Free();
  m_bDataRead = false;
}

void KxFElementPropertiesBlock::SetPropertyIDs(const KxIntArray& ids)
{
  m_aiPropertyIDs = ids;
  // The count is taken from the block's own copy, so it states what the block really holds.
  m_iNumPropertyIDs = m_aiPropertyIDs.GetCount();
}

// IDs and elements belong together by position, so the two numbers must agree: 100 elements need
// exactly 100 property IDs. Only counts are needed, so this works after ParseBlock, before any IDs
// are loaded. An element block ID of 0 or less counts as not stated.
bool KxFElementPropertiesBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Element propeties block not parsed"));
  if (m_iElementBlockID <= 0)
    return Error(KxString(u"No element block is specified in *ELEMENTPROPERTIES block."));
  KxFBlock* elements = m_pParser->GetBlock(6, m_iElementBlockID);
  if (!elements)
    return Error(KxString(u"Element block (*ELEMENTS) with ID = ") + KxString(m_iElementBlockID) +
                 KxString(u" not found in file"));
  const int n = elements->GetNumItems();
  if (n != m_iNumPropertyIDs)
    return Error(KxString(u"Element block (*ELEMENTS) with ID = ") + KxString(m_iElementBlockID) +
                 KxString(u" has got ") + KxString(n) + KxString(u" elements ") +
                 KxString(u" while element properties block *ELEMENTPROPERTIES with ID = ") +
                 KxString(m_iID) + KxString(u" has got ") + KxString(m_iNumPropertyIDs) +
                 KxString(u" property IDs. These numbers must be equal."));
  return true;
}

// Serves both passes over a text body: without store it counts the IDs, with store it appends
// them. As both use the same rules for which lines count, the second pass arrives at the number
// found by the first. Name and element block ID are set again each time, from the same lines.
bool KxFElementPropertiesBlock::ScanTextBody(bool store)
{
  KxFParser& p = *m_pParser;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%NAME") {
      m_sName = GetQuotedText(kxf::LineText(line));
      continue;
    }
    if (word == "%ELEMENTS") {
      m_iElementBlockID = 0;
      if (!ReadHashNumber(line, &m_iElementBlockID)) return false;
      continue;
    }
    // Other directives are ignored without a warning in both passes.
    if (line[0] == '%') continue;
    int id = 0;
    std::string_view rest = line;
    bool present = false;
    // Takes the first value of the line only; one line is one ID.
    if (!ReadLineField(line, rest, &id, &present)) return false;
    // A line without a value is no ID and must be left out of the count as well, or the following
    // IDs would be assigned to the wrong elements.
    if (!present) continue;
    if (store) {
      // Never more than the first pass counted.
      if (m_aiPropertyIDs.GetCount() >= m_iNumPropertyIDs)
        return FileError(KxString(u"Internal error. Wrong number of property IDs."));
      // ReadBlock has reserved room for the counted number, and the test above keeps the array
      // within it.
      m_aiPropertyIDs.Add(id);
    } else {
      if (m_iNumPropertyIDs == INT_MAX) return FileError(KxString(u"Too many property IDs."));
      m_iNumPropertyIDs++;
    }
  }
  return true;
}

bool KxFElementPropertiesBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  // The text pass counts upwards from here, so a second parse must not start from the old number.
  m_iNumPropertyIDs = 0;
  if (p.IsASCII()) {
    if (!ScanTextBody(false)) return false;
  } else {
    int header[4] = {0, 0, 0, -1};  // sizes, IDs, element block
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    // The 96 bytes are four ints (16) and the 80-byte name.
    if (!CheckHeaderSize(header[0], 96)) return false;
    bool ok = p.ReadInts(header + 2, 2);
    const KxString name = ok ? p.ReadC80AsString() : KxString(u"");
    ok = ok && !p.HasError() && p.SkipBytes(header[0] - 96LL);
    if (!ok) return FileError(KxString(u"Error reading block header"));
    if (header[2] < 0) return FileError(KxString(u"Illegal number of property IDs in header."));
    m_iNumPropertyIDs = header[2];
    m_iElementBlockID = header[3];
    m_sName = name.Trimmed();
    m_iDataSize = header[1];
    kxf::DataSectionScope section(p);
    if (!section.Start(m_iDataSize))
      return TakeParserError("KxFElementPropertiesBlock::ParseBlock()");
    // Moves past the IDs without loading them, 4 bytes each: 250 IDs are 1000 bytes.
    if (!p.SkipBytes(4LL * m_iNumPropertyIDs))
      return FileError(KxString(u"Error reading data block from file"));
  }
  m_bParsed = true;
  return true;
}

bool KxFElementPropertiesBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  // The text pass appends, so IDs from an earlier attempt have to go first; they would fill the
  // room that the count allows.
  m_aiPropertyIDs.Free();
  if (p.IsASCII()) {
    if (m_iNumPropertyIDs > 0 && !m_aiPropertyIDs.Alloc(m_iNumPropertyIDs))
      return SetAllocError(KX_LOC("KxFElementPropertiesBlock::ReadBlock()"));
    if (!ScanTextBody(true)) return false;
  } else {
    if (!SkipHeader()) return false;
    kxf::DataSectionScope section(p);
    if (!section.Start(m_iDataSize))
      return TakeParserError("KxFElementPropertiesBlock::ReadBlock()");
    if (m_iNumPropertyIDs > 0 && !ReadData(m_aiPropertyIDs, 1, m_iNumPropertyIDs, nullptr))
      return FileError(KxString(u"Error reading data block from file"));
  }
  m_bDataRead = true;
  return true;
}

bool KxFElementPropertiesBlock::WriteBlock()
{
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  // Writes the IDs held in memory, not the number found while parsing. A block that came from a
  // file must have been read before it is written again.
  const int n = m_aiPropertyIDs.GetCount();
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    if (m_iElementBlockID > 0) p.WriteLineFormatted(u"%%ELEMENTS #%d", m_iElementBlockID);
    std::string line;
    for (int i = 0; i < n; i++) {
      line.clear();
      kxf::AppendInt(line, m_aiPropertyIDs[i]);
      p.WriteLine(KxString(line.c_str()));
    }
    p.WriteLine(KxString(u""));
    return WriteEndOfBlock();
  }
  // Keeps the byte size 4 * n within an int.
  if (n > INT_MAX / 4) return Error(KxString(u"Too many property IDs for one block"));
  if (!p.StartWriteDataBlock(4 * n))
    return SetAllocError(KX_LOC("KxFElementPropertiesBlock::WriteBlock()"));
  // An empty list is a valid block: the header is written with a count of 0 and no data are added.
  if (n > 0) p.Write(m_aiPropertyIDs.GetData(), 4 * n);
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  ok = ok && p.Write(96) && p.Write(dataSize) && p.Write(n) && p.Write(m_iElementBlockID) &&
       p.WriteC80(m_sName) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== directions

KxFDirections::KxFDirections(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFDirections");
  m_iBlockType = 28;
}

KxFDirections::~KxFDirections() = default;

bool KxFDirections::SetNumDirections(int n)
{
  // Old directions are dropped, not carried over, so SetDirection has to be called again after the
  // number changes.
  m_avDirections.Free();
  if (n <= 0) return n == 0;
  if (!m_avDirections.Alloc(n, -1, true))
    return SetAllocError(KX_LOC("KxFDirections::SetNumDirections()"));
  // An element for which SetDirection is not called is then written with the vector 0 0 0.
  m_avDirections.SetAllZero();
  m_iNumDirections = n;
  return true;
}

void KxFDirections::SetDirection(const KxVector& direction, int index)
{
  m_avDirections[index] = direction;
}

bool KxFDirections::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  m_iNumDirections = 0;
  if (p.IsASCII()) {
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      // Such lines are warned about but not counted. ReadBlock steps over them too, without a
      // second warning, so the two passes agree on the number of vectors.
      if (line[0] == '%') {
        p.ShowWarning(KxString(u"Unknown Identifier found in directions block."), KxString(u""));
        continue;
      }
      // This only counts words; whether they are numbers shows when ReadBlock reads them. With
      // checks switched off the line is counted as it stands.
      if (!p.GetSkipChecks() && kxf::CountWords(line) != 3)
        return FileError(KxString(u"Error in direction values. \nEach line must contain 3 values"));
      if (m_iNumDirections == INT_MAX) return FileError(KxString(u"Too many directions in block."));
      m_iNumDirections++;
    }
  } else {
    if (!kxfsets::ParseCountHeader(*this, p, &m_iNumDirections)) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFDirections::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  // FreeBlock leaves the vectors in memory and just clears the flag, so the old ones are dropped
  // here before the data are loaded again.
  m_avDirections.Free();
  if (p.IsASCII()) {
    if (m_iNumDirections > 0 && !m_avDirections.Alloc(m_iNumDirections))
      return SetAllocError(KX_LOC("KxFDirections::ReadBlock()"));
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      if (line[0] == '%') continue;
      // Keeps the array within the room reserved from the count, should the second pass meet more
      // lines than the first.
      if (m_avDirections.GetCount() >= m_iNumDirections)
        return FileError(KxString(u"Internal error. Wrong number of directions."));
      float xyz[3] = {0.0f, 0.0f, 0.0f};
      std::string_view rest = line;
      // Each call moves rest on past the value it read, so the three calls deliver x, y and z in
      // turn.
      for (float& c : xyz)
        if (!ReadLineField(line, rest, &c)) return false;
      m_avDirections.Add(KxVector(xyz[0], xyz[1], xyz[2]));
    }
  } else {
    if (!SkipHeader()) return false;
    kxf::DataSectionScope section(p);
    if (!section.Start(m_iDataSize)) return TakeParserError("KxFDirections::ReadBlock()");
    if (m_iNumDirections > 0) {
      // The count comes from the file, so it is checked before memory is taken for that many rows
      // of three floats.
      if (!CheckRowBytes(m_iNumDirections, 3, "KxFDirections::ReadBlock()")) return false;
      if (!m_avDirections.Alloc(m_iNumDirections, -1, true))
        return SetAllocError(KX_LOC("KxFDirections::ReadBlock()"));
      if (!ReadData(m_avDirections, m_iNumDirections, nullptr)) return false;
    }
  }
  m_bDataRead = true;
  return true;
}

bool KxFDirections::WriteBlock()
{
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  // As with the property IDs, the vectors in memory decide, so data from a file must have been
  // read first.
  const int n = m_avDirections.GetCount();
  if (p.IsASCII()) {
    for (int i = 0; i < n; i++) {
      const KxVector& v = m_avDirections[i];
      // %f keeps six decimals: 0.70710678 goes out as 0.707107. The binary form below stores the
      // floats themselves.
      p.WriteLineFormatted(u"%f %f %f", static_cast<double>(v.x), static_cast<double>(v.y),
                           static_cast<double>(v.z));
    }
    return WriteEndOfBlock();
  }
  // One vector takes 12 bytes, so at most 178956970 of them fit a section whose size is an int.
  if (n > INT_MAX / 12) return Error(KxString(u"Too many directions for one block"));
  if (!p.StartWriteDataBlock(12 * n)) return SetAllocError(KX_LOC("KxFDirections::WriteBlock()"));
  for (int i = 0; i < n; i++) p.Write(m_avDirections[i]);
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  ok = ok && p.Write(12) && p.Write(dataSize) && p.Write(n) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== cross-sections

int KxFCrossSectionData::GetNumEccentricities() const
{
  // Searches from the last vector down, because the position matters and not how many are set:
  // with just the second one non-zero the result is 2, and the first goes along as zeros.
  for (int k = 2; k >= 0; k--)
    if (!kxfsets::IsZero(avEccentricities[k])) return k + 1;
  return 0;
}

bool KxFCrossSectionData::HasCenter() const
{
  // Offsets smaller than 1e-30 in both directions count as no centre, and WriteBlock then leaves
  // the centre out. One component at or above the limit is enough to keep both.
  return (fCenterY >= 0 ? fCenterY : -fCenterY) >= 1e-30f ||
         (fCenterZ >= 0 ? fCenterZ : -fCenterZ) >= 1e-30f;
}

KxFCrossections::KxFCrossections(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFCrossections");
  m_iBlockType = 27;
}

KxFCrossections::~KxFCrossections() = default;

// Records that remain keep their contents, so ParseBlock can use this to append one record at a
// time. The stored number changes only on success; after a failed allocation the records added so
// far stay in the list.
bool KxFCrossections::SetNumCrossSections(int n)
{
  if (n < 0) return false;
  while (GetNumRecords() > n) m_aCrossSections.RemoveAt(GetNumRecords() - 1);
  while (GetNumRecords() < n) {
    KxFCrossSectionData* record = new (std::nothrow) KxFCrossSectionData;
    if (!record || m_aCrossSections.Add(record) < 0) {
      // Deletes the record the list did not take; after a failed allocation it is null and nothing
      // happens.
      delete record;
      return SetAllocError(KX_LOC("KxFCrossections::SetNumCrossSections()"));
    }
  }
  m_iNumCrossSections = n;
  return true;
}

void KxFCrossections::SetType(int kind, int index)
{
  m_aCrossSections[index]->iType = kind;
}

bool KxFCrossections::SetDimensions(const KxFloatArray& dimensions, int index)
{
  KxFloatArray& d = m_aCrossSections[index]->afDimensions;
  d = dimensions;
  // The assignment itself reports nothing, so a copy that came out short is recognized by its
  // count.
  return d.GetCount() == dimensions.GetCount();
}

void KxFCrossections::SetEccentricities(const KxVector& e0, const KxVector& e1, const KxVector& e2,
                                        int index)
{
  KxVector* e = m_aCrossSections[index]->avEccentricities;
  e[0] = e0;
  e[1] = e1;
  e[2] = e2;
}

void KxFCrossections::SetCenter(float y, float z, int index)
{
  m_aCrossSections[index]->fCenterY = y;
  m_aCrossSections[index]->fCenterZ = z;
}

bool KxFCrossections::GetDimensions(KxFloatArray& out, int index) const
{
  out = m_aCrossSections[index]->afDimensions;
  // Same test as in SetDimensions, here for the caller's copy.
  return out.GetCount() == m_aCrossSections[index]->afDimensions.GetCount();
}

// For text, one record per %TYPE line is made right here and its kind is set, so GetType answers
// before the data are read. For binary files only the number is taken from the header, and the
// records follow in ReadBinarySections.
bool KxFCrossections::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    // Destroys the records of an earlier parse, since every %TYPE line below appends a new one.
    SetNumCrossSections(0);
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%TYPE") {
        std::string_view rest = line;
        // The first call drops the word %TYPE itself, the second one returns the name. "%TYPE box"
        // thus gives BOX and kind 2.
        kxf::NextWord(rest);
        const KxString name = kxf::LineText(kxf::NextWord(rest)).Trimmed().ToUpper();
        // The first test keeps the + 1 from overflowing and must stay in front of it.
        if (GetNumRecords() == INT_MAX || !SetNumCrossSections(GetNumRecords() + 1)) return false;
        SetType(kxfsets::SectionKindFromName(name), GetNumRecords() - 1);
        continue;
      }
      // The line after these directives is consumed here so that it does not reach the dimension
      // check below. Nine eccentricity values of a BOX would otherwise be refused, as a BOX must
      // have 6 dimensions.
      if (word == "%ECCENTRICITIES" || word == "%CENTER_YZ") {
        // The values line belongs to the directive; a keyword line stays for the parser.
        std::string_view next = p.ReadLineBytes();
        if (!next.empty() && next[0] == '*') {
          p.PushBackLine();
          break;
        }
        if (next.empty()) break;
        continue;
      }
      if (line[0] == '%') {
        p.ShowWarning(KxString(u"Unknown identifier found in cross section result block."),
                      KxString(u""));
        continue;
      }
      // Values belong to the record made last; before the first %TYPE there is none, and the index
      // below would be -1.
      if (GetNumRecords() == 0) return FileError(KxString(u"No %TYPE identifier in block"));
      const kxfsets::SectionKind* kind = kxfsets::FindSectionKind(GetType(GetNumRecords() - 1));
      // A PIPE must have 2 values on its line and an L 6, while NONE accepts any number. The
      // numbers themselves are read later, in ReadBlock.
      if (!p.GetSkipChecks() && kind && kind->values >= 0 && kxf::CountWords(line) != kind->values)
        return FileError(KxString::Formatted(
            u"Error in %s cross section. \n%d values must be provided on the first line.",
            kind->name, kind->values));
    }
  } else {
    if (!kxfsets::ParseCountHeader(*this, p, &m_iNumCrossSections)) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFCrossections::ReadBinarySections()
{
  KxFParser& p = *m_pParser;
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize)) return TakeParserError("KxFCrossections::ReadBlock()");
  // Every record has at least a 12-byte header: the count must fit before records are made.
  if (static_cast<long long>(m_iNumCrossSections) * 12 > section.Remaining())
    return FileError(KxString(u"Illegal number of cross sections in header."));
  // New records start with the defaults, so parts that a record in the file does not carry come
  // out as zero and not as leftovers from an earlier read.
  m_aCrossSections.RemoveAll();
  if (!SetNumCrossSections(m_iNumCrossSections)) return false;
  for (int i = 0; i < m_iNumCrossSections; i++) {
    KxFCrossSectionData& r = *m_aCrossSections[i];
    int record[5] = {0, 0, 0, 0, 0};  // size, kind, values, eccentricities, centre
    if (!p.ReadInts(record, 1)) return FileError(KxString(u"Error reading cross section"));
    if (!CheckHeaderSize(record[0], 12)) return false;
    bool ok = p.ReadInts(record + 1, 2);
    // The short form of 12 bytes ends after the number of dimensions, and the eccentricity and
    // centre entries keep their 0. The long form has both entries in its first 20 bytes; with a
    // size of 28 another 8 bytes are skipped.
    if (ok && record[0] > 12) ok = p.ReadInts(record + 3, 2) && p.SkipBytes(record[0] - 20LL);
    if (!ok) return FileError(KxString(u"Error reading cross section"));
    // The file holds a code, not the kind itself; WriteBlock converts the other way round.
    r.iType = KxFCrossSectionCodeToType(record[1]);
    // The values a record announces must lie inside the section.
    const long long need =
        4LL * (record[2] > 0 ? record[2] : 0) + (record[3] > 0 ? 36 : 0) + (record[4] > 0 ? 8 : 0);
    // Tested before any memory is taken for the dimensions. Six dimensions with eccentricities and
    // a centre need 24 + 36 + 8 = 68 bytes.
    if (need > section.Remaining())
      return FileError(KxString(u"Cross section record holds fewer values than it states"));
    r.afDimensions.Free();
    if (record[2] > 0) {
      if (!r.afDimensions.Alloc(record[2], -1, true))
        return SetAllocError(KX_LOC("KxFCrossections::ReadBlock()"));
      if (!p.ReadFloats(r.afDimensions.GetData(), record[2]))
        return FileError(KxString(u"Error reading cross section"));
    }
    // Any positive number means that all three vectors follow; the number does not say how many to
    // read. WriteBlock stores them in the same way.
    for (int k = 0; record[3] > 0 && k < 3; k++)
      if (!p.ReadOneVector(&r.avEccentricities[k]))
        return FileError(KxString(u"Error reading cross section"));
    if (record[4] > 0) {
      float yz[2] = {0.0f, 0.0f};
      if (!p.ReadFloats(yz, 2)) return FileError(KxString(u"Error reading cross section"));
      r.fCenterY = yz[0];
      r.fCenterZ = yz[1];
    }
  }
  return true;
}

bool KxFCrossections::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    // A second read starts from empty records rather than appending to them.
    for (int i = 0; i < GetNumRecords(); i++) {
      KxFCrossSectionData& r = *m_aCrossSections[i];
      r.afDimensions.Free();
      for (KxVector& e : r.avEccentricities) e.Set(0.0f, 0.0f, 0.0f);
      r.fCenterY = r.fCenterZ = 0.0f;
    }
    // Counts the %TYPE lines from 0, so each one leads to the record that ParseBlock made for it.
    // The kind is already set there and is not read again.
    int current = -1;
    // Says what the next data line means: the dimensions after %TYPE, or the values of the
    // directive just seen.
    enum { kNone, kEccentricities, kCenter } pending = kNone;
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%TYPE") {
        if (++current >= GetNumRecords())
          return FileError(KxString(u"Internal error. Wrong number of cross sections."));
        // A directive that had no values line must not carry over to the new record, whose first
        // data line holds its dimensions.
        pending = kNone;
        continue;
      }
      if (word == "%ECCENTRICITIES") {
        pending = kEccentricities;
        continue;
      }
      if (word == "%CENTER_YZ") {
        pending = kCenter;
        continue;
      }
      if (line[0] == '%') continue;
      if (current < 0) return FileError(KxString(u"No %TYPE identifier in block"));
      KxFCrossSectionData& r = *m_aCrossSections[current];
      if (pending == kEccentricities) {
        float v[9] = {};
        std::string_view rest = line;
        for (float& c : v)
          if (!ReadLineField(line, rest, &c)) return false;
        // The nine values are three vectors one after the other: v[3], v[4] and v[5] are the
        // second one.
        for (int k = 0; k < 3; k++) r.avEccentricities[k].Set(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
      } else if (pending == kCenter) {
        std::string_view rest = line;
        r.fCenterY = 0.0f;
        r.fCenterZ = 0.0f;
        if (!ReadLineField(line, rest, &r.fCenterY) || !ReadLineField(line, rest, &r.fCenterZ))
          return false;
      } else {
        std::string_view rest = line;
        // Reads to the end of the line, however many values it has. They are appended, so
        // dimensions spread over several lines end up in one array in the order of the file.
        for (bool present = true;;) {
          float d = 0.0f;
          if (!ReadLineField(line, rest, &d, &present)) return false;
          if (!present) break;
          if (!r.afDimensions.Add(d)) return SetAllocError(KX_LOC("KxFCrossections::ReadBlock()"));
        }
      }
      // A directive applies to one data line only; the next one is taken as dimensions again
      // unless another directive comes first.
      pending = kNone;
    }
  } else {
    if (!SkipHeader()) return false;
    if (!ReadBinarySections()) return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxFCrossections::WriteBlock()
{
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  const int n = GetNumRecords();
  if (p.IsASCII()) {
    for (int i = 0; i < n; i++) {
      const KxFCrossSectionData& r = *m_aCrossSections[i];
      if (const kxfsets::SectionKind* kind = kxfsets::FindSectionKind(r.iType))
        p.WriteLineFormatted(u"%%TYPE %s", kind->name);
      if (r.afDimensions.GetCount() > 0) {
        KxString line(u"");
        for (int k = 0; k < r.afDimensions.GetCount(); k++)
          line += KxString::Formatted(u"%f ", static_cast<double>(r.afDimensions[k]));
        p.WriteLine(line);
      }
      // Zero for a record without eccentricities, and both the directive and its line are then
      // left out.
      const int eccentricities = r.GetNumEccentricities();
      if (eccentricities > 0) {
        p.WriteLine(KxString(u"%ECCENTRICITIES"));
        KxString line(u"");
        for (int k = 0; k < eccentricities; k++) {
          const KxVector& e = r.avEccentricities[k];
          line += KxString::Formatted(k ? u" %g %g %g" : u"%g %g %g", static_cast<double>(e.x),
                                      static_cast<double>(e.y), static_cast<double>(e.z));
        }
        p.WriteLine(line);
      }
      if (r.HasCenter()) {
        p.WriteLine(KxString(u"%CENTER_YZ"));
        p.WriteLineFormatted(u"%g %g", static_cast<double>(r.fCenterY),
                             static_cast<double>(r.fCenterZ));
      }
    }
    return WriteEndOfBlock();
  }
  long long bytes = 0;
  for (int i = 0; i < n; i++) {
    const KxFCrossSectionData& r = *m_aCrossSections[i];
    // Must match what the loop below writes for each record. Six dimensions with eccentricities
    // and no centre come to 20 + 24 + 36 = 80 bytes.
    bytes += 20 + 4LL * r.afDimensions.GetCount() + (r.GetNumEccentricities() > 0 ? 36 : 0) +
             (r.HasCenter() ? 8 : 0);
  }
  if (bytes > INT_MAX) return Error(KxString(u"Too many cross sections for one block"));
  if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
    return SetAllocError(KX_LOC("KxFCrossections::WriteBlock()"));
  for (int i = 0; i < n; i++) {
    const KxFCrossSectionData& r = *m_aCrossSections[i];
    const int eccentricities = r.GetNumEccentricities();
    const bool center = r.HasCenter();
    // The long form of 20 bytes is written throughout. The fourth entry can be 1, 2 or 3, but the
    // reader only asks whether it is above 0, which is why all three vectors are written below
    // even when the last ones are zero.
    const int32_t record[5] = {20, KxFCrossSectionTypeToCode(r.iType), r.afDimensions.GetCount(),
                               eccentricities, center ? 1 : 0};
    p.Write(record, sizeof record);
    if (r.afDimensions.GetCount() > 0)
      p.Write(r.afDimensions.GetData(), 4 * r.afDimensions.GetCount());
    for (int k = 0; eccentricities > 0 && k < 3; k++) p.Write(r.avEccentricities[k]);
    if (center) {
      p.Write(r.fCenterY);
      p.Write(r.fCenterZ);
    }
  }
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  // Same order as in the other blocks: the section has been completed and its size is known, the
  // three header ints go out, and the collected records follow.
  ok = p.Write(12) && p.Write(dataSize) && p.Write(n) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}
