// The direct reader of d3plot state databases (MqDynaReader) and its parser
// (MqDynaAccess). A database is a family of files next to the one opened: a head file
// with the control words and a geometry, numbered continuations that hold further
// states, and letter heads that start a new (adaptive) geometry. The parser finds and
// orders the family, detects the word size, byte order and number coding, reads words
// across the files as one sequence, scans the state records at Init and reads geometry
// and results on demand; it keeps no file open between two calls.
//
// Sizes and offsets are 64-bit, so members of 2 GiB and more work. Control words are
// checked before use: a negative count or a size that cannot be indexed refuses the
// file's control data. A family is refused at open, naming the file and the word, when
// its control words announce data the reader does not read (extra header words, mass
// scaling), extra values that their records cannot hold, or states that do not fit the
// files (a state running past its file, times going back, a missing member).
#ifndef MQDYNAREADER_H
#define MQDYNAREADER_H

#include <cstdio>  // the open family file
#include <memory>  // the owned records of a family file
#include <vector>  // family files and state table

#include "KxArray.h"      // material and rigid-shell lists, state times
#include "KxError.h"      // base class of the parser
#include "KxString.h"     // paths and title
#include "MqFEMReader.h"  // base class of the reader

class KxFRElementGroup;
class KxFRNodeGroup;
class KxFRResult;
class KxFRResultBlock;
class KxFRDisplacementBlock;
struct KxFRElementProperty;
struct KxFRResultSection;
class KxFRState;
template <class T>
class KxFRList;
struct KxFRResultSpec;

// The control data of one family file: its title and 60 integers. Positions 0 to 36 hold
// the file's control words 10 to 46; 37 to 53 are zero but for position 47, which holds
// word 57 (EXTRA, the count of extra header words, which the reader refuses); then
// NUMRBE, MATTYP, MDLOPT, ISTRN, NUMMAT and the index of the family file it was read from.
struct MqDynaControlData {
  KxString m_sTitle;
  int m_aiData[60] = {};

  int Word(int fileWord) const { return m_aiData[fileWord - 10]; }
  int NDIM() const { return Word(15); }
  int NUMNP() const { return Word(16); }
  int NGLBV() const { return Word(18); }
  int IT() const { return Word(19); }
  int IU() const { return Word(20); }
  int IV() const { return Word(21); }
  int IA() const { return Word(22); }
  int NEL8() const { return Word(23); }
  int NV3D() const { return Word(27); }
  int NEL2() const { return Word(28); }
  int NV1D() const { return Word(30); }
  int NEL4() const { return Word(31); }
  int NV2D() const { return Word(33); }
  int NEIPH() const { return Word(34); }
  int NEIPS() const { return Word(35); }
  int MAXINT() const { return Word(36); }
  int NARBS() const { return Word(39); }
  int NELT() const { return Word(40); }
  int NV3DT() const { return Word(42); }
  int IOSHL(int k) const { return Word(42 + k); }  // k from 1 to 4
  int EXTRA() const { return Word(57); }
  int NUMRBE() const { return m_aiData[54]; }
  int MATTYP() const { return m_aiData[55]; }
  int MDLOPT() const { return m_aiData[56]; }
  int ISTRN() const { return m_aiData[57]; }
  int NUMMAT() const { return m_aiData[58]; }
  int FileIndex() const { return m_aiData[59]; }

  // Words of the header before the geometry: NUMMAT + 66 with material types, else 64.
  long long GetHeaderLength() const;
  long long GetGeometryWords() const;
  // Header plus geometry plus NARBS; -1 when that lies beyond `fileWords`. The header
  // length goes to `header` when given.
  long long GetGeometryEnd(long long fileWords, long long* header) const;
  long long GetStateWords() const;
  // Counts not negative, dimension 2 or 3, rigid shells within the shells, and every
  // count small enough that the blocks made from it can be indexed.
  bool IsValid() const;
  int GetNumElements() const { return NEL8() + NELT() + NEL2() + NEL4(); }
};

// One member of a family, with what is cached for it until the parser is cleared.
struct MqDynaFamilyFile {
  MqDynaFamilyFile() = default;
  MqDynaFamilyFile(const MqDynaFamilyFile& other);
  MqDynaFamilyFile& operator=(const MqDynaFamilyFile& other);
  MqDynaFamilyFile(MqDynaFamilyFile&&) = default;
  MqDynaFamilyFile& operator=(MqDynaFamilyFile&&) = default;

  KxString m_sPath;
  long long m_llSize = 0;
  int m_iSequence = 0;   // the digits of the name's suffix, 0 without
  bool m_bHead = false;  // no digits: the file starts a geometry
  std::unique_ptr<MqDynaControlData> m_pControlData;
  std::unique_ptr<KxIntArray> m_paiMaterials;
  std::unique_ptr<KxIntArray> m_paiRigidShells;
};

struct MqDynaStateEntry {
  KxString m_sPath;      // the file holding the state
  KxString m_sHeadPath;  // the head file holding its geometry
  float m_fTime = 0;
  long long m_llGeometryStart = 0;  // header length of the head file, in words
  long long m_llStateStart = 0;     // word index of the state's time in its file
  long long m_llStateSize = 0;      // words per state
  int m_iSequence = 0;
  int m_iFileIndex = 0;
  int m_iHeadIndex = 0;
  bool m_bFirstOfGeometry = false;
  int m_iGeometryNumber = 0;
};

class MqDynaAccess : public KxErrorBase {
 public:
  MqDynaAccess();
  ~MqDynaAccess() override;
  MqDynaAccess(const MqDynaAccess&) = delete;
  MqDynaAccess& operator=(const MqDynaAccess&) = delete;

  // Word format codes: 0 and 1 four-byte integers or floats, 2 and 3 eight-byte integers
  // or floats, 4 not a d3plot file. Detected from word 15 (NDIM, 2 to 5).
  static int DetectWordFormat(const KxString& path, int* wordSize, bool* swap);
  static int WordSizeOfFormat(int format) { return format == 2 || format == 3 ? 8 : 4; }
  // Whether the file is a d3plot head file: a word format, the file-type word 11 (1, 5
  // or 11), a release word 13 of four characters (or zero) in integer-coded files, and
  // control counts that are valid and whose header the file holds. Files of other
  // solvers that happen to hold 2 to 5 at word 15 are refused.
  static bool IsHeadFile(const KxString& path);

  // --- family files ---
  int FindFamilyFiles(const KxString& basePath);
  // Tests the member's path against the base and fills its size, sequence number and
  // head flag.
  static bool IsFamilyMember(MqDynaFamilyFile& member, const KxString& base);
  // Whether a belongs after b in family order.
  static bool FamilyFileAfter(const MqDynaFamilyFile& a, const MqDynaFamilyFile& b,
                              const KxString& base);
  static void SortFamilyFiles(MqDynaFamilyFile* files, int count, const KxString& base);

  // --- word reading across the family ---
  // Reads n words from the open file's position into `destination` (kind 0: floats,
  // kind 1: 32-bit integers), continuing in the following files; the file index and
  // the open file follow. The number of words delivered; 0 for a format outside 0..3.
  static long long ReadWords(void* destination, long long n, const MqDynaFamilyFile* files,
                             int* fileIndex, int fileCount, FILE** file, int format, bool swap,
                             int kind);
  static long long ReadFloats(float* destination, long long n, const MqDynaFamilyFile* files,
                              int* fileIndex, int fileCount, FILE** file, int format, bool swap);
  static long long ReadInts(int* destination, long long n, const MqDynaFamilyFile* files,
                            int* fileIndex, int fileCount, FILE** file, int format, bool swap);
  // Opens at `wordOffset` of file `fileIndex`, reads and closes.
  static long long ReadWordsAt(void* destination, const MqDynaFamilyFile* files, int fileIndex,
                               int fileCount, long long wordOffset, long long n, int format,
                               bool swap, int kind);
  static long long ReadFloatsAt(float* destination, const MqDynaFamilyFile* files, int fileIndex,
                                int fileCount, long long wordOffset, long long n, int format,
                                bool swap);
  static long long ReadIntsAt(int* destination, const MqDynaFamilyFile* files, int fileIndex,
                              int fileCount, long long wordOffset, long long n, int format,
                              bool swap);
  // The file at a family position (an offset past a file's end continues in the next),
  // opened and positioned; null when the family ends or the file cannot be opened.
  static FILE* OpenFamilyAt(const MqDynaFamilyFile* files, int fileCount, int* fileIndex,
                            long long* byteOffset);
  static bool AdvanceInFamily(const MqDynaFamilyFile* files, int fileCount, long long step,
                              int* fileIndex, long long* byteOffset, FILE** file);

  // --- control data and state table ---
  // Frees the family, its caches and the state table; every field back to its start.
  void Clear();
  // Opens the database: format, family, state scan. False without an error of its own
  // when the file is no d3plot file, has no family member or unreadable control data;
  // 1400 when it holds neither a state nor a complete geometry.
  bool Init(const KxString& path);
  bool ReadControlData(int fileIndex, MqDynaControlData& record);
  KxString GetTitle() const { return m_sTitle; }
  static void TitleFromBytes(const unsigned char bytes[40], KxString& title);
  static void TitleFromFloats(const float words[10], KxString& title);
  // The state times of one file, scanned from word `start` in steps of `step` words.
  static int ScanStateTimes(const MqDynaFamilyFile* files, int fileIndex, int fileCount,
                            long long step, long long start, int format, bool swap, bool* continues,
                            KxFloatArray* times);
  // False with 1400 when the family does not hold what the control data says: a state
  // that runs past its file without a continuation, a state time below the one before
  // it, or a continuation member missing from the numbering.
  bool ScanStates();
  // The control words of head file `fileIndex` that this reader cannot follow, or that
  // the records they describe cannot hold: 1400 naming the word and the file.
  bool CheckControlData(const MqDynaControlData& c, int fileIndex);

  // --- geometry and materials ---
  // Element types by the distinct node numbers of a solid: 7, 12 or 9.
  static int ClassifySolid(const int nodes[8]);
  // 1004 for a state outside the table, 1105 on a short read, 1007 for a node number
  // outside 1..NUMNP, 1002 when memory runs out.
  bool GetGeometryData(int stateID, KxFRNodeGroup* nodes, KxFRElementGroup* elements);
  // The ascending material numbers of the head file's geometry (owned by the family
  // file), built once with its rigid-shell list; null when they cannot be read (1007
  // when more shells are rigid than the file announces).
  const KxIntArray* GetPartProperties(int headIndex);

  // --- results ---
  bool AddResultInfos(KxFRList<KxFRResult>& results);
  bool AddResultInfo(KxFRList<KxFRResult>& results, int id, const char16_t* name, int kind,
                     int components, int mapping, const KxIntArray* sections);
  static int GetResultLocation(int id);
  int GetResultComponents(int id) const;
  static bool HasSolidResult(const MqDynaControlData& c, int id);
  static bool HasThickShellResult(const MqDynaControlData& c, int id, int section);
  static bool HasShellResult(const MqDynaControlData& c, int id, int section);
  static long long SolidResultOffset(const MqDynaControlData& c, int id);
  static long long ThickShellResultOffset(const MqDynaControlData& c, int id, int section);
  static long long ShellResultOffset(const MqDynaControlData& c, int id, int section);
  // Word offset of the solid data in a state record.
  static long long SolidDataOffset(const MqDynaControlData& c);
  // 1004 for a state outside the table, 1006 without states or for an id without
  // values, 1105 on a short read, 1002 when memory runs out.
  bool GetNodalResultData(const KxFRResultSpec& request, KxFRResultBlock* values);
  bool GetElementResultData(const KxFRResultSpec& request, KxFRResultBlock* values);
  bool GetDisplacementData(int stateID, KxFRDisplacementBlock* block);

  // The state, result, section and property infos of the metadata.
  bool GetInfo(KxFRList<KxFRState>& states, KxFRList<KxFRResult>& results,
               KxFRList<KxFRResultSection>& sections, KxFRList<KxFRElementProperty>& properties);

  int GetWordSize() const { return m_iWordSize; }
  bool GetSwap() const { return m_bSwap; }
  int GetWordFormat() const { return m_iWordFormat; }
  int GetNumFamilyFiles() const { return int(m_aFamilyFiles.size()); }
  const MqDynaFamilyFile& GetFamilyFile(int i) const { return m_aFamilyFiles[size_t(i)]; }
  bool IsGeometryOnly() const { return m_bGeometryOnly; }
  // What the open tells the user of a family that opened without part of it (empty: none).
  KxString GetOpenWarning() const { return m_sOpenWarning; }
  long long GetFirstGeometryStart() const { return m_llFirstGeometryStart; }
  int GetNumGeometries() const { return m_iGeometries; }
  int GetNumStates() const { return int(m_aStates.size()); }
  const MqDynaStateEntry& GetState(int i) const { return m_aStates[size_t(i)]; }
  int GetBrickExtras() const { return m_iBrickExtras; }
  int GetShellExtras() const { return m_iShellExtras; }

 private:
  // The control data of the state's head file; 1004 for a state outside the table.
  bool StateControlData(int stateID, const char* function, int line, MqDynaControlData& c);
  // Reads `count` records of `record` words from word `start` of file `fileIndex`
  // and gives each record's `components` words from `offset` as floats; records whose
  // flag in `skip` is set get the undefined value and take no record in the file.
  bool ReadElementValues(int fileIndex, long long start, long long record, long long offset,
                         int count, int components, const unsigned char* skip, float* out,
                         const char* function, int openLine, int readLine);

  KxString m_sPath;
  int m_iWordSize = -1;
  bool m_bSwap = false;
  int m_iWordFormat = 4;
  std::vector<MqDynaFamilyFile> m_aFamilyFiles;
  KxString m_sTitle;
  bool m_bGeometryOnly = false;
  KxString m_sOpenWarning;
  long long m_llFirstGeometryStart = 0;
  int m_iGeometries = 0;
  std::vector<MqDynaStateEntry> m_aStates;
  int m_iBrickExtras = 0;
  int m_iShellExtras = 0;
};

class MqDynaReader : public MqFEMReader {
 public:
  MqDynaReader();
  ~MqDynaReader() override;

  KxFEMReader* CreateInstance() override;
  // The first name is a d3plot head file (MqDynaAccess::IsHeadFile).
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Replaces any open database; 1002 when the parser cannot be made, else the parser's
  // failure as the cause.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;

  MqDynaAccess* GetAccess() const { return m_pAccess.get(); }

 private:
  std::unique_ptr<MqDynaAccess> m_pAccess;
  bool m_bUnusedNodesSaid = false;  // the nodes no element uses, named at the first geometry
};

#endif
