#include "vdm/vdm_D3DLib.h"

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_D3DLibio.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Dataset_p.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_ReaderRecords.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_Path.h"
#include "vsy/vsy_PrintFile.h"
#include "writers/vis_D3DFwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kD3Read = "vdm_D3DLib_OpenLSTC3D";
constexpr int kD3Blank = 0x20202020;  // four blank characters read as an integer
constexpr int kD3FurtherSolvers = 67108864;
constexpr int kD3Letters = 26;
constexpr int kD3SearchNames = 25;

// The element classes the library defines, with the values of ELEM.TYPE.E,
// ELEM.SPEC.E and ERS.CID.E.
enum D3Class { kD3Solid = 0, kD3TShell = 1, kD3Shell = 2, kD3Beam = 3, kD3Sph = 9, kD3Des = 11 };
struct D3ClassRow {
  const char* name;
  const char* description;
  int type, spec, cid;
};
constexpr D3ClassRow kD3Classes[12] = {
    {"SOLID", "Solid", 1, 0, 0},
    {"TSHELL", "Thick Shell", 1, 2, 0},
    {"SHELL", "Shell", 2, 0, -9},
    {"BEAM", "Beam", 4, 0, -20},
    {"DISCRETE", "Discrete Spring or Damper", 9, 0, -9},
    {"MASS", "Lumped Mass", 13, 1, 0},
    {"INERTIA", "Lumped Inertia", 13, 1, 0},
    {"SEATBELT", "Seat Belt", 9, 7, -9},
    {"PLOTEL", "Plot", 12, 0, 0},
    {"SPH", "Lumped Mass", 13, 1, 0},
    {"PARTICLE", "Particle", 13, 1, 0},
    {"DES", "Discrete Sphere", 13, 1, 0},
};

// The decoded control words (the names are those Print shows).
struct D3Control {
  int numnp, numel, ndim, nfree, narbs, nummat, nel8, nelt, nel4, nel2;
  int nv3d, nv3dt, nv2d, nv1d, nt3d, nt3dt, nt2d, nt1d, neiph, neips, maxint;
  int ioshl[4];
  int istrn;
  int filetype, nglbv, it, iu, iv, ia, tensolid, nmsph, npefg, ialemat;
  int ncfdv1, ncfdv2, numfluid, deletion, beamip, analysis, extra, numrbe;
};

}  // namespace

struct vdm_D3DLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  vdm_D3DLibio* io;
  vis_GProp* gprop;
  vis_GridFun* gridfun;
  vsy_HashTable* elemdat;
  std::vector<int> sections[2];  // per element: section code, strain section code
  int64_t sectionpoints[2];      // the points the section tables count; -1 until counted
  vdm_D3DLib* parent;
  int search[2];  // swforc, ncforc searched for
  int parse[2];
  float version;
  char versiontext[32];
  char path[1024];
  char title[41];
  int words[64];
  D3Control c;
  int letters[2];
  int64_t elemlen;
  int64_t values[3];  // stress, plastic strain and strain values of the sectioned datasets
  // What the geometry tells of each state's layout.
  int64_t furthernodal;                                // words of further-solver nodal data
  std::vector<std::pair<int, int64_t>> furtherblocks;  // kind 15/16 and per-node size
  std::vector<int> desgroups;                          // header words 1, 2, 7 and 8 of every group
  int airbags, airbagvalues, airbagrecords;
  int strains;  // a strain section table ("ELEM.SECT.E:1") is kept
  // The companions of the force files' datasets: id lists, step lists, time lists.
  vsy_Dictionary* companions[3];
  int counters[3];
  std::vector<float> swforc;  // per step, weld and column of "swforc"
  int welds;
  std::vector<float> times;  // of the states walked
  // A time-history database: the range words after the control words (nodes, then solids,
  // beams, shells, thick shells) and, per state, where its node block starts.
  std::vector<int> thranges;
  std::vector<std::pair<int, int64_t>> thstates;
  std::vector<int> mattypes, alemats, matorder, shellmats, sphsizes;
  std::vector<vdm_D3DLib*> children;
  // The datasets' position records, made a block at a time (a walk declares thousands);
  // locfree of the last block's are still to be given.
  std::vector<vdm_D3DLoc*> locblocks;
  int locfree = 0;
};

namespace {

vdm_D3DLib* D3Self(vdm_LibFrame* f)
{
  return static_cast<vdm_D3DLib*>(f->self);
}

vdm_D3DLib* D3Current(vdm_D3DLib* p)
{
  return D3Self(p->frame.current);
}

int D3Word(const vdm_D3DLib* p, int number)
{
  return p->words[number - 1];
}

int D3BlankZero(int v)
{
  return v == kD3Blank ? 0 : v;
}

int64_t D3SatAdd(int64_t a, int64_t b)
{
  return a > INT64_MAX - b ? INT64_MAX : a + b;
}

// The words of the open member that are still to be read.
int64_t D3WordsLeft(vdm_D3DLib* p)
{
  int size = 1, swap = 0, half = 0, member = 0;
  int64_t pos = 0;
  vdm_D3DLibioInq(p->io, &size, &swap, &half);
  vdm_D3DLibioGetPos(p->io, &member, &pos);
  const int64_t left = vdm_D3DLibioMemberSize(p->io) - pos;
  return left > 0 ? left / (4 * size) : 0;
}

// The words of the open member and of the members after it, counted until `want`: a
// state may begin in one member and end in the next.
int64_t D3StateWordsLeft(vdm_D3DLib* p, int64_t want)
{
  return vdm_D3DLibioWordsAhead(p->io, want);
}

// A member passed over because it is no regular file fails the walk, naming it; true when
// there was none.
bool D3NoRefusedMember(vdm_D3DLib* p)
{
  const char* refused = vdm_D3DLibioRefused(p->io);
  if (!refused[0]) return true;
  vdm_LibFrameFailText(&p->frame, kD3Read, SYS_ERROR_FILE, "not a regular file= %s", refused);
  return false;
}

// The geometry reader: a failure stops the walk, reported once.
struct D3Reader {
  vdm_D3DLib* p;
  bool failed = false;
  bool invalid = false;

  bool Fail(int code, const char* message)
  {
    if (!failed) vdm_LibFrameFail(&p->frame, kD3Read, code, message);
    failed = true;
    return false;
  }
  // A count taken from the file that the rest of the member must hold.
  // A count taken from the file: a negative one is a damaged control word (the library
  // closes again), one beyond the words left a database cut short (what was read stays).
  bool Fits(int64_t count, int word)
  {
    if (failed) return false;
    if (count < 0) {
      char msg[64];
      vsy_CFormatString(msg, sizeof msg, "Control word= %d", word);
      invalid = true;
      return Fail(SYS_ERROR_FORMAT, msg);
    }
    if (count > D3WordsLeft(p)) return Ended();
    return true;
  }
  // The member ends before what the geometry still needs: where it ends, in which file.
  bool Ended()
  {
    char msg[160];
    vsy_CFormatString(msg, sizeof msg, "File %s ends early at byte %lld inside the geometry",
                      vdm_D3DLibioShortName(p->io),
                      static_cast<long long>(vdm_D3DLibioMemberSize(p->io)));
    return Fail(SYS_ERROR_FORMAT, msg);
  }
  bool Read(int64_t count, int type, void* values)
  {
    if (failed) return false;
    if (count <= 0) return true;
    if (vdm_D3DLibioRead(p->io, count, type, values) != 0)
      return count > D3WordsLeft(p) ? Ended() : Fail(SYS_ERROR_FORMAT, "Read geometry");
    return true;
  }
  bool Ints(int64_t count, std::vector<int>& out)
  {
    if (failed) return false;
    if (count > D3WordsLeft(p)) return Ended();
    // Every word is read over what the vector held.
    out.resize(size_t(count > 0 ? count : 0));
    return Read(count, 1, out.data());
  }
  bool Int(int* value)
  {
    *value = 0;
    return Read(1, 1, value);
  }
  bool Skip(int64_t count)
  {
    if (failed) return false;
    if (count <= 0) return true;
    if (count > D3WordsLeft(p)) return Ended();
    if (vdm_D3DLibioSkip(p->io, count) != 0) return Fail(SYS_ERROR_FORMAT, "Read geometry");
    return true;
  }
};

// The title: the raw characters of words 1 to 10 as they lie in the file.
void D3Title(vdm_D3DLib* p)
{
  int size = 1, swap = 0, half = 0;
  vdm_D3DLibioInq(p->io, &size, &swap, &half);
  for (int k = 0; k < 10; ++k) {
    unsigned char b[4];
    std::memcpy(b, &p->words[k], 4);
    if (swap) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    std::memcpy(p->title + 4 * k, b, 4);
  }
  p->title[40] = 0;
  int n = 40;
  while (n > 0 && (p->title[n - 1] == ' ' || p->title[n - 1] == '\r' || p->title[n - 1] == '\n' ||
                   p->title[n - 1] == 0))
    p->title[--n] = 0;
}

void D3Derive(vdm_D3DLib* p)
{
  D3Control& c = p->c;
  c = D3Control{};
  c.filetype = D3Word(p, 12);
  c.numnp = D3Word(p, 17);
  c.nglbv = D3Word(p, 19);
  c.it = D3Word(p, 20);
  c.iu = D3Word(p, 21);
  c.iv = D3Word(p, 22);
  c.ia = D3Word(p, 23);
  const int nel8 = D3Word(p, 24);
  c.tensolid = nel8 < 0;
  c.nel8 = nel8 < 0 ? (nel8 == INT32_MIN ? -1 : -nel8) : nel8;
  c.nv3d = D3Word(p, 28);
  c.nel2 = D3Word(p, 29);
  c.nv1d = D3Word(p, 31);
  c.nel4 = D3Word(p, 32);
  c.nv2d = D3Word(p, 34);
  c.neiph = D3Word(p, 35);
  c.neips = D3Word(p, 36);
  c.nmsph = D3Word(p, 38);
  c.narbs = D3Word(p, 40);
  c.nelt = D3Word(p, 41);
  c.nv3dt = D3Word(p, 43);
  for (int k = 0; k < 4; ++k) {
    const int v = D3Word(p, 44 + k);
    c.ioshl[k] = v == 0 || v == 1000 ? 1 : 0;
  }
  c.ialemat = D3BlankZero(D3Word(p, 48));
  c.ncfdv1 = D3BlankZero(D3Word(p, 49));
  c.ncfdv2 = D3BlankZero(D3Word(p, 50));
  c.numfluid = D3Word(p, 53);
  c.npefg = D3Word(p, 55);
  c.extra = D3Word(p, 58);
  c.ndim = 3;
  c.nfree = 6;
  c.nt3d = c.nv3d;
  c.nt3dt = c.nv3dt;
  c.nt2d = c.nv2d;
  c.nt1d = c.nv1d;
  const int64_t nummat = int64_t(D3Word(p, 25)) + D3Word(p, 42) + D3Word(p, 33) + D3Word(p, 30);
  c.nummat = nummat > INT32_MAX || nummat < INT32_MIN ? -1 : int(nummat);
  const int64_t maxint = D3Word(p, 37);
  int64_t points = maxint;
  if (maxint < -10000) {
    c.deletion = 2;
    points = -maxint - 10000;
  } else if (maxint < 0) {
    c.deletion = 1;
    points = -maxint;
  }
  if (points > 10000) points -= 10000;
  c.maxint = int(points);
  const int64_t shellwords = int64_t(c.maxint) * (6 * c.ioshl[0] + c.ioshl[1] + int64_t(c.neips)) +
                             8 * c.ioshl[2] + 4 * c.ioshl[3];
  c.istrn = int64_t(c.nv2d) - shellwords > 1 ? 1 : 0;
  c.beamip = c.nv1d > 6 ? (c.nv1d - 6) / 5 : 0;
  const bool thermal = c.it % 10 != 0 && c.iv != 0 && c.iu == 0 && c.ia == 0 && c.nv3d == 0 &&
                       c.nv2d == 0 && c.nv1d == 0 && (c.nelt == 0 || c.nv3dt == 0);
  c.analysis = thermal ? 2 : 1;
}

// The counts every later step trusts: not negative, and an element total that
// fits the kit's numbering.
bool D3CheckCounts(vdm_D3DLib* p, D3Reader& r)
{
  const D3Control& c = p->c;
  const struct {
    int value, word;
  } counts[] = {{c.numnp, 17},       {c.nglbv, 19},       {c.nel8, 24},        {D3Word(p, 25), 25},
                {c.nv3d, 28},        {c.nel2, 29},        {D3Word(p, 30), 30}, {c.nv1d, 31},
                {c.nel4, 32},        {D3Word(p, 33), 33}, {c.nv2d, 34},        {c.neiph, 35},
                {c.neips, 36},       {c.nmsph, 38},       {c.narbs, 40},       {c.nelt, 41},
                {D3Word(p, 42), 42}, {c.nv3dt, 43},       {c.ialemat, 48},     {c.extra, 58}};
  for (const auto& k : counts)
    if (k.value < 0) return r.Fits(-1, k.word);
  if (c.nummat < 0) return r.Fits(-1, 25);
  const int64_t numel = int64_t(c.nel8) + c.nelt + c.nel2 + c.nel4 + c.nmsph;
  if (numel > INT32_MAX / 2) return r.Fits(-1, 24);
  return true;
}

void D3Warn(const std::string& message);

// The shell flags of words 44-47 say which of a shell's values each state holds; the
// per-element counts of words 34 (thin shells) and 43 (thick shells) are those values.
// A flag that is neither 999 nor 1000, or a count the flags do not add up to, reads the
// shells' values out of step: the open goes on (the geometry is whole) with a warning.
void D3CheckShellFlags(vdm_D3DLib* p)
{
  const D3Control& c = p->c;
  for (int k = 0; k < 4; ++k) {
    const int v = D3Word(p, 44 + k);
    if (v != 0 && v != 999 && v != 1000)
      D3Warn("Header word " + std::to_string(44 + k) + " holds " + std::to_string(v) +
             ", neither 999 nor 1000: the shell results may be read wrongly");
  }
  // Thick shells hold the points' values and strains, thin ones their resultants too.
  const int64_t points =
      int64_t(c.maxint) * (6 * c.ioshl[0] + c.ioshl[1] + int64_t(c.neips)) + 12 * c.istrn;
  const struct {
    int64_t elements, count, flags;
    int word;
    const char* kind;
  } shells[] = {
      {int64_t(c.nel4) - c.numrbe, c.nv2d, points + 8 * c.ioshl[2] + 4 * c.ioshl[3], 34, "shell"},
      {c.nelt, c.nv3dt, points, 43, "thick shell"}};
  for (const auto& s : shells)
    if (s.elements > 0 && s.count != s.flags)
      D3Warn("Header word " + std::to_string(s.word) + " gives " + std::to_string(s.count) +
             " values per " + s.kind + ", the shell flags " + std::to_string(s.flags) + ": the " +
             s.kind + " results may be read wrongly");
}

int D3SectionCode(const D3Control& c, int elemclass)
{
  int code = 0;
  if ((elemclass == kD3Shell || elemclass == kD3TShell) && (c.ioshl[0] || c.ioshl[1]))
    vsy_PackTypeNum(c.maxint < 4 ? 3 : 4, c.maxint, &code);
  else if (elemclass == kD3Beam && c.beamip > 0)
    vsy_PackTypeNum(4, c.beamip, &code);
  else
    vsy_PackTypeNum(0, 1, &code);
  return code;
}

// The association types an element receives, in the order of D3Mesh::assoc.
constexpr int kD3ElemAssoc[6] = {VIS_FEATYPE, 12, 4, VIS_USERID, VIS_MATLID, VIS_PARTID};
enum { kD3Type, kD3Spec, kD3Cid, kD3Eid, kD3Mid, kD3Part };

// Defines element e of a class: topology and nodes at once, the associations gathered and
// handed to the mesh in one go by Flush (also when the geometry stops early).
struct D3Mesh {
  vdm_D3DLib* p;
  vis_Connect* connect;
  int next = 0;   // the last element number given
  int nodes = 0;  // the nodes defined so far
  // Per element its class (kD3Undefined before it is defined), with kD3Ale for a solid of
  // an ALE material: type, kind and class follow from it.
  static constexpr unsigned char kD3Undefined = 0xff, kD3Ale = 0x80;
  std::vector<unsigned char> kinds;
  std::vector<int> materials;  // the material and part of each element
  std::vector<int> eids;       // the user ids, empty while they are the element numbers
  std::vector<int> nodeids;    // NID.N of every node defined

  // `elements`: the elements the control words announce, of which the file holds the
  // records; the element tables are sized for them at once rather than grown on the way.
  D3Mesh(vdm_D3DLib* lib, vis_Connect* mesh, int numnp, int64_t elements)
      : p(lib), connect(mesh), nodes(numnp)
  {
    nodeids.resize(size_t(numnp));
    for (int k = 0; k < numnp; ++k) nodeids[size_t(k)] = k + 1;
    // Reserved, not cleared: the elements come in order, each appending its values.
    const size_t n = size_t(std::max<int64_t>(0, std::min<int64_t>(elements, INT32_MAX)));
    kinds.reserve(n);
    materials.reserve(n);
    for (int t = 0; t < (p->strains ? 2 : 1); ++t) {
      p->sections[t].clear();
      p->sections[t].reserve(n);
    }
  }
  ~D3Mesh() { Flush(); }
  D3Mesh(const D3Mesh&) = delete;
  D3Mesh& operator=(const D3Mesh&) = delete;

  // Element records that name a material the header does not count, or a beam that names
  // one node at both ends: the first of each and how many, said once the elements are read.
  struct Odd {
    int first = 0, value = 0, count = 0;
    void Note(int e, int v)
    {
      if (count++ == 0) first = e, value = v;
    }
  } badmaterial, onenodebeam;
  void NoteMaterial(int e, int material)
  {
    if (material < 1 || (p->c.nummat > 0 && material > p->c.nummat)) badmaterial.Note(e, material);
  }

  void Flush()
  {
    if (!connect) return;
    if (badmaterial.count > 0)
      D3Warn("Element " + std::to_string(badmaterial.first) + " names material " +
             std::to_string(badmaterial.value) + ", not one of the " + std::to_string(p->c.nummat) +
             " materials of the header (" + std::to_string(badmaterial.count) + " elements do so)");
    if (onenodebeam.count > 0)
      D3Warn("Beam " + std::to_string(onenodebeam.first) + " names node " +
             std::to_string(onenodebeam.value) + " at both ends (" +
             std::to_string(onenodebeam.count) + " beams do so)");
    FlushRun();
    if (next > 0) {
      kinds.resize(size_t(next), kD3Undefined);
      materials.resize(size_t(next), 0);
      // One table at a time in one buffer, each value written before it is handed over:
      // type, kind and class from the element's class, then the element numbers as user ids
      // unless the file gave its own.
      const size_t count = size_t(next);
      std::unique_ptr<int[]> column(new (std::nothrow) int[count]);
      if (!column) {
        vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_MEMORY, "Creation Failure");
        connect = nullptr;
        return;
      }
      for (int t = kD3Type; t <= kD3Cid; ++t) {
        for (size_t i = 0; i < count; ++i) {
          const unsigned char k = kinds[i];
          if (k == kD3Undefined) {
            column[i] = 0;
            continue;
          }
          const D3ClassRow& row = kD3Classes[k & ~kD3Ale];
          column[i] = t == kD3Type ? row.type : t == kD3Cid ? row.cid : k & kD3Ale ? 1 : row.spec;
        }
        vis_ConnectSetElemAssocArray(connect, kD3ElemAssoc[t], next, column.get());
      }
      if (eids.empty()) {
        for (size_t i = 0; i < count; ++i) column[i] = kinds[i] == kD3Undefined ? 0 : int(i) + 1;
        vis_ConnectSetElemAssocArray(connect, kD3ElemAssoc[kD3Eid], next, column.get());
      } else {
        eids.resize(count, 0);
        vis_ConnectSetElemAssocArray(connect, kD3ElemAssoc[kD3Eid], next, eids.data());
      }
      vis_ConnectSetElemAssocArray(connect, kD3ElemAssoc[kD3Mid], next, materials.data());
      vis_ConnectSetElemAssocArray(connect, kD3ElemAssoc[kD3Part], next, materials.data());
    }
    if (!nodeids.empty())
      vis_ConnectSetNodeAssocArray(connect, VIS_USERID, int(nodeids.size()), nodeids.data());
    connect = nullptr;
  }
  // The value of element e in a per-element table: the next element appends it, one
  // further on leaves zeros between.
  static void Put(std::vector<int>& v, int e, int value)
  {
    const size_t at = size_t(e - 1);
    if (at < v.size()) {
      v[at] = value;
      return;
    }
    if (at > v.size()) v.resize(at, 0);
    v.push_back(value);
  }
  // The element numbers as user ids of the elements defined so far.
  void SerialIds()
  {
    eids.resize(kinds.size());
    for (size_t i = 0; i < eids.size(); ++i) eids[i] = kinds[i] == kD3Undefined ? 0 : int(i) + 1;
  }
  void SetUserId(int e, int id)
  {
    if (eids.empty()) SerialIds();
    Put(eids, e, id);
  }
  void SetMaterial(int e, int material) { Put(materials, e, material); }

  bool NodesInRange(int e, const int* list, int n)
  {
    for (int k = 0; k < n; ++k)
      if (list[k] < 1 || list[k] > nodes) {
        p->frame.ierr = vdm_ReportUndefinedConnection(nullptr, e, list[k], kD3Read);
        return false;
      }
    return true;
  }
  // Elements of one shape that follow each other are handed to the mesh as one run; the
  // run is stored before anything else asks the mesh about its elements. A run ends where
  // the mesh's node-list block does, so a block of one shape is filled in one go.
  static constexpr int kRunMax = kConnectBlock;
  int runfirst = 0, runcount = 0, runshape = 0, runorder = 0, runnodes = 0;
  // Room for runcap lists of up to 10 nodes, made with the first run: as many as the file
  // announces elements (at least 256), no more than a block, so that a small database does
  // not clear a whole block's lists.
  int runcap = 0;
  std::vector<int> runlists;

  void FlushRun()
  {
    if (runcount > 0)
      vis_connect::SetElemRun(connect, runfirst, runcount, runshape, runorder, 0, 0,
                              runlists.data());
    runcount = 0;
  }
  void Topology(int e, int shape, int order, const int* nodes)
  {
    if (runcount > 0 && (shape != runshape || order != runorder || e != runfirst + runcount ||
                         ((e - 1) & (kRunMax - 1)) == 0 || runcount == runcap))
      FlushRun();
    if (runcount == 0) {
      // Points and shapes of no fixed node count go one by one.
      runnodes = 0;
      if (shape >= 1 && shape <= 7) vis_ShapeNumNode(shape, order, 0, 0, &runnodes);
      if (runnodes <= 0 || runnodes > 10) {
        vis_ConnectSetTopology(connect, e, shape, order, 0, 0);
        vis_ConnectSetElemNode(connect, e, nodes);
        return;
      }
      runfirst = e;
      runshape = shape;
      runorder = order;
    }
    if (runlists.empty()) {
      runcap = int(std::min<size_t>(kRunMax, std::max<size_t>(kinds.capacity(), 256)));
      runlists.resize(size_t(runcap) * 10);
    }
    std::memcpy(&runlists[size_t(runcount) * size_t(runnodes)], nodes,
                sizeof(int) * size_t(runnodes));
    ++runcount;
  }

  void Define(int elemclass, int e, int material, int shape, int order, const int* nodes)
  {
    Topology(e, shape, order, nodes);
    unsigned char kind = static_cast<unsigned char>(elemclass);
    if (elemclass == kD3Solid && !p->alemats.empty() &&
        std::binary_search(p->alemats.begin(), p->alemats.end(), material))
      kind |= kD3Ale;
    if (size_t(e) > kinds.size() + 1) kinds.resize(size_t(e) - 1, kD3Undefined);
    if (size_t(e) <= kinds.size())
      kinds[size_t(e - 1)] = kind;
    else
      kinds.push_back(kind);
    if (!eids.empty()) Put(eids, e, e);
    Put(materials, e, material);
    const D3ClassCodes& k = Codes(elemclass);
    Put(p->sections[0], e, k.section);
    if (p->strains) Put(p->sections[1], e, k.strain);
    // Values of the sectioned datasets: stress, plastic strain, strain.
    p->values[0] += 6 * k.points;
    p->values[1] += k.points;
    p->values[2] += k.strainvalues;
    if (e > next) next = e;
  }

  // The section codes and value counts of a class, the same for all its elements.
  struct D3ClassCodes {
    bool made = false;
    int section = 0, strain = 0;
    int64_t points = 1, strainvalues = 6;
  };
  D3ClassCodes classcodes[12];
  const D3ClassCodes& Codes(int elemclass)
  {
    D3ClassCodes& k = classcodes[elemclass];
    if (k.made) return k;
    const D3Control& c = p->c;
    const bool shell = elemclass == kD3Shell || elemclass == kD3TShell;
    k.section = D3SectionCode(c, elemclass);
    if (shell)
      vsy_PackTypeNum(2, 2, &k.strain);
    else if (elemclass == kD3Beam)
      k.strain = D3SectionCode(c, kD3Beam);
    else
      vsy_PackTypeNum(0, 1, &k.strain);
    k.points = 1;
    if (shell) k.points = c.maxint;
    if (elemclass == kD3Beam) k.points = c.beamip > 0 ? c.beamip : 1;
    k.strainvalues = shell ? 12 : 6 * k.points;
    k.made = true;
    return k;
  }
};

// The 8-node record of a solid or thick shell; false after the report.
bool D3EightNode(D3Mesh& m, int elemclass, int e, const int* w, bool tensolid)
{
  int nodes[10];
  std::memcpy(nodes, w, 8 * sizeof(int));
  if (!m.NodesInRange(e, nodes, 8)) return false;
  m.NoteMaterial(e, w[8]);
  if (tensolid) {
    // Positions 8 and 10 come with the extra words after the user ids.
    const int list[10] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], 0, w[7], 0};
    m.Define(elemclass, e, w[8], 4, 3, list);
    return true;
  }
  int shape = 7;
  vis_D3DFwtElemShape(elemclass, &shape, nodes);
  m.Define(elemclass, e, w[8], shape, 0, nodes);
  return true;
}

}  // namespace

namespace {

enum D3Outcome { kD3Done, kD3Stopped, kD3KeepOpen, kD3Closed };

// The word after the 8-word header of a discrete-sphere group.
int D3GroupWord(const std::vector<int>& heads, int words, int group, int k)
{
  return heads[size_t(group) * size_t(words) + size_t(k)];
}

bool D3Nodes(vdm_D3DLib* p, D3Reader& r, vis_Connect* connect, int first, int count)
{
  // The whole nodes the file still holds are read and kept when the run is cut short.
  const int64_t whole = std::min<int64_t>(count, D3WordsLeft(p) / 3);
  // In pieces that stay in the cache on their way into the mesh; a mesh of double
  // coordinates takes the single values widened, as one by one.
  constexpr int64_t kPiece = 16384;
  std::vector<float> xyz(size_t(std::min(std::max<int64_t>(whole, 0), kPiece)) * 3);
  for (int64_t k = 0; k < whole; k += kPiece) {
    const int64_t n = std::min(kPiece, whole - k);
    if (!r.Read(3 * n, 2, xyz.data())) return false;
    vis_connect::SetCoordsRun(connect, first + int(k), int(n), xyz.data());
  }
  return whole == count || r.Ended();
}

// One element record of a class; false after the report.
bool D3Element(vdm_D3DLib* p, D3Mesh& m, int elemclass, int e, const int* at)
{
  switch (elemclass) {
    case kD3Solid:
      return D3EightNode(m, kD3Solid, e, at, p->c.tensolid != 0);
    case kD3TShell:
      return D3EightNode(m, kD3TShell, e, at, false);
    case kD3Beam:
      if (!m.NodesInRange(e, at, 2)) return false;
      if (at[0] == at[1]) m.onenodebeam.Note(e, at[0]);
      m.NoteMaterial(e, at[5]);
      m.Define(kD3Beam, e, at[5], 1, 0, at);
      return true;
    default: {
      int nodes[7] = {at[0], at[1], at[2], at[3], 0, 0, 0};
      if (!m.NodesInRange(e, nodes, 4)) return false;
      int shape = 3;
      vis_D3DFwtElemShape(kD3Shell, &shape, nodes);
      m.NoteMaterial(e, at[4]);
      m.Define(kD3Shell, e, at[4], shape, 0, nodes);
      // As many as the shells announced, no more than the mesh made room for.
      if (p->shellmats.empty())
        p->shellmats.reserve(std::min(size_t(std::max(p->c.nel4, 0)), m.kinds.capacity()));
      p->shellmats.push_back(at[4]);
      return true;
    }
  }
}

// The element records, read in pieces that stay in the cache while they are defined.
bool D3Connectivity(vdm_D3DLib* p, D3Reader& r, D3Mesh& m)
{
  const D3Control& c = p->c;
  constexpr int kPiece = 4096;
  const struct {
    int count, words, elemclass;
  } blocks[4] = {
      {c.nel8, 9, kD3Solid}, {c.nelt, 9, kD3TShell}, {c.nel2, 6, kD3Beam}, {c.nel4, 5, kD3Shell}};
  std::vector<int> w;
  int e = 0;
  for (const auto& b : blocks)
    for (int first = 0; first < b.count; first += kPiece) {
      const int n = std::min(kPiece, b.count - first);
      if (!r.Ints(int64_t(n) * b.words, w)) return false;
      for (int i = 0; i < n; ++i)
        if (!D3Element(p, m, b.elemclass, ++e, &w[size_t(i) * size_t(b.words)])) {
          m.FlushRun();
          return false;
        }
    }
  m.FlushRun();
  return true;
}

// User ids (NID.N, EID.E) and, with NSORT < 0, the material order.
bool D3UserIds(vdm_D3DLib* p, D3Reader& r, D3Mesh& m)
{
  const D3Control& c = p->c;
  std::vector<int> head;
  if (!r.Ints(10, head)) return false;
  const int nsort = head[0];
  int nmmat = 0;
  int64_t used = 10;
  if (nsort < 0) {
    std::vector<int> more;
    if (!r.Ints(6, more)) return false;
    nmmat = more[5];
    used += 6;
  }
  std::vector<int> ids;
  if (!r.Ints(c.numnp, ids)) return false;
  std::copy(ids.begin(), ids.end(), m.nodeids.begin());
  // The file lists solids, beams, shells, thick shells.
  const int first[4] = {0, c.nel8 + c.nelt, c.nel8 + c.nelt + c.nel2, c.nel8};
  const int count[4] = {c.nel8, c.nel2, c.nel4, c.nelt};
  for (int b = 0; b < 4; ++b) {
    if (!r.Ints(count[b], ids)) return false;
    for (int k = 0; k < count[b]; ++k) m.SetUserId(first[b] + k + 1, ids[size_t(k)]);
  }
  used += int64_t(c.numnp) + c.nel8 + c.nel2 + c.nel4 + c.nelt;
  if (nsort < 0) {
    if (!r.Fits(3 * int64_t(nmmat), 40)) return false;
    if (!r.Ints(nmmat, p->matorder)) return false;
    return r.Skip(2 * int64_t(nmmat));
  }
  return r.Skip(int64_t(c.narbs) - used);
}

bool D3FurtherSolvers(vdm_D3DLib* p, D3Reader& r, D3Mesh& m, int* numnode)
{
  for (int b = 0; b < p->c.ncfdv2; ++b) {
    int kind = 0;
    if (!r.Int(&kind)) return false;
    if (kind == 2) {
      std::vector<int> sizes, ids, w, codes;
      if (!r.Ints(3, sizes)) return false;
      const int n = sizes[1], e = sizes[2];
      if (n < 0 || e < 0 || !r.Fits(4 * int64_t(n) + 9 * int64_t(e), 50)) return false;
      if (int64_t(*numnode) + n > INT32_MAX / 2) return r.Fits(-1, 50);
      if (!r.Ints(n, ids)) return false;
      const int base = *numnode;
      if (!D3Nodes(p, r, m.connect, base + 1, n)) return false;
      m.nodeids.insert(m.nodeids.end(), ids.begin(), ids.end());
      *numnode = base + n;
      m.nodes = *numnode;
      if (!r.Ints(9 * int64_t(e), w)) return false;
      // Node numbers count within the block; the ninth word is the material.
      for (int k = 0; k < e; ++k) {
        int nodes[8];
        for (int j = 0; j < 8; ++j) {
          const int local = w[size_t(9 * k + j)];
          nodes[j] = local >= 1 && local <= n ? base + local : 0;
        }
        const int id = m.next + 1;
        if (!m.NodesInRange(id, nodes, 8)) return false;
        m.Define(kD3Solid, id, w[size_t(9 * k + 8)], 7, 0, nodes);
      }
      int v = 0;
      if (!r.Int(&v) || !r.Fits(v, 50) || !r.Ints(v, codes)) return false;
      for (int code : codes)
        p->furthernodal += code < 999 ? sizes[0] : code < 1999 ? 3 * int64_t(sizes[0]) : 0;
      if (!r.Skip(3)) return false;
    } else if (kind == 15 || kind == 16) {
      int count = 0;
      std::vector<int> codes;
      if (!r.Int(&count) || !r.Fits(count, 50) || !r.Ints(count, codes)) return false;
      int64_t pernode = 0;
      for (int code : codes)
        pernode += code < 0 ? 0 : code < 1000 ? 1 : code < 2000 ? 3 : code < 3000 ? 6 : 1;
      p->furtherblocks.push_back({kind, pernode});
      int u = 0;
      if (!r.Int(&u) || !r.Fits(2 * int64_t(u), 50) || !r.Skip(2 * int64_t(u))) return false;
    } else {
      return r.Fits(-1, 50);
    }
  }
  return true;
}

void D3DeclareSections(vdm_D3DLib* p, int numel)
{
  const D3Control& c = p->c;
  p->elemlen = int64_t(c.nel8) * c.nv3d + int64_t(c.nelt) * c.nv3dt + int64_t(c.nel2) * c.nv1d +
               (int64_t(c.nel4) - c.numrbe) * c.nv2d;
  if (p->elemlen == 0) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryCreateDataset(p->library, 5105, "ELEM.SECT.E", numel, 1, numel, 1, &ds);
  if (p->strains)
    vdm_LibraryCreateDataset(p->library, 5105, "ELEM.SECT.E:1", numel, 1, numel, 1, &ds);
}

int64_t D3SectionPoints(vdm_D3DLib* p, int table);

int D3ReadModel(vdm_D3DLib* p, int type, D3Reader& r)
{
  if (!r.Read(64, 1, p->words)) return kD3Closed;
  D3Title(p);
  D3Derive(p);
  D3Control& c = p->c;
  // Beams with integration points always carry their axial strains.
  p->strains = c.istrn || (c.nel2 > 0 && c.beamip > 0);
  vis_GPropSetValuec(p->gprop, 3, p->title);
  vis_GPropSetValuec(p->gprop, 5, "LS/DYNA");
  vis_GPropSetValuec(p->gprop, 6, p->versiontext);
  vis_GPropSetValuei(p->gprop, 2, type);
  if (c.numnp == 0) {
    vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_OPERATION,
                     "Number of nodes is zero (control word 17)");
    return kD3KeepOpen;
  }
  if (int64_t(c.nel8) + c.nelt + c.nel2 + c.nel4 == 0) {
    vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_OPERATION,
                     "Number of elements is zero: control word 24 (solids), 29 (beams), 32 "
                     "(shells) and 41 (thick shells) add up to 0");
    return kD3KeepOpen;
  }
  if (!D3CheckCounts(p, r) || !r.Skip(c.extra)) return kD3Closed;

  // Particle groups and airbags announced by NPEFG.
  std::vector<int> heads;
  int groups = 0, headwords = 0, airbags = 0;
  if (c.npefg >= 1000000) {
    headwords = 8 * (c.npefg / 1000000);
    if (!r.Int(&groups) || !r.Fits(int64_t(groups) * headwords, 55)) return kD3Closed;
    if (!r.Ints(int64_t(groups) * headwords, heads)) return kD3Closed;
    int64_t count = 0;
    for (int g = 0; g < groups; ++g)
      for (int k = 4; k < 8 && k < headwords; ++k) {
        const int v = D3GroupWord(heads, headwords, g, k);
        if (v < 0) return r.Fits(-1, 55), kD3Closed;
        count += v;
      }
    if (!r.Fits(9 * count, 55) || !r.Skip(9 * count)) return kD3Closed;
  } else if (c.npefg > 0) {
    airbags = c.npefg % 1000;
  }
  if (type == 32) {
    int64_t ranges = 2 * int64_t(D3Word(p, 26));
    for (int w : {59, 61, 62, 63, 64}) ranges += 2 * int64_t(D3Word(p, w));
    for (int w : {26, 59, 61, 62, 63, 64})
      if (D3Word(p, w) < 0) return r.Fits(-1, w), kD3Closed;
    if (!r.Fits(ranges, 26) || !r.Ints(ranges, p->thranges)) return kD3Closed;
  }

  vis_Connect* connect = vis_ConnectBegin();
  if (!connect) {
    vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_MEMORY, "Creation Failure");
    return kD3Closed;
  }
  if (p->frame.flags & 0x10u) vis_ConnectPre(connect, 4);
  // The mesh is sized from the counts only when the file holds their words: a database
  // cut short keeps the nodes and elements it has.
  const int64_t words = 9 * int64_t(c.nel8) + 9 * int64_t(c.nelt) + 6 * int64_t(c.nel2) +
                        5 * int64_t(c.nel4) + 2 * int64_t(c.nmsph) + 3 * int64_t(c.numnp);
  const bool whole = words <= D3WordsLeft(p);
  const int declared = whole ? c.nel8 + c.nelt + c.nel2 + c.nel4 + c.nmsph : 0;
  vis_ConnectDef(connect, whole ? c.numnp : 0, declared);
  vis_ConnectGridFun(connect, p->gridfun);
  vdm_LibFrameSetMesh(&p->frame, connect);
  for (std::vector<int>& v : p->sections) v.clear();

  const int ndim = D3Word(p, 16);
  if (ndim == 5 || ndim == 7) {
    int m = 0;
    if (!r.Int(&c.numrbe) || !r.Int(&m) || !r.Fits(m, 16) || !r.Ints(m, p->mattypes))
      return kD3KeepOpen;
    if (c.numrbe < 0 || c.numrbe > c.nel4) return r.Fits(-1, 16), kD3KeepOpen;
  }
  D3CheckShellFlags(p);
  if (!r.Ints(c.ialemat, p->alemats)) return kD3KeepOpen;
  std::sort(p->alemats.begin(), p->alemats.end());
  if (c.nmsph > 0) {
    int length = 0;
    if (!r.Int(&length) || !r.Fits(int64_t(length) - 1, 38) || !r.Ints(length - 1, p->sphsizes))
      return kD3KeepOpen;
    // The record of an SPH element: counts that cannot be negative, nor add up beyond ints.
    int64_t record = 1;
    for (int v : p->sphsizes) {
      if (v < 0) return r.Fits(-1, 38), kD3KeepOpen;
      record += v;
    }
    if (record > INT32_MAX) return r.Fits(-1, 38), kD3KeepOpen;
  }
  int airbagwords[4] = {0, 0, 0, 0};
  if (airbags > 0) {
    if (!r.Read(4, 1, airbagwords)) return kD3KeepOpen;
    p->airbags = airbags;
    p->airbagvalues = airbagwords[1];
    p->airbagrecords = airbagwords[2];
    for (int v : airbagwords)
      if (v < 0) return r.Fits(-1, 55), kD3KeepOpen;
    const int64_t n = int64_t(airbagwords[0]) + airbagwords[1] + airbagwords[3];
    const int64_t names = n * (airbagwords[1] == 13 ? 2 : 8);
    if (!r.Fits(n + names, 55) || !r.Skip(n) || !r.Skip(names)) return kD3KeepOpen;
  }

  if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
  if (!D3Nodes(p, r, connect, 1, c.numnp)) return kD3KeepOpen;
  if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
  // The tables are sized for no more elements than the rest of the file holds records of
  // the shortest kind but the sphere particles' (a shell's five words): a damaged count
  // asks for nothing out of proportion, and a table that is too short still grows.
  const int64_t announced = int64_t(c.nel8) + c.nelt + c.nel2 + c.nel4 + c.nmsph;
  D3Mesh mesh(p, connect, c.numnp, std::min(announced, D3WordsLeft(p) / 5));
  if (!D3Connectivity(p, r, mesh)) return kD3KeepOpen;
  if (c.narbs > 0 && !D3UserIds(p, r, mesh)) return kD3KeepOpen;
  if (c.tensolid) {
    std::vector<int> w;
    if (!r.Ints(2 * int64_t(c.nel8), w)) return kD3KeepOpen;
    for (int e = 1; e <= c.nel8; ++e) {
      int num = 0, nodes[10];
      vis_ConnectElemNode(connect, e, &num, nodes);
      if (num != 10) continue;
      nodes[9] = w[size_t(2 * (e - 1))];
      nodes[7] = w[size_t(2 * (e - 1) + 1)];
      if (!mesh.NodesInRange(e, nodes, 10)) return kD3KeepOpen;
      vis_ConnectSetElemNode(connect, e, nodes);
    }
  }
  if (c.nmsph > 0) {
    std::vector<int> w;
    if (!r.Ints(2 * int64_t(c.nmsph), w)) return kD3KeepOpen;
    for (int k = 0; k < c.nmsph; ++k) {
      const int e = c.nel8 + c.nelt + c.nel2 + c.nel4 + k + 1;
      if (!mesh.NodesInRange(e, &w[size_t(2 * k)], 1)) return kD3KeepOpen;
      mesh.Define(kD3Sph, e, w[size_t(2 * k + 1)], 0, 0, &w[size_t(2 * k)]);
    }
  }
  int numnode = c.numnp;
  for (int g = 0; g < groups; ++g) {
    for (int k : {0, 1, 6, 7}) p->desgroups.push_back(D3GroupWord(heads, headwords, g, k));
    const int spheres = D3GroupWord(heads, headwords, g, 0);
    const int points = D3GroupWord(heads, headwords, g, 1);
    if (spheres < 0 || points < 0) return r.Fits(-1, 55), kD3KeepOpen;
    for (int k = 0; k < spheres; ++k) {
      int pair[2];
      if (!r.Read(2, 1, pair) || !r.Fits(pair[1], 55) || !r.Skip(pair[1])) return kD3KeepOpen;
    }
    if (!r.Fits(5 * int64_t(points), 55)) return kD3KeepOpen;
    if (int64_t(numnode) + points > INT32_MAX / 2) return r.Fits(-1, 55), kD3KeepOpen;
    // Each sphere is a point element on a node of its own at its centre.
    for (int k = 0; k < points; ++k) {
      int pair[2];
      float xyz[3];
      if (!r.Read(2, 1, pair) || !r.Read(3, 2, xyz)) return kD3KeepOpen;
      mesh.nodes = ++numnode;
      vis_ConnectSetCoords(connect, numnode, xyz);
      mesh.nodeids.push_back(numnode);
      const int node = numnode;
      mesh.Define(kD3Des, mesh.next + 1, pair[1], 0, 0, &node);
    }
  }
  for (int k = 0; k < airbags; ++k)
    if (!r.Skip(airbagwords[0] == 5 ? 5 : 4)) return kD3KeepOpen;
  if (c.ncfdv1 == kD3FurtherSolvers && !D3FurtherSolvers(p, r, mesh, &numnode)) return kD3KeepOpen;
  if (!p->matorder.empty()) {
    const int n = int(p->matorder.size());
    for (int e = 1; e <= mesh.next; ++e) {
      const int m = mesh.materials[size_t(e - 1)];
      if (m < 1 || m > n) continue;
      mesh.SetMaterial(e, p->matorder[size_t(m - 1)]);
    }
  }
  c.numel = mesh.next;
  mesh.Flush();
  for (std::vector<int>& v : p->sections) v.resize(size_t(c.numel), 0);
  for (int t = 0; t < 2; ++t) D3SectionPoints(p, t);
  vis_ConnectGetDef(connect, &p->frame.numnode, &p->frame.numelem);
  vdm_LibraryDefConnect(connect, p->library, p->frame.flags & 0x10u ? 17 : 1, 0x411);
  vdm_LibraryDefGProp(p->gprop, p->library);
  p->frame.phase = 2;
  if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
  p->frame.phase = 3;
  D3DeclareSections(p, c.numel);
  return kD3Done;
}

void D3Progress(vdm_D3DLib* p, const char* text)
{
  vdm_LibFrameSetText(&p->frame, text);
}

// The library takes the dataset over with its position record; a header it refuses
// (one of no values) is ended with the record.
void D3Adopt(vdm_D3DLib* p, vdm_Dataset* ds, vdm_D3DLoc* loc)
{
  if (vdm_LibraryAdoptDataset(p->library, ds)) {
    if (loc) vdm_DatasetSetPtr(ds, loc);
  } else {
    vdm_D3DLocEnd(loc);
  }
}

// The globals a state dataset carries as attributes: "Frequency" for the frequency
// databases, else up to seven energies and momenta (their names), each one value.
const char* const kD3GlobalNames[7] = {"Time",      "KineticEnergy", "StrainEnergy", "TotalEnergy",
                                       "XMomentum", "YMomentum",     "ZMomentum"};

int D3GlobalAttributes(const vdm_D3DLib* p, int nglobals)
{
  const int filetype = p->c.filetype;
  if (filetype == 11 || filetype == 21 || filetype == 23) return 1;
  return std::min(7, std::max(0, nglobals));
}

// The attributes a state dataset gets after its definition: its globals and its source.
void D3StateAttributes(vdm_D3DLib* p, vdm_Dataset* ds, const float* globals, int nglobals)
{
  const int n = D3GlobalAttributes(p, nglobals);
  const int filetype = p->c.filetype;
  if (filetype == 11 || filetype == 21 || filetype == 23)
    vdm_DatasetAddAttFloat(ds, "Frequency", 1, globals);
  else
    for (int k = 0; k < n; ++k) vdm_DatasetAddAttFloat(ds, kD3GlobalNames[k], 1, &globals[k]);
  vdm_DatasetSetDataSource(ds, vdm_D3DLibioShortName(p->io));
}

// What a state dataset's definition depends on beside the state: the declaring function's
// tag and its inputs.
struct D3Slot {
  int tag, a, b, c, d;
  bool operator==(const D3Slot& o) const
  {
    return tag == o.tag && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};

// The headers of a walk's first state in each slot, kept to be copied at the states after:
// a state's datasets differ from the same slot's before only in the state id of their names
// and the values of the globals, so each slot's name is built and parsed and its attribute
// texts looked up once per walk (and again when the states move to another member, whose
// name the source attribute carries).
class D3Headers {
 public:
  D3Headers() = default;
  ~D3Headers()
  {
    for (Kept& k : m_kept) vdm_DatasetEnd(k.ds);
  }
  D3Headers(const D3Headers&) = delete;
  D3Headers& operator=(const D3Headers&) = delete;

  // The slot's header renamed for the state with the state's globals, nullptr when none is
  // kept for this slot and source.
  vdm_Dataset* Copy(const D3Slot& slot, const char* source, int state, const float* globals)
  {
    const Kept* k = Find(slot);
    if (!k || k->source != source) return nullptr;
    vdm_Dataset* ds = vdm_dataset::CopyRenamed(k->ds, state, 0, 0);
    if (!ds) return nullptr;
    for (int g = 0; g < k->globals; ++g) {
      vdm_Attribute* a = nullptr;
      vdm_DatasetGetAttribute(ds, k->first + g, &a);
      vdm_AttributeSetValue(a, &globals[g]);
    }
    return ds;
  }

  // Keeps a copy of ds, whose globals are its attributes from `first` on (`globals` of them,
  // then the source when there is one), for the slot's next states.
  void Keep(const D3Slot& slot, const char* source, vdm_Dataset* ds, int first, int globals)
  {
    int numatt = 0;
    vdm_DatasetGetNumAttributes(ds, &numatt);
    if (numatt != first + globals + (source[0] ? 1 : 0)) return;  // an attribute was refused
    int id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
    vdm_Dataset* copy = vdm_dataset::CopyRenamed(ds, id1, id2, id3);
    if (!copy) return;
    Kept* k = Find(slot);
    if (!k) {
      m_kept.push_back(Kept{slot, std::string(), nullptr, 0, 0});
      k = &m_kept.back();
    }
    vdm_DatasetEnd(k->ds);
    *k = Kept{slot, source, copy, first, globals};
  }

 private:
  struct Kept {
    D3Slot slot;
    std::string source;
    vdm_Dataset* ds;
    int first, globals;
  };
  Kept* Find(const D3Slot& slot)
  {
    for (Kept& k : m_kept)
      if (k.slot == slot) return &k;
    return nullptr;
  }
  std::vector<Kept> m_kept;
};

// The header of a state's dataset in its slot: a copy of the slot's kept one when there is
// one, else made by `define` (nullptr: none) with the state's attributes and kept.
template <typename Define>
vdm_Dataset* D3StateHeader(vdm_D3DLib* p, D3Headers* kept, const D3Slot& slot, int state,
                           const float* globals, int nglobals, Define&& define)
{
  const char* source = vdm_D3DLibioShortName(p->io);
  if (kept)
    if (vdm_Dataset* ds = kept->Copy(slot, source, state, globals)) return ds;
  vdm_Dataset* ds = define();
  if (!ds) return nullptr;
  int first = 0;
  vdm_DatasetGetNumAttributes(ds, &first);
  D3StateAttributes(p, ds, globals, nglobals);
  if (kept) kept->Keep(slot, source, ds, first, D3GlobalAttributes(p, nglobals));
  return ds;
}

// A state dataset's ids through the frame's rule, and the library takes it over with the
// record of where its block lies.
void D3AdoptState(vdm_D3DLib* p, vdm_Dataset* ds, vdm_D3DLoc* loc)
{
  vdm_LibFrameApplyIdOffset(&p->frame, ds);
  D3Adopt(p, ds, loc);
}

constexpr int kD3LocBlock = 256;

// A new position record from the library's blocks; nullptr when memory fails.
vdm_D3DLoc* D3NewLoc(vdm_D3DLib* p)
{
  if (p->locfree == 0) {
    vdm_D3DLoc* block = vdm_D3DLocBlockBegin(kD3LocBlock);
    if (!block) return nullptr;
    try {
      p->locblocks.push_back(block);
    } catch (const std::bad_alloc&) {
      vdm_D3DLocBlockEnd(block);
      return nullptr;
    }
    p->locfree = kD3LocBlock;
  }
  return vdm_D3DLocBlockAt(p->locblocks.back(), kD3LocBlock - p->locfree--);
}

// Frees the position records' blocks, once no dataset points at them any more.
void D3EndLocBlocks(vdm_D3DLib* p)
{
  for (vdm_D3DLoc* block : p->locblocks) vdm_D3DLocBlockEnd(block);
  p->locblocks.clear();
  p->locfree = 0;
}

vdm_D3DLoc* D3MakeLoc(vdm_D3DLib* p, int member, int64_t pos, int kind, int values)
{
  vdm_D3DLoc* loc = D3NewLoc(p);
  if (!loc) return nullptr;
  vdm_D3DLocSetIndex(loc, member);
  vdm_D3DLocSetPos(loc, pos);
  vdm_D3DLocSetType(loc, kind);
  vdm_D3DLocSetCount(loc, values);
  return loc;
}

// A nodal dataset of a state (or the element deletion flags) of the root with that index.
void D3DeclareState(vdm_D3DLib* p, D3Headers* kept, int state, int root, bool nodal, int values,
                    int kind, int member, int64_t pos, const float* globals, int nglobals)
{
  const bool cplx = nodal && kind == -9 && p->c.filetype == 21;
  const int count = nodal ? p->c.numnp : p->c.numel;
  const D3Slot slot{1, root, nodal ? 1 : 0, values, kind};
  vdm_Dataset* ds = D3StateHeader(p, kept, slot, state, globals, nglobals, [&] {
    vdm_Dataset* made = nullptr;
    if (nodal)
      vdm_DatasetDefNodeResult(0, root, 0, nullptr, nullptr, 0, cplx ? 6 : 0, 0, 0, values, count,
                               state, 0, 0, &made);
    else
      vdm_DatasetDefElemResult(0, root, 0, nullptr, nullptr, 0, 0, 0, 0, 0, values, count, state, 0,
                               0, &made);
    return made;
  });
  if (!ds) return;
  vdm_D3DLoc* loc = D3MakeLoc(p, member, pos, kind, values);
  if (loc) vdm_D3DLocSetFlagA(loc, cplx ? 1 : 0);
  D3AdoptState(p, ds, loc);
}

// The element quantities of a state (kind 2000), as the position record names them.
enum D3Quantity {
  kD3QStress = 1,
  kD3QPlastic,
  kD3QFluidDensity,
  kD3QDominantPhase,
  kD3QVolumeFraction,
  kD3QFluidMass,
  kD3QResultants,
  kD3QThickness,
  kD3QShellValues,
  kD3QEnergy,
  kD3QStrain,
  kD3QSphRadius,
  kD3QSphPressure,
  kD3QSphDensity,
  kD3QSphNeighbours,
  kD3QSphMass,
};

// The SPH variables in the order of their value counts, with the values each holds.
enum D3SphVar {
  kD3SphRadius,
  kD3SphPressure,
  kD3SphStress,
  kD3SphPlastic,
  kD3SphDensity,
  kD3SphEnergy,
  kD3SphNeighbours,
  kD3SphStrain,
  kD3SphMass,
  kD3SphVars
};

// The 0-based position of an SPH variable in its record, -1 when it is absent.
int D3SphPosition(const vdm_D3DLib* p, int var, int values)
{
  const std::vector<int>& sizes = p->sphsizes;
  if (size_t(var) >= sizes.size() || sizes[size_t(var)] < values) return -1;
  int64_t at = 1;
  for (int k = 0; k < var; ++k) at += sizes[size_t(k)];
  return at > INT32_MAX ? -1 : int(at);
}

int64_t D3SphRecord(const vdm_D3DLib* p)
{
  int64_t words = 1;
  for (int v : p->sphsizes) words += v;
  return words;
}

// Element values are sectioned when a shell or thick shell has stress or plastic strain,
// or a beam has integration points.
bool D3Sectioned(const D3Control& c)
{
  return (int64_t(c.nelt) + c.nel4 > 0 && (c.ioshl[0] || c.ioshl[1])) ||
         (c.nel2 > 0 && c.beamip > 0);
}

// The fluids of the solids' records: as many as NUMFLUID counts (its sign tells whether
// masses follow), none when a solid record is too short for their values.
int D3Fluids(const D3Control& c)
{
  const int64_t fluids = c.numfluid < 0 ? -int64_t(c.numfluid) : c.numfluid;
  const int64_t words = 9 + fluids * (c.numfluid < 0 ? 2 : 1);
  return words <= c.nv3d ? int(fluids) : 0;
}

// The values of a dataset laid out by a section table: the start of each element's values
// and the total, every point of an element holding `values` values.
int64_t D3SectionOffsets(const std::vector<int>& codes, int values, std::vector<int64_t>* starts)
{
  int64_t total = 0;
  if (!starts) {
    // Only the total: the point count is the code's low 24 bits.
    for (const int code : codes) {
      const int64_t points = int64_t(uint32_t(code) & 0xffffffu);
      total += points > 0 ? points : 1;
    }
    return total * values;
  }
  starts->resize(codes.size());
  for (size_t e = 0; e < codes.size(); ++e) {
    int type = 0, points = 0;
    vsy_UnpackTypeNum(codes[e], &type, &points);
    if (starts) (*starts)[e] = total;
    total += int64_t(points > 0 ? points : 1) * values;
  }
  return total;
}

// The points of a section table, every element one at least: counted once when the mesh
// is read, since every state's sectioned datasets take their lengths from it.
int64_t D3SectionPoints(vdm_D3DLib* p, int table)
{
  if (p->sectionpoints[table] < 0)
    p->sectionpoints[table] = D3SectionOffsets(p->sections[table], 1, nullptr);
  return p->sectionpoints[table];
}

struct D3ElemDecl {
  int quantity;
  const char* root;
  const char* comps[2];
  int values;
  int fluid;    // the fluid of a per-fluid quantity (1...), else 0
  int section;  // 0 none, 1 "ELEM.SECT.E", 2 "ELEM.SECT.E:1"
};

// One element result dataset of a state at the element block's place.
void D3DeclareElem(vdm_D3DLib* p, D3Headers* kept, int state, const D3ElemDecl& d, int member,
                   int64_t pos, const float* globals, int nglobals)
{
  const int numel = p->c.numel;
  // Strains are sectioned wherever an element has two surfaces or integration points.
  const D3Control& c = p->c;
  const bool sectioned = d.section == 1 ? D3Sectioned(c)
                         : d.section == 2
                             ? int64_t(c.nelt) + c.nel4 > 0 || (c.nel2 > 0 && c.beamip > 0)
                             : false;
  const int64_t lrec =
      sectioned ? D3SectionPoints(p, d.section - 1) * d.values : int64_t(numel) * d.values;
  // Every value comes from a word of the state (or is a zero beside one): control words
  // asking for more points than the records hold describe nothing to read.
  // (Declared behind the element block: the SPH records are what the member has left. They
  // are counted only when the element block alone holds too few words, as they only add.)
  if (lrec > 6 * p->elemlen + 12 * int64_t(numel)) {
    const int64_t words =
        p->elemlen + std::min(int64_t(p->c.nmsph) * D3SphRecord(p), D3WordsLeft(p));
    if (lrec > 6 * words + 12 * int64_t(numel)) return;
  }
  const D3Slot slot{2, d.quantity, d.fluid, d.values, d.section};
  vdm_Dataset* ds = D3StateHeader(p, kept, slot, state, globals, nglobals, [&] {
    int root = 0;
    vdm_DatasetRootIndex(d.root, &root);
    int comps[2] = {0, 0}, ncomp = 0;
    for (const char* name : d.comps)
      if (name) vdm_DatasetCompIndex(name, &comps[ncomp++]);
    char user[64] = "";
    if (d.fluid > 0 && D3Fluids(p->c) > 1) vdm_DatasetBuildQualString(0, d.fluid, 0.0f, user);
    vdm_Dataset* made = nullptr;
    vdm_DatasetDefElemResult(0, root, ncomp, comps, user[0] ? user : nullptr, 0, 0, 0, 0,
                             sectioned ? -4 : 0, d.values, numel, state, 0, 0, &made);
    if (!made) return made;
    if (sectioned) {
      vdm_DatasetSetLRec(made, lrec);
      vdm_DatasetAddAttString(made, "Link.Section",
                              d.section == 1 ? "ELEM.SECT.E" : "ELEM.SECT.E:1");
    }
    if (d.quantity == kD3QStrain) vdm_DatasetSetStrainType(made, 1);
    return made;
  });
  if (!ds) return;
  vdm_D3DLoc* loc = D3MakeLoc(p, member, pos, 2000, d.values);
  if (loc) {
    vdm_D3DLocSetPair(loc, d.quantity, d.fluid);
    vdm_D3DLocSetFlagB(loc, sectioned ? -4 : 0);
    vdm_D3DLocSetFlagC(loc, d.quantity == kD3QStrain ? 1 : 0);
  }
  D3AdoptState(p, ds, loc);
}

// The element result datasets of a state, in their order, when their condition holds.
void D3DeclareElemResults(vdm_D3DLib* p, D3Headers* kept, int state, int member, int64_t pos,
                          const float* globals, int nglobals)
{
  const D3Control& c = p->c;
  const bool block = p->elemlen > 0;
  const bool solids = block && c.nel8 > 0;
  const bool shells = block && int64_t(c.nelt) + c.nel4 > 0;
  const bool beamip = block && c.nel2 > 0 && c.beamip > 0;
  const bool sph = c.nmsph > 0;
  auto declare = [&](const D3ElemDecl& d) {
    D3DeclareElem(p, kept, state, d, member, pos, globals, nglobals);
  };
  if (solids || (shells && c.ioshl[0]) || beamip || (sph && D3SphPosition(p, kD3SphStress, 6) >= 0))
    declare({kD3QStress, "S", {nullptr, nullptr}, 6, 0, 1});
  if (solids || (shells && c.ioshl[1]) || beamip ||
      (sph && D3SphPosition(p, kD3SphPlastic, 1) >= 0))
    declare({kD3QPlastic, "E", {"EQUIV", "PLAST"}, 1, 0, 1});
  const int fluids = D3Fluids(c);
  if (solids && fluids > 0) {
    declare({kD3QFluidDensity, "DENS", {"FLUID", nullptr}, 1, 0, 0});
    declare({kD3QDominantPhase, "DOM_FLUID_PHASE", {nullptr, nullptr}, 1, 0, 0});
    for (int f = 1; f <= fluids; ++f)
      declare({kD3QVolumeFraction, "VOF", {nullptr, nullptr}, 1, f, 0});
    if (c.numfluid < 0)
      for (int f = 1; f <= fluids; ++f)
        declare({kD3QFluidMass, "MASS", {nullptr, nullptr}, 1, f, 0});
  }
  if ((block && c.nel4 > 0 && c.ioshl[2]) || (block && c.nel2 > 0))
    declare({kD3QResultants, "SFM", {nullptr, nullptr}, 8, 0, 0});
  const bool shellextra = block && c.nel4 > 0 && c.ioshl[3];
  if (shellextra) {
    declare({kD3QThickness, "THICKNESS", {nullptr, nullptr}, 1, 0, 0});
    declare({kD3QShellValues, "SDV", {"SHELL", nullptr}, 2, 0, 0});
  }
  if (shellextra || (sph && D3SphPosition(p, kD3SphEnergy, 1) >= 0))
    declare({kD3QEnergy, "SE", {nullptr, nullptr}, 1, 0, 0});
  if ((c.istrn && (solids || shells)) || beamip ||
      (sph && c.istrn && D3SphPosition(p, kD3SphStrain, 6) >= 0))
    declare({kD3QStrain, "E", {nullptr, nullptr}, 6, 0, p->strains ? 2 : 0});
  if (!sph) return;
  const struct {
    int quantity, var;
    const char* root;
    const char* comps[2];
  } sphrows[] = {{kD3QSphRadius, kD3SphRadius, "RADIUS", {"PARTICLE", nullptr}},
                 {kD3QSphPressure, kD3SphPressure, "PRES", {"PARTICLE", nullptr}},
                 {kD3QSphDensity, kD3SphDensity, "DENS", {"PARTICLE", nullptr}},
                 {kD3QSphNeighbours, kD3SphNeighbours, "NUMBER", {"PARTICLE", "NEIGHBORS"}},
                 {kD3QSphMass, kD3SphMass, "MASS", {"PARTICLE", nullptr}}};
  for (const auto& r : sphrows)
    if (D3SphPosition(p, r.var, 1) >= 0)
      declare({r.quantity, r.root, {r.comps[0], r.comps[1]}, 1, 0, 0});
}

// The particle datasets of the airbags (kind -12), `count` particles.
void D3DeclareParticles(vdm_D3DLib* p, int state, int count, int member, int64_t pos,
                        const float* globals, int nglobals)
{
  const int p0 = p->airbagvalues == 13 ? 1 : 3;
  const struct {
    const char* root;
    const char* user;
    int values, at, precision;
  } rows[] = {{"ID", "Gas", 1, 0, -1},
              {"MASS", nullptr, 1, p0, 0},
              {"X", nullptr, 3, p0 + 5, 0},
              {"V", nullptr, 3, p0 + 8, 0}};
  for (const auto& r : rows) {
    if (r.at + r.values > p->airbagvalues) continue;  // a record too short for it
    int root = 0;
    vdm_DatasetRootIndex(r.root, &root);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefPclResult(root, 0, nullptr, r.user, r.precision, r.values, count, state, 0, 0,
                            &ds);
    if (!ds) continue;
    D3StateAttributes(p, ds, globals, nglobals);
    vdm_D3DLoc* loc = D3MakeLoc(p, member, pos, -12, r.values);
    if (loc) vdm_D3DLocSetPair(loc, r.at, count);
    D3AdoptState(p, ds, loc);
  }
}

void D3EndLoc(void* loc)
{
  vdm_D3DLocEnd(static_cast<vdm_D3DLoc*>(loc));
}

// What follows the end marker of the base member: no part names, the names, or names
// whose words end inside them (a lone word after the marker that is no zero of padding is
// their cut head).
enum D3Names { kD3NoNames, kD3Names, kD3NamesCut };

// The last word of the open member is the end marker; the position stays.
bool D3EndsAtMarker(vdm_D3DLib* p)
{
  int size = 1, swap = 0, half = 0, member = 0;
  int64_t pos = 0;
  vdm_D3DLibioInq(p->io, &size, &swap, &half);
  vdm_D3DLibioGetPos(p->io, &member, &pos);
  const int64_t end = vdm_D3DLibioMemberSize(p->io);
  float last = 0;
  const bool marker = end >= 4 * size && vdm_D3DLibioSeek(p->io, member, end - 4 * size) == 0 &&
                      vdm_D3DLibioRead(p->io, 1, 2, &last) == 0 &&
                      std::fabs(double(last) / -999999.0 - 1.0) <= 2e-7;
  vdm_D3DLibioSeek(p->io, member, pos);
  return marker;
}

// The part names after the end marker of the base member.
D3Names D3PartNames(vdm_D3DLib* p)
{
  int size = 1, swap = 0, half = 0;
  vdm_D3DLibioInq(p->io, &size, &swap, &half);
  int head[2] = {};
  const int64_t left = D3WordsLeft(p);
  if (left == 1)
    return vdm_D3DLibioRead(p->io, 1, 1, head) == 0 && head[0] != 0 ? kD3NamesCut : kD3NoNames;
  if (left < 2 || vdm_D3DLibioRead(p->io, 2, 1, head) != 0 || head[0] != 90001) return kD3NoNames;
  const int words = size == 1 ? 18 : 9;
  vis_Connect* connect = p->frame.connect;
  int named = 0;
  bool cut = false;
  for (int k = 0; k < head[1]; ++k) {
    int id = 0, w[18];
    if (D3WordsLeft(p) < 1 + words || vdm_D3DLibioRead(p->io, 1, 1, &id) != 0 ||
        vdm_D3DLibioRead(p->io, words, 1, w) != 0) {
      cut = true;
      break;
    }
    char name[73];
    for (int j = 0; j < words; ++j) {
      unsigned char b[4];
      std::memcpy(b, &w[j], 4);
      if (swap) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
      }
      std::memcpy(name + 4 * j, b, 4);
    }
    int n = 4 * words;
    name[n] = 0;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) name[--n] = 0;
    if (id > 0 && connect) {
      vis_ConnectSetPartName(connect, id, name);
      ++named;
    }
  }
  if (named && connect) vdm_LibraryDefPartName(connect, p->library);
  return cut ? kD3NamesCut : kD3Names;
}

// Passes over count words of the state; false ends the walk.
bool D3StateSkip(vdm_D3DLib* p, int64_t count)
{
  return count <= 0 || vdm_D3DLibioSkip(p->io, count) == 0;
}

// A warning of the open (code 0: the open goes on), under the open's name.
void D3Warn(const std::string& message)
{
  vsy_ErrorReport(kD3Read, SYS_ERROR_NONE, message.c_str());
}

// The short name of member n of the family.
std::string D3MemberName(vdm_D3DLib* p, int member)
{
  char name[1100];
  vdm_D3DLibioMemberShortName(p->io, member, name, int(sizeof name));
  return name;
}

// The walk over the states of a database, shared by both database types: per state its
// time word (an integer there is no time), the end marker that moves to the next member
// (the part names after the base member's), the progress text and the globals; `body`
// takes the state from there (its number, the globals with the time first) and answers
// false to end the walk. `fixed` (0: not known) is the words every state holds after its globals: a state the
// family does not hold whole is not taken; the walk ends before it with a warning naming
// it, its member and where that member ends, and the states before it stay. `whole` (0:
// the states differ in size) is the words of every state, its time and globals included:
// a state that runs past the end of a member before the last goes on in the next member,
// unless that member reads as one of whole states of its own, as the solver writes each
// member, or an earlier member went on in the next at the end marker (then every member
// holds whole states, a cut one too); then the member it began in is cut short, and the
// walk ends before the state with the same warning, for every state after it would be read
// out of step.
template <typename Body>
int D3EachState(vdm_D3DLib* p, Body&& body, int64_t fixed = 0, int64_t whole = 0)
{
  const D3Control& c = p->c;
  int state = 0;
  std::vector<float> globals(1, 0.0f);
  int size = 1, swap = 0, half = 0;
  vdm_D3DLibioInq(p->io, &size, &swap, &half);
  const int64_t unit = 4 * int64_t(size);
  // The solver ends every member it goes on from with the end marker, and fills each member
  // before the last with as many states as the others. A member that ends without the marker
  // exactly where a state ends was cut there; when it holds fewer states than another
  // member before the last, or than the member after it, states are missing: said once.
  int inMember = 0, most = 0;  // the states of the member being read; the most of one so far
  struct {
    int member = -1, states = 0, after = 0;
    int64_t size = 0;
  } unmarked;
  bool said = false;
  // Whether a member has gone on in the next at the end marker: the family is one of
  // members of whole states, and a state that runs past its member's end was cut there,
  // whatever the member after it holds.
  bool marked = false;
  auto sayMissing = [&](int than) {
    if (said || unmarked.member < 0 || unmarked.states >= than) return;
    said = true;
    const std::string name = D3MemberName(p, unmarked.member);
    D3Warn(name + " ends at byte " + std::to_string(unmarked.size) + " after state " +
           std::to_string(unmarked.after) + " without the end marker, holding " +
           std::to_string(unmarked.states) + " states where another member holds " +
           std::to_string(than) + ": it may be cut short, and states missing before those of " +
           D3MemberName(p, unmarked.member + 1));
  };
  // The member read last holds all its states: compared with the member cut before it.
  auto settle = [&](int member) {
    if (member == unmarked.member + 1) sayMissing(inMember);
  };
  for (;;) {
    D3Progress(p, vdm_D3DLibioShortName(p->io));
    if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
    // Where the state begins and how much of it its member holds.
    int from = 0;
    int64_t at = 0;
    vdm_D3DLibioGetPos(p->io, &from, &at);
    const int64_t fromSize = vdm_D3DLibioMemberSize(p->io);
    float t = 0;
    if (vdm_D3DLibioRead(p->io, 1, 2, &t) != 0) {
      settle(from);
      if (!D3NoRefusedMember(p)) return kD3KeepOpen;
      // The solver ends the base member with the end marker, states or none: one that ends
      // after its geometry without it was cut there (or inside the word after it).
      if (from == 0 && state == 0)
        D3Warn(D3MemberName(p, 0) + " ends early at byte " + std::to_string(fromSize) +
               " after its geometry, without the end marker: the states after it are missing");
      return kD3Done;
    }
    if (from > 0 && state > 0 && fromSize - at < unit) {
      int into = 0;
      int64_t pos = 0;
      vdm_D3DLibioGetPos(p->io, &into, &pos);
      if (into == from + 1) {
        // The state begins the next member, and its member ended without the marker.
        unmarked.member = from;
        unmarked.states = inMember;
        unmarked.after = state;
        unmarked.size = fromSize;
        sayMissing(most);
        inMember = 0;
      }
    }
    int bits = 0;
    std::memcpy(&bits, &t, 4);
    if ((bits >= 1 && bits <= 9999999) || (bits >= -9999999 && bits <= -1)) {
      // Where the word lies: the read may have gone on into the next member.
      int in = 0;
      int64_t after = 0;
      vdm_D3DLibioGetPos(p->io, &in, &after);
      const std::string text = "Time word: state " + std::to_string(state + 1) + " in " +
                               D3MemberName(p, in) + " begins at byte " +
                               std::to_string(after - unit) + " with the integer " +
                               std::to_string(bits) + ", not a time";
      vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_FORMAT, text.c_str());
      return kD3KeepOpen;
    }
    if (std::fabs(double(t) / -999999.0 - 1.0) <= 2e-7) {
      int member = 0;
      int64_t pos = 0;
      vdm_D3DLibioGetPos(p->io, &member, &pos);
      const D3Names names = member == 0 ? D3PartNames(p) : kD3NoNames;
      D3Progress(p, vdm_D3DLibioShortName(p->io));
      if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
      // A base member that ends before any state the way the solver ends a member to go
      // on in the next (padded to its block) has its states in members that must follow;
      // one that ends at its marker is a model without states. Without those members the
      // model is still whole: it opens, with a warning. A gap in the members' numbers is
      // named the same way. One cut inside its padding, inside a word or inside its part
      // names (which end at an end marker of their own) warns the same and says where it
      // ends.
      const int padded = member == 0 && state == 0 ? vdm_D3DLibioPaddedEnd(p->io) : 0;
      const bool continues = padded != 0;
      const int64_t baseSize = vdm_D3DLibioMemberSize(p->io);
      const bool namesCut =
          names == kD3NamesCut || (names == kD3Names && padded == 0 && !D3EndsAtMarker(p));
      const bool cutEarly =
          member == 0 && state == 0 && (padded == 2 || namesCut || baseSize % unit != 0);
      if (member > 0) {
        settle(member);
        most = std::max(most, inMember);
      }
      inMember = 0;
      if (vdm_D3DLibioNextMember(p->io) != 0) {
        if (!D3NoRefusedMember(p)) return kD3KeepOpen;
        const std::string early =
            D3MemberName(p, 0) + " ends early at byte " + std::to_string(baseSize);
        if (continues)
          D3Warn("The states follow in later members, which are missing: no " + D3MemberName(p, 1) +
                 (cutEarly ? "; " + early + ", inside the padding after its end marker" : ""));
        else if (cutEarly)
          D3Warn(early + (namesCut ? ", inside the part names after its geometry: the states "
                                     "after them are missing"
                                   : ", inside the word after its end marker: the states after "
                                     "it are missing"));
        return kD3Done;
      }
      marked = true;
      int next = 0;
      int64_t at = 0;
      vdm_D3DLibioGetPos(p->io, &next, &at);
      if (next > member + 1)
        D3Warn(D3MemberName(p, member + 1) + " is missing: the states after state " +
               std::to_string(state) + " go on in " + vdm_D3DLibioShortName(p->io));
      // A member that the marker says the states go on in but that holds not one word is
      // cut to nothing: it ends the family, for the reads would go on in the member after
      // it and show its states as this one's.
      if (vdm_D3DLibioMemberSize(p->io) < unit) {
        D3Warn(std::string(vdm_D3DLibioShortName(p->io)) + " holds no state (it ends at byte " +
               std::to_string(vdm_D3DLibioMemberSize(p->io)) + "): the states from state " +
               std::to_string(state + 1) + " on are missing");
        return kD3Done;
      }
      continue;
    }
    if (fixed > 0) {
      const int64_t need = D3SatAdd(fixed, std::max(c.nglbv, 0));
      if (D3StateWordsLeft(p, need) < need) {
        if (!D3NoRefusedMember(p)) return kD3KeepOpen;
        const std::string member = vdm_D3DLibioShortName(p->io);
        D3Warn("State " + std::to_string(state + 1) + " in " + member + " is cut short: " + member +
               " ends at byte " + std::to_string(vdm_D3DLibioMemberSize(p->io)) +
               ", inside it; the states before it are read");
        return kD3Done;
      }
    }
    if (whole > 0 && fromSize > at && (fromSize - at) / unit < whole &&
        (marked || vdm_D3DLibioMemberOfWholeStates(p->io, from + 1, whole, t) != 0)) {
      const std::string member = D3MemberName(p, from);
      D3Warn("State " + std::to_string(state + 1) + " in " + member + " is cut short: " + member +
             " ends at byte " + std::to_string(fromSize) +
             ", inside it; the states before it are read, those from " + D3MemberName(p, from + 1) +
             " on are not");
      return kD3Done;
    }
    vdm_LibFrameSetTextReal(&p->frame, vdm_D3DLibioShortName(p->io), " time= ", double(t));
    if (vdm_LibFrameProgress(&p->frame)) return kD3Stopped;
    if (c.nglbv > D3StateWordsLeft(p, c.nglbv)) {
      vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_FORMAT, "Global variables");
      return kD3KeepOpen;
    }
    globals.assign(size_t(c.nglbv) + 1, 0.0f);
    globals[0] = t;
    if (c.nglbv > 0 && vdm_D3DLibioRead(p->io, c.nglbv, 2, &globals[1]) != 0) {
      vdm_LibFrameFail(&p->frame, kD3Read, SYS_ERROR_FORMAT, "Global variables");
      return kD3KeepOpen;
    }
    if (!body(state + 1, globals)) return D3NoRefusedMember(p) ? kD3Done : kD3KeepOpen;
    ++state;
    ++inMember;
  }
}

// The states of a d3plot database: their times, positions and datasets.
int D3WalkStates(vdm_D3DLib* p)
{
  const D3Control& c = p->c;
  D3Headers kept;
  // The roots of the nodal datasets and the deletion flags, the same at every state.
  auto rootOf = [](const char* name) {
    int root = 0;
    vdm_DatasetRootIndex(name, &root);
    return root;
  };
  const bool thermal = c.analysis == 2;
  const int rootX = rootOf("X"), rootTemp = rootOf("TEMP"), rootFlux = rootOf("HEAT_FLUX"),
            rootV = rootOf(thermal ? "TEMP_GRAD" : "V"), rootA = rootOf("A"),
            rootDeleted = rootOf("DELETED");
  // The words every state holds after its globals (the airbags' and further solvers'
  // own counts aside).
  int64_t fixed = 0;
  auto add = [&](int64_t words) { fixed = D3SatAdd(fixed, std::max<int64_t>(words, 0)); };
  const int64_t nodal = c.numnp;
  add(int64_t((c.iu != 0) + (c.iv != 0) + (c.ia != 0)) * 3 * nodal);
  add(p->furthernodal);
  add(p->elemlen);
  if (c.it % 10 != 0) add((c.it % 10 <= 2 ? 1 : 3) * nodal);
  if (c.it % 10 >= 2) add(3 * nodal);
  if (c.it >= 10) add(nodal);
  if (c.deletion == 1) add(nodal);
  if (c.deletion == 2) add(int64_t(c.nel8) + c.nelt + c.nel4 + c.nel2);
  if (c.nmsph > 0) add(c.nmsph * D3SphRecord(p));
  for (size_t g = 0; g + 3 < p->desgroups.size(); g += 4) {
    if (p->desgroups[g + 2] > 1) add(int64_t(p->desgroups[g]) * p->desgroups[g + 2]);
    add(int64_t(p->desgroups[g + 1]) * p->desgroups[g + 3]);
  }
  if (p->airbags > 0) {
    add(2 * int64_t(p->airbags));
    add(int64_t(p->airbagrecords) * p->airbagvalues);
  }
  return D3EachState(
      p,
      [&](int state, const std::vector<float>& globals) {
        p->times.push_back(globals[0]);
        const int nglobals = int(globals.size());
        const int64_t numnp = c.numnp;
        auto block = [&](int root, bool nodal, int values, int kind, int64_t words) {
          int member = 0;
          int64_t pos = 0;
          vdm_D3DLibioGetPos(p->io, &member, &pos);
          D3DeclareState(p, &kept, state, root, nodal, values, kind, member, pos, globals.data(),
                         nglobals);
          return D3StateSkip(p, words);
        };
        const int temps = c.it % 10;
        if (c.iu && !block(rootX, true, 3, -9, 3 * numnp)) return false;
        if (temps != 0) {
          const int64_t first = temps == 1 ? numnp : temps == 2 ? numnp : 3 * numnp;
          if (!block(rootTemp, true, 1, -3, first)) return false;
          if (temps >= 2 && !block(rootFlux, true, 3, -3, 3 * numnp)) return false;
        }
        if (c.it >= 10 && !D3StateSkip(p, numnp)) return false;
        if (c.iv && !block(rootV, true, 3, thermal ? -3 : -9, 3 * numnp)) return false;
        if (c.ia && !block(rootA, true, 3, -9, 3 * numnp)) return false;
        if (!D3StateSkip(p, p->furthernodal)) return false;
        {
          // Element results only for a block the family holds.
          int member = 0;
          int64_t pos = 0;
          vdm_D3DLibioGetPos(p->io, &member, &pos);
          const bool held = p->elemlen <= D3StateWordsLeft(p, p->elemlen);
          if (!D3StateSkip(p, p->elemlen)) return false;
          if (held && (p->elemlen > 0 || c.nmsph > 0))
            D3DeclareElemResults(p, &kept, state, member, pos, globals.data(), nglobals);
        }
        if (c.deletion == 1 && !block(rootDeleted, true, 1, -3, numnp)) return false;
        if (c.deletion == 2 &&
            !block(rootDeleted, false, 1, -11, int64_t(c.nel8) + c.nelt + c.nel4 + c.nel2))
          return false;
        if (c.nmsph > 0 && !D3StateSkip(p, c.nmsph * D3SphRecord(p))) return false;
        for (size_t g = 0; g + 3 < p->desgroups.size(); g += 4) {
          if (p->desgroups[g + 2] > 1 &&
              !D3StateSkip(p, int64_t(p->desgroups[g]) * p->desgroups[g + 2]))
            return false;
          if (!D3StateSkip(p, int64_t(p->desgroups[g + 1]) * p->desgroups[g + 3])) return false;
        }
        if (p->airbags > 0) {
          // Per airbag its particle count and one real; the counts give the particle rows.
          int member = 0;
          int64_t pos = 0, particles = 0;
          vdm_D3DLibioGetPos(p->io, &member, &pos);
          for (int k = 0; k < p->airbags; ++k) {
            int pair[2] = {0, 0};
            if (vdm_D3DLibioRead(p->io, 2, 1, pair) != 0) return false;
            if (pair[0] > 0) particles += pair[0];
          }
          // No more particles than the state has records for, nor than the family holds.
          particles = std::min<int64_t>(particles, p->airbagrecords);
          if (p->airbagvalues > 0)
            particles = std::min<int64_t>(
                particles, D3StateWordsLeft(p, particles * p->airbagvalues) / p->airbagvalues);
          if (particles > 0)
            D3DeclareParticles(p, state, int(particles), member, pos, globals.data(), nglobals);
          if (!D3StateSkip(p, int64_t(p->airbagrecords) * p->airbagvalues)) return false;
        }
        for (const auto& b : p->furtherblocks) {
          int w[6] = {0, 0, 0, 0, 0, 0};
          const int n = b.first == 15 ? 6 : 3;
          if (vdm_D3DLibioRead(p->io, n, 1, w) != 0) return false;
          const int64_t words =
              b.first == 15 ? 4 * int64_t(w[1]) + 5 * int64_t(w[2]) : 5 * int64_t(w[2]) + w[1];
          if (!D3StateSkip(p, words + b.second * w[1])) return false;
        }
        return true;
      },
      fixed, p->furtherblocks.empty() ? D3SatAdd(D3SatAdd(fixed, 1), std::max(c.nglbv, 0)) : 0);
}

// Reads `count` words of the open member and those after it into `out`, which is sized
// from the count only when the family holds them.
template <typename T>
bool D3ReadWords(vdm_D3DLib* c, int64_t count, int type, std::vector<T>* out)
{
  if (count < 0 || count > D3StateWordsLeft(c, count)) return false;
  out->resize(size_t(count));
  return vdm_D3DLibioRead(c->io, count, type, out->data()) == 0;
}

// The order in which a shell's points are stored: through the thickness from the middle
// for three and five points, else as the file holds them.
int D3ShellPoint(int maxint, int k)
{
  static const int kThree[3] = {1, 0, 2};
  static const int kFive[5] = {1, 2, 0, 3, 4};
  if (maxint == 3) return kThree[k];
  if (maxint == 5) return kFive[k];
  return k;
}

// Places the values of one element quantity into a dataset's buffer.
struct D3ElemOut {
  float* out;
  int64_t lrec;
  int values;
  const std::vector<int64_t>* starts;  // null: every element holds one point

  void Put(int64_t e, int point, int comp, float v) const
  {
    if (!starts && point > 0) return;  // one point an element
    const int64_t at =
        (starts ? (size_t(e) < starts->size() ? (*starts)[size_t(e)] : lrec) : e * values) +
        int64_t(point) * values + comp;
    if (at >= 0 && at < lrec) out[at] = v;
  }
};

// A word of an element record (0-based), or nothing when the record is shorter.
struct D3Record {
  const float* w;
  int64_t n;
  bool Has(int64_t k) const { return k >= 0 && k < n; }
  float At(int64_t k) const { return Has(k) ? w[k] : 0.0f; }
};

void D3SolidValues(const D3Control& d, int quantity, int fluid, const D3Record& r, int64_t e,
                   const D3ElemOut& o)
{
  const int fluids = D3Fluids(d);
  auto one = [&](int64_t k) {
    if (r.Has(k)) o.Put(e, 0, 0, r.w[k]);
  };
  switch (quantity) {
    case kD3QStress:
      if (r.Has(5))
        for (int k = 0; k < 6; ++k) o.Put(e, 0, k, r.w[k]);
      break;
    case kD3QPlastic:
      one(6);
      break;
    case kD3QStrain:
      if (d.istrn && r.n >= 6)
        for (int k = 0; k < 6; ++k) o.Put(e, 0, k, r.w[r.n - 6 + k]);
      break;
    case kD3QFluidDensity:
      one(7);
      break;
    case kD3QVolumeFraction:
      one(int64_t(fluid) + 7);
      break;
    case kD3QDominantPhase:
      one(int64_t(fluids) + 8);
      break;
    case kD3QFluidMass:
      one(int64_t(fluid) + fluids + 8);
      break;
    default:
      break;
  }
}

// A shell (thick: a thick shell) record: points of f words, then resultants, thickness,
// the two shell values, strains and the energy.
void D3ShellValues(const D3Control& d, int quantity, bool thick, const D3Record& r, int64_t e,
                   const D3ElemOut& o)
{
  const int64_t f = 6 * int64_t(d.ioshl[0]) + d.ioshl[1] + d.neips;
  const int64_t points = f * d.maxint;
  const int64_t extra = points + 8 * int64_t(d.ioshl[2]);
  switch (quantity) {
    case kD3QStress:
      if (d.ioshl[0])
        for (int k = 0; k < d.maxint; ++k) {
          const int64_t at = D3ShellPoint(d.maxint, k) * f;
          if (!r.Has(at + 5)) break;  // a record shorter than its points
          for (int j = 0; j < 6; ++j) o.Put(e, k, j, r.w[at + j]);
        }
      break;
    case kD3QPlastic:
      if (d.ioshl[1])
        for (int k = 0; k < d.maxint; ++k) {
          const int64_t at = D3ShellPoint(d.maxint, k) * f + 6 * d.ioshl[0];
          if (!r.Has(at)) break;
          o.Put(e, k, 0, r.w[at]);
        }
      break;
    case kD3QStrain: {
      if (!d.istrn) break;
      const int64_t at = thick ? points : extra + 3 * int64_t(d.ioshl[3]);
      if (r.Has(at + 11))
        for (int j = 0; j < 12; ++j) o.Put(e, j / 6, j % 6, r.w[at + j]);
      break;
    }
    case kD3QResultants:
      if (!thick && d.ioshl[2] && r.Has(points + 7)) {
        static const int kOrder[8] = {5, 6, 7, 0, 1, 2, 3, 4};
        for (int j = 0; j < 8; ++j) o.Put(e, 0, j, r.w[points + kOrder[j]]);
      }
      break;
    case kD3QThickness:
      if (!thick && d.ioshl[3] && r.Has(extra)) o.Put(e, 0, 0, r.w[extra]);
      break;
    case kD3QShellValues:
      if (!thick && d.ioshl[3] && r.Has(extra + 2))
        for (int j = 0; j < 2; ++j) o.Put(e, 0, j, r.w[extra + 1 + j]);
      break;
    case kD3QEnergy: {
      const int64_t at = extra + (d.istrn ? 15 : 3);
      if (!thick && d.ioshl[3] && r.Has(at)) o.Put(e, 0, 0, r.w[at]);
      break;
    }
    default:
      break;
  }
}

// A beam record: six resultants, then five words per integration point (the axial stress,
// the two shear stresses, the plastic strain and the axial strain).
void D3BeamValues(const D3Control& d, int quantity, const D3Record& r, int64_t e,
                  const D3ElemOut& o)
{
  switch (quantity) {
    case kD3QResultants:
      if (r.Has(5)) {
        const float v[8] = {r.w[0], r.w[3], r.w[4], r.w[5], r.w[1], r.w[2], 0.0f, 0.0f};
        for (int j = 0; j < 8; ++j) o.Put(e, 0, j, v[j]);
      }
      break;
    case kD3QStress:
    case kD3QPlastic:
    case kD3QStrain:
      for (int j = 0; j < d.beamip; ++j) {
        const int64_t at = 6 + 5 * int64_t(j);
        if (!r.Has(at + 4)) break;
        if (quantity == kD3QStress) {
          const float v[6] = {r.w[at], 0.0f, 0.0f, r.w[at + 1], 0.0f, r.w[at + 2]};
          for (int k = 0; k < 6; ++k) o.Put(e, j, k, v[k]);
        } else if (quantity == kD3QPlastic) {
          o.Put(e, j, 0, r.w[at + 3]);
        } else {
          o.Put(e, j, 0, r.w[at + 4]);
          for (int k = 1; k < 6; ++k) o.Put(e, j, k, 0.0f);
        }
      }
      break;
    default:
      break;
  }
}

// The SPH records behind the element block and the deletion flags.
bool D3SphValues(vdm_D3DLib* c, int quantity, const D3ElemOut& o)
{
  const D3Control& d = c->c;
  const struct {
    int quantity, var, values;
  } rows[] = {{kD3QStress, kD3SphStress, 6},      {kD3QPlastic, kD3SphPlastic, 1},
              {kD3QEnergy, kD3SphEnergy, 1},      {kD3QStrain, kD3SphStrain, 6},
              {kD3QSphRadius, kD3SphRadius, 1},   {kD3QSphPressure, kD3SphPressure, 1},
              {kD3QSphDensity, kD3SphDensity, 1}, {kD3QSphNeighbours, kD3SphNeighbours, 1},
              {kD3QSphMass, kD3SphMass, 1}};
  int at = -1, values = 0;
  for (const auto& r : rows)
    if (r.quantity == quantity) {
      at = D3SphPosition(c, r.var, r.values);
      values = r.values;
    }
  if (at < 0) return true;
  const int64_t deletion = d.deletion == 1   ? d.numnp
                           : d.deletion == 2 ? int64_t(d.nel8) + d.nelt + d.nel4 + d.nel2
                                             : 0;
  if (deletion > 0 && vdm_D3DLibioSkip(c->io, deletion) != 0) return false;
  const int64_t length = D3SphRecord(c);
  std::vector<float> v;
  if (!D3ReadWords(c, length * d.nmsph, 2, &v)) return false;
  const int64_t first = int64_t(d.nel8) + d.nelt + d.nel2 + d.nel4;
  for (int64_t k = 0; k < d.nmsph; ++k)
    for (int j = 0; j < values; ++j) o.Put(first + k, 0, j, v[size_t(k * length + at + j)]);
  return true;
}

// An element result (kind 2000): the whole element block of the state, then the values of
// each class in the kit's order.
bool D3ReadElemResult(vdm_D3DLib* c, vdm_D3DLoc* loc, float* out, int64_t lrec)
{
  int quantity = 0, fluid = 0, values = 0, section = 0;
  vdm_D3DLocGetPair(loc, &quantity, &fluid);
  vdm_D3DLocGetCount(loc, &values);
  vdm_D3DLocGetFlagB(loc, &section);
  const D3Control& d = c->c;
  std::vector<int64_t> starts;
  if (section == -4) D3SectionOffsets(c->sections[quantity == kD3QStrain ? 1 : 0], values, &starts);
  const D3ElemOut o{out, lrec, values, section == -4 ? &starts : nullptr};
  std::vector<float> block;
  if (!D3ReadWords(c, c->elemlen, 2, &block)) return false;
  int64_t at = 0, e = 0;
  const struct {
    int count;
    int64_t words;
    int elemclass;
  } classes[4] = {{d.nel8, d.nv3d, kD3Solid},
                  {d.nelt, d.nv3dt, kD3TShell},
                  {d.nel2, d.nv1d, kD3Beam},
                  {d.nel4, d.nv2d, kD3Shell}};
  const int64_t blocklen = int64_t(block.size());
  int64_t shell = 0;  // the shells passed, rigid ones too
  for (const auto& k : classes)
    for (int i = 0; i < k.count; ++i, ++e) {
      if (k.elemclass == kD3Shell) {
        // Rigid shells have no record; their values keep the fill.
        const int m = size_t(shell) < c->shellmats.size() ? c->shellmats[size_t(shell)] : 0;
        ++shell;
        if (!c->mattypes.empty() && m >= 1 && m <= int(c->mattypes.size()) &&
            c->mattypes[size_t(m - 1)] == 20)
          continue;
      }
      if (at + k.words > blocklen) break;
      const D3Record r{block.data() + at, k.words};
      at += k.words;
      if (k.elemclass == kD3Solid)
        D3SolidValues(d, quantity, fluid, r, e, o);
      else if (k.elemclass == kD3Beam)
        D3BeamValues(d, quantity, r, e, o);
      else
        D3ShellValues(d, quantity, k.elemclass == kD3TShell, r, e, o);
    }
  return d.nmsph <= 0 || D3SphValues(c, quantity, o);
}

// The particles of the airbags (kind -12): a value run of every particle's record.
bool D3ReadParticles(vdm_D3DLib* c, vdm_D3DLoc* loc, void* out, int type)
{
  int at = 0, count = 0, values = 0;
  vdm_D3DLocGetPair(loc, &at, &count);
  vdm_D3DLocGetCount(loc, &values);
  if (vdm_D3DLibioSkip(c->io, 2 * int64_t(c->airbags)) != 0) return false;
  const int64_t length = c->airbagvalues;
  if (at < 0 || at + values > length) return true;
  std::vector<int> words;
  if (!D3ReadWords(c, length * count, type == 1 ? 1 : 2, &words)) return false;
  int* dst = static_cast<int*>(out);  // four bytes a value, integers or reals
  for (int64_t k = 0; k < count; ++k)
    for (int j = 0; j < values; ++j) dst[k * values + j] = words[size_t(k * length + at + j)];
  return true;
}

// The values of a state block into a dataset's buffer; false when the file falls short
// (the buffer keeps what was read).
bool D3ReadSide(vdm_D3DLib* c, vdm_D3DLoc* loc, int kind, float* out, int64_t lrec);
bool D3ReadHistory(vdm_D3DLib* c, vdm_D3DLoc* loc, float* out, int64_t lrec);

bool D3ReadState(vdm_D3DLib* c, vdm_D3DLoc* loc, float* out, int64_t lrec, int type)
{
  int member = 0, kind = 0, values = 0, cplx = 0;
  int64_t pos = 0;
  vdm_D3DLocGetIndex(loc, &member);
  vdm_D3DLocGetPos(loc, &pos);
  vdm_D3DLocGetType(loc, &kind);
  vdm_D3DLocGetCount(loc, &values);
  vdm_D3DLocGetFlagA(loc, &cplx);
  int history = 0;
  vdm_D3DLocGetFlagD(loc, &history);
  if (history) return D3ReadHistory(c, loc, out, lrec);
  if (kind == 2100 || kind == -13 || kind == -14) return D3ReadSide(c, loc, kind, out, lrec);
  if (vdm_D3DLibioSeek(c->io, member, pos) != 0) return false;
  const D3Control& d = c->c;
  const int64_t numnp = d.numnp;
  if (kind == 2000) return D3ReadElemResult(c, loc, out, lrec);
  if (kind == -12) return D3ReadParticles(c, loc, out, type);
  if (kind == -9 && cplx) {
    std::vector<float> v(size_t(6 * numnp));
    if (vdm_D3DLibioRead(c->io, 6 * numnp, 2, v.data()) != 0) return false;
    for (int64_t k = 0; k < 3 * numnp; ++k) {
      out[2 * k] = v[size_t(k)];
      out[2 * k + 1] = v[size_t(3 * numnp + k)];
    }
    return true;
  }
  if (kind == -9 || kind == -3) return vdm_D3DLibioRead(c->io, values * numnp, 2, out) == 0;
  if (kind == -11) {
    // The file lists solids, thick shells, shells, beams; the kit puts the beams first.
    const int64_t n = int64_t(d.nel8) + d.nelt + d.nel4 + d.nel2;
    std::vector<float> v(static_cast<size_t>(n));
    if (vdm_D3DLibioRead(c->io, n, 2, v.data()) != 0) return false;
    const int64_t solids = int64_t(d.nel8) + d.nelt;
    for (int64_t k = 0; k < n; ++k) {
      int64_t e = k;
      if (k >= solids && k < solids + d.nel4)
        e = k + d.nel2;  // a shell
      else if (k >= solids + d.nel4)
        e = k - d.nel4;  // a beam
      out[e] = v[size_t(k)] == 0.0f ? 1.0f : 0.0f;
    }
    return true;
  }
  return true;
}

// ---- the force files beside the database ----

constexpr int kD3Sw = VDM_D3DLIBIO_SWFORC;
constexpr int kD3Nc = VDM_D3DLIBIO_NCFORC;
enum { kD3IndexList = 0, kD3StepList = 1, kD3TimeList = 2 };

// The next line of a side file; false at its end (or when it cannot be read).
bool D3SideLine(vdm_D3DLib* p, int which, char* line)
{
  int eof = 0;
  return vdm_D3DLibioReadLine(p->io, which, line, &eof) == 0 && !eof;
}

// A number of a fixed-column line at a 1-based column, read in the C locale.
bool D3Column(const char* line, int column, double* v)
{
  *v = 0;
  return int(std::strlen(line)) >= column && vsy_CFormatScan(line + column - 1, "%le", v) == 1;
}

// Kit entity numbers by user id (nodes: entity type 1, elements: 4).
std::unordered_map<int, int> D3UserIndex(vdm_D3DLib* p, int enttype)
{
  std::unordered_map<int, int> index;
  vis_Connect* c = p->frame.connect;
  if (!c) return index;
  const int n = enttype == 1 ? p->frame.numnode : p->frame.numelem;
  std::vector<int> ids(size_t(n > 0 ? n : 0));
  if (n > 0 && enttype == 1) vis_ConnectNodeAssocArray(c, VIS_USERID, ids.data());
  if (n > 0 && enttype == 4) vis_ConnectElemAssocArray(c, VIS_USERID, ids.data());
  for (int k = n - 1; k >= 0; --k) index[ids[size_t(k)]] = k + 1;  // the first of equal ids
  return index;
}

// Publishes an id list, a step list (1...steps) or a time list; the name of the dataset
// (an earlier one when the content is equal).
std::string D3IndexList(vdm_D3DLib* p, int enttype, const std::vector<int>& entities)
{
  vis_IdTran* ids = vis_IdTranBegin();
  char name[256] = "";
  if (!ids) return name;
  vis_IdTranSetEntType(ids, enttype, 0);
  for (int e : entities) vis_IdTranAddId(ids, e);
  vdm_LibraryDefIndex(p->library, p->companions[kD3IndexList], enttype, &p->counters[kD3IndexList],
                      ids, name);
  vis_IdTranEnd(ids);
  return name;
}

std::string D3StepList(vdm_D3DLib* p, int steps)
{
  vsy_IntVec* v = vsy_IntVecBegin();
  char name[256] = "";
  if (!v) return name;
  for (int s = 1; s <= steps; ++s) vsy_IntVecAppend(v, s);
  vdm_LibraryDefHistStep(p->library, p->companions[kD3StepList], &p->counters[kD3StepList], v,
                         name);
  vsy_IntVecEnd(v);
  return name;
}

std::string D3TimeList(vdm_D3DLib* p, const std::vector<double>& times)
{
  vsy_DblVec* v = vsy_DblVecBegin();
  char name[256] = "";
  if (!v) return name;
  for (double t : times) vsy_DblVecAppend(v, t);
  vdm_LibraryDefHistory(p->library, p->companions[kD3TimeList], 1, &p->counters[kD3TimeList], v,
                        name);
  vsy_DblVecEnd(v);
  return name;
}

// A result of a force file: its data source, position record and links.
void D3AdoptSide(vdm_D3DLib* p, vdm_Dataset* ds, vdm_D3DLoc* loc, const char* source,
                 const std::vector<std::pair<const char*, std::string>>& links)
{
  for (const auto& l : links) vdm_DatasetAddAttString(ds, l.first, l.second.c_str());
  vdm_DatasetSetDataSource(ds, source);
  D3Adopt(p, ds, loc);
}

// The three quantities of "swforc": root, components and the column each is read at.
struct D3SwQuantity {
  const char* root;
  const char* comps[2];
  int column;
};
constexpr D3SwQuantity kD3SwQuantities[3] = {{"SF", {"AXIAL", "WELD"}, 13},
                                             {"SF", {"SHEAR", "WELD"}, 26},
                                             {"LENGTH", {"WELD", nullptr}, 94}};

// One pass over "swforc": three header lines, then per output block a header line and its
// data lines up to a short line or the end. The first data line of a block holds its time;
// every data line holds the three values; in block 1 the element numbers name the welds.
// False for a weld that is no element of the mesh, or a file without a block of data.
bool D3ScanSwforc(vdm_D3DLib* p, std::vector<double>* times, std::vector<float>* values,
                  std::vector<int>* welds)
{
  if (vdm_D3DLibioRewind(p->io, kD3Sw) != 0) return false;
  char line[VDM_D3DLIBIO_LINE + 1];
  for (int k = 0; k < 3; ++k)
    if (!D3SideLine(p, kD3Sw, line)) return false;
  std::unordered_map<int, int> elements;
  if (welds) elements = D3UserIndex(p, 4);
  for (int block = 1;; ++block) {
    if (!D3SideLine(p, kD3Sw, line)) break;  // the end after a complete block
    int lines = 0;
    bool end = false;
    for (;;) {
      if (!D3SideLine(p, kD3Sw, line)) {
        end = true;
        break;
      }
      if (std::strlen(line) < 3) break;
      double v = 0;
      if (lines == 0) {
        D3Column(line, 39, &v);
        times->push_back(v);
      }
      for (const D3SwQuantity& q : kD3SwQuantities) {
        D3Column(line, q.column, &v);
        values->push_back(float(v));
      }
      if (block == 1 && welds) {
        int id = 0;
        const bool number = std::strlen(line) >= 88 && vsy_CFormatScan(line + 87, "%d", &id) == 1;
        const auto at = elements.find(id);
        if (!number || at == elements.end()) return false;
        welds->push_back(at->second);
      }
      ++lines;
    }
    // A block without data lines ends the file; the blocks before it count.
    if (lines == 0) return block > 1;
    if (end) break;
  }
  return !times->empty();
}

void D3OpenSwforc(vdm_D3DLib* p)
{
  std::vector<double> times;
  std::vector<int> welds;
  p->swforc.clear();
  if (!D3ScanSwforc(p, &times, &p->swforc, &welds) || welds.empty()) {
    p->swforc.clear();
    return;
  }
  const int steps = int(times.size());
  const int n = int(welds.size());
  p->welds = n;
  const std::string weldlist = D3IndexList(p, 4, welds);
  const std::string steplist = D3StepList(p, steps);
  const std::string timelist = D3TimeList(p, times);
  for (int d = 0; d < 3; ++d) {
    const D3SwQuantity& q = kD3SwQuantities[d];
    int root = 0, comps[2] = {0, 0}, ncomp = 0;
    vdm_DatasetRootIndex(q.root, &root);
    for (const char* c : q.comps)
      if (c) vdm_DatasetCompIndex(c, &comps[ncomp++]);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefElemResult(steps, root, ncomp, comps, nullptr, 0, 0, 0, 0, 0, n, 1, 0, 0, 0, &ds);
    if (ds) {
      vdm_D3DLoc* loc = D3MakeLoc(p, 0, 0, 2100, 1);
      if (loc) vdm_D3DLocSetPair(loc, d, kD3Sw);
      D3AdoptSide(p, ds, loc, "swforc",
                  {{"Link.Index", weldlist}, {"Link.Step", steplist}, {"Link.Time", timelist}});
    }
    for (int step = 1; step < steps; ++step) {
      ds = nullptr;
      vdm_DatasetDefElemResult(0, root, ncomp, comps, nullptr, 0, 0, 0, 0, 0, n, 1, step, 0, 0,
                               &ds);
      if (!ds) continue;
      const float t = float(times[size_t(step - 1)]);
      vdm_DatasetAddAttFloat(ds, "Time", 1, &t);
      vdm_D3DLoc* loc = D3MakeLoc(p, 0, 0, -13, 1);
      if (loc) vdm_D3DLocSetPair(loc, d, step);
      D3AdoptSide(p, ds, loc, "swforc", {{"Link.Index", weldlist}});
    }
  }
}

// The data lines of an "ncforc" block from the current place: the two lines after its
// " forces " line are passed over, then every line of five numbers (a node of the mesh and
// four values) gives a node, and the line after it is passed over, up to the next block or
// the end. Lines of three or fewer characters and others are passed over. The next
// block's position, -1 at the end.
template <typename Fn>
int64_t D3ScanNcforcBlock(vdm_D3DLib* p, const std::unordered_map<int, int>& nodes, Fn&& node)
{
  char line[VDM_D3DLIBIO_LINE + 1];
  for (int k = 0; k < 2; ++k)
    if (!D3SideLine(p, kD3Nc, line)) return -1;
  for (;;) {
    int64_t pos = -1;
    vdm_D3DLibioSideTell(p->io, kD3Nc, &pos);
    if (!D3SideLine(p, kD3Nc, line)) return -1;
    if (std::strncmp(line, " forces ", 8) == 0) return pos;
    if (std::strlen(line) <= 3) continue;
    int id = 0;
    double v[4];
    if (vsy_CFormatScan(line, "%d %le %le %le %le", &id, &v[0], &v[1], &v[2], &v[3]) != 5) continue;
    const auto at = nodes.find(id);
    if (at != nodes.end() && !node(at->second, v)) return -1;
    if (!D3SideLine(p, kD3Nc, line)) return -1;
  }
}

// The time of a " forces " line: from the third character after its parenthesis.
double D3NcforcTime(const char* line)
{
  double t = 0;
  const char* open = std::strchr(line, '(');
  if (open && std::strlen(open) > 3) vsy_CFormatScan(open + 3, "%le", &t);
  return t;
}

void D3OpenNcforc(vdm_D3DLib* p)
{
  if (vdm_D3DLibioRewind(p->io, kD3Nc) != 0) return;
  const std::unordered_map<int, int> nodes = D3UserIndex(p, 1);
  char line[VDM_D3DLIBIO_LINE + 1];
  int64_t pos = -1;
  // The first block.
  for (;;) {
    int64_t at = -1;
    vdm_D3DLibioSideTell(p->io, kD3Nc, &at);
    if (!D3SideLine(p, kD3Nc, line)) return;
    if (std::strncmp(line, " forces ", 8) == 0) {
      pos = at;
      break;
    }
  }
  const std::vector<float>& times = p->times;
  size_t next = 1;
  float t1 = times.empty() ? 0.0f : times[0];
  float t2 = times.size() > 1 ? times[1] : t1 + 1.0f;
  int state = 1, sub = 0;
  std::vector<int> list;
  std::string nodelist;
  for (int block = 0; pos >= 0; ++block) {
    if (vdm_D3DLibioSideSeek(p->io, kD3Nc, pos) != 0 || !D3SideLine(p, kD3Nc, line)) return;
    const double tb = D3NcforcTime(line);
    const int64_t here = pos;
    pos = D3ScanNcforcBlock(p, nodes, [&](int node, const double*) {
      if (block == 0) list.push_back(node);
      return true;
    });
    if (block == 0) {
      // A first block without nodes of the mesh gives nothing.
      if (list.empty()) return;
      nodelist = D3IndexList(p, 1, list);
      sub = float(tb) == t1 ? -1 : 0;
    }
    // A block at or past the next state's time belongs to that state.
    while (float(tb) >= t2 && next < times.size()) {
      ++state;
      t1 = t2;
      t2 = ++next < times.size() ? times[next] : t1 + 1.0f;
      sub = float(tb) == t1 ? -1 : 0;
    }
    ++sub;
    const int rows = int(list.size());
    const struct {
      const char* root;
      int values;
    } quantities[2] = {{"FORCE", 3}, {"PRES", 1}};
    int contact = 0;
    vdm_DatasetCompIndex("CONTACT", &contact);
    for (int q = 0; q < 2; ++q) {
      int root = 0;
      vdm_DatasetRootIndex(quantities[q].root, &root);
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefNodeResult(0, root, 1, &contact, nullptr, 0, 0, 0, 0, quantities[q].values,
                               rows, state, sub, 0, &ds);
      if (!ds) continue;
      const float t = float(tb);
      vdm_DatasetAddAttFloat(ds, "Time", 1, &t);
      vdm_D3DLoc* loc = D3MakeLoc(p, 0, here, -14, quantities[q].values);
      if (loc) vdm_D3DLocSetPair(loc, q, rows);
      D3AdoptSide(p, ds, loc, "ncforc", {{"Link.Index", nodelist}});
    }
  }
}

// Reads a force-file dataset (kinds 2100 of "swforc", -13, -14).
bool D3ReadSide(vdm_D3DLib* c, vdm_D3DLoc* loc, int kind, float* out, int64_t lrec)
{
  int a = 0, b = 0;
  vdm_D3DLocGetPair(loc, &a, &b);
  if (kind == -13) {
    // A step of "swforc" from the values kept at the Open.
    const int64_t n = c->welds;
    for (int64_t e = 0; e < n && e < lrec; ++e) {
      const int64_t at = 3 * n * (b - 1) + 3 * e + a;
      if (at >= 0 && size_t(at) < c->swforc.size()) out[e] = c->swforc[size_t(at)];
    }
    return true;
  }
  if (kind == 2100) {
    // The history: the file read again, one value per data line in reading order.
    std::vector<double> times;
    std::vector<float> values;
    if (!D3ScanSwforc(c, &times, &values, nullptr)) return false;
    for (size_t k = 0; 3 * k + size_t(a) < values.size() && int64_t(k) < lrec; ++k)
      out[k] = values[3 * k + size_t(a)];
    return true;
  }
  int64_t pos = 0;
  int values = 0;
  vdm_D3DLocGetPos(loc, &pos);
  vdm_D3DLocGetCount(loc, &values);
  char line[VDM_D3DLIBIO_LINE + 1];
  if (vdm_D3DLibioSideSeek(c->io, kD3Nc, pos) != 0 || !D3SideLine(c, kD3Nc, line)) return false;
  int64_t row = 0;
  D3ScanNcforcBlock(c, D3UserIndex(c, 1), [&](int, const double* v) {
    if (row >= b) return false;
    for (int k = 0; k < values; ++k)
      if (row * values + k < lrec) out[row * values + k] = float(v[a == 0 ? k : 3]);
    ++row;
    return true;
  });
  return true;
}

// ---- time-history databases ----

// The classes of a time-history state's element block, in the block's order, and the
// range groups that list them (0 are the nodes).
enum D3HistClass { kD3HSolid, kD3HThick, kD3HShell, kD3HBeam };
constexpr int kD3HistGroup[4] = {1, 4, 3, 2};

// The element lists the history datasets link to.
enum D3HistList {
  kD3HSolids,      // solids
  kD3HWithNodes,   // solids, thick shells and shells (their nodal records)
  kD3HLayered,     // thick shells and shells
  kD3HShells,      // shells
  kD3HResultants,  // shells with resultants, and beams
};

// The ranges of a group read from the range words, each (first, last) kept within
// 1...count of its entities: the nodes (group 0), solids, beams, shells, thick shells. The
// ranges after the solid, beam and shell ones are the thick-shell ranges.
struct D3HistRange {
  int64_t first, last;
};
std::vector<D3HistRange> D3HistRangesOf(const vdm_D3DLib* p, int group)
{
  const D3Control& c = p->c;
  const int64_t n[5] = {D3Word(p, 26), D3Word(p, 61), D3Word(p, 62), D3Word(p, 63),
                        int64_t(D3Word(p, 59)) + D3Word(p, 64)};
  const int64_t count[5] = {c.numnp, c.nel8, c.nel2, c.nel4, c.nelt};
  int64_t at = 0;
  for (int g = 0; g < group; ++g) at += 2 * n[g];
  std::vector<D3HistRange> out;
  const std::vector<int>& w = p->thranges;
  for (int64_t k = 0; k < n[group] && at + 2 * k + 1 < int64_t(w.size()); ++k) {
    const int64_t first = std::max<int64_t>(1, w[size_t(at + 2 * k)]);
    const int64_t last = std::min<int64_t>(count[group], w[size_t(at + 2 * k + 1)]);
    if (first <= last) out.push_back({first, last});
  }
  return out;
}

int64_t D3HistCount(const vdm_D3DLib* p, int group)
{
  int64_t n = 0;
  for (const D3HistRange& r : D3HistRangesOf(p, group)) n = D3SatAdd(n, r.last - r.first + 1);
  return n;
}

// The words of a state and the place of every record in them.
struct D3HistLayout {
  int64_t temps = 0;       // temperature words of a node record
  int64_t noderec = 0;     // words of a node record
  int64_t nodes = 0;       // listed nodes
  int64_t counts[4] = {};  // listed elements per class
  int64_t records[4] = {};
  int64_t starts[4] = {};  // the leading word of each class's part of the element block
  int64_t nodal[4] = {};   // node numbers of a class's nodal record (8, 4, none)
  int64_t nodeblock = 0, elemblock = 0;
};

// False when a listed count is beyond what the kit numbers.
bool D3HistLayoutOf(const vdm_D3DLib* p, D3HistLayout* l)
{
  const D3Control& c = p->c;
  const int it = c.it % 10;
  l->temps = (it == 0 ? 0 : it == 1 ? 1 : it == 2 ? 4 : 6) + (c.it >= 10 ? 1 : 0);
  l->noderec = 3 * int64_t(c.iu != 0) + l->temps + 3 * int64_t(c.iv != 0) + 3 * int64_t(c.ia != 0);
  l->nodes = D3HistCount(p, 0);
  if (l->nodes > INT32_MAX / 2) return false;
  l->nodeblock = 1 + l->nodes * l->noderec;
  const int64_t records[4] = {56 + int64_t(c.nv3d), 56 + int64_t(c.nv3dt), 28 + int64_t(c.nv2d),
                              c.nv1d};
  const int64_t nodal[4] = {8, 8, 4, 0};
  for (int h = 0; h < 4; ++h) {
    l->counts[h] = D3HistCount(p, kD3HistGroup[h]);
    if (l->counts[h] > INT32_MAX / 2) return false;
    l->records[h] = records[h];
    l->nodal[h] = nodal[h];
    l->starts[h] = l->elemblock;
    l->elemblock = D3SatAdd(l->elemblock, 1 + l->counts[h] * records[h]);
  }
  return true;
}

// One listed element: its class, its record among the class's listed ones, its kit number.
struct D3HistElem {
  int hclass;
  int64_t slot;
  int kit;
};

std::vector<D3HistElem> D3HistElems(const vdm_D3DLib* p, int list)
{
  const D3Control& c = p->c;
  const int base[4] = {0, c.nel8, c.nel8 + c.nelt + c.nel2, c.nel8 + c.nelt};
  bool take[4] = {false, false, false, false};
  switch (list) {
    case kD3HSolids:
      take[kD3HSolid] = true;
      break;
    case kD3HWithNodes:
      take[kD3HSolid] = take[kD3HThick] = take[kD3HShell] = true;
      break;
    case kD3HLayered:
      take[kD3HThick] = take[kD3HShell] = true;
      break;
    case kD3HShells:
      take[kD3HShell] = true;
      break;
    default:
      take[kD3HShell] = c.ioshl[2] != 0;
      take[kD3HBeam] = c.nv1d > 0;
      break;
  }
  std::vector<D3HistElem> out;
  for (int h = 0; h < 4; ++h) {
    if (!take[h]) continue;
    int64_t slot = 0;
    for (const D3HistRange& r : D3HistRangesOf(p, kD3HistGroup[h]))
      for (int64_t n = r.first; n <= r.last; ++n) out.push_back({h, slot++, base[h] + int(n)});
  }
  return out;
}

std::vector<int> D3HistNodes(const vdm_D3DLib* p)
{
  std::vector<int> out;
  for (const D3HistRange& r : D3HistRangesOf(p, 0))
    for (int64_t n = r.first; n <= r.last; ++n) out.push_back(int(n));
  return out;
}

// The nodes of a listed element in the kit.
int64_t D3HistElemNodes(const vdm_D3DLib* p, const D3HistElem& e)
{
  int num = 0;
  if (p->frame.connect) vis_ConnectElemNum(p->frame.connect, SYS_NODE, e.kit, &num);
  return num > 0 ? num : 0;
}

const char* D3BaseName(const vdm_D3DLib* p);

// The history datasets of a time-history database with states, over the listed entities.
void D3DeclareHistory(vdm_D3DLib* p, const D3HistLayout& l)
{
  const D3Control& c = p->c;
  const int steps = int(p->thstates.size());
  const std::string steplist = D3StepList(p, steps);
  const std::string timelist = D3TimeList(p, std::vector<double>(p->times.begin(), p->times.end()));
  const char* source = D3BaseName(p);
  auto declare = [&](vdm_Dataset* ds, int kind, int quantity, int second, int list, int values,
                     const std::string& index) {
    if (!ds) return;
    if (quantity == kD3QStrain && kind == 2100) vdm_DatasetSetStrainType(ds, 1);
    vdm_D3DLoc* loc = D3MakeLoc(p, 0, 0, kind, values);
    if (loc) {
      vdm_D3DLocSetFlagD(loc, 1);
      vdm_D3DLocSetPair(loc, quantity, second);
      vdm_D3DLocSetFlagB(loc, list);
    }
    D3AdoptSide(p, ds, loc, source,
                {{"Link.Index", index}, {"Link.Step", steplist}, {"Link.Time", timelist}});
  };
  auto root = [](const char* name) {
    int r = 0;
    vdm_DatasetRootIndex(name, &r);
    return r;
  };
  if (l.noderec > 0 && l.nodes > 0) {
    const std::vector<int> nodes = D3HistNodes(p);
    const std::string index = D3IndexList(p, 1, nodes);
    const int64_t v = 3 * int64_t(c.iu != 0) + l.temps;
    const struct {
      bool on;
      const char* root;
      int values;
      int64_t at;
    } rows[] = {{c.it % 10 != 0, "TEMP", 1, 3 * int64_t(c.iu != 0)},
                {c.iu != 0, "X", 3, 0},
                {c.iv != 0, "V", 3, v},
                {c.ia != 0, "A", 3, v + 3 * int64_t(c.iv != 0)}};
    for (const auto& r : rows) {
      if (!r.on) continue;
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefNodeResult(steps, root(r.root), 0, nullptr, nullptr, 0, 0, 0, 0, r.values,
                               int(nodes.size()), 0, 0, 0, &ds);
      declare(ds, 3100, int(r.at), 0, 0, r.values, index);
    }
  }
  auto kits = [](const std::vector<D3HistElem>& list) {
    std::vector<int> out;
    out.reserve(list.size());
    for (const D3HistElem& e : list) out.push_back(e.kit);
    return out;
  };
  // Coordinates and velocities of the elements' nodes, in the kit's node order.
  const std::vector<D3HistElem> withnodes = D3HistElems(p, kD3HWithNodes);
  if (!withnodes.empty()) {
    const std::string index = D3IndexList(p, 4, kits(withnodes));
    int64_t nodes = 0;
    for (const D3HistElem& e : withnodes) nodes += D3HistElemNodes(p, e);
    const char* roots[2] = {"X", "V"};
    for (int q = 0; q < 2; ++q) {
      vdm_Dataset* ds = nullptr;
      vdm_DatasetDefElemNodeResult(steps, root(roots[q]), 0, nullptr, nullptr, 0, 0, 0, 0, 0,
                                   int64_t(steps) * 3 * nodes, 3, int(withnodes.size()), 0, 0, 0,
                                   &ds);
      declare(ds, 4003, q, 0, kD3HWithNodes, 3, index);
    }
  }
  // The element values.
  struct Row {
    int list;
    bool on;
    int quantity;
    const char* root;
    const char* comps[2];
    int values;
    int layer;
  };
  const Row rows[] = {
      {kD3HSolids, true, kD3QStress, "S", {nullptr, nullptr}, 6, 0},
      {kD3HSolids, true, kD3QPlastic, "E", {"EQUIV", "PLAST"}, 1, 0},
      {kD3HSolids, c.istrn != 0, kD3QStrain, "E", {nullptr, nullptr}, 6, 0},
      {kD3HLayered, c.ioshl[0] != 0, kD3QStress, "S", {nullptr, nullptr}, 6, 1},
      {kD3HLayered, c.ioshl[1] != 0, kD3QPlastic, "E", {"EQUIV", "PLAST"}, 1, 1},
      {kD3HLayered, c.istrn != 0, kD3QStrain, "E", {nullptr, nullptr}, 6, 1},
      {kD3HLayered, c.ioshl[0] != 0, kD3QStress, "S", {nullptr, nullptr}, 6, 2},
      {kD3HLayered, c.ioshl[1] != 0, kD3QPlastic, "E", {"EQUIV", "PLAST"}, 1, 2},
      {kD3HLayered, c.istrn != 0, kD3QStrain, "E", {nullptr, nullptr}, 6, 2},
      {kD3HShells, c.ioshl[3] != 0, kD3QThickness, "THICKNESS", {nullptr, nullptr}, 1, 0},
      {kD3HShells, c.ioshl[3] != 0, kD3QEnergy, "SE", {nullptr, nullptr}, 1, 0},
      {kD3HResultants, true, kD3QResultants, "SFM", {nullptr, nullptr}, 8, 0},
  };
  for (const Row& r : rows) {
    if (!r.on) continue;
    const std::vector<D3HistElem> list = D3HistElems(p, r.list);
    if (list.empty()) continue;
    const std::string index = D3IndexList(p, 4, kits(list));
    int comps[2] = {0, 0}, ncomp = 0;
    for (const char* name : r.comps)
      if (name) vdm_DatasetCompIndex(name, &comps[ncomp++]);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefElemResult(steps, root(r.root), ncomp, comps, nullptr, 0, 0, 0, 0, r.layer,
                             r.values, int(list.size()), 0, 0, 0, &ds);
    declare(ds, 2100, r.quantity, r.layer, r.list, r.values, index);
  }
}

// The states of a time-history database: each state's place, time and step; the node and
// element blocks passed over. A state the member does not hold whole ends the walk.
void D3OpenHistory(vdm_D3DLib* p)
{
  D3HistLayout l;
  if (!D3HistLayoutOf(p, &l))
    return vdm_LibFrameFailInt(&p->frame, kD3Read, SYS_ERROR_FORMAT, "Control word= %d", 26);
  const int64_t words = D3SatAdd(l.nodeblock, l.elemblock);
  const int outcome = D3EachState(p, [&](int, const std::vector<float>& globals) {
    if (words > D3WordsLeft(p)) return false;
    int member = 0;
    int64_t pos = 0;
    vdm_D3DLibioGetPos(p->io, &member, &pos);
    if (!D3StateSkip(p, words)) return false;
    p->times.push_back(globals[0]);
    p->thstates.push_back({member, pos});
    return true;
  });
  if (outcome != kD3Stopped && !p->thstates.empty()) D3DeclareHistory(p, l);
}

// The values of one listed element from its record: a layer (1, 2) picks the first or the
// next surface's values of a shell, 0 the element's own.
void D3HistElemValues(const D3Control& d, const D3HistElem& e, int quantity, int layer,
                      const D3Record& r, float* dst, int values)
{
  if (e.hclass == kD3HSolid) {
    const D3ElemOut o{dst, values, values, nullptr};
    D3SolidValues(d, quantity, 0, r, 0, o);
    return;
  }
  if (e.hclass == kD3HBeam) {
    const D3ElemOut o{dst, values, values, nullptr};
    D3BeamValues(d, quantity, r, 0, o);
    return;
  }
  const bool thick = e.hclass == kD3HThick;
  if (layer == 0) {
    const D3ElemOut o{dst, values, values, nullptr};
    D3ShellValues(d, quantity, thick, r, 0, o);
    return;
  }
  // Every point of the shell, then the one the layer names: strains by surface, the others
  // by their place in the record. No more points than the record has words: every point
  // that holds values reads a word of its own, whatever number of points the control words
  // claim.
  const int points = int(std::max<int64_t>(2, std::min<int64_t>(d.maxint, r.n + 1)));
  std::vector<float> all(size_t(points) * size_t(values), 0.0f);
  const std::vector<int64_t> starts(1, 0);
  const D3ElemOut o{all.data(), int64_t(all.size()), values, &starts};
  D3ShellValues(d, quantity, thick, r, 0, o);
  int point = layer - 1;
  // Only the orders of three and five points are not the stored one, so the point of the
  // layer's surface lies among the first five.
  if (quantity != kD3QStrain)
    for (int k = 0; k < std::min(d.maxint, 5); ++k)
      if (D3ShellPoint(d.maxint, k) == layer - 1) point = k;
  if (point >= points) return;
  std::copy(all.begin() + int64_t(point) * values, all.begin() + int64_t(point + 1) * values, dst);
}

// A history dataset: every state's block read from its place; the values of a listed
// entity stand together, step after step.
bool D3ReadHistory(vdm_D3DLib* c, vdm_D3DLoc* loc, float* out, int64_t lrec)
{
  int kind = 0, quantity = 0, layer = 0, list = 0, values = 0;
  vdm_D3DLocGetType(loc, &kind);
  vdm_D3DLocGetPair(loc, &quantity, &layer);
  vdm_D3DLocGetFlagB(loc, &list);
  vdm_D3DLocGetCount(loc, &values);
  D3HistLayout l;
  if (!D3HistLayoutOf(c, &l)) return false;
  const int64_t steps = int64_t(c->thstates.size());
  auto put = [&](int64_t at, float v) {
    if (at >= 0 && at < lrec) out[at] = v;
  };
  std::vector<float> block;
  if (kind == 3100) {
    const std::vector<int> nodes = D3HistNodes(c);
    for (int64_t s = 0; s < steps; ++s) {
      const auto& st = c->thstates[size_t(s)];
      if (vdm_D3DLibioSeek(c->io, st.first, st.second) != 0) return false;
      if (!D3ReadWords(c, l.nodeblock, 2, &block)) return false;
      for (int64_t k = 0; k < int64_t(nodes.size()); ++k)
        for (int j = 0; j < values; ++j)
          put((k * steps + s) * values + j, block[size_t(1 + k * l.noderec + quantity + j)]);
    }
    return true;
  }
  const std::vector<D3HistElem> elems = D3HistElems(c, list);
  const D3Control& d = c->c;
  // Element-node values: where each element's begin, and per kit node the record's node
  // that holds its values (-1: none).
  std::vector<int64_t> first(elems.size() + 1, 0);
  std::vector<int> order;
  std::vector<size_t> orderat(elems.size() + 1, 0);
  for (size_t k = 0; kind == 4003 && k < elems.size(); ++k) {
    const int64_t n = D3HistElemNodes(c, elems[k]);
    first[k + 1] = first[k] + steps * 3 * n;
    const int nodal = int(l.nodal[elems[k].hclass]);
    int shape = 0, i = 0, j = 0, m = 0;
    vis_ConnectTopology(c->frame.connect, elems[k].kit, &shape, &i, &j, &m);
    int from[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    if (elems[k].hclass == kD3HSolid && d.tensolid && n == 10) {
      // A ten-node solid: its eighth record node stands ninth, two nodes have no record.
      const int ten[10] = {0, 1, 2, 3, 4, 5, 6, -1, 7, -1};
      order.insert(order.end(), ten, ten + 10);
    } else {
      // The kit's node order of the record's nodes (a wedge's differs).
      const int identity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
      vis_D3DFwtElemNodeData(shape, nodal, 1, identity, from);
      for (int64_t q = 0; q < n; ++q) order.push_back(q < nodal ? from[q] : -1);
    }
    orderat[k + 1] = order.size();
  }
  std::vector<float> one(size_t(values), 0.0f);
  for (int64_t s = 0; s < steps; ++s) {
    const auto& st = c->thstates[size_t(s)];
    if (vdm_D3DLibioSeek(c->io, st.first, st.second) != 0 ||
        vdm_D3DLibioSkip(c->io, l.nodeblock) != 0)
      return false;
    if (!D3ReadWords(c, l.elemblock, 2, &block)) return false;
    for (size_t k = 0; k < elems.size(); ++k) {
      const D3HistElem& e = elems[k];
      const int64_t rec = l.starts[e.hclass] + 1 + e.slot * l.records[e.hclass];
      const int64_t nodal = l.nodal[e.hclass];
      if (kind == 4003) {
        const int64_t n = int64_t(orderat[k + 1] - orderat[k]);
        const int64_t from = rec + nodal + (quantity == 0 ? 0 : 3 * nodal);
        for (int64_t j = 0; j < n; ++j) {
          const int at = order[orderat[k] + size_t(j)];
          if (at < 0) continue;
          for (int comp = 0; comp < 3; ++comp)
            put(first[k] + s * 3 * n + 3 * j + comp, block[size_t(from + 3 * at + comp)]);
        }
        continue;
      }
      // The values follow the nodal record: node numbers, coordinates, velocities.
      const D3Record r{block.data() + rec + 7 * nodal, l.records[e.hclass] - 7 * nodal};
      std::fill(one.begin(), one.end(), 0.0f);
      D3HistElemValues(d, e, quantity, layer, r, one.data(), values);
      for (int j = 0; j < values; ++j) put((int64_t(k) * steps + s) * values + j, one[size_t(j)]);
    }
  }
  return true;
}

// The model's integer parameters (counts and kinds) and its texts (title, program, version).
void D3ReadParameters(vdm_D3DLib* c, vdm_Dataset* ds, int kind, void* data)
{
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetDataInit(data, lrec, type, 0);
  if (kind == 1012) {
    const D3Control& d = c->c;
    const struct {
      int at, value;
    } ints[] = {{1, d.numnp}, {2, d.numel},       {3, 3}, {4, 6}, {9, d.analysis}, {10, 4}, {11, 0},
                {12, 1},      {14, c->frame.open}};
    int* out = static_cast<int*>(data);
    for (const auto& k : ints)
      if (k.at <= lrec) out[k.at - 1] = k.value;
    return;
  }
  const int64_t size = 4 * lrec;
  char* text = static_cast<char*>(data);
  const struct {
    int64_t at, width;
    const char* value;
  } texts[] = {{0, 80, c->title}, {80, 16, "LS/DYNA"}, {96, 16, c->versiontext}};
  for (const auto& t : texts) {
    const int64_t n = std::min<int64_t>(int64_t(std::strlen(t.value)), t.width);
    if (t.at + n <= size) std::memcpy(text + t.at, t.value, size_t(n));
  }
}

void D3EndChild(void* frame)
{
  vdm_D3DLibEnd(D3Self(static_cast<vdm_LibFrame*>(frame)));
}

void D3CloseFiles(vdm_D3DLib* p)
{
  vdm_D3DLibioClose(p->io);
  p->parse[0] = p->parse[1] = 0;
}

void D3Release(vdm_D3DLib* p)
{
  vdm_LibraryClearDatasetPtrs(p->library, D3EndLoc);
  D3EndLocBlocks(p);
  vdm_LibraryClearDatasetLibPtrs(p->library, D3EndChild);
  p->children.clear();
  vdm_LibraryClearCompanions(p->companions, p->counters);
  p->swforc.clear();
  p->welds = 0;
  D3CloseFiles(p);
  vdm_LibFrameRelease(&p->frame);
}

// The short name of the library's database file.
const char* D3BaseName(const vdm_D3DLib* p)
{
  int sep = -1;
  vsy_PathSepIndex(p->path, &sep);
  return p->path + (sep + 1);
}

// The successors "%s%c%c" beside the database, each a nested library.
void D3Successors(vdm_D3DLib* p, int type)
{
  // The search reports the database file again (the walk left another member open).
  D3Progress(p, D3BaseName(p));
  int misses = 0;
  while (misses < kD3SearchNames && p->letters[0] < kD3Letters) {
    const char letters[3] = {char('a' + p->letters[0]), char('a' + p->letters[1]), 0};
    if (++p->letters[1] == kD3Letters) {
      p->letters[1] = 0;
      ++p->letters[0];
    }
    // The folder's listing rules out most names without making them or trying to open them.
    char name[1100];
    const bool listed = vdm_D3DLibioBesideMayExist(p->io, letters) != 0;
    if (listed) vsy_CFormatString(name, sizeof name, "%s%s", p->path, letters);
    FILE* f = listed ? std::fopen(name, "rb") : nullptr;
    if (!f) {
      ++misses;
      continue;
    }
    std::fclose(f);
    misses = 0;
    vdm_D3DLib* child = vdm_D3DLibBegin();
    if (!child) return;
    child->parent = p;
    p->children.push_back(child);
    char dsname[64];
    vsy_CFormatString(dsname, sizeof dsname, "REMESH.L:%d", int(p->children.size()));
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) {
      vdm_D3DLibEnd(child);
      p->children.pop_back();
      return;
    }
    vdm_DatasetDef(ds, dsname, 0, 0, 0, 0);
    vdm_DatasetSetLibPtr(ds, &child->frame);
    vdm_LibraryAddDataset(p->library, ds);
    p->frame.nests = 1;
    child->frame.idrule = p->frame.idrule;
    std::memcpy(child->frame.idoffset, p->frame.idoffset, sizeof p->frame.idoffset);
    child->frame.mode1 = p->frame.mode1;
    child->frame.mode2 = p->frame.mode2;
    vdm_D3DLibSetFlags(child, int(p->frame.flags));
    vdm_LibFrameSetProgress(&child->frame, p->frame.progress, p->frame.progressdata);
    child->search[0] = p->search[0];
    child->search[1] = p->search[1];
    p->frame.current = &child->frame;
    vdm_D3DLibOpen(child, 0, name, type);
    p->frame.current = &p->frame;
    D3Progress(p, D3BaseName(p));
    if (vdm_LibFrameProgress(&p->frame)) return;
  }
}

vdm_D3DLib* D3Make()
{
  auto* p = new (std::nothrow) vdm_D3DLib();
  if (!p) return nullptr;
  bool made = vdm_LibFrameConstruct(&p->frame, p, &p->library, 7, "D3DLib") != 0;
  if (made) {
    p->io = vdm_D3DLibioBegin();
    p->gprop = vis_GPropBegin();
    p->gridfun = vis_GridFunBegin();
    p->elemdat = vsy_HashTableBegin();
    for (vsy_Dictionary*& d : p->companions) d = vsy_DictionaryBegin();
    made = made && p->io && p->gprop && p->gridfun && p->elemdat && p->companions[0] &&
           p->companions[1] && p->companions[2];
    if (!made) vsy_ErrorReport("D3DLib", SYS_ERROR_MEMORY, "Creation Failure");
  }
  p->search[0] = p->search[1] = 1;
  p->sectionpoints[0] = p->sectionpoints[1] = -1;
  if (!made) {
    vdm_D3DLibEnd(p);
    return nullptr;
  }
  return p;
}

void D3EndElemDat(void* data)
{
  vis_ElemDatEnd(static_cast<vis_ElemDat*>(data));
}

}  // namespace

extern "C" {

vdm_D3DLib* vdm_D3DLibBegin(void)
{
  vdm_D3DLib* p = D3Make();
  if (!p) vsy_ErrorReport("D3DLib", SYS_ERROR_MEMORY, "Creation Failure");
  return p;
}

void vdm_D3DLibEnd(vdm_D3DLib* p)
{
  if (!p) return;
  if (p->frame.open) D3Release(p);
  vdm_D3DLibioEnd(p->io);
  if (p->frame.connect && p->frame.mode2) p->frame.connect = nullptr;
  vdm_LibFrameDestruct(&p->frame);
  vis_GPropEnd(p->gprop);
  vis_GridFunEnd(p->gridfun);
  if (p->elemdat) {
    vsy_HashTableForEach(p->elemdat, D3EndElemDat);
    vsy_HashTableEnd(p->elemdat);
  }
  vdm_LibraryClearCompanions(p->companions, p->counters);
  p->swforc.clear();
  p->welds = 0;
  for (vsy_Dictionary* d : p->companions) vsy_DictionaryEnd(d);
  D3EndLocBlocks(p);
  delete p;
}

void vdm_D3DLibDataFun(vdm_D3DLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_D3DLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_D3DLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_D3DLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_D3DLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_D3DLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_D3DLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_D3DLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_D3DLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_D3DLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_D3DLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_D3DLibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_D3DLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_D3DLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_D3DLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_D3DLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_D3DLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_D3DLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_D3DLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_D3DLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_D3DLibQueryInt>::call);
}

void vdm_D3DLibSetMode(vdm_D3DLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_D3DLibSetMode", mode, value);
}

void vdm_D3DLibSetFlags(vdm_D3DLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
}

void vdm_D3DLibSetStatus(vdm_D3DLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_D3DLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

void vdm_D3DLibSetFunction(vdm_D3DLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_D3DLibSetFunction", functype, func, data);
}

void vdm_D3DLibSetProgress(vdm_D3DLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_D3DLibInterrupt(vdm_D3DLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

void vdm_D3DLibSetSearch(vdm_D3DLib* p, int search)
{
  if (search >= 1 && search <= 4)
    p->search[(search - 1) / 2] = search % 2;
  else
    vdm_LibFrameFailInt(&p->frame, "vdm_D3DLibSetSearch", SYS_ERROR_ENUM, "search= %d", search);
}

void vdm_D3DLibSetIdOffset(vdm_D3DLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_D3DLibOpen(vdm_D3DLib* p, int idomain, const char* path, int type)
{
  const char* fn = "vdm_D3DLibOpen";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, idomain)) return;
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  if (type == 45)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_FILE,
                            "a compressed (FEMZIP) d3plot family, which is not supported");
  if (!path) path = "";
  vdm_LibraryDef(p->library, path, type);
  if (vdm_D3DLibioCompressed(path))
    return vdm_LibFrameFailText(
        f, fn, SYS_ERROR_FILE,
        "a compressed (FEMZIP) d3plot family, which is not supported, filename= %s", path);
  const int opened = vdm_D3DLibioOpen(p->io, path, p->search[0], p->search[1]);
  if (opened & 1)
    return vdm_LibFrameFailText(
        f, fn, SYS_ERROR_FILE,
        vdm_D3DLibioRefused(p->io)[0] ? "not a regular file= %s" : "filename= %s", path);
  p->parse[0] = p->search[0] && !(opened & 2);
  p->parse[1] = p->search[1] && !(opened & 4);
  D3Progress(p, vdm_D3DLibioShortName(p->io));
  const bool known = type == 7 || type == 32;
  if (vdm_LibFrameProgress(f)) {
    if (known) {
      f->open = type;
      std::snprintf(p->path, sizeof p->path, "%s", path);
    } else {
      D3CloseFiles(p);
    }
    return;
  }
  if (vdm_D3DLibioCheckHeader(p->io, &p->version) != 0) {
    char why[160];
    std::snprintf(why, sizeof why, "%s", vdm_D3DLibioHeaderFault(p->io));
    D3CloseFiles(p);
    return vdm_LibFrameFail(f, fn, SYS_ERROR_FORMAT, why);
  }
  vsy_CFormatString(p->versiontext, sizeof p->versiontext, "%12.5f", double(p->version));
  if (!known) {
    D3CloseFiles(p);
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
  f->open = type;
  std::snprintf(p->path, sizeof p->path, "%s", path);
  p->values[0] = p->values[1] = p->values[2] = 0;
  p->sectionpoints[0] = p->sectionpoints[1] = -1;
  p->mattypes.clear();
  p->alemats.clear();
  p->matorder.clear();
  p->shellmats.clear();
  p->sphsizes.clear();
  p->letters[0] = p->letters[1] = 0;
  p->furthernodal = 0;
  p->furtherblocks.clear();
  p->desgroups.clear();
  p->airbags = p->airbagvalues = p->airbagrecords = 0;
  p->times.clear();
  p->thranges.clear();
  p->thstates.clear();
  D3Reader r{p};
  int outcome = D3ReadModel(p, type, r);
  // A damaged control word leaves nothing to trust; a database cut short keeps its mesh.
  if (r.failed) outcome = r.invalid ? kD3Closed : kD3KeepOpen;
  if (outcome == kD3Closed) {
    const int code = f->ierr;
    D3Release(p);
    f->ierr = code;
    return;
  }
  if (outcome != kD3Done) return;
  if (type == 32) return D3OpenHistory(p);
  if (type == 7 && D3WalkStates(p) != kD3Done) return;
  if (type == 7 && p->parse[0]) D3OpenSwforc(p);
  if (type == 7 && p->parse[1]) D3OpenNcforc(p);
  if (type == 7 && !p->parent) D3Successors(p, type);
}

void vdm_D3DLibClose(vdm_D3DLib* p)
{
  if (vdm_LibFrameIsOpen(&p->frame, "vdm_D3DLibClose")) D3Release(p);
}

void vdm_D3DLibAppend(vdm_D3DLib* p, const char* path, int type)
{
  char msg[1100];
  vsy_CFormatString(msg, sizeof msg, "filename= %s, type= %d", path ? path : "", type);
  vdm_LibFrameFail(&p->frame, "vdm_D3DLibAppend", SYS_ERROR_OPERATION, msg);
}

int vdm_D3DLibError(vdm_D3DLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_D3DLibGetNumEntities(vdm_D3DLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_D3DLibGetNumEntities", enttype, count);
}

void vdm_D3DLibGetLibrary(vdm_D3DLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_D3DLibGetConnect(vdm_D3DLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

void vdm_D3DLibGetGProp(vdm_D3DLib* p, vis_GProp** gprop)
{
  *gprop = D3Current(p)->gprop;
}

void vdm_D3DLibReadDataset(vdm_D3DLib* p, int idst, void* data)
{
  const char* fn = "vdm_D3DLibReadDataset";
  if (!vdm_LibFrameReadDataset(&p->frame, fn, idst, data)) return;
  vdm_D3DLib* c = D3Current(p);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(c->library, idst, &ds);
  int type = 0, kind = 0;
  vdm_DatasetGetType(ds, &type);
  if (type == 0)
    return vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_OPERATION, "idst= %d is a library dataset",
                               idst);
  vdm_DatasetGetKind(ds, &kind);
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  if (kind == 1012 || kind == 1013) return D3ReadParameters(c, ds, kind, data);
  if (vdm_LibraryReadCompanion(c->companions, ds, kind, data)) return;
  vdm_ModelObjects objects{};
  objects.connect = c->frame.connect;
  objects.gprop = c->gprop;
  int handled = 0;
  int64_t lrec = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_ReadModelDataset(&objects, kind, id1, (c->frame.flags & 0x10u) != 0, data, lrec, &handled);
  if (handled) return;
  if (kind == 5105) {
    int64_t lrec = 0;
    vdm_DatasetGetLRec(ds, &lrec);
    const std::vector<int>& codes = c->sections[id1 == 1 ? 1 : 0];
    int* ids = static_cast<int*>(data);
    for (int64_t e = 0; e < lrec; ++e) ids[e] = size_t(e) < codes.size() ? codes[size_t(e)] : 0;
    return;
  }
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  auto* loc = static_cast<vdm_D3DLoc*>(ptr);
  int reader = 0;
  if (loc) vdm_D3DLocGetType(loc, &reader);
  if (reader == -11) {
    int64_t n = 0;
    vdm_DatasetGetLRec(ds, &n);
    vdm_DatasetDataInit(data, n, type, 0);
  } else {
    vdm_LibFrameClearData(&p->frame, idst, data);
  }
  if (loc && !D3ReadState(c, loc, static_cast<float*>(data), lrec, type))
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, "Read dataset");
}

void vdm_D3DLibLibDataset(vdm_D3DLib* p, int oper, int idst)
{
  vdm_LibFrameLibDataset(&p->frame, "vdm_D3DLibLibDataset", oper, idst);
}

void vdm_D3DLibGetNumDatasets(vdm_D3DLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_D3DLibGetNumAttributes(vdm_D3DLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_D3DLibGetAttVal(vdm_D3DLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_D3DLibInqDataset(vdm_D3DLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_D3DLibInqAttribute(vdm_D3DLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_D3DLibGetInteger(vdm_D3DLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_D3DLibGetInteger", type, value);
}

void vdm_D3DLibGetString(vdm_D3DLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_D3DLibGetString", type, text);
}

void vdm_D3DLibQueryInt(vdm_D3DLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_D3DLibPrint(vdm_D3DLib* p)
{
  FILE* out = vsy_GetPrintFile();
  const D3Control& c = p->c;
  vsy_CFormatPrint(out, "\n D3DLib Object:\n");
  vsy_CFormatPrint(out, " ierr     = %d\n", p->frame.ierr);
  vsy_CFormatPrint(out, " type     = %d\n", p->frame.open);
  vsy_CFormatPrint(out, " conv     = %d\n", int(p->frame.flags));
  const struct {
    const char* name;
    int value;
  } rows[] = {{"numnp", c.numnp},       {"numel", c.numel},       {"ndim", c.ndim},
              {"nfree", c.nfree},       {"narbs", c.narbs},       {"nummat", c.nummat},
              {"nel8", c.nel8},         {"nelt", c.nelt},         {"nel4", c.nel4},
              {"nel2", c.nel2},         {"nv3d", c.nv3d},         {"nv3dt", c.nv3dt},
              {"nv2d", c.nv2d},         {"nv1d", c.nv1d},         {"nt3d", c.nt3d},
              {"nt3dt", c.nt3dt},       {"nt2d", c.nt2d},         {"nt1d", c.nt1d},
              {"neiph", c.neiph},       {"neips", c.neips},       {"maxint", c.maxint},
              {"ioshl[0]", c.ioshl[0]}, {"ioshl[1]", c.ioshl[1]}, {"ioshl[2]", c.ioshl[2]},
              {"ioshl[3]", c.ioshl[3]}, {"istrn", c.istrn}};
  for (const auto& r : rows) vsy_CFormatPrint(out, " %-8s = %d\n", r.name, r.value);
  int num = 0;
  vdm_LibraryGetNumDatasets(p->library, &num);
  vsy_CFormatPrint(out, " numdataset = %d\n", num);
}

}  // extern "C"
