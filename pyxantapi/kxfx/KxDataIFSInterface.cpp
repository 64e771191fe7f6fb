/*
 * Makes a surface reader's face set pass for a solver database. The adapter class answers the
 * calls of the FEM side: Init reads the whole file into the surface reader, GetMetaData describes
 * one geometry, one group and one state, and GetGeometry copies points and polygons into a node
 * group and an element group. The last two fail until Init has succeeded, since they draw on the
 * face set it leaves in the reader. The interface class and the registration functions wrap a
 * reader in this adapter and settle who deletes it when a step fails.
 */
#include "KxDataIFSInterface.h"

#include <new>

#include "KxArray.h"
#include "KxDataFEMGeometry.h"  // complete for the geometry arrays of the base
#include "KxDataManager.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxFile.h"
#include "KxIFSReaders.h"
#include "KxProgress.h"
#include "KxPyxantAPIInstance.h"

namespace {

// The solver-reader face of a surface reader: the FEM interface asks it for metadata
// and the geometry and builds the part from its element group.
class KxIFSFEMReader : public KxFEMReader {
 public:
  // The reader must not be null, because methods such as Close and GetReaderInfo use it without a
  // test. CreateInstance and BindSurfaceReader make an adapter only around a reader they have.
  explicit KxIFSFEMReader(KxIFSReader* reader) : m_pReader(reader) {}
  ~KxIFSFEMReader() override;

  KxIFSReader* GetReader() const { return m_pReader; }

  KxFEMReader* CreateInstance() override
  {
    // The new adapter gets an empty reader of the same format, not the file that is open here. If
    // only the adapter cannot be allocated, the new reader still belongs to this method and is
    // deleted.
    KxIFSReader* reader = m_pReader->CreateInstance();
    KxFEMReader* created = reader ? new (std::nothrow) KxIFSFEMReader(reader) : nullptr;
    if (!created) delete reader;
    return created;
  }
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override
  {
    // Only the first name counts, here and in Init. The count is tested first so that an empty
    // list is not indexed.
    return fileNames.GetCount() > 0 && m_pReader->IsKnownFile(fileNames[0]);
  }
  bool GetReaderInfo(KxFEMReaderInfo& info) override
  {
    info.m_sName = m_pReader->GetName();
    // The key is the name in lower case, so "3D Studio ASCII" gives "3d studio ascii"; renaming a
    // reader changes its key too.
    info.m_sKey = m_pReader->GetName().ToLower();
    info.m_sDescription = m_pReader->GetDescription();
    info.m_sFileFilter = m_pReader->GetFileFilter();
    return true;
  }
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override
  {
    m_pReader->Clear();
    m_sFileName = KxString(u"");
    return true;
  }
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;

 private:
  // A successful read holds at least one polygon, because ReadBytes refuses a face set without one
  // and clears the reader on failure. Zero polygons therefore means that nothing is open.
  bool IsRead() const { return m_pReader->GetNumPolygons() > 0; }

  KxIFSReader* m_pReader;  // owned
  KxString m_sFileName;
};

KxIFSFEMReader::~KxIFSFEMReader()
{
  delete m_pReader;
}

bool KxIFSFEMReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // Whatever was open goes first, so a failed Init leaves the adapter empty; the file name is
  // stored only once the read has succeeded.
  Close();
  if (fileNames.GetCount() < 1)
    return SetError(KX_LOC("KxIFSFEMReader::Init()"), KX_ERR_FILE_NOT_FOUND, u"No file name");
  if (!m_pReader->Read(fileNames[0]))
    return SetErrorFrom(KX_LOC("KxIFSFEMReader::Init()"), *m_pReader, u"File name '%s'",
                        ~fileNames[0]);
  m_sFileName = fileNames[0];
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxIFSFEMReader::GetMetaData(KxFRMetaData& metaData, KxProgress* progress)
{
  if (!IsRead()) return SetError(KX_LOC("KxIFSFEMReader::GetMetaData()"), KX_ERR_NO_DATA, "");
  metaData.m_iAnalysisType = 0;
  metaData.m_sAnalysisTitle = KxFile::GetFileName(m_sFileName, true);
  KxFRGeometry* geometry = new (std::nothrow) KxFRGeometry;
  KxFRGeometryGroup* group = new (std::nothrow) KxFRGeometryGroup;
  KxFRState* state = new (std::nothrow) KxFRState;
  const bool made = geometry && group && state;
  if (made) {
    // GetGeometry accepts only this ID and the state below lists it again, so the three places
    // must change together.
    geometry->m_iID = 1;
    geometry->m_sName = m_pReader->GetName();
    group->m_iID = 1;
    group->m_sName = KxFile::GetFileName(m_sFileName, false);
  }
  // Add runs only when all three objects exist. Once it succeeds the group goes with the geometry,
  // which is why the next failure path deletes the geometry but not the group.
  if (!made || geometry->m_apGroups.Add(group) < 0) {
    delete group;
    delete geometry;
    delete state;
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetMetaData()"));
  }
  if (metaData.m_apGeometries.Add(geometry) < 0) {
    delete geometry;
    delete state;
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetMetaData()"));
  }
  // One state shows the geometry; the file has no results.
  state->m_iID = 1;
  state->m_sName = KxString(u"Geometry");
  KxIntArray models, variants;
  models.Add(1);
  variants.Add(0);
  state->SetGeometries(&models, &variants);
  // By now metaData holds the geometry, so only the state is left to delete on failure.
  if (metaData.m_apStates.Add(state) < 0) {
    delete state;
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetMetaData()"));
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

bool KxIFSFEMReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                                 KxProgress* progress)
{
  if (!IsRead()) return SetError(KX_LOC("KxIFSFEMReader::GetGeometry()"), KX_ERR_NO_DATA, "");
  if (spec.m_iGeometryID != 1)
    return SetError(KX_LOC("KxIFSFEMReader::GetGeometry()"), KX_ERR_NO_DATA, "No geometry %d",
                    spec.m_iGeometryID);
  const KxIFSReader& reader = *m_pReader;
  KxFRNodeGroup* nodes = new (std::nothrow) KxFRNodeGroup;
  if (!nodes || !data.AddNodeGroup(nodes)) {
    delete nodes;
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetGeometry()"));
  }
  // The group already belongs to data here, so this failure and the later ones return without
  // deleting it.
  if (!nodes->Allocate(reader.GetNumPoints(), false))
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetGeometry()"));
  const float* xyz = reader.GetPoints();
  for (int i = 0; i < reader.GetNumPoints(); i++)
    nodes->SetCoordinate(i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);

  KxFRElementGroup* elements = new (std::nothrow) KxFRElementGroup;
  if (!elements || !data.AddElementGroup(elements)) {
    delete elements;
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetGeometry()"));
  }
  // The group filter is honoured by leaving the only group empty.
  const KxIntArray* filter = spec.GetFilter();
  // The only group has index 0. Without a filter it is filled; with a filter that lacks 0 the call
  // still succeeds, and the nodes stored above remain.
  if (filter && filter->Find(0) < 0) return true;
  // Triangles and quadrilaterals stay as they are; a larger polygon becomes a fan.
  long long numElements = 0, length = 0;
  // Allocate needs the final sizes, so this pass must count exactly what the second one adds. A
  // quadrilateral counts as 1 element with 4 entries, a hexagon as 4 triangles with 12. The sums
  // are 64 bits wide so that they can be compared with the int range before they are narrowed.
  for (int p = 0; p < reader.GetNumPolygons(); p++) {
    const int n = reader.GetPolygonSize(p);
    numElements += n <= 4 ? 1 : n - 2;
    length += n <= 4 ? n : 3LL * (n - 2);
  }
  if (numElements > 0x7fffffff || length > 0x7fffffff ||
      !elements->Allocate(int(numElements), int(length), 0, false, true))
    return SetAllocError(KX_LOC("KxIFSFEMReader::GetGeometry()"));
  elements->m_iNodeGroupIndex = 0;
  elements->m_bMergeNodes = reader.GetMergePoints();
  int e = 0, k = 0;
  // Both counters run on across calls: e is the next element, k the next free connectivity entry.
  // The start must be stored before the corners move k; a triangle followed by a quadrilateral
  // gets the starts 0 and 3 and leaves k at 7.
  auto add = [&](int type, const int* corners, int count) {
    elements->SetType(e, type);
    elements->SetStartIndex(e++, k);
    for (int c = 0; c < count; c++) elements->SetConnectivityAt(k++, corners[c]);
  };
  for (int p = 0; p < reader.GetNumPolygons(); p++) {
    const int* polygon = reader.GetPolygon(p);
    const int n = reader.GetPolygonSize(p);
    if (n <= 4) {
      // AddPolygon keeps no polygon with fewer than three corners, so n is 3 or 4 here.
      add(n == 3 ? 2 : 4, polygon, n);
      continue;
    }
    // Corner 0 is shared by the whole fan: corners 0 to 4 give (0,1,2), (0,2,3) and (0,3,4), which
    // are the n - 2 triangles counted above.
    for (int t = 1; t + 1 < n; t++) {
      const int corners[3] = {polygon[0], polygon[t], polygon[t + 1]};
      add(2, corners, 3);
    }
  }
  if (!elements->GenerateIDs(1)) return SetAllocError(KX_LOC("KxIFSFEMReader::GetGeometry()"));
  KxProgressSetPercent(progress, 100);
  return true;
}

// The reader binding of a new interface: the adapter owning the surface reader, or null
// (the surface reader deleted) when it cannot be allocated.
KxFEMReader* BindSurfaceReader(KxIFSReader* reader)
{
  if (!reader) return nullptr;
  KxFEMReader* bound = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxIFSFEMReader(reader);
  if (!bound) delete reader;
  return bound;
}

}  // namespace

KxDataIFSInterface::KxDataIFSInterface(KxIFSReader* reader, int interfaceType,
                                       KxPyxantAPIInstance* instance)
    : KxDataFEMInterface(BindSurfaceReader(reader), interfaceType, instance)
{
  SetClassName("KxDataIFSInterface");
}

KxDataIFSInterface::~KxDataIFSInterface() {}

KxIFSReader* KxDataIFSInterface::GetIFSReader() const
{
  // The cast relies on the constructor handing the base class only what BindSurfaceReader returns:
  // a KxIFSFEMReader or null.
  const KxIFSFEMReader* bound = static_cast<const KxIFSFEMReader*>(GetFEMReader());
  return bound ? bound->GetReader() : nullptr;
}

KxDataInterface* KxDataIFSInterface::CreateInterface(KxPyxantAPIInstance* instance)
{
  KxIFSReader* own = GetIFSReader();
  KxIFSReader* reader = own ? own->CreateInstance() : nullptr;
  if (!reader) return nullptr;
  KxDataIFSInterface* created = KxAllocationFailsNow()
                                    ? nullptr
                                    : new (std::nothrow)
                                          KxDataIFSInterface(reader, GetInterfaceType(), instance);
  // The constructor has not run in this case, so nobody has taken over the reader and it is
  // deleted here.
  if (!created) {
    delete reader;
    return nullptr;
  }
  // Here the constructor ran but the reader could not be bound. BindSurfaceReader has deleted it
  // already, so deleting it again would be a double delete.
  if (!created->GetIFSReader()) {
    delete created;
    return nullptr;
  }
  created->CopySettings(*this);
  return created;
}

bool KxRegisterSurfaceInterface(int surfaceType, KxPyxantAPIInstance* instance)
{
  // A missing instance or manager becomes a null directory, which the other overload answers with
  // false.
  KxDataManager* manager = instance ? instance->GetDataManager() : nullptr;
  return KxRegisterSurfaceInterface(surfaceType,
                                    manager ? manager->GetInterfaceDirectory() : nullptr, instance);
}

bool KxRegisterSurfaceInterface(int surfaceType, KxDataInterfaceDirectory* directory,
                                KxPyxantAPIInstance* instance)
{
  if (!directory) return false;
  KxIFSReader* reader = KxCreateSurfaceReader(surfaceType);
  if (!reader) return false;
  KxDataIFSInterface* created =
      KxAllocationFailsNow() ? nullptr
                             : new (std::nothrow) KxDataIFSInterface(reader, surfaceType, instance);
  if (!created) {
    delete reader;
    return false;
  }
  // Until AddInterface succeeds the new interface is still owned here, hence the delete on
  // refusal.
  if (!created->GetIFSReader() || !directory->AddInterface(created)) {
    delete created;
    return false;
  }
  return true;
}
