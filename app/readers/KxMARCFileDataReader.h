// The parser of a MARC post file, binary (".t16") or formatted (".t19"), classic or
// bracketed style, either byte order. Open checks the file and scans it once, keeping
// for every increment its header words, value, result lists, element sets and the file
// position of each block it passed; afterwards the mesh and the results of any increment
// are read on demand by seeking to the remembered positions.
//
// Results are small codes: 1 success; -4 a block's begin or end check failed (or an
// analysis type outside the table); -5 a bad title or header; -6 memory; -7 the result is
// not in the increment; -8 an unreadable file or a missing result; 0 a refused file.
// Messages are appended to the caller's text. Counts taken from the file are checked
// against the bytes left in the file before anything is allocated for them; a violation
// fails the read and leaves a message naming the block in GetLastMessage().
#ifndef KXMARCFILEDATAREADER_H
#define KXMARCFILEDATAREADER_H

#include <functional>
#include <memory>
#include <vector>

#include "KxArray.h"
#include "KxMARCRecords.h"
#include "KxString.h"

class KxFortranFile;
class KxProgress;

class KxMARCFileDataReader {
 public:
  KxMARCFileDataReader();
  virtual ~KxMARCFileDataReader();
  KxMARCFileDataReader(const KxMARCFileDataReader&) = delete;
  KxMARCFileDataReader& operator=(const KxMARCFileDataReader&) = delete;

  // Every member back to its empty state (the file pointer is forgotten, not deleted).
  virtual void Reset();
  virtual void OnScanStart(KxProgress* progress, const KxString& text) = 0;
  virtual void OnScanProgress(KxProgress* progress, int percent, const KxString& text) = 0;
  // Checks and scans the file handed over with SetFile; closes the parser on failure.
  virtual int Open(KxString& message, KxProgress* progress, bool* warning);

  // The parser owns the file from now on (an earlier one is deleted).
  void SetFile(KxFortranFile* file);
  KxFortranFile* GetFile() const { return m_pFile; }
  // Forgets the file without deleting it.
  KxFortranFile* ReleaseFile();
  // Form, style and byte order of a freshly opened file: 1, or -8.
  int DetectFileType();
  // Deletes the file and every record, then Reset().
  void Close();

  // ---- what the scan found ----
  bool IsBracketed() const { return m_bBracketed; }
  const KxString& GetTitle() const { return m_sTitle; }
  const KxStringArray& GetPartNames() const { return m_asPartNames; }
  int GetFirstDiePart() const { return m_iFirstDiePart; }
  int GetDieCount() const { return m_iDieCount; }
  bool HasNewMeshes() const { return m_bHasNewMeshes; }
  int GetIncrementCount() const { return int(m_increments.size()); }
  KxMARCIncrement* GetIncrement(int k) const { return m_increments[size_t(k)].get(); }
  const KxMARCResultTable& GetResultTable() const { return m_table; }
  // The message of the last on-demand read that failed on a count the file cannot hold.
  const KxString& GetLastMessage() const { return m_sLastMessage; }
  // The first-set priority switch given to the element reading (off at start).
  void SetFirstSetPriority(bool on) { m_bFirstSetPriority = on; }

  // ---- mesh ----
  // Coordinates come three floats per node (new[]; the caller takes them over).
  bool GetNodes(int k, float*& coordinates, int*& ids, int& count, float*& diePoints,
                int*& diePointIDs, int& diePointCount);
  int GetElements(int k, KxMARCElementBlock& elements, KxMARCElementBlock& dieElements);
  bool GetSetMembers(int k, int setID, KxIntArray& members);
  bool LoadDies(int k);

  // ---- results ----
  int GetScalarResult(const KxMARCResultEntry& entry, int k, float*& values, int& count);
  // Three floats per vector. The die point displacements come with the displacement
  // result (post code 1) when asked for; otherwise none.
  int GetVectorResult(const KxMARCResultEntry& entry, int k, float*& vectors, int& count,
                      float** dieDisplacements, int* dieCount);
  int GetDieDisplacements(float*& displacements, int& count);

  // ---- positioning ----
  bool NextIncrement();
  bool GoToIncrement(int k);
  int FindMeshIncrement(int k) const;
  int PositionAtBlock(int k, int block, bool enterBlock = true);
  // Places the file at a block of increment k itself (its mesh blocks only when it
  // carries a mesh); false when the block cannot be reached.
  bool SeekBlock(int k, int block);
  bool PositionAtResults(int k);
  bool PositionAtNodalResults(int k);
  bool PositionAtElementResults(int k);
  int ReadBlock(KxMARCIncrement* increment, int block, KxString* message);
  bool LocateBlock(KxMARCIncrement* increment, int block, bool* ok, KxString* message);
  bool LocateBlocks(KxMARCIncrement* increment, int first, int last);
  bool FinishSeparator();
  bool SkipBlock(KxMARCIncrement* increment, int block, KxString* message);

 protected:
  // ---- block readers ----
  int ReadHeader(KxMARCIncrement* increment, bool readTitle, KxString* message);
  int ReadHeaderBlocks(KxMARCIncrement* increment, KxString* message);
  int ReadElementPostCodes(const KxMARCIncrement* increment,
                           std::vector<KxMARCElementResult>& list);
  bool ReadIncrementValue(KxMARCIncrement* increment);
  int ReadSetNames(const KxMARCIncrement* increment, int count, KxStringArray* names,
                   KxMARCSetList* sets);
  bool AssignSetParts(const KxMARCIncrement* mesh, int elementCount, KxIntArray& parts,
                      const KxMARCElementBlock& elements);
  int AddNodalPostCodes(KxMARCIncrement* increment);
  int ReadNodalResultList(KxMARCIncrement* increment);
  int Scan(KxProgress* progress);
  void BuildResultTable();
  int BuildPartNames();
  int ReadNodeRecords(int nodes, int length, float*& values);
  int ReadNodalValues(int nodes, int code, float*& values, int& components);
  int ReadNodalVariable(int k, int index, int code, std::unique_ptr<float[]>& values, int& length,
                        int& offset, int& components);

 private:
  struct DieCounts {
    long long elements = 0, connectivity = 0, points = 0;
  };
  enum DieMode { kDieSkip, kDieNames, kDieCount, kDieCollect, kDieMap };
  bool ReadDies(const KxMARCIncrement* mesh, DieMode mode, KxStringArray* names,
                KxMARCElementBlock* block, DieCounts* counts, KxIntArray* dieParts,
                const KxMARCElementBlock* elements);
  bool ReadDie(const KxMARCIncrement* mesh, int die, DieMode mode, KxStringArray* names,
               KxMARCElementBlock* block, DieCounts* counts, KxIntArray* dieParts,
               const KxMARCElementBlock* elements);

  // Bracket checks of the bracketed style; every check passes in the classic style.
  bool BeginCheck(int block);
  bool ProbeBlock(int block);
  bool EndCheck();
  int BeginFailed(int block, KxString* message);
  int EndFailed(int block, KxString* message);
  // Formatted files: one line into the line buffer (at most 389 characters).
  bool ReadLine();
  bool SkipLines(long long n);
  bool SkipValues(long long n);
  // n integers (binary: one record); formatted: the numbers, then the rest of the line.
  bool ReadIntRec(int* values, int n);
  bool ReadFloatRec(float* values, int n);
  bool SkipRec(long long words, long long lines);
  bool ReadNameRec(KxString& name, int words);
  // False, with a message naming the block, when `count` items of at least `bytes` bytes
  // each (binary; one byte per value in formatted files) cannot be in the rest of the file.
  bool CheckCount(long long count, long long bytes, int block);
  // False, with the message, when more nodes or elements are counted than the file could
  // hold records for.
  bool FitsFile(long long count, int block);
  const KxMARCIncrement& Header() const { return *m_increments[0]; }
  int FirstWord(int word) const
  {
    return m_increments.empty() ? 0 : Header().GetHeaderWords()[word];
  }
  int NextBlock(const KxMARCIncrement* increment, int block) const;
  bool IsBlockPresent(const KxMARCIncrement* increment, int block) const;
  void EnsureElementTypes(int k);
  bool WalkTo(KxMARCIncrement* increment, int from, int target);
  bool ReadIdPoint(int& id, float point[3], bool threeD);
  bool ReadEntity12(const KxMARCIncrement* mesh, int die, int type, DieMode mode,
                    KxMARCElementBlock* block, DieCounts* counts, KxMARCDie* record);
  bool SkipRevision12Block(int block);
  bool FindText(const char* text);
  using SetVisitor = std::function<int(int, const KxString&, int, int)>;
  int WalkSets(const KxMARCIncrement* mesh, int count, const SetVisitor& visit);
  void FreeDies();

  KxMARCResultTable m_table;
  KxFortranFile* m_pFile = nullptr;
  bool m_bBracketed = false;
  KxString m_sTitle;
  KxStringArray m_asPartNames;
  int m_iFirstDiePart = 0;
  int m_iDieCount = 0;
  bool m_bHasNewMeshes = false;
  bool m_bFirstIncrementNewMesh = false;
  std::vector<std::unique_ptr<KxMARCIncrement>> m_increments;
  int m_iDiesLoadedFor = 2147483647;
  std::unique_ptr<KxMARCDie[]> m_pDies;
  int m_iDieRecords = 0;
  int m_iDiePointTotal = 0;
  int m_iElementTypesLoadedFor = 2147483647;
  int m_iElementTypeCount = 0;
  std::unique_ptr<int[]> m_piElementTypes;
  // The bracket checks' state belongs to the parser of one file: several files may be
  // open at once.
  bool m_bBlockBegun = false;
  bool m_bFirstSetPriority = false;
  KxString m_sLastMessage;
  char m_acLine[392] = {};
};

// The element type of the library for a solver element type number (21 when unknown) and
// its node count; the integration points of a solver element type.
int KxMARCMapElementType(int solverType, int* nodes);
int KxMARCIntegrationPoints(int solverType);

#endif
