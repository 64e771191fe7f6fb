// One animation file of a Radioss run: a binary file written per output time, holding the
// mesh (nodes, 2D facets, 3D bricks, 1D elements, parts) and the named results of that
// time. The parser scans the header and the section counts once, computes where every
// array lies, and later seeks straight to the one array a request needs; only the node
// coordinates and node IDs are kept between requests.
//
// Two format versions exist (magic 21547 and 21548; the second adds skews, a fifth 1D count
// and a per-element 1D integer array), written in either byte order. The solver writes
// 8-bit texts and one deletion byte per element; an older form has 16-bit texts and two
// bytes per element. The scan takes the layout whose walk ends exactly at the file's end. Counts come from the
// file: every array they imply is checked against the file's size (in 64 bits) before an
// offset is used, an array is allocated or a seek is made, so a damaged file fails with a
// message instead of reading past its end.
//
// Failures return false or no data and send their message to the library's debug-error
// report (KxRadiossWriteError); nothing is recorded on an error object.
#ifndef KXRADIOSSPARSER_H
#define KXRADIOSSPARSER_H

#include <cstdint>  // 64-bit offsets
#include <cstdio>   // FILE
#include <memory>   // arrays handed to the caller
#include <string>   // the last message
#include <vector>   // the result table and the caches

#include "KxString.h"  // names and titles

class KxFRResult;
class KxIntArray;
class KxStringArray;
template <class T>
class KxFRList;

// Sends one message of the parser to the debug-error report and keeps it as the thread's
// last message.
void KxRadiossWriteError(const char* message);
// The last message of KxRadiossWriteError on this thread (empty before the first).
const std::string& KxRadiossLastMessage();

// One result that a file carries, and where its values lie.
struct KxRadiossResultEntry {
  // Type codes: 2 nodal function, 3/4/1 element function of the 2D/3D/1D section,
  // 5/6/7/8 1D element/node/facet/brick masses, 101-109 the nine components of a 1D
  // tensor, 110 and 119 2D and 3D tensors, 1001 a vector, 10001 the computed displacement.
  enum : int { kComputedDisplacement = 10001, kVector = 1001 };

  int m_iType = 0;
  int64_t m_iOffset = -1;  // absolute offset of the first value; -1 when computed
  int m_iID = 0;           // position in the table
  KxString m_sName;
  int m_iLocation = 2;  // 1 node, 2 element
  int m_iNumItems = 0;
  int m_iValuesPerItem = 1;
  int m_iGroupIndex = 0;  // number of the entry within its group (vectors: which vector)
};

class KxRadiossParser {
 public:
  static const int kMagic21547 = 21547;
  static const int kMagic21548 = 21548;

  KxRadiossParser();
  ~KxRadiossParser();
  KxRadiossParser(const KxRadiossParser&) = delete;
  KxRadiossParser& operator=(const KxRadiossParser&) = delete;

  // Resets the parser, then reads the header, the counts of every present section, the
  // subset section and the materials and properties that end the file, and computes
  // every array's offset. False (with its message) on a failed
  // read or seek or when the counts imply arrays beyond the file's end; the counts read so
  // far stay.
  bool ScanFile(const KxString& fileName);

  // 3 n floats, read once and kept until the next scan; null on failure.
  const float* ReadNodeCoordinates();
  // n ints, only when the file carries IDs; read once and kept; null otherwise.
  const int* ReadNodeIDs();
  // Fills five caller-owned arrays sized for every element (the connectivity for
  // GetConnectivityLength entries): connectivity (node IDs when the file carries them,
  // else node indices), element IDs, global part index, connectivity start and element
  // type. A node index outside the node range fails its section.
  bool ReadElements(int* connectivity, int* elementIDs, int* partIndex, int* startIndex,
                    int* elementTypes);
  // The cleaned names of every part in global order and IDs 0, 1, 2, ...
  bool ReadPartNames(KxStringArray& names, KxIntArray& partIDs);
  // Three or more integer words: the leading numbers are dropped (see the .cpp).
  static KxString CleanPartName(const KxString& name);

  int GetPartCount() const { return m_iParts2D + m_iParts3D + m_iParts1D; }
  int GetNumNodes() const { return m_iNodes; }
  int GetNumElements() const { return m_iFacets + m_iBricks + m_iBeams; }
  int GetConnectivityLength() const { return 4 * m_iFacets + 8 * m_iBricks + 2 * m_iBeams; }
  int GetNumFacets() const { return m_iFacets; }
  int GetNumBricks() const { return m_iBricks; }
  int GetNumBeams() const { return m_iBeams; }
  const KxString& GetStateTitle() const { return m_sStateTitle; }
  const KxString& GetFileName() const { return m_sFileName; }
  int GetMagic() const { return m_iMagic; }
  bool IsByteSwapped() const { return m_bSwap; }
  float GetTime() const { return m_fTime; }
  bool HasIDs() const { return m_aiFlags[1] == 1; }
  // 1 for the solver's 8-bit texts, 2 for 16-bit texts; the bytes per element of the
  // deletion flags of the 2D, 3D and 1D sections follow the layout the scan chose.
  int GetCharBytes() const { return m_iCharBytes; }
  // The run's materials and properties as the file lists them at its end: the names
  // (trailing blanks removed) and the one int the file gives each.
  const std::vector<KxString>& GetMaterialNames() const { return m_asMaterialNames; }
  const std::vector<int>& GetMaterialNumbers() const { return m_aiMaterialNumbers; }
  const std::vector<KxString>& GetPropertyNames() const { return m_asPropertyNames; }
  const std::vector<int>& GetPropertyNumbers() const { return m_aiPropertyNumbers; }
  // Whether the last ScanFile succeeded.
  bool IsScanned() const { return m_bScanned; }
  int GetFlagBytes(int section) const { return m_aiFlagBytes[section]; }

  // ---- the result table ----
  // Builds the table unless it exists; false after a failed name read (the table keeps
  // the entries made until then).
  bool BuildResultTable();
  int GetNumEntries() const { return int(m_aEntries.size()); }
  const KxRadiossResultEntry* GetEntry(int position) const;
  // The entries exposed to the reader: all but the last one when the file has its own
  // "Displacement" vector and the table ends with the computed one.
  int GetVisibleEntryCount() const;
  // Position of the first exposed entry named exactly "Displacement"; -1 when none.
  int FindDisplacementEntry() const;
  // One result description per distinct name of the exposed entries.
  bool GetResultInfos(KxFRList<KxFRResult>& results);
  // Values of an entry below type 1000: node entries as stored; element entries over all
  // elements, merged from every entry of the same name and component count, the no-value
  // marker elsewhere.
  std::unique_ptr<float[]> ReadResult(int position, int* numComponents, int* numValues);
  // 3 n floats of a vector entry; the computed displacement needs the reference
  // coordinates (with their node count).
  std::unique_ptr<float[]> ReadVector(int position, const float* reference, int referenceNodes);
  // This file's coordinates minus the reference's; none when the node counts differ.
  std::unique_ptr<float[]> DeriveDisplacement(const float* reference, int referenceNodes);

  // Marker bytes set by the file set and by the table.
  bool m_bEqualMesh = false;
  bool m_bOwnDisplacement = false;
  bool m_bNewMesh = false;

  // ---- typed readers at the current position of the open file ----
  bool Open();
  void Close();
  bool SetPosition(int64_t offset);
  bool ReadInt(int* value);
  bool ReadInts(int* values, int64_t count);
  bool ReadFloats(float* values, int64_t count);
  // count characters of the file's text width (8 or 16 bits), never swapped; the text
  // ends at the first zero.
  bool ReadString(KxString& text, int count);
  bool ReadBooleans(unsigned char* values, int64_t count);
  bool ReadShorts(short* values, int64_t count);

 private:
  void Reset();
  bool ScanSections();
  bool ReadSection(int which, int* connectivity, int* elementIDs, int* partIndex, int* startIndex,
                   int* elementTypes);
  // IDs for section which, whose file IDs are not distinct (ids[0] == ids[1]): numbered
  // after the largest ID of every other section's elements (those before it as already read
  // into elementIDs, those after it as the file holds them).
  bool GenerateElementIDs(int which, const int* elementIDs, int* ids);
  bool ReadElementSlice(const KxRadiossResultEntry& entry, int components, float* values);
  bool ReadRaw(void* buffer, int64_t itemSize, int64_t count);

  FILE* m_pFile = nullptr;
  KxString m_sFileName;
  int64_t m_iFileSize = 0;
  int64_t m_iEnd = 0;  // where the walk of the sections ended
  bool m_bScanned = false;
  int m_iCharBytes = 1;
  int m_aiFlagBytes[3] = {1, 1, 1};
  int m_iMagic = 0;
  float m_fTime = 0.0f;
  int m_aiFlags[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool m_bSwap = false;
  KxString m_sStateTitle;

  // Counts.
  int m_iNodes = 0, m_iFacets = 0, m_iParts2D = 0, m_iNodalFunctions = 0, m_iFunctions2D = 0;
  int m_iVectors = 0, m_iTensors2D = 0, m_iSkews = 0;
  int m_iBricks = 0, m_iParts3D = 0, m_iFunctions3D = 0, m_iTensors3D = 0;
  int m_iBeams = 0, m_iParts1D = 0, m_iFunctions1D = 0, m_iTensors1D = 0;

  // Absolute offsets (-1 for an array the file does not have).
  int64_t m_iStart2D = 0, m_iStart3D = 0, m_iStart1D = 0, m_iStartSubsets = 0;
  int64_t m_iCoordinates = -1, m_iNodeIDs = -1, m_iNodeMasses = -1, m_iNodalValues = -1;
  int64_t m_iFunctionNames2D = -1, m_iVectorNames = -1, m_iVectorValues = -1;
  int64_t m_iTensorNames2D = -1, m_iTensorValues2D = -1;
  // Per section 0 = 2D, 1 = 3D, 2 = 1D.
  int64_t m_aiConnectivity[3] = {-1, -1, -1}, m_aiPartDefinitions[3] = {-1, -1, -1};
  int64_t m_aiPartNames[3] = {-1, -1, -1}, m_aiElementValues[3] = {-1, -1, -1};
  int64_t m_aiElementMasses[3] = {-1, -1, -1}, m_aiElementIDs[3] = {-1, -1, -1};
  int64_t m_iFunctionNames3D = -1, m_iFunctionNames1D = -1;
  int64_t m_iTensorNames3D = -1, m_iTensorValues3D = -1;
  int64_t m_iTensorNames1D = -1, m_iTensorValues1D = -1;

  std::unique_ptr<float[]> m_pfCoordinates;
  std::unique_ptr<int[]> m_piNodeIDs;
  std::vector<KxString> m_asMaterialNames, m_asPropertyNames;
  std::vector<int> m_aiMaterialNumbers, m_aiPropertyNumbers;
  std::vector<KxRadiossResultEntry> m_aEntries;
  bool m_bTableBuilt = false;
};

#endif
