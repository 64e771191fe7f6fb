// The FLUENT reader of a folder of time steps: every case file of the chosen file's folder,
// each with the data file of its name, opened by a reader of its own and presented as the
// states of one database in the folder's name order. Geometry and result requests go to
// the reader of the file whose state they name.
#ifndef MQFLUMESHMULTIFILEREADER_H
#define MQFLUMESHMULTIFILEREADER_H

#include <vector>

#include "MqFLUMeshFileReader.h"  // base class

class MqFLUMeshMultiFileReader : public MqFLUMeshFileReader {
 public:
  MqFLUMeshMultiFileReader();
  ~MqFLUMeshMultiFileReader() override;

  // Opens every "*.cas" of the first file's folder (name order, letter case ignored) and
  // the ".dat" of the same name where there is one; 1104 when one of them fails.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  // The first file's metadata with one state per file; 1400 without files, or when a
  // file's metadata lacks the load-case group entry or a state.
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // Geometry ID g is the file at position g - 1.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;

  static void CopyStateInfo(KxFRState& target, const KxFRState& source);
  int GetNumFiles() const { return int(m_apReaders.size()); }

 private:
  std::vector<MqFLUMeshFileReader*> m_apReaders;
  int m_iFirstStateID = 0;
};

#endif
