/*
 * Reads finite-element files through a C kit and hands their datasets, attributes, mesh and
 * results on as the program's own arrays and strings. Open lets the kit open the file in a table
 * kept by the manager m_pLMan, then LoadModel fills m_pModel and the id maps that later lookups
 * rest on. The dataset readers turn a name into a dataset index, size a block from the kit's
 * inquiry and have it filled, while ReadResult goes through a loaded state that can be turned,
 * averaged and split by layer. The kit reports failures by callback into one capture shared by the
 * process, so code that must know whether a call failed empties the capture before the call and
 * asks it after. The library is closed before the table, the model and the manager are ended.
 */
#include "MqVdmAccessLayer.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "KxArray.h"
#include "KxFile.h"
#include "KxOUtils.h"
#include "MqVdmElementResults.h"
#include "MqVdmLibraryBindings.h"
#include "VdmResultInfo.h"
#include "VdmResultSection.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_PrintFile.h"
#include "platform/FileSystem.h"

namespace {

// The kit's last message, shared by every layer of the process.
struct VdmKitCapture {
  // 1 from the first report that is no warning until TakeKitErrorMessage collects it. It is kept
  // apart from the text because an error may come with an empty message and still counts as a
  // failure. The value of contextOnly belongs to the pending message, so it has a meaning only
  // while this is 1.
  int pending = 0;
  KxString message;
  // Reports of code 0 from a named kit function: warnings of an open that went on.
  std::vector<KxString> warnings;
  // The last report was such a warning: the lines without a name that follow it (where in
  // the file, the card) are its own.
  bool afterWarning = false;
  // The pending message holds only lines without a name, which no error came before: what
  // a library reports of a line it passed over while reading went on.
  bool contextOnly = false;
};

VdmKitCapture& VdmCapture()
{
  // Built on first use, so it is there for the first report whichever layer causes it. Being
  // shared, it can still hold what another layer's call left behind; that is why readers discard
  // the old message before a call they want to judge.
  static VdmKitCapture capture;
  return capture;
}

// Kit texts are 8-bit: names and patterns go both ways byte for byte.
std::string VdmKitText(const KxString& text)
{
  std::string out;
  out.reserve(size_t(text.GetLength()));
  for (int i = 0; i < text.GetLength(); i++) {
    const char16_t c = text[i];
    // A character above 255 has no 8-bit form, and the text ends in front of it: "AB", a Greek
    // letter and "C" go to the kit as "AB".
    if (c > 255) break;
    out.push_back(char(c));
  }
  return out;
}

// Paths go to the kit as UTF-8, which the C library opens as they stand.
std::string VdmKitPath(const KxString& path)
{
  int n = 0;
  std::unique_ptr<char[]> bytes(path.ToUTF8(&n));
  // The length comes from the conversion, not from a search for the terminator. A failed
  // conversion and an empty path both give an empty string.
  return bytes && n > 0 ? std::string(bytes.get(), size_t(n)) : std::string();
}

// Stands for a value an entity does not have. It is the same number VdmNarrow gives for a double
// above the float range, so after a conversion the two read alike.
constexpr float kVdmUndefined = FLT_MAX;  // 3.4028235e38, bits 0x7F7FFFFF

void VdmFillUndefined(float* values, int n)
{
  for (int k = 0; k < n; k++) values[k] = kVdmUndefined;
}

// The values at positions component, component + stride, ... of the stream of all values
// read, as many as out holds: what a block of stride values an item gives as that
// component of each item.
struct VdmComponentSink {
  VdmComponentSink(float* into, long long count, int itemStride, int itemComponent)
      : out(into), limit(count), stride(itemStride), component(itemComponent)
  {}
  float* out;
  long long limit, written = 0, position = 0;
  int stride, component;
  void Put(const float* v, long long n)
  {
    // First index in this block whose place in the whole stream belongs to the component. With
    // stride 6, component 2 and 4 values already seen, j is (2 - 4 + 6) % 6 = 4, which is stream
    // position 8, the third value of the second item. Blocks may therefore end in the middle of an
    // item. The component must lie in 0 to stride - 1.
    long long j = (component - position % stride + stride) % stride;
    for (; j < n && written < limit; j += stride) out[written++] = v[j];
    position += n;
  }
};

// How many of total streamed values are that component of their item.
long long VdmComponentCount(long long total, int stride, int component)
{
  // For 12 values, stride 6 and component 2 this is 9 / 6 + 1 = 2, the positions 2 and 8. With 8
  // values it is 5 / 6 + 1 = 1, as position 8 is no longer there. This count sizes the array that
  // VdmComponentSink fills.
  return total > component ? (total - component - 1) / stride + 1 : 0;
}

}  // namespace

// --- Kit error capture. ---

void MqVdmAccessLayer::KitErrorHandler(const char* functionName, int code, const char* message)
{
  VdmKitCapture& capture = VdmCapture();
  // The kit's texts are UTF-8 (paths and names beyond ASCII among them).
  const KxString text =
      message ? KxStringFromUTF8(message, int(std::strlen(message))) : KxString(u"");
  // A warning fails nothing; the follow-up lines of an error come without a name.
  if (code == 0 && functionName && *functionName) {
    capture.warnings.push_back(text);
    capture.afterWarning = true;
    return;
  }
  const bool unnamed = !functionName || !*functionName;
  // A pending error has the first claim on unnamed lines, even when a warning came in between. The
  // test for an empty list is needed because Open swaps the list away without resetting
  // afterWarning, and back() on an empty vector is undefined.
  if (unnamed && code == 0 && capture.afterWarning && !capture.pending &&
      !capture.warnings.empty()) {
    if (!text.IsEmpty()) capture.warnings.back() += u"; " + text;
    return;
  }
  capture.afterWarning = false;
  // A follow-up line (where in the file, the card) adds to the error it follows, which
  // stays the cause. Stored as plain text: a percent sign in it means nothing.
  const bool followUp = capture.pending && unnamed;
  if (followUp && !text.IsEmpty())
    capture.message = capture.message.IsEmpty() ? text : capture.message + u"\n" + text;
  else if (!followUp)
    capture.message = text;
  // Settled by the first report of a message and left alone by its follow-ups. A named error that
  // comes after an unnamed line is no follow-up: it replaces that line as the message and sets
  // this to false.
  if (!followUp) capture.contextOnly = unnamed && code == 0;
  capture.pending = 1;
}

// Collects the pending message and empties the capture, so a second call answers false. A null
// argument just discards it. When nothing is pending, the caller's string is left as it was. True
// with an empty text is possible and still means that something was reported.
bool MqVdmAccessLayer::TakeKitErrorMessage(KxString* message)
{
  VdmKitCapture& capture = VdmCapture();
  if (!capture.pending) return false;
  KxString text = capture.message;
  capture.pending = 0;
  capture.message = u"";
  if (message) *message = text;
  return true;
}

// Turns a pending kit report into this object's error and answers true if there was one. Call it
// right after the read, with the capture emptied before that read; otherwise an older message
// would be taken for a failure of this dataset.
bool MqVdmAccessLayer::FailedKitRead(const char* location, const KxString& dataset)
{
  KxString message;
  if (!TakeKitErrorMessage(&message)) return false;
  // The kit's follow-up lines (the library's own word) continue the one line.
  message.Replace(u"\n", u"; ");
  message.Trim();
  if (message.IsEmpty()) message = u"the FE kit could not read it";
  SetError(KX_LOC(location), KX_ERR_FILE_READ, u"Dataset %s of %s cannot be read: %s", ~dataset,
           ~m_sPath, ~message);
  return true;
}

// --- Life. ---

MqVdmAccessLayer::MqVdmAccessLayer() : KxErrorBase(false)
{
  // Installed before the first Begin call, so that a report made while the kit objects are created
  // already reaches the capture.
  vsy_ErrorSetFunc(&MqVdmAccessLayer::KitErrorHandler);
  m_pLMan = vdm_LManBegin();
  vdm_DataFun* dataFun = vdm_DataFunBegin();
  // The manager's slot 6003 is the one place where the table is kept; GetDataFun fetches it from
  // there each time. A failed Begin or a slot that stays empty makes GetDataFun return null, and
  // Open then refuses.
  if (m_pLMan && dataFun) vdm_LManSetObject(m_pLMan, 6003, dataFun);
  // A table the manager could not take is not kept.
  else if (dataFun)
    vdm_DataFunEnd(dataFun);
  m_pModel = vis_ModelBegin();
}

MqVdmAccessLayer::~MqVdmAccessLayer()
{
  // Close has to run while the table still exists, because it closes the library through it. It
  // also leaves m_bOpen and m_bModelHasLibraryMesh false, so EndModel below does not go back to
  // the table that has been ended by then. The manager goes last, since the table is looked up
  // through it.
  Close();
  vdm_DataFun* dataFun = GetDataFun();
  if (dataFun) vdm_DataFunEnd(dataFun);
  EndModel();
  vdm_LManEnd(m_pLMan);
  // The handler stays installed: other layers may still be reading.
}

void MqVdmAccessLayer::EndModel()
{
  if (m_pModel && m_bModelHasLibraryMesh && m_bOpen) {
    // The open library still serves its datasets from the mesh: it keeps it and ends it
    // when it closes.
    if (vdm_DataFun* dataFun = GetDataFun()) vdm_DataFunSetMode(dataFun, 2, 0);
    // Taking the connectivity out of the model first keeps it from being ended together with the
    // model while the open library still uses it.
    vis_ModelSetObject(m_pModel, 2080, nullptr);
  }
  m_bModelHasLibraryMesh = false;
  if (m_pModel) {
    vis_ModelDelete(m_pModel);
    vis_ModelEnd(m_pModel);
    m_pModel = nullptr;
  }
  if (m_pElemSystemIds) vis_IdTranEnd(m_pElemSystemIds);
  if (m_pNodeSystemIds) vis_IdTranEnd(m_pNodeSystemIds);
  m_pElemSystemIds = m_pNodeSystemIds = nullptr;
  EndOwnNodeSystems();
  // These pointers are dropped, not ended: LoadModel fetched the tables from the model, which is
  // gone at this point. The part names come from the same mesh and are collected anew by
  // GetPartName.
  m_pNodeCoordSystems = m_pElemCoordSystems = m_pElemDataTable = nullptr;
  m_partNames.clear();
}

vdm_DataFun* MqVdmAccessLayer::GetDataFun()
{
  if (!m_pLMan) return nullptr;
  void* object = nullptr;
  vdm_LManGetObject(m_pLMan, 6003, &object);
  return static_cast<vdm_DataFun*>(object);
}

bool MqVdmAccessLayer::IsOpen()
{
  return GetDataFun() && m_bOpen;
}

vdm_Library* MqVdmAccessLayer::GetLibrary()
{
  vdm_DataFun* dataFun = GetDataFun();
  // Null unless a file is open. The dataset lookups rely on this: their null check on the library
  // also answers the question whether there is a file to ask.
  if (!m_bOpen || !dataFun) return nullptr;
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(dataFun, &library);
  return library;
}

vis_Connect* MqVdmAccessLayer::GetConnect()
{
  // The connectivity is borrowed from the model and must not be ended by the caller. It does not
  // depend on m_bOpen, so it can still be had after Close, until the model is replaced.
  if (!m_pModel) return nullptr;
  void* object = nullptr;
  vis_ModelGetObject(m_pModel, 2080, &object);
  return static_cast<vis_Connect*>(object);
}

vis_GridFun* MqVdmAccessLayer::GetGridFun()
{
  if (!m_pModel) return nullptr;
  void* object = nullptr;
  vis_ModelGetObject(m_pModel, 2070, &object);
  return static_cast<vis_GridFun*>(object);
}

void MqVdmIdIndex::Clear()
{
  // Both tables have to go, since Find decides by m_direct being non-empty which of them it
  // searches. clear() alone would keep the memory, which can be large for a big model;
  // shrink_to_fit asks for it back.
  m_iLow = 0;
  m_direct.clear();
  m_direct.shrink_to_fit();
  m_sorted.clear();
  m_sorted.shrink_to_fit();
}

void MqVdmIdIndex::Build(const int* ids, int count)
{
  Clear();
  if (!ids || count < 1) return;
  const auto [low, high] = std::minmax_element(ids, ids + count);
  // The span in 64 bits: ids from INT_MIN to INT_MAX do not wrap to a small table.
  const long long span = static_cast<long long>(*high) - *low + 1;
  // Dense ids get a table with direct access, scattered ones a sorted list. The ids 10, 20 and 30
  // span 21, within 2 * 3 + 1024 = 1030, and use a table of 21 slots. The ids 1 and 5000000 span
  // 5000000, beyond 1028, and are sorted as pairs instead of filling a table of that length.
  if (span <= 2LL * count + 1024) {
    m_iLow = *low;
    m_direct.assign(size_t(span), 0);
    for (int i = 0; i < count; i++) {
      int& slot = m_direct[size_t(static_cast<long long>(ids[i]) - m_iLow)];
      // Indices start at 1, so 0 marks a free slot. A later duplicate finds the slot taken, and
      // the first index of an id stays.
      if (slot == 0) slot = i + 1;
    }
    return;
  }
  m_sorted.resize(size_t(count));
  // The ids 7, 7, 3 become (7,1), (7,2), (3,3). Sorted they are (3,3), (7,1), (7,2), and dropping
  // repeated ids leaves (3,3) and (7,1), the same first-index rule as in the direct table.
  for (int i = 0; i < count; i++) m_sorted[size_t(i)] = {ids[i], i + 1};
  // By id, then index: the first of a run of equal ids has the lowest index.
  std::sort(m_sorted.begin(), m_sorted.end());
  m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 m_sorted.end());
}

int MqVdmIdIndex::Find(int id) const
{
  // Gives the 1-based index, or 0 for an unknown id, in both forms. An index that was not built
  // has both tables empty, takes the lower path and also answers 0. The difference is taken in 64
  // bits because an id far from m_iLow could overflow an int.
  if (!m_direct.empty()) {
    const long long at = static_cast<long long>(id) - m_iLow;
    return at >= 0 && at < static_cast<long long>(m_direct.size()) ? m_direct[size_t(at)] : 0;
  }
  auto it =
      std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                       [](const std::pair<int, int>& entry, int key) { return entry.first < key; });
  return it != m_sorted.end() && it->first == id ? it->second : 0;
}

vis_Units* MqVdmAccessLayer::GetUnits()
{
  if (!m_pModel) return nullptr;
  void* object = nullptr;
  vis_ModelGetObject(m_pModel, 2640, &object);
  return static_cast<vis_Units*>(object);
}

// --- Open, append, close. ---

bool MqVdmAccessLayer::Open(int libraryType, KxString path)
{
  vdm_DataFun* dataFun = GetDataFun();
  if (!dataFun || !m_pModel)
    return SetError(KX_LOC("MqVdmAccessLayer::Open()"), KX_ERR_FILE_OPEN, u"");
  m_bCaseDirectory = libraryType == 40;
  m_iLibraryType = libraryType;
  // Error texts name the path as the caller gave it, also when another file below its folder is
  // opened in its place.
  m_sPath = path;
  KxString working = path;
  if (m_bCaseDirectory) {
    // For this type the kit is pointed at a fixed file beside the given one: "C:\run\a.txt"
    // becomes "C:/run/system/controlDict". The text is appended without a separator, so the folder
    // must come back with its closing one.
    working = KxFile::GetPath(path, true);
    working.Replace(u'\\', u'/');
    working += u"system/controlDict";
  }
  // A message left behind by an earlier, unchecked call is not this open's.
  TakeKitErrorMessage(nullptr);
  VdmCapture().warnings.clear();
  VdmCapture().afterWarning = false;
  m_openWarnings.clear();
  // An empty file is no file of any kind; the libraries would each say it differently.
  // Asked of the file system only: opening a pipe to measure it would wait for a writer.
  std::error_code failed;
  // Only an existing regular file of size 0 is refused here. A path that does not exist is not a
  // regular file and goes on to the kit, whose own message then tells what is wrong. The error
  // code argument keeps both queries from throwing.
  const std::filesystem::path kitPath(VdmKitPath(working));
  if (!m_bCaseDirectory && std::filesystem::is_regular_file(kitPath, failed) &&
      std::filesystem::file_size(kitPath, failed) == 0 && !failed)
    return SetError(KX_LOC("MqVdmAccessLayer::Open()"), KX_ERR_FILE_OPEN, u"The file is empty");
  vdm_DataFunOpen(dataFun, 0, VdmKitPath(working).c_str(), libraryType);
  // The warnings are taken over right after the open, so that LoadModel's kit calls do not mix
  // theirs in. LoadModel later adds its own notices to the same list.
  m_openWarnings.swap(VdmCapture().warnings);
  KxString message;
  const bool contextOnly = VdmCapture().contextOnly;
  const bool reported = TakeKitErrorMessage(&message);
  // Both conditions are needed: the message began with an unnamed line, and the table has no error
  // code. With a code set, the same text is treated as a failure in the branch below.
  if (reported && contextOnly && vdm_DataFunError(dataFun) == 0) {
    // Lines the library reported without an error while it read on (a reference that
    // resolves to nothing): the open stands, and they are said.
    message.Replace(u"\n", u"; ");
    m_openWarnings.push_back(u"Passed over, as it resolves to nothing: " + message);
  } else if (reported) {
    // The code is fetched before the text is judged, because a message that consists of the file
    // name alone says nothing about the cause. A message with a second line already does, and is
    // left as it is.
    const int code = vdm_DataFunError(dataFun);
    // A library that names only the file says with its code why it refused it.
    if (message.StartsWith(u"filename= ") && message.Find(u'\n') < 0) {
      if (code == SYS_ERROR_FORMAT) message = u"Not a file of this type";
      if (code == SYS_ERROR_FILE) message = u"The file cannot be read";
    }
    // Compared in lower case, recorded as the library wrote it (block names keep theirs).
    KxString lower = message;
    lower.MakeLower();
    // This one message does not fail the open: control falls through, and the file counts as open
    // although the kit reported something.
    if (lower != u"zero length dataset") {
      // Returns false without recording an error here, unlike the other refusals, which pass the
      // kit's text on. The prefix has to be written in lower case, since it is compared with the
      // lowered copy.
      if (lower.StartsWith(u"odberror: the database is from a previous release of abaqus."))
        return false;
      return SetError(KX_LOC("MqVdmAccessLayer::Open()"), KX_ERR_FILE_OPEN, message);
    }
  }
  // Has to be set before LoadModel: GetLibrary answers null while it is false, and LoadModel finds
  // the user-id datasets through the library.
  m_bOpen = true;
  LoadModel();
  delete m_pElementResults;
  // Made after the model is loaded and tied to this layer and its table. Close deletes it before
  // it closes the table, and a second Open replaces it.
  m_pElementResults = new MqVdmElementResults(this, dataFun);
  return true;
}

void MqVdmAccessLayer::LoadModel()
{
  // The states refer to the earlier model's grid function.
  FreeResultState();
  EndModel();
  m_elemIdToIndex.Clear();
  m_nodeIdToIndex.Clear();
  m_pModel = vis_ModelBegin();
  vdm_DataFun* dataFun = GetDataFun();
  if (!m_pModel || !dataFun) return;
  vdm_LManSetObject(m_pLMan, 6003, dataFun);
  vdm_LManSetParami(m_pLMan, 8, m_bLibraryMesh ? 1 : 0);
  vdm_LManLoadModel(m_pLMan, m_pModel);
  vis_Connect* connect = GetConnect();
  if (m_bLibraryMesh) {
    // The manager asked the library to leave its mesh alone at Close; that holds only
    // while the model has it.
    vis_Connect* own = nullptr;
    vdm_DataFunGetConnect(dataFun, &own);
    // The same pointer on both sides shows that the model was given the library's own mesh and not
    // a copy. The flag decides later, in EndModel and Close, who ends that mesh.
    m_bModelHasLibraryMesh = own && own == connect;
    if (!m_bModelHasLibraryMesh) vdm_DataFunSetMode(dataFun, 2, 0);
  }
  int numElements = 0, numNodes = 0;
  if (connect) {
    vis_ConnectNumber(connect, 4, &numElements);
    vis_ConnectNumber(connect, 1, &numNodes);
  }
  vis_ModelGetHashTable(m_pModel, 2100, &m_pElemCoordSystems);
  vis_ModelGetHashTable(m_pModel, 2540, &m_pElemDataTable);
  // Nodes start with the same table of coordinate systems as the elements. SettleNodeSystems runs
  // further down because it comes after the ids of both kinds have been gathered.
  m_pNodeCoordSystems = m_pElemCoordSystems;
  // Each entity's coordinate-system id, by 1-based index.
  auto systemIds = [connect](int count, bool elements) -> vis_IdTran* {
    vis_IdTran* ids = vis_IdTranBegin();
    if (!ids || count < 1) return ids;
    vis_IdTranDef(ids, count);
    // Filled with 0 first, so that an entity for which the kit writes nothing has system id 0.
    // Without entities the lambda returns an empty translator and asks the mesh nothing, which
    // also covers a null connect, as both counts are 0 then.
    std::vector<int> values(size_t(count), 0);
    if (elements)
      vis_ConnectElemAssocArray(connect, 4, values.data());
    else
      vis_ConnectNodeAssocArray(connect, 4, values.data());
    for (int i = 0; i < count; i++) vis_IdTranSetId(ids, i + 1, values[size_t(i)]);
    return ids;
  };
  m_pElemSystemIds = systemIds(numElements, true);
  m_pNodeSystemIds = systemIds(numNodes, false);
  SettleNodeSystems(connect, numNodes);
  // User ids: the first index of an id counts. A model without them keeps the maps
  // empty and records nothing.
  auto idMap = [this](const char16_t* name, int count, MqVdmIdIndex& map) {
    // Looked up first because ReadArrayDataset records an error for a dataset that is not there,
    // while a model without user ids is an ordinary case.
    if (FindDatasetIndex(name) < 0) return;
    KxIntArray ids;
    if (!ReadArrayDataset(name, ids)) return;
    // Ids beyond the number of entities are left out, so that Find cannot return an index the mesh
    // does not have. A shorter list just leaves the last entities without an entry.
    map.Build(ids.GetData(), std::min(count, ids.GetCount()));
  };
  idMap(u"EID.E", numElements, m_elemIdToIndex);
  idMap(u"NID.N", numNodes, m_nodeIdToIndex);
  m_rowOrderQuads.clear();
  // Elements are visited in rising order, which leaves m_rowOrderQuads sorted. ReadResult searches
  // it by bisection and depends on that order.
  for (int e = 1; e <= numElements; e++) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(connect, e, &shape, &maxi, &maxj, &maxk);
    if (IsRowOrderQuad9(shape, maxi, maxj, maxk)) m_rowOrderQuads.push_back(e);
  }
  const KxString undrawn = UndrawnMidsideNotice(connect, numElements);
  if (!undrawn.IsEmpty()) m_openWarnings.push_back(undrawn);
  const KxString unused = UnusedNodeNotice(connect, numNodes);
  if (!unused.IsEmpty()) m_openWarnings.push_back(unused);
}

KxString MqVdmAccessLayer::UndrawnMidsideNotice(vis_Connect* connect, int numElements)
{
  // A quadratic element whose mid-side nodes are partly missing is drawn by its corners;
  // the mid-side nodes it does give then lie in no element drawn, unless another element
  // has them: said, with their ids, so that their values are not missed in silence.
  std::vector<int> elements, midsides;
  std::vector<int> list;
  for (int e = 1; e <= numElements; e++) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(connect, e, &shape, &maxi, &maxj, &maxk);
    if (!DrawnByCorners(shape, maxi, maxj, maxk)) continue;
    int count = 0, corners = 0;
    vis_ConnectElemNodeSize(connect, e, &count);
    // The number of corner nodes of the shape. The element's node list has the corners in front,
    // so what follows them are mid-side nodes: with 4 corners and 6 nodes listed, the last two are
    // collected. An element that lists no more than its corners has nothing to lose and is
    // skipped.
    vis_ShapeNumNode(shape, 2, 0, 0, &corners);
    if (count <= corners) continue;
    list.assign(size_t(count), 0);
    vis_ConnectElemNode(connect, e, &count, list.data());
    elements.push_back(e);
    midsides.insert(midsides.end(), list.begin() + corners, list.begin() + count);
  }
  if (midsides.empty()) return KxString();
  // Neighbouring elements may share a mid-side node. Sorted and without repeats, the list counts
  // each node once and can be searched by bisection below, with its position serving as index into
  // drawn.
  std::sort(midsides.begin(), midsides.end());
  midsides.erase(std::unique(midsides.begin(), midsides.end()), midsides.end());
  // Those another element draws are shown there.
  std::vector<char> drawn(midsides.size(), 0);
  for (int e = 1; e <= numElements; e++) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, count = 0;
    vis_ConnectTopology(connect, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(connect, e, &count);
    if (count <= 0) continue;
    list.assign(size_t(count), 0);
    vis_ConnectElemNode(connect, e, &count, list.data());
    // An element drawn by its corners counts as a user of its corners alone. If its full list were
    // searched, it would mark its own mid-side nodes as drawn and the notice would never appear.
    // The search works because elements was filled in rising order.
    if (std::binary_search(elements.begin(), elements.end(), e))
      vis_ShapeNumNode(shape, 2, 0, 0, &count);
    for (int k = 0; k < count; k++) {
      auto it = std::lower_bound(midsides.begin(), midsides.end(), list[size_t(k)]);
      if (it != midsides.end() && *it == list[size_t(k)]) drawn[size_t(it - midsides.begin())] = 1;
    }
  }
  std::vector<int> left;
  for (size_t i = 0; i < midsides.size(); i++)
    if (!drawn[i]) left.push_back(midsides[i]);
  if (left.empty()) return KxString();
  return KxString::Formatted(
      u"%d element(s) lacking a mid-side node are drawn by their corners "
      u"(elements %s): the %d mid-side node(s) they give lie in no part, "
      u"their values not shown (nodes %s)",
      int(elements.size()), ~IdListText(connect, elements, 4), int(left.size()),
      ~IdListText(connect, left, 1));
}

KxString MqVdmAccessLayer::IdListText(vis_Connect* connect, const std::vector<int>& indices,
                                      int type)
{
  std::vector<int> ids(std::min<size_t>(indices.size(), 8));
  for (size_t i = 0; i < ids.size(); i++) {
    int index = indices[i];
    // The index itself is the starting value, so it is what gets printed if the kit writes no user
    // id. Type 1 asks for node ids, any other value for element ids.
    ids[i] = index;
    if (type == 1)
      vis_ConnectNodeAssoc(connect, VIS_USERID, 1, &index, &ids[i]);
    else
      vis_ConnectElemAssoc(connect, VIS_USERID, 1, &index, &ids[i]);
  }
  // The ones past the eighth are only counted.
  ids.resize(indices.size(), 0);
  // The list has its full length again, but the overload prints just the first eight entries, the
  // ones that were translated. For ten indices the text is eight ids followed by "and 2 more"; the
  // zeros filled in behind them only make the count right.
  return IdListText(ids);
}

KxString MqVdmAccessLayer::IdListText(const std::vector<int>& ids)
{
  KxString text;
  const size_t shown = std::min<size_t>(ids.size(), 8);
  for (size_t i = 0; i < shown; i++) text += KxString::Formatted(i ? u", %d" : u"%d", ids[i]);
  if (ids.size() > shown) text += KxString::Formatted(u" and %d more", int(ids.size() - shown));
  return text;
}

KxString MqVdmAccessLayer::UnusedNodeText(const std::vector<int>& ids)
{
  // No unused nodes gives an empty text, the form in which the other notices of this class also
  // say that there is nothing to report.
  if (ids.empty()) return KxString();
  return KxString::Formatted(u"%d node(s) no drawn element uses, their values not shown (nodes %s)",
                             int(ids.size()), ~IdListText(ids));
}

bool MqVdmAccessLayer::Append(int readerId, KxString path)
{
  int libraryType = 0;
  // Maps the program's reader ids to the kit's library types. An id without a case is refused
  // before anything in the open file is touched.
  switch (readerId) {
    case 1001:
      libraryType = 10;
      break;
    case 1002:
      libraryType = 9;
      break;
    case 1003:
      libraryType = 16;
      break;
    case 1004:
      libraryType = 14;
      break;
    case 1011:
      libraryType = 21;
      break;
    case 1012:
      libraryType = 8;
      break;
    case 1013:
      libraryType = 26;
      break;
    default:
      return SetError(KX_LOC("MqVdmAccessLayer::Append()"), KX_ERR_FILE_OPEN,
                      u"Unknown interface type");
  }
  vdm_DataFun* dataFun = GetDataFun();
  vdm_Library* library = GetLibrary();
  if (!dataFun || !library)
    return SetError(KX_LOC("MqVdmAccessLayer::Append()"), KX_ERR_FILE_OPEN, u"No file is open");
  TakeKitErrorMessage(nullptr);
  if (readerId == 1001 || readerId == 1013) {
    // The appended results follow the open file's: their ids start past its largest.
    int id1 = 0, id2 = 0, id3 = 0;
    vdm_LibraryGetMaxIds(library, &id1, &id2, &id3);
    // If the largest first id is 5, the appended file starts at 6. The offset is set before the
    // append, which is the call it is meant for. The other two maxima are fetched because the kit
    // call returns all three.
    vdm_DataFunSetIdOffset(dataFun, 1, id1 + 1, readerId == 1001 ? 1 : 0, 0);
  }
  // The model, the id maps and the loaded state are not renewed here: they stay as the last Open
  // left them. What the kit adds is reached through the table, as the other datasets are.
  vdm_DataFunAppend(dataFun, VdmKitPath(path).c_str(), libraryType);
  KxString message;
  if (TakeKitErrorMessage(&message))
    return SetError(KX_LOC("MqVdmAccessLayer::Append()"), KX_ERR_FILE_OPEN, message);
  return true;
}

bool MqVdmAccessLayer::Close()
{
  // Deleted first, because it works on the table that is closed below. Close may be called again:
  // with m_bOpen false the kit calls are skipped, and deleting a null pointer does nothing.
  delete m_pElementResults;
  m_pElementResults = nullptr;
  vdm_DataFun* dataFun = GetDataFun();
  if (m_bOpen && dataFun) {
    vdm_DataFunClose(dataFun);
    // The library let go of its mesh: from here it is the model's alone, and a later open
    // of the library ends its own mesh again.
    if (m_bModelHasLibraryMesh) vdm_DataFunSetMode(dataFun, 2, 0);
    m_bModelHasLibraryMesh = false;
    vdm_DataFunSet(dataFun, 7, nullptr);
    m_elemIdToIndex.Clear();
    m_nodeIdToIndex.Clear();
    m_partNames.clear();
    FreeResultState();
  }
  // Dataset queries find no library from here on. The model itself is kept until the next
  // LoadModel or the destructor, so GetConnect and the element queries can still answer from the
  // mesh.
  m_bOpen = false;
  return true;
}

FILE* MqVdmOpenFile(const KxString& path, const KxString& mode)
{
  // Looks for "a", then "w", then "r", and other letters are ignored: "rb" gives READ, "w+" gives
  // WRITE, CREATE and READ, and "r+" gives READ and WRITE without CREATE. A mode with none of the
  // three letters opens nothing and returns null.
  unsigned int flags = 0;
  const bool plus = mode.Find(u'+') >= 0;
  if (mode.Find(u'a') >= 0) {
    flags = KxFile::APPEND;
    if (plus) flags |= KxFile::READ;
  } else if (mode.Find(u'w') >= 0) {
    flags = KxFile::WRITE | KxFile::CREATE;
    if (plus) flags |= KxFile::READ;
  } else if (mode.Find(u'r') >= 0) {
    flags = KxFile::READ;
    if (plus) flags |= KxFile::WRITE;
  }
  if (!flags) return nullptr;
  return KxFile::OpenStream(path, flags);
}

// --- Datasets. ---

int MqVdmAccessLayer::GetNumDatasets()
{
  vdm_Library* library = GetLibrary();
  int count = 0;
  if (library) vdm_LibraryGetNumDatasets(library, &count);
  return count;
}

KxString MqVdmAccessLayer::GetDatasetName(int index)
{
  vdm_Library* library = GetLibrary();
  vdm_Dataset* dataset = nullptr;
  // Dataset indices start at 0, unlike those of nodes and elements in the kit. An index out of
  // range, like a closed file, gives an empty name.
  if (library && index >= 0 && index < GetNumDatasets())
    vdm_LibraryGetDataset(library, index, &dataset);
  if (!dataset) return KxString();
  char name[256] = "";
  vdm_DatasetGetName(dataset, name);
  return KxString(name);
}

int MqVdmAccessLayer::GetDatasetType(int index)
{
  vdm_Library* library = GetLibrary();
  vdm_Dataset* dataset = nullptr;
  if (library && index >= 0 && index < GetNumDatasets())
    vdm_LibraryGetDataset(library, index, &dataset);
  if (!dataset) return 0;
  int type = 0;
  vdm_DatasetGetType(dataset, &type);
  return type;
}

vdm_Dataset* MqVdmAccessLayer::FindDataset(const KxString& pattern, int* index)
{
  vdm_Library* library = GetLibrary();
  if (!library) return nullptr;
  // Asks for one match at most, so a pattern that fits several datasets still yields a single one.
  // The caller's index is written only on success; FindDatasetIndex counts on that and on its own
  // start value of -1.
  int found = -1, count = 0;
  vdm_LibrarySearchDataset(library, VdmKitText(pattern).c_str(), 1, &found, &count);
  if (count < 1 || found < 0) return nullptr;
  vdm_Dataset* dataset = nullptr;
  vdm_LibraryGetDataset(library, found, &dataset);
  if (dataset && index) *index = found;
  return dataset;
}

int MqVdmAccessLayer::FindDatasetIndex(const KxString& pattern)
{
  int index = -1;
  return FindDataset(pattern, &index) ? index : -1;
}

namespace {

bool VdmSearchDatasets(vdm_Library* library, const KxString& pattern, KxIntArray& indices)
{
  int most = 0;
  if (library) vdm_LibraryGetNumDatasets(library, &most);
  if (!library || most < 1) return false;
  // One slot for each dataset of the library is room for any number of matches. The count is still
  // held to this size before it is used to copy from the vector.
  std::vector<int> found(size_t(most), -1);
  int count = 0;
  vdm_LibrarySearchDataset(library, VdmKitText(pattern).c_str(), most, found.data(), &count);
  if (count < 1) return false;
  if (count > most) count = most;
  // The caller's array is emptied only now, after at least one match is certain. When the answer
  // is false, it keeps what it held.
  indices.Free();
  return indices.Set(found.data(), count);
}

}  // namespace

bool MqVdmAccessLayer::SearchDatasets(const KxString& pattern, KxIntArray& indices)
{
  return VdmSearchDatasets(GetLibrary(), pattern, indices);
}

KxIntArray* MqVdmAccessLayer::SearchDatasets(KxString pattern)
{
  return SearchDatasets(pattern, GetLibrary());
}

KxIntArray* MqVdmAccessLayer::SearchDatasets(const KxString& pattern, vdm_Library* library)
{
  // The array is handed over to the caller, who has to delete it. No match is told by a null
  // pointer and not by an empty array.
  auto indices = std::make_unique<KxIntArray>();
  if (!VdmSearchDatasets(library, pattern, *indices)) return nullptr;
  return indices.release();
}

bool MqVdmAccessLayer::InquireDataset(const KxString& name, long long* length, int* numRows,
                                      int* numCols, int* type)
{
  vdm_Dataset* dataset = FindDataset(name, nullptr);
  if (!dataset) return false;
  char fullName[256] = "";
  // A local of the kit's own type, since int64_t and long long may be different types even at
  // equal size, and a pointer to one cannot be passed as a pointer to the other. Each result is
  // optional, and none is written when the dataset is not found.
  int64_t lrec = 0;
  int rows = 0, cols = 0, kind = 0;
  vdm_DatasetInq(dataset, fullName, &lrec, &rows, &cols, &kind);
  if (length) *length = lrec;
  if (numRows) *numRows = rows;
  if (numCols) *numCols = cols;
  if (type) *type = kind;
  return true;
}

int MqVdmAccessLayer::GetDatasetLength(KxString name)
{
  long long length = 0;
  if (!InquireDataset(name, &length, nullptr, nullptr, nullptr)) return 0;
  // Gives the low 32 bits of the length. The readers below size their blocks from the 64-bit
  // length and refuse what exceeds INT_MAX.
  return int(static_cast<unsigned int>(static_cast<unsigned long long>(length) & 0xFFFFFFFFu));
}

int MqVdmAccessLayer::GetDatasetNumRows(KxString name)
{
  int rows = 0;
  return InquireDataset(name, nullptr, &rows, nullptr, nullptr) ? rows : 0;
}

int MqVdmAccessLayer::GetDatasetNumCols(KxString name)
{
  int cols = 0;
  return InquireDataset(name, nullptr, nullptr, &cols, nullptr) ? cols : 0;
}

int MqVdmAccessLayer::GetDatasetEntityKind(const KxString& name)
{
  // Judges by the last point in front of the colon. "S.EL:3" ends at position 4, its last point is
  // at 1 and the suffix is ".EL", so the answer is 3. "D.I.N" gives ".N" and 1. Names without such
  // a suffix give -99.
  int end = name.Find(u':');
  if (end < 0) end = name.GetLength();
  if (end < 1) return -99;
  const int point = name.Find(u'.', end - 1, false);
  if (point < 0) return -99;
  const KxString suffix = name.Mid(point, end - point);
  if (suffix == u".N") return 1;
  if (suffix == u".E") return 2;
  if (suffix == u".EL") return 3;
  return -99;
}

void* MqVdmAccessLayer::ReadDatasetValues(const KxString& name)
{
  int index = -1;
  vdm_Dataset* dataset = FindDataset(name, &index);
  vdm_DataFun* dataFun = GetDataFun();
  if (!dataset || !dataFun) return nullptr;
  // The returned block belongs to the caller and is typed by the dataset: an int allocation for
  // types 1 to 3, a double allocation for type 4. VdmTakeValues takes it over and needs the same
  // type number to read and release it properly.
  char fullName[256] = "";
  int64_t lrec = 0;
  int rows = 0, cols = 0, type = 0;
  vdm_DatasetInq(dataset, fullName, &lrec, &rows, &cols, &type);
  // Sized in 64 bits: a length that an array cannot count is refused, not cut.
  if (lrec < 1 || lrec > INT_MAX) return nullptr;
  void* block = nullptr;
  if (type >= 1 && type <= 3)
    block = KxArrayAllocate<int>(int(lrec));
  else if (type == 4)
    block = KxArrayAllocate<double>(int(lrec));
  else
    return nullptr;
  if (!block) return nullptr;
  TakeKitErrorMessage(nullptr);
  vdm_DataFunReadDataset(dataFun, index, block);
  // A read the kit could not finish leaves the block undefined: nothing of it is handed on.
  if (FailedKitRead("MqVdmAccessLayer::ReadDatasetValues()", name)) {
    // Released through the type it was allocated with; the same test on type chose the allocation
    // above.
    if (type == 4)
      KxArrayRelease(static_cast<double*>(block));
    else
      KxArrayRelease(static_cast<int*>(block));
    return nullptr;
  }
  return block;
}

namespace {

// A double as an array's element. The kit's undefined value (all bits set) and values
// beyond the type's range do not convert: integers read 0 for them, floats keep the
// undefined value and the largest float of their sign.
template <class T>
T VdmNarrow(double v)
{
  // The cut is towards zero: 3.9 gives 3 and -2.7 gives -2, while 1e10 and NaN give 0. The range
  // is tested before the cast because converting a double outside the int range is undefined in
  // C++.
  if constexpr (std::is_same<T, int>::value) {
    return std::isfinite(v) && v >= double(INT_MIN) && v <= double(INT_MAX) ? int(v) : 0;
  } else {
    // NaN is tested first, since it fails both comparisons below and needs its own branch to stay
    // a NaN. After that, 1e300 gives FLT_MAX and -1e300 gives -FLT_MAX.
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > double(FLT_MAX)) return FLT_MAX;
    if (v < -double(FLT_MAX)) return -FLT_MAX;
    return float(v);
  }
}

// The values of a dataset as an array's elements: 4-byte values as they are, doubles
// converted. Null when there is nothing to take.
template <class T>
T* VdmTakeValues(void* block, int type, int count)
{
  if (!block) return nullptr;
  // Takes the block over in all cases. Values of 4 bytes are passed on in the same memory under
  // the wanted type; doubles are converted to a new block and the old one is released, even when
  // the new allocation failed.
  if (type != 4) return static_cast<T*>(block);
  double* doubles = static_cast<double*>(block);
  T* values = KxArrayAllocate<T>(count);
  if (values)
    for (int i = 0; i < count; i++) values[i] = VdmNarrow<T>(doubles[i]);
  KxArrayRelease(doubles);
  return values;
}

}  // namespace

template <class T>
bool MqVdmAccessLayer::ReadDatasetIntoBlock(const KxString& name, T* out, long long count,
                                            void* scratch, size_t scratchBytes)
{
  // Reads straight into the caller's memory. The stored length must equal count exactly, or
  // nothing is read. A false answer that comes from this check, or from a missing dataset, records
  // no error; only a failed kit read does.
  ClearError();
  int index = -1;
  vdm_Dataset* dataset = FindDataset(name, &index);
  vdm_DataFun* dataFun = GetDataFun();
  if (!dataset || !dataFun || !out) return false;
  char fullName[256] = "";
  int64_t lrec = 0;
  int rows = 0, cols = 0, type = 0;
  vdm_DatasetInq(dataset, fullName, &lrec, &rows, &cols, &type);
  if (lrec != count || count < 1 || count > INT_MAX || type < 1 || type > 4) return false;
  TakeKitErrorMessage(nullptr);
  if (type == 4) {
    // The caller's scratch memory spares an allocation for doubles, but it is used only if it
    // holds count doubles and is aligned for them: 1000 values need 8000 bytes. Otherwise own
    // allocates a block and releases it on every way out.
    const bool fits = scratch && scratchBytes / sizeof(double) >= size_t(count) &&
                      reinterpret_cast<uintptr_t>(scratch) % alignof(double) == 0;
    std::unique_ptr<double, void (*)(double*)> own(
        fits ? nullptr : KxArrayAllocate<double>(int(count)), KxArrayRelease<double>);
    double* doubles = fits ? static_cast<double*>(scratch) : own.get();
    if (!doubles) return false;
    vdm_DataFunReadDataset(dataFun, index, doubles);
    // The conversion runs before the read is checked, so it may meet values the kit left
    // undefined. The range tests of VdmNarrow make that harmless, and the false answer below tells
    // the caller to ignore out.
    for (long long i = 0; i < count; i++) out[i] = VdmNarrow<T>(doubles[i]);
  } else {
    vdm_DataFunReadDataset(dataFun, index, out);
  }
  // A read the kit could not finish leaves the block undefined.
  return !FailedKitRead("MqVdmAccessLayer::ReadDatasetInto()", name);
}

bool MqVdmAccessLayer::ReadDatasetInto(const KxString& name, int* out, long long count)
{
  // Without scratch memory a dataset of doubles is converted through a block allocated for the
  // call; integers go directly into out.
  return ReadDatasetIntoBlock(name, out, count, nullptr, 0);
}

bool MqVdmAccessLayer::ReadDatasetInto(const KxString& name, float* out, long long count,
                                       void* scratch, size_t scratchBytes)
{
  return ReadDatasetIntoBlock(name, out, count, scratch, scratchBytes);
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxIntArray& values, KxError&)
{
  // The KxError argument is not used: a failure is recorded in this object, as with the
  // two-argument form.
  return ReadArrayDataset(name, values);
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxIntArray& values)
{
  ClearError();
  long long length = 0;
  int type = 0;
  if (!InquireDataset(name, &length, nullptr, nullptr, &type) || length < 1 || length > INT_MAX)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ,
                    u"Error reading dataset Name=%s", ~name);
  // An array already sized to the dataset is filled where it stands.
  if (values.GetCount() == length && values.GetData()) {
    if (ReadDatasetInto(name, values.GetData(), length)) return true;
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ,
                    u"Error reading dataset Name=%s", ~name);
  }
  int* block = VdmTakeValues<int>(ReadDatasetValues(name), type, int(length));
  if (!block)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ,
                    u"Error reading dataset Name=%s", ~name);
  // The array takes over the block itself, which spares a second copy and means the block must not
  // be released here.
  values.Attach(block, int(length));
  return true;
}

bool MqVdmAccessLayer::ReadFloatValues(const KxString& name, KxFloatArray& values,
                                       const char* errorFormat)
{
  long long length = 0;
  int type = 0;
  if (!InquireDataset(name, &length, nullptr, nullptr, &type) || length < 1 || length > INT_MAX)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ, errorFormat,
                    ~name);
  float* block = VdmTakeValues<float>(ReadDatasetValues(name), type, int(length));
  if (!block)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ, errorFormat,
                    ~name);
  values.Attach(block, int(length));
  return true;
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxFloatArray& values, KxError&)
{
  return ReadArrayDataset(name, values);
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxFloatArray& values)
{
  ClearError();
  // Six-row S and E datasets on elements or element nodes are read through MqVdmElementResults:
  // "S.EL:1" with 6 rows has kind 3 and goes there. "S.N" has kind 1 and is read as plain floats,
  // like every dataset that fails one of the three conditions.
  const int kind = GetDatasetEntityKind(name);
  if (GetDatasetNumRows(name) == 6 && (name.StartsWith(u"S.") || name.StartsWith(u"E.")) &&
      (kind == 2 || kind == 3))
    return m_pElementResults && m_pElementResults->ReadElementResult(name, values);
  return ReadFloatValues(name, values, "Error reading dataset Name=%s.");
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxVectorArray& values, KxError&)
{
  return ReadArrayDataset(name, values);
}

bool MqVdmAccessLayer::ReadArrayDataset(const KxString& name, KxVectorArray& values)
{
  KxFloatArray floats;
  if (GetDatasetNumRows(name) != 3 || !ReadArrayDataset(name, floats))
    return SetError(KX_LOC("MqVdmAccessLayer::ReadArrayDataset()"), KX_ERR_FILE_READ,
                    "Error reading dataset Name=%s.", ~name);
  values.Free();
  // Three floats make one vector, so 30 values give 10. The row count was checked above, before
  // this division by 3.
  return values.Set(floats.GetData(), floats.GetCount() / 3);
}

namespace {

// Room for an attribute's value: 257 bytes hold every value the kit keeps; a longer one
// gets room of its own.
size_t VdmAttributeBytes(int length, int kind)
{
  // With items of 8 bytes, 100 values need 808 bytes, while a text of 20 one-byte characters stays
  // at the minimum of 257. The blocks are zero-filled by the callers, so the bytes behind a text
  // end it when it is read as a C string.
  int size = 0;
  vsy_DataTypeSize(kind, &size);
  return std::max<size_t>(257, size_t(length > 0 ? length : 0) * size_t(size) + 8);
}

// A float attribute's value; magnitudes below the double epsilon read as 0.
float VdmAttributeFloat(const char* block)
{
  float f = 0;
  // Copied byte by byte because a char buffer need not be aligned for a float and may not be read
  // through a float pointer. The threshold then turns a value such as 1e-20 into 0.
  std::memcpy(&f, block, sizeof f);
  return std::fabs(double(f)) < 2.220446049250313e-16 ? 0.0f : f;
}

// Calls visit(attribute, name, length, kind) for the dataset's attributes in order until it
// answers true.
template <class Visit>
void VdmEachAttribute(vdm_Dataset* dataset, Visit visit)
{
  int count = 0;
  vdm_DatasetGetNumAttributes(dataset, &count);
  for (int i = 0; i < count; i++) {
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(dataset, i, &a);
    if (!a) continue;
    char name[256] = "";
    int length = 0, kind = 0;
    vdm_AttributeInq(a, name, &length, &kind);
    if (visit(a, name, length, kind)) return;
  }
}

}  // namespace

const MqVdmAttributes::Entry* MqVdmAttributes::Find(const char* name) const
{
  // An exact comparison, case included. Of two entries with the same name the first counts, as it
  // also does in GetAttributeValue, which stops at its first match.
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

bool MqVdmAttributes::GetString(const char* name, KxString& value) const
{
  const Entry* e = Find(name);
  // Type 3 marks a text, 2 a float and 1 an integer. A value of another type is not converted: the
  // getter answers false and leaves the caller's variable alone. GetFloat and GetInt accept null
  // when only the presence matters.
  if (!e || e->type != 3) return false;
  value = KxString(e->value.data());
  return true;
}

bool MqVdmAttributes::GetFloat(const char* name, float* value) const
{
  const Entry* e = Find(name);
  if (!e || e->type != 2) return false;
  if (value) *value = VdmAttributeFloat(e->value.data());
  return true;
}

bool MqVdmAttributes::GetInt(const char* name, int* value) const
{
  const Entry* e = Find(name);
  if (!e || e->type != 1) return false;
  if (value) std::memcpy(value, e->value.data(), sizeof *value);
  return true;
}

bool MqVdmAccessLayer::ReadAttributes(const KxString& dataset, MqVdmAttributes& attributes)
{
  // Reset at the start, so that after a false answer no entry of an earlier dataset is left. The
  // result is a copy of all attributes from one pass, which saves a search of the dataset for each
  // name.
  attributes = MqVdmAttributes();
  vdm_Dataset* found = FindDataset(dataset, nullptr);
  if (!found) return false;
  attributes.found = true;
  VdmEachAttribute(found, [&](vdm_Attribute* a, const char* name, int length, int kind) {
    MqVdmAttributes::Entry entry;
    entry.name = name;
    entry.type = kind;
    entry.value.assign(VdmAttributeBytes(length, kind), 0);
    vdm_AttributeValue(a, entry.value.data());
    attributes.entries.push_back(std::move(entry));
    // False means go on, so the visit reaches the last attribute.
    return false;
  });
  // Emptied so that rootRead reflects the root query alone and not a report of the attribute reads
  // before it.
  TakeKitErrorMessage(nullptr);
  vdm_DatasetGetRoot(found, &attributes.root);
  attributes.rootRead = !TakeKitErrorMessage(nullptr);
  return true;
}

char* MqVdmAccessLayer::GetAttributeValue(KxString dataset, KxString attribute, int* type)
{
  vdm_Dataset* found = FindDataset(dataset, nullptr);
  if (!found) return nullptr;
  const std::string wanted = VdmKitText(attribute);
  char* block = nullptr;
  VdmEachAttribute(found, [&](vdm_Attribute* a, const char* name, int length, int kind) {
    if (wanted != name) return false;
    // The parentheses set the block to zero. The caller owns it and must free it with delete[];
    // the getters below hold it in a unique_ptr of an array for that reason.
    block = new char[VdmAttributeBytes(length, kind)]();
    vdm_AttributeValue(a, block);
    if (type) *type = kind;
    return true;
  });
  // Null covers both a missing dataset and a missing attribute, and type is then not written. The
  // getters start their own type at 0, which matches none of the value types they accept.
  return block;
}

bool MqVdmAccessLayer::GetAttributeFloat(KxString dataset, KxString attribute, float* value)
{
  int type = 0;
  std::unique_ptr<char[]> block(GetAttributeValue(dataset, attribute, &type));
  if (!block || type != 2) return false;
  if (value) *value = VdmAttributeFloat(block.get());
  return true;
}

bool MqVdmAccessLayer::GetAttributeString(KxString dataset, KxString attribute, KxString& value)
{
  int type = 0;
  std::unique_ptr<char[]> block(GetAttributeValue(dataset, attribute, &type));
  if (!block || type != 3) return false;
  value = KxString(block.get());
  return true;
}

// --- The model. ---

bool MqVdmAccessLayer::ReadModelSizes(int* numNodes, int* numElements, int* numElementNodes,
                                      KxIntArray& elementShapes)
{
  vdm_DataFun* dataFun = GetDataFun();
  int nodes = 0, elements = 0;
  if (dataFun) {
    vdm_DataFunGetNumEntities(dataFun, 1, &nodes);
    vdm_DataFunGetNumEntities(dataFun, 4, &elements);
  }
  // The counts are handed out before the shapes are read, so they are set even when the method
  // then answers false. The number of element nodes is written on success only. Without a table
  // both counts are 0.
  if (numNodes) *numNodes = nodes;
  if (numElements) *numElements = elements;
  if (!ReadArrayDataset(u"ELEM.SHAP.E", elementShapes)) return false;
  if (numElementNodes) *numElementNodes = GetDatasetLength(u"ELEM.NODE.EL");
  return true;
}

KxIntArray& MqVdmAccessLayer::GetElementPartIds(KxIntArray& partIds)
{
  vis_Connect* connect = GetConnect();
  int n = 0;
  if (connect) vis_ConnectNumber(connect, 4, &n);
  // The array is emptied even when there is no mesh, so that an empty result means no elements.
  // Entry i belongs to the element with kit index i + 1.
  partIds.Free();
  if (n < 1 || !partIds.Alloc(n, -1, true)) return partIds;
  vis_ConnectElemAssocArray(connect, 3, partIds.GetData());
  return partIds;
}

KxString MqVdmAccessLayer::GetPartName(int partId)
{
  vis_Connect* connect = GetConnect();
  // All names are fetched at the first question and kept, as finding the parts means a pass over
  // every element. EndModel and Close empty the map, which makes the next question collect them
  // anew. A mesh without elements leaves it empty.
  if (m_partNames.empty() && connect) {
    KxIntArray ids;
    GetElementPartIds(ids);
    ids.RemoveDuplicates();
    for (int i = 0; i < ids.GetCount(); i++) {
      char name[96] = "";
      // Part id 0 has no name in the kit.
      if (ids[i] != 0) vis_ConnectPartName(connect, ids[i], name);
      m_partNames.emplace(ids[i], KxString(name));
    }
  }
  auto it = m_partNames.find(partId);
  // A part that is unknown and one that has no name get the same substitute, for example "Part 7"
  // for id 7.
  if (it == m_partNames.end() || it->second.IsEmpty())
    return KxString::Formatted("Part %d", partId);
  return it->second;
}

int MqVdmAccessLayer::GetElementIndex(int elementId)
{
  // Translates a user id to the kit's index, which starts at 1. The element queries below take
  // positions from 0, so the two differ by one. The 0 of Find becomes -1 here.
  const int index = m_elemIdToIndex.Find(elementId);
  return index > 0 ? index : -1;
}

namespace {

// 1-based kit index of a 0-based element, 0 when the connectivity has no such element.
int VdmElementIndex(vis_Connect* connect, int element)
{
  int n = 0;
  if (connect) vis_ConnectNumber(connect, 4, &n);
  return element >= 0 && element < n ? element + 1 : 0;
}

}  // namespace

int MqVdmAccessLayer::GetElementNumNodes(int element)
{
  vis_Connect* connect = GetConnect();
  const int index = VdmElementIndex(connect, element);
  if (!index) return 0;
  int n = 0;
  vis_ConnectElemNum(connect, 1, index, &n);
  return n;
}

bool MqVdmAccessLayer::GetElementCounts(int element, int* numNodes, int* numFaces, int* numEdges)
{
  vis_Connect* connect = GetConnect();
  const int index = VdmElementIndex(connect, element);
  if (!index) return false;
  TakeKitErrorMessage(nullptr);
  int nodes = 0, faces = 0, edges = 0;
  vis_ConnectElemNum(connect, 1, index, &nodes);
  vis_ConnectElemNum(connect, 3, index, &faces);
  vis_ConnectElemNum(connect, 2, index, &edges);
  // Asked once for the three calls together: if any of them was reported, none of the counts is
  // handed out. The capture was emptied before the first one.
  if (TakeKitErrorMessage(nullptr)) return false;
  if (numNodes) *numNodes = nodes;
  if (numFaces) *numFaces = faces;
  if (numEdges) *numEdges = edges;
  return true;
}

bool MqVdmAccessLayer::GetElementNodes(int element, KxIntArray& nodes)
{
  vis_Connect* connect = GetConnect();
  const int index = VdmElementIndex(connect, element);
  const int n = GetElementNumNodes(element);
  if (!index || n < 1) return false;
  int most = 0;
  vis_ConnectMaxElemNode(connect, &most);
  // The kit writes the list without being told its size, so it gets room for the largest element
  // of the mesh. The caller's array is emptied only after the read succeeded.
  std::vector<int> list(size_t(std::max(n, most)), 0);
  TakeKitErrorMessage(nullptr);
  int count = 0;
  vis_ConnectElemNode(connect, index, &count, list.data());
  if (TakeKitErrorMessage(nullptr)) return false;
  nodes.Free();
  if (!nodes.Alloc(n, -1, true)) return false;
  // From the kit's indices to positions from 0: the nodes 5 and 9 become 4 and 8.
  for (int i = 0; i < n; i++) nodes[i] = list[size_t(i)] - 1;
  return true;
}

// --- Results. ---

void MqVdmAccessLayer::FreeResultState()
{
  // The pointers are set to null after they are ended, so that this may run at any time and
  // repeatedly. LoadState relies on it both to make room and to clean up after a failure.
  if (m_pState) vis_StateEnd(m_pState);
  if (m_pSystemState) vis_StateEnd(m_pSystemState);
  if (m_pResultRequest) vis_RPropEnd(m_pResultRequest);
  m_pState = m_pSystemState = nullptr;
  m_pResultRequest = nullptr;
}

bool MqVdmAccessLayer::LoadState(KxString datasetName)
{
  int index = -1;
  vdm_Dataset* dataset = FindDataset(datasetName, &index);
  if (!dataset) return false;
  // The dataset is looked up before this, so an unknown name leaves the state loaded earlier in
  // place. From here on a failure leaves no state at all.
  FreeResultState();
  m_pResultRequest = vis_RPropBegin();
  m_pState = vis_StateBegin();
  if (!m_pResultRequest || !m_pState) {
    FreeResultState();
    return false;
  }
  vis_StatePre(m_pState, 4);
  int entityType = 0, subtype = 0;
  vdm_DatasetGetEntType(dataset, &entityType, &subtype);
  vis_StateSetObject(m_pState, 2070, GetGridFun());
  vis_RPropDef(m_pResultRequest, entityType, subtype);
  // The index ties the request to the dataset found above; the entity type and subtype alone could
  // fit several.
  vis_RPropSetDatasetIndex(m_pResultRequest, index);
  // A load the kit could not finish leaves the state's values undefined (zeros where the
  // library read nothing): it fails, with the kit's word for why.
  TakeKitErrorMessage(nullptr);
  vdm_LManLoadState(m_pLMan, m_pState, m_pResultRequest);
  if (FailedKitRead("MqVdmAccessLayer::LoadState()", datasetName)) {
    FreeResultState();
    return false;
  }
  return true;
}

bool MqVdmAccessLayer::LoadedDataStatus(int n, const int* indices, int* status) const
{
  if (!m_pState || n < 1 || !indices || !status) return false;
  vis_StateDataStat(m_pState, n, indices, status);
  return true;
}

std::vector<int> MqVdmAccessLayer::EntitiesWithData(const KxIntArray& entityIds, bool idsAreUserIds,
                                                    int entityType) const
{
  // Starts at 1, so without a loaded state every entity counts as having data. With a state, an id
  // that leads to no entity gets 0, because k is below 1 and the kit is not asked.
  std::vector<int> status(size_t(std::max(0, entityIds.GetCount())), 1);
  if (!m_pState) return status;
  for (int i = 0; i < entityIds.GetCount(); i++) {
    const int k = KitIndex(&entityIds, i, idsAreUserIds, entityType);
    int stat = 0;
    if (k >= 1) vis_StateDataStat(m_pState, 1, &k, &stat);
    status[size_t(i)] = stat != 0;
  }
  return status;
}

void MqVdmAccessLayer::LoadSystemState(vis_RProp* request)
{
  LoadRotationAngles(m_pLMan, m_pSystemState, request);
}

void MqVdmAccessLayer::LoadRotationAngles(vdm_LMan* lman, vis_State* target, vis_RProp* request)
{
  if (!request || !target) return;
  int present = 0;
  // Value 20 of the request is optional and names the dataset with the rotation angles. Without
  // it, or when no dataset of that name exists, the method returns quietly and target stays as it
  // was.
  vis_RPropValueFlag(request, 20, &present);
  if (!present) return;
  char name[256] = "";
  vis_RPropValueString(request, 20, name);
  int index = -1;
  vdm_Dataset* dataset = FindDataset(KxString(name), &index);
  if (!dataset) return;
  int entityType = 0, subtype = 0;
  vdm_DatasetGetEntType(dataset, &entityType, &subtype);
  // A request of its own, so that the one the result was loaded with is not redefined. It is
  // needed only for the load and ended right after it.
  vis_RProp* angles = vis_RPropBegin();
  if (!angles) return;
  vis_RPropDef(angles, entityType, subtype);
  vis_RPropSetDatasetIndex(angles, index);
  vdm_LManLoadState(lman, target, angles);
  vis_RPropEnd(angles);
}

void MqVdmAccessLayer::TurnToGlobal(vis_State* state, int dataType, const MqVdmSystems& systems,
                                    vdm_LMan* lman, vis_RProp* request, vis_State** systemState)
{
  int system = -1;
  vis_StateGetSystem(state, &system);
  // System 1 is turned by the coordinate systems of the single entities, system 2 by rotation
  // angles from a second dataset. Values in any other system are left as they are, and their
  // derive setting is not touched either.
  if (system != 1 && system != 2) return;
  vis_StateSetObject(state, 2070, systems.gridFun);
  if (system == 1) {
    vis_StateSetHashTable(state, 2100, systems.coordSystems);
    if (systems.elemData) vis_StateSetHashTable(state, 2540, systems.elemData);
    vis_StateSetObject(state, 2110, systems.systemIds);
  } else {
    // An earlier helper state is ended before a new one is made. The new one stays with the
    // caller, for TransformStateToGlobal in m_pSystemState until FreeResultState, because the
    // state being turned keeps referring to it.
    if (*systemState) vis_StateEnd(*systemState);
    *systemState = vis_StateBegin();
    if (*systemState) {
      vis_StateSetObject(*systemState, 2070, systems.gridFun);
      LoadRotationAngles(lman, *systemState, request);
      vis_StateSetObject(state, 2091, *systemState);
    }
  }
  vis_StateTransform(state, 0, nullptr);
  // Set once more after the turn, so that the values are delivered in the dataset's own type.
  vis_StateSetDerive(state, dataType);
}

bool MqVdmAccessLayer::InNodeSystems(vis_State* state)
{
  // Every vector the nodes give in their own output systems (reactions, loads, velocities,
  // grid point forces at the element nodes ...) is turned as the displacements are: one
  // result in basic axes beside another in the nodes' axes, under names that say neither,
  // would read as one system.
  int system = 0, systemType = 0, numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetSystem(state, &system);
  vis_StateGetSystemType(state, &systemType);
  vis_StateGetDef(state, &numEntities, &parent, &child, &dataType);
  // Values on the nodes themselves qualify in system 1 or 2. Values on elements qualify only when
  // they are given at element nodes, lie in system 1 and their system type is 1; element stresses
  // in the element's own axes do not pass and are left to the other tests in ReadResult.
  if (parent == 1) return system == 1 || system == 2;
  return system == 1 && child != 0 && systemType == 1;
}

bool MqVdmAccessLayer::TransformStateToGlobal(vis_State* state, int entityType, int dataType)
{
  // Values at the element nodes that lie in the nodes' systems are turned by those.
  int systemType = 0;
  vis_StateGetSystemType(state, &systemType);
  // Decides which set of systems applies. Element-node values in the nodes' systems count as nodal
  // here, although their parent is the element. Nodes get no element table, and TurnToGlobal
  // leaves it out when it is null.
  const bool nodes = entityType == 1 || systemType == 1;
  const MqVdmSystems systems = {GetGridFun(), nodes ? m_pNodeCoordSystems : m_pElemCoordSystems,
                                nodes ? nullptr : m_pElemDataTable,
                                nodes ? m_pNodeSystemIds : m_pElemSystemIds};
  TurnToGlobal(state, dataType, systems, m_pLMan, m_pResultRequest, &m_pSystemState);
  return true;
}

vis_State* MqVdmAccessLayer::MapStateToNodes(vis_Connect* connect, vis_State* state)
{
  int numNodes = 0;
  if (connect) vis_ConnectNumber(connect, 1, &numNodes);
  int n = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(state, &n, &parent, &child, &dataType);
  vis_State* nodes = vis_StateBegin();
  if (!nodes) return nullptr;
  // The node state holds what the source holds: the kit maps only between states of
  // one data type.
  vis_StateDef(nodes, numNodes, 1, 0, dataType);
  vis_StateSetParami(nodes, 7, 8);
  vis_StateSetObject(nodes, 2070, GetGridFun());
  vis_StateSetDerive(nodes, dataType);
  // Averages the section that is selected in the source at this moment, so ReadResult chooses the
  // layer before it calls this. The new state belongs to the caller, who ends it with
  // vis_StateEnd.
  vis_StateMap(nodes, state, nullptr);
  vis_StateSetSection(nodes, 0);
  return nodes;
}

int MqVdmAccessLayer::KitIndex(const KxIntArray* entityIds, int i, bool idsAreUserIds,
                               int entityType) const
{
  if (!entityIds) return i + 1;
  // Without a list the position itself counts, so 0 gives 1. A position from 0 is moved by one, 41
  // to 42; a user id is looked up in the node or element map. 0 means there is no such entity, and
  // INT_MAX is refused because adding one would overflow.
  const int id = (*entityIds)[i];
  if (!idsAreUserIds) return id >= 0 && id < INT_MAX ? id + 1 : 0;
  return (entityType == 1 ? m_nodeIdToIndex : m_elemIdToIndex).Find(id);
}

bool MqVdmAccessLayer::CountEntityValues(vis_State* state, vis_Connect* connect,
                                         const KxIntArray& entityIds, bool idsAreUserIds,
                                         int entityType, int childType, int* total,
                                         KxIntArray& counts)
{
  const int numIds = entityIds.GetCount();
  counts.Free();
  if (numIds > 0) counts.Alloc(numIds, -1, true);
  int c = 0;
  if (m_pState) vis_StateGetDeriveNum(m_pState, &c);
  int numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(state, &numEntities, &parent, &child, &dataType);
  long long sum = 0;
  // If the counts could not be allocated, the loop is not entered. ReadResult recognises that case
  // by the length of counts and reports the failure.
  for (int i = 0; i < numIds && counts.GetCount() == numIds; i++) {
    const int k = KitIndex(&entityIds, i, idsAreUserIds, entityType);
    int n = 0, points = 0, sections = 0;
    const bool known = k >= 1 && k <= numEntities;
    if (known) vis_StateDataNum(state, k, &n, &points, &sections);
    // An entity without stored values still gets its place, so that the output stays in step with
    // the ids. With 6 components it takes 6 values, or 6 * 8 = 48 on an element of 8 nodes when
    // the values lie at element nodes. An unknown id takes 6.
    if (n <= 0) {
      n = c;
      if (entityType != 1 && childType != 0 && known && connect) {
        int nodes = 0;
        vis_ConnectElemNodeSize(connect, k, &nodes);
        n = c * nodes;
      }
    }
    counts[i] = n;
    sum += n;
  }
  // The sum is kept in 64 bits, and -1 says that it does not fit an array. ReadResult treats any
  // negative total as an error.
  if (total) *total = sum > INT_MAX ? -1 : int(sum);
  return true;
}

bool MqVdmAccessLayer::ReadResult(int resultSectionId, const VdmResultInfo& info,
                                  VdmResultSectionSet* sections, KxFloatArray& values,
                                  const KxIntArray* entityIds, KxIntArray* offsets,
                                  bool idsAreUserIds, bool mapToNodes, int component, int stride)
{
  // One component of each item is picked from the stream only where no entity positions
  // are asked for.
  if (offsets || stride < 1 || component >= stride) component = -1;
  // The order of the following steps matters: load, check the kind of data, choose the layer, turn
  // to global axes, average to the nodes, and then count and copy. Each works on the state the one
  // before has left.
  ClearError();
  if (!LoadState(info.sDatasetName))
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error loading state from dataset %s", ~info.sContent);
  int numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(m_pState, &numEntities, &parent, &child, &dataType);
  // Lets the types 0, 1, 2, 5 and those from 9 on pass. They are refused before any memory is
  // sized by them.
  if (dataType < 0 || (dataType >= 3 && dataType <= 8 && dataType != 5))
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error reading result from dataset %s. Data type %d is unhandled.",
                    ~info.sContent, dataType);
  if (parent != 1 && parent != 4)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error loading state from dataset %s.  Only results on nodes and elements "
                    u"are handled.",
                    ~info.sContent);
  if (parent == 4 && child != 0 && child != 1)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error loading state from dataset %s. Element subtype must be None or Node.",
                    ~info.sContent);
  vis_StateSetDerive(m_pState, dataType);
  const VdmResultSectionInfo* layer = nullptr;
  if (sections) {
    layer = sections->FindSectionLayer(resultSectionId);
    if (!layer)
      return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                      u"Error reading result");
  }
  // A layer offered by number lies at another run on each element: its section is picked
  // element by element below; the elements are counted on their first one, which every
  // element of layers has. Averaged to the nodes, one section of every element would be
  // taken.
  if (layer && layer->bByNumber && mapToNodes)
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error reading result");
  // Sections count from 1 in the kit and 0 means none chosen, so the layer at index 2 is section
  // 3. For a layer offered by number this is just the starting value, replaced for each element
  // while it is read.
  vis_StateSetSection(m_pState, !layer ? 0 : layer->bByNumber ? 1 : layer->iLayer + 1);
  const KxString& name = info.sDatasetName;
  // Turning comes before averaging, because values of neighbouring elements can be averaged at a
  // node only when they are given in the same axes.
  if ((dataType == 2 && (name.StartsWith(u"S.") || name.StartsWith(u"E."))) ||
      name.StartsWith(u"D.N") || name.StartsWith(u"D.I.N") || InNodeSystems(m_pState))
    TransformStateToGlobal(m_pState, parent, dataType);
  vis_Connect* connect = GetConnect();
  int entityType = parent;
  vis_State* source = m_pState;
  std::unique_ptr<vis_State, void (*)(vis_State*)> mapped(nullptr, vis_StateEnd);
  if (mapToNodes) {
    entityType = 1;
    // Owned here and ended on every return; source just points to it. The entity type becomes that
    // of nodes, so the ids are looked up in the node map from now on.
    mapped.reset(MapStateToNodes(connect, m_pState));
    if (!mapped)
      return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                      u"Error loading state from dataset %s", ~info.sContent);
    source = mapped.get();
  }
  int sourceEntities = 0, sourceParent = 0, sourceChild = 0, sourceType = 0;
  vis_StateGetDef(source, &sourceEntities, &sourceParent, &sourceChild, &sourceType);
  // Only positions are taken against the first ones; a displacement result is the file's.
  const bool fromCoordinates =
      m_bDisplacementFromCoordinates && info.ieResType == 3 && IsPositionDataset(info.sDatasetName);
  // Decides whether an entity without data reads as kVdmUndefined; otherwise its values come out
  // as 0. Results with ieResType 3 are exempt and keep their zeros.
  const bool checkData = (m_bCaseDirectory || m_bUndefinedWithoutData ||
                          (m_bElementUndefinedWithoutData && parent == 4)) &&
                         info.ieResType != 3;
  // Every entity of a state without points or sections delivers one run of values of the
  // same length: read them in one pass.
  int sectionFlag = 0;
  vis_StateGetSectFlag(source, &sectionFlag);
  // ReadWholeState neither picks layers, checks for data nor subtracts coordinates, so each of
  // these sends the request down the path by entity, as does a list of ids.
  if (!entityIds && sourceChild == 0 && !sectionFlag && !layer && !checkData && !fromCoordinates)
    return ReadWholeState(source, info, values, offsets, component, stride);
  // Without ids: every entity of what is read (the nodes, when averaged to them).
  KxIntArray allIds;
  if (!entityIds) {
    if (sourceEntities > 0 && allIds.Alloc(sourceEntities, -1, true))
      for (int i = 0; i < sourceEntities; i++) allIds[i] = i;
    entityIds = &allIds;
    idsAreUserIds = false;
  }
  KxIntArray counts;
  int total = 0;
  CountEntityValues(source, connect, *entityIds, idsAreUserIds, entityType, child, &total, counts);
  const int numIds = entityIds->GetCount();
  // The number of floats to allocate: all of them, or one for each item when a component is
  // picked. For a total of 12, stride 6 and component 2 it is 2. A negative total is caught in the
  // next condition, before anything is allocated.
  const long long kept = component < 0 ? total : VdmComponentCount(total, stride, component);
  if (total < 0 || counts.GetCount() != numIds || (kept > 0 && !values.Alloc(int(kept), -1, true)))
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error reading result from dataset %s.", ~info.sContent);
  if (kept == 0) values.Free();
  if (offsets) {
    offsets->Free();
    if (numIds > 0 && !offsets->Alloc(numIds, -1, true))
      return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                      u"Error reading result from dataset %s.", ~info.sContent);
  }
  KxVectorArray initial;
  if (fromCoordinates && !ReadArrayDataset(u"X.N", initial)) return false;
  // An entity may deliver fewer values than counted (none stored): the rest reads 0.
  int most = 0, points = 0, mostSections = 0;
  vis_StateDataDims(source, &most, &points, &mostSections);
  std::vector<float> scratch, run;
  // Entity i's n values into at.
  auto fill = [&](int i, float* at, int n) {
    // Writes exactly n values for each entity, whatever happens, because the next one starts n
    // further on. An id without an entity, a layer the element lacks and, where asked for, missing
    // data are filled with kVdmUndefined.
    const int k = KitIndex(entityIds, i, idsAreUserIds, entityType);
    if (k < 1 || k > sourceEntities) {
      VdmFillUndefined(at, n);
      return;
    }
    if (layer && entityType != 1) {
      // An element beyond the section records has no section of this layer.
      const VdmResultSectionInfo* element = sections->GetSection(k - 1);
      // -1 means that this element has no such layer: it has no section record, its kind of
      // section differs, or it has too few layers. With layer index 4 an element of 3 layers is
      // left undefined instead of showing another layer's values.
      const int run = !element                              ? -1
                      : layer->bByNumber                    ? layer->GetRunOf(*element)
                      : element->iKind != layer->iKind      ? -1
                      : layer->iLayer < element->iNumLayers ? layer->iLayer
                                                            : -1;
      if (run < 0) {
        VdmFillUndefined(at, n);
        return;
      }
      // The same layer number can lie at a different run on the next element, so the section is
      // selected again for each one before its data are asked for.
      if (layer->bByNumber) vis_StateSetSection(source, run + 1);
    }
    if (checkData) {
      int stat = 0;
      vis_StateDataStat(source, 1, &k, &stat);
      if (!stat) {
        VdmFillUndefined(at, n);
        return;
      }
    }
    int delivered = 0, entityPoints = 0, entitySections = 0;
    vis_StateDataNum(source, k, &delivered, &entityPoints, &entitySections);
    // Only when the counts agree may the kit write straight into the output. Otherwise it writes
    // into scratch, which is large enough for either count, and n values are copied: for an entity
    // that delivers none of 6 expected values, these are six zeros.
    if (delivered == n) {
      vis_StateData(source, 1, &k, at);
    } else {
      scratch.assign(size_t(std::max(std::max(delivered, most), n)), 0.0f);
      if (delivered > 0) vis_StateData(source, 1, &k, scratch.data());
      std::memcpy(at, scratch.data(), size_t(n) * sizeof(float));
    }
    // Brings the values of nine-node quadrilaterals stored row by row into the program's node
    // order. It needs a full set of values at the element nodes, and is skipped for results
    // already averaged to nodes.
    if (entityType == 4 && sourceChild == 1 && delivered == n &&
        std::binary_search(m_rowOrderQuads.begin(), m_rowOrderQuads.end(), k))
      StateValuesToProgramQuad9(entityPoints, entitySections, at, n);
    // Turns a position into a displacement: x = 1.5 now and x = 1.0 in the dataset X.N give 0.5.
    // Nodes beyond the end of X.N keep their position, as there is nothing to subtract.
    if (fromCoordinates && n >= 3 && k <= initial.GetCount()) {
      const KxVector& x = initial[k - 1];
      at[0] -= x.x;
      at[1] -= x.y;
      at[2] -= x.z;
    }
  };
  float* out = values.GetData();
  if (component >= 0) {
    // The sink counts positions across all entities, so items are told apart by stride no matter
    // how many values each entity adds.
    VdmComponentSink sink(out, kept, stride, component);
    for (int i = 0; i < numIds; i++) {
      // Reused for all entities and at least one long, so that data() points to real storage even
      // for a count of 0.
      run.resize(size_t(std::max(counts[i], 1)));
      fill(i, run.data(), counts[i]);
      sink.Put(run.data(), counts[i]);
    }
    return true;
  }
  int p = 0;
  for (int i = 0; i < numIds; i++) {
    // The start of each entity in values: counts of 6, 48 and 6 give 0, 6 and 54. There is no
    // closing entry; the end of the last entity is the length of values.
    if (offsets) (*offsets)[i] = p;
    const int n = counts[i];
    fill(i, out + p, n);
    p += n;
  }
  return true;
}

bool MqVdmAccessLayer::ReadWholeState(vis_State* state, const VdmResultInfo& info,
                                      KxFloatArray& values, KxIntArray* offsets, int component,
                                      int stride)
{
  int n = 0, parent = 0, child = 0, dataType = 0, c = 0;
  vis_StateGetDef(state, &n, &parent, &child, &dataType);
  vis_StateGetDeriveNum(state, &c);
  const long long all = (long long)(n > 0 ? n : 0) * (c > 0 ? c : 0);
  // One component of each value kept, or every value with the offsets of the entities.
  const bool one = component >= 0 && all > 0;
  // The product was formed in 64 bits, so a result too large for an array is still seen as such in
  // the test against INT_MAX.
  const long long total = one ? VdmComponentCount(all, stride, component) : all;
  // Storage that holds exactly the values (the caller's own block) is filled where it
  // stands.
  if (total == 0 || values.GetCapacity() != total) values.Free();
  if (offsets && !one) offsets->Free();
  if (total > INT_MAX || (total > 0 && !values.Alloc(int(total), -1, true)) ||
      (offsets && !one && n > 0 && !offsets->Alloc(n, -1, true)))
    return SetError(KX_LOC("MqVdmAccessLayer::ReadResult()"), KX_ERR_FILE_READ,
                    u"Error reading result from dataset %s.", ~info.sContent);
  if (total == 0) return true;
  if (one) {
    // The entities in runs through a small buffer, each run's component kept.
    VdmComponentSink sink(values.GetData(), total, stride, component);
    // Limits the buffer to 4096 entities, since the full set of values may be far larger than the
    // one component kept. For 10000 entities the runs are 4096, 4096 and 1808 long.
    const int chunk = 4096;
    std::vector<int> ids(size_t(std::min(n, chunk)));
    std::vector<float> run(ids.size() * size_t(c));
    for (int first = 1; first <= n; first += chunk) {
      const int m = std::min(chunk, n - first + 1);
      for (int i = 0; i < m; i++) ids[size_t(i)] = first + i;
      vis_StateData(state, m, ids.data(), run.data());
      sink.Put(run.data(), (long long)m * c);
    }
    return true;
  }
  std::vector<int> ids(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) ids[size_t(i)] = i + 1;
  vis_StateData(state, n, ids.data(), values.GetData());
  // Every entity has the same c values here, so the starts need no counting. The product stays
  // within int, as the total was checked against INT_MAX.
  if (offsets)
    for (int i = 0; i < n; i++) (*offsets)[i] = i * c;
  return true;
}

bool MqVdmAccessLayer::ReadElementNodeResultAtNodes(const KxString& name, KxFloatArray& values)
{
  ClearError();
  // Accepts only names whose suffix is ".EL". Without an open file there is no reader object and
  // the answer is false, in both cases with the error record cleared and nothing added.
  if (GetDatasetEntityKind(name) != 3 || !m_pElementResults) return false;
  return m_pElementResults->ReadResultAtNodes(name, values);
}

// --- Names. ---

namespace {

// Display names of the kit's result quantities by root code.
constexpr const char16_t* kVdmResultNames[184] = {
    u"Position",                         // 0
    u"Displacement",                     // 1
    u"External Applied Force",           // 2
    u"Reaction Force",                   // 3
    u"Velocity",                         // 4
    u"Acceleration",                     // 5
    u"Heat Flux",                        // 6
    u"Voltage",                          // 7
    u"Density",                          // 8
    u"Viscosity",                        // 9
    u"Conductivity",                     // 10
    u"Mach Number",                      // 11
    u"Stream Function",                  // 12
    u"Entropy",                          // 13
    u"Mass Flux",                        // 14
    u"Temperature",                      // 15
    u"Film Coefficient",                 // 16
    u"",                                 // 17
    u"",                                 // 18
    u"Pressure",                         // 19
    u"",                                 // 20
    u"Electric Potential",               // 21
    u"Electric Charge",                  // 22
    u"Magnetic Potential",               // 23
    u"Reaction Current",                 // 24
    u"Mass Flow",                        // 25
    u"Volume",                           // 26
    u"Volume Flux",                      // 27
    u"Unknown",                          // 28
    u"Velocity Divergence",              // 29
    u"Strain",                           // 30
    u"Rotary Inertia",                   // 31
    u"Density Gradient",                 // 32
    u"Momentum",                         // 33
    u"Time",                             // 34
    u"Stress",                           // 35
    u"Identifier",                       // 36
    u"Velocity Gradient",                // 37
    u"User Selected Variable",           // 38
    u"Thickness",                        // 39
    u"Stiffness",                        // 40
    u"Reaction Charge",                  // 41
    u"Scalars",                          // 42
    u"Heat Gradient",                    // 43
    u"Thermal Energy Error",             // 44
    u"External Applied Charge",          // 45
    u"Energy Density",                   // 46
    u"Solution Dependent Variable",      // 47
    u"View Factor",                      // 48
    u"Damping",                          // 49
    u"Frequency",                        // 50
    u"Strain Energy Density",            // 51
    u"Stiffness Matrix",                 // 52
    u"Mass Matrix",                      // 53
    u"Load Vector",                      // 54
    u"Order",                            // 55
    u"Area",                             // 56
    u"Length",                           // 57
    u"Radius",                           // 58
    u"Number",                           // 59
    u"Kinetic Energy Density",           // 60
    u"Damage",                           // 61
    u"Distance",                         // 62
    u"Temperature 1st Time Derivative",  // 63
    u"Thermal Energy",                   // 64
    u"Conductivity Matrix",              // 65
    u"Capacitance Matrix",               // 66
    u"Failure Index",                    // 67
    u"Code Check Value",                 // 68
    u"Void Ratio",                       // 69
    u"Temperature Gradient",             // 70
    u"Pressure Coefficient",             // 71
    u"",                                 // 72
    u"Pressure Gradient",                // 73
    u"Pressure 1st Time Derivative",     // 74
    u"Pressure 2st Time Derivative",     // 75
    u"Mass",                             // 76
    u"Heat Generated",                   // 77
    u"",                                 // 78
    u"Electric Field",                   // 79
    u"Electric Flux",                    // 80
    u"Reaction Heat Flow",               // 81
    u"Magnetic Flux",                    // 82
    u"Magnetic Field",                   // 83
    u"Current Density",                  // 84
    u"Turbulent Kinetic Energy",         // 85
    u"Turbulent Energy Dissipation",     // 86
    u"Concentration",                    // 87
    u"Enthalpy",                         // 88
    u"Specific Heat",                    // 89
    u"Porosity",                         // 90
    u"Enthalpy Rate",                    // 91
    u"",                                 // 92
    u"Heat Flow",                        // 93
    u"Stress and Moment Resultant",      // 94
    u"Strain and Curvature",             // 95
    u"",                                 // 96
    u"Kinetic Energy",                   // 97
    u"Strain Energy",                    // 98
    u"",                                 // 99
    u"Energy",                           // 100
    u"",                                 // 101
    u"Separation",                       // 102
    u"",                                 // 103
    u"",                                 // 104
    u"Closure",                          // 105
    u"",                                 // 106
    u"",                                 // 107
    u"Status",                           // 108
    u"Reaction Mass Flow",               // 109
    u"External Applied Mass Flow",       // 110
    u"",                                 // 111
    u"",                                 // 112
    u"",                                 // 113
    u"",                                 // 114
    u"",                                 // 115
    u"Stress Error Density",             // 116
    u"Strain Energy Error",              // 117
    u"",                                 // 118
    u"External Applied Heat Flow",       // 119
    u"Direction Cosine Matrix",          // 120
    u"Element Force",                    // 121
    u"Element Displacement",             // 122
    u"Y Plus",                           // 123
    u"U Tau",                            // 124
    u"Strain Energy Percent",            // 125
    u"Kinetic Energy Percent",           // 126
    u"Dominant Fluid Phase",             // 127
    u"",                                 // 128
    u"Contact Penetration",              // 129
    u"Contact Displacement",             // 130
    u"",                                 // 131
    u"",                                 // 132
    u"",                                 // 133
    u"",                                 // 134
    u"",                                 // 135
    u"",                                 // 136
    u"",                                 // 137
    u"",                                 // 138
    u"Safety Factor",                    // 139
    u"Fatigue Damage",                   // 140
    u"Fatigue Damage Direction",         // 141
    u"Fatigue Life",                     // 142
    u"Quality Index",                    // 143
    u"Gap",                              // 144
    u"Element Nodal Forces",             // 145
    u"Element Nodal Fluxes",             // 146
    u"Strength Safety Factor",           // 147
    u"Fatigue Safety Factor",            // 148
    u"",                                 // 149
    u"Mu Lambda",                        // 150
    u"Mu Turbulent",                     // 151
    u"Body Force",                       // 152
    u"Wall Shear",                       // 153
    u"Vorticity",                        // 154
    u"",                                 // 155
    u"Sound Level",                      // 156
    u"Rotation Angle Vector",            // 157
    u"Volume of Fluid",                  // 158
    u"Eddy Viscosity",                   // 159
    u"Roughness",                        // 160
    u"Force",                            // 161
    u"Convection Coefficient",           // 162
    u"Power",                            // 163
    u"Intensity",                        // 164
    u"Traction",                         // 165
    u"External Applied Current",         // 166
    u"Prandtl Number",                   // 167
    u"Turbulent Distance",               // 168
    u"Reynolds Number",                  // 169
    u"Radiance",                         // 170
    u"Fluence",                          // 171
    u"RC Product",                       // 172
    u"Power Density",                    // 173
    u"Water Accumulation",               // 174
    u"Turbulent Specific Dissipation",   // 175
    u"Thermal Energy Density",           // 176
    u"Strength Ratio",                   // 177
    u"Deleted Entities",                 // 178
    u"Margin of Safety",                 // 179
    u"Moment",                           // 180
    u"Rotation",                         // 181
    u"Translation",                      // 182
    u"Force",                            // 183
};

}  // namespace

KxString MqVdmAccessLayer::GetResultNameByCode(int code)
{
  // The position in the table is the code, so an entry must keep its place and gaps are held by
  // empty texts. Code 35 gives "Stress"; code 17 and any code outside the table give an empty
  // text, which callers have to treat as no name.
  if (code < 0 || code >= int(sizeof kVdmResultNames / sizeof kVdmResultNames[0]))
    return KxString(u"");
  return KxString(kVdmResultNames[code]);
}

KxString MqVdmAccessLayer::GetResultName(const KxString& datasetName)
{
  vdm_Dataset* dataset = FindDataset(datasetName, nullptr);
  if (!dataset) return KxString(u"");
  TakeKitErrorMessage(nullptr);
  // Starts outside the table, so that a root the kit does not write leads to an empty name and not
  // to entry 0.
  int root = -1;
  vdm_DatasetGetRoot(dataset, &root);
  if (TakeKitErrorMessage(nullptr)) return KxString(u"");
  return GetResultNameByCode(root);
}

KxString MqVdmAccessLayer::GetSectionName(int position, int kind)
{
  // The position runs through all layers, and the remainder tells the place within one. In kind 3
  // position 4 is 4 % 3 = 1, "Mid"; in kind 11 position 7 is 7 % 5 = 2, also "Mid". Kinds with one
  // place per layer ignore the position.
  if (position < 0) return KxString(u"Unknown Section");
  switch (kind) {
    case 1:
      return KxString(u"Mid");
    case 2:
      return KxString(position % 2 ? u"Top" : u"Bot");
    case 3: {
      static const char16_t* const names[3] = {u"Bot", u"Mid", u"Top"};
      return KxString(names[position % 3]);
    }
    case 5:
    case 9:
      return KxString(position % 2 ? u"Mid" : u"Bot");
    case 6:
    case 10:
      return KxString(position % 2 ? u"Top" : u"Mid");
    case 7:
      return KxString(u"Bot");
    case 8:
      return KxString(u"Top");
    case 11: {
      static const char16_t* const names[5] = {u"Bot", u"Bot-Mid", u"Mid", u"Mid-Top", u"Top"};
      return KxString(names[position % 5]);
    }
    default:
      return KxString(u"Unknown Section");
  }
}

bool MqVdmAccessLayer::IsLayeredSectionKind(int kind)
{
  // Kinds 9 and 10 have section names above but do not count as layered here, so the two switches
  // must not be merged.
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
      return true;
    default:
      return false;
  }
}

void MqVdmAccessLayer::SplitSectionEntry(int entry, int* kind, int* numLayers)
{
  // The kind sits in the bits above the lowest 24, the number of layers in those 24: 0x03000004 is
  // kind 3 with 4 layers.
  if (kind) *kind = entry >> 24;
  if (numLayers) *numLayers = entry & 0xFFFFFF;
}

// --- Developer dumps. ---

namespace {

int VdmLastSeparator(const KxString& text)
{
  // Accepts both kinds of slash, whichever comes last. Without one the answer is -1, and the
  // caller's folder becomes empty and the name the whole text.
  return std::max(text.Find(u'/', -1, false), text.Find(u'\\', -1, false));
}

// The words of a pattern text: they end at a blank, a tab or a comma.
std::vector<std::string> VdmPatternWords(const KxString& patterns)
{
  std::vector<std::string> words;
  std::string word;
  // The blank added at the end closes the last word, so it needs no treatment after the loop. "S.*
  // E.*,D.N" gives three words, and several separators in a row give no empty ones.
  for (char c : VdmKitText(patterns) + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

// A text of the system's or the kit's (UTF-8) as a string of the program's.
KxString VdmUtf8Text(const std::string& text)
{
  return KxStringFromUTF8(text.c_str(), int(text.size()));
}

// Appends the exchange file at path to out; with skipHeader its first line (the file
// header, which the first word's part already holds) is left out. False with the cause
// when the file cannot be read; a write of out that fails shows in its error mark.
bool VdmAppendExport(const std::string& path, FILE* out, bool skipHeader, std::string* cause)
{
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    *cause = std::strerror(errno);
    return false;
  }
  if (skipHeader)
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {}
  char buffer[65536];
  bool wrote = true;
  for (size_t n; wrote && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;)
    wrote = std::fwrite(buffer, 1, n, out) == n;
  const bool read = !std::ferror(in);
  // The cause is read before the file is closed, because fclose may change errno.
  if (!read) *cause = std::strerror(errno);
  std::fclose(in);
  return read;
}

}  // namespace

KxString MqVdmAccessLayer::MakeDumpFileName(const KxString& path, const KxString& outputFile,
                                            int subLibrary)
{
  const bool output = !outputFile.IsBlank();
  KxString base = output ? outputFile : path;
  // A quoted path reads as the path itself.
  base.Remove(u'"');
  const int separator = VdmLastSeparator(base);
  const KxString folder = base.Left(separator + 1);
  KxString name = base.Mid(separator + 1);
  KxString extension;
  // Taken from the name without its folder, so a point in a folder name does not count.
  // "run/model.dat" with no output file gives "run/model.txt", and "run/model_sublib_2.txt" for
  // sub-library 2. The output file "out/x.lis" keeps its extension: "out/x_sublib_2.lis".
  const int point = name.Find(u'.', -1, false);
  if (point >= 0) {
    extension = name.Mid(point);
    name = name.Left(point);
  }
  if (!output) extension = KxString(u".txt");
  const KxString suffix =
      subLibrary > 0 ? KxString::Formatted(u"_sublib_%d", subLibrary) : KxString(u"");
  return folder + name + suffix + extension;
}

bool MqVdmAccessLayer::DumpLibrary(const KxString& fileName, vdm_DataFun* table,
                                   bool withAttributes, bool exportData, const KxString& patterns,
                                   int subLibrary)
{
  static const char* const where = "MqVdmAccessLayer::DumpLibrary()";
  if (!table) return false;
  // A new file, which takes the place of one at the name only when the dump went in whole.
  KxFile dump;
  if (!dump.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE)) {
    const KxError* error = dump.GetErrorRecord();
    return SetError(KX_LOC(where), KX_ERR_FILE_OPEN,
                    error ? error->GetMessage() : KxString(u"Cannot write ") + fileName);
  }
  FILE* out = dump.GetFileHandle();
  vdm_LMan* lman = vdm_LManBegin();
  if (!lman) {
    dump.Discard();
    return SetAllocError(KX_LOC(where));
  }
  // The dump uses a manager of its own on the caller's table, so its settings do not reach
  // m_pLMan. The table may be that of the open file and has to stay usable after this manager is
  // ended.
  vdm_LManSetObject(lman, 6003, table);
  if (subLibrary > 0) vdm_DataFunLibDataset(table, 1, subLibrary);
  // Why the export failed, when it did (the dump is then not written).
  KxString failure;
  if (!exportData) {
    if (withAttributes) vdm_LManSetParami(lman, 3, 1);
    // The kit prints its table of contents to its print stream; the one it had comes
    // back whatever happens, so that nothing later lands in the dump file.
    FILE* before = vsy_GetPrintFile();
    vsy_SetPrintFile(out);
    vdm_LManTOC(lman, "*");
    vsy_SetPrintFile(before == stdout ? nullptr : before);
  } else {
    // The exporter writes a file of its own for each call: each word's datasets go to a
    // temporary file whose records are appended here, the file header once.
    std::vector<std::string> words = VdmPatternWords(patterns);
    if (words.empty()) words.push_back("*");
    std::string why;
    const std::string temporary = platform::MakePrivateTempFile("dump", "", &why);
    if (temporary.empty()) failure = VdmUtf8Text(why);
    // A failure ends the loop at once, also one from making the temporary file, in which case no
    // word is exported.
    for (size_t w = 0; failure.IsEmpty() && w < words.size(); ++w) {
      TakeKitErrorMessage(nullptr);
      vdm_LManExport(lman, words[w].c_str(), temporary.c_str());
      const int code = vdm_LManError(lman);
      KxString message;
      TakeKitErrorMessage(&message);
      // A library without datasets adds nothing; any other failure of the export (the
      // temporary folder full, a dataset that cannot be read) fails the dump: what the
      // temporary file holds then is not the export.
      if (code == SYS_ERROR_OPERATION) continue;
      if (code) {
        failure =
            KxString::Formatted(u"the export of %s failed: %s", ~VdmUtf8Text(words[w]), ~message);
        break;
      }
      std::string cause;
      // The header is left out only when the dump already holds something. If the first word
      // matched nothing, the second one is the first to write, and its header is kept.
      if (!VdmAppendExport(temporary, out, w > 0 && std::ftell(out) > 0, &cause))
        failure = KxString::Formatted(u"the export of %s cannot be read back from %s: %s",
                                      ~VdmUtf8Text(words[w]), ~VdmUtf8Text(temporary),
                                      ~VdmUtf8Text(cause));
    }
    if (!temporary.empty()) platform::RemoveFile(temporary);
  }
  // Undoes the selection made above before the table goes back to its owner. No return lies
  // between the two calls, so a failed export passes here as well.
  if (subLibrary > 0) vdm_DataFunLibDataset(table, 2, 0);
  vdm_LManEnd(lman);
  if (!failure.IsEmpty()) {
    dump.Discard();
    return SetError(KX_LOC(where), KX_ERR_FILE_IO, u"Cannot write %s: %s", ~fileName, ~failure);
  }
  // A write of the dump that failed (a full disk, the size limit) is named by the close,
  // which then keeps the file that was there.
  if (dump.Close()) return true;
  const KxError* error = dump.GetErrorRecord();
  return SetError(KX_LOC(where), KX_ERR_FILE_IO,
                  error ? error->GetMessage() : KxString(u"Cannot write ") + fileName);
}

bool MqVdmAccessLayer::DumpOpenLibrary(KxString fileName, const KxString& patterns,
                                       bool withAttributes, bool exportData, KxString* errorText)
{
  // Works on the table of the file that is open, without choosing a sub-library. The text handed
  // to the caller is fixed; the actual cause is in the error record that DumpLibrary has set.
  if (DumpLibrary(fileName, GetDataFun(), withAttributes, exportData, patterns, 0)) return true;
  if (errorText) *errorText = KxString(u"Couldn't redirect output from stdout to the output file.");
  return false;
}

bool MqVdmAccessLayer::DumpLibraryFile(KxString path, KxString code, KxString outputFile,
                                       KxString patterns, bool withAttributes, bool exportData,
                                       int subLibrary)
{
  // Opens the file a second way, with its own table and library instance, so the file this layer
  // has open is not disturbed. An unknown code answers false without an error text.
  MqVdmDumpCode library;
  if (!MqVdmLibraryBindings::FindDumpCode(code, &library)) return false;
  // The kit's libraries open what they are given: a pipe would hold the open.
  if (const char* kind = KxFile::GetSpecialFileKind(~path))
    return SetError(KX_LOC("MqVdmAccessLayer::DumpLibraryFile()"), KX_ERR_FILE_OPEN,
                    u"%s cannot be opened: it is %s, not a regular file", ~path, ~KxString(kind));
  vdm_DataFun* table = vdm_DataFunBegin();
  if (!table) return false;
  void* instance = library.binding.create();
  if (!instance) {
    vdm_DataFunEnd(table);
    return false;
  }
  library.binding.bind(instance, table);
  // Set after the library is bound and before the open, the call they are to affect.
  if (library.flags) vdm_DataFunSetFlags(table, library.flags);
  // The dump shows what the library holds after the open, whatever the open reported,
  // unless the file could not be opened at all, or the open refused it and left nothing
  // behind: there is nothing to show then, and an empty dump would pass for an empty file.
  TakeKitErrorMessage(nullptr);
  vdm_DataFunOpen(table, 0, VdmKitPath(path).c_str(), library.libraryType);
  const int openError = vdm_DataFunError(table);
  // Counted only for errors other than a file that cannot be opened. It decides between going on
  // and giving up: an open that reported an error but left 12 datasets is dumped, one that left
  // none is refused.
  int held = 0;
  if (openError && openError != SYS_ERROR_FILE) {
    vdm_Library* directory = nullptr;
    vdm_DataFunGetLibrary(table, &directory);
    if (directory) vdm_LibraryGetNumDatasets(directory, &held);
  }
  KxString message;
  const bool failedOpen =
      (openError == SYS_ERROR_FILE || (openError && held == 0)) && TakeKitErrorMessage(&message);
  if (failedOpen) {
    vdm_DataFunEnd(table);
    library.binding.end(instance);
    return SetError(KX_LOC("MqVdmAccessLayer::DumpLibraryFile()"), KX_ERR_FILE_OPEN,
                    u"%s cannot be opened: %s", ~path, ~message);
  }
  bool ok = true;
  if (subLibrary >= 0) {
    ok = DumpLibrary(MakeDumpFileName(path, outputFile, subLibrary), table, withAttributes,
                     exportData, patterns, subLibrary);
  } else {
    ok = DumpLibrary(MakeDumpFileName(path, outputFile, 0), table, withAttributes, exportData,
                     patterns, 0);
    vdm_Library* directory = nullptr;
    vdm_DataFunGetLibrary(table, &directory);
    // A negative sub-library number asks for everything: the main library first, then one file for
    // each dataset that matches. The index of the dataset serves both as the sub-library number
    // and in the file name.
    std::unique_ptr<KxIntArray> remeshes(SearchDatasets(KxString(u"REMESH.L:*"), directory));
    for (int i = 0; remeshes && i < remeshes->GetCount(); ++i) {
      const int n = (*remeshes)[i];
      // The dump stands in front of the logical and, so the remaining sub-libraries are still
      // written after one has failed, and the failure is kept in ok.
      ok = DumpLibrary(MakeDumpFileName(path, outputFile, n), table, withAttributes, exportData,
                       patterns, n) &&
           ok;
    }
  }
  // Close, then the table, then the instance: the table is bound to the instance and closes the
  // file through it, so the instance has to last longest.
  vdm_DataFunClose(table);
  vdm_DataFunError(table);
  vdm_DataFunEnd(table);
  library.binding.end(instance);
  // What closing may have reported is dropped, so that the next reader in the process does not
  // take it for its own failure.
  TakeKitErrorMessage(nullptr);
  return ok;
}
