// The animation files of one Radioss run: one file per output time, numbered by the last
// three characters of the name (runA001, runA002, ...). The set opened from one file holds
// that file and the later-numbered files of its folder, one parser each, in the ascending
// name order of the folder listing (the state index is the position). It tells which files
// share a mesh, which file a state's displacements are measured from, and reads a result
// of a state from that file's result table.
//
// The run's folder is listed by its path; the process's current folder is left as it is.
#ifndef KXRADIOSSFILESET_H
#define KXRADIOSSFILESET_H

#include <memory>  // owned parsers and value arrays
#include <vector>  // the parsers

#include "KxArray.h"          // the file names
#include "KxRadiossParser.h"  // one parser per file

class KxRadiossFileSet {
 public:
  KxRadiossFileSet();
  ~KxRadiossFileSet();
  KxRadiossFileSet(const KxRadiossFileSet&) = delete;
  KxRadiossFileSet& operator=(const KxRadiossFileSet&) = delete;

  // Finds the run's files, scans each and sets the mesh markers. False (with GetError)
  // when a file of the run cannot be scanned: no file is kept then.
  bool Open(const KxString& fileName);
  // The given name, then the folder's later-numbered files that are animation files.
  void FindFiles(const KxString& fileName);
  // The first word is 21547 or 21548, as stored or byte-reversed.
  static bool IsRadiossFile(const KxString& fileName);
  // Node counts, element counts or (when both carry them) node IDs differ.
  bool MeshDiffers(int i, int j);
  // The last file at or before the state that starts a new mesh; -1 when none.
  int FindReferenceFile(int state) const;
  // The values of a result of a state, with their components per item and their count
  // (items times components); null when the state or the result is unknown or the values
  // cannot be read.
  std::unique_ptr<float[]> GetResultValues(int resultID, int state, int* numComponents,
                                           int* numValues);

  int GetNumFiles() const { return int(m_apParsers.size()); }
  const KxStringArray& GetFileNames() const { return m_asFileNames; }
  // Why the last Open failed: the file and its parser's message; empty after success.
  const KxString& GetError() const { return m_sError; }
  // The parser of a state; null outside 0 .. count - 1.
  KxRadiossParser* GetParser(int state) const;

 private:
  std::vector<std::unique_ptr<KxRadiossParser>> m_apParsers;
  KxStringArray m_asFileNames;
  KxString m_sError;
};

#endif
