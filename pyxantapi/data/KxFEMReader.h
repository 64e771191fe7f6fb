// The contract every solver-file reader fulfils. A FEM data interface owns exactly one
// reader, calls it while the reader is open (between Init and Close) and converts the
// exchange records the reader fills into the data model; the reader never sees the data
// model. The base gives every operation a defined answer, so a reader that lacks a
// feature fails that call in an orderly way: error 2002 on its own error base and
// false, or a silent false where noted. Every false answer of a concrete reader has
// recorded one error on the reader.
#ifndef KXFEMREADER_H
#define KXFEMREADER_H

#include "KxError.h"   // base class
#include "KxString.h"  // the texts of the reader description

class KxDataFEMInterface;
class KxFRDataValueCollection;
struct KxFRDisplacementData;
struct KxFRGeometryData;
class KxFRGeometrySpec;
struct KxFRMetaData;
struct KxFRQuerySpec;
struct KxFRResultData;
struct KxFRResultSpec;
class KxFRSet;
struct KxFRVisibilityData;
class KxMatrix4Array;
class KxProgress;
class KxPropertyGroupAPI;
class KxStringArray;

// What a reader says about itself; the data interface builds its file-type description
// from it and reads the flags named below.
struct KxFEMReaderInfo {
  KxString m_sName;         // short display name
  KxString m_sKey;          // short lower-case key, for the reader's own use
  KxString m_sDescription;  // the name shown in file dialogs
  KxString m_sFileFilter;   // wildcard patterns separated by semicolons
  bool m_bFlag1 = false;
  bool m_bFlag2 = false;
  bool m_bFlag3 = false;
  // Result queries go to QueryResult; otherwise the data interface computes query
  // values from GetResults.
  bool m_bQueryByReader = false;
  bool m_bFlag5 = false;
  bool m_bFlag6 = false;
  // The reader delivers values per element node, element face or element face node.
  bool m_bElementNodeMapping = false;
  bool m_bElementFaceMapping = false;
  bool m_bElementFaceNodeMapping = false;
  int m_iFirstInteger = 0;
  int m_iSecondInteger = 0;
};

class KxFEMReader : public KxErrorBase {
 public:
  KxFEMReader();
  ~KxFEMReader() override;
  KxFEMReader(const KxFEMReader&) = delete;
  KxFEMReader& operator=(const KxFEMReader&) = delete;

  // A new reader of the same concrete class, owned by the caller; null when it cannot
  // be allocated.
  virtual KxFEMReader* CreateInstance() = 0;
  virtual bool IsKnownDatabaseType(const KxStringArray& fileNames);
  virtual bool GetReaderInfo(KxFEMReaderInfo& info);
  // Close must succeed on a reader that is not open: the data interface calls it
  // before every Init.
  virtual bool Init(const KxStringArray& fileNames, KxProgress* progress);
  // Silent false in the base.
  virtual bool InitMultiFile(const KxStringArray& fileNames, int interfaceType,
                             KxProgress* progress);
  virtual bool Close();
  virtual bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress);
  virtual bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                           KxProgress* progress);
  virtual bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress);
  virtual bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                KxProgress* progress);
  virtual bool GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                             KxProgress* progress);
  virtual bool GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                                  KxProgress* progress);
  virtual bool GetSet(int setID, KxFRSet& set, KxProgress* progress);
  virtual bool QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& values,
                           KxProgress* progress);
  // Silent false in the base: the reader proposes no view or case settings.
  virtual bool GetProperties(KxPropertyGroupAPI* properties);
  // Passes the text to the library's info handler as an information message; nothing
  // before the data interface is set or without a handler. The verbose form only while
  // the verbose flag is on.
  virtual void ReportInfo(const KxString& text);
  virtual void ReportVerboseInfo(const KxString& text);
  // 1 here and in the readers over the FE kit; 10 for the application's direct readers.
  virtual int GetReaderKind();

  // The data interface sets itself once, from its constructor.
  void SetDataInterface(KxDataFEMInterface* dataInterface) { m_pDataInterface = dataInterface; }
  KxDataFEMInterface* GetDataInterface() const { return m_pDataInterface; }
  void SetVerbose(bool verbose) { m_bVerbose = verbose; }
  bool IsVerbose() const { return m_bVerbose; }

 private:
  bool NotImplemented(const char* function, int line);

  KxDataFEMInterface* m_pDataInterface = nullptr;  // not owned
  bool m_bVerbose = false;
};

#endif
