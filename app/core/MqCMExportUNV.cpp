// Universal files of the active view's current frame, one per part: a header, the units,
// the nodes and the elements, and then the part's shown results as data at nodes or at
// elements. Every floating-point field has a three-digit exponent and keeps its width.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <ctime>
#include <vector>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxQString.h"
#include "MqCMExport.h"
#include "MqOptions.h"
#include "MqView.h"
#include "platform/FileSystem.h"

struct MqCMExport::UNVFrame {
  MqView* view = nullptr;
  KxFrame* frame = nullptr;
  const KxDatabaseMetaData* meta = nullptr;
  KxString base;  // the base file name with '/' as the separator
  // By part index: the part's file; empty for a part not written, and for one whose file
  // another part's would be (then `shared` is set).
  std::vector<KxString> files;
  std::vector<bool> shared;
};

namespace {

const char16_t* OnOff(bool on)
{
  return on ? u"on" : u"off";
}

// Stops the view's animation for the command and starts it again on every way out.
class UNVAnimationPause {
 public:
  explicit UNVAnimationPause(MqView* view) : m_view(view)
  {
    m_running = view && view->GetAnimationControl()->IsRunning();
    if (m_running) view->GetAnimationControl()->SetRunning(false);
  }
  ~UNVAnimationPause()
  {
    if (m_running) m_view->GetAnimationControl()->SetRunning(true);
  }
  UNVAnimationPause(const UNVAnimationPause&) = delete;
  UNVAnimationPause& operator=(const UNVAnimationPause&) = delete;

 private:
  MqView* m_view;
  bool m_running = false;
};

// The universal-file element descriptor of a triangle, quadrilateral or tetrahedron with
// its node count; 0 for the types these files do not take.
int UNVDescriptor(int type, int* nodes)
{
  switch (type) {
    case 2:
      *nodes = 3;
      return 91;
    case 4:
      *nodes = 4;
      return 94;
    case 7:
      *nodes = 4;
      return 111;
    default:
      *nodes = 0;
      return 0;
  }
}

// Whether element `e` goes to a universal file, with its descriptor: a triangle,
// quadrilateral or tetrahedron whose node count is that of its type (or of several).
bool UNVHoldsElement(const KxDataFEMElements& elements, int e, int* descriptor)
{
  int typeNodes = 0;
  *descriptor = UNVDescriptor(elements.GetElementType(e), &typeNodes);
  const int count = elements.GetNumElementNodes(e);
  return *descriptor != 0 && count > 0 && count % typeNodes == 0;
}

// How many of the part's elements a universal file holds.
int UNVHeldElements(KxPart& part)
{
  const KxDataFEMElements* elements =
      part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr;
  int held = 0, descriptor = 0;
  for (int e = 0; elements && e < elements->GetNumElements(); e++)
    held += UNVHoldsElement(*elements, e, &descriptor);
  return held;
}

// A text field of a record (a name or a path): one line of at most 80 bytes, the width of
// the record. Line breaks, tabs and other control characters become spaces, so that no
// text starts a line of its own (a "-1" delimiter inside a dataset); a longer text keeps
// its first 80 bytes, a path its last (the file's own name), cut at a character.
KxString UNVField(const KxString& text, bool keepEnd = false)
{
  const int kWidth = 80;
  QString q = KxQToQString(text);
  for (int i = 0; i < q.size(); i++)
    if (q[i].unicode() < 0x20 || q[i].unicode() == 0x7F) q[i] = QChar(u' ');
  QByteArray bytes = q.toUtf8();
  if (bytes.size() > kWidth) {
    auto continuation = [&](int at) {
      return (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    int cut = keepEnd ? bytes.size() - kWidth : kWidth;
    while (cut > 0 && cut < bytes.size() && continuation(cut)) cut += keepEnd ? 1 : -1;
    bytes = keepEnd ? bytes.mid(cut) : bytes.left(cut);
  }
  return KxQToKxString(QString::fromUtf8(bytes));
}

int UNVSpecificDataType(const KxString& name)
{
  static const struct {
    const char16_t* name;
    int type;
  } kTypes[] = {{u"TEMPERATURE", 5},  {u"DELTA_TEMP", 5}, {u"DISPLACEMENT", 8}, {u"VELOCITY", 8},
                {u"PREV_VEL", 11},    {u"PRESSURE", 11},  {u"PREV_PRESS", 2},   {u"EQ_STRESS", 2},
                {u"STRESSTENSOR", 2}, {u"EQ_STRAIN", 3},  {u"STRAIN_RATE", 3}};
  for (const auto& entry : kTypes)
    if (name == KxString(entry.name)) return entry.type;
  return 0;
}

// The result's name as the files carry it: cut before " (ID", trimmed and made a field.
KxString UNVResultName(const KxDataResultInfoINPArray& list, int id, const char16_t* fallback)
{
  const KxDataResultInfo* info = list.GetByID(id);
  if (!info) return KxString(fallback);
  KxString name = info->m_sName;
  const int cut = name.Find(KxString(u" (ID"));
  if (cut >= 0) name = name.Left(cut);
  return UNVField(name.Trimmed());
}

const char16_t* const kMonths[] = {u"Jan-", u"Feb-", u"Mar-", u"Apr-", u"May-", u"Jun-",
                                   u"Jul-", u"Aug-", u"Sep-", u"Oct-", u"Nov-", u"Dec-"};

KxString UNVDateLine()
{
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  return KxString::Formatted(u"%02d-%s%02d %02d:%02d:%02d\t1\t3\t2\t0\t1", local.tm_mday,
                             kMonths[month], local.tm_year % 100, local.tm_hour, local.tm_min,
                             local.tm_sec);
}

void UNVLine(KxString& text, const KxString& line)
{
  text += line;
  text += u"\n";
}

void UNVOpenDataset(KxString& text, int number)
{
  UNVLine(text, KxString(u"    -1"));
  UNVLine(text, KxString::Formatted(u"%6d", number));
}

void UNVCloseDataset(KxString& text)
{
  UNVLine(text, KxString(u"    -1"));
}

// The file written whole, or with the text added to what it holds: through a temporary
// beside it that replaces it only once every byte reached the disk, so that a failed
// write leaves the file as it was (or no file) and never a part of the text.
bool UNVWrite(const KxString& fileName, const KxString& text, bool append, KxString& why)
{
  const std::string path = KxQToQString(fileName).toStdString();
  std::string data;
  // A device or a pipe is neither read to be added to nor replaced.
  if (const char* kind = platform::SpecialFileKind(path)) {
    why = KxString::Formatted(u"%s is %s, not a file", ~fileName, ~KxString(kind));
    return false;
  }
  if (append && !platform::ReadWholeFile(path, data)) {
    why = KxString::Formatted(u"Cannot read %s to append to it", ~fileName);
    return false;
  }
  data += KxQToQString(text).toStdString();
  std::string message;
  if (platform::WriteFileAtomic(path, data, &message)) return true;
  why = KxQToKxString(QString::fromStdString(message));
  return false;
}

// Adds a path to a list of paths a message names.
void UNVAddPath(KxString& list, const KxString& path)
{
  if (!list.IsEmpty()) list += u", ";
  list += path;
}

}  // namespace

int MqCMExport::PrepareUNVFrame(UNVFrame& out)
{
  out.view = GetActiveView(false);
  if (!out.view) return ReportError(u"No view is active");
  KxFrameSet* frameSet = out.view->GetCurrentFrameSet();
  if (!frameSet) return ReportError(u"No current FrameSet in View");
  KxDatabase* database = frameSet->GetDatabase();
  if (!database) return ReportError(u"No Database in FrameSet");
  out.meta = database->GetMetaData();
  if (!out.meta) return ReportError(u"No Metadata in Database");
  out.frame = out.view->GetCurrentFrame();
  if (!out.frame) return ReportError(u"No current Frame in View");
  if (out.frame->GetNumParts() == 0) return ReportError(u"No Parts in Frame");
  long long nodes = 0, elements = 0;
  for (int i = 0; i < out.frame->GetNumParts(); i++)
    if (const KxPart* part = out.frame->GetPart(i)) {
      nodes += part->GetNumNodes();
      elements += part->GetNumElements();
    }
  if (nodes == 0) return ReportError(u"No Nodes in Frame");
  if (elements == 0) return ReportError(u"No Elements in Frame");
  return 0;
}

void MqCMExport::NameUNVFiles(UNVFrame& frame, bool visibleOnly)
{
  const int numParts = frame.frame->GetNumParts();
  frame.files.assign(size_t(numParts), KxString());
  frame.shared.assign(size_t(numParts), false);
  std::vector<KxString> stems(static_cast<size_t>(numParts));
  for (int i = 0; i < numParts; i++) {
    KxPart* part = frame.frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (visibleOnly && attributes && !attributes->IsVisible()) continue;
    const KxDataFEMPartInfo* info =
        frame.meta->FindFEMPartInfo(KxIntCoord2D(part->GetFEMGeometryID(), part->GetFEMPartID()));
    // A part name stays inside the base's folder: its separators become underscores.
    KxString own = info ? info->m_sName : KxString();
    own.Remove(u'"');
    own.Replace(u'/', u'_');
    own.Replace(u'\\', u'_');
    KxString stem = frame.base + own;
    if (stem.Right(4).CompareNoCase(KxString(u".unv")) == 0) stem = stem.Left(stem.GetLength() - 4);
    stems[size_t(i)] = stem;
  }
  // Parts that share a name each get a file of their own, named with the part's id too;
  // one would otherwise replace the other's.
  for (int i = 0; i < numParts; i++) {
    if (stems[size_t(i)].IsEmpty()) continue;
    bool named = false;
    for (int j = 0; j < numParts && !named; j++)
      named = j != i && stems[size_t(j)] == stems[size_t(i)];
    frame.files[size_t(i)] =
        named ? stems[size_t(i)] +
                    KxString::Formatted(u"_ID%d.unv", frame.frame->GetPart(i)->GetFEMPartID())
              : stems[size_t(i)] + u".unv";
  }
  // A name that still comes twice (the same id in two models, or a part named as another
  // one with its id) is no part's file.
  for (int i = 0; i < numParts; i++)
    for (int j = i + 1; j < numParts; j++)
      if (!frame.files[size_t(i)].IsEmpty() && frame.files[size_t(i)] == frame.files[size_t(j)])
        frame.shared[size_t(i)] = frame.shared[size_t(j)] = true;
  for (int i = 0; i < numParts; i++)
    if (frame.shared[size_t(i)]) frame.files[size_t(i)] = KxString();
}

KxString MqCMExport::PrepareUNVPart(const UNVFrame& frame, KxPart* part, int index)
{
  const KxDataFEMPartInfo* info =
      frame.meta->FindFEMPartInfo(KxIntCoord2D(part->GetFEMGeometryID(), part->GetFEMPartID()));
  const KxString partName = info ? info->m_sName : KxString();
  const KxString fileName =
      index < int(frame.files.size()) ? frame.files[size_t(index)] : KxString();
  if (fileName.IsEmpty()) {
    ReportError(u"Part \"%s\" (ID %d) has no file of its own: another part's file has its name",
                ~partName, part->GetFEMPartID());
    return KxString();
  }
  KxDataFEMPart* data = part->GetFEMPart();
  if (!data) {
    ReportError(u"No data part in Part \"%s\"", ~partName);
    return KxString();
  }
  if (!data->GetElements()) {
    ReportError(u"No data elements in data part in Part \"%s\"", ~partName);
    return KxString();
  }
  const KxDisplayNodes* nodes = part->GetDisplayNodes();
  if (!nodes || nodes->GetNumNodes() < 1) {
    ReportError(u"No display nodes in Part");
    return KxString();
  }
  return fileName;
}

bool MqCMExport::WriteUNVGeometry(const KxString& fileName, KxPart* part, int partNumber,
                                  KxString& why)
{
  KxString text;
  const KxString product = MqGetProductName();
  KxString version;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &version, &build);
  UNVOpenDataset(text, 151);
  UNVLine(text, UNVField(fileName, true));
  UNVLine(text, KxString::Formatted(u"%s Results", ~product));
  UNVLine(text, KxString::Formatted(u"%s -> Interface IDEAS VI.i", ~product));
  UNVLine(text, KxString(u"\tnever\tnever"));
  UNVLine(text, KxString(u"\tnever\tnever"));
  UNVLine(text, KxString::Formatted(u"Program %s version %s-%d for %s by %s %s", ~product, ~version,
                                    build, ~MqGetPlatformName(), u"Tarvolk AS", u"2019"));
  UNVLine(text, UNVDateLine());
  UNVCloseDataset(text);

  UNVOpenDataset(text, 164);
  UNVLine(text, KxString::Formatted(u"%10d%20s", 1, u" Meter (SI) "));
  UNVLine(text, KxString::Formatted(u"%25.16e%25.16e%25.16e", double(1000.0f), double(1000000.0f),
                                    double(1.8f)));
  UNVLine(text, KxString::Formatted(u"%25.16e", double(459.67f)));
  UNVCloseDataset(text);

  const KxDisplayNodes* nodes = part->GetDisplayNodes();
  const int numNodes = nodes->GetNumNodes();
  const KxVector* coordinates = nodes->GetCoordinateData();
  KxVectorArray placed;
  const KxMatrix4* matrix = part->GetTransformationMatrix();
  if (matrix && coordinates) {
    if (!placed.Alloc(numNodes)) return false;
    for (int i = 0; i < numNodes; i++) placed.Add(coordinates[i]);
    placed.Transform(*matrix);
    coordinates = placed.GetData();
  }
  UNVOpenDataset(text, 781);
  for (int i = 0; coordinates && i < numNodes; i++) {
    UNVLine(text, KxString::Formatted(u"%10d%10d%10d%10d", i + 1, 0, 0, 3));
    UNVLine(text, KxString::Formatted(u"%25.16e%25.16e%25.16e", double(coordinates[i].x),
                                      double(coordinates[i].y), double(coordinates[i].z)));
  }
  UNVCloseDataset(text);

  const KxDataFEMElements* elements = part->GetFEMPart()->GetElements();
  int written = 0;
  for (int e = 0; e < elements->GetNumElements(); e++) {
    int descriptor = 0;
    if (!UNVHoldsElement(*elements, e, &descriptor)) continue;
    const int count = elements->GetNumElementNodes(e);
    if (written == 0) UNVOpenDataset(text, 2412);
    written++;
    UNVLine(text, KxString::Formatted(u"%10d%10d%10d%10d%10d%10d", written, descriptor, partNumber,
                                      partNumber, partNumber, count));
    const int* refs = elements->GetElementNodes(e);
    KxString line;
    for (int k = 0; k < count; k++) line += KxString::Formatted(u"%10d", refs[k] + 1);
    UNVLine(text, line);
  }
  if (written > 0) UNVCloseDataset(text);
  return UNVWrite(fileName, text, false, why);
}

bool MqCMExport::AppendUNVResults(const KxString& fileName, const UNVFrame& frame, KxPart* part,
                                  int& datasets, KxString& why)
{
  datasets = 0;
  KxString text;
  // A dataset is written only with values: an empty one would be left open.
  if (const KxPartScalarResult* scalar = part->GetScalarResult()) {
    const KxDataPartScalarResult* data = scalar->GetDataResult();
    const int mapping = data ? data->GetResultMapping() : 99;
    const KxFloatArray* values = data ? data->GetValues() : nullptr;
    const int n = values ? values->GetCount() : 0;
    if ((mapping == 1 || mapping == 2) && n > 0) {
      const KxString name =
          UNVResultName(frame.meta->m_apScalarInfo, scalar->GetResultID().first, u"Scalar Result");
      UNVOpenDataset(text, mapping == 1 ? 55 : 56);
      for (int k = 0; k < 5; k++) UNVLine(text, name);
      UNVLine(text, KxString::Formatted(u"%10d%10d%10d%10d%10d%10d", 1, 1, 1,
                                        UNVSpecificDataType(name), 2, 1));
      UNVLine(text, KxString::Formatted(u"%10d%10d%10d", 1, 1, 1));
      UNVLine(text, KxString::Formatted(u"%13.4e", 0.0));
      for (int i = 0; i < n; i++) {
        UNVLine(text, mapping == 1 ? KxString::Formatted(u"%10d", i + 1)
                                   : KxString::Formatted(u"%10d%10d", i + 1, 1));
        UNVLine(text, KxString::Formatted(u"%13.4e", double((*values)[i])));
      }
      UNVCloseDataset(text);
      datasets++;
    }
  }
  const KxDataFEMElements* elements = part->GetFEMPart()->GetElements();
  int firstNodes = 0;
  const bool elementVectors =
      elements->GetNumElements() > 0 && UNVDescriptor(elements->GetElementType(0), &firstNodes);
  for (int r = 0; r < part->GetNumVectorResults(); r++) {
    const KxPartVectorResult* vector = part->GetVectorResult(r);
    const KxDataPartVectorResult* data = vector ? vector->GetDataResult() : nullptr;
    const int mapping = data ? data->GetResultMapping() : 99;
    const KxVectorArray* vectors = data ? data->GetVectors() : nullptr;
    const int n = vectors ? vectors->GetCount() : 0;
    if (n == 0 || !(mapping == 1 || (mapping == 2 && elementVectors))) continue;
    const KxString name =
        UNVResultName(frame.meta->m_apVectorInfo, vector->GetResultID().first, u"Vector Result");
    // Each vector result is a dataset of its own, with its header and numbering.
    UNVOpenDataset(text, mapping == 1 ? 55 : 56);
    for (int k = 0; k < 5; k++) UNVLine(text, name);
    UNVLine(text, KxString::Formatted(u"%10d%10d%10d%10d%10d%10d", 1, 1, 2,
                                      UNVSpecificDataType(name), 2, 3));
    UNVLine(text, KxString::Formatted(u"%10d%10d%10d", 1, 1, 1));
    UNVLine(text, KxString::Formatted(u"%13.4e", 0.0));
    for (int i = 0; i < n; i++) {
      const KxVector& v = (*vectors)[i];
      UNVLine(text, mapping == 1 ? KxString::Formatted(u"%10d", i + 1)
                                 : KxString::Formatted(u"%10d%10d", i + 1, 3));
      UNVLine(text,
              KxString::Formatted(u"%13.4e%13.4e%13.4e", double(v.x), double(v.y), double(v.z)));
    }
    UNVCloseDataset(text);
    datasets++;
  }
  return datasets == 0 || UNVWrite(fileName, text, true, why);
}

int MqCMExport::PrepareUNVBase(const KxString& baseName, UNVFrame& frame)
{
  frame.base = baseName;
  frame.base.Replace(u'\\', u'/');
  const QFileInfo base(KxQToQString(frame.base));
  // A folder's files go inside it; anything else is a folder and the files' first letters.
  if (base.isDir()) {
    if (frame.base.Right(1) != KxString(u"/")) frame.base += u"/";
    return 0;
  }
  if (base.exists() || frame.base.Right(4).CompareNoCase(KxString(u".unv")) == 0) {
    return ReportError(
        u"UNV export: %s names a file; give a folder, or a folder and the start "
        u"of the files' names",
        ~baseName);
  }
  if (!base.dir().exists()) {
    return ReportError(u"UNV export: the folder %s does not exist", ~KxQToKxString(base.path()));
  }
  return 0;
}

int MqCMExport::ExportUNVParts(const KxString& baseName, bool visibleOnly, bool overwrite,
                               std::vector<KxString>* written)
{
  if (written) written->clear();
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100189);
  if (!IsProjectLoaded()) return 17;
  UNVAnimationPause pause(GetActiveView(false));
  UNVFrame frame;
  if (const int failed = PrepareUNVFrame(frame)) return failed;
  if (const int failed = PrepareUNVBase(baseName, frame)) return failed;
  NameUNVFiles(frame, visibleOnly);
  m_sUNVCause = KxString();
  int visible = 0, exported = 0, unwritten = 0, elementless = 0;
  KxString writtenPaths, keptPaths;
  for (int i = 0; i < frame.frame->GetNumParts(); i++) {
    KxPart* part = frame.frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (visibleOnly && attributes && !attributes->IsVisible()) continue;
    visible++;
    const KxString fileName = PrepareUNVPart(frame, part, i);
    if (fileName.IsEmpty()) continue;
    // A part none of whose elements the file holds would be its nodes alone: it is not
    // exported. One that loses some says how many.
    const int total = part->GetFEMPart()->GetElements()->GetNumElements();
    const int held = UNVHeldElements(*part);
    if (held == 0) {
      ReportWarning(
          u"Part not exported to %s: none of its %d element%s is a triangle, "
          u"quadrilateral or tetrahedron, the elements a UNV file of this export holds",
          ~fileName, total, total == 1 ? u"" : u"s");
      elementless++;
      continue;
    }
    if (held < total)
      ReportWarning(
          u"%d of the %d elements of the part in %s left out: a UNV file of this "
          u"export holds triangles, quadrilaterals and tetrahedra only",
          total - held, total, ~fileName);
    if (QFileInfo::exists(KxQToQString(fileName))) {
      if (!overwrite) {
        const KxString kept = WrittenPath(fileName);
        ReportError(u"Unable to export file (%s). Already exist", ~kept);
        UNVAddPath(keptPaths, kept);
        continue;
      }
      ReportWarning(u"Replacing existing file (%s)", ~fileName);
    }
    KxString why;
    if (!WriteUNVGeometry(fileName, part, i + 1, why)) {
      ReportError(u"Unable to write UNV export file (%s): %s", ~fileName, ~why);
      if (m_sUNVCause.IsEmpty()) m_sUNVCause = why;
      unwritten++;
      continue;
    }
    exported++;
    UNVAddPath(writtenPaths, WrittenPath(fileName));
    if (written) written->push_back(fileName);
  }
  RedrawActiveView();
  // The closing error, the one a command file ends on, names why as the part's line does.
  if (unwritten > 0)
    return ReportError(u"%d of %d visible parts could not be written to UNV files at %s: %s",
                       unwritten, visible, ~frame.base, ~m_sUNVCause);
  if (exported == 0 && elementless == visible && visible > 0)
    return ReportError(
        u"None of the %d visible parts has an element a UNV file of this export "
        u"holds: nothing was exported to %s",
        visible, ~frame.base);
  // Files that stand are left as they are; a run that replaces none of the parts' files
  // wrote nothing.
  if (exported == 0 && !keptPaths.IsEmpty())
    return ReportError(
        u"No part was exported to UNV files: these files exist and were not replaced "
        u"(the overwrite parameter on replaces them): %s",
        ~keptPaths);
  LogCommandFormat(u"\"%s\", %s, %s", ~baseName, OnOff(visibleOnly), OnOff(overwrite));
  return ReportInfo(u"%d of %d visible parts in the current view %s exported to UNV file%s%s%s",
                    exported, visible, exported == 1 ? u"was" : u"were", exported >= 2 ? u"s" : u"",
                    exported > 0 ? u": " : u"", ~writtenPaths);
}

int MqCMExport::ExportUNVResults(const KxString& baseName, bool visibleOnly,
                                 const std::vector<KxString>* only, bool modelOnly)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100190);
  if (!IsProjectLoaded()) return 17;
  UNVAnimationPause pause(GetActiveView(false));
  UNVFrame frame;
  if (const int failed = PrepareUNVFrame(frame)) return failed;
  if (const int failed = PrepareUNVBase(baseName, frame)) return failed;
  NameUNVFiles(frame, visibleOnly);
  m_sUNVCause = KxString();
  int unwritten = 0, appended = 0, missing = 0, elementless = 0, datasets = 0;
  KxString appendedPaths;
  for (int i = 0; i < frame.frame->GetNumParts(); i++) {
    KxPart* part = frame.frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (visibleOnly && attributes && !attributes->IsVisible()) continue;
    const KxString fileName = PrepareUNVPart(frame, part, i);
    if (fileName.IsEmpty()) continue;
    // A part without an element of the file's types has no file (the parts step says so
    // part by part): the parts passed over are counted.
    if (UNVHeldElements(*part) == 0) {
      elementless++;
      continue;
    }
    // After the parts step, only the files it wrote take results: a file it left as it
    // was stays so.
    if (only && std::find(only->begin(), only->end(), fileName) == only->end()) continue;
    if (!QFileInfo::exists(KxQToQString(fileName))) {
      ReportError(u"File (%s) don't exist. Unable to append result.", ~fileName);
      missing++;
      continue;
    }
    KxString why;
    int added = 0;
    if (!AppendUNVResults(fileName, frame, part, added, why)) {
      ReportError(u"Unable to write UNV export file (%s): %s", ~fileName, ~why);
      if (m_sUNVCause.IsEmpty()) m_sUNVCause = why;
      unwritten++;
    } else if (added > 0) {
      appended++;
      datasets += added;
      UNVAddPath(appendedPaths, WrittenPath(fileName));
    }
  }
  RedrawActiveView();
  if (elementless > 0)
    ReportWarning(
        u"No results written for %d part%s without an element a UNV file of this export "
        u"holds",
        elementless, elementless == 1 ? u"" : u"s");
  // A part without its file is passed over; with no file at all nothing was exported.
  if (unwritten > 0 || (appended == 0 && missing > 0))
    return ReportError(u"The results of %d parts could not be written to UNV files at %s%s%s",
                       unwritten + missing, ~frame.base, m_sUNVCause.IsEmpty() ? u"" : u": ",
                       ~m_sUNVCause);
  if (datasets == 0 && modelOnly) {
    ReportInfo(u"No result is shown on the parts written: their UNV files hold the model only");
    return 256;
  }
  if (datasets == 0)
    return ReportError(
        u"No result was written to the UNV files at %s: no part with a file of its own shows a "
        u"result",
        ~WrittenPath(frame.base));
  LogCommandFormat(u"\"%s\", %s", ~baseName, OnOff(visibleOnly));
  return ReportInfo(u"%d result dataset%s exported to UNV file%s: %s", datasets,
                    datasets == 1 ? u"" : u"s", appended == 1 ? u"" : u"s", ~appendedPaths);
}

int MqCMExport::ExportUNV(const KxString& baseName, bool visibleOnly, bool overwrite)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100188);
  if (!IsProjectLoaded()) return 17;
  // Done only when both steps are: a failure is the command's, with the steps' reasons.
  std::vector<KxString> written;
  int code = ExportUNVParts(baseName, visibleOnly, overwrite, &written);
  if (code == 256) code = ExportUNVResults(baseName, visibleOnly, &written, true);
  if (code != 256)
    return ReportError(u"UNV export to %s failed%s%s", ~WrittenPath(baseName),
                       m_sUNVCause.IsEmpty() ? u"" : u": ", ~m_sUNVCause);
  LogCommandFormat(u"\"%s\", %s, %s", ~baseName, OnOff(visibleOnly), OnOff(overwrite));
  return ReportInfo(u"UNV Export done!");
}
