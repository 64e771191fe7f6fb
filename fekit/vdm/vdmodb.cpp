// The output-database bridge's life cycle: initialisation of the interface, the guarded
// open with what is read before the model, the path use table, the upgrade and the
// release.
#include "vdm/vdmodb.h"

#include "vdm/vdmodb_p.h"
#include "vdm/vdmodbMat_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbSets_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdmodbWrite_p.h"
#include "vdm/vdmodbHistory_p.h"
#include "vdm/vdmodbRead_p.h"
#include "vdm/vdmodbScan_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_Str.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr int kOdbType = 8;
// A path's entry in the use table: this plus the number of libraries holding it.
constexpr int kPathBase = 10;
constexpr const char* kInternal = "internal error";

int g_useCount = 0;
int g_fpState = 0;  // the floating-point state right after the interface was initialised
vsy_IntDict* g_paths = nullptr;

// The floating-point control state around calls into the database library. Nothing here
// changes it; the hooks keep their places for a library that would.
int FpSave()
{
  return 0;
}

void FpRestore(int) {}

int PathUses(const char* path)
{
  int value = 0;
  if (g_paths) vsy_IntDictLookup(g_paths, path, &value);
  return value;
}

// Gives back the library's use of its path, when it holds one; the table goes when no
// path is held any more. True when the path is held by no library after it.
bool LowerPath(vdm_ABALib* p, const char* path)
{
  // Only the library's own use is given back: a library that never raised the entry (a
  // database to be written, an open that failed before it) or gave it back already
  // leaves the other libraries' uses of the path alone.
  if (!p->odbf.pathheld) return false;
  p->odbf.pathheld = 0;
  const int value = PathUses(path);
  if (value <= kPathBase) return false;
  vsy_IntDictInsert(g_paths, path, value - 1);
  const bool last = value - 1 == kPathBase;
  if (last) {
    bool held = false;
    const char* name = nullptr;
    int uses = 0;
    vsy_IntDictInitIter(g_paths);
    for (vsy_IntDictNextIter(g_paths, &name, &uses); name;
         vsy_IntDictNextIter(g_paths, &name, &uses))
      if (uses > kPathBase) held = true;
    if (!held) {
      vsy_IntDictEnd(g_paths);
      g_paths = nullptr;
    }
  }
  return last;
}

void RaisePath(vdm_ABALib* p, const char* path)
{
  if (!g_paths) g_paths = vsy_IntDictBegin();
  if (!g_paths) throw std::bad_alloc();
  const int value = PathUses(path);
  vsy_IntDictInsert(g_paths, path, (value ? value : kPathBase) + 1);
  p->odbf.pathheld = 1;
}

// Closes and drops the library's database; the database library's complaints about a
// close are of no use to anyone at this point.
void CloseDatabase(vdm_ABALib* p, bool close)
{
  odbapi::Database* db = p->odbf.odb;
  p->odbf.odb = nullptr;
  if (!db) return;
  if (close) {
    try {
      db->close();
    } catch (...) {}
  }
  delete db;
}

// The job's version text "program ... version": the first word and the third, each cut
// to its field; "Unknown" without a third word.
void SplitVersion(vdm_ABALib* p, const std::string& text)
{
  std::istringstream in(text);
  std::string w1, w2, w3;
  in >> w1 >> w2 >> w3;
  vsy_StrCopyMax(w1.c_str(), p->odbf.versionword1, int(sizeof p->odbf.versionword1));
  vsy_StrCopyMax(w3.empty() ? "Unknown" : w3.c_str(), p->odbf.version, int(sizeof p->odbf.version));
}

void ResetFields(vdm_ABALib* p)
{
  CloseDatabase(p, false);
  vdm_odbFields& o = p->odbf;
  o.newname[0] = o.version[0] = o.versionword1[0] = o.asmname[0] = '\0';
  o.anal = o.soltype = o.largedisp = o.planekind = 0;
  o.hasdisplaybody = o.hasmatorient = 0;
  p->title[0] = '\0';
}

// What is read before the model, once the database is open.
void ReadGlobals(vdm_ABALib* p)
{
  odbapi::Database& db = *p->odbf.odb;
  vis_GPropSetValuec(p->gprop, 6, p->odbf.version);
  vis_GPropSetValuei(p->gprop, 2, kOdbType);
  vis_GPropSetValuec(p->gprop, 5, "Simulia");
  p->odbf.anal = p->odbf.soltype = p->odbf.largedisp = p->odbf.planekind = 0;
  const std::string asmname = db.rootAssembly().name();
  vsy_StrCopyMax(asmname.empty() ? "ASSEMBLY" : asmname.c_str(), p->odbf.asmname,
                 int(sizeof p->odbf.asmname));
  vsy_StrCopyMax(db.analysisTitle().c_str(), p->title, int(sizeof p->title));
  vis_GPropSetValuec(p->gprop, 3, p->title);
  if (db.hasSectorDefinition()) {
    const odbapi::SectorDefinition sector = db.sectorDefinition();
    vis_GPropSetValuei(p->gprop, 10, sector.numSectors);
    const odbapi::Vec3& a = sector.symmetryAxis[0];
    const odbapi::Vec3& b = sector.symmetryAxis[1];
    const double from[3] = {a.x, a.y, a.z};
    vis_GPropSetValuedv(p->gprop, 11, from);
    const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len != 0.0) {
      const double dir[3] = {d[0] / len, d[1] / len, d[2] / len};
      vis_GPropSetValuedv(p->gprop, 12, dir);
    }
  }
  vdm_LibraryDefGProp(p->gprop, p->library);
}

// The conversion once the database is open: materials, sections and profiles, what is
// read before the model, the model with its sets and surfaces, then (unless only the
// model is asked for) the steps. Each part begins with its progress text; an interruption
// there returns at once with what was built, the phase showing how far the open came: 1
// in the model, 2 once the model is complete (and for good when only the model is read),
// 3 from the start of the results scan.
void Convert(vdm_ABALib* p, int status)
{
  // The grid function of the connectivity, materials, sections and beam profiles.
  vdm_odbProps(p);
  ReadGlobals(p);
  // The model (instances, nodes, elements), then its sets, sections and surfaces.
  if (!vdm_odbConvertModel(p)) return;
  if (!vdm_odbModelSets(p)) return;
  p->frame.phase = 2;
  if (vdm_odbInterrupted(p, "")) return;
  if (status == 3) return;
  p->frame.phase = 3;
  vdm_odbScanSteps(p);
}

// What the release frees once the database is given up: what the conversion built, each
// reference left cleared so that a second release frees nothing. Each part of the
// conversion ends its objects at its line.
void ReleaseTables(vdm_ABALib* p)
{
  // The instance records with their label tables, the instance dictionary, the id
  // tables, the section-category dictionary with its codes and the section-point groups.
  vdm_odbMeshRelease(p);
  // Sets, side sets, their user values and texts, element data, analytic surfaces.
  vdm_odbSetsRelease(p);
  // Element properties, sections, coordinate systems, materials, time curves and the
  // grid function.
  vdm_odbReleaseProps(p);
  // The results catalogue not handed over and the frame's entity groups.
  vdm_odbReleaseResults(p);
  // What the writer kept of the model it wrote.
  vdm_odbWriterRelease(p);
  // The history catalogues with their curves and the step-index sets.
  vdm_odbHistoryRelease(p);
  // The column selections and offsets of the dataset reads.
  vdm_odbReadRelease(p);
  vdm_odbScanRelease(p);
  vdm_odbFields& o = p->odbf;
  o.newname[0] = o.asmname[0] = o.version[0] = o.versionword1[0] = '\0';
  o.anal = o.soltype = o.largedisp = o.planekind = 0;
  o.hasdisplaybody = o.hasmatorient = 0;
}

void OdbOpen(vdm_ABALib* p, const char* path, int status)
{
  ResetFields(p);
  if (status == 2) {
    vsy_StrCopyMax(path, p->odbf.newname, int(sizeof p->odbf.newname));
    return;
  }
  try {
    std::unique_ptr<odbapi::Database> db = odbapi::provider().open(path, status == 1);
    p->odbf.odb = db.release();
    SplitVersion(p, p->odbf.odb->jobVersion());
    RaisePath(p, path);
  } catch (...) {
    std::string text = kInternal;
    try {
      throw;
    } catch (const odbapi::Error& e) {
      text = e.what();
    } catch (...) {}
    vdm_LibFrameFail(&p->frame, "vdm_odbOpen", SYS_ERROR_FILE, text.c_str());
    // A database that did open is closed again before the handle goes, unless another
    // library holds the same path.
    LowerPath(p, path);
    CloseDatabase(p, PathUses(path) <= kPathBase);
    if (text.find("Cannot open file") == std::string::npos) {
      try {
        if (odbapi::provider().isUpgradeRequired(path)) p->upgradeneeded = 1;
      } catch (...) {}
    }
    vdm_ABALibFreeMembers(p);
    p->frame.open = 0;
    vdm_odbRelease(p);
    return;
  }
  Convert(p, status);
}

// One use of a database (an open or an upgrade): the interface is initialised before the
// first; the floating-point state of the caller is handed back for restoring after it.
int BeginUse()
{
  const int fp = FpSave();
  if (g_useCount == 0) {
    vdm_odbInitializeAPI();
    g_fpState = FpSave();
  }
  ++g_useCount;
  return fp;
}

}  // namespace

extern "C" {

void vdm_odbInitializeAPI(void)
{
  try {
    if (!odbapi::provider().available()) {
      char exe[4096];
      const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
      std::string folder = ".";
      if (n > 0) {
        exe[n] = '\0';
        folder = exe;
        folder = folder.substr(0, folder.find_last_of('/'));
      }
      std::string reason;
      if (!odbapi::loadPlugin(folder + "/libpyx_odb_vendor.so", &reason))
        odbapi::install(std::make_unique<odbapi::NullProvider>(reason));
    }
    odbapi::provider().initialize();
  } catch (...) {
    // Opens then refuse with the reason; installing it may itself run out of memory,
    // which leaves the provider as it was.
    try {
      std::string why = kInternal;
      try {
        throw;
      } catch (const std::exception& e) {
        why = e.what();
      } catch (...) {}
      odbapi::install(std::make_unique<odbapi::NullProvider>(why));
    } catch (...) {}
  }
}

void vdm_odbFinalizeAPI(void)
{
  try {
    odbapi::provider().finalize();
  } catch (...) {}
}

void vdm_odbOpenGuarded(vdm_ABALib* p, const char* path, int status)
{
  try {
    OdbOpen(p, path, status);
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(&p->frame, "vdm_odbOpen", SYS_ERROR_FILE, e.what());
  } catch (...) {
    vdm_LibFrameFail(&p->frame, "vdm_odbOpen", SYS_ERROR_FILE, kInternal);
  }
}

void vdm_odbUpgrade(vdm_ABALib* p, const char* oldpath, const char* newpath)
{
  try {
    odbapi::provider().upgrade(oldpath, newpath);
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(&p->frame, "vdm_odbUpgrade", SYS_ERROR_OPERATION, e.what());
  } catch (...) {
    vdm_LibFrameFail(&p->frame, "vdm_odbUpgrade", SYS_ERROR_FILE, kInternal);
  }
}

void vdm_odbRelease(vdm_ABALib* p)
{
  // Each library holds a view of its own; the database closes with its path's last user.
  bool close = false;
  if (p->frame.open) close = LowerPath(p, p->filename);
  CloseDatabase(p, close);
  ReleaseTables(p);
}

void vdm_odbReadGuarded(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets)
{
  // A column read reports under the whole read's name too: the caller knows which it made.
  static const char* fn = "vdm_ABALibReadDataset";
  try {
    vdm_odbReadDataset(p, idst, ncols, cols, data, offsets);
  } catch (const odbapi::Error& e) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FILE, e.what());
  } catch (...) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FILE, kInternal);
  }
}

void vdm_ABALib_OpenODB(vdm_ABALib* p, const char* path)
{
  vdm_LibFrame* f = &p->frame;
  p->upgradeneeded = 0;
  if (std::strlen(path) >= sizeof p->filename)
    return vdm_LibFrameFailText(f, "vdm_ABALibOpen", SYS_ERROR_FILE, "filename= %s", path);
  const int fp = BeginUse();
  std::strcpy(p->filename, path);
  f->open = kOdbType;
  vdm_odbOpenGuarded(p, path, f->status);
  FpRestore(fp);
  if (!p->odbf.odb && f->status != 2) f->open = 0;
}

void vdm_ABALib_CloseODB(vdm_ABALib* p)
{
  const int fp = FpSave();
  FpRestore(g_fpState);
  vdm_odbRelease(p);
  FpRestore(fp);
}

void vdm_ABALib_UpgradeODB(vdm_ABALib* p, const char* oldpath, const char* newpath)
{
  const int fp = BeginUse();
  vdm_odbUpgrade(p, oldpath ? oldpath : "", newpath ? newpath : "");
  FpRestore(fp);
}

void vdm_ABALib_WriteModelODB(vdm_ABALib* p, vis_Model* model)
{
  const int fp = FpSave();
  vdm_odbWriteModel(p, model);
  FpRestore(fp);
}

void vdm_ABALib_WriteStateODB(vdm_ABALib* p, vis_RProp* rprop, vis_State* state)
{
  const int fp = FpSave();
  vdm_odbWriteState(p, rprop, state);
  FpRestore(fp);
}

int vdm_odbUseCount(void)
{
  return g_useCount;
}

int vdm_odbPathUses(const char* path)
{
  return path ? PathUses(path) : 0;
}

}  // extern "C"

void vdm_odbHoldPath(vdm_ABALib* p, const char* path)
{
  RaisePath(p, path);
}
