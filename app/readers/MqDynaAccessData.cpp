// The d3plot parser's data: geometry, materials, the result catalogue and the values of
// one result of one state, and the infos of the metadata.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "KxAPISwitches.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "KxOSort.h"
#include "MqDynaAccess_p.h"
#include "MqDynaReader.h"
#include "platform/Memory.h"

namespace {

// Records are read in pieces of about this many bytes and picked apart in memory while
// they are still in the cache.
const long long kDynaChunkBytes = 256LL << 10;

// Closes the stream it holds when it goes.
struct DynaFileCloser {
  // The readers take the address of this pointer, so they can put another stream in its place
  // while moving through the family; whichever one it holds at the end is closed.
  FILE* file = nullptr;
  ~DynaFileCloser()
  {
    if (file) fclose(file);
  }
};

// Whether the eight node numbers differ from each other. All 28 pairs are compared
// without a branch, which is cheaper than stopping at the first equal pair.
inline bool DynaEightDistinct(const int nodes[8])
{
  const int a = nodes[0], b = nodes[1], c = nodes[2], d = nodes[3], e = nodes[4], f = nodes[5],
            g = nodes[6], h = nodes[7];
  return !((a == b) | (a == c) | (a == d) | (a == e) | (a == f) | (a == g) | (a == h) | (b == c) |
           (b == d) | (b == e) | (b == f) | (b == g) | (b == h) | (c == d) | (c == e) | (c == f) |
           (c == g) | (c == h) | (d == e) | (d == f) | (d == g) | (d == h) | (e == f) | (e == g) |
           (e == h) | (f == g) | (f == h) | (g == h));
}

}  // namespace

// ---- geometry ----------------------------------------------------------------------

int MqDynaAccess::ClassifySolid(const int nodes[8])
{
  // Most solids are plain hexahedra: eight distinct numbers need no counting.
  if (DynaEightDistinct(nodes)) return 9;
  // The buffer is scratch space: only the two counts matter, so the second call may overwrite the
  // first. Nodes 1 2 3 4 4 4 4 4 give 4 and 4, a type 7 with four nodes. Nodes 1 2 3 4 5 5 6 6
  // give 4 and 6 with equal pairs at the end, a type 12. Nodes 1 2 3 4 5 5 5 5 give 4 and 5 and
  // stay type 9 with their repeated nodes.
  int distinct[8];
  const int all = KxGetDistinctInts(nodes, 8, distinct);
  const int firstFour = KxGetDistinctInts(nodes, 4, distinct);
  if (firstFour == 4 && all == 4) return 7;
  if (firstFour == 4 && all == 6 && nodes[4] == nodes[5] && nodes[6] == nodes[7]) return 12;
  return 9;
}

// Checks the state ID and reads the control words of the family file that heads the state's
// geometry. Errors are reported under the caller's function name and line, so every caller passes
// its own.
bool MqDynaAccess::StateControlData(int stateID, const char* function, int line,
                                    MqDynaControlData& c)
{
  if (stateID < 0 || stateID >= GetNumStates())
    return SetError(DynaWhere(function, line), KX_ERR_ILLEGAL_PARAMS, "No state with ID %d",
                    stateID);
  if (!ReadControlData(m_aStates[size_t(stateID)].m_iHeadIndex, c))
    return SetError(DynaWhere(function, line), KX_ERR_FILE_READ, "File read error");
  return true;
}

// Fills both groups from the geometry block: coordinates first, then the four connectivity blocks,
// all through one stream that moves forward. The order of the reads is therefore the order of the
// file and must not be changed. On failure the groups may be partly filled.
bool MqDynaAccess::GetGeometryData(int stateID, KxFRNodeGroup* nodes, KxFRElementGroup* elements)
{
  const char* function = "MqDynaAccess::GetGeometryData";
  if (!nodes || !elements) return SetError(DynaWhere(function, 1778), KX_ERR_ALLOC, "");
  // For a file with geometry only, the state ID is ignored and the first geometry of file 0 is
  // used. Otherwise start counts words from the beginning of the head file, not of the whole
  // family.
  int head = 0;
  long long start = m_llFirstGeometryStart;
  if (!m_bGeometryOnly) {
    if (stateID < 0 || stateID >= GetNumStates())
      return SetError(DynaWhere(function, 1775), KX_ERR_ILLEGAL_PARAMS, "No state with ID %d",
                      stateID);
    head = m_aStates[size_t(stateID)].m_iHeadIndex;
    start = m_aStates[size_t(stateID)].m_llGeometryStart;
  }
  MqDynaControlData c;
  if (!ReadControlData(head, c))
    return SetError(DynaWhere(function, 1775), KX_ERR_FILE_READ, "File read error");
  const int size = WordSizeOfFormat(m_iWordFormat);
  const MqDynaFamilyFile* files = m_aFamilyFiles.data();
  const int count = GetNumFamilyFiles();
  // The claimed geometry must lie in the family before anything is sized from it.
  long long familyBytes = 0;
  // The sum begins at the head file because start is counted from there; earlier members must not
  // contribute.
  for (int i = head; i < count; i++) familyBytes += files[i].m_llSize;
  if ((start + c.GetGeometryWords()) * size > familyBytes)
    return SetError(DynaWhere(function, 1799), KX_ERR_FILE_READ, "File read error");

  const int numNodes = c.NUMNP(), ndim = c.NDIM();
  const int numElements = c.GetNumElements();
  // An upper bound, with eight entries for each solid. Tetrahedra and wedges use fewer, so the
  // length really used is set after the last block.
  const long long connectivity = 8LL * c.NEL8() + 8LL * c.NELT() + 2LL * c.NEL2() + 4LL * c.NEL4();
  if (!nodes->Allocate(numNodes, false)) return SetAllocError(DynaWhere(function, 1778));
  if (numElements > 0 && !elements->Allocate(numElements, int(connectivity), 1, false, true))
    return SetAllocError(DynaWhere(function, 1779));

  // From words to bytes. OpenFamilyAt gets the addresses of index and offset because the position
  // may lie in a later member than the head; the reads below go on from the index it leaves.
  long long offset = start * size;
  int index = head;
  DynaFileCloser file;
  file.file = OpenFamilyAt(files, count, &index, &offset);
  if (!file.file) return SetError(DynaWhere(function, 1784), KX_ERR_FILE_READ, "File read error");
  const long long numCoordinates = (long long)numNodes * ndim;
  std::unique_ptr<float[]> xyz(new (std::nothrow) float[size_t(numCoordinates) + 1]);
  if (!xyz) return SetAllocError(DynaWhere(function, 1791));
  // Handed over as the group's coordinates: filled once, page by page.
  if (KxAPIGetUseHugePages())
    platform::AdviseHugePages(xyz.get(), sizeof(float) * size_t(numCoordinates));
  if (ReadFloats(xyz.get(), numCoordinates, files, &index, count, &file.file, m_iWordFormat,
                 m_bSwap) != numCoordinates)
    return SetError(DynaWhere(function, 1799), KX_ERR_FILE_READ, "File read error");
  // With three dimensions the group takes ownership of the array, so xyz is empty afterwards. With
  // two, node 5 starts at float 10, and its z is set to 0; the array is then freed before the
  // connectivity is read.
  if (ndim == 3) {
    // Three coordinates per node are the block's own layout: the array is handed over.
    nodes->SetCoordinates(xyz.release());
  } else {
    for (int k = 0; k < numNodes; k++) {
      const float* p = xyz.get() + (long long)k * ndim;
      nodes->SetCoordinate(k, p[0], p[1], 0.0f);
    }
    xyz.reset();
  }
  // A model without elements is a success. The element group was not allocated in this case and
  // stays as the caller passed it.
  if (numElements == 0) return true;

  // Each block is read in pieces of whole items into one buffer that stays small enough
  // to be reused from the cache.
  const int piece = 1 << 12;
  // Nine is the largest number of words per item among the four blocks, so 4096 * 9 ints, 144 KiB,
  // hold a full piece of any of them.
  std::unique_ptr<int[]> buffer(new (std::nothrow) int[size_t(piece) * 9]);
  if (!buffer) return SetAllocError(DynaWhere(function, 1850));
  struct Block {
    int items, words, nodes, type, line;
    bool solid;
  };
  // The entries stand in file order, since the stream is not repositioned between blocks. An item
  // starts with its node numbers and ends with its material; for the two-node elements the three
  // words between them are passed over. The line is the one reported when the block fails.
  const Block blocks[4] = {{c.NEL8(), 9, 8, 9, 1861, true},
                           {c.NELT(), 9, 8, 9, 1914, false},
                           {c.NEL2(), 6, 2, 0, 1942, false},
                           {c.NEL4(), 5, 4, 4, 1970, false}};
  // For a wedge, corners 4 and 5 are the same node and so are 6 and 7, so one of each pair is
  // taken: 1 2 3 4 5 5 6 6 becomes 1 2 3 4 5 6.
  static const int kPenta[6] = {0, 1, 2, 3, 4, 6};
  // Both counters run on across the blocks, so elements are numbered solids, thick shells,
  // two-node elements, shells. GetElementResultData lays out its values in the same order; the two
  // must stay in step.
  int element = 0, length = 0;
  KxIntArray* materials = elements->GetColumn(0);
  for (const Block& block : blocks) {
    for (int first = 0; first < block.items; first += piece) {
      const int n = std::min(piece, block.items - first);
      const long long words = (long long)n * block.words;
      if (ReadInts(buffer.get(), words, files, &index, count, &file.file, m_iWordFormat, m_bSwap) !=
          words)
        return SetError(DynaWhere(function, block.line), KX_ERR_FILE_READ, "File read error");
      for (int e = 0; e < n; e++, element++) {
        const int* item = buffer.get() + (long long)e * block.words;
        // One test for the item's nodes; the failing one is looked for only on failure.
        bool outside = false;
        // Subtracting 1 as unsigned checks both bounds in one comparison. With 10 nodes, 10 gives
        // 9 and passes, 11 gives 10 and fails, and 0 wraps to 4294967295 and fails, as negative
        // numbers do.
        for (int k = 0; k < block.nodes; k++)
          outside |= unsigned(item[k]) - 1u >= unsigned(numNodes);
        for (int k = 0; outside && k < block.nodes; k++)
          if (item[k] < 1 || item[k] > numNodes)
            return SetError(DynaWhere(function, block.line), KX_ERR_INCONSISTENT_DATA,
                            "Node number %d of element %d outside 1..%d", item[k], element + 1,
                            numNodes);
        int type = block.type;
        const int* order = nullptr;
        int used = block.nodes;
        // Thick shells also have eight nodes but keep their type, hence the solid flag. Testing
        // for distinct nodes here spares ordinary hexahedra the call.
        if (block.solid && !DynaEightDistinct(item)) {
          type = ClassifySolid(item);
          if (type == 7) used = 4;
          if (type == 12) {
            used = 6;
            order = kPenta;
          }
        }
        elements->SetType(element, type);
        // The start index is taken before the nodes are appended. Elements can have 2, 4, 6 or 8
        // entries, so it cannot be computed from the element number.
        elements->SetStartIndex(element, length);
        // The file numbers nodes from 1, the group from 0. The range check above guarantees that
        // the result lies in 0..numNodes-1.
        for (int k = 0; k < used; k++)
          elements->SetConnectivityAt(length++, item[order ? order[k] : k] - 1);
        (*materials)[element] = item[block.words - 1];
      }
    }
  }
  // Now the length really filled replaces the bound used for the allocation: a tetrahedron took 4
  // of its 8 entries, a wedge 6.
  elements->m_iConnectivityLength = length;
  elements->m_iNumColumns = 1;
  elements->m_iNodeGroupIndex = 0;
  return true;
}

// Collects the material numbers of one geometry and, on the way, the indices of its rigid shells.
// Both lists are kept in the family file's entry, which owns them; the returned pointer must not
// be deleted. Null means failure, but not every failure sets an error, so callers ask HasError and
// add one of their own if needed.
const KxIntArray* MqDynaAccess::GetPartProperties(int headIndex)
{
  const char* function = "MqDynaAccess::GetPartProperties";
  if (headIndex < 0 || headIndex >= GetNumFamilyFiles()) return nullptr;
  MqDynaFamilyFile& member = m_aFamilyFiles[size_t(headIndex)];
  // The second call for the same head file is answered from the entry, without reading again.
  if (member.m_paiMaterials) return member.m_paiMaterials.get();
  MqDynaControlData c;
  if (!ReadControlData(headIndex, c)) return nullptr;
  const MqDynaFamilyFile* files = m_aFamilyFiles.data();
  const int count = GetNumFamilyFiles();
  std::vector<int> types;
  std::unique_ptr<KxIntArray> rigid;
  // Without material types, or without announced rigid shells, both types and rigid stay empty.
  // The stored rigid list is then null, and readers of m_paiRigidShells must allow for that.
  if (c.MATTYP() == 1 && c.NUMRBE() > 0 && c.NUMMAT() > 0) {
    // The material types lie in the header, which the state scan found in the file.
    if (66LL + c.NUMMAT() > member.m_llSize / WordSizeOfFormat(m_iWordFormat)) {
      SetError(DynaWhere(function, 1423), KX_ERR_FILE_READ, "File read error");
      return nullptr;
    }
    // The size is checked first so that a damaged count cannot ask for a huge vector. In a file of
    // 1000 words, 934 materials still fit behind the first 66 words and 935 do not.
    try {
      types.resize(size_t(c.NUMMAT()));
    } catch (const std::bad_alloc&) {
      SetAllocError(DynaWhere(function, 1406));
      return nullptr;
    }
    rigid.reset(new (std::nothrow) KxIntArray);
    if (!rigid || !rigid->Resize(c.NUMRBE())) {
      SetAllocError(DynaWhere(function, 1415));
      return nullptr;
    }
    // One type per material from word 66 of the head file on; the type of material m ends up at
    // index m - 1.
    if (ReadIntsAt(types.data(), files, headIndex, count, 66, c.NUMMAT(), m_iWordFormat, m_bSwap) !=
        c.NUMMAT()) {
      SetError(DynaWhere(function, 1423), KX_ERR_FILE_READ, "File read error");
      return nullptr;
    }
  }
  std::unique_ptr<KxIntArray> materials(new (std::nothrow) KxIntArray);
  if (!materials) {
    SetAllocError(DynaWhere(function, 1439));
    return nullptr;
  }
  // Each block is read in pieces; the material is the last word of each record.
  const int size = WordSizeOfFormat(m_iWordFormat);
  // Skips the header and the coordinates: with 1000 nodes in three dimensions the connectivity
  // begins 3000 words after the header. The product is formed in 64 bits, as large models would
  // overflow an int.
  long long offset = ((long long)c.NUMNP() * c.NDIM() + c.GetHeaderLength()) * size;
  int index = headIndex;
  DynaFileCloser file;
  file.file = OpenFamilyAt(files, count, &index, &offset);
  // This return sets no error of its own, nor does the failed read in the loop below; GetInfo and
  // GetElementResultData fill in a message for that.
  if (!file.file) return nullptr;
  // Items and words per item, in the same file order as in GetGeometryData. Block 3, the shells,
  // is the one that is also checked for rigid materials.
  const int blocks[4][2] = {{c.NEL8(), 9}, {c.NELT(), 9}, {c.NEL2(), 6}, {c.NEL4(), 5}};
  std::vector<int> buffer;
  for (int b = 0; b < 4; b++) {
    const int items = blocks[b][0], words = blocks[b][1];
    // Up to 65536 items at a time, at most 2.25 MiB for the nine-word blocks. The vector keeps its
    // memory from piece to piece.
    const int perChunk = 1 << 16;
    for (int first = 0; first < items; first += perChunk) {
      const int n = std::min(perChunk, items - first);
      buffer.resize(size_t(n) * size_t(words));
      if (ReadInts(buffer.data(), (long long)n * words, files, &index, count, &file.file,
                   m_iWordFormat, m_bSwap) != (long long)n * words)
        return nullptr;
      for (int e = 0; e < n; e++) {
        // For item 2 of a five-word block this is word 2 * 5 + 4 = 14 of the piece.
        const int material = buffer[size_t(e) * size_t(words) + size_t(words - 1)];
        if (!materials->InsertSortedUnique(material)) {
          SetAllocError(DynaWhere(function, 1439));
          return nullptr;
        }
        // A material outside the type table counts as not rigid.
        if (b != 3 || types.empty() || material < 1 || material > int(types.size()) ||
            types[size_t(material - 1)] != 20)
          continue;
        // The number of rigid shells in the control words also decides how many shell records a
        // state is expected to hold. Finding more means the two disagree, and the records could
        // not be matched to shells.
        if (rigid->GetCount() >= c.NUMRBE()) {
          SetError(DynaWhere(function, 1439), KX_ERR_INCONSISTENT_DATA,
                   "More rigid shells than the %d announced", c.NUMRBE());
          return nullptr;
        }
        // The index counts from 0 within the shell block and includes the rigid shells themselves:
        // item 10 of the second piece is shell 65546. GetElementResultData uses it in this form to
        // mark shells without a record.
        rigid->Add(first + e);
      }
    }
  }
  // Both lists are stored together and only after everything was read, so a failed call leaves no
  // half-filled cache and the next one starts afresh.
  member.m_paiMaterials = std::move(materials);
  member.m_paiRigidShells = std::move(rigid);
  return member.m_paiMaterials.get();
}

// ---- result catalogue --------------------------------------------------------------

namespace {

// X: the solid words without the extra values and strains.
int DynaSolidX(const MqDynaControlData& c)
{
  // What remains tells which of the six stresses and the plastic strain a solid has: 7 means both,
  // 1 the plastic strain alone. With NV3D 15, NEIPH 2 and strains, 15 - 2 - 6 = 7.
  return c.ISTRN() >= 1 ? c.NV3D() - c.NEIPH() - 6 : c.NV3D() - c.NEIPH();
}

// Words per shell integration point without and with the extra values.
int DynaShellP(const MqDynaControlData& c)
{
  // Six stress components and one plastic strain, each counted if its flag has the value 1000.
  // With both present a point has 7 words.
  return (c.IOSHL(1) == 1000 ? 6 : 0) + (c.IOSHL(2) == 1000 ? 1 : 0);
}

int DynaShellQ(const MqDynaControlData& c)
{
  // This is the distance from one section to the next in a record: 7 words and 3 extra values make
  // 10.
  return c.NEIPS() > 0 ? DynaShellP(c) + c.NEIPS() : DynaShellP(c);
}

int DynaRigidFreeShells(const MqDynaControlData& c)
{
  // Rigid shells have no record in a state, so only the others can carry results. If this is 0,
  // stress, strain, plastic strain, thickness and energy are not offered for shells.
  return c.NEL4() - c.NUMRBE();
}

}  // namespace

// Tells which getter serves a result: 1 for values at nodes, 2 for values at elements, -99 for an
// unknown ID. GetElementResultData refuses anything but 2.
int MqDynaAccess::GetResultLocation(int id)
{
  if (id == 0 || id == 1 || id == 2 || id == 8) return 1;
  if ((id >= 3 && id <= 7) || id == 9 || id == 10) return 2;
  return -99;
}

int MqDynaAccess::GetResultComponents(int id) const
{
  if (id >= 0 && id <= 2) return 3;
  if (id == 3 || id == 4) return 6;
  if (id >= 5 && id <= 8) return 1;
  // The counts of the extra values come from the object's fields here. GetElementResultData takes
  // them from the control words of the requested state instead.
  if (id == 9) return m_iBrickExtras;
  if (id == 10) return m_iShellExtras;
  return -1;
}

bool MqDynaAccess::HasSolidResult(const MqDynaControlData& c, int id)
{
  if (c.NEL8() <= 0 || c.NV3D() <= 0) return false;
  const int x = DynaSolidX(c);
  switch (id) {
    case 3:
      return x >= 6;
    case 4:
      return c.ISTRN() >= 1;
    case 5:
      // Exactly 7 or exactly 1: with 6 words there is stress but no room for the plastic strain.
      return x == 7 || x == 1;
    case 9:
      return c.NEIPH() > 0;
    default:
      return false;
  }
}

bool MqDynaAccess::HasThickShellResult(const MqDynaControlData& c, int id, int section)
{
  switch (id) {
    case 3:
      return c.NELT() > 0 && c.NV3DT() > 0 && c.IOSHL(1) == 1000;
    case 4:
      // Strains are stored for the inner and outer section, 1 and 2. The mid section has none, so
      // a request for section 0 yields undefined values.
      return (section == 1 || section == 2) && c.NELT() > 0 && c.NV3DT() > 0 && c.ISTRN() >= 1;
    case 5:
      return c.NELT() > 0 && c.NV3DT() > 0 && c.IOSHL(2) == 1000;
    case 10:
      return c.NELT() >= 1 && c.NV3DT() >= 1 && c.NEIPS() >= 1;
    default:
      return false;
  }
}

bool MqDynaAccess::HasShellResult(const MqDynaControlData& c, int id, int section)
{
  const bool shells = DynaRigidFreeShells(c) > 0;
  switch (id) {
    case 3:
      return shells && c.NV2D() > 0 && c.IOSHL(1) == 1000;
    case 4:
      return (section == 1 || section == 2) && shells && c.NV2D() > 0 && c.ISTRN() >= 1;
    case 5:
      return shells && c.NV2D() > 0 && c.IOSHL(2) == 1000;
    case 6:
    case 7:
      // Thickness and energy belong to the whole shell, so the section is not looked at.
      return shells && c.IOSHL(4) == 1000;
    case 10:
      return c.NEL4() >= 1 && c.NV2D() >= 1 && c.NEIPS() >= 1;
    default:
      return false;
  }
}

long long MqDynaAccess::SolidDataOffset(const MqDynaControlData& c)
{
  const long long n = c.NUMNP(), d = c.NDIM();
  // The state starts with one word for its time, followed by the global values; then come the
  // nodal blocks whose flag is 1. With 6 global values, 1000 nodes in three dimensions,
  // displacements and velocities, the solids start at 7 + 3000 + 3000 = word 6007.
  long long a = (long long)c.NGLBV() + 1;
  if (c.IT() == 1) a += n;
  if (c.IU() == 1) a += d * n;
  if (c.IV() == 1) a += d * n;
  if (c.IA() == 1) a += d * n;
  return a;
}

long long MqDynaAccess::SolidResultOffset(const MqDynaControlData& c, int id)
{
  // A solid's record holds stress, plastic strain, extra values and strain in this order, without
  // gaps for absent ones. With NV3D 15, NEIPH 2 and strains, stress is at 0, plastic strain at 6,
  // the extra values at 7 and strain at 15 - 6 = 9.
  const int x = DynaSolidX(c);
  switch (id) {
    case 5:
      return x >= 6 ? 6 : 0;
    case 4:
      return (long long)c.NV3D() - 6;
    case 9:
      return (x >= 6 ? 6 : 0) + (x == 7 || x == 1 ? 1 : 0);
    default:
      return 0;
  }
}

namespace {

// The extra values of a shell or thick shell at one integration point.
long long DynaExtraOffset(const MqDynaControlData& c, int section)
{
  // Each section has p words followed by e extra values, so section s has its extra values at s *
  // (p + e) + p. For p = 7 and e = 3 that is 7, 17 and 27.
  const long long p = DynaShellP(c), e = c.NEIPS();
  if (section == 2) return 2 * e + 3 * p;
  if (section == 1) return e + 2 * p;
  return p;
}

}  // namespace

long long MqDynaAccess::ThickShellResultOffset(const MqDynaControlData& c, int id, int section)
{
  // The sections follow each other as mid, inner, outer, q words each, and the strains come after
  // all three. For q = 7 the inner strain is at 21 and the outer one at 27.
  const long long q = DynaShellQ(c);
  switch (id) {
    case 3:
      return section * q;
    case 5:
      return section * q + (c.IOSHL(1) == 1000 ? 6 : 0);
    case 4:
      return section == 2 ? 3 * q + 6 : 3 * q;
    case 10:
      return DynaExtraOffset(c, section);
    default:
      return 0;
  }
}

long long MqDynaAccess::ShellResultOffset(const MqDynaControlData& c, int id, int section)
{
  // Stress and plastic strain are counted from the front of the record, the other whole-shell
  // values and the strains from its end. With NV2D 45, strains and energy, thickness is at 29,
  // inner strain at 32, outer strain at 38 and energy in the last word, 44.
  const long long q = DynaShellQ(c), nv = c.NV2D();
  const bool energy = c.IOSHL(4) == 1000;
  switch (id) {
    case 3:
      return section * q;
    case 5:
      return section * q + (c.IOSHL(1) == 1000 ? 6 : 0);
    case 4:
      if (section == 2) return energy ? nv - 7 : nv - 6;
      return energy ? nv - 13 : nv - 12;
    case 6:
      return nv - 1;
    case 7:
      // The twelve strain words lie between thickness and energy and move the thickness from nv -
      // 4 to nv - 16. There is no case without energy because HasShellResult offers both under the
      // same flag.
      return c.ISTRN() <= 0 ? nv - 4 : nv - 16;
    case 10:
      return DynaExtraOffset(c, section);
    default:
      return 0;
  }
}

bool MqDynaAccess::AddResultInfo(KxFRList<KxFRResult>& results, int id, const char16_t* name,
                                 int kind, int components, int mapping, const KxIntArray* sections)
{
  KxFRResult* result = new (std::nothrow) KxFRResult;
  // A negative index from Add means the list did not take the object, so it is deleted here. After
  // a successful Add the list owns it, and the fields are filled in through the pointer.
  if (!result || results.Add(result) < 0) {
    delete result;
    return SetAllocError(DynaWhere("MqDynaAccess::AddResultInfo", 1239));
  }
  result->m_iID = id;
  result->m_sName = KxString(name);
  result->m_iKind = kind;
  result->m_iNumComponents = components;
  result->m_iMapping = mapping;
  if (sections) result->SetSectionIDs(sections);
  return true;
}

bool MqDynaAccess::AddResultInfos(KxFRList<KxFRResult>& results)
{
  // Without states there are no results to list, which is not an error.
  if (m_bGeometryOnly || m_aStates.empty()) return true;
  MqDynaControlData c;
  // The catalogue describes the first state's geometry. The getters test the flags of the
  // requested state again, so a listed result may still be missing there.
  if (!ReadControlData(m_aStates[0].m_iHeadIndex, c)) return false;
  // The lists hold section IDs: 0 mid, 1 inner, 2 outer. Strain gets the shorter one because it
  // does not exist in the middle.
  const KxIntArray all(0, 1, 2), outer(1, 2);
  const bool shells = DynaRigidFreeShells(c) > 0;
  // Section 1 is asked for because strain exists in sections 1 and 2 but not in 0, while the other
  // results do not depend on the section. onShells tells whether sections apply at all: a result
  // that only solids carry is listed without them.
  auto carried = [&c](int id, bool* onShells) {
    *onShells = HasShellResult(c, id, 1) || HasThickShellResult(c, id, 1);
    return *onShells || HasSolidResult(c, id);
  };
  bool onShells = false;
  if (c.IU() == 1 && !AddResultInfo(results, 0, u"Displacement", 3, 3, 1, nullptr)) return false;
  if (c.IV() == 1 && !AddResultInfo(results, 1, u"Velocity", 2, 3, 1, nullptr)) return false;
  if (c.IA() == 1 && !AddResultInfo(results, 2, u"Acceleration", 2, 3, 1, nullptr)) return false;
  if (c.IT() == 1 && !AddResultInfo(results, 8, u"Temperature", 1, 1, 1, nullptr)) return false;
  if (c.NEL8() > 0 && c.NEIPH() > 0 &&
      !AddResultInfo(results, 9, u"Additional brick variable", -99, c.NEIPH(), 2, nullptr))
    return false;
  if ((c.NELT() > 0 || shells) && c.NEIPS() > 0 &&
      !AddResultInfo(results, 10, u"Additional shell variable", -99, c.NEIPS(), 2, &all))
    return false;
  if (carried(3, &onShells) &&
      !AddResultInfo(results, 3, u"Stress", 4, 6, 2, onShells ? &all : nullptr))
    return false;
  if (carried(5, &onShells) &&
      !AddResultInfo(results, 5, u"Effective plastic strain", 1, 1, 2, onShells ? &all : nullptr))
    return false;
  if (carried(4, &onShells) &&
      !AddResultInfo(results, 4, u"Strain", 5, 6, 2, onShells ? &outer : nullptr))
    return false;
  // The shells that are not rigid count here; thick shells carry neither of these two results.
  if (shells && c.IOSHL(4) == 1000) {
    if (!AddResultInfo(results, 7, u"Shell thickness", 1, 1, 2, nullptr)) return false;
    if (!AddResultInfo(results, 6, u"Internal energy", 1, 1, 2, nullptr)) return false;
  }
  return true;
}

// ---- result values -----------------------------------------------------------------

bool MqDynaAccess::GetNodalResultData(const KxFRResultSpec& request, KxFRResultBlock* values)
{
  const char* function = "MqDynaAccess::GetNodalResultData";
  if (m_bGeometryOnly) return SetError(DynaWhere(function, 2177), KX_ERR_NO_DATA, "No data");
  MqDynaControlData c;
  if (!StateControlData(request.m_iStateID, function, 2190, c)) return false;
  const MqDynaStateEntry& state = m_aStates[size_t(request.m_iStateID)];
  const int id = request.m_iResultID;
  const long long n = c.NUMNP();
  // The nodal blocks of a state, each present by its flag.
  long long offset = (long long)c.NGLBV() + 1;
  bool present = false;
  int perNode = c.NDIM();
  // Both arrays follow the order of the blocks in the file: temperature, displacement, velocity,
  // acceleration. Reordering them would change the computed offset.
  const int flags[4] = {c.IT(), c.IU(), c.IV(), c.IA()};
  const int ids[4] = {8, 0, 1, 2};
  // Adds up the blocks that are present until the wanted one is reached. Velocity, behind
  // temperatures and displacements of 1000 nodes in three dimensions, lies 4000 words after the
  // first block's start. An ID that is not among the four leaves present false.
  for (int b = 0; b < 4; b++) {
    if (ids[b] == id) {
      present = flags[b] == 1;
      if (id == 8) perNode = 1;
      break;
    }
    if (flags[b] == 1) offset += b == 0 ? n : c.NDIM() * n;
  }
  if (!present) return SetError(DynaWhere(function, 2207), KX_ERR_NO_DATA, "No data");
  // Vectors always get three components in the output, while perNode is what the file stores; the
  // two differ for a two-dimensional model.
  const int components = GetResultComponents(id);
  if (!values->Allocate(int(n), components, false)) return SetAllocError(DynaWhere(function, 2197));
  const long long words = perNode * n;
  std::unique_ptr<float[]> read(new (std::nothrow) float[size_t(words) + 1]);
  if (!read) return SetAllocError(DynaWhere(function, 2217));
  const MqDynaFamilyFile* files = m_aFamilyFiles.data();
  const int count = GetNumFamilyFiles();
  if (ReadFloatsAt(read.get(), files, state.m_iFileIndex, count, state.m_llStateStart + offset,
                   words, m_iWordFormat, m_bSwap) != words)
    return SetError(DynaWhere(function, 2223), KX_ERR_FILE_READ, "File read error");
  // The file stores the nodes' current positions under this flag, so the initial coordinates, read
  // from the head file's geometry, are subtracted: 12.5 now and 12.0 at first give 0.5. Both
  // arrays have the same layout, so they are subtracted word by word.
  if (id == 0) {
    std::unique_ptr<float[]> initial(new (std::nothrow) float[size_t(words) + 1]);
    if (!initial) return SetAllocError(DynaWhere(function, 2234));
    if (ReadFloatsAt(initial.get(), files, state.m_iHeadIndex, count, state.m_llGeometryStart,
                     words, m_iWordFormat, m_bSwap) != words)
      return SetError(DynaWhere(function, 2242), KX_ERR_FILE_READ, "File read error");
    for (long long k = 0; k < words; k++) read[size_t(k)] -= initial[size_t(k)];
  }
  float* out = values->GetValues();
  // Goes from perNode to components values per node; a component the file lacks becomes 0, such as
  // z in two dimensions.
  for (long long k = 0; k < n; k++)
    for (int j = 0; j < components; j++)
      out[k * components + j] = j < perNode ? read[size_t(k * perNode + j)] : 0.0f;
  return true;
}

// Copies some consecutive values out of each of a series of equally long records. start, record
// and offset are in words, start counted from the file fileIndex. Elements marked in skip have no
// record and get undefined values; out is indexed by element, not by record, and needs room for
// count * components floats.
bool MqDynaAccess::ReadElementValues(int fileIndex, long long start, long long record,
                                     long long offset, int count, int components,
                                     const unsigned char* skip, float* out, const char* function,
                                     int openLine, int readLine)
{
  const int size = WordSizeOfFormat(m_iWordFormat);
  const MqDynaFamilyFile* files = m_aFamilyFiles.data();
  const int numFiles = GetNumFamilyFiles();
  // The items whose records the file holds, in order (all of them without skipped ones);
  // skipped items take no record.
  std::vector<int> items;
  if (skip) {
    // Maps a record to its element: with shell 1 of four rigid, the list is 0, 2, 3, and record 1
    // belongs to shell 2.
    items.reserve(size_t(count));
    for (int e = 0; e < count; e++) {
      if (!skip[e])
        items.push_back(e);
      else
        std::fill(out + (long long)e * components, out + (long long)(e + 1) * components,
                  KX_FLOAT_UNDEFINED);
    }
  }
  // Number of records in the file, which is smaller than count when elements are skipped.
  const long long held = skip ? (long long)items.size() : count;
  // A record of 33 four-byte words gives 262144 / 132 = 1985 records per chunk. The inner maximum
  // prevents a division by zero, the outer one makes progress certain when a record is longer than
  // a chunk.
  const long long perChunk =
      std::max<long long>(1, kDynaChunkBytes / std::max<long long>(1, record * size));
  long long familyBytes = 0;
  for (int i = fileIndex; i < numFiles; i++) familyBytes += files[i].m_llSize;
  // The records follow each other: one stream reads them chunk after chunk, each chunk
  // from its first record's first value on, whole records but for the last chunk, which
  // ends at its last value.
  std::vector<unsigned char> raw;
  int index = fileIndex;
  DynaFileCloser file;
  for (long long first = 0; first < held; first += perChunk) {
    const long long n = std::min(perChunk, held - first);
    const bool last = first + n >= held;
    // With 10 records of 33 words and 6 wanted values, the last chunk has 9 * 33 + 6 = 303 words.
    // Reading whole records to the end could run past the end of the data.
    const long long span = last ? (n - 1) * record + components : n * record;
    long long at = (start + first * record + offset) * size;
    // Only the first chunk opens and positions the stream. A full chunk ends exactly where the
    // next one's first value begins, so later chunks need no repositioning, just a check that they
    // start inside the family.
    if (first == 0) {
      file.file = OpenFamilyAt(files, numFiles, &index, &at);
      if (!file.file)
        return SetError(DynaWhere(function, openLine), KX_ERR_FILE_READ, "File read error");
    } else if (at >= familyBytes) {
      return SetError(DynaWhere(function, openLine), KX_ERR_FILE_READ, "File read error");
    }
    try {
      raw.resize(size_t(span * size));
    } catch (const std::bad_alloc&) {
      return SetAllocError(DynaWhere(function, readLine));
    }
    // Short of the values wanted is a read error; short in the gap after them, where the
    // next chunk would start, the next chunk cannot be found.
    const long long got =
        DynaReadBytes(raw.data(), span * size, files, &index, numFiles, &file.file);
    if (got < ((n - 1) * record + components) * size)
      return SetError(DynaWhere(function, readLine), KX_ERR_FILE_READ, "File read error");
    if (got < span * size)
      return SetError(DynaWhere(function, openLine), KX_ERR_FILE_READ, "File read error");
    // The last argument turns a record of this chunk into its element number; without skipped
    // elements that is simply the record's running number.
    if (skip)
      DynaConvertRecords(raw.data(), n, record, components, m_iWordFormat, m_bSwap, out,
                         [&](long long r) { return (long long)items[size_t(first + r)]; });
    else
      DynaConvertRecords(raw.data(), n, record, components, m_iWordFormat, m_bSwap, out,
                         [first](long long r) { return first + r; });
  }
  return true;
}

bool MqDynaAccess::GetElementResultData(const KxFRResultSpec& request, KxFRResultBlock* values)
{
  const char* function = "MqDynaAccess::GetElementResultData";
  if (m_bGeometryOnly) return SetError(DynaWhere(function, 2305), KX_ERR_NO_DATA, "No data");
  MqDynaControlData c;
  if (!StateControlData(request.m_iStateID, function, 2318, c)) return false;
  const MqDynaStateEntry& state = m_aStates[size_t(request.m_iStateID)];
  const int id = request.m_iResultID;
  // Without a chosen section the mid surface is read.
  int section = request.m_iSectionID < 0 ? 0 : request.m_iSectionID;
  // -1 stands for no chosen section; 0 to 2 are the sections that GetInfo lists.
  if (request.m_iSectionID < -1 || section > 2)
    return SetError(DynaWhere(function, 2318), KX_ERR_ILLEGAL_PARAMS, "No section with ID %d",
                    request.m_iSectionID);
  // For the extra values the count is that of this state's geometry, and the offsets below are
  // based on the same control words.
  const int components = id == 9 ? c.NEIPH() : id == 10 ? c.NEIPS() : GetResultComponents(id);
  if (GetResultLocation(id) != 2 || components < 1)
    return SetError(DynaWhere(function, 2324), KX_ERR_NO_DATA, "No data");
  // The values of one element lie in its state record: more components than the record
  // has words are a damaged control word, not a reason to allocate.
  if (components > state.m_llStateSize)
    return SetError(DynaWhere(function, 2324), KX_ERR_INCONSISTENT_DATA,
                    "%d values per element exceed the %lld words of a state", components,
                    state.m_llStateSize);
  const long long items = c.GetNumElements();
  // The product is formed in 64 bits before the comparison, so it cannot overflow unnoticed.
  if (items * components > INT_MAX || items < 1 || !values->Allocate(int(items), components, false))
    return SetAllocError(DynaWhere(function, 2324));
  // Every value is written once: read from its record, or undefined where none is.
  float* out = values->GetValues();
  auto undefined = [components](float* from, long long count) {
    std::fill(from, from + count * components, KX_FLOAT_UNDEFINED);
  };
  // First words of the solids, thick shells, two-node elements and shells. Every block counts in
  // full, even when the wanted result is absent from it. Rigid shells lie in the last block, so
  // they shift none of these starts.
  const long long a = state.m_llStateStart + SolidDataOffset(c);
  const long long t0 = a + (long long)c.NV3D() * c.NEL8();
  const long long b0 = t0 + (long long)c.NV3DT() * c.NELT();
  const long long s0 = b0 + (long long)c.NV1D() * c.NEL2();
  // Each block is either read or filled, and out moves on by the block's size in both cases.
  // Otherwise the values of later blocks would land at the wrong elements.
  if (!HasSolidResult(c, id))
    undefined(out, c.NEL8());
  else if (!ReadElementValues(state.m_iFileIndex, a, c.NV3D(), SolidResultOffset(c, id), c.NEL8(),
                              components, nullptr, out, function, 2340, 2350))
    return false;
  out += (long long)c.NEL8() * components;
  if (!HasThickShellResult(c, id, section))
    undefined(out, c.NELT());
  else if (!ReadElementValues(state.m_iFileIndex, t0, c.NV3DT(),
                              ThickShellResultOffset(c, id, section), c.NELT(), components, nullptr,
                              out, function, 2390, 2400))
    return false;
  out += (long long)c.NELT() * components;
  // None of the results served here exists for the two-node elements, so their places are always
  // filled as undefined.
  undefined(out, c.NEL2());
  out += (long long)c.NEL2() * components;
  if (!HasShellResult(c, id, section) || c.NEL4() <= 0) {
    undefined(out, c.NEL4());
    return true;
  }
  std::vector<unsigned char> rigid;
  if (c.MATTYP() == 1 && c.NUMRBE() > 0 && c.NUMMAT() > 0) {
    // This call has to come first: it fills the list of rigid shells that is fetched from the head
    // file's entry below.
    if (!GetPartProperties(state.m_iHeadIndex))
      return HasError() ? false
                        : SetError(DynaWhere(function, 2490), KX_ERR_FILE_READ, "File read error");
    const KxIntArray* list = m_aFamilyFiles[size_t(state.m_iHeadIndex)].m_paiRigidShells.get();
    // One flag per shell, rigid ones included, as ReadElementValues expects. If the block was
    // skipped, the vector is empty and a null pointer says that every shell has a record.
    rigid.assign(size_t(c.NEL4()), 0);
    for (int k = 0; list && k < list->GetCount(); k++)
      if ((*list)[k] >= 0 && (*list)[k] < c.NEL4()) rigid[size_t((*list)[k])] = 1;
  }
  return ReadElementValues(state.m_iFileIndex, s0, c.NV2D(), ShellResultOffset(c, id, section),
                           c.NEL4(), components, rigid.empty() ? nullptr : rigid.data(), out,
                           function, 2490, 2525);
}

// Delivers the positions as the file stores them and marks them as absolute, whereas
// GetNodalResultData subtracts the initial coordinates.
bool MqDynaAccess::GetDisplacementData(int stateID, KxFRDisplacementBlock* block)
{
  const char* function = "MqDynaAccess::GetDisplacementData";
  if (m_bGeometryOnly) return SetError(DynaWhere(function, 2022), KX_ERR_NO_DATA, "No data");
  MqDynaControlData c;
  if (!StateControlData(stateID, function, 2035, c)) return false;
  if (c.IU() != 1) return SetError(DynaWhere(function, 2022), KX_ERR_NO_DATA, "No data");
  const MqDynaStateEntry& state = m_aStates[size_t(stateID)];
  const long long n = c.NUMNP(), d = c.NDIM();
  if (!block->Allocate(int(n))) return SetAllocError(DynaWhere(function, 2038));
  std::unique_ptr<float[]> read(new (std::nothrow) float[size_t(n * d) + 1]);
  if (!read) return SetAllocError(DynaWhere(function, 2042));
  // The displacement block comes right after the temperatures, which are present or not, so no
  // other block has to be counted.
  const long long offset = (long long)c.NGLBV() + 1 + (c.IT() == 1 ? n : 0);
  if (ReadFloatsAt(read.get(), m_aFamilyFiles.data(), state.m_iFileIndex, GetNumFamilyFiles(),
                   state.m_llStateStart + offset, n * d, m_iWordFormat, m_bSwap) != n * d)
    return SetError(DynaWhere(function, 2049), KX_ERR_FILE_READ, "File read error");
  float* out = block->GetVectors();
  for (long long k = 0; k < n; k++)
    for (int j = 0; j < 3; j++) out[k * 3 + j] = j < d ? read[size_t(k * d + j)] : 0.0f;
  block->m_iAbsolute = 1;
  return true;
}

// ---- metadata ----------------------------------------------------------------------

bool MqDynaAccess::GetInfo(KxFRList<KxFRState>& states, KxFRList<KxFRResult>& results,
                           KxFRList<KxFRResultSection>& sections,
                           KxFRList<KxFRElementProperty>& properties)
{
  const char* function = "MqDynaAccess::GetInfo";
  for (int i = 0; i < GetNumStates(); i++) {
    const MqDynaStateEntry& entry = m_aStates[size_t(i)];
    KxFRState* state = new (std::nothrow) KxFRState;
    if (!state || states.Add(state) < 0) {
      delete state;
      return SetAllocError(DynaWhere(function, 1130));
    }
    // The ID is the state's index in m_aStates, and the getters use it directly as such.
    state->m_iID = i;
    state->m_sName = KxString::Formatted(u"Time: %g", double(entry.m_fTime));
    state->m_fReferenceValue = entry.m_fTime;
    state->m_iReferenceKind = 1;
    // The link between states and geometries is set only if there is more than one; every state
    // then names its own geometry as the variant of model 1.
    if (m_iGeometries > 1) {
      const KxIntArray models(1), variants(entry.m_iGeometryNumber);
      state->SetGeometries(&models, &variants);
    }
  }
  if (!AddResultInfos(results)) return false;
  const char16_t* names[3] = {u"Mid surface", u"Inner surface", u"Outer surface"};
  const int lines[3] = {1157, 1164, 1171};
  for (int s = 0; s < 3; s++) {
    KxFRResultSection* section = new (std::nothrow) KxFRResultSection;
    if (!section || sections.Add(section) < 0) {
      delete section;
      return SetAllocError(DynaWhere(function, lines[s]));
    }
    // These IDs are also the factors by which the offset functions multiply the section length, so
    // the order of the names must match the order in the records.
    section->m_iID = s;
    section->m_sName = KxString(names[s]);
  }
  KxFRElementProperty* property = new (std::nothrow) KxFRElementProperty;
  if (!property || properties.Add(property) < 0) {
    delete property;
    return SetAllocError(DynaWhere(function, 1180));
  }
  // Index 0 refers to the element column that GetGeometryData fills with material numbers.
  property->m_iIndex = 0;
  property->m_sName = KxString(u"Material number");
  // The parts come from the materials: a list that cannot be read fails the metadata
  // with its cause, since a property without values leaves no part to show.
  const KxIntArray* materials =
      GetPartProperties(m_aStates.empty() ? 0 : m_aStates[0].m_iHeadIndex);
  if (!materials)
    return HasError() ? false
                      : SetError(DynaWhere(function, 1190), KX_ERR_FILE_READ,
                                 "The material numbers of the geometry cannot be read");
  // The property already belongs to the list, so an error here leaves it there with the names
  // added so far.
  for (int k = 0; k < materials->GetCount(); k++) {
    KxFRElementPropertyName* value = new (std::nothrow) KxFRElementPropertyName;
    if (!value || property->m_apNames.Add(value) < 0) {
      delete value;
      return SetAllocError(DynaWhere(function, 1201));
    }
    // The ID is the material number itself, not a position in the list, because the element column
    // holds material numbers, which may have gaps.
    value->m_iID = (*materials)[k];
    value->m_sName = KxString::Formatted(u"Material #%d", (*materials)[k]);
  }
  return true;
}
