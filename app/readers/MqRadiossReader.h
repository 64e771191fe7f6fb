// The direct reader of a Radioss run: the animation files of one run opened as one
// database, one state per file (see KxRadiossFileSet for which files belong to the run).
// All file work goes to the file set; this class turns its answers into the reader
// records and records 1002 (allocation) or 1400 (data that cannot be read) on failure.
//
// GetMetaData must run before GetResults: it builds every file's result table. Result IDs
// are positions in a file's table, which is the same for every file of one mesh.
#ifndef MQRADIOSSREADER_H
#define MQRADIOSSREADER_H

#include <memory>  // the owned file set

#include "MqFEMReader.h"  // base class

class KxRadiossFileSet;

class MqRadiossReader : public MqFEMReader {
 public:
  MqRadiossReader();
  ~MqRadiossReader() override;

  KxFEMReader* CreateInstance() override;
  // Every name is an animation file (by its first word); an empty list is accepted.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the run of the first name; files that cannot be read stay in the set and fail
  // later. 1002 when the file set cannot be made.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  // One geometry with one part split by the element property "Part ID", one state per
  // file, the results of the first file. 1002 on a failed allocation.
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // The nodes and elements of the state's file. 1400 when they cannot be read.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  // The values of one result of one state. 1400 when none can be read.
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  // The file's own "Displacement" vector, or its coordinates minus those of the first
  // file of its mesh. 1400 when neither can be read.
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;

  KxRadiossFileSet* GetFileSet() const { return m_pFileSet.get(); }

 private:
  std::unique_ptr<KxRadiossFileSet> m_pFileSet;
};

#endif
