// The data-interface framework: every source of model and result data (the KxF and KxFx
// readers, one FEM interface per solver reader, surface-geometry readers, the
// client/server link) is a KxDataInterface. A database owns exactly one interface, opens
// it on its files and hands it data-model objects to fill. The base fixes the slot order
// and gives every optional request a harmless answer (false, 0, -1 or empty, with no
// error recorded), so a format implements only what it can deliver.
//
// The data manager keeps one prototype per interface type in a KxDataInterfaceDirectory;
// for a new database the prototypes are asked in registration order whether they know
// the files, and the first that does creates a fresh interface. The four request records
// say what a database wants loaded.
//
// The built-in interface of type 1 (KxF) lives in a higher layer; it makes itself known
// to the directory through KxDataInterfaceDirectory::SetBuiltInCreator at start-up.
#ifndef KXDATAINTERFACE_H
#define KXDATAINTERFACE_H

#include "KxArray.h"            // ID lists of the requests
#include "KxError.h"            // base class
#include "KxIntPair.h"          // query items
#include "KxOTemplateArray.h"   // the prototypes and the set geometries
#include "KxObject.h"           // base class
#include "KxResultTransform.h"  // embedded in every interface
#include "KxString.h"

class KxCutPlane;  // the scene-item classes of the frames layer, passed through
class KxCutSurface;
class KxDataDisplacements;
class KxDataElementResult;
class KxDataFEMGeometry;
class KxDataManager;
class KxDataScalarResult;
class KxDataSet;
class KxDataTensorResult;
class KxDataTransformations;
class KxDataValueCollection;
class KxDataValueRecord;
class KxDataVectorResult;
class KxDataVisibilityResult;
class KxDatabaseMetaData;
class KxDisplayCutPlane;
class KxDisplayCutSurface;
class KxDisplayIsoSurface;
class KxDisplayIsoVolume;
class KxDisplayParticleTrace;
class KxFrame;
class KxIsoSurface;
class KxIsoVolume;
class KxParticleTraceSettings;
class KxPartitioner;
class KxProgress;
class KxPropertyGroup;
class KxPyxantAPIInstance;

// What an interface reads, for file dialogs.
class KxFileTypeInfo {
 public:
  KxFileTypeInfo() : m_sName("UNKNOWN") {}
  KxFileTypeInfo(const KxString& name, const KxString& description, const KxString& filter)
      : m_sName(name), m_sDescription(description), m_sFilter(filter)
  {}

  void SetName(const KxString& name) { m_sName = name; }
  void SetDescription(const KxString& text) { m_sDescription = text; }
  // Patterns separated by ";".
  void SetFilter(const KxString& filter) { m_sFilter = filter; }
  const KxString& GetName() const { return m_sName; }
  const KxString& GetDescription() const { return m_sDescription; }
  const KxString& GetFilter() const { return m_sFilter; }

 private:
  KxString m_sName;
  KxString m_sDescription;
  KxString m_sFilter;
};

// ---- request records --------------------------------------------------------------

// The request of GetGeometry.
class KxFEMGeometrySpec {
 public:
  KxFEMGeometrySpec() = default;
  KxFEMGeometrySpec(const KxFEMGeometrySpec& other);
  KxFEMGeometrySpec& operator=(const KxFEMGeometrySpec& other);
  virtual ~KxFEMGeometrySpec();

  void SetGeometryID(int id) { m_iGeometryID = id; }
  void SetStateID(int id) { m_iStateID = id; }
  void SetModelID(int id) { m_iModelID = id; }
  int GetGeometryID() const { return m_iGeometryID; }
  int GetStateID() const { return m_iStateID; }
  int GetModelID() const { return m_iModelID; }
  // Null deletes the held list (all parts / no sets); otherwise the values are copied
  // into the record's own list. An allocation failure is reported and stores nothing.
  void SetPartIDs(const KxIntArray* ids);
  void SetSetIDs(const KxIntArray* ids);
  const KxIntArray* GetPartIDs() const { return m_paiPartIDs; }
  const KxIntArray* GetSetIDs() const { return m_paiSetIDs; }
  // Extra request data handed on with the request: a copy (Clone) is stored, null
  // deletes the held one.
  void SetPartitioner(const KxPartitioner* partitioner);
  const KxPartitioner* GetPartitioner() const { return m_pPartitioner; }
  // The frame generator's element filter mode (0, 1 or 2), passed on unchanged.
  void SetElementFilterMode(int mode) { m_iElementFilterMode = mode; }
  int GetElementFilterMode() const { return m_iElementFilterMode; }

 private:
  int m_iGeometryID = -1;
  int m_iStateID = -1;
  int m_iModelID = -1;
  KxIntArray* m_paiPartIDs = nullptr;
  KxIntArray* m_paiSetIDs = nullptr;
  KxPartitioner* m_pPartitioner = nullptr;
  int m_iElementFilterMode = 0;
};

// The request of the result getters and of GetTransformations. Holds one reference to
// its geometry.
class KxFEMResultSpec {
 public:
  KxFEMResultSpec() = default;
  KxFEMResultSpec(const KxFEMResultSpec& other);
  KxFEMResultSpec& operator=(const KxFEMResultSpec& other);
  virtual ~KxFEMResultSpec();

  void SetStateID(int id) { m_iStateID = id; }
  void SetModelID(int id) { m_iModelID = id; }
  void SetResultID(int id) { m_iResultID = id; }
  void SetResultSectionID(int id) { m_iResultSectionID = id; }
  void SetFifth(int value) { m_iFifth = value; }
  int GetStateID() const { return m_iStateID; }
  int GetModelID() const { return m_iModelID; }
  int GetResultID() const { return m_iResultID; }
  int GetResultSectionID() const { return m_iResultSectionID; }
  int GetFifth() const { return m_iFifth; }
  void SetGeometry(KxDataFEMGeometry* geometry);
  KxDataFEMGeometry* GetGeometry() const { return m_pGeometry; }

 private:
  int m_iStateID = -1;
  int m_iModelID = -1;
  int m_iResultID = -1;
  int m_iResultSectionID = -1;
  int m_iFifth = 1;  // carried unchanged (the client/server link transmits it)
  KxDataFEMGeometry* m_pGeometry = nullptr;
};

class KxDataFEMGeometryRCArray : public KxAEX<KxDataFEMGeometry*, KxARC<KxDataFEMGeometry*>, KxADP*,
                                              KxANP<KxDataFEMGeometry*, KxADP*>> {};

// The request of GetSet.
class KxFEMSetSpec {
 public:
  KxFEMSetSpec() = default;
  KxFEMSetSpec(const KxFEMSetSpec&) = delete;
  KxFEMSetSpec& operator=(const KxFEMSetSpec&) = delete;
  virtual ~KxFEMSetSpec();

  void SetSetID(int id) { m_iSetID = id; }
  int GetSetID() const { return m_iSetID; }
  // Releases the held geometries, then takes a reference on each given one.
  void SetGeometries(const KxDataFEMGeometryRCArray& geometries);
  // Takes a reference.
  void AddGeometry(KxDataFEMGeometry* geometry);
  int GetNumGeometries() const { return m_apGeometries.GetSize(); }
  KxDataFEMGeometry* GetGeometry(int index) const { return m_apGeometries.GetAt(index); }
  // The first held geometry with the ID; null when none.
  KxDataFEMGeometry* FindGeometry(int id) const;

 private:
  int m_iSetID = -1;
  KxDataFEMGeometryRCArray m_apGeometries;
};

// One item of a query: the part as (part index, part ID), the item as (item index, item
// ID), and a sub-index (a local node or face number, 255 for none).
class KxFEMQueryItem {
 public:
  KxFEMQueryItem() = default;
  KxFEMQueryItem(const KxIntPair& part, const KxIntPair& item, unsigned char subIndex = 255)
      : m_part(part), m_item(item), m_ucSubIndex(subIndex)
  {}
  KxIntPair GetPart() const { return m_part; }
  KxIntPair GetItem() const { return m_item; }
  unsigned char GetSubIndex() const { return m_ucSubIndex; }

  KxIntPair m_part;  // first: part index, second: part ID
  KxIntPair m_item;  // first: item index, second: item ID
  unsigned char m_ucSubIndex = 255;
};

class KxFEMQueryItemArray : public KxOArray<KxFEMQueryItem, const KxFEMQueryItem&> {};

// The request of Query. Holds one reference to its geometry.
class KxFEMQuerySpec {
 public:
  KxFEMQuerySpec() = default;
  KxFEMQuerySpec(const KxFEMQuerySpec& other);
  KxFEMQuerySpec& operator=(const KxFEMQuerySpec& other);
  virtual ~KxFEMQuerySpec();

  KxIntArray& GetResultIDs() { return m_aiResultIDs; }
  const KxIntArray& GetResultIDs() const { return m_aiResultIDs; }
  KxIntArray& GetStateIDs() { return m_aiStateIDs; }
  const KxIntArray& GetStateIDs() const { return m_aiStateIDs; }
  void SetResultSectionID(int id) { m_iResultSectionID = id; }
  int GetResultSectionID() const { return m_iResultSectionID; }
  // 1 scalar results, 3 vector results.
  void SetDimension(int dimension) { m_iDimension = dimension; }
  int GetDimension() const { return m_iDimension; }
  // 1 nodes, 2 to 5 element-based items, 99 none given.
  void SetItemKind(int kind) { m_iItemKind = kind; }
  int GetItemKind() const { return m_iItemKind; }
  void SetModelID(int id) { m_iModelID = id; }
  int GetModelID() const { return m_iModelID; }
  void SetGeometry(KxDataFEMGeometry* geometry);
  KxDataFEMGeometry* GetGeometry() const { return m_pGeometry; }

  bool SetItems(const KxFEMQueryItemArray& items);
  bool SetItem(const KxFEMQueryItem& item);
  void GetItems(KxFEMQueryItemArray* out) const;
  int GetNumItems() const { return m_aItems.GetSize(); }
  const KxFEMQueryItem& GetItem(int index) const { return m_aItems[index]; }

  // Turns part IDs into part indices of the geometry and item IDs into node (item kind 1)
  // or element (2 to 5) indices of the part. False, nothing changed, without geometry.
  // A part index outside the geometry is left as it is and its item is not resolved.
  bool ConvertItemIDsToIndices();
  // The answer record of an item for a result and state, without values: the keys are
  // the model ID, the result, the state, the item's part ID and its ID (its index + 1
  // when it has none), and the item's sub-index.
  KxDataValueRecord MakeValueRecord(const KxFEMQueryItem& item, int resultID, int stateID) const;

 private:
  void CopyFrom(const KxFEMQuerySpec& other);

  KxIntArray m_aiResultIDs;
  int m_iResultSectionID = -1;
  KxIntArray m_aiStateIDs;
  int m_iDimension = 1;
  int m_iItemKind = 99;
  int m_iModelID = -1;
  KxDataFEMGeometry* m_pGeometry = nullptr;
  KxFEMQueryItemArray m_aItems;
};

// ---- factory and interface ----------------------------------------------------------

class KxDataInterface;

class KxDataInterfaceFactory : public KxObject, public KxErrorBase {
 public:
  KxDataInterfaceFactory() = default;
  ~KxDataInterfaceFactory() override;

  virtual KxFileTypeInfo GetFileFilter() = 0;
  // True when the files (the first is the main file) are of this type.
  virtual bool IsKnownDatabaseType(const KxStringArray& fileNames) = 0;
  // A new, closed interface of the same type for the instance, owned by the caller,
  // with this one's settings copied; null on failure.
  virtual KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) = 0;

  int GetInterfaceType() const { return m_iInterfaceType; }
  bool GetComputeNodeAverage() const { return m_bComputeNodeAverage; }
  void SetComputeNodeAverage(bool on) { m_bComputeNodeAverage = on; }
  bool GetForceReload() const { return m_bForceReload; }
  // Copies the node-averaging flag.
  void CopySettings(const KxDataInterfaceFactory& other)
  {
    m_bComputeNodeAverage = other.m_bComputeNodeAverage;
  }

 protected:
  int m_iInterfaceType = 0;
  bool m_bComputeNodeAverage = true;
  bool m_bForceReload = false;
};

class KxDataInterface : public KxDataInterfaceFactory {
 public:
  KxDataInterface(int interfaceType, KxPyxantAPIInstance* instance);
  ~KxDataInterface() override;

  virtual bool Open(const KxStringArray& fileNames, KxProgress* progress) = 0;
  virtual bool OpenMultiFile(const KxStringArray& fileNames, KxProgress* progress);
  // Clears the open flag; derived versions release their own resources first.
  virtual bool Close();
  // Take and release the underlying file while the interface stays open.
  virtual bool OpenFile();
  virtual bool CloseFile();
  virtual bool GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress) = 0;
  virtual bool GetGeometry(const KxFEMGeometrySpec& spec, KxDataFEMGeometry* geometry,
                           KxProgress* progress);
  virtual bool GetSet(const KxFEMSetSpec& spec, KxDataSet* set, KxProgress* progress);
  virtual bool GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                         KxProgress* progress);
  virtual bool GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                         KxProgress* progress);
  virtual bool GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                               KxProgress* progress);
  virtual bool GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                             KxProgress* progress);
  virtual bool GetTensor(const KxFEMResultSpec& spec, KxDataTensorResult* result,
                         KxProgress* progress);
  virtual bool GetElementResult(const KxFEMResultSpec& spec, KxDataElementResult* result,
                                KxProgress* progress);
  virtual bool Query(const KxFEMQuerySpec& spec, KxDataValueCollection* values,
                     KxProgress* progress);
  virtual bool GetInitialGeometry();
  virtual bool GetLowResGeometry();
  virtual bool GetTransformations(const KxFEMResultSpec& spec, KxDataTransformations* result,
                                  KxProgress* progress);
  virtual bool GetProperties(KxPropertyGroup* properties);
  // Precomputed scene items of a file: a frame asks before it computes a cut plane, cut
  // surface, iso-surface or particle trace itself, passing the item's definition, the
  // frame's state ID, the item's index in the frame and the emptied display item. True
  // when the display item has been filled; false (the base: always) lets the frame
  // compute it.
  virtual bool GetCutPlane(KxFrame* frame, const KxCutPlane* plane, int stateID, int index,
                           KxDisplayCutPlane* item, KxProgress* progress);
  virtual bool GetCutSurface(KxFrame* frame, const KxCutSurface* surface, int stateID, int index,
                             KxDisplayCutSurface* item, KxProgress* progress);
  virtual bool GetIsoSurface(KxFrame* frame, const KxIsoSurface* surface, int stateID, int index,
                             KxDisplayIsoSurface* item, KxProgress* progress);
  virtual bool GetIsoVolume(KxFrame* frame, const KxIsoVolume* volume, int stateID, int index,
                            KxDisplayIsoVolume* item, KxProgress* progress);
  virtual bool GetParticleTrace(KxFrame* frame, const KxParticleTraceSettings* trace, int stateID,
                                KxDisplayParticleTrace* item, KxProgress* progress);
  // 2D plot data sets of the file.
  virtual int GetNum2DPlots();
  virtual KxString Get2DPlotName(int index);
  virtual int Get2DPlotIndex(int id);
  virtual int GetNum2DPlotXVariables(int plot);
  virtual int GetNum2DPlotYVariables(int plot);
  virtual KxStringArray Get2DPlotXVariableNames(int plot);
  virtual KxStringArray Get2DPlotYVariableNames(int plot);
  virtual KxStringArray Get2DPlotXVariableUnits(int plot);
  virtual KxStringArray Get2DPlotYVariableUnits(int plot);
  virtual bool GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                             KxFloatArray* y);
  virtual KxResultTransform* GetResultTransform() { return &m_resultTransform; }
  virtual const KxResultTransform* GetResultTransform() const { return &m_resultTransform; }

  KxPyxantAPIInstance* GetAPIInstance() const { return m_pInstance; }
  bool IsOpen() const { return m_bOpen; }

 protected:
  void SetOpen() { m_bOpen = true; }

 private:
  KxPyxantAPIInstance* m_pInstance;  // not owned
  bool m_bOpen = false;
  KxResultTransform m_resultTransform;
};

class KxDataInterfacePtrArray : public KxAEX<KxDataInterface*, KxANRC<KxDataInterface*>, KxADP*,
                                             KxANP<KxDataInterface*, KxADP*>> {};

class KxDataInterfaceDirectory {
 public:
  // Creates a built-in interface of one type for an instance; null on failure.
  typedef KxDataInterface* (*BuiltInCreator)(KxPyxantAPIInstance* instance);

  explicit KxDataInterfaceDirectory(KxDataManager* owner);
  virtual ~KxDataInterfaceDirectory();
  KxDataInterfaceDirectory(const KxDataInterfaceDirectory&) = delete;
  KxDataInterfaceDirectory& operator=(const KxDataInterfaceDirectory&) = delete;

  // The layers that hold the built-in interfaces (type 1 KxF, type 2 KxFx) register
  // their creators here (process-wide); null removes one.
  static void SetBuiltInCreator(BuiltInCreator creator, int interfaceType = 1);
  static bool HasBuiltInCreator(int interfaceType = 1);

  // Takes ownership and appends; false (the prototype stays with the caller) for null,
  // for a type already held, or when the list cannot grow.
  bool AddInterface(KxDataInterface* prototype);
  // Type 1, or type 2 when its creator is registered: creates the built-in interface and
  // adds it. Other types: false, nothing reported; a failed creation or a refused add
  // reports an allocation failure.
  bool AddInterfaceFactory(int interfaceType);
  // The type of the first prototype that recognises the files; 0 when none.
  int GetInterfaceType(const KxStringArray& fileNames) const;
  // A new interface of the type from the first prototype of that type; null when none.
  KxDataInterface* CreateInterface(int interfaceType) const;
  int GetNumInterfaces() const { return m_apPrototypes.GetSize(); }
  KxDataInterface* GetInterface(int index) const { return m_apPrototypes.GetAt(index); }
  KxDataInterface* FindInterface(int interfaceType) const;
  bool RemoveInterface(int interfaceType);
  bool RemoveAll();
  // Append, per non-empty prototype in order, its description / filter.
  void GetFileTypeDescriptions(KxStringArray* out) const;
  void GetFileTypeFilters(KxStringArray* out) const;

 private:
  int FindIndex(int interfaceType) const;

  KxDataManager* m_pOwner;  // not owned
  KxDataInterfacePtrArray m_apPrototypes;
};

#endif
