// The Deved reader's tools that need no application: the marking-grid list and its
// geometries, the menu table and the item states that follow from the file set, the
// display properties of slot 15 (outline meshes, marking and fold grids, mirror planes)
// and the fold-file helpers. What needs the application goes through the host.
#include <cmath>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxFileFinder.h"
#include "KxIntPairArray.h"
#include "KxPropertyGroupAPI.h"
#include "KxVector.h"
#include "MqDevedReader.h"
#include "MqDevedReaderHost.h"

namespace {

// One pointer for the whole process, shared by all readers. It is null until SetHost is called, so
// each use in this file tests it first or, in GetHost, hands it on for the caller to test. This
// file does not delete the object behind it.
MqDevedReaderHost* g_pDevedHost = nullptr;

KxString DevedToolWhere(const char* function, int line)
{
  return KxMakeLocation("MqDevedReader", function, line);
}

const char16_t* const kDevedFoldsPattern = u"*_FOLDS_*.mrk";
const double kDevedPi = 3.14159265358979323846;

// The preferences of the fold grids; the defaults stay when a key is missing.
void DevedFoldGridLook(int* pointSize, unsigned char rgb[3])
{
  *pointSize = 3;
  // The look is filled in before the host is asked, because a preference read leaves its target
  // untouched when the key is not stored. Without a host the same values remain: size 3 and white.
  rgb[0] = rgb[1] = rgb[2] = 255;
  if (MqDevedReaderHost* host = MqDevedReader::GetHost()) {
    host->ReadPreferenceInt(KxString(u"Preferences/Transvalor/FoldsPointSize"), pointSize);
    host->ReadPreferenceColor(KxString(u"Preferences/Transvalor/FoldsColor"), rgb);
  }
}

// A part-attribute group (class 119) keyed 0, 0, geometry, part key.
KxPropertyGroupAPI* DevedPartGroup(KxPropertyGroupAPI* list, int geometry, int partKey)
{
  // The callers build the part key as domain + 1000000 * geometry, so domain 3 of geometry 2 gets
  // 2000003. Keys of different geometries stay apart as long as a geometry has fewer than a
  // million domains. A null return means the group could not be made, and callers report it as an
  // allocation error.
  KxPropertyGroupAPI* group = list->AddCreateGroup(-1, 119);
  if (!group || !group->SetClass(119)) return nullptr;
  group->SetObjectID(0, 0);
  group->SetObjectID(1, 0);
  group->SetObjectID(2, geometry);
  group->SetObjectID(3, partKey);
  return group;
}

}  // namespace

MqDevedReaderHost::~MqDevedReaderHost() {}

void MqDevedReader::SetHost(MqDevedReaderHost* host)
{
  g_pDevedHost = host;
}

MqDevedReaderHost* MqDevedReader::GetHost()
{
  return g_pDevedHost;
}

void MqDevedReader::LogTransvalorCommand(const KxString& text)
{
  if (g_pDevedHost) g_pDevedHost->LogTransvalorCommand(text);
}

bool MqDevedGeometry::IsFoldsGrid() const
{
  // The prefix count is tested before the first prefix is read. Only the first prefix of the first
  // domain decides, so a marking-grid geometry must have at least one domain. A prefix such as
  // "run_FOLDS_1" makes it a fold grid, which GetProperties draws differently from other grids.
  return GetKind() == MRK && m_apDomains[0]->m_asPrefixes.GetCount() > 0 &&
         m_apDomains[0]->m_asPrefixes[0].Contains(KxString(u"_FOLDS_"));
}

// ---------------------------------------------------------------------------------------
// Marking grids

KxString MqDevedReader::GetMarkingGridLabel(const KxString& stem)
{
  // One trailing underscore is dropped: a name "grid_" is shown as "Marking Grid (grid)", while
  // "grid__" keeps one. The length test protects the index when nothing is left after trimming.
  KxString name = KxFile::GetFileName(stem, true).Trimmed();
  if (name.GetLength() > 0 && name[name.GetLength() - 1] == u'_')
    name = name.Left(name.GetLength() - 1);
  return KxString(u"Marking Grid (") + name + u")";
}

bool MqDevedReader::CmdAddMarkingGrid(KxString parameters, MqReaderCallContext*,
                                      MqReaderCommandResult* result)
{
  // The parameter holds several stems separated by "|". Blank pieces are skipped and a stem named
  // twice is added twice. If adding one fails, those added before it stay in the list. No geometry
  // is built here: the reload flag asks the caller for that, and AddMarkingGridGeometries then
  // turns the list into geometries.
  KxStringArray stems;
  if (!stems.Split(parameters, KxString(u"|"), true, false))
    return SetAllocError(DevedToolWhere("MqDevedReader::CmdAddMarkingGrid()", __LINE__));
  int added = 0;
  for (int i = 0; i < stems.GetCount(); i++) {
    const KxString stem = stems[i].Trimmed();
    if (stem.IsEmpty()) continue;
    if (!m_asMarkingGridFiles.Add(stem))
      return SetAllocError(DevedToolWhere("MqDevedReader::CmdAddMarkingGrid()", __LINE__));
    ReportInfo(KxString::Formatted(u"%s: %s", ~tr(KxString(u"Adding marking grid")), ~stem));
    added++;
  }
  // Nothing but blank pieces counts as success, without a reload and without a line in the command
  // log.
  if (added == 0) return true;
  if (result) result->m_bReloadDatabase = true;
  LogTransvalorCommand(KxString(u"addmarkinggrid ") + parameters);
  return true;
}

bool MqDevedReader::CmdDeleteMarkingGrid(KxString stem, MqReaderCallContext*,
                                         MqReaderCommandResult* result)
{
  // The stem must equal the stored text exactly, and the first match alone is removed, so a stem
  // that was added twice needs two calls. The parameter is a copy, which keeps it usable for the
  // message and the log after the entry is gone.
  int found = -1;
  for (int i = 0; i < m_asMarkingGridFiles.GetCount() && found < 0; i++)
    if (m_asMarkingGridFiles[i] == stem) found = i;
  if (found < 0) return false;
  m_asMarkingGridFiles.Remove(found, 1);
  if (result) result->m_bReloadDatabase = true;
  ReportInfo(KxString::Formatted(u"%s: %s", ~tr(KxString(u"Deleted marking grid")), ~stem));
  LogTransvalorCommand(KxString(u"deletemarkinggrid ") + stem);
  return true;
}

bool MqDevedReader::AddMarkingGridGeometries()
{
  // Grids become geometries in list order. The first failure ends the loop and leaves the
  // geometries added before it in place.
  for (int i = 0; i < m_asMarkingGridFiles.GetCount(); i++) {
    const KxString& stem = m_asMarkingGridFiles[i];
    if (!AddGeometry(MRK, stem, GetMarkingGridLabel(stem))) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The menu

bool MqDevedReader::HasMenu()
{
  return true;
}

bool MqDevedReader::GetMenu(KxString* title, KxIntStringArray* items)
{
  struct Item {
    int id;
    const char16_t* text;
  };
  // The ids tie this table to GetMenuItemState and MenuItemActivated, so a new item needs its id
  // handled there too. A negative id marks a separator, whose text is passed on untranslated.
  static const Item kItems[] = {
      {1, u"Add Marking Grid..."},
      {5, u"Delete Marking Grid..."},
      {-1, u"Separator"},
      {8, u"Display Folds Tracking"},
      {-1, u"Separator"},
      {2, u"Export Node List..."},
      {3, u"Export Cutplane Boundaries..."},
      {9, u"Export Iso Surface..."},
      {10, u"Export Iso Volume..."},
      {-1, u"Separator"},
      {4, u"Visualize Tensors..."},
      {6, u"Visualize Sensors..."},
  };
  if (title) *title = KxString(u"TRA&NSVALOR");
  if (!items) return true;
  for (const Item& item : kItems) {
    const KxString text = item.id < 0 ? KxString(item.text) : tr(KxString(item.text));
    if (!items->Add(item.id, text))
      return SetAllocError(DevedToolWhere("MqDevedReader::GetMenu()", __LINE__));
  }
  return true;
}

bool MqDevedReader::GetMenuItemState(int itemID, unsigned char* flags, MqReaderCallContext* context)
{
  if (!flags) return true;
  // Bits are set here but not cleared, so the caller has to start with the flags it wants kept.
  // The item states below that depend on files ask for one of these three file kinds first.
  const bool simulation = m_iFileKind == FG3 || m_iFileKind == FR3 || m_iFileKind == FG2;
  switch (itemID) {
    case 1:
      if (!simulation) *flags |= kItemDisabled;
      return true;
    case 5:
      if (!simulation || m_asMarkingGridFiles.GetCount() == 0) *flags |= kItemDisabled;
      return true;
    case 8:
      // The file kind is tested first, which spares the folder search for other files. The check
      // mark is independent of the disabled bit, so an item can carry both.
      if (!simulation || !HasFoldsFiles()) *flags |= kItemDisabled;
      if (m_bFoldsShown) *flags |= kItemChecked;
      return true;
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
      // Enabled only when the application finds what the item works on.
      *flags |= kItemDisabled;
      // The disabled bit is already set when the host is called; the host has to clear it to
      // enable the item.
      if (g_pDevedHost) g_pDevedHost->GetMenuItemState(*this, itemID, flags, context);
      return true;
    default:
      *flags |= kItemDisabled;
      return true;
  }
}

bool MqDevedReader::MenuItemActivated(int itemID, MqReaderCallContext* context,
                                      MqReaderCommandResult* result)
{
  // Ids outside 1 to 10, such as the -1 of a separator, count as handled. This test precedes the
  // host test, so they raise no error in a program without a host.
  if (itemID < 1 || itemID > 10) return true;
  if (!g_pDevedHost)
    return SetError(DevedToolWhere("MqDevedReader::MenuItemActivated()", __LINE__),
                    KX_ERR_NOT_IMPLEMENTED, KxString(u""));
  return g_pDevedHost->MenuItemActivated(*this, itemID, context, result);
}

void MqDevedReader::ForgetTensorDialog(MqDevedTensorDialog* dialog)
{
  // The pointer is cleared only if it still refers to the dialog that reports itself. A dialog
  // that goes away after another has taken its place must not wipe out the newer one.
  if (m_pTensorDialog == dialog) m_pTensorDialog = nullptr;
}

void MqDevedReader::ForgetSensorDialog(MqDevedSensorDialog* dialog)
{
  if (m_pSensorDialog == dialog) m_pSensorDialog = nullptr;
}

// ---------------------------------------------------------------------------------------
// Folds and display properties

KxString MqDevedReader::GetSimulationDirectory() const
{
  // The first geometry of a simulation kind decides, and other kinds such as marking grids are
  // passed over because their files may lie elsewhere. If that geometry has no prefix the answer
  // is empty and later geometries are not tried. Callers append a file name directly to the
  // result.
  for (const auto& geometry : m_apGeometries) {
    const int kind = geometry->GetKind();
    if (kind != FG3 && kind != FR3 && kind != IN3 && kind != TH3 && kind != FG2) continue;
    const MqDevedDomain& domain = *geometry->m_apDomains[0];
    if (domain.m_asPrefixes.GetCount() < 1) return KxString(u"");
    return KxFile::GetPath(domain.m_asPrefixes[0], true);
  }
  return KxString(u"");
}

bool MqDevedReader::HasFoldsFiles() const
{
  const KxString folder = GetSimulationDirectory();
  // With an empty folder the pattern would be searched without any path and could match files that
  // do not belong to the run.
  if (folder.IsEmpty()) return false;
  KxFileFinder finder;
  return !finder.FindFirst(~(folder + kDevedFoldsPattern)).IsEmpty();
}

KxString MqDevedReader::GetPartPlotFileName(KxString partName) const
{
  // An empty result stands for both an unknown folder and a file that cannot be accessed. The name
  // is a copy, so replacing separators leaves the caller's text alone: "a/b" is looked for as
  // "a_b.kxf".
  const KxString folder = GetSimulationDirectory();
  if (folder.IsEmpty()) return KxString(u"");
  // A part name is data of the run: it must not lead the path out of the folder.
  partName.Replace(u'/', u'_');
  partName.Replace(u'\\', u'_');
  const KxString path = folder + partName + u".kxf";
  return KxFile::Access(~path, 3) ? path : KxString(u"");
}

int MqDevedReader::GetMirrorPassCount(const KxVector& normal1, const KxVector& normal2, bool twoD)
{
  // If both normals point out of the sector, the angle between the first and the negated second is
  // the opening angle of the sector. A 45 degree sector fits 8 times into a full turn and needs 7
  // passes; in 2D half a turn is used, giving 4 - 1 = 3.
  const KxVector negated(-normal2.x, -normal2.y, -normal2.z);
  const float angle = std::fabs(normal1.GetAngle(negated, 0));
  // Normals that are opposite up to rounding would otherwise ask for thousands of
  // mirror passes; such planes are taken as opposite (two passes).
  if (!(angle >= 1e-3f)) return 2;
  const float turns = (twoD ? float(kDevedPi) : float(2.0 * kDevedPi)) / angle;
  const float count = std::trunc(turns) - 1.0f;
  // The negated comparison also catches a value that is not a number. Equal normals give an angle
  // of pi, hence 2 - 1 = 1 pass in 3D and 1 - 1 = 0 in 2D, which is raised to 1.
  if (!(count >= 1.0f)) return 1;
  if (count > 360.0f) return 360;
  return int(count);
}

bool MqDevedReader::GetProperties(KxPropertyGroupAPI* list)
{
  const char* function = "MqDevedReader::GetProperties()";
  if (!list) return false;
  // The list is rebuilt from nothing on each call, so properties left from an earlier call do not
  // survive. The result is true when at least one group was made; false can therefore also mean
  // that there was nothing to set.
  list->RemoveAllSubGroups();
  list->RemoveAllProperties();
  list->SetClass(100);
  if (m_iFileKind == FG2) {
    for (int i = 0; i < int(m_apGeometries.size()); i++) {
      for (int j = 0; j < int(m_apGeometries[size_t(i)]->m_apDomains.size()); j++) {
        KxPropertyGroupAPI* group = DevedPartGroup(list, i, j + 1000000 * i);
        if (!group || !group->SetBool(KX_PB_PA_OUTLINE_MESH, true, true))
          return SetAllocError(DevedToolWhere(function, 1282));
      }
    }
  }
  if (m_asMarkingGridFiles.GetCount() > 0) {
    for (int i = 0; i < int(m_apGeometries.size()); i++) {
      const MqDevedGeometry& geometry = *m_apGeometries[size_t(i)];
      if (geometry.GetKind() != MRK) continue;
      KxPropertyGroupAPI* group = DevedPartGroup(list, i, 1000000 * i);
      if (!group) return SetAllocError(DevedToolWhere(function, 1316));
      bool set = true;
      if (geometry.IsFoldsGrid()) {
        int pointSize = 3;
        unsigned char rgb[3];
        DevedFoldGridLook(&pointSize, rgb);
        const KxColor3ub color(rgb[0], rgb[1], rgb[2]);
        set = group->SetInt(KX_PI_PA_DRAW_STYLE, 2, true) &&
              group->SetInt(KX_PI_PA_POINT_SIZE, pointSize, true) &&
              group->SetColor3ub(KX_PC_PA_AMBIENT_FRONT, color, true) &&
              group->SetColor3ub(KX_PC_PA_DIFFUSE_FRONT, color, true);
      } else {
        set = group->SetInt(KX_PI_PA_DRAW_STYLE, 1, true);
      }
      if (!set) return SetAllocError(DevedToolWhere(function, 1316));
    }
  }

  // Mirror planes of a run computed on a symmetric sector.
  double planes[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  int blocks = 0;
  if (FILE* file = OpenIncrementFile(0, 0, 0)) {
    while (FindBlock(file, KxString(u".SYMETRIES"), nullptr)) {
      // A record is four doubles, 32 bytes, between two 4-byte lengths. After the leading length,
      // 32 + 4 = 36 bytes must remain; any other length ends the search, and the planes read so
      // far are kept.
      const int length = ReadInt(file);
      double values[4] = {0, 0, 0, 0};
      if (length != 32 || GetRemainingBytes(file) < 36) break;
      for (double& v : values) v = ReadDouble(file);
      ReadInt(file);
      if (m_bEOF) break;
      // The fourth number is stored with its sign reversed. Blocks after the third are counted but
      // not stored, as there are three plane slots.
      if (blocks < 3)
        for (int k = 0; k < 4; k++) planes[blocks][k] = k == 3 ? -values[3] : values[k];
      blocks++;
      if (!SkipRecord(file)) break;
    }
    CloseFile(file);
    // The search for further blocks may run to the end of the file. The flag is reset so that
    // later reads do not take this for an error of their own.
    m_bEOF = false;
  }
  if (blocks > 0) {
    KxPropertyGroupAPI* group = list->AddCreateGroup(-1, 120);
    if (!group || !group->SetClass(120)) return SetAllocError(DevedToolWhere(function, 1400));
    group->SetObjectID(0, 0);
    if (m_iFileKind == FG2)
      for (double& v : planes[2]) v = 0;
    static const int kPlaneIDs[3][4] = {
        {KX_PF_MI_PLANE_1_A, KX_PF_MI_PLANE_1_B, KX_PF_MI_PLANE_1_C, KX_PF_MI_PLANE_1_D},
        {KX_PF_MI_PLANE_2_A, KX_PF_MI_PLANE_2_B, KX_PF_MI_PLANE_2_C, KX_PF_MI_PLANE_2_D},
        {KX_PF_MI_MASTER_PLANE_A, KX_PF_MI_MASTER_PLANE_B, KX_PF_MI_MASTER_PLANE_C,
         KX_PF_MI_MASTER_PLANE_D}};
    bool set = true;
    for (int p = 0; p < 3; p++)
      for (int k = 0; k < 4; k++)
        set = set && group->SetFloat(kPlaneIDs[p][k], float(planes[p][k]), true);
    // A single plane needs one pass. With two or more, the first two blocks set the count; the
    // third plane has no influence on it.
    int passes = 1;
    if (blocks >= 2)
      passes = GetMirrorPassCount(
          KxVector(float(planes[0][0]), float(planes[0][1]), float(planes[0][2])),
          KxVector(float(planes[1][0]), float(planes[1][1]), float(planes[1][2])),
          m_iFileKind == FG2);
    if (!set || !group->SetInt(KX_PI_MI_NUM_PASSES, passes, true))
      return SetAllocError(DevedToolWhere(function, 1400));
  }
  return list->GetNumSubGroups() > 0;
}
