// The node and element commands of ANSYS input: node blocks and N, the
// coordinate system selections, element types, element blocks, E and EN,
// and the one operation every element goes through.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_ANSElem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// The element type record of `type`, made (all zero) when absent and make is
// set; NULL otherwise or when memory ran out.
int* AnsMeshTypeRecord(vdm_ANSFil* lib, int type, bool make)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->elementTypes, type, &data);
  if (data || !make) return static_cast<int*>(data);
  int* rec = static_cast<int*>(vsy_Malloc(VDM_ANSFIL_TYPEREC * sizeof(int)));
  if (!rec) return nullptr;
  // Entry 0 holds the routine number minus one and entry k holds KEYOPT(k), so clearing the record
  // sets each option to 0 until ET or KEYOPT gives it.
  std::memset(rec, 0, VDM_ANSFIL_TYPEREC * sizeof(int));
  if (!vsy_hashtable::Enter(lib->elementTypes, type, rec)) {
    vsy_Free(rec);
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  return rec;
}

// The record of activeType, made from the default type for count nodes when
// there is none; NULL (after the kind-1 keyword error) when neither exists.
int* AnsMeshActiveRecord(vdm_ANSFil* lib, int count)
{
  int* rec = AnsMeshTypeRecord(lib, lib->activeType, false);
  if (rec) return rec;
  // The value stays -1 when vdm_ANSFilDefaultType has no rule for the node count. An undefined
  // type used with 20 nodes gets 94, that is routine 95. The record is kept, so later elements of
  // that type use the same routine whatever their node count.
  int value = -1;
  vdm_ANSFilDefaultType(lib, count, &value);
  if (value >= 0) {
    rec = AnsMeshTypeRecord(lib, lib->activeType, true);
    if (rec) {
      rec[0] = value;
      return rec;
    }
  }
  std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", lib->activeType);
  vdm_ANSFilKeywordError(lib, 1);
  return nullptr;
}

int AnsMeshInt(vdm_ANSFil* lib, int i)
{
  // A field from which the reader stores nothing counts as 0, and many callers take 0 to mean
  // blank or absent.
  int v = 0;
  vdm_ANSCardInteger(lib->cards, i, &v);
  return v;
}

// The block terminator: N with field 3 the integer -1.
bool AnsMeshTerminator(vdm_ANSFil* lib)
{
  char k[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 0, k);
  int type = 0;
  vdm_ANSCardFieldType(lib->cards, 3, &type);
  // The type test comes before the value test, so a text field is not mistaken for the number that
  // closes the block.
  return std::strcmp(k, "N") == 0 && type == 1 && AnsMeshInt(lib, 3) == -1;
}

// A command inside a block that is not its terminator: kind-3 error.
void AnsMeshStrayCommand(vdm_ANSFil* lib)
{
  char k[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 0, k);
  // For N the command name says little, so the error names field 3, where the terminator would
  // have its -1.
  if (std::strcmp(k, "N") == 0) vdm_ANSCardText(lib->cards, 3, k);
  std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", k);
  vdm_ANSFilKeywordError(lib, 3);
}

// A block the end of the file closes before its terminator was cut short: its last
// records would make part of the mesh, so the deck is refused naming the block, the line
// it begins on and the line the file ends at. False when the block is not cut.
bool AnsMeshBlockCut(vdm_ANSFil* lib, const char* block, int start, int status)
{
  // Status 4 is the end of the file. An error already in the frame is the earlier cause and is not
  // replaced.
  if (status != 4 || lib->frame.ierr) return false;
  int last = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &last);
  char text[128];
  std::snprintf(text, sizeof text, "The file ends at line %d inside the %s of line %d", last, block,
                start);
  vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
  return true;
}

// A record of the block the card reader refused (a zero byte inside its line, a line
// too long): refused naming the line and the block, where the block would end there and
// the records after it read as commands. False when the block did not end on one.
bool AnsMeshBlockBadLine(vdm_ANSFil* lib, const char* block, int start, int status)
{
  // Status 5 is a line the reader could not take. As in AnsMeshBlockCut, an error already recorded
  // is kept.
  if (status != 5 || lib->frame.ierr) return false;
  int line = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &line);
  char text[160];
  if (vdm_ANSCardZeroLine(lib->cards) == line)
    std::snprintf(text, sizeof text, "Line %d inside the %s of line %d holds a zero byte", line,
                  block, start);
  else
    std::snprintf(text, sizeof text, "Line %d inside the %s of line %d cannot be read", line, block,
                  start);
  vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
  return true;
}

// A block whose header gives its record count (field 4) and that ends on fewer records
// lost some: refused naming the block and its count, where it opened with part of the mesh.
// A record that ended it on a field that is no number is refused by that field.
bool AnsMeshBlockShort(vdm_ANSFil* lib, const char* block, int start, int count, int got,
                       const char* what)
{
  // A header count of 0 or less switches the check off, and more records than announced are
  // accepted. With 100 announced, 98 are refused while 100 or 103 pass.
  if (count <= 0 || got >= count || lib->frame.ierr || vdm_ANSCardHasBadField(lib->cards))
    return false;
  char text[160];
  std::snprintf(text, sizeof text, "The %s of line %d ends after %d %s where its header gives %d",
                block, start, got, what, count);
  vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
  return true;
}

int AnsMeshCornerCount(int shape)
{
  static const int kCorners[10] = {1, 2, 3, 4, 4, 5, 6, 8, 0, 0};
  return shape >= 0 && shape < 10 ? kCorners[shape] : 0;
}

// The property id of the current attribute combination.
int AnsMeshProperty(vdm_ANSFil* lib)
{
  // Elements that agree in material, real constant set, section and type share one property. The
  // id asked for is the section number, or the real constant number when there is no section;
  // vdm_ANSFilPropertyId picks another if that one is taken.
  const int key[4] = {lib->activeMaterial, lib->activeReal, lib->activeSecnum, lib->activeType};
  int created = 0;
  return vdm_ANSFilPropertyId(lib, key, lib->activeSecnum ? lib->activeSecnum : lib->activeReal,
                              &created);
}

// The meshing facet (routine 200) takes its shape from KEYOPT(1); false for
// other routines and for KEYOPT(1) values outside 0..11. keyopt is the type's record, whose
// entry k is KEYOPT(k), as the catalogue takes it.
bool AnsMeshFacet(const vdm_ANSFil*, int r, const int* keyopt, int* shape, int* maxi, int* m)
{
  static const int kShape[12] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 7, 7};
  if (r != 200 || !keyopt) return false;
  const int k1 = keyopt[1];
  // The outputs are written only on success, so on false the caller keeps the topology it had
  // before. For KEYOPT(1) = 5 the shape is 2, a triangle, and maxi becomes 3, the form with
  // mid-side nodes; 4 gives the same shape with maxi 2.
  if (k1 < 0 || k1 >= 12) return false;
  *shape = kShape[k1];
  *maxi = k1 == 1 || (k1 >= 2 && k1 % 2 == 1) ? 3 : 2;
  vis_ShapeNumNode(*shape, *maxi, 0, 0, m);
  return true;
}

}  // namespace

// Reads the format line of a block and sets the reader up for its records. On true the reader is
// left in mode 2, fixed columns, and the caller has to put it back to mode 1 when the block ends;
// on false that has been done here and the line reported.
bool vdm_ANSFilFormatLine(vdm_ANSFil* lib)
{
  vdm_ANSCardSetReadMode(lib->cards, 3);
  int status = 0;
  vdm_ANSCardRead(lib->cards, &status);
  int count = 0;
  int types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
  if (status == 3) vdm_ANSCardGetFormat(lib->cards, &count, types, widths);
  if (status != 3 || count < 1 || count > VDM_ANSCARD_MAXFIXED) {
    vdm_ANSCardSetReadMode(lib->cards, 1);
    vdm_ANSFilBadLine(lib, -6);
    return false;
  }
  vdm_ANSCardSetFormat(lib->cards, count, types, widths);
  vdm_ANSCardSetReadMode(lib->cards, 2);
  return true;
}

// Gives the bytes between the reader's position and the end of the file. The result is 0 and not
// negative when the position is at or past the end, and also when the file's size cannot be had.
int64_t vdm_ANSFilBytesLeft(vdm_ANSFil* lib)
{
  struct stat st {};
  if (stat(lib->path, &st) != 0) return 0;
  int64_t pos = 0;
  vdm_ANSCardTell(lib->cards, &pos);
  return int64_t(st.st_size) > pos ? int64_t(st.st_size) - pos : 0;
}

int vdm_ANSFilPropertyId(vdm_ANSFil* lib, const int* key, int preferred, int* created)
{
  *created = 0;
  // Runs of elements tend to share their attributes, so the row used last is tried before the
  // search through the whole table. A negative propertyLast means there is no such row yet.
  if (lib->propertyLast >= 0 &&
      std::memcmp(&lib->propertyTable[5 * lib->propertyLast], key, 4 * sizeof(int)) == 0)
    return lib->propertyTable[5 * lib->propertyLast + 4];
  for (int i = 0; i < lib->propertyCount; ++i)
    if (std::memcmp(&lib->propertyTable[5 * i], key, 4 * sizeof(int)) == 0) {
      lib->propertyLast = i;
      return lib->propertyTable[5 * i + 4];
    }
  if (lib->propertyCount == lib->propertyCapacity) {
    const int cap = lib->propertyCapacity ? 2 * lib->propertyCapacity : 8;
    // The new block goes into m first, so the old table and its rows survive a failed allocation.
    // A return of 0 means that no id could be given.
    void* m = vsy_Realloc(lib->propertyTable, size_t(cap) * 5 * sizeof(int));
    if (!m) return 0;
    lib->propertyTable = static_cast<int*>(m);
    lib->propertyCapacity = cap;
  }
  int id = preferred;
  void* used = nullptr;
  if (id > 0) vsy_HashTableLookup(lib->propertyIdsUsed, id, &used);
  // Ids must differ between attribute combinations. When the preferred one is not positive or is
  // taken, the lowest free id from 1 is used: with 1 and 3 in use, a second request for 3 gets 2.
  if (id <= 0 || used) {
    id = 1;
    for (;;) {
      used = nullptr;
      vsy_HashTableLookup(lib->propertyIdsUsed, id, &used);
      if (!used) break;
      ++id;
    }
  }
  // The stored pointer is just a mark that is not null; the lookups above ask whether the id is
  // present and do not use what it points to.
  vsy_HashTableInsert(lib->propertyIdsUsed, id, lib);
  int* row = &lib->propertyTable[5 * lib->propertyCount];
  std::memcpy(row, key, 4 * sizeof(int));
  row[4] = id;
  lib->propertyLast = lib->propertyCount++;
  *created = 1;
  return id;
}

void vdm_ANSFilNoMemory(vdm_ANSFil* lib)
{
  vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
}

extern "C" {

// Stores where a block began and the file position and line at which the reader stands now, so it
// must be called directly after the record that closes the block has been read, before anything
// else is.
void vdm_ANSFilNoteBlockEnd(vdm_ANSFil* lib, int start)
{
  if (lib->blockCount == lib->blockCapacity) {
    const int cap = lib->blockCapacity ? 2 * lib->blockCapacity : 8;
    void* m = vsy_Realloc(lib->blockEnds, size_t(cap) * sizeof(vdm_ANSFilBlockEnd));
    if (!m) {
      vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
      return;
    }
    lib->blockEnds = static_cast<vdm_ANSFilBlockEnd*>(m);
    lib->blockCapacity = cap;
  }
  vdm_ANSFilBlockEnd& b = lib->blockEnds[lib->blockCount++];
  b.start = start;
  vdm_ANSCardTell(lib->cards, &b.endpos);
  vdm_ANSCardLineNumber(lib->cards, 1, &b.endline);
}

// Gives a node the next internal index and links it to the number the deck uses. The number is not
// looked up first, so one that is repeated takes a further index. Returns 0 after a memory
// failure.
int vdm_ANSFilDefineNode(vdm_ANSFil* lib, int number, const double* xyz)
{
  vis_Connect* c = lib->frame.connect;
  const int index = lib->nodeCount + 1;
  vis_ConnectSetCoordsdv(c, index, xyz);
  if (vis_ConnectError(c)) {
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
    return 0;
  }
  // The count advances only once the coordinates are stored, so a failed node leaves no gap in the
  // indices.
  lib->nodeCount = index;
  vis_IdTranSetId(lib->nodeIds, index, number);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, index, number);
  // One node off the plane z = 0 marks the model as three-dimensional. Default element types and
  // the facet's planar flag depend on this, so nodes have to be read before the elements that need
  // it.
  if (xyz[2] != 0.0) lib->has3DCoords = 1;
  return 1;
}

void vdm_ANSFilNodeBlock(vdm_ANSFil* lib)
{
  int start = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &start);
  // The starting line and the count belong to the header card and must be taken before the format
  // line is read, as that read replaces the card.
  const int expected = AnsMeshInt(lib, 4);
  int got = 0;
  if (!vdm_ANSFilFormatLine(lib)) return;
  int ncol = 0;
  {
    int types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
    vdm_ANSCardGetFormat(lib->cards, &ncol, types, widths);
  }
  // A format of four columns is the node number followed by x, y and z. Other formats have two
  // more fields behind the number, so x is field 3.
  const int first = ncol == 4 ? 1 : 3;
  for (;;) {
    int status = 0;
    vdm_ANSCardRead(lib->cards, &status);
    if (status == 4) {
      vdm_ANSCardSetReadMode(lib->cards, 1);
      AnsMeshBlockCut(lib, "NBLOCK", start, status);
      return;
    }
    if (status == 5) {
      vdm_ANSCardSetReadMode(lib->cards, 1);
      AnsMeshBlockBadLine(lib, "NBLOCK", start, status);
      return;
    }
    // Status 1 is a command read in the middle of the block. Either it is the N terminator, or the
    // block is refused.
    if (status == 1) {
      if (AnsMeshTerminator(lib)) break;
      vdm_ANSCardSetReadMode(lib->cards, 1);
      AnsMeshStrayCommand(lib);
      return;
    }
    const int number = AnsMeshInt(lib, 0);
    // A record whose number is 0 or negative, such as a line with -1, also closes the block. It is
    // not counted in got.
    if (number <= 0) break;
    double xyz[3] = {0, 0, 0};
    vdm_ANSCardReal3(lib->cards, first, xyz);
    if (!vdm_ANSFilDefineNode(lib, number, xyz)) return;
    ++got;
  }
  // Command reading has to be restored before the count is checked, as both outcomes leave the
  // function.
  vdm_ANSCardSetReadMode(lib->cards, 1);
  if (AnsMeshBlockShort(lib, "NBLOCK", start, expected, got, "nodes")) return;
  vdm_ANSFilNoteBlockEnd(lib, start);
}

// Handles one N command. Nodes are stored in pass 1 only; another pass goes through the fields and
// still reports a wrong R5 keyword.
void vdm_ANSFilNode(vdm_ANSFil* lib, int pass)
{
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  double xyz[3] = {0, 0, 0};
  int number = 0;
  bool coords = false;
  if (std::strncmp(f1, "R5", 2) == 0) {
    char kind[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, 2, kind);
    number = AnsMeshInt(lib, 3);
    // The first coordinate sits in field 4 for R5.0, field 5 for R5.1 and field 6 for later
    // revisions, as the number of fields in front of it grew.
    const int at = std::strncmp(f1, "R5.0", 4) == 0 ? 4 : std::strncmp(f1, "R5.1", 4) == 0 ? 5 : 6;
    if (std::strcmp(kind, "LOC") == 0) {
      vdm_ANSCardReal3(lib->cards, at, xyz);
      coords = true;
    } else if (std::strcmp(kind, "ANG") != 0) {
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", kind);
      vdm_ANSFilKeywordError(lib, 2);
      return;
    }
  } else {
    number = AnsMeshInt(lib, 1);
    vdm_ANSCardReal3(lib->cards, 2, xyz);
    coords = true;
    // Plain N gives coordinates in the active system, so they are turned into global ones before
    // storing. The R5 form is stored as written and skips this step.
    if (lib->activeCsys && pass == 1) {
      double global[3];
      vis_CoordSysPointToGlobaldv(lib->activeCsys, xyz, global);
      std::memcpy(xyz, global, sizeof xyz);
    }
  }
  if (number <= 0) return;
  if (pass == 1 && coords) {
    if (!vdm_ANSFilDefineNode(lib, number, xyz)) return;
    // Must follow vdm_ANSFilDefineNode, since nodeCount is then the index of the node just made.
    // The active system's id is attached to that node.
    if (lib->activeCsys && std::strncmp(f1, "R5", 2) != 0) {
      int id = 0;
      vis_CoordSysGetId(lib->activeCsys, &id);
      vis_ConnectSetNodeAssoc(lib->frame.connect, 4, lib->nodeCount, id);
    }
  }
}

// Attaches the active coordinate system to a range of nodes that exist already. With no active
// system there is nothing to attach and the command has no effect.
void vdm_ANSFilNodeRotate(vdm_ANSFil* lib)
{
  if (!lib->activeCsys) return;
  const int first = AnsMeshInt(lib, 1);
  int last = AnsMeshInt(lib, 2);
  int step = AnsMeshInt(lib, 3);
  // A blank end means the first node alone, and a blank or negative step means 1. The range 1, 10,
  // 3 reaches nodes 1, 4, 7 and 10.
  if (last == 0) last = first;
  if (step <= 0) step = 1;
  if (first < 0) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", first);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  int id = 0;
  vis_CoordSysGetId(lib->activeCsys, &id);
  // The counter is wider than int so that n += step cannot overflow when last is near the largest
  // int, which would keep the loop from ending.
  for (long long n = first; n <= last; n += step) {
    int index = 0;
    vis_IdTranIndex(lib->nodeIds, int(n), &index);
    // A number in the range that names no node stops the command with an error. Nodes handled
    // before it keep the system they were given.
    if (index <= 0) {
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", int(n));
      vdm_ANSFilKeywordError(lib, 1);
      return;
    }
    vis_ConnectSetNodeAssoc(lib->frame.connect, 4, index, id);
  }
}

// Returns the system held under number, making a rectangular one when there is none. A new one
// gets no id here, and AnsMeshSelect takes a system without a positive id as not yet defined, so
// whoever defines it must set the id. Null means memory ran out.
vis_CoordSys* vdm_ANSFilFindCoordSys(vdm_ANSFil* lib, int number)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->csysByNumber, number, &data);
  if (data) return static_cast<vis_CoordSys*>(data);
  vis_CoordSys* cs = vis_CoordSysBegin();
  if (!cs) return nullptr;
  vis_CoordSysDef(cs, 1);
  vsy_HashTableInsert(lib->csysByNumber, number, cs);
  return cs;
}

namespace {

vis_CoordSys* AnsMeshSelect(vdm_ANSFil* lib)
{
  const int n = AnsMeshInt(lib, 1);
  // System 0 is the global rectangular one and is represented by null, which the users of
  // activeCsys and elementCsys read as no transformation.
  if (n == 0) return nullptr;
  vis_CoordSys* cs = vdm_ANSFilFindCoordSys(lib, n);
  if (!cs) return nullptr;
  int id = 0;
  vis_CoordSysGetId(cs, &id);
  if (id > 0) return cs;
  // Systems 1 and 2 exist without being defined by the deck, so they are set up on first selection
  // as kit types 2 and 3, cylindrical and spherical. Another number without an id was selected
  // before its definition and is reported.
  if (n == 1 || n == 2) {
    vis_CoordSysDef(cs, n + 1);
    vis_CoordSysSetId(cs, n);
  } else {
    vdm_ANSFilBadLine(lib, -8);
  }
  return cs;
}

}  // namespace

namespace {

// The kit system type of an ANSYS system number (0 to 3) or text; 0 when it
// names none.
int AnsMeshSystemType(int number)
{
  // System number 3 maps to kit type 5 and not 4, so the table cannot be replaced by adding 1 to
  // the number.
  static const int kTypes[] = {1, 2, 3, 5};
  return number >= 0 && number <= 3 ? kTypes[number] : 0;
}

int AnsMeshSystemTypeNamed(const char* text)
{
  // CA and CY need two letters because both start with C. For the others the first letter decides,
  // and the comparison is for capitals only.
  if (std::strncmp(text, "CA", 2) == 0) return 1;
  if (std::strncmp(text, "CY", 2) == 0) return 2;
  if (text[0] == 'S') return 3;
  if (text[0] == 'T') return 5;
  return 0;
}

double AnsMeshReal(vdm_ANSFil* lib, int i)
{
  double v = 0.0;
  vdm_ANSCardReal(lib->cards, i, &v);
  return v;
}

void AnsMeshImproper(vdm_ANSFil* lib, int i)
{
  // The text is written straight into lib->badParameter, so that buffer must be able to hold a
  // whole card field.
  vdm_ANSCardText(lib->cards, i, lib->badParameter);
  vdm_ANSFilKeywordError(lib, 2);
}

void AnsMeshTriad(vdm_ANSFil* lib, int first, double triad[9])
{
  double angles[3] = {AnsMeshReal(lib, first), AnsMeshReal(lib, first + 1),
                      AnsMeshReal(lib, first + 2)};
  int flag = 0;
  vis_RotAnglesToMatdv(triad, 3, angles, &flag);
}

// The archived form: one line sets the origin, the triad or the parameter
// of a system the other lines leave as they were.
void AnsMeshLocalArchived(vdm_ANSFil* lib)
{
  // Fields 2, 3 and 4 are the keyword, the system number and the system type; the data start at
  // field 5. The system is made by whichever of its lines comes first.
  const int n = AnsMeshInt(lib, 3);
  vis_CoordSys* cs = vdm_ANSFilFindCoordSys(lib, n);
  if (!cs) {
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  int current = 0;
  vis_CoordSysInq(cs, &current);
  vis_CoordSysSetId(cs, n);
  const int t = AnsMeshInt(lib, 4);
  const int type = AnsMeshSystemType(t);
  if (type == 0) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", t);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  // The type is repeated on each line of a system, so it is defined again only when it differs
  // from the one it has.
  if (type != current) vis_CoordSysDef(cs, type);
  char sub[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 2, sub);
  double origin[3], triad[9];
  // Both parts are fetched first because they are set together at the end. A LOC line then
  // replaces the origin and keeps the triad, and an ANG line does the reverse.
  vis_CoordSysGetOriginTriaddv(cs, origin, triad);
  if (std::strcmp(sub, "LOC") == 0) {
    vdm_ANSCardReal3(lib->cards, 5, origin);
  } else if (std::strcmp(sub, "ANG") == 0) {
    AnsMeshTriad(lib, 5, triad);
  } else if (std::strcmp(sub, "PRM") == 0) {
    // PRM sets the radius alone and returns, so the origin and triad are not written again.
    vis_CoordSysSetRadiusdv(cs, AnsMeshReal(lib, 5));
    return;
  } else {
    AnsMeshImproper(lib, 2);
    return;
  }
  vis_CoordSysSetOriginTriaddv(cs, origin, triad);
}

}  // namespace

void vdm_ANSFilLocal(vdm_ANSFil* lib)
{
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  if (std::strncmp(f1, "R5", 2) == 0) {
    AnsMeshLocalArchived(lib);
    return;
  }
  // Plain form: field 1 is the number, 2 the type, 3 to 5 the origin, 6 to 8 the angles and 9 the
  // parameter. The whole system is given by one line.
  const int n = AnsMeshInt(lib, 1);
  double origin[3], triad[9];
  vdm_ANSCardReal3(lib->cards, 3, origin);
  AnsMeshTriad(lib, 6, triad);
  const double param = AnsMeshReal(lib, 9);
  // Systems 0 to 10 are the solver's own.
  if (n <= 10) {
    AnsMeshImproper(lib, 1);
    return;
  }
  int ftype = 0;
  vdm_ANSCardFieldType(lib->cards, 2, &ftype);
  int type = 0;
  // Field type 3 is text. The type may be written as a name or a number: CYLIN and 1 both come out
  // as kit type 2.
  if (ftype == 3) {
    char text[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, 2, text);
    type = AnsMeshSystemTypeNamed(text);
  } else {
    type = AnsMeshSystemType(AnsMeshInt(lib, 2));
  }
  if (type == 0) {
    AnsMeshImproper(lib, 2);
    return;
  }
  vis_CoordSys* cs = vdm_ANSFilFindCoordSys(lib, n);
  if (!cs) {
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  vis_CoordSysSetId(cs, n);
  // Unlike in the archived form, the type is set whether or not it changed, since this line
  // supplies the origin, the triad and, for type 5, the radius as well.
  vis_CoordSysDef(cs, type);
  if (type == 5) vis_CoordSysSetRadiusdv(cs, param);
  vis_CoordSysSetOriginTriaddv(cs, origin, triad);
}

void vdm_ANSFilCsys(vdm_ANSFil* lib)
{
  // The selection stays until the next one. It turns the coordinates of plain N commands into
  // global ones and is what vdm_ANSFilNodeRotate attaches.
  lib->activeCsys = AnsMeshSelect(lib);
}

void vdm_ANSFilEsys(vdm_ANSFil* lib)
{
  // This selection is read by the plain E and EN commands. Block and archived elements carry a
  // system number of their own.
  lib->elementCsys = AnsMeshSelect(lib);
}

void vdm_ANSFilElemType(vdm_ANSFil* lib)
{
  const int type = AnsMeshInt(lib, 1);
  int ftype = 0;
  vdm_ANSCardFieldType(lib->cards, 2, &ftype);
  // Starts at 0, which the range check below refuses, so a name for which the catalogue supplies
  // no routine ends in the same error as a bad number.
  int routine = 0;
  char name[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 2, name);
  if (ftype == 3)
    vis_ANSElemTypeFind(name, &routine);
  else
    routine = AnsMeshInt(lib, 2);
  // The catalogue holds routines 1..300 only.
  if (routine < 1 || routine > VIS_ANSELEM_MAXTYPE) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", name);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  int* rec = AnsMeshTypeRecord(lib, type, true);
  if (!rec) return;
  // The record keeps the routine minus one, so users add 1 when they call the catalogue.
  // ET,1,200,5 stores 199 in entry 0 and 5 in entry 1, which is KEYOPT(1).
  rec[0] = routine - 1;
  int n = 0;
  vdm_ANSCardNumFields(lib->cards, &n);
  // Options the command does not list keep what they had if the type was defined before. The
  // second bound keeps a long line inside the record.
  for (int i = 3; i < n && i - 2 < VDM_ANSFIL_TYPEREC; ++i) rec[i - 2] = AnsMeshInt(lib, i);
}

void vdm_ANSFilKeyopt(vdm_ANSFil* lib)
{
  const int k = AnsMeshInt(lib, 2);
  // Entry 0 is the routine and not an option, so k = 0 must not get through. Options outside the
  // record are ignored without an error.
  if (k < 1 || k >= VDM_ANSFIL_TYPEREC) return;
  int* rec = AnsMeshTypeRecord(lib, AnsMeshInt(lib, 1), true);
  if (rec) rec[k] = AnsMeshInt(lib, 3);
}

void vdm_ANSFilDefaultType(vdm_ANSFil* lib, int count, int* value)
{
  // The values are routine numbers minus one, as kept in entry 0 of a type record. Eight nodes in
  // a three-dimensional model give 44, routine 45, while 92 stands for routine 93. A count with no
  // case leaves value as the caller set it.
  switch (count) {
    case 1:
      *value = 20;
      break;
    case 2:
      *value = lib->has3DCoords ? 2 : 207;
      break;
    case 3:
    case 4:
      *value = lib->has3DCoords ? 62 : 41;
      break;
    case 8:
      *value = lib->has3DCoords && lib->activeTshape == 0 ? 44 : 92;
      break;
    case 10:
      *value = 91;
      break;
    case 20:
      *value = 94;
      break;
    default:
      break;
  }
}

// Reads one of two record layouts, by the number in field 1. Layout 19 gives the node count in the
// record; layout 10 does not, so there an element is complete only when the next one starts. Both
// pass each element to vdm_ANSFilAddElement and leave status at the value that ended the reading.
void vdm_ANSFilElemBlock(vdm_ANSFil* lib)
{
  const int layout = AnsMeshInt(lib, 1);
  if (layout != 10 && layout != 19) {
    vdm_ANSCardText(lib->cards, 1, lib->badParameter);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  int start = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &start);
  const int expected = AnsMeshInt(lib, 4);
  int got = 0;
  if (!vdm_ANSFilFormatLine(lib)) return;
  int status = 0;
  // The eight extra places leave room for the node that some routines have added behind a full
  // list.
  int nodes[VDM_ANSFIL_MAXNODE + 8];
  if (layout == 19) {
    bool more = true;
    vdm_ANSCardRead(lib->cards, &status);
    while (more && status == 2) {
      // A negative first field, such as the closing -1, ends the block.
      if (AnsMeshInt(lib, 0) < 0) break;
      lib->activeMaterial = AnsMeshInt(lib, 0);
      lib->activeType = AnsMeshInt(lib, 1);
      lib->activeReal = AnsMeshInt(lib, 2);
      lib->activeSecnum = AnsMeshInt(lib, 3);
      const int csys = AnsMeshInt(lib, 4);
      lib->activeTshape = AnsMeshInt(lib, 7);
      int count = AnsMeshInt(lib, 8);
      const int number = AnsMeshInt(lib, 10);
      // The count comes from the file and later bounds writes into nodes, so it is checked before
      // any node is taken.
      if (count < 0 || count > VDM_ANSFIL_MAXNODE) {
        std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", count);
        vdm_ANSFilKeywordError(lib, 3);
        break;
      }
      const int* rec = AnsMeshActiveRecord(lib, count);
      if (!rec) break;
      std::memset(nodes, 0, sizeof nodes);
      int taken = 0;
      // The first line has room for 8 nodes, in fields 11 to 18. An element of 20 nodes takes its
      // other 12 from the next line, which can hold up to 19.
      for (; taken < count && taken < 8; ++taken) nodes[taken] = AnsMeshInt(lib, 11 + taken);
      // Saved now because the next read replaces the card. Fields 13 and 14 are the places behind
      // the second and third node, where a beam's extra node can stand though the count leaves it
      // out.
      const int f13 = AnsMeshInt(lib, 13), f14 = AnsMeshInt(lib, 14);
      // This read happens even when no node is outstanding. It then fetches the next element's
      // first line, which the outer loop tests and uses.
      vdm_ANSCardRead(lib->cards, &status);
      while (taken < count && status == 2) {
        for (int i = 0; i < 19 && taken < count; ++i) nodes[taken++] = AnsMeshInt(lib, i);
        vdm_ANSCardRead(lib->cards, &status);
      }
      // An element whose record the end of the file cuts is no element.
      if (taken < count && status == 4) break;
      // A line that is no data ends the record before its last nodes: the element would
      // lose them.
      if (taken < count && status == 1) {
        int line = 0;
        vdm_ANSCardLineNumber(lib->cards, 1, &line);
        char text[160];
        std::snprintf(text, sizeof text,
                      "Element %d of the EBLOCK of line %d ends at line %d after %d of its %d "
                      "nodes",
                      number, start, line, taken, count);
        vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_FORMAT, text);
        break;
      }
      const int routine = rec[0] + 1;
      // A triangle of routine 63 repeats its third node to fill four places. Routines 188 and 189
      // get the node saved above appended, so that vdm_ANSFilAddElement sees one node more than
      // the shape needs and takes it as orientation.
      if (routine == 63 && count == 3) nodes[count++] = nodes[2];
      if (routine == 188 && count == 2) nodes[count++] = f13;
      if (routine == 189 && count == 3) nodes[count++] = f14;
      vdm_ANSFilAddElement(lib, number, rec[0], count, nodes, csys);
      ++got;
      if (lib->frame.ierr) more = false;
    }
  } else {
    int pending = 0, csys = 0, count = 0, value = -1;
    for (;;) {
      vdm_ANSCardRead(lib->cards, &status);
      if (status != 2) break;
      const int n = AnsMeshInt(lib, 0);
      // A first field other than 0 means that the pending element has all its nodes. It must be
      // added before activeType and the other attributes are overwritten, because both
      // AnsMeshActiveRecord and vdm_ANSFilAddElement read them.
      if (pending && n != 0) {
        const int* rec = AnsMeshActiveRecord(lib, count);
        if (!rec) break;
        vdm_ANSFilAddElement(lib, pending, value >= 0 ? value : rec[0], count, nodes, csys);
        ++got;
        pending = 0;
        if (lib->frame.ierr) break;
      }
      // Tested after the pending element was added, so the closing negative record still brings in
      // the last element.
      if (n < 0) break;
      if (n > 0) {
        pending = n;
        lib->activeType = AnsMeshInt(lib, 1);
        lib->activeReal = AnsMeshInt(lib, 2);
        lib->activeMaterial = AnsMeshInt(lib, 3);
        csys = AnsMeshInt(lib, 4);
        const int* rec = AnsMeshTypeRecord(lib, lib->activeType, false);
        // A type not defined yet leaves -1. The default can be chosen only when all nodes have
        // been counted, which is why this waits until the element is added.
        value = rec ? rec[0] : -1;
        count = 0;
        std::memset(nodes, 0, sizeof nodes);
      }
      if (!pending) continue;
      // Ten nodes to a line, in fields 5 to 14, and the first 0 ends them. A line with 0 in field
      // 0 continues the pending element and adds to the same list.
      for (int i = 5; i < 15; ++i) {
        const int v = AnsMeshInt(lib, i);
        if (v == 0) break;
        if (count == VDM_ANSFIL_MAXNODE) {
          std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", count + 1);
          vdm_ANSFilKeywordError(lib, 3);
          break;
        }
        nodes[count++] = v;
      }
      if (lib->frame.ierr) break;
    }
  }
  // Back to command reading before any check can leave the function. The checks run in order, and
  // the first that applies has recorded the error.
  vdm_ANSCardSetReadMode(lib->cards, 1);
  if (AnsMeshBlockCut(lib, "EBLOCK", start, status) ||
      AnsMeshBlockBadLine(lib, "EBLOCK", start, status) ||
      AnsMeshBlockShort(lib, "EBLOCK", start, expected, got, "elements") || lib->frame.ierr)
    return;
  vdm_ANSFilNoteBlockEnd(lib, start);
  // A body holds for one block. Elements that follow take their property id as part id until a
  // body is set again.
  lib->bodyId = 0;
}

void vdm_ANSFilElement(vdm_ANSFil* lib, int numbered)
{
  vdm_ANSCard* cards = lib->cards;
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(cards, 1, f1);
  int nodes[VDM_ANSFIL_MAXNODE + 8] = {};
  if (std::strncmp(f1, "R5", 2) == 0) {
    char f2[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(cards, 2, f2);
    if (std::strcmp(f2, "ATTR") != 0) {
      vdm_ANSFilKeywordError(lib, 4);
      return;
    }
    const int count = AnsMeshInt(lib, 3);
    lib->activeMaterial = AnsMeshInt(lib, 4);
    lib->activeType = AnsMeshInt(lib, 5);
    lib->activeReal = AnsMeshInt(lib, 6);
    int number = 0, csys = 0;
    // The early revisions have no section field: the number is field 7 and the system field 8.
    // Later ones put the section in field 7 and the number in field 9.
    if (std::strncmp(f1, "R5.0", 4) == 0 || std::strncmp(f1, "R5.1", 4) == 0) {
      number = AnsMeshInt(lib, 7);
      csys = AnsMeshInt(lib, 8);
    } else {
      lib->activeSecnum = AnsMeshInt(lib, 7);
      csys = AnsMeshInt(lib, 8);
      number = AnsMeshInt(lib, 9);
    }
    if (count == -1) return;
    if (count < 0 || count > VDM_ANSFIL_MAXNODE) {
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", count);
      vdm_ANSFilKeywordError(lib, 3);
      return;
    }
    int got = 0;
    // Nodes follow on further commands, eight to a line in fields 3 to 10, so 20 nodes take three
    // lines. If they stop early the remaining places stay 0.
    while (got < count) {
      int status = 0;
      vdm_ANSCardRead(cards, &status);
      if (status != 1) break;
      for (int i = 3; i < 11 && got < count; ++i) nodes[got++] = AnsMeshInt(lib, i);
    }
    const int* rec = AnsMeshActiveRecord(lib, count);
    if (!rec) return;
    vdm_ANSFilAddElement(lib, number, rec[0], count, nodes, csys);
    return;
  }
  // E carries no number, so the element gets the next one in reading order.
  const int number = numbered ? AnsMeshInt(lib, 1) : lib->elementCount + 1;
  // Unlike blocks and the archived form, plain E and EN have no node count to choose a default
  // type by, so an undefined type is an error here.
  const int* rec = AnsMeshTypeRecord(lib, lib->activeType, false);
  if (!rec) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", lib->activeType);
    vdm_ANSFilKeywordError(lib, 1);
    return;
  }
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, count = 0, flag = 0;
  vis_ANSElemTypeTopology(rec[0] + 1, rec, lib->activeTshape, &shape, &maxi, &maxj, &maxk, &count,
                          &flag);
  // A facet lists as many nodes as the shape its KEYOPT(1) gives.
  AnsMeshFacet(lib, rec[0] + 1, rec, &shape, &maxi, &count);
  if (count <= 0) return;
  if (count > VDM_ANSFIL_MAXNODE) count = VDM_ANSFIL_MAXNODE;
  // EN has the element number in field 1, which moves its nodes one field to the right.
  const int from = numbered ? 2 : 1;
  int got = 0;
  for (; got < count && got < 8; ++got) nodes[got] = AnsMeshInt(lib, from + got);
  // A beam in space may name the node that orients it after its own nodes, and a surface
  // whose type gives it an extra node names that.
  int listed = count;
  int feature = 0, planar = 0, field = 0;
  vis_ANSElemTypeFeature(rec[0] + 1, rec, &feature);
  vis_ANSElemTypePlanar(rec[0] + 1, rec, &planar);
  // For E with a beam of two nodes the orienting node is field 3. The bound keeps the field within
  // the first line, whose last node place is field 9 for EN. The node is put behind the others and
  // raises listed, while count still says how many nodes the continuation lines must fill.
  if (((feature == 4 && planar == 0) || flag) && count + from < 10) {
    vdm_ANSCardFieldType(cards, from + count, &field);
    if (field == 1 && AnsMeshInt(lib, from + count) > 0) {
      nodes[count] = AnsMeshInt(lib, from + count);
      listed = count + 1;
    }
  }
  while (got < count) {
    int64_t pos = 0;
    int line = 0;
    // Position and line are noted before each read, so that a card that turns out not to be EMORE
    // can be given back.
    vdm_ANSCardTell(cards, &pos);
    vdm_ANSCardLineNumber(cards, 1, &line);
    int status = 0;
    vdm_ANSCardRead(cards, &status);
    char k[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(cards, 0, k);
    if (status != 1 || std::strcmp(k, "EMORE") != 0) {
      // A command behind E on its own line is handed out again; one on a
      // further line is read again from the file.
      int now = 0;
      vdm_ANSCardLineNumber(cards, 1, &now);
      if (status != 4 && now == line) {
        vdm_ANSCardUnread(cards);
      } else {
        vdm_ANSCardSeek(cards, pos);
        vdm_ANSCardSetLineNumber(cards, line);
      }
      break;
    }
    for (int i = 1; i < 9 && got < count; ++i) nodes[got++] = AnsMeshInt(lib, i);
  }
  int csys = 0;
  // With no ESYS in force the id is 0, and vdm_ANSFilAddElement then falls back to the system its
  // type implies.
  if (lib->elementCsys) vis_CoordSysGetId(lib->elementCsys, &csys);
  vdm_ANSFilAddElement(lib, number, rec[0], listed, nodes, csys);
}

// Stores one element under the next index. It works from lib's active attributes as well as its
// arguments, so the caller must set these first; value is the routine minus one. The steps build
// on each other: extra nodes are split off, shape and node count settled, collapsed forms mapped
// to kit order, and only then are topology and attributes written.
void vdm_ANSFilAddElement(vdm_ANSFil* lib, int number, int value, int n, const int* given, int csys)
{
  vis_Connect* c = lib->frame.connect;
  const int r = value + 1;
  const int* rec = AnsMeshTypeRecord(lib, lib->activeType, false);
  // Entry k of the record is KEYOPT(k), the catalogue's numbering.
  const int* keyopt = rec;
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, m = 0, flag = 0;
  vis_ANSElemTypeTopology(r, keyopt, lib->activeTshape, &shape, &maxi, &maxj, &maxk, &m, &flag);
  if (n > VDM_ANSFIL_MAXNODE) n = VDM_ANSFIL_MAXNODE;
  // The extra node after the face nodes is no node the face is drawn by: kept to be named.
  // It follows all the face nodes, or the corners alone where a record gives no mid-side
  // node (one node past the corners).
  int extraAt = -1;
  // For a face of 8 nodes with 4 corners, 9 given nodes put the extra one at place 8. Five given
  // nodes are read as the 4 corners and the extra one at place 4, and n is then cut to 4 so that
  // it is not taken for a mid-side node.
  if (flag && (r == 151 || r == 152)) {
    int corners = 0;
    vis_ShapeNumNode(shape, 2, 0, 0, &corners);
    if (n > m)
      extraAt = m;
    else if (m > corners + 1 && n == corners + 1)
      extraAt = corners;
  }
  if (extraAt >= 0 && given[extraAt] > 0) {
    lib->extraNodes.push_back(given[extraAt]);
    ++lib->extraElements;
    vis_ANSElemTypeName(r, lib->extraName);
    if (extraAt < m) n = extraAt;
  }
  int nodes[VDM_ANSFIL_MAXNODE] = {};
  for (int i = 0; i < n; ++i) nodes[i] = given[i];
  int feature = 0, sub = 0, planar = 0, system = 0;
  vis_ANSElemTypeFeature(r, keyopt, &feature);
  vis_ANSElemTypeSubFeature(r, keyopt, &sub);
  vis_ANSElemTypePlanar(r, keyopt, &planar);
  vis_ANSElemTypeSystem(r, keyopt, &system);
  int orient = 0;
  // A beam in space given one node more than its topology has names its orientation by that last
  // node. It is kept aside as an attribute.
  if (feature == 4 && planar == 0 && n == m + 1) orient = nodes[m];
  // A point element may list more nodes than its type states, and all of them are kept.
  if (shape == 0 && m < n) m = n;
  if (m > VDM_ANSFIL_MAXNODE) m = VDM_ANSFIL_MAXNODE;
  if (AnsMeshFacet(lib, r, keyopt, &shape, &maxi, &m)) {
    maxj = maxk = 0;
    // KEYOPT(1) of 0 or 1 is a line in the plane. Values 2 to 7 are lines and faces that count as
    // planar while no node has been found off z = 0; 8 and above are solids and do not.
    if (keyopt[1] <= 1 || (keyopt[1] <= 7 && !lib->has3DCoords)) planar = 2;
  }
  // A target segment of fewer nodes than its type's shape has is the nodes it names: a
  // triangle of three, a line of two, a point of one.
  if ((r == 169 || r == 170) && shape >= 1 && shape <= 3) {
    int corners = 0, k = 0;
    vis_ShapeNumNode(shape, 2, 0, 0, &corners);
    bool midsides = false;
    for (int i = corners; i < m; ++i) midsides = midsides || nodes[i] != 0;
    for (int i = 0; i < corners && i < m; ++i) k += nodes[i] != 0;
    // A four-cornered segment with nodes 5, 6, 7, 0 has k = 3 and becomes shape 2 with m = 3. One
    // with a single node becomes a point with maxi 1. Segments that name a mid-side node are left
    // as they are.
    if (!midsides && k >= 1 && k < corners) {
      int j = 0;
      for (int i = 0; i < m; ++i)
        if (nodes[i]) nodes[j++] = nodes[i];
      for (int i = j; i < m; ++i) nodes[i] = 0;
      shape = k == 3 ? 2 : k == 2 ? 1 : 0;
      maxi = k == 1 ? 1 : 2;
      maxj = maxk = 0;
      m = k;
    }
  }
  if (shape == 0) {
    int k = 0;
    // Zeros are closed up and the count becomes maxi, as a point has no fixed number of nodes: 4,
    // 0, 9 becomes 4, 9 with maxi 2. With no node left maxi is 1.
    for (int i = 0; i < m; ++i)
      if (nodes[i]) nodes[k++] = nodes[i];
    for (int i = k; i < m; ++i) nodes[i] = 0;
    m = k;
    maxi = k > 0 ? k : 1;
  } else if (maxi == 3) {
    const int corners = AnsMeshCornerCount(shape);
    bool any = false;
    for (int i = corners; i < m; ++i) any = any || nodes[i] != 0;
    // With all mid-side places 0 the element is the linear form of its shape. This comes before
    // the test for collapsed forms, which then sees the corners alone.
    if (!any) {
      maxi = 2;
      m = corners;
    }
  }
  int form = 0;
  // A form other than 0 means that repeated nodes make the element a simpler shape. Topology, node
  // order and count are then all replaced to match that form; otherwise the nodes go over
  // unchanged.
  vdm_ANSCardDegenerate(r, keyopt, shape, &form, m, nodes);
  int kit[VDM_ANSFIL_MAXNODE] = {};
  if (form) {
    vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
    vis_ANSElemMapNodes(0, form, &m, nodes, kit);
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &m);
  } else {
    std::memcpy(kit, nodes, sizeof kit);
  }
  vis_ANSElemMidsideMask(shape, &m, &maxi, &maxj, kit);
  if (shape == 0 && maxi <= 0) maxi = 1;
  // The count is raised only after the kit has accepted topology and nodes, so a failed element
  // does not take an index.
  const int e = lib->elementCount + 1;
  vis_ConnectSetTopology(c, e, shape, maxi, maxj, maxk);
  vis_ConnectSetElemNode(c, e, kit);
  if (vis_ConnectError(c)) {
    vdm_LibFrameFail(&lib->frame, "vdm_ANSFil_ReadInput", SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  lib->elementCount = e;
  vis_IdTranSetId(lib->elementIds, e, number);
  if (feature == 2) lib->hasThickness = 1;
  // One planar element makes the whole model two-dimensional, and the last one read decides
  // planarOption.
  if (planar) {
    lib->planarOption = planar;
    lib->modelDimension = 2;
  }
  char name[9] = "";
  vis_ANSElemTypeName(r, name);
  int32_t words[2] = {0, 0};
  // The name's first eight characters are packed into two integers because element attributes are
  // integers: SHELL181 is kept as SHEL in attribute 31 and L181 in 32. Shorter names are filled
  // with zero bytes.
  std::memcpy(words, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
  vis_ConnectSetElemAssoc(c, 8, e, lib->activeType);
  vis_ConnectSetElemAssoc(c, 31, e, words[0]);
  vis_ConnectSetElemAssoc(c, 32, e, words[1]);
  vis_ConnectSetElemAssoc(c, 0, e, feature);
  vis_ConnectSetElemAssoc(c, 12, e, sub);
  vis_ConnectSetElemAssoc(c, VIS_USERID, e, number);
  // The mixed displacement-pressure form of the structural continuum types (KEYOPT(6) = 1)
  // is kept as the element's technology 8 (1 a rod, 2 reduced integration, 4 a linear brick of
  // the decks), which the writers take for a hybrid element.
  if (keyopt && feature == 1 && keyopt[6] == 1 &&
      (r == 182 || r == 183 || r == 185 || r == 186 || r == 187))
    vis_ConnectSetElemAssoc(c, 11, e, 8);
  // A system given with the element goes before the one its type implies.
  const int sys = csys ? csys : system;
  vis_ConnectSetElemAssoc(c, 4, e, sys);
  if (sys) {
    vis_ConnectSetElemAssoc(c, 13, e, sys);
    vis_ConnectSetElemAssoc(c, 14, e, 1);
    lib->hasElemCsysIds = 1;
  }
  vis_ConnectSetElemAssoc(c, 15, e, form);
  vis_ConnectSetElemAssoc(c, 16, e, r);
  // A negative shape on a target segment is the number of another element with its sign changed.
  // It is kept in attribute 17 for vdm_ANSFilFixTargets, which reads it together with the routine
  // in attribute 16.
  if ((r == 169 || r == 170) && lib->activeTshape < 0) {
    ++lib->negShapeCount;
    vis_ConnectSetElemAssoc(c, 17, e, lib->activeTshape);
  }
  const int prop = AnsMeshProperty(lib);
  vis_ConnectSetElemAssoc(c, 2, e, prop);
  if (planar > 0) vis_ConnectSetElemAssoc(c, 25, e, planar);
  // The part is the current body if there is one, otherwise the property id, so elements outside a
  // body are grouped by their attributes.
  vis_ConnectSetElemAssoc(c, 3, e, lib->bodyId ? lib->bodyId : prop);
  if (lib->bodyId && lib->bodyName[0]) vis_ConnectSetPartName(c, lib->bodyId, lib->bodyName);
  vis_ConnectSetElemAssoc(c, 1, e, lib->activeMaterial);
  if (orient) {
    lib->hasElemAttr30 = 1;
    vis_ConnectSetElemAssoc(c, 30, e, orient);
  }
  int fam[5] = {};
  vis_ANSElemTypeDof(r, &fam[0], &fam[1], &fam[2], &fam[3], &fam[4]);
  // The flags add up over all elements and are not cleared here. The first family switches on
  // degrees of freedom 0 to 5, the second 6 and the third 7; the other two set just their own
  // flag.
  for (int i = 0; i < 5; ++i)
    if (fam[i] == 1) lib->elemFamilyFlags[i] = 1;
  if (lib->elemFamilyFlags[0])
    for (int i = 0; i < 6; ++i) lib->dofFlags[i] = 1;
  if (lib->elemFamilyFlags[1]) lib->dofFlags[6] = 1;
  if (lib->elemFamilyFlags[2]) lib->dofFlags[7] = 1;
}

// Gives target segments that refer to another element the topology of the matching side of it. It
// must run after all elements are in, because the element referred to may come later in the deck
// than the segment.
void vdm_ANSFilFixTargets(vdm_ANSFil* lib)
{
  vis_Connect* c = lib->frame.connect;
  // Set for the length of the search and back to 0 at the end. The loop has no return, and one
  // added there would have to reset it too.
  vis_ConnectSetParami(c, 22, 1);
  for (int e = 1; e <= lib->elementCount; ++e) {
    int r = 0, t = 0;
    vis_ConnectElemAssoc(c, 16, 1, &e, &r);
    vis_ConnectElemAssoc(c, 17, 1, &e, &t);
    // Attribute 17 is written for negative shapes alone, so a value of 0 or more means there is
    // nothing to resolve.
    if ((r != 169 && r != 170) || t >= 0) continue;
    int n = 0, nodes[VIS_ANSELEM_MAXNODE * 4];
    vis_ConnectElemNode(c, e, &n, nodes);
    const int d = r == 169 ? 2 : 3;
    int u = 0;
    // The shape -57 refers to the element the deck numbers 57, which is turned into an index here.
    // If there is none, the segment keeps the topology it has.
    vis_IdTranIndex(lib->elementIds, -t, &u);
    if (u <= 0) continue;
    int faces = 0;
    vis_ConnectElemNum(c, d, u, &faces);
    for (int j = 1; j <= faces; ++j) {
      int fn = 0, fnodes[VIS_ANSELEM_MAXNODE * 4];
      vis_ConnectElemCon(c, d, u, j, &fn, fnodes);
      // A side matches when it has the same number of nodes and each node of the segment occurs in
      // it. Their order does not matter, since the two may be numbered from different corners or
      // in opposite directions.
      if (fn != n) continue;
      bool all = true;
      for (int a = 0; a < n && all; ++a) {
        bool found = false;
        for (int b = 0; b < fn && !found; ++b) found = fnodes[b] == nodes[a];
        all = found;
      }
      if (!all) continue;
      int shape = 0, maxi = 0, maxj = 0;
      vis_ConnectElemTopo(c, d, u, j, &shape, &maxi, &maxj);
      // Only the topology is replaced, the segment's own node order stays. The first matching side
      // ends the search.
      vis_ConnectSetTopology(c, e, shape, maxi, maxj, 0);
      break;
    }
  }
  vis_ConnectSetParami(c, 22, 0);
}

}  // extern "C"
