// Node, indexed face set and element blocks.
#include "KxOKxFBlocksGeometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxFBlockLines_p.h"
#include "KxFTypeCodes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxOKxFParser.h"
#include "KxPartIFS.h"
#include "KxStringConvert.h"

namespace kxfgeo {

// Counts from files are refused above this many entries per array: it keeps every
// product of a count and a small record size inside 64 bits and every array inside int.
const long long kMaxEntries = INT_MAX;

// The node block a face set or element block points into, when it is one.
KxFNodeBlock* FindNodeBlock(KxFParser* parser, int id)
{
  // The cast turns a block of another class into null, and a missing parser gives null too, so
  // callers have one pointer to test. Type 0 is the block type that the KxFNodeBlock constructor
  // sets.
  return parser ? dynamic_cast<KxFNodeBlock*>(parser->GetBlock(0, id)) : nullptr;
}

// Node references are node IDs when the mapping says so, or when it is not stated and
// the node block has IDs; otherwise 1-based indices in files.
bool ReferencesAreIDs(KxFParser* parser, int mapping, int nodeBlockID)
{
  // The mapping is 1 after %MAP_NODE_IDS, 0 after %MAP_NODE_INDICES, and 255 while a block states
  // neither, which is the value both ParseBlock methods start from.
  if (mapping == 1) return true;
  if (mapping != 255) return false;
  // With mapping 255 the node block decides. It need not have its data loaded, since HasIDs
  // answers from the parsed header as well. When no node block is found the result is false, so
  // the references count as indices.
  const KxFNodeBlock* nodes = FindNodeBlock(parser, nodeBlockID);
  return nodes && nodes->HasIDs();
}

// The three numbers after a "%COLORS" directive (0 for those missing); false after the
// block refused one.
bool ColorFromLine(KxFBlock& block, std::string_view line, KxVector* color)
{
  std::string_view rest = line;
  // Passes the directive word itself, so that `rest` begins at the first number.
  kxf::NextWord(rest);
  float rgb[3] = {0.0f, 0.0f, 0.0f};
  // ReadLineField leaves its value alone when the line has run out of fields, so the zeros set
  // above stand in for missing numbers: "%COLORS 0.5" gives 0.5, 0, 0.
  for (float& c : rgb)
    if (!block.ReadLineField(line, rest, &c)) return false;
  // Reached after all three fields were read: a refused field leaves the caller's colour as it
  // was.
  color->Set(rgb[0], rgb[1], rgb[2]);
  return true;
}

// The colour directive of a text block that has a colour.
void WriteColorLine(KxFParser& p, const KxVector* color)
{
  // A null colour writes no line, and a reader that meets no %COLORS line sets no colour.
  if (color)
    p.WriteLineFormatted(u"%%COLORS %g %g %g", static_cast<double>(color->x),
                         static_cast<double>(color->y), static_cast<double>(color->z));
}

// The colour of a binary block header: -1 three times for none.
bool WriteColorFloats(KxFParser& p, const KxVector* color)
{
  // Both binary ParseBlock branches take a colour when its first number is 0 or more, so the -1
  // written here reads back as no colour.
  return color ? p.Write(color->x) && p.Write(color->y) && p.Write(color->z)
               : p.Write(-1.0f) && p.Write(-1.0f) && p.Write(-1.0f);
}

// The element type a directive word names (types 0..21), -1 when it names none.
int ElementTypeFromWord(std::string_view word)
{
  // The loop includes the unknown type itself, which has a keyword of its own. The words compared
  // here still carry their '%', so a keyword matches with its '%' included and in exact case.
  for (int t = 0; t < KX_ELEMENT_TYPE_UNKNOWN + 1; t++)
    if (word == KxElementTypeTable[t].keyword) return t;
  return -1;
}

// Gives 0 for a type outside the table, so callers can multiply by the result without a test of
// their own. They read 0 as "elements of this type have no references".
int NodesOfType(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numNodes : 0;
}

// How many bytes the data section holds once loaded: the stored size, or in compressed
// files the uncompressed size that leads the section (read without moving the file).
long long DataSectionBytes(KxFParser& p, int dataSize)
{
  // Nothing leads the section in an uncompressed file, and a section under four bytes cannot hold
  // the leading size, so the stored size is the answer.
  if (p.GetCompression() == 0 || dataSize < 4) return dataSize;
  long long position = 0;
  if (!p.GetFilePos(&position)) return dataSize;
  int uncompressed = -1;
  const bool read = p.ReadInts(&uncompressed, 1);
  // The position goes back before the result is looked at, so the file stands at the start of the
  // data section whether or not the read worked. ParseBlock goes on from there with
  // CheckEndOfBlock.
  p.SetFilePos(position);
  if (!read) {
    // This read is just a look ahead. Its error is cleared so that it does not stay pending in the
    // parser and get reported as the cause of something else.
    p.ClearError();
    return dataSize;
  }
  // A negative leading word states no uncompressed size; what counts is then the rest of the
  // section after that word, so 104 stored bytes give 100.
  if (uncompressed < 0) return dataSize - 4LL;
  // The uncompressed size is the file's claim: counts checked against it could still make
  // the parse pass create hundreds of millions of records from a few bytes. No section of
  // this format compresses by more than a thousand to one, so the claim is held to that.
  const long long plausible = 1000LL * (dataSize - 4LL);
  // For a stored size of 24 bytes the limit is 1000 * 20 = 20000: a claim of 5000 is returned as
  // it is, a claim of 1000000 comes back as 20000.
  return uncompressed < plausible ? uncompressed : plausible;
}

// Deletes a reference-counted object that no one holds yet.
void DiscardNew(KxRefCountClass* object)
{
  // The count has to rise to one before Release can bring it back to zero and delete the object.
  KxRefCountClass::AddRef(object);
  KxRefCountClass::Release(object);
}

}  // namespace kxfgeo

// ================================================================== nodes

KxFNodeBlock::KxFNodeBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFNodeBlock");
  // Type 0 is what FindNodeBlock and the reference checks pass to GetBlock to find this block.
  m_iBlockType = 0;
}

KxFNodeBlock::~KxFNodeBlock()
{
  delete m_pIDIndex;
}

// Empties the block without touching its state flags; FreeBlock and ReadBlock handle those. The
// lookup goes together with the arrays because it holds positions in m_aIDs, and the null pointer
// makes GetNodeIndex build a new one.
void KxFNodeBlock::DropContents()
{
  delete m_pIDIndex;
  m_pIDIndex = nullptr;
  m_aNodes.Free();
  m_aIDs.Free();
}

KxString KxFNodeBlock::GetInfoText()
{
  return KxFBlock::GetInfoText() +
         KxString::Formatted(u"\nNum nodes: %d\nWith ID: %d", GetNumItems(), HasIDs() ? 1 : 0);
}

// Counts the nodes in memory. Between ParseBlock and ReadBlock the count from the file is in
// m_iNumNodes, while a fresh block still answers 0 here.
int KxFNodeBlock::GetNumItems()
{
  return m_aNodes.GetCount();
}

// The parse results (m_bParsed, m_bWithID, m_iNumNodes and the file position) stay, so ReadBlock
// can load the data again without a new first pass, and HasIDs still answers from the header.
void KxFNodeBlock::FreeBlock()
{
  DropContents();
  m_bDataRead = false;
}

// Makes the room that AddNode then fills. Earlier contents are dropped first, even when the count
// is 0 or less; that case returns false without recording an error.
bool KxFNodeBlock::Allocate(int numNodes, bool withIDs)
{
  DropContents();
  if (numNodes <= 0) return false;
  if (!m_aNodes.Alloc(numNodes) || (withIDs && !m_aIDs.Alloc(numNodes)))
    return SetAllocError(KX_LOC("KxFNodeBlock::Allocate"));
  return true;
}

bool KxFNodeBlock::AddNode(const KxVector& xyz, int id)
{
  // The arrays never grow here: once the room made by Allocate is used up, the node is refused
  // with a plain false and no error on the block.
  if (m_aNodes.GetCount() >= m_aNodes.GetCapacity()) return false;
  m_aNodes.Add(xyz);
  // A negative id adds a node without an ID. Give IDs to all nodes or to none, because WriteBlock
  // refuses a block with some IDs whose number differs from the number of nodes.
  if (id < 0) return true;
  if (m_aIDs.GetCount() >= m_aIDs.GetCapacity()) return false;
  m_aIDs.Add(id);
  // A lookup built earlier no longer covers every ID.
  delete m_pIDIndex;
  m_pIDIndex = nullptr;
  return true;
}

// `xyz` holds three floats per node and `numNodes` counts nodes, not floats. With null coordinates
// or a count below 1 the stored nodes stay and the result is false. The lookup is dropped in any
// case, since the IDs may change.
bool KxFNodeBlock::SetNodes(const float* xyz, int numNodes, const int* ids)
{
  delete m_pIDIndex;
  m_pIDIndex = nullptr;
  bool ok = xyz && numNodes > 0 && m_aNodes.Set(xyz, numNodes, 0);
  if (ok && ids) ok = m_aIDs.Set(ids, numNodes, 0);
  return ok;
}

// Passing null for `ids` clears IDs held from before. The array copies report nothing here and the
// result is true, so a caller that must know whether they succeeded compares the counts
// afterwards, as the overload for KxNodes does.
bool KxFNodeBlock::SetNodes(const KxVectorArray& nodes, const KxIntArray* ids)
{
  delete m_pIDIndex;
  m_pIDIndex = nullptr;
  m_aNodes = nodes;
  if (ids)
    m_aIDs = *ids;
  else
    m_aIDs.Free();
  return true;
}

bool KxFNodeBlock::SetNodes(const KxNodes& nodes)
{
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  const KxIntArray* ids = nodes.GetIDArray();
  // An empty ID array means the same as none. Treated as null, it also drops out of the count
  // comparison below.
  if (ids && ids->GetCount() == 0) ids = nullptr;
  // Nodes without coordinates give an empty block, which counts as success.
  if (!coordinates) {
    DropContents();
    return true;
  }
  SetNodes(*coordinates, ids);
  // A copy that ran out of memory shows up as a count that differs from its source; this is where
  // it becomes an error.
  if (m_aNodes.GetCount() != coordinates->GetCount() ||
      (ids && m_aIDs.GetCount() != ids->GetCount()))
    return SetAllocError(KX_LOC("KxFNodeBlock::SetNodes()"));
  return true;
}

// Makes the block point into the arrays of `nodes` instead of copying them, which saves a second
// copy while writing. The KxNodes object must stay alive and its arrays unchanged for as long as
// the block uses them.
bool KxFNodeBlock::ShareNodes(const KxNodes& nodes)
{
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  const KxIntArray* ids = nodes.GetIDArray();
  DropContents();
  if (!coordinates) return true;
  // Only read from here on: WriteBlock never changes the arrays.
  m_aNodes.AttachBorrowed(const_cast<KxVector*>(coordinates->GetData()), coordinates->GetCount());
  if (ids && ids->GetCount() > 0)
    m_aIDs.AttachBorrowed(const_cast<int*>(ids->GetData()), ids->GetCount());
  return true;
}

// Between the two passes the ID array is still empty, so the flag from the header answers.
// Otherwise reserved room counts as well as stored IDs: a block just allocated with IDs says true
// before its first AddNode.
bool KxFNodeBlock::HasIDs() const
{
  if (m_bParsed && !m_bDataRead) return m_bWithID;
  return m_aIDs.GetCount() > 0 || m_aIDs.GetCapacity() > 0;
}

int KxFNodeBlock::GetNodeIndex(int id)
{
  // Without IDs a node is named by its zero-based index, which is returned after a range check:
  // with 3 nodes, 2 gives 2 and 3 gives -1.
  if (!HasIDs()) return id >= 0 && id < GetNumItems() ? id : -1;
  // The lookup is built on first use.
  if (m_aIDs.GetCount() < 1) return -1;
  // Tells a lookup that could not be built from an ID that is simply not there. The former is
  // recorded on the block as an allocation error.
  bool failed = false;
  const int at = kxf::FindID(&m_pIDIndex, &m_aIDs, id, &failed);
  if (failed) SetAllocError(KX_LOC("KxFNodeBlock::GetNodeIndex()"));
  return at;
}

// First pass. The text branch counts and checks the node lines without storing a value; the binary
// branch takes the count from the header and jumps over the data. SaveFilePos comes first, so that
// ReadBlock can return to this place.
bool KxFNodeBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  m_iNumNodes = 0;
  if (p.IsASCII()) {
    for (;;) {
      std::string_view line = p.ReadLineBytes();
      if (line.empty()) break;
      if (line[0] == '*') {
        // The line with '*' opens the next block. Pushed back, it is the next line the parser
        // reads.
        p.PushBackLine();
        break;
      }
      if (line[0] == '%') {
        // The ID directives set the flag by which later lines are checked, so they have to stand
        // before the node lines they describe. Any other directive refuses the block.
        const std::string_view word = kxf::FirstWord(line);
        if (word == "%NO_ID")
          m_bWithID = false;
        else if (word == "%WITH_ID")
          m_bWithID = true;
        else
          return FileError(KxString(u"Unknown Identifier found in block."));
        continue;
      }
      // The last line of a file cut inside it is checked whatever the checks say.
      if (!p.GetSkipChecks() || p.TextEndedInsideBlock()) {
        // A node line holds x, y and z, with the ID in front when there is one: "7 0 1.5 2" has
        // the four fields needed under %WITH_ID.
        const int fields = kxf::CountWords(line);
        if (m_bWithID && fields != 4)
          return FileError(KxString(
              u"Error in node values. \nEach line must contain 4 values when using %WITH_ID"));
        if (!m_bWithID && fields != 3)
          return FileError(
              KxString(u"Error in node values. \nEach line must contain 3 values "
                       u"when using %NO_ID (default)"));
      }
      // Tested before the increment, which would otherwise overflow the int.
      if (m_iNumNodes == INT_MAX) return FileError(KxString(u"Too many nodes in block."));
      m_iNumNodes++;
    }
  } else {
    int header[4] = {0, 0, 0, 0};  // header size, data size, with-id word, node count
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    // The header size counts the whole record, its own word included, so four ints make 16. It is
    // checked before the rest is read, because it decides how far SkipBytes goes: a header of 24
    // bytes has 8 more to pass.
    if (!CheckHeaderSize(header[0], 16)) return false;
    if (!p.ReadInts(header + 2, 2) || !p.SkipBytes(header[0] - 16LL))
      return FileError(KxString(u"Error reading block header"));
    // The count later sizes the arrays and the row check in ReadBlock, so a negative one is
    // refused here.
    if (header[3] < 0) return FileError(KxString(u"Illegal number of nodes in header."));
    // Exactly 1 means that the rows carry IDs; any other value means they do not.
    m_bWithID = header[2] == 1;
    m_iNumNodes = header[3];
    // Jumps over the data to the end marker and remembers the data size, which ReadBlock later
    // hands to the data section.
    if (!CheckEndOfBlock(header[1])) return false;
  }
  m_bParsed = true;
  return true;
}

// Second pass; it needs the position, count and ID flag left by ParseBlock. m_bDataRead is set at
// the very end, so a read that failed is not taken for a finished one and can be tried again.
bool KxFNodeBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
  // A block with no nodes has nothing to load, yet it still counts as read.
  if (m_iNumNodes > 0) {
    KxFParser& p = *m_pParser;
    kxf::DataSectionScope section(p);
    if (!section.Start(m_iDataSize)) return TakeParserError("KxFNodeBlock::ReadBlock()");
    // The header's count must fit the section before anything is allocated.
    if (!CheckRowBytes(m_iNumNodes, m_bWithID ? 4 : 3, "KxFNodeBlock::ReadBlock()")) return false;
    // Clears what an earlier failed read may have left, together with the lookup built over the
    // old IDs.
    DropContents();
    if (!m_aNodes.Alloc(m_iNumNodes, -1, true) ||
        (m_bWithID && !m_aIDs.Alloc(m_iNumNodes, -1, true)))
      return SetAllocError(KX_LOC("KxFNodeBlock::ReadBlock()"));
    if (!ReadData(m_aNodes, m_iNumNodes, m_bWithID ? &m_aIDs : nullptr))
      return FileError(KxString(u"Error reading node values"));
    // The ID lookup is built when first asked: IDs that run on are never looked up.
  }
  m_bDataRead = true;
  return true;
}

// Writes what the arrays hold, whatever the parsed header said: the rows carry IDs when the ID
// array is not empty. The text branch writes a line per node, the binary one a 16-byte header
// followed by the rows.
bool KxFNodeBlock::WriteBlock()
{
  KxFParser& p = *m_pParser;
  const int n = m_aNodes.GetCount();
  const bool ids = m_aIDs.GetCount() > 0;
  // Refusals come before the header, so that a failed write leaves no half block.
  if (ids && m_aIDs.GetCount() != n) return Error(KxString(u"Num IDs differs from num. nodes"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  if (p.IsASCII()) {
    // No line is needed for nodes without IDs, since %NO_ID is the default.
    if (ids) p.WriteLine(KxString(u"%WITH_ID"));
    for (int i = 0; i < n; i++) {
      const KxVector& v = m_aNodes[i];
      if (ids)
        p.WriteLineFormatted(u"%d %g %g %g", m_aIDs[i], static_cast<double>(v.x),
                             static_cast<double>(v.y), static_cast<double>(v.z));
      else
        p.WriteLineFormatted(u"%g %g %g", static_cast<double>(v.x), static_cast<double>(v.y),
                             static_cast<double>(v.z));
    }
  } else {
    // Computed in 64 bits because the header stores the data size as an int. With IDs a row takes
    // 16 bytes, so 134217727 nodes are the most that fit; without IDs a row takes 12.
    const long long bytes = static_cast<long long>(n) * (ids ? 16 : 12);
    if (bytes > INT_MAX) return Error(KxString(u"Too many nodes for one block"));
    auto writeHeader = [&](int dataSize) {
      const int32_t header[4] = {16, dataSize, ids ? 1 : 0, n};
      return p.Write(header, sizeof header);
    };
    // When the data can go straight to the file, their size is known now and the header is written
    // first. Otherwise the stored size is known only after FinishWriteDataBlock, and the header
    // waits until then.
    const bool direct = p.CanWriteDataDirectly();
    if (direct && !writeHeader(static_cast<int>(bytes)))
      return FileError(KxString(u"Error writing data block to file"));
    if (!p.StartWriteDataBlock(static_cast<int>(bytes), direct))
      return SetAllocError(KX_LOC("KxFNodeBlock::WriteBlock()"));
    const KxVector* nodes = m_aNodes.GetData();
    if (n > 0 && !ids) {
      // Relies on KxVector being three packed floats, 12 bytes, so that the array in memory is
      // already the row layout of the file.
      p.Write(nodes, n * 12);
    } else {
      // Rows filled in place, in pieces: an ID and three coordinates.
      const int* nodeIDs = m_aIDs.GetData();
      // As many whole 16-byte rows as fit one piece, so that no row is split between two
      // reservations.
      const int piece = KxFParser::kWritePieceBytes / 16;
      for (int first = 0; first < n;) {
        const int rows = n - first < piece ? n - first : piece;
        unsigned char* out = p.ReserveWriteData(rows * 16);
        // Leaves the loop when no room was given; the HasError test after it decides whether the
        // write failed.
        if (!out) break;
        for (int i = first; i < first + rows; i++, out += 16) {
          std::memcpy(out, nodeIDs + i, 4);
          std::memcpy(out + 4, nodes + i, 12);
        }
        first += rows;
      }
    }
    int dataSize = 0;
    bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
    // The order matters: the header goes out with the final data size, and the data held back
    // follow it. In the direct case the header is already in the file.
    ok = ok && (direct || writeHeader(dataSize)) && p.WriteDataBlock();
    if (!ok) return FileError(KxString(u"Error writing data block to file"));
  }
  return WriteEndOfBlock();
}

// ================================================================== indexed face sets

KxFIndexedFaceSetBlock::KxFIndexedFaceSetBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFIndexedFaceSetBlock");
  // Type 5 selects the keyword written for this block.
  m_iBlockType = 5;
}

KxFIndexedFaceSetBlock::~KxFIndexedFaceSetBlock()
{
  delete m_pColor;
}

KxString KxFIndexedFaceSetBlock::GetInfoText()
{
  return KxFBlock::GetInfoText() +
         KxString::Formatted(u"\nName: %s\nPart ID: %d", ~GetName(), m_iPartID);
}

// The node block is not looked up here; ReadBlock does that and refuses a face set whose node
// block is missing.
bool KxFIndexedFaceSetBlock::CheckReferences()
{
  return true;
}

// There is one offset per polygon and no closing one. Polygon i runs from its offset to the next,
// the last one to the end of the connectivity: offsets 0, 3 over 7 references are polygons of 3
// and 4 nodes.
int KxFIndexedFaceSetBlock::GetNumItems()
{
  return m_aPolygonOffsets.GetCount();
}

// The counts and the file position from the first pass stay, so ReadBlock can fill the arrays
// again.
void KxFIndexedFaceSetBlock::FreeBlock()
{
  m_aConnectivity.Free();
  m_aPolygonOffsets.Free();
  m_aPolygonIDs.Free();
  m_bDataRead = false;
}

// The colour is held through a pointer so that null can mean "no colour", which the writing
// helpers test. It is allocated once and overwritten by later calls.
bool KxFIndexedFaceSetBlock::SetColor(const KxVector& color)
{
  if (!m_pColor) m_pColor = new (std::nothrow) KxVector(color);
  if (!m_pColor) return SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::SetColor()"));
  *m_pColor = color;
  return true;
}

// In memory the references are plain: node IDs or zero-based indices, with no sign marking a
// polygon's end. WriteBlock adds the shift and the sign. The result is false when the copy holds
// fewer values than its source.
bool KxFIndexedFaceSetBlock::SetConnectivity(const KxIntArray& connectivity)
{
  m_aConnectivity = connectivity;
  return m_aConnectivity.GetCount() == connectivity.GetCount();
}

// The offsets must not fall from one polygon to the next and must stay within the connectivity.
// That is not tested here; WriteBlock refuses offsets that break the rule.
bool KxFIndexedFaceSetBlock::SetPolygonOffsets(const KxIntArray& offsets)
{
  m_aPolygonOffsets = offsets;
  return m_aPolygonOffsets.GetCount() == offsets.GetCount();
}

// The array needs one ID per polygon, or none at all; WriteBlock refuses other counts.
bool KxFIndexedFaceSetBlock::SetPolygonIDs(const KxIntArray& ids)
{
  m_aPolygonIDs = ids;
  return m_aPolygonIDs.GetCount() == ids.GetCount();
}

// Makes the room AddPolygon fills: one offset (and ID) per polygon, and numConnects references for
// all polygons together. Whether ID room was made here decides later whether AddPolygon demands
// IDs.
bool KxFIndexedFaceSetBlock::Allocate(int numPolygons, int numConnects, bool withIDs)
{
  m_aConnectivity.Free();
  m_aPolygonOffsets.Free();
  m_aPolygonIDs.Free();
  if ((numPolygons > 0 && !m_aPolygonOffsets.Alloc(numPolygons)) ||
      (numConnects > 0 && !m_aConnectivity.Alloc(numConnects)) ||
      (withIDs && numPolygons > 0 && !m_aPolygonIDs.Alloc(numPolygons)))
    return SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::Allocate()"));
  return true;
}

// Tests everything before it stores anything, so a refused polygon leaves the block as it was. A
// refusal is a plain false without a recorded error.
bool KxFIndexedFaceSetBlock::AddPolygon(const int* nodes, int numNodes, int id)
{
  if (numNodes < 0 || (numNodes > 0 && !nodes)) return false;
  if (m_aPolygonOffsets.GetCount() >= m_aPolygonOffsets.GetCapacity()) return false;
  // Added in 64 bits, so that a large numNodes cannot wrap round and appear to fit.
  if (static_cast<long long>(m_aConnectivity.GetCount()) + numNodes > m_aConnectivity.GetCapacity())
    return false;
  // A block has IDs for all its polygons or for none: with ID room a negative id is refused,
  // without it an id of 0 or more is.
  const bool idRoom = m_aPolygonIDs.GetCapacity() > 0;
  if ((id >= 0) != idRoom) return false;
  // The offset is taken before the references go in, so that it points at the polygon's own first
  // one. With 3 references stored, a polygon of 4 gets offset 3 and leaves 7.
  m_aPolygonOffsets.Add(m_aConnectivity.GetCount());
  if (id >= 0) m_aPolygonIDs.Add(id);
  m_aConnectivity.AddNoGrow(nodes, numNodes);
  return true;
}

bool KxFIndexedFaceSetBlock::SetPolygons(const int* connectivity, int numConnects,
                                         const int* offsets, int numPolygons)
{
  // The call takes no polygon IDs, and IDs held for other polygons would not belong to the new
  // ones.
  m_aPolygonIDs.Free();
  if ((numConnects > 0 && !m_aConnectivity.Set(connectivity, numConnects, 0)) ||
      (numPolygons > 0 && !m_aPolygonOffsets.Set(offsets, numPolygons, 0)))
    return SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::SetPolygons()"));
  return true;
}

// Builds a face set object from copies of the block's arrays, loading them first when needed; the
// block keeps its own data. No reference is taken on the result, so the caller has to hold or
// discard it. Null means failure, with the error on the block.
KxPartIFS* KxFIndexedFaceSetBlock::GetIFS()
{
  if (!ReadBlock()) return nullptr;
  // A block built in memory may hold a polygon longer than a face set can.
  const int polygons = m_aPolygonOffsets.GetCount();
  for (int i = 0; i < polygons; i++) {
    // The last polygon has no next offset, so it ends where the connectivity does.
    const int end = i + 1 < polygons ? m_aPolygonOffsets[i + 1] : m_aConnectivity.GetCount();
    if (end - m_aPolygonOffsets[i] > KX_IFS_MAX_POLYGON_NODES) {
      PolygonSizeError(i, end - m_aPolygonOffsets[i]);
      return nullptr;
    }
  }
  KxPartIFS* ifs = new (std::nothrow) KxPartIFS;
  if (!ifs) {
    SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::GetIFS()"));
    return nullptr;
  }
  KxIntArray* starts = nullptr;
  bool ok = ifs->GetIFS() && ifs->SetConnects(m_aConnectivity);
  if (ok) {
    // The copy belongs to this method until SetPolygonStartArray hands it to the face set.
    // Clearing the pointer after that keeps the delete below from freeing an array now in use.
    starts = new (std::nothrow) KxIntArray(m_aPolygonOffsets);
    ok = starts && starts->GetCount() == m_aPolygonOffsets.GetCount();
  }
  if (ok) {
    ifs->SetPolygonStartArray(starts);
    starts = nullptr;
    // Comes last because the node counts follow from the start offsets and the connectivity set
    // before.
    ok = ifs->CreatePolygonNodeCountArray();
  }
  delete starts;
  if (!ok) {
    kxfgeo::DiscardNew(ifs);
    SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::GetIFS()"));
    return nullptr;
  }
  return ifs;
}

// First pass. In text it reads the directives and then only counts: a polygon per line and a
// reference per field. In binary both counts stand in the header. ReadBlock allocates by these
// counts and insists that the data match them.
bool KxFIndexedFaceSetBlock::ParseBlock()
{
  // Set back to "not stated" before anything is read, so that a mapping from an earlier parse
  // cannot survive into this one.
  m_iNodeMapping = 255;
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  m_iNumPolygons = 0;
  m_iNumConnects = 0;
  if (p.IsASCII()) {
    std::string_view line = p.ReadLineBytes();
    // The directives come before the data. When the loop ends, `line` already holds the first data
    // line, and the counting loop below starts with it instead of reading another.
    for (; !line.empty() && line[0] == '%'; line = p.ReadLineBytes()) {
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%NO_ID") {
        m_bWithID = false;
      } else if (word == "%WITH_ID") {
        m_bWithID = true;
      } else if (word == "%NAME") {
        m_sName = GetQuotedText(kxf::LineText(line));
      } else if (word == "%DESCRIPTION") {
        m_sDescription = GetQuotedText(kxf::LineText(line));
      } else if (word == "%NODES") {
        // `found` tells "%NODES #3" from a line without '#', which would otherwise pass as node
        // block 0.
        bool found = false;
        m_iNodeBlockID = 0;
        if (!ReadHashNumber(line, &m_iNodeBlockID, &found)) return false;
        if (!found)
          return FileError(KxString(u"No node block ID specified in %NODES. Missing #ID."));
      } else if (word == "%COLORS") {
        KxVector color(0.0f, 0.0f, 0.0f);
        if (!kxfgeo::ColorFromLine(*this, line, &color)) return false;
        if (!SetColor(color)) return Error(KxString(u"Error Allocation memory"));
      } else if (word == "%PART_ID") {
        if (!kxf::ReadSecondWord(*this, line, &m_iPartID)) return false;
      } else if (word == "%MAP_NODE_IDS") {
        m_iNodeMapping = 1;
      } else if (word == "%MAP_NODE_INDICES") {
        m_iNodeMapping = 0;
      } else {
        return FileError(KxString(u"Illegal token found"));
      }
    }
    // The next block follows the directives directly. The line goes back to the parser even though
    // this block is refused, so that reading can go on from there.
    if (!line.empty() && line[0] == '*') {
      p.PushBackLine();
      return FileError(KxString(u"No data in indexed face set block."));
    }
    long long polygons = 0;
    long long connects = 0;
    for (; !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      if (line[0] == '%')
        return FileError(KxString(u"A directive (%XX) was found in the data section."));
      // The ID is not a reference: with IDs, "12 1 2 3 -4" adds one polygon and four references.
      // The next lines keep a negative difference from lowering the total.
      const int fields = kxf::CountWords(line) - (m_bWithID ? 1 : 0);
      polygons++;
      connects += fields > 0 ? fields : 0;
      // The totals are 64-bit and tested after each line, so the casts to int below cannot lose
      // anything.
      if (polygons > kxfgeo::kMaxEntries || connects > kxfgeo::kMaxEntries)
        return FileError(KxString(u"Too many polygons in block."));
    }
    m_iNumPolygons = static_cast<int>(polygons);
    m_iNumConnects = static_cast<int>(connects);
  } else {
    int header[2] = {0, 0};
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    // The smallest header is 116 bytes: 8 for the two sizes, 4 for the node block, 80 for the
    // text, 12 for the colour and 12 for the three counts.
    if (!CheckHeaderSize(header[0], 116)) return false;
    int node = 0;
    int counts[3] = {0, 0, 0};  // with-id word, polygons, references
    float rgb[3] = {-1.0f, -1.0f, -1.0f};
    int partAndMapping[2] = {-1, 255};
    bool ok = p.ReadInts(&node, 1);
    if (ok) m_sDescription = p.ReadC80AsString();
    // ReadC80AsString returns the text and no success flag, so the parser is asked for an error
    // before reading on.
    ok = ok && !p.HasError() && p.ReadFloats(rgb, 3) && p.ReadInts(counts, 3);
    // The part ID is there from a header size of 120 and the mapping from 124. Where one is absent
    // the preset values hold: -1 for no part, 255 for a mapping not stated.
    if (ok && header[0] >= 120) ok = p.ReadInts(partAndMapping, 1);
    if (ok && header[0] >= 124) ok = p.ReadInts(partAndMapping + 1, 1);
    if (ok) ok = p.SkipBytes(header[0] - 124LL);
    if (!ok) return FileError(KxString(u"Error reading block header"));
    if (counts[1] < 0 || counts[2] < 0)
      return FileError(KxString(u"Illegal number of polygons in header."));
    m_iNodeBlockID = node;
    if (rgb[0] >= 0.0f && !SetColor(KxVector(rgb[0], rgb[1], rgb[2])))
      return Error(KxString(u"Error Allocation memory"));
    m_bWithID = counts[0] == 1;
    m_iNumPolygons = counts[1];
    m_iNumConnects = counts[2];
    m_iPartID = partAndMapping[0];
    // The low byte alone is the mapping, so a word of -1 also reads as 255, not stated.
    m_iNodeMapping = static_cast<unsigned char>(partAndMapping[1] & 0xFF);
    if (!CheckEndOfBlock(header[1])) return false;
  }
  // Refuses a negative node block ID for both encodings. Whether the block exists is left to
  // ReadBlock.
  if (m_iNodeBlockID < 0)
    return FileError(
        KxString(u"No valid node block is referenced in the header of *INDEXEDFACESET."));
  m_bParsed = true;
  return true;
}

// Fills the arrays that ReadBlock sized from the first pass. Lines "1 2 -3" and "3 4 5 -6" give
// offsets 0 and 3 and references 1 2 3 3 4 5 6; ReadBlock then makes them zero-based when they are
// indices.
bool KxFIndexedFaceSetBlock::ReadTextPolygons()
{
  KxFParser& p = *m_pParser;
  int* refs = m_aConnectivity.GetData();
  int* offsets = m_aPolygonOffsets.GetData();
  int* ids = m_aPolygonIDs.GetData();
  int polygons = 0;
  int stored = 0;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    // The text branch of ReadBlock does not skip the header, so the directive lines come by here
    // once more.
    if (line[0] == '%') continue;
    // Never more than the first pass counted, whatever the file holds now.
    if (polygons >= m_iNumPolygons)
      return FileError(KxString(u"Internal error. Wrong number of polygons."));
    offsets[polygons] = stored;
    std::string_view rest = line;
    if (m_bWithID) {
      // ReadLineField leaves the value alone when the field is missing, so it must be set
      // beforehand.
      ids[polygons] = 0;
      if (!ReadLineField(line, rest, &ids[polygons])) return false;
    }
    const int first = stored;
    for (bool present = true;;) {
      int ref = 0;
      // `present` turns false at the end of the line, while a field that is no whole number
      // returns false and ends the read.
      if (!ReadLineField(line, rest, &ref, &present)) return false;
      if (!present) break;
      // Tested before each store: the array has exactly as many places as the first pass counted.
      if (stored >= m_iNumConnects)
        return FileError(KxString(u"Internal error. Wrong number of connectivities."));
      refs[stored++] = ref;
    }
    if (stored - first > KX_IFS_MAX_POLYGON_NODES)
      return PolygonSizeError(polygons, stored - first);
    // The file marks the polygon's end by negating its last reference; the lowest int, which
    // has no positive, reads as the highest, out of range as the binary form reads it.
    if (stored > first) {
      int& last = refs[stored - 1];
      last = last == INT_MIN ? INT_MAX : -last;
    }
    polygons++;
  }
  // Too many lines were stopped in the loop; this catches too few, which would leave the end of
  // the arrays unfilled.
  if (polygons != m_iNumPolygons)
    return FileError(KxString(u"Internal error. Wrong number of polygons."));
  if (stored != m_iNumConnects)
    return FileError(KxString(u"Internal error. Wrong number of connectivities."));
  return true;
}

// The binary data give no length per polygon: a polygon runs until a value below 1, which is its
// last reference negated. The words 5 6 -7 8 9 10 -11 are the polygons 5 6 7 and 8 9 10 11. A
// polygon's ID stands in front and is read apart, so its sign ends nothing.
bool KxFIndexedFaceSetBlock::ReadBinaryPolygons()
{
  KxFParser& p = *m_pParser;
  int* refs = m_aConnectivity.GetData();
  int* offsets = m_aPolygonOffsets.GetData();
  int* ids = m_aPolygonIDs.GetData();
  int stored = 0;
  for (int polygon = 0; polygon < m_iNumPolygons; polygon++) {
    offsets[polygon] = stored;
    if (m_bWithID && !p.ReadInts(ids + polygon, 1))
      return FileError(KxString(u"Error reading polygon data"));
    for (;;) {
      int value = 0;
      if (!p.ReadInts(&value, 1)) return FileError(KxString(u"Error reading polygon data"));
      // A polygon running past the stated reference count is refused, not stored.
      if (stored >= m_iNumConnects)
        return FileError(KxString(u"Internal error. Wrong number of connectivities."));
      if (value >= 1) {
        refs[stored++] = value;
        continue;
      }
      refs[stored++] = value == INT_MIN ? INT_MAX : -value;
      break;
    }
    // Tested after the polygon is stored, which is possible because the connectivity count already
    // bounds the loop.
    if (stored - offsets[polygon] > KX_IFS_MAX_POLYGON_NODES)
      return PolygonSizeError(polygon, stored - offsets[polygon]);
  }
  if (stored != m_iNumConnects)
    return FileError(KxString(u"Internal error. Wrong number of connectivities."));
  return true;
}

// Takes the zero-based polygon and reports it counted from 1. It gives the false of FileError, so
// the readers can return it directly.
bool KxFIndexedFaceSetBlock::PolygonSizeError(int polygon, int size)
{
  return FileError(KxString::Formatted(u"Polygon %d has %d nodes; a polygon may have at most %d.",
                                       polygon + 1, size, KX_IFS_MAX_POLYGON_NODES));
}

// Second pass: allocates by the counts of ParseBlock, lets the reader for the encoding fill the
// arrays, then brings the references into their memory form. It marks the block as read only after
// all of this worked.
bool KxFIndexedFaceSetBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  kxf::DataSectionScope section(p);
  if (!p.IsASCII()) {
    if (!SkipHeader()) return false;
    if (!section.Start(m_iDataSize)) return TakeParserError("KxFIndexedFaceSetBlock::ReadBlock()");
    // Every polygon takes one word of the connections at least: its count is checked
    // against the section too, before its offsets are allocated.
    const long long words = std::max<long long>(
        static_cast<long long>(m_iNumConnects) + (m_bWithID ? m_iNumPolygons : 0), m_iNumPolygons);
    if (!CheckRowBytes(words, 1, "KxFIndexedFaceSetBlock::ReadBlock()")) return false;
  }
  m_aConnectivity.Free();
  m_aPolygonOffsets.Free();
  m_aPolygonIDs.Free();
  if ((m_iNumConnects > 0 && !m_aConnectivity.Alloc(m_iNumConnects, -1, true)) ||
      (m_iNumPolygons > 0 && !m_aPolygonOffsets.Alloc(m_iNumPolygons, -1, true)) ||
      (m_bWithID && m_iNumPolygons > 0 && !m_aPolygonIDs.Alloc(m_iNumPolygons, -1, true)))
    return Error(KxString(u"Out of memory."));
  if (p.IsASCII() ? !ReadTextPolygons() : !ReadBinaryPolygons()) return false;
  // Has to come before the mapping is settled: with mapping 255 a missing node block would look
  // like one without IDs, and node IDs would be shifted as if they were indices.
  if (!p.GetBlock(0, m_iNodeBlockID))
    return Error(
        KxString::Formatted(u"IFS block #%d refers to node block #%d. The node block is not found.",
                            m_iID, m_iNodeBlockID));
  // Indices 1 2 3 from the file become 0 1 2, while node IDs stay. The shift must happen once per
  // load; the m_bDataRead test at the top sees to that.
  if (!kxfgeo::ReferencesAreIDs(m_pParser, m_iNodeMapping, m_iNodeBlockID) && m_iNumConnects > 0)
    KxMakeIndicesZeroBased(m_aConnectivity.GetData(), m_aConnectivity.GetCount());
  m_bDataRead = true;
  return true;
}

// Must give the same answer as the test in ReadBlock, or the references would be shifted in one
// direction only. With mapping 255 the node block has to be reachable through the parser at the
// time of writing.
bool KxFIndexedFaceSetBlock::WritesIDs()
{
  return kxfgeo::ReferencesAreIDs(m_pParser, m_iNodeMapping, m_iNodeBlockID);
}

// Writes the arrays in the file form: references shifted to start from 1 unless they are IDs, the
// last of each polygon negated.
bool KxFIndexedFaceSetBlock::WriteBlock()
{
  KxFParser& p = *m_pParser;
  const int polygons = m_aPolygonOffsets.GetCount();
  const int connects = m_aConnectivity.GetCount();
  const bool ids = m_aPolygonIDs.GetCount() > 0;
  if (ids && m_aPolygonIDs.GetCount() != polygons)
    return Error(KxString(u"Num IDs differs from num. polygons"));
  // The loops below index the connectivity by these offsets, so they are proved first: offsets 0,
  // 5, 3 are refused because polygon 1 would start at 5 and end at 3.
  for (int i = 0; i < polygons; i++) {
    const int end = i + 1 < polygons ? m_aPolygonOffsets[i + 1] : connects;
    if (m_aPolygonOffsets[i] < 0 || m_aPolygonOffsets[i] > end || end > connects)
      return Error(KxString(u"Polygon offsets do not fit the connectivity"));
  }
  // Refusals come before the header, so that a failed write leaves no half block.
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  const bool asIDs = WritesIDs();
  // The file form of reference k of polygon i: index + 1 or the ID, negated at the end.
  auto fileValue = [&](int k, int end) {
    // Zero-based indices 0 1 2 become 1 2 -3, and IDs 10 11 12 become 10 11 -12. Without the added
    // 1, index 0 could not carry the sign that ends a polygon.
    const int v = asIDs ? m_aConnectivity[k] : m_aConnectivity[k] + 1;
    return k + 1 == end ? -v : v;
  };
  if (p.IsASCII()) {
    p.WriteLineFormatted(u"%%NODES #%d", m_iNodeBlockID);
    // A block read from a binary file holds its one text field as the description; it is
    // its name (GetName) and is written as such.
    p.WriteLine(u"%NAME " + QuotedForText(GetName()));
    // When there is no name, GetName gives the description and it has just been written as %NAME;
    // this test keeps it from being written twice.
    if (!m_sName.IsEmpty() && !m_sDescription.IsBlank())
      p.WriteLine(u"%DESCRIPTION " + QuotedForText(m_sDescription));
    kxfgeo::WriteColorLine(p, m_pColor);
    p.WriteLine(KxString(ids ? u"%WITH_ID" : u"%NO_ID"));
    // The text form states the mapping outright, even when this block's own is 255, so a reader
    // need not look at the node block to decide.
    p.WriteLine(KxString(asIDs ? u"%MAP_NODE_IDS" : u"%MAP_NODE_INDICES"));
    if (m_iPartID >= 0) p.WriteLineFormatted(u"%%PART_ID %d", m_iPartID);
    std::string line;
    for (int i = 0; i < polygons; i++) {
      line.clear();
      if (ids) {
        kxf::AppendInt(line, m_aPolygonIDs[i]);
        line += ' ';
      }
      const int end = i + 1 < polygons ? m_aPolygonOffsets[i + 1] : connects;
      for (int k = m_aPolygonOffsets[i]; k < end; k++) {
        kxf::AppendInt(line, fileValue(k, end));
        line += ' ';
      }
      p.WriteLine(KxString(line.c_str()));
    }
  } else {
    // Polygon IDs stand in the data section too.
    const long long bytes = 4LL * (connects + (ids ? polygons : 0));
    if (bytes > INT_MAX) return Error(KxString(u"Too many polygons for one block"));
    // No direct writing here: the header follows once FinishWriteDataBlock has told the stored
    // size.
    if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
      return SetAllocError(KX_LOC("KxFIndexedFaceSetBlock::WriteBlock()"));
    for (int i = 0; i < polygons; i++) {
      // The ID goes before the polygon's references, the order in which ReadBinaryPolygons takes
      // them.
      if (ids) p.Write(m_aPolygonIDs[i]);
      const int end = i + 1 < polygons ? m_aPolygonOffsets[i + 1] : connects;
      for (int k = m_aPolygonOffsets[i]; k < end; k++) p.Write(fileValue(k, end));
    }
    int dataSize = 0;
    bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
    // The header has one text field: the name, else the description (what a binary
    // block read back holds).
    ok =
        ok && p.Write(124) && p.Write(dataSize) && p.Write(m_iNodeBlockID) && p.WriteC80(GetName());
    ok = ok && kxfgeo::WriteColorFloats(p, m_pColor);
    // The fields follow in the order ParseBlock reads them and add up to the stated 124 bytes:
    // sizes 8, node block 4, text 80, colour 12, ID flag and counts 12, part ID and mapping 8.
    ok = ok && p.Write(ids ? 1 : 0) && p.Write(polygons) && p.Write(connects) &&
         p.Write(m_iPartID) && p.Write(static_cast<int>(m_iNodeMapping));
    ok = ok && p.WriteDataBlock();
    if (!ok) return FileError(KxString(u"Error writing data block to file"));
  }
  return WriteEndOfBlock();
}

// ================================================================== elements

KxFElementBlock::KxFElementBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFElementBlock");
  m_iBlockType = 6;
}

KxFElementBlock::~KxFElementBlock()
{
  delete m_pColor;
}

KxString KxFElementBlock::GetInfoText()
{
  KxString text = KxFBlock::GetInfoText() +
                  KxString::Formatted(u"\nName: %s\nPart ID: %d", ~GetName(), m_iPartID) +
                  KxString::Formatted(u"\nNode Block ID: #%d", m_iNodeBlockID);
  // The element counts are given once the data are loaded: in a binary file the groups get their
  // counts from their records in ReadBlock, not from the first pass.
  if (m_bDataRead)
    text += KxString::Formatted(u"\nNum Elements: %d\nNum Element Nodes: %d", GetNumElements(),
                                GetNumElementNodes());
  return text + KxString::Formatted(u"\nNum Element Groups: %d", GetNumGroups());
}

// Frees the arrays but keeps the groups with their types and counts, because ReadBlock fills
// existing groups and does not make them.
void KxFElementBlock::FreeBlock()
{
  for (int i = 0; i < GetNumGroups(); i++) {
    m_apGroups[i]->m_aConnectivity.Free();
    m_apGroups[i]->m_aIDs.Free();
  }
  m_bDataRead = false;
}

// Once this returns true the group belongs to the block's list. After false the caller still has
// it, and NewGroup deletes it then.
bool KxFElementBlock::AddGroup(KxFElementGroup* group)
{
  return group && m_apGroups.Add(group) >= 0;
}

// Appends an empty group of the given type. `function` is the caller's name, so that an allocation
// error names the method that asked.
bool KxFElementBlock::NewGroup(int type, const char* function)
{
  KxFElementGroup* group = new (std::nothrow) KxFElementGroup;
  if (!group) return SetAllocError(KX_LOC(function));
  group->m_iElementType = type;
  if (!AddGroup(group)) {
    delete group;
    return SetAllocError(KX_LOC(function));
  }
  return true;
}

bool KxFElementBlock::AddElements(int type, const int* connectivity, int count, const int* ids,
                                  int crossSectionID, int directionsID)
{
  // The unknown type is refused here and has its own entry, AddUnknownElements, which takes no
  // connectivity.
  if (type == KX_ELEMENT_TYPE_UNKNOWN || type < 0 || type >= KX_ELEMENT_TYPE_COUNT)
    return SetError(KX_LOC("KxFElementBlock::AddElements()"), KX_ERR_ILLEGAL_ELEMENT_TYPE, u"");
  return AppendElements(type, connectivity, count, ids, crossSectionID, directionsID);
}

bool KxFElementBlock::AddUnknownElements(int count, const int* ids)
{
  return AppendElements(KX_ELEMENT_TYPE_UNKNOWN, nullptr, count, ids, -1, -1);
}

// Adds to the last group when type, cross-section and directions all agree, and opens a new group
// otherwise. Only the last group is compared, which keeps the elements in the order given:
// triangles, quads and triangles again make three groups.
bool KxFElementBlock::AppendElements(int type, const int* connectivity, int count, const int* ids,
                                     int crossSectionID, int directionsID)
{
  const int n = kxfgeo::NodesOfType(type);
  if (count < 0 || (count > 0 && n > 0 && !connectivity))
    return SetError(KX_LOC("KxFElementBlock::AddElements()"), KX_ERR_ILLEGAL_PARAMS, u"");
  KxFElementGroup* last = GetNumGroups() ? m_apGroups[GetNumGroups() - 1] : nullptr;
  if (!last || last->m_iElementType != type || last->m_iCrossSectionID != crossSectionID ||
      last->m_iDirectionsID != directionsID) {
    if (!NewGroup(type, "KxFElementBlock::AddElements()")) return false;
    last = m_apGroups[GetNumGroups() - 1];
    last->m_iCrossSectionID = crossSectionID;
    last->m_iDirectionsID = directionsID;
  }
  // The IDs so far must cover every element of the group, or the new ones would land beside the
  // wrong elements: a group of 10 elements without IDs cannot take an eleventh with one.
  if (ids && last->m_aIDs.GetCount() != last->m_iNumElements)
    return SetError(KX_LOC("KxFElementBlock::AddElements()"), KX_ERR_ID_MISMATCH, u"");
  // In 64 bits, since the product may pass an int long before the element count does: 300 million
  // elements of 8 nodes are 2400 million references.
  const long long refs = static_cast<long long>(count) * n;
  if (static_cast<long long>(last->m_iNumElements) + count > INT_MAX ||
      last->m_aConnectivity.GetCount() + refs > INT_MAX)
    return SetError(KX_LOC("KxFElementBlock::AddElements()"), KX_ERR_ILLEGAL_PARAMS, u"");
  if ((refs > 0 && !last->m_aConnectivity.AddGrow(connectivity, static_cast<int>(refs))) ||
      (ids && count > 0 && !last->m_aIDs.AddGrow(ids, count)))
    return SetAllocError(KX_LOC("KxFElementBlock::AddElements()"));
  // Raised after both arrays have grown, so a failed allocation does not leave the group claiming
  // the new elements.
  last->m_iNumElements += count;
  return true;
}

// Like AddElements for a plain group, but without copying the caller's arrays, which must
// therefore outlive the block's use of them. When the last group already matches, the elements
// have to join it, and that takes a copy through AddElements.
bool KxFElementBlock::ShareElements(int type, const int* connectivity, int count, const int* ids)
{
  const KxFElementGroup* last = GetNumGroups() ? m_apGroups[GetNumGroups() - 1] : nullptr;
  if (count <= 0 || (last && last->m_iElementType == type && last->m_iCrossSectionID == -1 &&
                     last->m_iDirectionsID == -1))
    return AddElements(type, connectivity, count, ids, -1, -1);
  // An empty group of the type first, with every check of AddElements.
  if (!AddElements(type, connectivity, 0, nullptr, -1, -1)) return false;
  KxFElementGroup* group = m_apGroups[GetNumGroups() - 1];
  const long long refs = static_cast<long long>(count) * kxfgeo::NodesOfType(type);
  if (refs > INT_MAX || (refs > 0 && !connectivity))
    return SetError(KX_LOC("KxFElementBlock::ShareElements()"), KX_ERR_ILLEGAL_PARAMS, u"");
  // Only read from here on: WriteBlock never changes the arrays.
  if (refs > 0) group->m_aConnectivity.AttachBorrowed(const_cast<int*>(connectivity), int(refs));
  if (ids) group->m_aIDs.AttachBorrowed(const_cast<int*>(ids), count);
  group->m_iNumElements = count;
  return true;
}

int KxFElementBlock::GetNumElementsInGroup(int index) const
{
  return index >= 0 && index < GetNumGroups() ? m_apGroups[index]->m_iNumElements : 0;
}

int KxFElementBlock::GetNumElements() const
{
  long long n = 0;
  for (int i = 0; i < GetNumGroups(); i++) n += m_apGroups[i]->m_iNumElements;
  // Summed in 64 bits and held at INT_MAX, so that many large groups cannot turn into a negative
  // count.
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Counts node references, not distinct nodes: two triangles sharing an edge give 6, not 4.
int KxFElementBlock::GetNumElementNodes() const
{
  long long n = 0;
  for (int i = 0; i < GetNumGroups(); i++)
    n += static_cast<long long>(m_apGroups[i]->m_iNumElements) *
         kxfgeo::NodesOfType(m_apGroups[i]->m_iElementType);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// One answer for the whole block, settled by the first group that has content. Before the data are
// read the header's flag answers, since the ID arrays are still empty.
bool KxFElementBlock::HasIDs() const
{
  if (m_bParsed && !m_bDataRead) return m_bWithID;
  // A group of elements of a type without nodes has no references, but its elements are
  // there all the same, and are told apart by their IDs alone: it answers as well.
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxFElementGroup* g = m_apGroups[i];
    if (g->m_aConnectivity.GetCount() > 0 ||
        (g->m_iNumElements > 0 && kxfgeo::NodesOfType(g->m_iElementType) == 0))
      return g->m_aIDs.GetCount() > 0;
  }
  return false;
}

// Finds the group by taking each group's element count off the index: with groups of 10 and 5,
// index 12 is element 2 of the second. The result is -1 past the end and for an element without an
// ID.
int KxFElementBlock::GetElementID(int index) const
{
  if (index < 0) return -1;
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxFElementGroup* g = m_apGroups[i];
    if (index < g->m_iNumElements) return index < g->m_aIDs.GetCount() ? g->m_aIDs[index] : -1;
    index -= g->m_iNumElements;
  }
  return -1;
}

// The reverse of GetElementID: `base` counts the elements of the groups passed, so the result runs
// over the whole block. An ID that occurs in two groups gives its place in the earlier one. No
// lookup is kept, so each call searches the arrays.
int KxFElementBlock::GetElementIndex(int id) const
{
  int base = 0;
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxFElementGroup* g = m_apGroups[i];
    const int k = g->m_aIDs.Find(id);
    if (k >= 0) return base + k;
    base += g->m_iNumElements;
  }
  return -1;
}

bool KxFElementBlock::GetCombinedElementIDArray(KxIntArray& ids)
{
  const int n = GetNumElements();
  // Room for all groups is made once, so that the appends below need not grow the array. What
  // `ids` already held stays in front.
  if (n > 0 && ids.GetCapacity() - ids.GetCount() < n && !ids.Resize(ids.GetCount() + n))
    return SetAllocError(KX_LOC("KxFElementBlock::GetCombinedElementIDArray()"));
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxIntArray& g = m_apGroups[i]->m_aIDs;
    // A group without IDs adds nothing, so positions in the result match element indices only when
    // every group has its IDs.
    if (g.GetCount() > 0) ids.AddNoGrow(g.GetData(), g.GetCount());
  }
  return true;
}

// Brings a group just read into the memory form, turning indices that start from 1 into ones from
// 0. It must run once per load, which is why ReadElements calls it as its last step.
bool KxFElementBlock::SettleReferences(KxFElementGroup* group)
{
  if (group->m_iNumElements <= 0 || kxfgeo::NodesOfType(group->m_iElementType) == 0) return true;
  if (!kxfgeo::ReferencesAreIDs(m_pParser, m_iNodeMapping, m_iNodeBlockID))
    KxMakeIndicesZeroBased(group->m_aConnectivity.GetData(), group->m_aConnectivity.GetCount());
  return true;
}

// Loads one group. The caller has set its type and element count and left the file at its first
// row; afterwards the file stands behind its last row, where the next group begins.
bool KxFElementBlock::ReadElements(KxFElementGroup* group)
{
  if (!group) return false;
  KxFParser& p = *m_pParser;
  const int n = kxfgeo::NodesOfType(group->m_iElementType);
  const int count = group->m_iNumElements;
  const long long refs = static_cast<long long>(n) * count;
  if (count < 0 || refs > INT_MAX)
    return FileError(KxString(u"Illegal number of elements in group"));
  // A group must fit what is left of the data section before its arrays are made.
  if (!CheckRowBytes(count, n + (m_bWithID ? 1 : 0), "KxFElementBlock::ReadElements()"))
    return false;
  // Frees what an earlier read left, so that a repeated load starts from empty arrays.
  group->m_aConnectivity.Free();
  group->m_aIDs.Free();
  if (refs >= 1 && !group->m_aConnectivity.Alloc(static_cast<int>(refs), -1, true))
    return Error(KxString(u"Error allocating memory for elements"));
  if (m_bWithID && count > 0 && !group->m_aIDs.Alloc(count, -1, true))
    return Error(KxString(u"Error allocating memory for element IDs"));
  if (count > 0) {
    bool ok = true;
    if (n > 0) {
      ok = ReadData(group->m_aConnectivity.GetData(), n, count,
                    m_bWithID ? group->m_aIDs.GetData() : nullptr);
    } else if (m_bWithID) {
      // Elements of a type without nodes carry only their IDs.
      ok = ReadData(group->m_aIDs.GetData(), 1, count, nullptr);
    } else if (p.IsASCII()) {
      for (int i = 0; ok && i < count; i++) ok = !p.ReadLineBytes().empty();
    }
    if (!ok) return FileError(KxString(u"Error reading element data"));
  }
  return SettleReferences(group);
}

// First pass. In text it reads the header directives, then sorts the element lines into groups and
// counts them. In binary it makes the stated number of groups and leaves their types and counts to
// ReadBlock.
bool KxFElementBlock::ParseBlock()
{
  m_iNodeMapping = 255;
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  // A block parsed again must not add its groups to those of the earlier parse.
  m_apGroups.RemoveAll();
  if (p.IsASCII()) {
    std::string_view line = p.ReadLineBytes();
    for (; !line.empty() && line[0] == '%'; line = p.ReadLineBytes()) {
      const std::string_view word = kxf::FirstWord(line);
      if (word == "%NO_ID") {
        m_bWithID = false;
      } else if (word == "%WITH_ID") {
        m_bWithID = true;
      } else if (word == "%NAME") {
        m_sName = GetQuotedText(kxf::LineText(line));
      } else if (word == "%DESCRIPTION") {
        // The directive has two forms: with '#' it names a description block by ID, otherwise it
        // holds the text itself in quotes.
        bool found = false;
        int id = 0;
        if (!ReadHashNumber(line, &id, &found)) return false;
        if (found)
          m_iDescriptionID = id;
        else
          m_sDescription = GetQuotedText(kxf::LineText(line));
      } else if (word == "%NODES") {
        bool found = false;
        m_iNodeBlockID = 0;
        if (!ReadHashNumber(line, &m_iNodeBlockID, &found)) return false;
        if (!found) return FileError(KxString(u"No node block ID specified in %NODES. Missing #"));
      } else if (word == "%COLORS") {
        if (!m_pColor) m_pColor = new (std::nothrow) KxVector(0.0f, 0.0f, 0.0f);
        if (!m_pColor) return Error(KxString(u"Error Allocation memory"));
        if (!kxfgeo::ColorFromLine(*this, line, m_pColor)) return false;
      } else if (word == "%PART_ID") {
        if (!kxf::ReadSecondWord(*this, line, &m_iPartID)) return false;
      } else if (word == "%MAP_NODE_IDS") {
        m_iNodeMapping = 1;
      } else if (word == "%MAP_NODE_INDICES") {
        m_iNodeMapping = 0;
      } else {
        // A word that is no header directive should open the element data, so the line is kept for
        // the loop below, which also refuses words it does not know.
        break;
      }
    }
    // A part without elements is written as its header lines alone: the block has no
    // groups, as its binary form has.
    const bool noData = !line.empty() && line[0] == '*';
    if (noData) p.PushBackLine();
    // Header lines that end the file without the block's closing empty line are a block
    // cut before its elements, not a part without them.
    if (line.empty() && p.TextEndedInsideBlock())
      return FileError(KxString(u"The file ends before the elements of the block"));
    // Element lines may come before any type directive; this first group of type 9 takes them.
    if (!noData && !NewGroup(9, "KxFElementBlock::ParseBlock")) return false;
    bool dataSeen = false;
    for (; !noData && !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      KxFElementGroup* group = m_apGroups[GetNumGroups() - 1];
      if (line[0] == '%') {
        const std::string_view word = kxf::FirstWord(line);
        const int type = kxfgeo::ElementTypeFromWord(word);
        if (type < 0) {
          if (word == "%CROSSECTIONS" || word == "%DIRECTIONS") {
            // The first pass just notes that such lines exist. ReadBlock reads their IDs once it
            // knows the group they belong to.
            m_bHasSectionRefs = true;
            continue;
          }
          p.ShowWarning(KxString(u"Unknown element type identifier found in block."),
                        KxString(u""));
          // The word is passed as text, never as a format: its '%' stays single.
          return FileError(KxString(u"Unknown element type identifier found in block: ") +
                           kxf::LineText(word));
        }
        // A type directive opens a new group once elements have been seen. Before that it gives
        // the first group its type, so that no empty group is left in front. ReadBlock advances by
        // the same rule, and the two must agree.
        if (dataSeen) {
          if (!NewGroup(type, "KxFElementBlock::ParseBlock")) return false;
        } else {
          group->m_iElementType = type;
          group->m_iNumElements = 0;
        }
        continue;
      }
      if (!p.GetSkipChecks() || p.TextEndedInsideBlock()) {
        // With the ID taken off, the fields of a line must be as many as the nodes of the group's
        // type: a four-node element with an ID needs five.
        const int found = kxf::CountWords(line) - (m_bWithID ? 1 : 0);
        const int required = kxfgeo::NodesOfType(group->m_iElementType);
        if (found != required)
          return FileError(KxString::Formatted(
              u"Wrong number of nodes for element: %d found, %d required", found, required));
      }
      if (group->m_iNumElements == INT_MAX)
        return FileError(KxString(u"Too many elements in group."));
      group->m_iNumElements++;
      dataSeen = true;
    }
  } else {
    int header[2] = {0, 0};
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    // The smallest header is 112 bytes: sizes 8, node block 4, text 80, colour 12, ID flag and
    // group count 8.
    if (!CheckHeaderSize(header[0], 112)) return false;
    int node = 0;
    float rgb[3] = {-1.0f, -1.0f, -1.0f};
    int words[2] = {0, 0};        // with-id word, group count
    int extra[3] = {0, -1, 255};  // group-record word, part ID, mapping
    bool ok = p.ReadInts(&node, 1);
    if (ok) m_sDescription = p.ReadC80AsString();
    ok = ok && !p.HasError() && p.ReadFloats(rgb, 3) && p.ReadInts(words, 2);
    // The three further words are there from header sizes 116, 120 and 124. A shorter header keeps
    // the preset values: unsized group records, no part, mapping not stated.
    for (int k = 0; ok && k < 3; k++)
      if (header[0] >= 116 + 4 * k) ok = p.ReadInts(extra + k, 1);
    if (ok) ok = p.SkipBytes(header[0] - 124LL);
    if (!ok) return FileError(KxString(u"Error reading block header"));
    m_iNodeBlockID = node;
    if (rgb[0] >= 0.0f) {
      if (!m_pColor) m_pColor = new (std::nothrow) KxVector(0.0f, 0.0f, 0.0f);
      if (!m_pColor) return Error(KxString(u"Error Allocation memory"));
      m_pColor->Set(rgb[0], rgb[1], rgb[2]);
    }
    m_bWithID = words[0] == 1;
    // Tells the two layouts of a group's record apart: five words starting with the record's own
    // size, or just code and count.
    m_bSizedGroupRecords = (extra[0] & 0xFF) != 0;
    m_iPartID = extra[1];
    m_iNodeMapping = static_cast<unsigned char>(extra[2] & 0xFF);
    // Every group has a record in the data section: the count must fit it before the
    // groups are made.
    const long long available = kxfgeo::DataSectionBytes(p, header[1]);
    // In 64 bits: 100 groups with sized records need at least 2000 bytes, with the short ones 800.
    if (words[1] < 0 ||
        static_cast<long long>(words[1]) * (m_bSizedGroupRecords ? 20 : 8) > available)
      return FileError(KxString(u"Illegal number of element groups in header."));
    // The data section must be in the file before its claimed size is trusted for the
    // group count: a forged size would otherwise make millions of groups from a few bytes.
    if (!CheckEndOfBlock(header[1])) return false;
    for (int i = 0; i < words[1]; i++)
      if (!NewGroup(22, "KxFElementBlock::ParseBlock")) return false;
  }
  if (m_iNodeBlockID < 0)
    return FileError(KxString(u"No valid node block is referenced in the header of *ELEMENTS."));
  m_bParsed = true;
  return true;
}

// Second pass. It fills the groups ParseBlock made, walking a text file by the same rules and
// taking type, count and section IDs of a binary group from its record. The block counts as read
// only when every step succeeded.
bool KxFElementBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  // A block without groups has no rows to load and is marked as read at once.
  if (GetNumGroups() == 0) {
    if (!p.IsASCII() && !SkipHeader()) return false;
    m_bDataRead = true;
    return true;
  }
  if (p.IsASCII()) {
    int current = 0;
    int filled = -1;  // the last group whose elements were read
    bool dataSeen = false;
    for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      if (line[0] == '%') {
        const std::string_view word = kxf::FirstWord(line);
        if (word == "%CROSSECTIONS" || word == "%DIRECTIONS") {
          // The ID goes to the group that is current when the line is met. It therefore has to
          // follow the type directive of its group, which is the order WriteBlock uses.
          int& id = word == "%CROSSECTIONS" ? m_apGroups[current]->m_iCrossSectionID
                                            : m_apGroups[current]->m_iDirectionsID;
          // A line without '#' leaves the value alone, so the ID is 0 then.
          id = 0;
          // A type directive after elements means the next group, exactly as ParseBlock counted.
          // One met before any element changes nothing, because the first group already has its
          // type.
          if (!ReadHashNumber(line, &id)) return false;
        } else if (dataSeen && kxfgeo::ElementTypeFromWord(word) >= 0) {
          if (current + 1 >= GetNumGroups())
            return FileError(KxString(u"Internal error. Wrong number of element groups."));
          current++;
        }
        continue;
      }
      // Each group's lines are read at once; a second run of lines for one group means
      // the file no longer matches the first pass.
      if (filled == current)
        return FileError(KxString(u"Internal error. Wrong number of elements."));
      // This line is the group's first element. It goes back because ReadElements reads all rows
      // of the group itself.
      p.PushBackLine();
      if (!ReadElements(m_apGroups[current])) return false;
      filled = current;
      dataSeen = true;
    }
  } else {
    if (!SkipHeader()) return false;
    kxf::DataSectionScope section(p);
    if (!section.Start(m_iDataSize)) return TakeParserError("KxFElementBlock::ReadBlock()");
    for (int i = 0; i < GetNumGroups(); i++) {
      KxFElementGroup* group = m_apGroups[i];
      // The preset -1 stands for "no cross-section" and "no directions", which the short record
      // cannot state.
      int record[5] = {20, 0, 0, -1, -1};  // size, code, count, cross-section ID, directions ID
      if (m_bSizedGroupRecords) {
        if (!p.ReadInts(record, 1)) return FileError(KxString(u"Error reading element data"));
        if (!CheckHeaderSize(record[0], 20)) return false;
        // The record size counts its own word, so five ints are 20 bytes. A longer record has its
        // remainder passed, 8 bytes for a size of 28.
        if (!p.ReadInts(record + 1, 4) || !p.SkipBytes(record[0] - 20LL))
          return FileError(KxString(u"Error reading element data"));
      } else if (!p.ReadInts(record + 1, 2)) {
        return FileError(KxString(u"Error reading element data"));
      }
      if (record[2] < 0) return FileError(KxString(u"Illegal number of elements in group"));
      if (record[3] >= 0 || record[4] >= 0) m_bHasSectionRefs = true;
      // The file stores its own codes for element types. They are translated here, and back by
      // KxFElementTypeToCode in WriteBlock.
      group->m_iElementType = KxFElementCodeToType(record[1]);
      group->m_iNumElements = record[2];
      group->m_iCrossSectionID = record[3];
      group->m_iDirectionsID = record[4];
      // The rows follow their record directly, so the group must be read before the next record
      // can be.
      if (!ReadElements(group)) return false;
    }
  }
  m_bDataRead = true;
  return true;
}

// Needs ParseBlock to have run. It is stricter than the parse, which lets node block 0 through:
// here the ID must be above 0 and its block must exist. A description block is looked for when the
// block names one.
bool KxFElementBlock::CheckReferences()
{
  if (!m_bParsed) return Error(KxString(u"Element Block not parsed"));
  if (m_iNodeBlockID <= 0)
    return Error(KxString(u"No node block is specified in *ELEMENTS block."));
  if (!m_pParser->GetBlock(0, m_iNodeBlockID))
    return Error(KxString(u"Node block (*NODES) with id = ") + KxString(m_iNodeBlockID) +
                 KxString(u" not found in file"));
  if (m_iDescriptionID > 0 && !m_pParser->GetBlock(4, m_iDescriptionID))
    return Error(KxString(u"Description block (*DESCRIPTION) with id = ") +
                 KxString(m_iDescriptionID) + KxString(u" not found in file"));
  return true;
}

// Has to agree with the test in SettleReferences, so that what was made zero-based on reading is
// shifted back on writing.
bool KxFElementBlock::WritesNodeIDs()
{
  return kxfgeo::ReferencesAreIDs(m_pParser, m_iNodeMapping, m_iNodeBlockID);
}

// Writes the groups in their order, in text with a type line and a line per element, in binary
// with a 20-byte record followed by the rows.
bool KxFElementBlock::WriteBlock()
{
  if (m_iNodeBlockID < 0) return Error(KxString(u"No node block defined"));
  KxFParser& p = *m_pParser;
  const bool ids = HasIDs();
  const bool asIDs = WritesNodeIDs();
  // Every group must hold what its count promises before anything of it is written.
  long long bytes = 0;
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxFElementGroup* g = m_apGroups[i];
    const long long refs =
        static_cast<long long>(g->m_iNumElements) * kxfgeo::NodesOfType(g->m_iElementType);
    // The loops below read the references without further tests. A group with no IDs at all may
    // stand beside groups that have them, but a group with part of its IDs is refused.
    if (g->m_iNumElements < 0 || g->m_aConnectivity.GetCount() < refs ||
        (ids && g->m_aIDs.GetCount() > 0 && g->m_aIDs.GetCount() < g->m_iNumElements))
      return Error(
          KxString::Formatted(u"Element group %d holds fewer values than its elements need", i));
    // A text line of an element without nodes holds its ID alone: without IDs it would be
    // blank, and blank lines are passed over when the file is read.
    if (p.IsASCII() && !ids && g->m_iNumElements > 0 && kxfgeo::NodesOfType(g->m_iElementType) == 0)
      return Error(KxString::Formatted(
          u"Element group %d holds elements without nodes and without IDs, which a text file "
          u"cannot hold",
          i));
    // The record, the references and the IDs: 10 four-node elements with IDs take 20 + 160 + 40 =
    // 220 bytes.
    bytes += 20 + 4 * refs + (ids ? 4LL * g->m_iNumElements : 0);
  }
  // Refusals come before the header, so that a failed write leaves no half block.
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  auto elementID = [&](const KxFElementGroup* g, int e) {
    // An element whose group has no IDs is written with -1, because the ID column belongs to every
    // row once the block has IDs.
    return e < g->m_aIDs.GetCount() ? g->m_aIDs[e] : -1;
  };
  if (p.IsASCII()) {
    p.WriteLineFormatted(u"%%NODES #%d", m_iNodeBlockID);
    // As for face sets, the name is GetName: a binary block's text field.
    if (!GetName().IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(GetName()));
    // A reference to a description block takes the place of the text. The text is written only
    // beside a name of its own, since without one it already went out as %NAME.
    if (m_iDescriptionID > 0)
      p.WriteLineFormatted(u"%%DESCRIPTION #%d", m_iDescriptionID);
    else if (!m_sName.IsEmpty() && !m_sDescription.IsBlank())
      p.WriteLine(u"%DESCRIPTION " + QuotedForText(m_sDescription));
    kxfgeo::WriteColorLine(p, m_pColor);
    p.WriteLine(KxString(ids ? u"%WITH_ID" : u"%NO_ID"));
    p.WriteLine(KxString(asIDs ? u"%MAP_NODE_IDS" : u"%MAP_NODE_INDICES"));
    if (m_iPartID >= 0) p.WriteLineFormatted(u"%%PART_ID %d", m_iPartID);
    std::string line;
    for (int i = 0; i < GetNumGroups(); i++) {
      const KxFElementGroup* g = m_apGroups[i];
      const int type = g->m_iElementType;
      if (type >= 0 && type <= KX_ELEMENT_TYPE_UNKNOWN)
        p.WriteLine(KxString(KxElementTypeTable[type].keyword));
      // These lines follow the type line because ReadBlock gives them to the group that line
      // opened.
      if (g->m_iCrossSectionID >= 0)
        p.WriteLineFormatted(u"%%CROSSECTIONS #%d", g->m_iCrossSectionID);
      if (g->m_iDirectionsID >= 0) p.WriteLineFormatted(u"%%DIRECTIONS #%d", g->m_iDirectionsID);
      const int n = kxfgeo::NodesOfType(type);
      const int* refs = g->m_aConnectivity.GetData();
      for (int e = 0; e < g->m_iNumElements; e++) {
        line.clear();
        if (ids) {
          kxf::AppendInt(line, elementID(g, e));
          line += ' ';
        }
        for (int k = 0; k < n; k++) {
          // The product is made in 64 bits before it indexes the array.
          const int v = refs[static_cast<long long>(e) * n + k];
          kxf::AppendInt(line, asIDs ? v : v + 1);
          line += ' ';
        }
        p.WriteLine(KxString(line.c_str()));
      }
    }
  } else {
    if (bytes > INT_MAX) return Error(KxString(u"Too many elements for one block"));
    // The header has one text field: the name, else the description (what a binary
    // block read back holds).
    auto writeHeader = [&](int dataSize) {
      bool ok = p.Write(124) && p.Write(dataSize) && p.Write(m_iNodeBlockID) &&
                p.WriteC80(GetName()) && kxfgeo::WriteColorFloats(p, m_pColor);
      // The constant 1 after the group count announces sized group records, the 20-byte form
      // written below. With it the header's fields add up to 124 bytes.
      return ok && p.Write(ids ? 1 : 0) && p.Write(GetNumGroups()) && p.Write(1) &&
             p.Write(m_iPartID) && p.Write(static_cast<int>(m_iNodeMapping));
    };
    // In the direct case the size is settled in advance and the header goes first. Otherwise it is
    // written after FinishWriteDataBlock has given the stored size.
    const bool direct = p.CanWriteDataDirectly();
    if (direct && !writeHeader(static_cast<int>(bytes)))
      return FileError(KxString(u"Error writing data block to file"));
    if (!p.StartWriteDataBlock(static_cast<int>(bytes), direct))
      return SetAllocError(KX_LOC("KxFElementBlock::WriteBlock()"));
    for (int i = 0; i < GetNumGroups(); i++) {
      const KxFElementGroup* g = m_apGroups[i];
      const int n = kxfgeo::NodesOfType(g->m_iElementType);
      const int32_t record[5] = {20, KxFElementTypeToCode(g->m_iElementType), g->m_iNumElements,
                                 g->m_iCrossSectionID, g->m_iDirectionsID};
      p.Write(record, sizeof record);
      const int* refs = g->m_aConnectivity.GetData();
      // Is 0 for elements with neither nodes nor IDs. The row loop is then skipped and the
      // record's count alone stands for them.
      const int rowBytes = (n + (ids ? 1 : 0)) * 4;
      // Whole rows per piece; a row that fills a piece or more goes out one at a time.
      const int piece = rowBytes > 0 && rowBytes < KxFParser::kWritePieceBytes
                            ? KxFParser::kWritePieceBytes / rowBytes
                            : 1;
      // The group's rows filled in place, in pieces: the element ID when written, then
      // its node references (indices from 1 when they are not IDs).
      for (int first = 0; rowBytes > 0 && first < g->m_iNumElements;) {
        const int rows = g->m_iNumElements - first < piece ? g->m_iNumElements - first : piece;
        unsigned char* at = p.ReserveWriteData(rows * rowBytes);
        if (!at) break;
        const int shift = asIDs ? 0 : 1;
        if (!ids) {
          // Rows without IDs follow each other: one run of references.
          const int* r = refs + static_cast<long long>(first) * n;
          for (long long k = 0; k < static_cast<long long>(rows) * n; k++) {
            const int32_t v = r[k] + shift;
            std::memcpy(at + k * 4, &v, 4);
          }
        }
        // Runs for rows with IDs only. `at` moves on value by value, the ID first and its
        // references after it, the order in which ReadElements expects them.
        for (int e = first; ids && e < first + rows; e++) {
          const int* r = refs + static_cast<long long>(e) * n;
          const int32_t id = elementID(g, e);
          std::memcpy(at, &id, 4);
          at += 4;
          for (int k = 0; k < n; k++, at += 4) {
            const int32_t v = r[k] + shift;
            std::memcpy(at, &v, 4);
          }
        }
        first += rows;
      }
    }
    int dataSize = 0;
    bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
    ok = ok && (direct || writeHeader(dataSize)) && p.WriteDataBlock();
    if (!ok) return FileError(KxString(u"Error writing data block to file"));
  }
  return WriteEndOfBlock();
}

// Hands the group's arrays over instead of copying them, which works for a single group with nodes
// whose arrays match its counts exactly. The block then has no data left. In other cases the
// result is a copy from GetFEMElements and the block keeps its data.
KxDataFEMElements* KxFElementBlock::TakeFEMElements()
{
  KxFElementGroup* g = GetNumGroups() == 1 ? m_apGroups[0] : nullptr;
  const int n = g ? kxfgeo::NodesOfType(g->m_iElementType) : 0;
  const bool ids = HasIDs();
  const bool whole =
      n > 0 && g->m_iNumElements > 0 &&
      g->m_aConnectivity.GetCount() == static_cast<long long>(n) * g->m_iNumElements &&
      (!ids || g->m_aIDs.GetCount() == g->m_iNumElements);
  if (!whole) return GetFEMElements();
  KxDataFEMElements* elements = new (std::nothrow) KxDataFEMElements;
  if (!elements || !elements->AdoptElements(g->m_iElementType, g->m_iNumElements,
                                            g->m_aConnectivity, ids ? &g->m_aIDs : nullptr)) {
    kxfgeo::DiscardNew(elements);
    SetAllocError(KX_LOC("KxFElementBlock::TakeFEMElements"));
    return nullptr;
  }
  // The arrays have gone to the result, so the block is marked as not read; a later ReadBlock
  // would load them again.
  FreeBlock();
  return elements;
}

// Copies all groups into one new object, one after the other. It does not load anything itself, so
// call ReadBlock first when the references are wanted. No reference is taken on the result.
KxDataFEMElements* KxFElementBlock::GetFEMElements()
{
  const int numElements = GetNumElements();
  const int numNodes = GetNumElementNodes();
  const bool several = GetNumGroups() > 1;
  const bool ids = HasIDs();
  KxDataFEMElements* elements = new (std::nothrow) KxDataFEMElements;
  if (!elements) {
    SetAllocError(KX_LOC("KxFElementBlock::GetFEMElements"));
    return nullptr;
  }
  if (!elements->Allocate(numElements, numNodes, several, ids, false, 0, true)) {
    kxfgeo::DiscardNew(elements);
    SetAllocError(KX_LOC("KxFElementBlock::GetFEMElements"));
    return nullptr;
  }
  // A single group gives its type once for all elements; several groups need a type for each
  // element.
  if (GetNumGroups() == 1) elements->SetCommonElementType(m_apGroups[0]->m_iElementType);
  int* connects = elements->GetConnectivity().GetData();
  int* types = elements->GetElementTypes();
  KxIntArray* userIDs = elements->GetUserIDs();
  int element = 0;
  // Where the next element's references begin, counted over all groups: two triangles and a quad
  // start at 0, 3 and 6 and leave it at 10.
  long long start = 0;
  for (int i = 0; i < GetNumGroups(); i++) {
    const KxFElementGroup* g = m_apGroups[i];
    const int n = kxfgeo::NodesOfType(g->m_iElementType);
    // A group whose data are missing (not read) gives its elements without nodes.
    const bool haveRefs =
        g->m_aConnectivity.GetCount() >= static_cast<long long>(n) * g->m_iNumElements;
    // The second test matters because GetNumElements holds its sum at INT_MAX: the groups could
    // then have more elements than places were made for.
    for (int e = 0; e < g->m_iNumElements && element < numElements; e++, element++) {
      elements->SetElementStart(element, static_cast<int>(start));
      if (types) types[element] = g->m_iElementType;
      if (n > 0 && haveRefs)
        std::memcpy(connects + start, g->m_aConnectivity.GetData() + static_cast<long long>(e) * n,
                    sizeof(int) * static_cast<size_t>(n));
      // In a block with IDs, an element whose group lacks them gets -1, as GetElementID answers.
      if (userIDs) (*userIDs)[element] = e < g->m_aIDs.GetCount() ? g->m_aIDs[e] : -1;
      start += n;
    }
  }
  return elements;
}
