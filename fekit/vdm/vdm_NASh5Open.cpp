// The open of a NASTRAN HDF5 file: the model under NASTRAN/INPUT is read
// table by table (case control, systems, nodes, elements, materials,
// properties), completed and declared as an OUTPUT2 model is, and the
// restraints and loads join it before it is declared.
#include "vdm/vdm_NASh5_p.h"

#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASh5Result_p.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HDF5File.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Stands in when the open reports version 0. The number goes on as text into the model's general
// properties.
constexpr int kH5DefaultVersion = 20160;

// Records the failure on the frame under the open's name and hands the same code back, so a caller
// can record and return in one statement.
int H5oFail(vdm_NASLib* lib, int code, const char* msg)
{
  vdm_LibFrameFail(&lib->frame, kNASh5OpenName, code, msg);
  return code;
}

// The card name as the element rows are found by: 8 characters, blank padded.
std::string H5oPadded(const char* name)
{
  // Trailing blanks go before the padding, so "GRID" and "GRID " give the same key. A name longer
  // than 8 characters is kept whole, not cut.
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() < 8) s.resize(8, ' ');
  return s;
}

// Indexes the static element table by padded card name, so that an element dataset can find its
// row. Rows without a card name, or of a dialect other than 0 or 2, stay out of the index.
void H5oElemRows(vdm_NASh5State* st)
{
  for (int r = 0; r < VDM_NASELEMTABLE_ROWS; ++r) {
    const vdm_NASElemRow& row = vdm_NASElemTable[r];
    // A later row of the same name replaces an earlier one.
    if (row.card && (row.dialect == 0 || row.dialect == 2)) st->elemrows[H5oPadded(row.card)] = r;
  }
}

// The index of a member named name in a dataset of the current group, -1 none
// (the last of equal names).
int H5oMemberIndex(vdm_NASLib* lib, const char* table, const char* name)
{
  int n = 0, found = -1;
  int64_t rows = 0;
  // If the inquiry leaves the count at 0, the loop does not run and the result is -1, the same as
  // for a name that is not there.
  vsy_HDF5FileTableInq(lib->h5->io, table, &n, &rows);
  for (int m = 0; m < n; ++m) {
    char s[VSY_HDF5_NAMELEN] = "";
    vsy_HDF5FileMemberName(lib->h5->io, table, m, s);
    if (std::strcmp(s, name) == 0) found = m;
  }
  return found;
}

// A text of at most 128 characters, ending at NUL, CR or LF, trimmed.
std::string H5oText(const char* s)
{
  // The 128 limit counts leading blanks, since the cut comes before the trim. Only blanks are
  // trimmed, so a tab stays. "  WING  " followed by a line feed gives "WING".
  size_t n = 0;
  while (n < 128 && s[n] && s[n] != '\r' && s[n] != '\n') ++n;
  size_t a = 0;
  while (a < n && s[a] == ' ') ++a;
  while (n > a && s[n - 1] == ' ') --n;
  return std::string(s + a, n - a);
}

// Fills the subcase map of the HDF5 state from the SUBCASE table. A later row with the same id
// overwrites the earlier one.
int H5oCaseControl(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/PARAMETER/CASECC", [&](int kind, const char* name) {
    if (kind != 2 || std::strcmp(name, "SUBCASE") != 0) return 0;
    // Members are found by name, once per table and before its rows are walked, so their order in
    // the dataset does not matter. A missing one has index -1.
    const int analysis = H5oMemberIndex(lib, name, "ANALYSIS");
    const int sid = H5oMemberIndex(lib, name, "SID");
    const int random = H5oMemberIndex(lib, name, "RANDOM");
    const int texts[3] = {H5oMemberIndex(lib, name, "TITLE"), H5oMemberIndex(lib, name, "SUBTITLE"),
                          H5oMemberIndex(lib, name, "LABEL")};
    return vdm_NASh5Rows(lib, name, [&]() {
      const int id = vdm_NASh5Int(lib, sid);
      char text[VSY_HDF5_TEXTLEN] = "";
      vsy_HDF5FileGetString(lib->h5->io, analysis, text);
      vdm_NASh5Subcase sc;
      // Only the first four characters decide: a text starting with HEAT gives class 2, and
      // anything else, an empty text included, gives class 1.
      sc.analysis = std::strncmp(text, "HEAT", 4) == 0 ? 2 : 1;
      std::string* out[3] = {&sc.title, &sc.subtitle, &sc.label};
      for (int k = 0; k < 3; ++k) {
        if (texts[k] < 0) continue;
        // The buffer is shared by the three texts and the analysis name. Clearing it keeps a read
        // that delivers nothing from repeating the text before it.
        text[0] = 0;
        vsy_HDF5FileGetString(lib->h5->io, texts[k], text);
        *out[k] = H5oText(text);
      }
      lib->h5->subcases[id] = sc;
      // A random-response subcase shares the class and titles of its subcase.
      const int rid = random >= 0 ? vdm_NASh5Int(lib, random) : 0;
      // With SID 1 and RANDOM 101, entries 1 and 101 both hold this row's data. A RANDOM of 0, or
      // no such member, adds no second entry.
      if (rid != 0) lib->h5->subcases[rid] = sc;
      return 0;
    });
  });
}

// Defines the coordinate systems from six tables of two shapes: three points given by coordinates,
// or three node ids. Member 0 is the system's id in both.
int H5oCoordSys(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/COORDINATE_SYSTEM", [&](int kind, const char* name) {
    if (kind != 2 || !lib->csys) return 0;
    static const struct {
      const char* name;
      int type, points;
    } kSystems[] = {{"CORD2R", 1, 1}, {"CORD2C", 2, 1}, {"CORD2S", 4, 1},
                    {"CORD1R", 1, 0}, {"CORD1C", 2, 0}, {"CORD1S", 4, 0}};
    // Any other name (a system kind the kit has no form for) is passed over.
    for (const auto& s : kSystems) {
      if (std::strcmp(s.name, name) != 0) continue;
      return vdm_NASh5Rows(lib, name, [&]() {
        const int cid = vdm_NASh5Int(lib, 0);
        int code = 0;
        if (s.points) {
          double p[3][3];
          // Members 2 to 10 hold the three points one after another, so k = 4 reads member 6 into
          // p[1][1]. Member 1, the system the points refer to, is passed on below.
          for (int k = 0; k < 9; ++k) p[k / 3][k % 3] = vdm_NASh5Real(lib, 2 + k);
          code = vdm_NASFil_DefCoordSysPoints(lib->csys, cid, s.type, p[0], p[1], p[2],
                                              vdm_NASh5Int(lib, 1));
        } else {
          code = vdm_NASFil_DefCoordSysNodes(lib->csys, cid, s.type, vdm_NASh5Int(lib, 1),
                                             vdm_NASh5Int(lib, 2), vdm_NASh5Int(lib, 3));
        }
        if (code) return vdm_NASh5Memory(lib);
        lib->csysfound = 1;
        return 0;
      });
    }
    return 0;
  });
}

// Adds grid and scalar points to the model. Ids of 0 or less are dropped without a message, while
// a repeated id is reported and the first node keeps it.
int H5oNodes(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/NODE", [&](int kind, const char* name) {
    if (kind != 2) return 0;
    const bool grid = std::strcmp(name, "GRID") == 0;
    if (!grid && std::strcmp(name, "SPOINT") != 0) return 0;
    return vdm_NASh5Rows(lib, name, [&]() {
      const int id = vdm_NASh5Int(lib, 0);
      if (id <= 0) return 0;
      // A second node of an id would make the id table ambiguous.
      int known = 0;
      vis_IdTranIndex(lib->nodeidtran, id, &known);
      if (known > 0) {
        vdm_NASh5Skip(name, id, "the id of node", known);
        return 0;
      }
      // A scalar point has no position and is stored at the origin as kind 2; a grid point is kind
      // 1.
      double xyz[3] = {0.0, 0.0, 0.0};
      if (!grid) {
        vdm_NASLibAddNode(lib, 2, id, 0, xyz, 0, 0);
        return 0;
      }
      // A grid whose coordinate member holds more than three values is left out. With fewer, the
      // missing ones keep the zeros set above.
      if (!vdm_NASh5Reals(lib, 2, 3, xyz)) return 0;
      const int cd = vdm_NASh5Int(lib, 3);
      // One grid with a positive system id in member 3 is enough to set both flags for the whole
      // model.
      if (cd > 0) lib->nodesys = lib->h5->hasnodecd = 1;
      // Any negative system id is folded into -1, so -5 is stored as -1, while 0 and positive ids
      // go in unchanged.
      vdm_NASLibAddNode(lib, 1, id, vdm_NASh5Int(lib, 1), xyz, cd >= 0 ? cd : -1,
                        vdm_NASh5Int(lib, 4));
      return 0;
    });
  });
}

// Reads restraints in two forms: SPC and SPCD rows name one node each, while SPC1 keeps its node
// ids in a table of their own that the identity rows point into. Nodes are looked up by id, so
// they must have been read before.
int H5oConstraints(vdm_NASLib* lib)
{
  vdm_NASh5State* st = lib->h5;
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/CONSTRAINT", [&](int kind, const char* name) {
    if (kind == 2 && (std::strcmp(name, "SPC") == 0 || std::strcmp(name, "SPCD") == 0))
      return vdm_NASh5Rows(lib, name, [&]() {
        vis_RCase* rc = vdm_NASLibRCase(lib, vdm_NASh5Int(lib, 0));
        if (!rc) return vdm_NASh5Memory(lib);
        vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, vdm_NASh5Int(lib, 1),
                          vdm_NASh5Int(lib, 2), 2, vdm_NASh5Real(lib, 3), rc);
        return 0;
      });
    if (kind != 1 || std::strcmp(name, "SPC1") != 0) return 0;
    int found = 0;
    // The path goes down two levels at once. When it is not found, the return skips the close
    // below, which belongs to a successful open.
    vsy_HDF5FileOpenGroup(st->io, "SPC1/SPC1_G", &found);
    if (!found) return 0;
    int n = 0;
    int64_t rows = 0;
    vsy_HDF5FileTableInq(st->io, "G", &n, &rows);
    // The list is sized by the row count of the inquiry, and the walk below stops storing at that
    // size, so a longer walk cannot write past its end.
    st->ibuf1.assign(size_t(rows), 0);
    // The node ids, row by row.
    size_t r = 0;
    int code = vdm_NASh5Rows(lib, "G", [&]() {
      if (r < st->ibuf1.size()) st->ibuf1[r++] = vdm_NASh5Int(lib, 0);
      return 0;
    });
    if (!code)
      code = vdm_NASh5Rows(lib, "IDENTITY", [&]() {
        const int sid = vdm_NASh5Int(lib, 0), comp = vdm_NASh5Int(lib, 1);
        // Both are widened to 64 bits so that their sum cannot overflow. The position counts from
        // 0: first 3 and count 2 take entries 3 and 4 and need a list of at least 5.
        const int64_t first = vdm_NASh5Int(lib, 2), count = vdm_NASh5Int(lib, 3);
        // A range outside the node ids read is left out, not read past.
        if (first < 0 || count < 0 || first + count > int64_t(st->ibuf1.size())) {
          vdm_NASh5Skip("SPC1", sid, "node range outside its table, count", int(count));
          return 0;
        }
        vis_RCase* rc = vdm_NASLibRCase(lib, sid);
        if (!rc) return vdm_NASh5Memory(lib);
        // Fixed components, as a deck's SPC1 gives them.
        for (int64_t k = first; k < first + count; ++k)
          vdm_NASFil_SetSPC(lib->nodeidtran, lib->analysis, st->ibuf1[size_t(k)], comp, 1, 0.0, rc);
        return 0;
      });
    // Reached after a failed row walk too, because the code is carried down here instead of being
    // returned at once. The group must be closed before the walk over its parent goes on.
    vsy_HDF5FileCloseGroup(st->io);
    return code;
  });
}

// Turns FORCE and MOMENT rows into concentrated loads. Each row gives a set, a node, a system, a
// scale factor and a direction, in that order from member 0.
int H5oLoads(vdm_NASLib* lib)
{
  return vdm_NASh5Group(lib, "NASTRAN/INPUT/LOAD", [&](int kind, const char* name) {
    const bool moment = std::strcmp(name, "MOMENT") == 0;
    if (kind != 2 || (!moment && std::strcmp(name, "FORCE") != 0)) return 0;
    return vdm_NASh5Rows(lib, name, [&]() {
      const int grid = vdm_NASh5Int(lib, 1);
      const int node = vdm_NASLibNodeIndex(lib, grid);
      double v[3] = {0.0, 0.0, 0.0};
      // The direction is scaled before it is turned into the global system. A factor of 100 with
      // (0, 0, -1) gives (0, 0, -100).
      vdm_NASh5Reals(lib, 4, 3, v);
      const double scale = vdm_NASh5Real(lib, 3);
      for (double& x : v) x *= scale;
      // A load on a node the model lacks has nowhere to go.
      if (node < 1) return 0;
      // The vector is changed in place from the system in member 2. When that fails, this load is
      // dropped and the read goes on.
      if (!vdm_NASLibLoadToGlobal(lib, kNASh5OpenName, moment, grid, vdm_NASh5Int(lib, 2), v))
        return 0;
      // The load case is asked for after the checks above, so a row that is dropped does not
      // request one.
      vis_LCase* lc = vdm_NASLibLCase(lib, vdm_NASh5Int(lib, 0));
      if (!lc) return vdm_NASh5Memory(lib);
      vis_LCaseAddConcdv(lc, node, moment ? 2 : 1, v);
      return 0;
    });
  });
}

// The buffer needs room for n + 1 characters, because the terminator goes after the n blanks.
void H5oBlank(char* text, int n)
{
  std::memset(text, ' ', size_t(n));
  text[n] = 0;
}

// Runs the whole open in a fixed order: elements are read after nodes, and restraints and loads
// after the model gate. The first non-zero code ends it, and the caller then does the cleanup.
int H5oOpen(vdm_NASLib* lib)
{
  vdm_NASh5State* st = lib->h5;
  lib->flavour = 2;
  H5oElemRows(st);
  H5oBlank(lib->tapecode, 28);
  H5oBlank(lib->versiontext, 15);
  H5oBlank(lib->label, 8);
  std::memset(lib->date, 0, sizeof lib->date);
  // The handle belongs to the HDF5 state and is ended by vdm_NASLib_FreeHDF5, so the early returns
  // below do not close it.
  st->io = vsy_HDF5FileBegin();
  if (!st->io) return vdm_NASh5Memory(lib);
  vsy_HDF5FileOpen(st->io, lib->path, &st->version);
  // A file that cannot be opened has no groups: it holds no nodes.
  if (vsy_HDF5FileError(st->io) != 0) return H5oFail(lib, SYS_ERROR_FILE, "No nodes defined");
  if (st->version == 0) st->version = kH5DefaultVersion;
  int nn = 0, ne = 0, maxn = 0;
  int64_t lng = 0;
  vdm_NASLib_ResetModel(lib, &nn, &ne, &maxn, &lng);
  // The reset returns nothing used here; its failure shows up in the frame's error field, which
  // has to be tested before the tables are read.
  if (lib->frame.ierr) return H5oFail(lib, lib->frame.ierr, "Allocation");
  st->nodelist.reserve(1000);
  char version[16];
  vsy_CFormatString(version, sizeof version, "%d", st->version);
  vis_GPropSetValuec(lib->gprop, 5, "Nastran h5");
  vis_GPropSetValuec(lib->gprop, 6, version);
  vis_GPropSetValuei(lib->gprop, 2, lib->frame.open);
  lib->frame.phase = 1;
  if (const int code = H5oCaseControl(lib)) return code;
  if (const int code = H5oCoordSys(lib)) return code;
  if (const int code = H5oNodes(lib)) return code;
  if (lib->frame.numnode <= 0) return H5oFail(lib, SYS_ERROR_FILE, "No nodes defined");
  if (const int code = vdm_NASLib_H5Elements(lib)) return code;
  if (lib->frame.numelem <= 0) return H5oFail(lib, SYS_ERROR_FILE, "No elements defined");
  if (const int code = vdm_NASLib_H5Materials(lib)) return code;
  if (const int code = vdm_NASLib_H5Properties(lib)) return code;
  lib->frame.phase = 2;
  // The gate can refuse the model without setting an error. The 1 makes sure the caller still sees
  // a failure and closes the library.
  if (!vdm_NASLibModelGate(lib, kNASh5OpenName, 0)) return lib->frame.ierr ? lib->frame.ierr : 1;
  // Restraints and loads name nodes, which have their indices now; they join
  // the model before it is declared.
  if (const int code = H5oConstraints(lib)) return code;
  if (const int code = H5oLoads(lib)) return code;
  // The results are declared once the model stands: their element layouts need it.
  if (vdm_NASLibEnterResults(lib)) vdm_NASLib_H5Results(lib);
  return 0;
}

}  // namespace

int vdm_NASh5Memory(vdm_NASLib* lib)
{
  return H5oFail(lib, SYS_ERROR_MEMORY, "Allocation");
}

// Reports a row that is left out without failing the open. A repeated grid reads "GRID 12 left
// out: the id of node 5", where 5 is the index of the node already known.
void vdm_NASh5Skip(const char* table, int id, const char* why, int count)
{
  char msg[160];
  vsy_CFormatString(msg, sizeof msg, "%s %d left out: %s %d", table, id, why, count);
  vsy_ErrorReport(kNASh5OpenName, SYS_ERROR_FORMAT, msg);
}

// The fallback comes back unless the member holds exactly one value, so neither a missing member
// nor an array can write into the single int.
int vdm_NASh5Int(vdm_NASLib* lib, int member, int fallback)
{
  int v = fallback;
  if (vdm_NASh5Size(lib, member) == 1) vsy_HDF5FileGetInteger(lib->h5->io, member, &v);
  return v;
}

double vdm_NASh5Real(vdm_NASLib* lib, int member, double fallback)
{
  double v = fallback;
  if (vdm_NASh5Size(lib, member) == 1) vsy_HDF5FileGetDouble(lib->h5->io, member, &v);
  return v;
}

int vdm_NASh5Size(vdm_NASLib* lib, int member)
{
  int n = 0;
  vsy_HDF5FileMemberSize(lib->h5->io, member, &n);
  return n;
}

// Checks only that the member fits into out. A shorter member also gives true and leaves the tail
// as it was, so the caller has to preset the array.
bool vdm_NASh5Ints(vdm_NASLib* lib, int member, int n, int* out)
{
  const int size = vdm_NASh5Size(lib, member);
  if (size > n) return false;
  vsy_HDF5FileGetInteger(lib->h5->io, member, out);
  return true;
}

bool vdm_NASh5Reals(vdm_NASLib* lib, int member, int n, double* out)
{
  const int size = vdm_NASh5Size(lib, member);
  if (size > n) return false;
  vsy_HDF5FileGetDouble(lib->h5->io, member, out);
  return true;
}

// Drops the state of an earlier open first, so opening twice does not leak it. On failure the
// library is left closed and the code returned.
int vdm_NASLib_OpenHDF5(vdm_NASLib* lib)
{
  vdm_NASLib_FreeHDF5(lib);
  lib->h5 = new (std::nothrow) vdm_NASh5State;
  if (!lib->h5) {
    vdm_LibFrameFail(&lib->frame, kNASh5OpenName, SYS_ERROR_MEMORY, "Allocation");
    lib->frame.open = 0;
    return SYS_ERROR_MEMORY;
  }
  const int code = H5oOpen(lib);
  // The dataset count is refreshed after a failed open as well, before the library is closed.
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  if (code) {
    // A file without a model leaves the library closed.
    vdm_NASLibLeaveClosed(lib);
  }
  return code;
}

// Can be called repeatedly: the pointer is cleared at the end and tested at the start. The file
// handle is ended while the state that holds it still exists.
void vdm_NASLib_FreeHDF5(vdm_NASLib* lib)
{
  if (!lib->h5) return;
  vsy_HDF5FileEnd(lib->h5->io);
  delete lib->h5;
  lib->h5 = nullptr;
}
