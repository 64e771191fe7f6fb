/*
 * Writes a frame set of a view into a KxFx archive as a case folder that refers to a database
 * folder made of numbered blocks. AddCase drives the work: it picks the case ID, finds or makes a
 * database, has WriteDatabase fill it and then has WriteCase store the case that names it. An
 * archive must have been opened first, with Create, which also writes the main document, or with
 * OpenForAppend. The block ID counters are members shared by the steps that add blocks, and they
 * start at 1 for a new database or past the blocks of an opened one. The geometry block records
 * under which ID and block type a part was written, and the set and transformation steps look
 * parts up there, so geometry has to come first.
 */
#include "KxOKxFxExport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <ctime>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxBeamCrossSection.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxElementExpansionManager.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPlot.h"
#include "KxPlotCurve.h"
#include "KxProgress.h"
#include "KxPropertyGroupAPI.h"
#include "KxScalarSettings.h"
#include "KxView.h"
#include "KxXmlElement.h"

namespace {

// ExportPartFlags turns this style into a bit of the stored part flags and UseOutlineEdgesOnly
// asks for it on the parts, so both must go on reading the same value.
const int kExportDrawStyleOutline = 3;

// The progress object is optional: with null the report is dropped, so callers need no test of
// their own.
void ExportProgress(KxProgress* progress, int percent)
{
  if (progress) progress->SetProgress(percent);
}

// The part attributes' draw styles and visibilities as the state info stores them.
int ExportPartFlags(const KxFrameSetPartAttributes* attributes)
{
  // Bit 1 stands for a visible part and bit 2 for the outline draw style: a visible outlined part
  // gives 3, a hidden outlined one 2. A null entry gives 0 instead of being left out, which keeps
  // the stored list in step with the part attribute indices when IsDatabaseReusable compares the
  // two one by one.
  if (!attributes) return 0;
  return (attributes->IsVisible() ? 1 : 0) |
         (attributes->GetDrawStyle() == kExportDrawStyleOutline ? 2 : 0);
}

// Whether the data state of a frame names its geometries; the IDs restricted to the
// frame generator's models.
bool ExportStateGeometryIDs(const KxFrame* frame, KxFrameSet* frameSet, KxIntArray* ids)
{
  // False means that the frame has no data state and that `ids` was not filled, so there is
  // nothing to look a stored geometry up by. Callers must treat this apart from a list that was
  // filled but matches no state. An empty model list goes in as null instead of as a filter
  // without entries.
  KxDataState* state = frame ? frame->GetDataState() : nullptr;
  if (!state) return false;
  const KxIntArray& models = frameSet->GetFrameGenerator()->GetFEMModelIDs();
  state->GetGeometryIDs(*ids, models.GetCount() > 0 ? &models : nullptr);
  return true;
}

// Order counts: {1, 2} and {2, 1} differ, while two empty lists are equal. For the visible sets
// compared in IsDatabaseReusable this means that the same sets in another order turn a stored
// database down.
bool ExportSameIDs(const KxIntArray& a, const KxIntArray& b)
{
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether polygon `i` of the face set stays hidden in the written polygon model.
bool ExportPolygonHidden(const KxPart* part, int i, bool fringeColors)
{
  // Without a part there are no flags, so nothing is hidden; ExportFirstOrderPolys relies on this
  // when it passes null. A flag array shorter than the polygon count leaves the polygons past its
  // end shown.
  if (!part) return false;
  const KxUbyteArray& flags = part->GetPolygonFlags();
  if (i >= flags.GetCount()) return false;
  const unsigned char f = flags[i];
  // Bits 1, 4 and 8 (0x0D) hide the polygon by themselves, bit 2 only while fringe colors are
  // drawn. A flag of 2 is thus hidden with fringe colors and shown without them, whereas 3 is
  // hidden in both cases.
  return (f & 0x0D) != 0 || (fringeColors && (f & 0x02) != 0);
}

// 6- and 8-node polygons alternate corner and mid-side nodes; stored corners first.
void ExportCornersFirst(const int* nodes, int count, int* out)
{
  // Six nodes at places 0 to 5 come out in the order 0, 2, 4, 1, 3, 5. `out` needs room for
  // `count` entries and must not overlap `nodes`, which is still being read. The first half of the
  // output is by itself the first-order polygon, and ExportFirstOrderPolys uses just that half.
  const int half = count / 2;
  for (int k = 0; k < half; ++k) {
    out[k] = nodes[2 * k];
    out[half + k] = nodes[2 * k + 1];
  }
}

// Relative comparison with a tolerance of about one in a hundred thousand: 1000 and 1000.005 have
// the ratio 0.999995 and are equal, 1000 and 1000.05 with 0.99995 are not. Opposite signs give a
// negative ratio and so differ, and a NaN fails the range test too.
bool ExportFloatsEqual(float a, float b)
{
  if (a == b) return true;
  // Two values next to zero count as equal before a ratio is formed, because the ratio of two such
  // tiny numbers can be anything.
  if (std::fabs(a) < 1e-30f && std::fabs(b) < 1e-30f) return true;
  // Keeps the division below from a zero divisor; `a` is known to differ from zero by now.
  if (b == 0.0f) return false;
  const float ratio = a / b;
  return ratio >= 0.99999f && ratio <= 1.00001f;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void KxFxGeometryIDMap::Add(const KxIntArray& keys, int value)
{
  for (int i = 0; i < keys.GetCount(); ++i) {
    // The first value stored for a key wins, and a later Add leaves it alone. Find alone cannot
    // tell a missing key from one stored with a negative value, as both come back below zero, so
    // the key array is searched as well. Without that, a key stored with -1 would be added again.
    if (Find(keys[i]) >= 0 || m_aKeys.Find(keys[i]) >= 0) continue;
    m_aKeys.Add(keys[i]);
    m_aValues.Add(value);
  }
}

// The arrays are parallel: the value of a key sits at the key's index. The search is linear, and
// -1 is the answer for an unknown key, so values are expected to be zero or more.
int KxFxGeometryIDMap::Find(int key) const
{
  for (int i = 0; i < m_aKeys.GetCount(); ++i)
    if (m_aKeys[i] == key) return m_aValues[i];
  return -1;
}

// ---------------------------------------------------------------------------------------

bool KxFxExport::IsPartVisible(const KxPart* part)
{
  // A part without attributes counts as not visible, so an export limited to visible parts leaves
  // it out.
  const KxFrameSetPartAttributes* attributes = part ? part->GetAttributes() : nullptr;
  return attributes && attributes->IsVisible();
}

bool KxFxExport::IsFilterMode(KxFrameSet* frameSet, bool polygonModel)
{
  // True only for the polygon model of a frame set whose fringe result has its filter switched on;
  // a negative first ID means that no fringe result is chosen. ExportGeometry and
  // IsDatabaseReusable both react to this mode by not relying on geometry that is already stored.
  // The frame set is used before any test, so it must not be null.
  KxResultID fringe = frameSet->GetFrameGenerator()->GetFringeResultID();
  if (!polygonModel || fringe.first < 0) return false;
  KxScalarSettings* settings = frameSet->GetScalarSettings(fringe);
  return settings && settings->GetFilter();
}

KxFxExport::KxFxExport()
{
  SetClassName("KxFxExport");
}

// Close keeps the archive object, so this runs after an explicit Close too. The result is dropped
// here; a caller who has to know whether closing worked must call Close itself.
KxFxExport::~KxFxExport()
{
  if (m_pArchive) m_pArchive->Close();
}

// Steps a counter on after the caller has taken its present value. The test precedes the increment
// because signed overflow is undefined in C++. A counter that stands at INT_MAX therefore ends the
// export with an error instead of wrapping to a negative ID.
bool KxFxExport::NextID(int* counter, const KxString& loc)
{
  if (*counter >= INT_MAX)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Block ID counter exhausted");
  ++*counter;
  return true;
}

// Finds where numbering goes on for one block type of a database. The last listed block is tested
// for INT_MAX before the next ID is asked for, as there would be no int left to give; a type
// without blocks skips the test. On failure `*id` keeps its old value.
bool KxFxExport::NextFreeBlockID(const KxFxDatabase* database, int type, int* id,
                                 const KxString& loc)
{
  const int n = database->GetNumBlocks(type);
  if (n > 0 && database->GetBlockByIndex(type, n - 1)->GetID() >= INT_MAX)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Block ID counter exhausted");
  *id = database->GetNextBlockID(type);
  return true;
}

// Shared by both Create and both OpenForAppend methods, which pass mode 2 and mode 0. A file name,
// if given, takes precedence over the memory file. Signature, password and compression settings
// are read from m_options at this call, after the archive is open and before anything is written
// into it.
bool KxFxExport::OpenArchive(int mode, const KxString* fileName, KxZipMemFile* memoryFile)
{
  const KxString loc = KX_LOC("KxFxExport::Create()");
  // An archive from an earlier call is closed and let go before the new one is opened, so that the
  // same file can be opened again by this object.
  if (m_pArchive) {
    m_pArchive->Close();
    m_pArchive.reset();
  }
  m_pArchive.reset(new (std::nothrow) KxFxAccess);
  if (!m_pArchive) return SetAllocError(loc);
  const bool opened =
      fileName ? m_pArchive->Open(*fileName, mode) : m_pArchive->Open(memoryFile, mode);
  if (!opened) {
    if (mode == 0)
      return SetErrorFrom(loc, *m_pArchive, KX_ERR_NO_VALID_ARCHIVE, "Cannot open KxFx file");
    return SetErrorFrom(loc, *m_pArchive, KxString(u""));
  }
  m_pArchive->SetCreateDigitalSignature(m_options.m_bDigitalSignature);
  m_pArchive->SetExpressSignatureKey(m_options.m_sExpressSignatureKey);
  // The password is set only when encryption is asked for, and a refusal ends the opening with an
  // error, so the export does not go on without the password that was wanted.
  if (m_options.m_bEncrypt && !m_pArchive->SetPassword(m_options.m_sPassword)) {
    if (mode == 0)
      return SetErrorFrom(loc, *m_pArchive, KX_ERR_GENERAL, "Could not set ZIP archive password");
    return SetErrorFrom(loc, *m_pArchive, KxString(u""));
  }
  m_pArchive->SetCompressionParameters(m_options.m_iCompressionLevel, 7, 65536);
  return true;
}

bool KxFxExport::WriteMainDocument()
{
  KxXmlDocument main;
  KxXmlElement* root =
      KxXmlElement::AddElement(&main, KxString("KxF"), -1, KxString(KX_KXFX_NAMESPACE));
  TiXmlElement* info =
      root ? KxXmlElement::AddTextElement(root, KxString("FileInfo"), KxString(u"")) : nullptr;
  // One test covers two failures: `info` is null if the root element could not be made and also if
  // adding FileInfo to it failed.
  if (!info) return SetAllocError(KX_LOC("KxFxExport::Create()"));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own structure, whereas localtime would hand out a buffer shared
  // by the whole process.
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions: 100 is printed as 2000
  // and month 0 as 01. The precisions pad with zeros, which keeps the text at a fixed width.
  KxXmlElement::AddTextElement(
      info, KxString("ExportDate"),
      KxString::Formatted("%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
  KxXmlElement::AddTextElement(
      info, KxString("ExportTime"),
      KxString::Formatted("%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec));
  KxXmlElement::AddTextElement(info, KxString("ExportApplication"), m_options.m_sExportApplication);
  KxXmlElement::AddTextElement(info, KxString("VendorName"), m_options.m_sVendorName);
  KxXmlElement::AddTextElement(info, KxString("VendorID"),
                               KxString::Formatted("%d", m_options.m_iVendorID));
  KxXmlElement::AddTextElement(info, KxString("ExpressSignature"), KxString(u""));
  KxXmlElement::AddTextElement(info, KxString("DigitalSignature"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Cases"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Databases"), KxString(u""));
  // An archive without its main document is no KxFx archive: the failure is reported.
  if (!m_pArchive->WriteXmlFile(KxString("KxF.xml"), main, false))
    return SetErrorFrom(KX_LOC("KxFxExport::Create()"), *m_pArchive, KX_ERR_FILE_WRITE,
                        "Cannot write the main document");
  return true;
}

// The main document is written at once, so an archive that Create reports as made already contains
// KxF.xml. The && keeps WriteMainDocument away from an archive that did not open.
bool KxFxExport::Create(const KxString& fileName)
{
  return OpenArchive(2, &fileName, nullptr) && WriteMainDocument();
}

bool KxFxExport::Create(KxZipMemFile* memoryFile)
{
  return OpenArchive(2, nullptr, memoryFile) && WriteMainDocument();
}

// Writes nothing and does not look at the main document; IsMainDocumentReadable is the separate
// check for that.
bool KxFxExport::OpenForAppend(const KxString& fileName)
{
  return OpenArchive(0, &fileName, nullptr);
}

bool KxFxExport::OpenForAppend(KxZipMemFile* memoryFile)
{
  return OpenArchive(0, nullptr, memoryFile);
}

bool KxFxExport::IsMainDocumentReadable()
{
  return m_pArchive && m_pArchive->CheckMainDocument();
}

// The archive object is kept after closing, also on success. With no archive at all the result is
// false but no error is recorded.
bool KxFxExport::Close()
{
  if (!m_pArchive) return false;
  if (m_pArchive->Close()) return true;
  return SetErrorFrom(KX_LOC("KxFxExport::Close()"), *m_pArchive, KxString(u""));
}

// False can mean that there is no archive or that the archive refused; no error is recorded on
// this object in either case. The same goes for SetCustomConfigurationItem.
bool KxFxExport::SetViewportConfiguration(const KxFxViewportConfiguration& configuration)
{
  return m_pArchive && m_pArchive->SetViewportConfiguration(configuration);
}

bool KxFxExport::SetCustomConfigurationItem(const KxString& name, const KxString& value)
{
  return m_pArchive && m_pArchive->SetCustomConfigurationItem(name, value);
}

// Gives the highest number in use plus one and does not fill gaps: Case001 and Case004 lead to 5.
// The text before the first digit must equal the prefix exactly, and a name with something after
// its digits, such as Case12a, counts as 0. Without an archive or a folder list the answer is 1.
// If INT_MAX is taken, the answer is -1 and the error is recorded, so callers have to test for a
// negative ID.
int KxFxExport::GetNextFolderID(const KxString& prefix)
{
  KxStringArray folders;
  if (!m_pArchive || !m_pArchive->FindFolders(KxString(u""), false, &folders)) return 1;
  long long largest = 0;
  for (int i = 0; i < folders.GetCount(); ++i) {
    std::u16string name(~folders[i]);
    // Only the last part of a path is judged, with either kind of slash as separator, so the
    // digits of a parent folder do not get into the number.
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t digit = 0;
    while (digit < name.size() && (name[digit] < u'0' || name[digit] > u'9')) ++digit;
    if (name.substr(0, digit) != std::u16string(~prefix)) continue;
    long long number = 0;
    for (size_t k = digit; k < name.size(); ++k) {
      if (name[k] < u'0' || name[k] > u'9') {
        number = 0;
        break;
      }
      number = number * 10 + (name[k] - u'0');
      // The sum is kept in a long long and the loop stops as soon as it has passed INT_MAX, so a
      // long row of digits cannot overflow it. The oversized number still becomes `largest` and
      // leads to the error below.
      if (number > INT_MAX) break;
    }
    if (number > largest) largest = number;
  }
  if (largest >= INT_MAX) {
    SetError(KX_LOC("KxFxExport::GetNextFolderID()"), KX_ERR_INCONSISTENT_DATA,
             u"Folder ID counter exhausted");
    return -1;
  }
  return static_cast<int>(largest) + 1;
}

// A frame set with mode shape frames counts as a single frame: with ten of them only frame 0 is
// exported. ExportGeometry, ExportStateInfo and the transformation export all take their frame
// count from here, which keeps states and geometries matched.
int KxFxExport::GetNumFramesToExport(KxFrameSet* frameSet)
{
  if (!frameSet) return 0;
  const int n = frameSet->GetNumFrames();
  if (n > 0 && frameSet->GetFrameGenerator()->GetNumModeShapeFrames() > 0) return 1;
  return n;
}

// Both sources fill the same object, first the frame set and then the view. AddCase keeps that
// object through the whole export, because WriteDatabase changes some of the groups before
// WriteCase stores them.
bool KxFxExport::CollectGroups(KxView* view, KxFrameSet* frameSet, KxPropertyGroupAPI* groups,
                               const KxString& loc)
{
  if (!frameSet->GetAllPropertyGroups(groups))
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "Error getting properties from frame set");
  if (!view->GetAllPropertyGroups(groups))
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "Error getting properties from view");
  return true;
}

// Returns the new case ID, or -1 on failure; a negative frame set index picks the view's current
// frame set. The groups must be collected before WriteDatabase, which puts block IDs in place of
// the cut surface pointers, and stored after it by WriteCase. With the two calls swapped, the
// stored properties would lack those IDs, and the case would not know its database ID.
int KxFxExport::AddCase(KxView* view, KxProgress* progress, int frameSetIndex, bool reuseDatabase)
{
  const KxString loc = KX_LOC("KxFxExport::AddCase()");
  if (!m_pArchive || !view) return -1;
  KxFrameSet* frameSet =
      frameSetIndex < 0 ? view->GetCurrentFrameSet() : view->GetFrameSet(frameSetIndex);
  if (!frameSet) return -1;
  const int caseID = GetNextFolderID(KxString("Case"));
  if (caseID < 0) return -1;
  // With -1 WriteDatabase makes a new database and writes its ID back into this variable, which
  // WriteCase then stores as the case's DatabaseID. A failed search for a reusable database
  // therefore costs a second copy of the data but not the export.
  int databaseID = reuseDatabase ? FindReusableDatabase(frameSet) : -1;
  ExportProgress(progress, 0);
  KxRefPtr<KxPropertyGroupAPI> groups(new (std::nothrow) KxPropertyGroupAPI);
  if (!groups) {
    SetAllocError(loc);
    return -1;
  }
  if (!CollectGroups(view, frameSet, groups.get(), loc)) return -1;
  KxFxGeometryIDMap map;
  int firstPlotBlockID = -1;
  KxPlotIPArray plots;
  for (int i = 0; i < view->GetNumPlots(); ++i) plots.Add(view->GetPlot(i));
  if (!WriteDatabase(frameSet, &databaseID, groups.get(), caseID, &map, &firstPlotBlockID, &plots,
                     progress))
    return -1;
  ExportProgress(progress, 50);
  if (!WriteCase(view, frameSet, groups.get(), caseID, databaseID, map, firstPlotBlockID))
    return -1;
  ExportProgress(progress, 100);
  return caseID;
}

// The properties, the snapshot and the description go into the folder first, and the case is
// registered in the archive after them. A failure on the way thus leaves no registered case that
// names an entry which was not written.
bool KxFxExport::WriteCase(KxView* view, KxFrameSet* frameSet, KxPropertyGroupAPI* groups,
                           int caseID, int databaseID, const KxFxGeometryIDMap& map,
                           int firstPlotBlockID)
{
  const KxString loc = KX_LOC("KxFxExport::AddCase()");
  // At least three digits: case 7 gives Case007 and case 1234 gives Case1234. GetNextFolderID
  // reads the number back from this name, and leading zeros do not change its value, so the prefix
  // here and the one passed there must stay the same.
  const KxString folder = KxString::Formatted("Case%.3d", caseID);
  const KxString name = m_options.m_sCaseName.IsEmpty() ? KxString::Formatted("Case %d", caseID)
                                                        : m_options.m_sCaseName;
  KxXmlDocument document;
  KxXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("Case"), caseID, KxString(KX_KXFX_NAMESPACE));
  if (!root) return SetAllocError(loc);
  root->SetAttribute(KxString("Name"), name);
  root->SetAttribute(KxString("DatabaseID"), databaseID);
  root->SetAttribute(KxString("Folder"), folder);
  root->SetAttribute(KxString("Properties"), KxString("Properties.xml"));
  // A failed rewrite stays recorded; the case keeps the groups as far as they were
  // rewritten.
  ModifyProperiesForExport(groups, view, frameSet, root, folder, map, firstPlotBlockID);
  if (!m_pArchive->WriteDataProperties(folder + u"\\Properties.xml", *groups, false))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_FILE_WRITE,
                        "Cannot write the case properties (C ID %d)", caseID);
  if (m_options.m_bSnapshot) {
    if (!WriteSnapshot(view, folder + u"\\Snapshot.jpeg")) return false;
    KxXmlElement::AddTextElement(root, KxString("Snapshot"), KxString("Snapshot.jpeg"));
  }
  if (!m_options.m_sCaseDescription.IsEmpty()) {
    KxXmlElement::AddTextElement(root, KxString("Description"), KxString("Description.html"));
    if (!m_pArchive->WriteDataString(folder + u"\\Description.html", m_options.m_sCaseDescription))
      return SetErrorFrom(loc, *m_pArchive, KX_ERR_FILE_WRITE,
                          "Cannot write the case description (C ID %d)", caseID);
  }
  if (!m_pArchive->AddCase(&document, false))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_FILE_WRITE, "Cannot register the case (C ID %d)",
                        caseID);
  return ExportPartTextures(view, folder);
}

// ---------------------------------------------------------------------------------------
// Database folders

int KxFxExport::FindReusableDatabase(KxFrameSet* frameSet)
{
  // Goes through the archive's databases in order and takes the first one that fits. Of the
  // source's file names only the first is compared, since that is what WriteDatabase stores as
  // source name. With the polygon, visible-parts and first-order options all off the name alone
  // decides; with one of them on, IsDatabaseReusable must agree as well.
  if (!m_pArchive || !frameSet) return -1;
  KxDatabase* source = frameSet->GetDatabase();
  KxString sourceName;
  if (source && source->GetFileNames().GetCount() > 0) sourceName = source->GetFileNames()[0];
  const int count = m_pArchive->GetNumDatabases();
  for (int i = 0; i < count; ++i) {
    KxFxDatabaseEntry entry;
    // An entry that cannot be read, here or in the parse below, ends the whole search with -1
    // instead of being passed over.
    if (!m_pArchive->GetDatabase(i, &entry)) return -1;
    KxFxDatabase database(m_pArchive.get());
    if (!database.Parse(entry.XmlFile)) return -1;
    if (database.GetSourceName() != sourceName) continue;
    if (!m_options.m_bPolygonModel && !m_options.m_bVisiblePartsOnly &&
        !m_options.m_bFirstOrderNodesOnly)
      return database.GetID();
    if (IsDatabaseReusable(&database, frameSet)) return database.GetID();
  }
  return -1;
}

// Compares how the stored states were written with how they would be written now. Visible sets,
// draw styles, visibility and filters shape the geometry of a restricted export, so a database
// written under other settings would show the wrong content for this frame set. A database without
// readable state info has nothing to compare and is turned down.
bool KxFxExport::IsDatabaseReusable(KxFxDatabase* database, KxFrameSet* frameSet)
{
  KxFxStateInfoBlock* info = database ? database->GetStateInfoBlock() : nullptr;
  if (!info || !info->ReadBlock()) return false;
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  if (IsFilterMode(frameSet, m_options.m_bPolygonModel)) return false;
  const int displacement = generator->GetDisplacementResultID();
  KxDatabase* source = frameSet->GetDatabase();
  // The displacement scale is compared only if a displacement result is selected and the database
  // already stores it; otherwise there is no stored value to contradict the present one.
  KxFxResultBlock* stored =
      displacement >= 0 ? database->FindResultBlock(2, KxResultID(displacement, -1)) : nullptr;
  if (stored && source &&
      !ExportFloatsEqual(stored->GetDefaultScaleFactor(),
                         source->GetDisplacementScaleFactor(displacement)))
    return false;
  const KxIntArray& visibleSets = generator->GetVisibleSetIDs();
  const int frames = frameSet->GetNumFrames();
  for (int i = 0; i < frames; ++i) {
    const KxFrame* frame = frameSet->GetFrame(i);
    const int stateID = frame ? frame->GetStateID() : -1;
    // A frame without a state ID cannot be looked up among the stored states, so the database is
    // not reused.
    if (stateID < 0) return false;
    const KxFxStateInfoEntry* entry = info->FindState(stateID);
    // A state the database does not know yet is no obstacle: the export that follows adds it.
    if (!entry) continue;
    if (entry->m_bPolygonModel != m_options.m_bPolygonModel ||
        entry->m_bVisiblePartsOnly != m_options.m_bVisiblePartsOnly ||
        entry->m_bFirstOrderNodesOnly != m_options.m_bFirstOrderNodesOnly)
      return false;
    if (!ExportSameIDs(entry->m_aVisibleSetIDs, visibleSets)) return false;
    // Equal counts are needed for the loop below, which reads both lists with one index.
    if (entry->m_aPartFlags.GetCount() != frameSet->GetNumPartAttributes()) return false;
    for (int j = 0; j < frameSet->GetNumPartAttributes(); ++j) {
      const int now = ExportPartFlags(frameSet->GetPartAttributes(j));
      const int then = entry->m_aPartFlags[j];
      // A change of visibility matters only when hidden parts are left out of the export, a change
      // to or from outline always. With 3 stored and 2 now, the database is turned down only under
      // m_bVisiblePartsOnly; with 3 stored and 1 now, it is turned down in both cases.
      if (m_options.m_bVisiblePartsOnly && (now & 1) != (then & 1)) return false;
      if ((now & 2) != (then & 2)) return false;
    }
  }
  return true;
}

// Reads an existing database so that more can be added to it. On success the caller gets the
// geometry block together with a reference of its own, which it must give back with Release; on
// failure `*geometry` is not set.
bool KxFxExport::OpenExistingDatabase(KxFxDatabase* database, int databaseID,
                                      KxFxGeometryBlock** geometry, const KxString& loc)
{
  KxFxDatabaseEntry entry;
  if (!m_pArchive->GetDatabaseByID(databaseID, &entry))
    return SetErrorFrom(loc, *m_pArchive, KX_ERR_INCONSISTENT_DATA, "Cannot read database info");
  if (!database->Parse(entry.XmlFile))
    return SetErrorFrom(loc, *database, KX_ERR_INCONSISTENT_DATA, "Error parsing the database");
  KxFxGeometryBlock* block =
      dynamic_cast<KxFxGeometryBlock*>(database->GetBlock(KX_FX_BLOCK_GEOMETRY, 1));
  if (!block) return SetError(loc, KX_ERR_INCONSISTENT_DATA, "Cannot read geometry block");
  if (!block->ReadBlock())
    return SetErrorFrom(loc, *block, KX_ERR_INCONSISTENT_DATA, "Cannot read geometry block");
  // The counters move past the blocks already there, so that new blocks do not overwrite those of
  // earlier cases. One geometry ID is shared by a part's node block and its element or face set
  // block, which is why asking the node blocks is enough for that counter.
  if (!NextFreeBlockID(database, KX_FX_BLOCK_NODES, &m_iNextGeometryBlockID, loc) ||
      !NextFreeBlockID(database, KX_FX_BLOCK_PRECOMPUTED_ITEM, &m_iNextPrecomputedItemID, loc) ||
      !NextFreeBlockID(database, KX_FX_BLOCK_RESULTS, &m_iNextResultBlockID, loc) ||
      !NextFreeBlockID(database, KX_FX_BLOCK_RESULT_VALUES, &m_iNextResultValuesBlockID, loc))
    return false;
  KxRefCountClass::AddRef(block);
  *geometry = block;
  return true;
}

// The order of the steps matters. Geometry comes first because the results and sets are given the
// geometry block to find the parts' blocks in, and that block is written only after they are done.
// The table of contents comes last, when the blocks it has to list have been written. On return
// `*databaseID` holds the ID of the database used, also when it came in negative.
bool KxFxExport::WriteDatabase(KxFrameSet* frameSet, int* databaseID, KxPropertyGroupAPI* groups,
                               int caseID, KxFxGeometryIDMap* map, int* firstPlotBlockID,
                               const KxPlotIPArray* plots, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxExport::WriteDatabase()");
  if (!m_pArchive) return false;
  KxDatabase* source = frameSet ? frameSet->GetDatabase() : nullptr;
  if (!source) {
    // A frame set without a source database can still carry plots; these go into a database of
    // their own. Without plots to export, the missing source is an error.
    if (plots && m_options.m_bExport2DPlots && plots->GetSize() > 0)
      return WritePlotDatabase(databaseID, caseID, firstPlotBlockID, plots, progress);
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No database associated with the frameset");
  }
  ExportProgress(progress, 0);
  std::unique_ptr<KxFxDatabase> database(new (std::nothrow) KxFxDatabase(m_pArchive.get()));
  if (!database) return SetAllocError(loc);
  database->SetTextData(m_options.m_bAsciiData);
  KxFxGeometryBlock* rawGeometry = nullptr;
  // A negative ID asks for a new database, whose number is written back for the caller. The four
  // block counters start again at 1, since block IDs count within one database; values left over
  // from an earlier export must not carry over.
  if (*databaseID < 0) {
    const int id = GetNextFolderID(KxString("Database"));
    if (id < 0) return false;
    *databaseID = id;
    const KxString sourceName =
        source->GetFileNames().GetCount() > 0 ? source->GetFileNames()[0] : KxString(u"");
    if (!database->Create(source->GetName(), id, sourceName))
      return SetErrorFrom(loc, *database, KxString(u""));
    m_iNextGeometryBlockID = m_iNextResultBlockID = m_iNextResultValuesBlockID =
        m_iNextPrecomputedItemID = 1;
  } else if (!OpenExistingDatabase(database.get(), *databaseID, &rawGeometry, loc)) {
    return false;
  }
  KxRefPtr<KxFxGeometryBlock> geometry(rawGeometry);
  // Gives back the reference that OpenExistingDatabase took for this method. This has to follow
  // the line above, so that the smart pointer already holds the block when the reference goes.
  KxRefCountClass::Release(rawGeometry);
  ExportProgress(progress, 20);
  // Only a new database gets here without a geometry block. It is made with ID 1, the ID under
  // which OpenExistingDatabase looks for it when a later case is added. Its name comes from the
  // first model in the metadata, if there is one.
  if (!geometry) {
    geometry = KxRefPtr<KxFxGeometryBlock>(new (std::nothrow) KxFxGeometryBlock(database.get(), 1));
    if (!geometry) return SetAllocError(loc);
    const KxDatabaseMetaData* meta = source->GetMetaData();
    if (meta && meta->m_apFEMModelInfo.GetSize() > 0 && meta->m_apFEMModelInfo[0])
      geometry->SetName(meta->m_apFEMModelInfo[0]->GetName());
  }
  if (!ExportGeometry(database.get(), geometry.get(), frameSet, map, progress)) return false;
  ExportProgress(progress, 50);
  if (!ExportResults(database.get(), geometry.get(), frameSet, progress)) return false;
  ExportProgress(progress, 65);
  // Set items are stored as element indices within a part's block. The polygon model writes
  // polygons in place of elements, and those do not follow the same numbering, so sets are left
  // out there.
  if (!m_options.m_bPolygonModel && !ExportSets(database.get(), geometry.get(), frameSet, progress))
    return false;
  ExportProgress(progress, 80);
  if (!geometry->WriteBlock())
    return SetErrorFrom(loc, *geometry, KX_ERR_FILE_WRITE, KxString(u""));
  ExportProgress(progress, 90);
  // Drops this method's reference as soon as the block is written; the steps below do not take the
  // geometry block.
  geometry = KxRefPtr<KxFxGeometryBlock>();
  if (m_options.m_bPolygonModel &&
      !ExportPrecomputedItems(database.get(), frameSet, caseID, progress))
    return false;
  if (!ExportStateInfo(database.get(), frameSet, progress)) return false;
  if (m_options.m_bExport2DPlots && plots && plots->GetSize() > 0 &&
      !Export2DPlotData(database.get(), firstPlotBlockID, plots))
    return false;
  if (groups && !WriteCutSurfaces(database.get(), groups)) return false;
  if (!database->WriteTOC()) return SetErrorFrom(loc, *database, KX_ERR_FILE_WRITE, KxString(u""));
  ExportProgress(progress, 100);
  return true;
}

// Writes the faces and nodes of the cut surfaces and puts the block ID where the property groups
// held pointers, as a pointer would mean nothing in a stored file. Faces and nodes share one ID,
// so both properties get the same number. The groups themselves are changed, and WriteCase must
// store them after this.
bool KxFxExport::WriteCutSurfaces(KxFxDatabase* database, KxPropertyGroupAPI* groups)
{
  const KxString loc = KX_LOC("KxFxExport::WriteDatabase()");
  for (int g = 0; g < groups->GetNumSubGroups(); ++g) {
    KxPropertyGroup* group = groups->GetSubGroup(g);
    if (!group || group->GetClass() != KX_CT_CUT_SURFACE) continue;
    KxPropertyValue* ifsValue = group->FindProperty(KX_PP_CU_PART_IFS_PTR);
    KxPropertyValue* nodesValue = group->FindProperty(KX_PN_CU_NODES_PTR);
    const KxPartIFS* ifs =
        ifsValue ? dynamic_cast<const KxPartIFS*>(ifsValue->GetObject()) : nullptr;
    const KxNodes* nodes =
        nodesValue ? dynamic_cast<const KxNodes*>(nodesValue->GetObject()) : nullptr;
    const int id = m_iNextGeometryBlockID;
    // The ID is kept in `id` and the member counter moves on before the blocks are written, so a
    // surface that fails does not leave its number to be handed out again.
    if (!NextID(&m_iNextGeometryBlockID, loc)) return false;
    if (!WriteIndexedFaceSet(database, ifs, id, nullptr))
      return PushError(loc, KX_ERR_KXF_EXPORT, "Error writing IFS for cut surface");
    if (!WriteNodes(database, nodes, id, nullptr))
      return PushError(loc, KX_ERR_KXF_EXPORT, "Error writing Nodes for cut surface");
    group->SetInt(KX_PP_CU_PART_IFS_PTR, id, true);
    group->SetInt(KX_PN_CU_NODES_PTR, id, true);
  }
  return true;
}

// Counterpart of WriteDatabase for a frame set without a source database: no geometry, results or
// states, just plot data and the table of contents. A new database is named after the case, so
// case 3 gives PlotDB3.
bool KxFxExport::WritePlotDatabase(int* databaseID, int caseID, int* firstPlotBlockID,
                                   const KxPlotIPArray* plots, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxExport::WritePlotDatabase()");
  if (!m_pArchive) return false;
  std::unique_ptr<KxFxDatabase> database(new (std::nothrow) KxFxDatabase(m_pArchive.get()));
  if (!database) return SetAllocError(loc);
  database->SetTextData(m_options.m_bAsciiData);
  if (*databaseID < 0) {
    const int id = GetNextFolderID(KxString("Database"));
    if (id < 0) return false;
    *databaseID = id;
    if (!database->Create(KxString::Formatted("PlotDB%d", caseID), id, KxString(u"")))
      return SetErrorFrom(loc, *database, KxString(u""));
    m_iNextGeometryBlockID = m_iNextResultBlockID = m_iNextResultValuesBlockID =
        m_iNextPrecomputedItemID = 1;
  } else {
    KxFxGeometryBlock* geometry = nullptr;
    if (!OpenExistingDatabase(database.get(), *databaseID, &geometry, loc)) return false;
    // The plot export has no use for the geometry block, but OpenExistingDatabase took a reference
    // for its caller, which would leak if it were not given back.
    KxRefCountClass::Release(geometry);
  }
  ExportProgress(progress, 20);
  if (!Export2DPlotData(database.get(), firstPlotBlockID, plots)) return false;
  if (!database->WriteTOC()) return SetErrorFrom(loc, *database, KX_ERR_FILE_WRITE, KxString(u""));
  ExportProgress(progress, 100);
  return true;
}

// ---------------------------------------------------------------------------------------
// Geometry

int KxFxExport::GetElementTypeForPolygonSize(int nodes)
{
  // Maps a polygon's node count to the element type of its group: lines give 0, triangles 2 and
  // quads 4, while six and eight nodes give the types 3 and 5. A size without a case of its own,
  // such as 5, gives 21. The literals 0, 2 and 4 in WriteIndexedFaceSet must stay in line with
  // this table.
  switch (nodes) {
    case 1:
      return 18;
    case 2:
      return 0;
    case 3:
      return 2;
    case 4:
      return 4;
    case 6:
      return 3;
    case 8:
      return 5;
    default:
      return 21;
  }
}

// Decides for the frame set as a whole: one part drawn in another style, or one outlined part that
// draws vectors while vector results are selected, makes the export write full polygons for all
// parts. Hidden parts count too, entries without attributes do not.
bool KxFxExport::UseOutlineEdgesOnly(KxFrameSet* frameSet) const
{
  if (!m_options.m_bPolygonModel || !m_options.m_bOutlineEdgesOnly || !frameSet) return false;
  const bool vectors = frameSet->GetFrameGenerator()->GetVectorResultIDs().GetCount() > 0;
  for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i) {
    const KxFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
    if (!attributes) continue;
    if (attributes->GetDrawStyle() != kExportDrawStyleOutline) return false;
    if (vectors && attributes->Vector().drawVectors) return false;
  }
  return true;
}

// For a given part this is the exact opposite of the first test in WritePart: true where the part
// is written from its display polygons instead of its FEM data. The two conditions have to be
// changed together.
bool KxFxExport::IsPolygonOnlyPart(const KxPart* part) const
{
  if (!m_options.m_bPolygonModel || !part) return false;
  const KxDataFEMPart* fem = part->GetFEMPart();
  return !(fem && fem->GetPartIFS());
}

// Looks the state up by the same model-restricted geometry IDs that ExportGeometry stored with it;
// a list built in another way would find nothing. Null can mean a frame without data state as well
// as a geometry that has no state yet.
KxFxGeometryState* KxFxExport::FindGeometryForFrame(KxFxGeometryBlock* geometry,
                                                    const KxFrame* frame) const
{
  if (!geometry || !frame || !frame->GetFrameSet()) return nullptr;
  KxIntArray ids;
  if (!ExportStateGeometryIDs(frame, frame->GetFrameSet(), &ids)) return nullptr;
  return geometry->FindStateByAPIGeometryIDs(ids);
}

// Adds a geometry state for a frame only where its geometry differs from the frame before and is
// not stored yet, so frames of one unchanging mesh share a single state. `map` collects which
// source geometry ended up under which geometry ID, for states written now and for those found in
// the database.
bool KxFxExport::ExportGeometry(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                                KxFrameSet* frameSet, KxFxGeometryIDMap* map, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxExport::ExportGeometry()");
  if (!database || !geometry || !frameSet)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No database associated with the frameset");
  ExportProgress(progress, 0);
  const bool outline = UseOutlineEdgesOnly(frameSet);
  const bool filter = IsFilterMode(frameSet, m_options.m_bPolygonModel);
  // Has to be checked before GetNextGeometryID, since the number after INT_MAX does not fit an
  // int.
  for (int s = 0; s < geometry->GetNumStates(); ++s)
    if (geometry->GetState(s)->m_iGeometryID >= INT_MAX)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Geometry ID counter exhausted");
  int nextGeometryID = geometry->GetNextGeometryID();
  int nextBlockID = m_iNextGeometryBlockID;
  const int frames = GetNumFramesToExport(frameSet);
  for (int i = 0; i < frames; ++i) {
    KxFrame* frame = frameSet->GetFrame(i);
    if (!frame) continue;
    // The first frame counts as changed. Later ones are compared with the frame before, part by
    // part, by the addresses of face set and display nodes and not by content; a part with no
    // counterpart at the same index counts as a change. Parts that would not be exported are
    // passed over, so a change in a hidden part does not lead to a new state.
    bool changed = true;
    if (i > 0) {
      changed = false;
      const KxFrame* previous = frameSet->GetFrame(i - 1);
      for (int j = 0; j < frame->GetNumParts() && !changed; ++j) {
        const KxPart* part = frame->GetPart(j);
        if (!part || !part->GetDisplayNodes()) continue;
        if (m_options.m_bVisiblePartsOnly && !IsPartVisible(part)) continue;
        const KxPart* before =
            previous && j < previous->GetNumParts() ? previous->GetPart(j) : nullptr;
        if (!before || before->GetPartIFS() != part->GetPartIFS() ||
            before->GetDisplayNodes() != part->GetDisplayNodes())
          changed = true;
      }
    }
    KxIntArray apiIDs;
    const bool hasState = ExportStateGeometryIDs(frame, frameSet, &apiIDs);
    KxFxGeometryState* existing = hasState ? geometry->FindStateByAPIGeometryIDs(apiIDs) : nullptr;
    // A stored state with the same source geometry IDs is normally taken over. In filter mode it
    // is not, because equal IDs do not show that the same polygons were left.
    if (changed && (!existing || filter)) {
      std::unique_ptr<KxFxGeometryState> state(new (std::nothrow) KxFxGeometryState);
      if (!state) return SetAllocError(loc);
      // Frames without data state are numbered from 1, so frame 0 gets state 1.
      // ExportPartTransformationMatrices falls back on the same numbering.
      state->m_iStateID = frame->GetDataState() ? frame->GetStateID() : i + 1;
      state->m_aAPIGeometryIDs = apiIDs;
      state->m_iGeometryID = nextGeometryID;
      if (!NextID(&nextGeometryID, loc)) return false;
      // The plain pointer is taken before the move empties `state`. From then on the geometry
      // block owns the state, and the parts are filled in through this pointer.
      KxFxGeometryState* added = state.get();
      if (!geometry->AddState(std::move(state))) return SetAllocError(loc);
      if (map) map->Add(apiIDs, added->m_iGeometryID);
      const KxDatabaseMetaData* meta = frameSet->GetDatabase()->GetMetaData();
      for (int j = 0; j < frame->GetNumParts(); ++j) {
        const KxPart* part = frame->GetPart(j);
        if (!part) continue;
        // A skipped part gets no entry, so positions in m_apParts count written parts and not the
        // frame's parts. ExportPartTransformationMatrices counts with the same two conditions;
        // changing them in one place would attach matrices to the wrong blocks.
        if (m_options.m_bVisiblePartsOnly && !IsPartVisible(part)) continue;
        std::unique_ptr<KxFxGeometryPart> entry(new (std::nothrow) KxFxGeometryPart);
        if (!entry) return SetAllocError(loc);
        const KxIntQuad key = part->GetPartID();
        int blockType = KX_FX_BLOCK_ELEMENTS;
        // WritePart reports through `blockType` what it wrote. The entry keeps type and ID
        // together, as element and face set blocks are numbered apart and the ID alone would not
        // be enough to find the block.
        if (!WritePart(database, frameSet, part, nextBlockID, outline, &blockType)) return false;
        entry->m_iPartID = key.b;
        entry->m_iBlockID = nextBlockID;
        entry->m_iBlockType = blockType;
        entry->m_iAPIGeometryID = key.a;
        const KxDataFEMPartInfo* info =
            meta ? meta->FindFEMPartInfo(KxIntCoord2D(key.a, key.b)) : nullptr;
        if (info) entry->m_sPartName = info->GetName();
        added->m_apParts.push_back(std::move(entry));
        if (!NextID(&nextBlockID, loc)) return false;
      }
    } else if (existing && map) {
      // Nothing is written for a geometry that is already stored, but its IDs still have to get
      // into the map for the case properties. Unchanged frames come here too; Add ignores keys it
      // has.
      map->Add(existing->m_aAPIGeometryIDs, existing->m_iGeometryID);
    }
    if (progress) progress->SetProgress(frames > 0 ? (i + 1) * 100 / frames : 100);
  }
  // The frames were numbered with a local counter, so the member moves only when all of them have
  // been written. The cut surfaces go on from this value.
  m_iNextGeometryBlockID = nextBlockID;
  ExportProgress(progress, 100);
  return true;
}

// Writes a part under one block ID in one of three ways: from FEM data in the FEM model, as
// first-order polygons, or as its display polygons or outline edges. A part with a face set of its
// own in the FEM data takes the first way in the polygon model too. Nodes and faces must carry the
// same ID, because the face and element blocks name their node block by it.
bool KxFxExport::WritePart(KxFxDatabase* database, KxFrameSet* frameSet, const KxPart* part,
                           int blockID, bool outline, int* blockType)
{
  const KxString loc = KX_LOC("KxFxExport::ExportGeometry()");
  const KxDataFEMPart* fem = part->GetFEMPart();
  if (!m_options.m_bPolygonModel || (fem && fem->GetPartIFS())) {
    if (!fem) return SetError(loc, KX_ERR_NO_DATA, "Part without FEM data in the FEM model");
    if (!WriteNodes(database, fem->GetNodes(), blockID, nullptr))
      return PushError(loc, KX_ERR_KXF_EXPORT, "Error writing nodes to KxFx file");
    // The face set is written only for a part that has one and no elements; a part with neither
    // goes to WriteElements.
    if (fem->GetNumElements() > 0 || !fem->GetPartIFS()) {
      *blockType = KX_FX_BLOCK_ELEMENTS;
      if (!WriteElements(database, fem, blockID))
        return PushError(loc, KX_ERR_KXF_EXPORT, "Error writing elements to KxFx file");
    } else {
      *blockType = KX_FX_BLOCK_INDEXED_FACE_SET;
      if (!WriteIndexedFaceSet(database, fem->GetPartIFS(), blockID, nullptr))
        return PushError(loc, KX_ERR_KXF_EXPORT, "Error writing indexed face set to KxFx file");
    }
    return true;
  }
  *blockType = KX_FX_BLOCK_ELEMENTS;
  // Outline export goes past this branch, because it writes lines taken from the face set's edge
  // types and not polygons.
  if (m_options.m_bFirstOrderNodesOnly && !outline)
    return ExportFirstOrderPolys(database, frameSet->GetDatabase(), frameSet, part, blockID);
  KxIntArray nodeMap;
  if (!part->GetPartNodeToPolygonNodeMapping(nodeMap, outline)) return SetAllocError(loc);
  const KxDisplayNodes* display = part->GetDisplayNodes();
  // An empty map means that the node numbers stay as they are, and null is passed for it. Both
  // calls below must get the same map: one drops and renumbers the nodes, the other translates the
  // connectivity to the new numbers.
  const bool mapped = nodeMap.GetCount() > 0;
  return WriteNodes(database, display ? display->GetNodes() : nullptr, blockID,
                    mapped ? &nodeMap : nullptr) &&
         WriteIndexedFaceSet(database, part, part->GetPartIFS(), blockID,
                             mapped ? &nodeMap : nullptr, outline);
}

// In `nodeMap` an entry of zero or more keeps the node. Its value is not read here: nodes are
// added in ascending order of their old index, so the map must number the kept ones 0, 1, 2 in
// that order. {0, -1, 1} writes old nodes 0 and 2 as new nodes 0 and 1. Without nodes or
// coordinates an empty block is still written, so a face block that names it finds it.
bool KxFxExport::WriteNodes(KxFxDatabase* database, const KxNodes* nodes, int blockID,
                            const KxIntArray* nodeMap, const KxMatrix4* transformation)
{
  const KxString loc = KX_LOC("KxFxExport::WriteNodes");
  KxRefPtr<KxFxNodeBlock> block(new (std::nothrow) KxFxNodeBlock(database, blockID));
  if (!block) return SetAllocError(loc);
  const KxVectorArray* coordinates = nodes ? nodes->GetCoordinates() : nullptr;
  const KxIntArray* ids = nodes ? nodes->GetIDArray() : nullptr;
  if (coordinates && !nodeMap) {
    if (!block->SetNodes(*coordinates, ids)) return SetErrorFrom(loc, *block, KxString(u""));
  } else if (coordinates) {
    // The kept nodes are counted first because Allocate takes their number. Only the stretch
    // covered by both the map and the coordinates is read.
    int count = 0;
    const int n = std::min(nodeMap->GetCount(), coordinates->GetCount());
    for (int i = 0; i < n; ++i)
      if ((*nodeMap)[i] >= 0) ++count;
    if (count > 0) {
      if (!block->Allocate(count, ids != nullptr)) return SetAllocError(loc);
      for (int i = 0; i < n; ++i) {
        if ((*nodeMap)[i] < 0) continue;
        // Nodes past the end of the ID array get -1, so one ID goes with each coordinate even if
        // the arrays differ in length.
        const int id = ids && i < ids->GetCount() ? (*ids)[i] : -1;
        if (!block->AddNode((*coordinates)[i], id)) return SetAllocError(loc);
      }
    }
  }
  if (transformation) block->Transform(*transformation);
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

// Stores the polygons as they are, in one connectivity list without regard to hidden flags. No
// face set means no block and still counts as success, whereas WriteNodes writes an empty block
// for missing nodes.
bool KxFxExport::WriteIndexedFaceSet(KxFxDatabase* database, const KxPartIFS* ifs, int blockID,
                                     const KxIntArray* nodeMap)
{
  const KxString loc = KX_LOC("KxFxExport::WriteIndexedFaceSet()");
  if (!ifs) return true;
  KxRefPtr<KxFxIndexedFaceSetBlock> block(new (std::nothrow)
                                              KxFxIndexedFaceSetBlock(database, blockID));
  if (!block) return SetAllocError(loc);
  block->SetNodeBlockID(blockID);
  block->SetMapToNodeIDs(false);
  KxIntArray connects;
  KxIntArray starts;
  const int polygons = ifs->GetNumPolygons();
  // A face set of one polygon size has no start array: the starts are made here.
  for (int p = 0; p < polygons; ++p) {
    const int* nodes = ifs->GetPolygonNodes(p);
    const int count = ifs->GetPolygonNodeCount(p);
    // A polygon starts where the connectivity stood before its nodes were added: a triangle
    // followed by a quad gives the starts 0 and 3 and seven entries in all.
    starts.Add(connects.GetCount());
    for (int k = 0; k < count; ++k) {
      int node = nodes[k];
      // Nodes outside the map become -1 instead of being read from beyond its end. The entry
      // itself stays, as the polygon starts count it.
      if (nodeMap) node = node >= 0 && node < nodeMap->GetCount() ? (*nodeMap)[node] : -1;
      connects.Add(node);
    }
  }
  block->SetConnects(connects);
  block->SetPolygonStarts(starts);
  if (!block->WriteBlock())
    return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, "Error writing the IFS block");
  return true;
}

// Writes polygons as element groups, since a group has a single element type. Outline mode makes
// two-node line elements from the feature edges, mixed sizes are sorted into several groups, and
// one common size becomes one group. Hidden polygons are left out by the flags of `part`; with a
// null part the caller must have removed them already.
bool KxFxExport::WriteIndexedFaceSet(KxFxDatabase* database, const KxPart* part,
                                     const KxPartIFS* ifs, int blockID, const KxIntArray* nodeMap,
                                     bool outlineEdges)
{
  const KxString loc = KX_LOC("KxFxExport::WriteIndexedFaceSet()");
  KxRefPtr<KxFxElementBlock> block(new (std::nothrow) KxFxElementBlock(database, blockID));
  if (!block) return SetAllocError(loc);
  block->SetNodeBlockID(blockID);
  block->SetMapToNodeIDs(false);
  const int polygons = ifs ? ifs->GetNumPolygons() : 0;
  const KxFrameSetPartAttributes* attributes = part ? part->GetAttributes() : nullptr;
  const bool fringeColors = attributes && attributes->GetDrawFringeColors();
  auto mapNode = [nodeMap](int node) {
    if (!nodeMap) return node;
    return node >= 0 && node < nodeMap->GetCount() ? (*nodeMap)[node] : -1;
  };
  // Groups that were not made or stayed empty are passed over as success, so the branches below
  // can hand over theirs without asking whether a polygon ended up in them.
  auto addGroup = [&](std::unique_ptr<KxFxElementGroup>& group) {
    if (!group || group->m_iNumElements == 0) return true;
    return block->AddElementGroup(group);
  };
  // Hidden polygons take part in this comparison. With no polygon or just one, the sizes count as
  // uniform.
  bool uniform = true;
  for (int p = 1; p < polygons && uniform; ++p)
    uniform = ifs->GetPolygonNodeCount(p) == ifs->GetPolygonNodeCount(0);
  if (polygons > 0) {
    if (outlineEdges) {
      std::unique_ptr<KxFxElementGroup> group = KxFxElementBlock::CreateElementGroup();
      if (!group) return SetAllocError(loc);
      group->m_iElementType = 0;
      const unsigned char* edges = ifs->GetEdgeTypes();
      // Without edge types the loop does not run, the group stays empty and addGroup drops it; the
      // block is then written without lines.
      for (int p = 0; p < polygons && edges; ++p) {
        if (ExportPolygonHidden(part, p, fringeColors)) continue;
        const int start = ifs->GetPolygonStart(p);
        const int* nodes = ifs->GetPolygonNodes(p);
        const int n = ifs->GetPolygonNodeCount(p);
        for (int k = 0; k + 1 < n; ++k) {
          // The flag at start + k belongs to the edge from node k to node k + 1. For nodes 5, 6, 7
          // starting at 10, flag 10 is for the edge 5-6 and flag 11 for 6-7.
          if (!(edges[start + k] & KX_EDGE_FEATURE)) continue;
          group->m_aConnectivity.Add(mapNode(nodes[k]));
          group->m_aConnectivity.Add(mapNode(nodes[k + 1]));
          group->m_iNumElements++;
        }
        // The edge back to the first node has the last flag, number 12 in the example above.
        // Two-node polygons have no such edge; without the test on n their single line could be
        // written twice.
        if (n > 2 && (edges[start + n - 1] & KX_EDGE_FEATURE)) {
          group->m_aConnectivity.Add(mapNode(nodes[n - 1]));
          group->m_aConnectivity.Add(mapNode(nodes[0]));
          group->m_iNumElements++;
        }
      }
      if (!addGroup(group)) return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
    } else if (!uniform) {
      // Mixed sizes: runs of equal size in polygon order, then triangles, then quads.
      std::unique_ptr<KxFxElementGroup> triangles = KxFxElementBlock::CreateElementGroup();
      std::unique_ptr<KxFxElementGroup> quads = KxFxElementBlock::CreateElementGroup();
      std::unique_ptr<KxFxElementGroup> run;
      if (!triangles || !quads) return SetAllocError(loc);
      triangles->m_iElementType = 2;
      quads->m_iElementType = 4;
      int runSize = -1;
      // Eight entries are enough, because only polygons of six and eight nodes are copied into it.
      int reordered[8];
      for (int p = 0; p < polygons; ++p) {
        if (ExportPolygonHidden(part, p, fringeColors)) continue;
        const int* nodes = ifs->GetPolygonNodes(p);
        const int n = ifs->GetPolygonNodeCount(p);
        KxFxElementGroup* target = nullptr;
        if (n == 3) {
          target = triangles.get();
        } else if (n == 4) {
          target = quads.get();
        } else {
          // Triangles and quads are gathered apart and do not end a run. The sizes 6, 3, 6, 8 give
          // one group of two six-node polygons, one with the eight-node polygon and then the
          // triangle group. A size that comes back after another one starts a new group, as only
          // the latest run is open. At the first polygon `run` is still null, which addGroup
          // accepts.
          if (n != runSize) {
            if (!addGroup(run)) return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
            run = KxFxElementBlock::CreateElementGroup();
            if (!run) return SetAllocError(loc);
            run->m_iElementType = GetElementTypeForPolygonSize(n);
            runSize = n;
          }
          target = run.get();
          if (n == 6 || n == 8) {
            ExportCornersFirst(nodes, n, reordered);
            nodes = reordered;
          }
        }
        for (int k = 0; k < n; ++k) target->m_aConnectivity.Add(mapNode(nodes[k]));
        target->m_iNumElements++;
      }
      // The last run has not been handed over yet, as the loop does so only when the size changes.
      // It must come before the triangles and quads to keep the order of the groups.
      if (!addGroup(run) || !addGroup(triangles) || !addGroup(quads))
        return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
    } else {
      // Polygon 0 can speak for the others here, because the sizes were found equal above.
      const int n = ifs->GetPolygonNodeCount(0);
      std::unique_ptr<KxFxElementGroup> group = KxFxElementBlock::CreateElementGroup();
      if (!group) return SetAllocError(loc);
      group->m_iElementType = GetElementTypeForPolygonSize(n);
      for (int p = 0; p < polygons; ++p) {
        if (ExportPolygonHidden(part, p, fringeColors)) continue;
        const int* nodes = ifs->GetPolygonNodes(p);
        for (int k = 0; k < n; ++k) group->m_aConnectivity.Add(mapNode(nodes[k]));
        group->m_iNumElements++;
      }
      // One group even when every polygon is hidden.
      if (!block->AddElementGroup(group))
        return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
    }
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

// Writes a part's FEM elements in groups of one type. The connectivity is copied unchanged, which
// fits only because WritePart writes the FEM nodes without a node map. Missing element data is an
// error here, unlike missing nodes in WriteNodes.
bool KxFxExport::WriteElements(KxFxDatabase* database, const KxDataFEMPart* femPart, int blockID)
{
  const KxString loc = KX_LOC("KxFxExport::WriteElements");
  KxRefPtr<KxFxElementBlock> block(new (std::nothrow) KxFxElementBlock(database, blockID));
  if (!block) return SetAllocError(loc);
  block->SetNodeBlockID(blockID);
  block->SetMapToNodeIDs(false);
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  if (!elements) return SetError(loc, KX_ERR_NO_DATA, KxString(u""));
  const int count = elements->GetNumElements();
  const KxIntArray* ids = elements->GetUserIDs();
  // Null when beam cross sections are not wanted. This one pointer switches off the mapping, the
  // directions, the eccentricities and the cross section block below.
  const KxElementExpansionManager* beams =
      m_options.m_bBeamCrossSections ? elements->GetElementExpansion() : nullptr;
  const int eccPerElement = beams ? beams->GetNumEccentricitiesPerElement() : 0;
  // Adds elements first to first + n - 1 as one group. Runs of type 21 and empty runs write
  // nothing and count as success.
  auto addRun = [&](int first, int n, int type) {
    if (type == 21 || n <= 0) return true;
    std::unique_ptr<KxFxElementGroup> group = KxFxElementBlock::CreateElementGroup();
    if (!group) return SetAllocError(loc);
    group->m_iElementType = type;
    group->m_iNumElements = n;
    const int begin = elements->GetElementStart(first);
    // The connectivity of a run ends where the next element begins; for a run up to the last
    // element there is no such start, so the array's length takes its place. With starts 0, 4, 8,
    // a run of the first two elements copies entries 0 to 7.
    const int end = first + n < count ? elements->GetElementStart(first + n)
                                      : elements->GetConnectivity().GetCount();
    for (int c = begin; c < end; ++c) group->m_aConnectivity.Add(elements->GetConnectivity()[c]);
    if (ids)
      for (int e = first; e < first + n; ++e) group->m_aIDs.Add((*ids)[e]);
    // The run's first element decides whether the group gets beam data. If it does, later elements
    // of the run are added even with a negative item index, so that the lists stay aligned with
    // the elements.
    if (beams && first < beams->GetNumElements() && beams->GetItemIndex(first) >= 0) {
      const KxVectorArray* ecc = beams->GetEccentricities();
      for (int e = first; e < first + n && e < beams->GetNumElements(); ++e) {
        group->m_aCrossSectionMapping.Add(beams->GetItemIndex(e));
        group->m_aDirections.Add(beams->GetElementOrientation(e));
        for (int k = 0; ecc && k < eccPerElement; ++k) {
          // Eccentricities lie one element after the other: with two per element, element 3 has
          // the entries 6 and 7. An array that is too short just yields fewer of them.
          const int at = e * eccPerElement + k;
          if (at < ecc->GetCount()) group->m_aEccentricities.Add((*ecc)[at]);
        }
      }
    }
    if (!block->AddElementGroup(group))
      return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
    return true;
  };
  // Neighbors of equal type are joined into runs. The types 4, 4, 2, 4 give three groups and not
  // two, so the elements are written in their original order. Without a type array the elements
  // share a type and form one run.
  if (elements->GetElementTypes()) {
    int first = 0;
    while (first < count) {
      const int type = elements->GetElementType(first);
      int last = first + 1;
      while (last < count && elements->GetElementType(last) == type) ++last;
      if (!addRun(first, last - first, type)) return false;
      first = last;
    }
  } else if (!addRun(0, count, elements->GetCommonElementType())) {
    return false;
  }
  // The cross sections go into a block with the element block's own ID. The reference is set only
  // after that block was written, so the elements do not name cross sections that failed to be
  // stored.
  if (beams && beams->GetNumItems(false) > 0) {
    if (!WriteCrossSections(database, beams, blockID))
      return PushError(loc, KX_ERR_FILE_WRITE, "Error writing cross sections.");
    block->SetCrossSectionsID(blockID);
    block->SetNumEccPerElement(eccPerElement);
  }
  if (m_options.m_bElementProperties) {
    // At most three user property arrays are written, and empty ones are passed over.
    for (int k = 0; k < elements->GetNumUserProperties() && k < 3; ++k) {
      const KxIntArray* values = elements->GetUserPropertyArray(k);
      if (values && values->GetCount() > 0 && !block->AddProperties(*values))
        return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
    }
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

// Builds a temporary face set from the shown polygons with their corner nodes only, then a node
// map that keeps just the nodes still in use, and writes both through the same two methods as a
// full polygon export. The mid-side nodes disappear because no polygon names them any more.
bool KxFxExport::ExportFirstOrderPolys(KxFxDatabase* database, KxDatabase*, KxFrameSet*,
                                       const KxPart* part, int blockID)
{
  const KxString loc = KX_LOC("KxFExport::ExportFirstOrderPolys()");
  // The corner nodes of the shown polygons: polygons keep their first-order corners.
  const KxPartIFS* ifs = part ? part->GetPartIFS() : nullptr;
  const KxDisplayNodes* display = part ? part->GetDisplayNodes() : nullptr;
  const KxDataFEMPart* fem = part ? part->GetFEMPart() : nullptr;
  // Without FEM elements or polygons there is nothing to reduce; no block is written and this
  // counts as success.
  if (!fem || fem->GetNumElements() == 0 || !ifs) return true;
  const KxFrameSetPartAttributes* attributes = part->GetAttributes();
  const bool fringeColors = attributes && attributes->GetDrawFringeColors();
  KxRefPtr<KxPartIFS> corners(new (std::nothrow) KxPartIFS);
  if (!corners) return SetAllocError(loc);
  const int polygons = ifs->GetNumPolygons();
  // The sizes of the full face set are an upper limit, as hidden polygons and mid-side nodes only
  // make the copy smaller.
  if (!corners->Allocate(polygons, ifs->GetNumPolygonNodes(), false, 0, false, false, false))
    return SetAllocError(loc);
  int buffer[8];
  for (int p = 0; p < polygons; ++p) {
    if (ExportPolygonHidden(part, p, fringeColors)) continue;
    const int* nodes = ifs->GetPolygonNodes(p);
    int n = ifs->GetPolygonNodeCount(p);
    // Six and eight nodes have their corners moved to the front and are then cut in half, so an
    // eight-node polygon becomes a quad. Other sizes are taken over with all their nodes.
    if (n == 6 || n == 8) {
      ExportCornersFirst(nodes, n, buffer);
      nodes = buffer;
      n /= 2;
    }
    if (!corners->AddPolygon(nodes, n, -1)) return SetAllocError(loc);
  }
  KxIntArray nodeMap;
  const int total = display ? display->GetNumNodes() : 0;
  if (total > 0 && !nodeMap.Alloc(total, -1, true)) return SetAllocError(loc);
  for (int i = 0; i < total; ++i) nodeMap[i] = -1;
  for (int p = 0; p < corners->GetNumPolygons(); ++p) {
    const int* nodes = corners->GetPolygonNodes(p);
    // First pass: a node that is used gets 0 as a mark, the others keep -1. The value becomes a
    // real number only in the loop after this one, once it is known which nodes stay.
    for (int k = 0; k < corners->GetPolygonNodeCount(p); ++k)
      if (nodes[k] >= 0 && nodes[k] < total) nodeMap[nodes[k]] = 0;
  }
  // Second pass: the marked nodes are numbered in ascending order, which is the order in which
  // WriteNodes adds them. With five nodes of which 0, 2 and 4 are used, the map goes from 0, -1,
  // 0, -1, 0 to 0, -1, 1, -1, 2.
  int next = 0;
  for (int i = 0; i < total; ++i)
    if (nodeMap[i] >= 0) nodeMap[i] = next++;
  // Null is passed in place of the part because its polygon flags follow the numbering of the full
  // face set. Applied to the shortened one, they would hide the wrong polygons.
  return WriteNodes(database, display ? display->GetNodes() : nullptr, blockID, &nodeMap) &&
         WriteIndexedFaceSet(database, nullptr, corners.get(), blockID, &nodeMap, false);
}

// ---------------------------------------------------------------------------------------
// State info, sets and part transformations

bool KxFxExport::ExportStateInfo(KxFxDatabase* database, KxFrameSet* frameSet, KxProgress* progress)
{
  // Records for each exported state the options, visible sets and part flags in force, which
  // IsDatabaseReusable later compares with the present ones. In a database that is added to, the
  // stored block is read first and written back with the new states, so the earlier entries are
  // kept.
  const KxString loc = KX_LOC("KxFxExport::ExportStateInfo()");
  ExportProgress(progress, 0);
  KxRefPtr<KxFxStateInfoBlock> block(
      dynamic_cast<KxFxStateInfoBlock*>(database->GetBlock(KX_FX_BLOCK_STATE_INFO, 1)));
  if (block && !block->ReadBlock())
    return SetErrorFrom(loc, *block, KX_ERR_FILE_READ, KxString(u""));
  if (!block) {
    block = KxRefPtr<KxFxStateInfoBlock>(new (std::nothrow) KxFxStateInfoBlock(database, 1));
    if (!block) return SetAllocError(loc);
  }
  KxDatabase* source = frameSet->GetDatabase();
  const KxDatabaseMetaData* meta = source ? source->GetMetaData() : nullptr;
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  const int frames = GetNumFramesToExport(frameSet);
  for (int i = 0; i < frames; ++i) {
    const KxFrame* frame = frameSet->GetFrame(i);
    if (!frame) continue;
    const int stateID = frame->GetStateID();
    // A known state keeps its first entry, even if the options have changed since.
    if (block->FindState(stateID)) continue;
    std::unique_ptr<KxFxStateInfoEntry> entry(new (std::nothrow) KxFxStateInfoEntry);
    if (!entry) return SetAllocError(loc);
    entry->m_iStateID = stateID;
    // Name and reference value come from the first metadata entry with this state ID. If there is
    // none, the entry is stored all the same, without them.
    for (int k = 0; meta && k < meta->m_apStateInfo.GetSize(); ++k) {
      const KxDataStateInfo* info = meta->m_apStateInfo[k];
      if (!info || info->GetID() != stateID) continue;
      entry->m_sName = info->GetName();
      entry->m_fRefValue = info->m_fReferenceValue;
      entry->m_iRefType = info->m_refType;
      break;
    }
    entry->m_iParentID = -1;
    entry->m_bGroup = false;
    entry->m_bPolygonModel = m_options.m_bPolygonModel;
    entry->m_bVisiblePartsOnly = m_options.m_bVisiblePartsOnly;
    entry->m_bFirstOrderNodesOnly = m_options.m_bFirstOrderNodesOnly;
    entry->m_aVisibleSetIDs = generator->GetVisibleSetIDs();
    for (int j = 0; j < frameSet->GetNumPartAttributes(); ++j)
      entry->m_aPartFlags.Add(ExportPartFlags(frameSet->GetPartAttributes(j)));
    if (!block->AddState(std::move(entry))) return SetAllocError(loc);
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  ExportProgress(progress, 100);
  return true;
}

// With m_bExportAllSets the metadata's sets are written, and those not in memory are read through
// the data interface; otherwise only loaded sets that are visible. Items are stored by the block
// of their part, so ExportGeometry must have filled `geometry` before.
bool KxFxExport::ExportSets(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                            KxFrameSet* frameSet, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFExport::ExportSets");
  KxDatabase* source = frameSet->GetDatabase();
  if (!source) return false;
  const KxDatabaseMetaData* meta = source->GetMetaData();
  KxDataSetManager* loaded = source->GetDataSetManager();
  const KxIntArray& visible = frameSet->GetFrameGenerator()->GetVisibleSetIDs();
  const int n = m_options.m_bExportAllSets ? (meta ? meta->m_apSetInfo.GetSize() : 0)
                                           : (loaded ? loaded->GetNumSets() : 0);
  // Appended cases continue the set block IDs instead of rewriting earlier cases' sets.
  int firstID = 1;
  if (!NextFreeBlockID(database, KX_FX_BLOCK_SET, &firstID, loc)) return false;
  for (int i = 0; i < n; ++i) {
    const KxDataSetInfo* description = nullptr;
    KxDataSet* set = nullptr;
    std::unique_ptr<KxDataSet> owned;
    if (m_options.m_bExportAllSets) {
      description = meta->m_apSetInfo[i];
      if (!description) continue;
      set = loaded ? loaded->GetSetByID(description->GetID()) : nullptr;
      // A set read just for the export belongs to `owned` and goes away at the end of this pass;
      // `set` merely points at it and must not be kept longer. A set that is in memory stays with
      // its manager.
      if (!set) {
        owned.reset(new (std::nothrow) KxDataSet);
        if (!owned) return SetAllocError(loc);
        KxFEMSetSpec spec;
        spec.SetSetID(description->GetID());
        KxDataFEMGeometryPtrArray geometries;
        source->GetFEMGeometries(geometries);
        for (int g = 0; g < geometries.GetSize(); ++g) spec.AddGeometry(geometries.GetAt(g));
        KxDataInterface* reader = source->GetInterface();
        if (!reader) return SetError(loc, KX_ERR_FILE_READ, "Cannot load set from interface");
        if (!reader->GetSet(spec, owned.get(), nullptr))
          return SetErrorFrom(loc, *reader, KX_ERR_FILE_READ, "Cannot load set from interface");
        owned->SetID(description->GetID());
        set = owned.get();
      }
    } else {
      // The manager needs no test here: without one the set count is 0 and the loop does not run.
      set = loaded->GetSetAt(i);
      if (!set || visible.Find(set->GetID()) < 0) continue;
      for (int k = 0; meta && k < meta->m_apSetInfo.GetSize(); ++k)
        if (meta->m_apSetInfo[k] && meta->m_apSetInfo[k]->GetID() == set->GetID())
          description = meta->m_apSetInfo[k];
    }
    if (set->GetNumItems() == 0 || set->GetItemType() != 4) continue;
    if (progress) progress->SetProgress(i * 100 / n);
    // Written as a subtraction so that the check itself cannot overflow. IDs follow the loop
    // index, so skipped sets leave gaps: with a first ID of 5 and the second of three sets
    // skipped, the blocks get 5 and 7.
    if (firstID > INT_MAX - i)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Block ID counter exhausted");
    KxRefPtr<KxFxSetBlock> block(new (std::nothrow) KxFxSetBlock(database, firstID + i));
    if (!block) return SetAllocError(loc);
    block->SetSetID(set->GetID());
    block->SetItemType(4);
    block->SetItemsSpecifiedAsIDs(false);
    if (description) block->SetName(description->GetName());
    int written = 0;
    int item = 0;
    while (item < set->GetNumItems()) {
      const KxPartItem* first = set->GetItem(item);
      KxIntArray indices;
      int next = item;
      // Collects neighboring items of the same part. The item at `item` matches itself, so a piece
      // has at least one entry and the outer loop moves on. A part whose items lie apart gives
      // several pieces for the same block.
      while (next < set->GetNumItems()) {
        const KxPartItem* it = set->GetItem(next);
        if (it->key.a != first->key.a || it->key.b != first->key.b) break;
        indices.Add(it->item);
        ++next;
      }
      // Has to come before the tests below, because the `continue` for a part that was not
      // exported would otherwise meet the same items again without end.
      item = next;
      if (!source->GetFEMGeometry(first->key.a))
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, KxString(u""));
      int blockType = KX_FX_BLOCK_NONE;
      const int blockID = geometry->FindPartBlock(first->key.a, first->key.b, &blockType);
      // A part that has no block in the geometry, for instance one left out as hidden, loses its
      // items. `written` does not count them, so the stored total fits what is in the block.
      if (blockID < 0) continue;
      // The item numbers are element indices and would mean nothing in a block of another type,
      // such as a face set, so this ends the export with an error.
      if (blockType != KX_FX_BLOCK_ELEMENTS)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, KxString(u""));
      if (!block->AddItems(indices.GetData(), indices.GetCount(), blockID))
        return SetErrorFrom(loc, *block, KX_ERR_ALLOC, KxString(u""));
      written += indices.GetCount();
    }
    block->SetTotalNumItems(written);
    if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  }
  ExportProgress(progress, 100);
  return true;
}

// Asks only whether a matrix exists; its content is thrown away. Frames and parts are chosen as in
// the export of the matrices, so a transformed part that would be skipped there does not count
// here.
bool KxFxExport::HasPartTransformations(KxFrameSet* frameSet) const
{
  const int frames = GetNumFramesToExport(frameSet);
  for (int i = 0; i < frames; ++i) {
    const KxFrame* frame = frameSet->GetFrame(i);
    for (int j = 0; frame && j < frame->GetNumParts(); ++j) {
      const KxPart* part = frame->GetPart(j);
      if (!part || (m_options.m_bVisiblePartsOnly && !IsPartVisible(part))) continue;
      KxMatrix4 matrix;
      if (part->GetTotalTransformation(matrix)) return true;
    }
  }
  return false;
}

// Stores one values block per transformed part and one results block that lists them by state. It
// does nothing and succeeds if no exported part is transformed or if the database already has
// result 1. With `perFrameGeometry` frame i belongs to geometry state i; otherwise the state is
// looked up by geometry IDs.
bool KxFxExport::ExportPartTransformationMatrices(KxFxDatabase* database, KxFrameSet* frameSet,
                                                  KxFxGeometryBlock* geometry,
                                                  bool perFrameGeometry)
{
  const KxString loc = KX_LOC("KxFxExport::ExportPartTransformationMatrices");
  if (!HasPartTransformations(frameSet) || database->FindTransformationResultsBlock(1)) return true;
  int resultsID = 1;
  int nextValues = 1;
  if (!NextFreeBlockID(database, KX_FX_BLOCK_TRANSFORMATION_RESULTS, &resultsID, loc) ||
      !NextFreeBlockID(database, KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES, &nextValues, loc))
    return false;
  KxRefPtr<KxFxTransformationResultsBlock> results(
      new (std::nothrow) KxFxTransformationResultsBlock(database, resultsID));
  if (!results) return SetAllocError(loc);
  results->SetName(KxString("Part transformation result"));
  results->SetResultID(1);
  const int frames = GetNumFramesToExport(frameSet);
  for (int i = 0; i < frames; ++i) {
    const KxFrame* frame = frameSet->GetFrame(i);
    if (!frame) continue;
    const KxFxGeometryState* state =
        perFrameGeometry ? (i < geometry->GetNumStates() ? geometry->GetState(i) : nullptr)
                         : FindGeometryForFrame(geometry, frame);
    if (!state)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Cannot find the geometry state (%d) for the given frame (%d)",
                      frame->GetStateID(), i);
    // Frames without a state ID are numbered from 1, so frame 2 becomes state 3.
    const int stateID = frame->GetStateID() >= 0 ? frame->GetStateID() : i + 1;
    KxFxStateBlockIDs* entry = results->FindState(stateID);
    if (!entry) {
      std::unique_ptr<KxFxStateBlockIDs> made(new (std::nothrow) KxFxStateBlockIDs);
      if (!made) return SetAllocError(loc);
      made->m_iStateID = stateID;
      entry = made.get();
      if (!results->AddState(std::move(made))) return SetAllocError(loc);
    }
    int k = 0;
    for (int j = 0; j < frame->GetNumParts(); ++j) {
      const KxPart* part = frame->GetPart(j);
      if (!part || (m_options.m_bVisiblePartsOnly && !IsPartVisible(part))) continue;
      // Counts the parts ExportGeometry wrote and not the frame's parts, and moves on before the
      // matrix is asked for. With parts A, B, C of which A is hidden and left out and B has no
      // matrix, C gets index 1, its place in m_apParts.
      const int index = k++;
      KxMatrix4 matrix;
      if (!part->GetTotalTransformation(matrix)) continue;
      // Past the end of the state's parts there is no block to attach a matrix to, so the rest of
      // the frame is left out.
      if (index >= static_cast<int>(state->m_apParts.size())) break;
      const KxFxGeometryPart* target = state->m_apParts[index].get();
      KxRefPtr<KxFxTransformationResultValuesBlock> values(
          new (std::nothrow) KxFxTransformationResultValuesBlock(database, nextValues));
      if (!values) return SetAllocError(loc);
      values->SetMatrix(matrix);
      values->SetMapToBlockID(target->m_iBlockID);
      values->SetMapToBlockType(target->m_iBlockType);
      // A values block listed in the state but missing would break the reader.
      if (!values->WriteBlock())
        return SetErrorFrom(loc, *values, KX_ERR_FILE_WRITE, KxString(u""));
      // Listed only once the block was written under this ID; the counter moves on afterwards.
      entry->m_aBlockIDs.Add(nextValues);
      if (!NextID(&nextValues, loc)) return false;
    }
  }
  if (!results->WriteBlock()) return SetErrorFrom(loc, *results, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

// ---------------------------------------------------------------------------------------
// 2D plot data and cross sections

bool KxFxExport::Export2DPlotData(KxFxDatabase* database, int* firstPlotBlockID,
                                  const KxPlotIPArray* plots)
{
  // Writes one block for each curve of the visible plots, numbered without gaps.
  // `firstPlotBlockID` receives the first number, from which the case's plots can find theirs.
  // Starting at 4, a plot with two curves, a hidden plot and a plot with one curve take 4, 5 and
  // 6. Hidden plots and missing curves use up no number, so a reader has to count in the same way.
  const KxString loc = KX_LOC("KxFxExport::Export2DPlotData()");
  int next = 1;
  if (!NextFreeBlockID(database, KX_FX_BLOCK_PLOT_2D, &next, loc)) return false;
  if (firstPlotBlockID) *firstPlotBlockID = next;
  for (int p = 0; plots && p < plots->GetSize(); ++p) {
    const KxPlot* plot = plots->GetAt(p);
    if (!KxPlot::IsVisible(plot)) continue;
    for (int c = 0; c < plot->GetNumCurves(); ++c) {
      const KxPlotCurve* curve = plot->GetCurve(c);
      if (!curve) continue;
      KxRefPtr<KxFx2DPlotDataBlock> block(new (std::nothrow) KxFx2DPlotDataBlock(database, next));
      if (!block) return SetAllocError(loc);
      if (!NextID(&next, loc)) return false;
      std::unique_ptr<KxFxPlotVariable> x(new (std::nothrow) KxFxPlotVariable);
      std::unique_ptr<KxFxPlotVariable> y(new (std::nothrow) KxFxPlotVariable);
      if (!x || !y) return SetAllocError(loc);
      x->m_sName = KxString("X Values");
      x->m_aValues = curve->GetXValues();
      y->m_sName = KxString("Y Values");
      y->m_aValues = curve->GetYValues();
      // The X values go in first and the Y values second, for each block alike.
      if (!block->AddVariable(std::move(x)) || !block->AddVariable(std::move(y)))
        return SetAllocError(loc);
      if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
    }
  }
  return true;
}

// Stores the beam cross sections under the ID of the element block they belong to. Without a
// manager an empty block is written.
bool KxFxExport::WriteCrossSections(KxFxDatabase* database,
                                    const KxElementExpansionManager* manager, int blockID)
{
  const KxString loc = KX_LOC("KxFxExport::WriteCrossSections()");
  KxRefPtr<KxFxCrossSectionsBlock> block(new (std::nothrow)
                                             KxFxCrossSectionsBlock(database, blockID));
  if (!block) return SetAllocError(loc);
  const int count = manager ? manager->GetNumItems(true) : 0;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<KxFxCrossSection> section(new (std::nothrow) KxFxCrossSection);
    if (!section) return SetAllocError(loc);
    const KxBeamCrossSection* entry = manager->GetItem(i);
    // A missing item still gets a section with its default content. Elements refer to their cross
    // section by position, through the item index stored in WriteElements, and leaving one out
    // would shift those after it.
    if (entry) {
      section->m_iType = entry->GetSectionType();
      entry->GetParameters(section->m_aNames, section->m_aValues);
    }
    if (block->AddCrossSection(std::move(section)) < 0) return SetAllocError(loc);
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}
