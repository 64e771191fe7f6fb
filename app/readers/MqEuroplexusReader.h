// The direct reader of the solver's VTK XML output: one unstructured-grid file (".vtu")
// or a collection file (".pvd") that lists one ".vtu" file per part and timestep.
//
// Init loads every grid of the collection and files it under its state (one per distinct
// timestep, numbered in the order the collection first names them) and part. The
// metadata then has one geometry per part and the result descriptions of the first
// state's grids. Result IDs encode where a result was first met and which of its
// components is meant: part x 1000000 + grid-local id for results of 1 to 3 components;
// for more components n, the magnitude adds n x 10000 and component c adds c x 10000.
#ifndef MQEUROPLEXUSREADER_H
#define MQEUROPLEXUSREADER_H

#include <map>
#include <memory>
#include <vector>

#include "MqFEMReader.h"       // base class
#include "UnstructuredGrid.h"  // the result records

class KxError;
class KxIntArray;
class VtkXmlElement;
class VtkXmlFile;

// The process-wide state-ID counter: with `reset` it becomes start + 1, otherwise it
// counts up by one; either way the new value is returned.
int MqNextId(bool reset, int start);

class MqEuroplexusReader : public MqFEMReader {
 public:
  MqEuroplexusReader();
  ~MqEuroplexusReader() override;

  KxFEMReader* CreateInstance() override;
  // Every name has the extension ".vtu" or ".pvd" in any case; nothing is opened.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Exactly one name (otherwise false without an error). 1101 for a missing file, 1109
  // for another extension; a grid or collection that cannot be read passes its error on;
  // 1001 for a collection without a unique "Collection" or without "DataSet"; 1004 for a
  // DataSet without a part number of 0 or more.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // Nothing to do: the grids stay loaded until the reader is destroyed.
  bool Close() override;
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // 1001 when the state has no grids or no grid of the geometry's part.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  // 1001 when the state has no grid of the requested part or of the part that defines
  // the result; the grid's error when the read fails.
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  // No displacement results: nothing to read.
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;

  static void ResetStateIds();

 private:
  bool AddDataSet(const VtkXmlElement& dataSet, const KxString& folder, KxError& error);
  bool AddResultInfo(KxFRMetaData& metaData, const UnstructuredGrid::Result& result, int part,
                     const KxIntArray* parts);
  // The first grid of the state with the part number; null when none.
  UnstructuredGrid* FindGrid(int stateID, int part) const;

  std::map<double, int> m_mapTimeToState;
  std::map<int, std::vector<std::unique_ptr<UnstructuredGrid>>> m_mapStateGrids;
  std::unique_ptr<VtkXmlFile> m_pCollectionFile;
};

#endif
