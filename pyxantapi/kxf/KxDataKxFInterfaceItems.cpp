// Precomputed scene items of a KxF file: cut planes, cut surfaces, iso-surfaces and
// particle traces that a writer stored per state as text records in internal-string
// blocks, built into the frame's display items from the face set, node and result
// blocks the records name. Text files lose the records (their internal strings drop
// leading directive lines), so only binary files carry such items.
#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataKxFInterface.h"
#include "KxDataResults.h"
#include "KxDisplayItem.h"
#include "KxDisplayNodes.h"
#include "KxFNumbers_p.h"
#include "KxIsoSurfaceManager.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksText.h"
#include "KxOKxFParser.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxPrecomputedPart.h"
#include "KxParticleTraceManager.h"
#include "KxUtf8_p.h"

namespace kxfdiitems {

// These are the block type numbers the parser is asked with. An ID is looked up within one type,
// so the same ID may name both a face set block and a node block, which the parts below rely on.
const int kNodes = 0, kIFS = 5, kResults = 8, kInternalString = 21;

// Fields of a record line: separated by blanks and tabs, runs counting once.
std::vector<std::string_view> BlankFields(std::string_view line)
{
  // The views point into the caller's text, so that text has to outlive the result. "4 2\t7,-1"
  // gives "4", "2" and "7,-1"; an empty or blank line gives no fields at all.
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) at++;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') end++;
    // Trailing blanks leave the scan at the end of the line with nothing between the two
    // positions; the test keeps that from adding an empty field.
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// The integers of a comma-separated field; `count` of them, missing ones taking
// `fallback`. A part that is not one whole integer (or is one beyond 32 bits) makes no
// value: kNumber when every part read, else why the first bad one did not, in *bad.
kxf::FieldScan CommaInts(std::string_view field, int* values, int count, int fallback,
                         std::string_view* bad)
{
  // Reads exactly `count` places and never looks at what follows them. With count 4 and fallback
  // 0, "5,,7" gives 5, 0, 7, 0. On a bad part the places after it are left unwritten, so callers
  // may use the values only after kNumber.
  for (int k = 0; k < count; k++) {
    const size_t comma = field.find(',');
    const std::string_view part = field.substr(0, comma);
    std::string_view scan = part;
    // Set before the scan, so that a part the scan finds empty keeps the fallback.
    values[k] = fallback;
    const kxf::FieldScan read = kxf::ScanIntField(scan, &values[k]);
    if (read == kxf::FieldScan::kNotNumber || read == kxf::FieldScan::kOutOfRange) {
      *bad = part;
      return read;
    }
    // Once the last comma is passed the field becomes empty, and the remaining rounds read empty
    // parts that take the fallback.
    field = comma == std::string_view::npos ? std::string_view() : field.substr(comma + 1);
  }
  return kxf::FieldScan::kNumber;
}

// Cuts the first line off `text` and returns it without its '\n'; a '\r' before it stays on the
// line. The last line needs no '\n', and `text` is empty after it, which is how the caller's loop
// sees the end.
std::string_view NextLine(std::string_view& text)
{
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// A record word read whole as an integer: false for one that is none (it then matches no
// item or state, and counts nothing).
bool FieldInt(std::string_view word, int* value)
{
  return kxf::ScanIntField(word, value) == kxf::FieldScan::kNumber;
}

// The refusal of a record field that is not one whole integer: the cause, the record's
// keyword with the field's text, the item and state the record is for, the field's place
// (1 the record's first) and the file. The records are text inside a block of a binary
// file: they have no line of the file to name.
KxString RecordFieldRefusal(kxf::FieldScan why, const char* keyword, std::string_view text,
                            int itemID, int stateID, int field, const KxString& file)
{
  // Bounds the message: the field comes from the file and may be of any length.
  if (text.size() > 100) text = text.substr(0, 100);
  // The temporary strings made for the arguments live until the end of this full expression, so
  // the pointers taken from them hold while the message is formatted.
  return KxString::Formatted(
      u"%s, %s= %s, item= %d, state= %d, field= %d, filename= %s",
      why == kxf::FieldScan::kOutOfRange ? u"Id out of range" : u"Not a number", ~KxString(keyword),
      ~KxFBytesToString(text.data(), text.size()), itemID, stateID, field, ~file);
}

// What differs between the three kinds built of display parts.
struct PartKind {
  // Goes through KX_LOC to become the place an error is reported from, so a shared helper reports
  // under the name of the public method that called it.
  const char* location;
  unsigned char ownerType;
  const char16_t* missingGeometry;
  const char16_t* missingFringe;
  const char16_t* missingContour;
  const char16_t* missingVector;
};

// BuildItemParts recognises cut planes by the address of this object, so it must be passed on by
// reference and not as a copy.
const PartKind kCutPlane = {"KxDataKxFInterface::GetCutPlane()",
                            2,
                            u"Could not find IFS or node block for cutplane",
                            u"Could not find scalar results block for cutplane",
                            u"Could not find contour results block for cutplane",
                            u"Could not find vector results block for cutplane"};
const PartKind kCutSurface = {"KxDataKxFInterface::GetCutSurface()",
                              3,
                              u"Could not find IFS or node block for cut surface",
                              u"Could not find scalar results block for cut surface",
                              u"Could not find contour results block for cut surface",
                              u"Could not find vector results block for cut surface"};
const PartKind kIsoSurface = {"KxDataKxFInterface::GetIsoSurface()",
                              1,
                              u"Could not find IFS or node block for iso surface",
                              u"Could not find scalar results block for iso surface",
                              u"Could not find contour results block for iso surface",
                              u"Could not find vector results block for iso surface"};

// One part field of a state line and what the definition adds to it.
struct PartRequest {
  // The geometry ID names a face set block and a node block together. For the other three a
  // negative ID means that the part has no such result.
  int geometryID = 0, fringeID = -1, contourID = -1, vectorID = -1;
  int mapping = 1;
  // Cut planes not shown displaced take the plane's normal everywhere.
  KxPrecomputedPartShape shape;
  // The two range switches and the shape are set once per item by the calling method and hold for
  // each of its parts; the IDs and the mapping are filled in anew from every part field.
  bool contourRanges = false;
  bool vectorRanges = false;
};

}  // namespace kxfdiitems

// Looks for a block whose first line is "keyword itemID n" and searches the up to n lines after it
// for one that starts with the state. With "%CUTPLANE 3 2" followed by "0 ..." and "4 ...", item 3
// and state 4 yield the third line. False means there is nothing stored for that state, and no
// error is set here for it.
bool KxDataKxFInterface::FindItemStateLine(const char* keyword, int itemID, int stateID,
                                           std::string* line)
{
  if (!m_pParser) return false;
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdiitems::kInternalString); b++) {
    auto* block = static_cast<KxFInternalStringBlock*>(
        m_pParser->GetBlockByIndex(kxfdiitems::kInternalString, b));
    if (!block) continue;
    if (!block->ReadBlock()) {
      // An unreadable text block must not fail the whole search, as another block may hold the
      // record; its error is dropped so that it does not linger.
      block->ClearError();
      continue;
    }
    // The views below all point into this copy, so the line found is copied out before it goes.
    const std::string text = KxUtf8(block->GetString());
    std::string_view rest = text;
    std::string_view first = kxfdiitems::NextLine(rest);
    std::string_view words = first;
    // The whole word has to match, with its leading percent sign.
    if (kxf::NextWord(words) != keyword) continue;
    int id = 0, n = 0;
    if (!kxfdiitems::FieldInt(kxf::NextWord(words), &id) || id != itemID) continue;
    // An unreadable count makes the record one without states, and the search then ends in false.
    if (!kxfdiitems::FieldInt(kxf::NextWord(words), &n)) n = 0;
    // The first record of the item decides, whether it has the state or not.
    for (int k = 0; k < n && !rest.empty(); k++) {
      // Lines that do not start with an integer are passed over but still use up one of the n. If
      // a state is listed twice, its first line wins.
      const std::string_view candidate = kxfdiitems::NextLine(rest);
      std::string_view w = candidate;
      int state = 0;
      if (kxfdiitems::FieldInt(kxf::NextWord(w), &state) && state == stateID) {
        line->assign(candidate);
        return true;
      }
    }
    return false;
  }
  return false;
}

// Builds one display part from the blocks the request names and hands it to the item. Any named
// block that is absent or cannot be read fails the part with an error. BuildItemParts calls this
// once per part field.
bool KxDataKxFInterface::BuildItemPart(const kxfdiitems::PartKind& kind,
                                       const kxfdiitems::PartRequest& request,
                                       const KxSceneItemDefinition& definition, KxFrame* frame,
                                       int index, KxDisplayPartsItem& item)
{
  const KxString location = KX_LOC(kind.location);
  auto* faces = static_cast<KxFIndexedFaceSetBlock*>(
      m_pParser->GetBlock(kxfdiitems::kIFS, request.geometryID));
  auto* nodeBlock =
      static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdiitems::kNodes, request.geometryID));
  if (!faces || !nodeBlock)
    return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString(kind.missingGeometry));
  // The blocks have to be read before their nodes, faces and values are used below.
  if (!faces->ReadBlock()) return SetErrorFrom(location, *faces, KX_ERR_FILE_READ, u"");
  if (!nodeBlock->ReadBlock()) return SetErrorFrom(location, *nodeBlock, KX_ERR_FILE_READ, u"");
  // Finds and reads a result block in one step, and sets the error itself, so callers just return
  // false.
  auto results = [&](int id, const char16_t* missing, KxFResultBlock** block) {
    *block = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdiitems::kResults, id));
    if (!*block) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString(missing));
    if (!(*block)->ReadBlock()) return SetErrorFrom(location, **block, KX_ERR_FILE_READ, u"");
    return true;
  };
  KxPrecomputedPartData data(kind.ownerType, &nodeBlock->GetNodes(), request.shape, frame, index);
  KxFResultBlock* block = nullptr;
  // The assignment inside the condition is intended: it stores whether the result was asked for
  // and tests it at once.
  if ((data.hasFringes = request.fringeID >= 0)) {
    if (!results(request.fringeID, kind.missingFringe, &block)) return false;
    // A block of another dimension is no error here: the flag stays set while the array is null,
    // so the part builder can tell it from a result that was not asked for. The array stays in its
    // block; only its address is passed.
    data.fringes = block->GetDimension() == 1 ? &block->m_aScalars : nullptr;
    data.fringeMapping = request.mapping;
    data.fringeKey = definition.GetMapScalarResultID();
  }
  if ((data.hasContours = request.contourID >= 0)) {
    if (!results(request.contourID, kind.missingContour, &block)) return false;
    data.contours = block->GetDimension() == 1 ? &block->m_aScalars : nullptr;
    data.contourKey = definition.GetContourResultID();
    data.contourRanges = request.contourRanges;
  }
  if ((data.hasVectors = request.vectorID >= 0)) {
    if (!results(request.vectorID, kind.missingVector, &block)) return false;
    // Vectors need dimension 3, as fringes and contours need dimension 1.
    data.vectors = block->GetDimension() == 3 ? &block->m_aVectors : nullptr;
    data.vectorKey = definition.GetMapVectorResultID();
    data.vectorRanges = request.vectorRanges;
  }
  data.ifs = faces->GetIFS();
  if (!data.ifs) return SetErrorFrom(location, *faces, KX_ERR_ALLOC, u"");
  bool outOfRange = false;
  int badNode = -1;
  std::unique_ptr<KxPart> part(KxCreatePrecomputedPart(data, &outOfRange, &badNode));
  // A null part has two causes. With outOfRange set, the file's faces name a node that its node
  // block lacks, and the message gives both numbers; otherwise it is reported as an allocation
  // failure.
  if (!part && outOfRange)
    return SetError(location, KX_ERR_INCONSISTENT_DATA,
                    u"Face set %d refers to node %d; node block %d has %d nodes",
                    request.geometryID, badNode, request.geometryID,
                    nodeBlock->GetNodes().GetCount());
  if (!part || item.AddPart(part.get()) < 0) return SetAllocError(location);
  // Ownership is given up only after AddPart has succeeded; on the failure return above, the
  // unique_ptr still deletes the part.
  part.release();
  return true;
}

// Reads a state line as state, part count, then one comma list per part. From "4 2 7,-1,-1,-1
// 8,3,-1,-1 GRID: 9,10" it builds two parts and leaves "GRID: 9,10" in `rest`, if the caller asked
// for that. False without an error means no line was found; parts added before a later one fails
// stay in the item.
bool KxDataKxFInterface::BuildItemParts(const kxfdiitems::PartKind& kind, const char* keyword,
                                        const KxSceneItemDefinition& definition, int stateID,
                                        KxFrame* frame, int index, KxDisplayPartsItem& item,
                                        std::string* rest, const kxfdiitems::PartRequest& common)
{
  // The fields are views into this string, so it must stay unchanged until the method returns.
  std::string line;
  if (!FindItemStateLine(keyword, definition.GetID(), stateID, &line)) return false;
  const std::vector<std::string_view> fields = kxfdiitems::BlankFields(line);
  const KxString location = KX_LOC(kind.location);
  auto refuse = [&](kxf::FieldScan why, std::string_view text, size_t field) {
    // The finished text goes in as an argument and not as the format, because it holds percent
    // signs, such as that of the keyword.
    return SetError(
        location, KX_ERR_FILE_READ, u"%s",
        ~kxfdiitems::RecordFieldRefusal(why, keyword, text, definition.GetID(), stateID,
                                        static_cast<int>(field) + 1, m_pParser->GetFileName()));
  };
  int declared = 0;
  if (fields.size() > 1) {
    // The scan works on a copy of the view, so fields[1] still has its full text for the message.
    std::string_view count = fields[1];
    const kxf::FieldScan read = kxf::ScanIntField(count, &declared);
    if (read != kxf::FieldScan::kNumber) return refuse(read, fields[1], 1);
  }
  // A count beyond the fields the line holds would only repeat empty fields (geometry
  // 0); the parts are those the line gives.
  const int available = static_cast<int>(fields.size()) - 2;
  // May be negative: a line with only its state has available = -1, so parts = -1. The loop then
  // does not run, and the copy into `rest` below has to guard against it.
  const int parts = declared < available ? declared : available;
  const bool cutPlane = &kind == &kxfdiitems::kCutPlane;
  for (int p = 0; p < parts; p++) {
    // The scan overwrites these starting values with its own fallback. A short field such as "7"
    // therefore reads as 7,0,0,0 and asks for result block 0 three times; a record has to write -1
    // where it means no result.
    int values[5] = {0, -1, -1, -1, 1};
    std::string_view bad;
    kxf::FieldScan read = kxfdiitems::CommaInts(fields[2 + p], values, cutPlane ? 5 : 4, 0, &bad);
    if (read == kxf::FieldScan::kNumber && cutPlane) {
      // The mapping alone falls back to per node.
      int mapping[5];
      // The field is scanned again with fallback 1 and only the fifth value is kept. "7,3,-1,-1"
      // gets mapping 1, while a 0 written out in "7,3,-1,-1,0" stays 0, which a test of the first
      // scan's value could not tell apart.
      read = kxfdiitems::CommaInts(fields[2 + p], mapping, 5, 1, &bad);
      values[4] = mapping[4];
    }
    if (read != kxf::FieldScan::kNumber) return refuse(read, bad, 2 + p);
    // Starts from a fresh copy, so that nothing of one part carries over to the next.
    kxfdiitems::PartRequest request = common;
    request.geometryID = values[0];
    request.fringeID = values[1];
    request.contourID = values[2];
    request.vectorID = values[3];
    request.mapping = cutPlane ? values[4] : 1;
    if (!BuildItemPart(kind, request, definition, frame, index, item)) return false;
  }
  if (rest) {
    rest->clear();
    // Joins what follows the parts with single blanks, which drops the original spacing but keeps
    // the field borders.
    for (size_t k = 2 + (parts > 0 ? parts : 0); k < fields.size(); k++) {
      if (!rest->empty()) *rest += ' ';
      rest->append(fields[k]);
    }
  }
  return true;
}

// Adds the stored parts first, then the grid if the state line has one after them. A bad grid
// makes the call fail although the parts are already in the item.
bool KxDataKxFInterface::GetCutPlane(KxFrame* frame, const KxCutPlane* plane, int stateID,
                                     int index, KxDisplayCutPlane* item, KxProgress*)
{
  if (!plane || !item || !m_pParser) return false;
  kxfdiitems::PartRequest common;
  common.shape.constantNormals = !plane->GetVecResAsDisplacement();
  common.shape.normal = plane->GetNormal();
  common.contourRanges = true;
  common.vectorRanges = true;
  std::string rest;
  if (!BuildItemParts(kxfdiitems::kCutPlane, "%CUTPLANE", *plane, stateID, frame, index, *item,
                      &rest, common))
    return false;
  const std::vector<std::string_view> words = kxfdiitems::BlankFields(rest);
  // The grid is optional, so a line that ends after its parts, or goes on with another word, is a
  // success.
  if (words.empty() || words[0] != "GRID:") return true;
  std::string joined;
  // The words are joined without blanks, so a list written as "9, 10, 5" reads as "9,10,5". Only
  // commas separate the values.
  for (size_t k = 1; k < words.size(); k++) joined.append(words[k]);
  int g[6];
  std::string_view bad;
  // `bad` will point into `joined`, so the commas ahead of it give the place of the failed value:
  // in "9,10,x" two commas come before the x, making it field 3.
  const kxf::FieldScan read = kxfdiitems::CommaInts(joined, g, 6, 0, &bad);
  if (read != kxf::FieldScan::kNumber) {
    // The grid's values are counted from its "GRID:" word.
    const int field = static_cast<int>(std::count(joined.c_str(), bad.data(), ',')) + 1;
    return SetError(KX_LOC("KxDataKxFInterface::GetCutPlane()"), KX_ERR_FILE_READ, u"%s",
                    ~kxfdiitems::RecordFieldRefusal(read, "%CUTPLANE GRID:", bad, plane->GetID(),
                                                    stateID, field, m_pParser->GetFileName()));
  }
  // The order in the record is node block, the two sizes, computed flags, scalars, vectors.
  // Missing values are 0 here too, so -1 has to be written for a grid without scalars or vectors.
  return ReadCutPlaneGrid(g[0], g[1], g[2], g[3], g[4], g[5], *item);
}

// Fills a new grid from the named blocks and gives it to the item only when everything has been
// read, so a failure on the way leaves the item's grid as it was.
bool KxDataKxFInterface::ReadCutPlaneGrid(int nodeBlockID, int nx, int ny, int flagsID,
                                          int scalarsID, int vectorsID, KxDisplayCutPlane& item)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetCutPlane()");
  // The sizes come from the file: a grid is only made of a size that can be held.
  if (nx <= 0 || ny <= 0 || static_cast<long long>(nx) * ny > KxCutPlaneGrid::kMaxPoints)
    return SetError(location, KX_ERR_INCONSISTENT_DATA, u"Illegal cutplane grid size %d x %d", nx,
                    ny);
  // The product was checked in 64 bits, as 70000 x 70000 would overflow an int. Scalar and vector
  // arrays are requested only for IDs that are not negative.
  std::unique_ptr<KxCutPlaneGrid> grid(new (std::nothrow)
                                           KxCutPlaneGrid(nx, ny, scalarsID >= 0, vectorsID >= 0));
  // The grid object can exist while its arrays do not, so each array that was asked for is checked
  // before it is written.
  if (!grid || grid->GetNumPoints() == 0 || (scalarsID >= 0 && !grid->GetScalars()) ||
      (vectorsID >= 0 && !grid->GetVectors()))
    return SetAllocError(location);
  const int points = grid->GetNumPoints();
  auto* nodes = static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdiitems::kNodes, nodeBlockID));
  auto* flags = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdiitems::kResults, flagsID));
  // Both blocks are required, unlike the scalars and vectors, which may be left out with a
  // negative ID.
  if (!nodes || !flags)
    return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND,
                    u"Could not find node and computed blocks for cutplane grid");
  if (!nodes->ReadBlock()) return SetErrorFrom(location, *nodes, KX_ERR_FILE_READ, u"");
  if (!flags->ReadBlock()) return SetErrorFrom(location, *flags, KX_ERR_FILE_READ, u"");
  // Points, flags and values beyond the grid's own are ignored; points the file leaves
  // out stay undefined.
  const KxVectorArray& xyz = nodes->GetNodes();
  for (int i = 0; i < points && i < xyz.GetCount(); i++) (*grid)[i] = xyz[i];
  // A flags block of another dimension is passed over, and the grid keeps the flags it was made
  // with.
  if (flags->GetDimension() == 1) {
    KxUbyteArray& computed = grid->GetFlags();
    for (int i = 0; i < points && i < flags->m_aScalars.GetCount(); i++) {
      const float v = flags->m_aScalars[i];
      // Converting a float outside the int range is undefined in C++, so such values become 0. A
      // NaN fails both comparisons and becomes 0 as well.
      const int truncated = v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
      // Keeps the low eight bits: 2.9 was cut to 2 and stays 2, while 256 becomes 0 and -1 becomes
      // 255.
      computed[i] = static_cast<unsigned char>(truncated);
    }
  }
  auto results = [&](int id, const char16_t* missing, KxFResultBlock** block) {
    *block = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdiitems::kResults, id));
    if (!*block) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString(missing));
    if (!(*block)->ReadBlock()) return SetErrorFrom(location, **block, KX_ERR_FILE_READ, u"");
    return true;
  };
  KxFResultBlock* block = nullptr;
  // An absent or unreadable block fails the grid, but one of the wrong dimension leaves the values
  // as the grid made them. The same holds for the vectors.
  if (scalarsID >= 0) {
    if (!results(scalarsID, u"Could not find scalar results block for cutplane grid", &block))
      return false;
    if (block->GetDimension() == 1)
      for (int i = 0; i < points && i < block->m_aScalars.GetCount(); i++)
        (*grid->GetScalars())[i] = block->m_aScalars[i];
  }
  if (vectorsID >= 0) {
    if (!results(vectorsID, u"Could not find vector results block for cutplane grid", &block))
      return false;
    if (block->GetDimension() == 3)
      for (int i = 0; i < points && i < block->m_aVectors.GetCount(); i++)
        (*grid->GetVectors())[i] = block->m_aVectors[i];
  }
  // The item takes over the grid here, so nothing that can fail may come between this and the
  // return.
  item.SetGrid(grid.release());
  return true;
}

bool KxDataKxFInterface::GetCutSurface(KxFrame* frame, const KxCutSurface* surface, int stateID,
                                       int index, KxDisplayCutSurface* item, KxProgress*)
{
  if (!surface || !item || !m_pParser) return false;
  kxfdiitems::PartRequest common;
  // Only the address is kept in the request, so the matrix must stay in place until the parts are
  // built.
  common.shape.transformation = &surface->GetTransformationMatrix();
  // No `rest` is asked for, so fields after the declared parts are ignored. The range switches
  // stay off, unlike for cut planes.
  return BuildItemParts(kxfdiitems::kCutSurface, "%CUTSURFACE", *surface, stateID, frame, index,
                        *item, nullptr, common);
}

bool KxDataKxFInterface::GetIsoSurface(KxFrame* frame, const KxIsoSurface* surface, int stateID,
                                       int index, KxDisplayIsoSurface* item, KxProgress*)
{
  if (!surface || !item || !m_pParser) return false;
  // The default request does: no constant normals, transformation or range switches are set by
  // this method, and everything else comes from the state line.
  return BuildItemParts(kxfdiitems::kIsoSurface, "%ISOSURFACE", *surface, stateID, frame, index,
                        *item, nullptr, kxfdiitems::PartRequest());
}

// Takes the second field of the state line as position, time, scalar and vector block. "4
// 20,21,-1,-1" means state 4 with positions from block 20, times from block 21 and nothing more.
// The item is set in a single call at the end, after every block has been read.
bool KxDataKxFInterface::GetParticleTrace(KxFrame*, const KxParticleTraceSettings* trace,
                                          int stateID, KxDisplayParticleTrace* item, KxProgress*)
{
  if (!trace || !item || !m_pParser) return false;
  const KxString location = KX_LOC("KxDataKxFInterface::GetParticleTrace()");
  std::string line;
  if (!FindItemStateLine("%PARTICLETRACE", trace->GetID(), stateID, &line)) return false;
  const std::vector<std::string_view> fields = kxfdiitems::BlankFields(line);
  int ids[4];
  std::string_view bad;
  // Only this one field is read, so the list may not contain blanks. A line without it reads as
  // four zeros, which makes block 0 the position block.
  const kxf::FieldScan read =
      kxfdiitems::CommaInts(fields.size() > 1 ? fields[1] : std::string_view(), ids, 4, 0, &bad);
  if (read != kxf::FieldScan::kNumber)
    return SetError(location, KX_ERR_FILE_READ, u"%s",
                    ~kxfdiitems::RecordFieldRefusal(read, "%PARTICLETRACE", bad, trace->GetID(),
                                                    stateID, 2, m_pParser->GetFileName()));
  auto results = [&](int id, const char16_t* missing, KxFResultBlock** block) {
    *block = static_cast<KxFResultBlock*>(m_pParser->GetBlock(kxfdiitems::kResults, id));
    if (!*block) return SetError(location, KX_ERR_KXF_BLOCK_NOT_FOUND, KxString(missing));
    if (!(*block)->ReadBlock()) return SetErrorFrom(location, **block, KX_ERR_FILE_READ, u"");
    return true;
  };
  KxFResultBlock* positions = nullptr;
  KxFResultBlock* times = nullptr;
  KxFResultBlock* scalars = nullptr;
  KxFResultBlock* vectors = nullptr;
  // The positions cannot be left out: their ID is looked up even if negative, while a negative ID
  // skips any of the other three.
  if (!results(ids[0], u"Could not find particle trace position block", &positions)) return false;
  if (positions->GetDimension() != 3)
    return SetError(location, KX_ERR_INCONSISTENT_DATA, KxString(u""));
  if (ids[1] >= 0 && !results(ids[1], u"Could not find particle trace time block", &times))
    return false;
  if (ids[2] >= 0 && !results(ids[2], u"Could not find particle trace scalar block", &scalars))
    return false;
  if (ids[3] >= 0 && !results(ids[3], u"Could not find particle trace vector block", &vectors))
    return false;
  // Gives null both for a block that was not requested and for one of the wrong dimension, so
  // unsuitable times or scalars are dropped without an error. Vectors get the same treatment in
  // the call below.
  auto scalarsOf = [](KxFResultBlock* b) {
    return b && b->GetDimension() == 1 ? &b->m_aScalars : nullptr;
  };
  if (!item->Set(&positions->m_aVectors, scalarsOf(times), scalarsOf(scalars),
                 vectors && vectors->GetDimension() == 3 ? &vectors->m_aVectors : nullptr))
    return SetAllocError(location);
  return true;
}
