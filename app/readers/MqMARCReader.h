// The direct reader of MARC post files, binary (".t16") or formatted (".t19"). It is at
// the same time the post-file parser, its second base: the parser scans the file and keeps
// its increments, meshes, sets and result lists; this class turns them into the reader
// records of the FEM data interface and reports the scan's progress.
//
// The registered prototype only recognises files and describes the format; the reader
// that opens a database comes from CreateInstance, which makes this reader while the
// legacy MARC reader switch is on and the reader over the FE kit otherwise. The three
// switches are program-wide, off at start and stored nowhere; only the MARC commands
// change them. Each opened database keeps its post file open until it is closed.
#ifndef MQMARCREADER_H
#define MQMARCREADER_H

#include "KxMARCFileDataReader.h"  // second base
#include "KxProgress.h"            // the saved range of the scan's progress
#include "MqFEMReader.h"           // base class

class MqMARCReader : public MqFEMReader, public KxMARCFileDataReader {
 public:
  MqMARCReader();
  ~MqMARCReader() override;

  // A new reader chosen by the legacy switch at this call; null when out of memory.
  KxFEMReader* CreateInstance() override;
  // ".t16" and ".t19" in any case without opening; otherwise a binary post file of the
  // bracketed style.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens and scans the first name: 1104 when it does not open, 1105 when it is no post
  // file or the parser refuses it (the parser's reasons are the message).
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  // Title, the geometry with its parts "Model" and "Dies", the element sets, the
  // element-set property, the results and one state per increment. A failing step is
  // recorded and the others still run; always true.
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  // The mesh in force at the state: node group 0 the model, 1 the die points; element
  // group 0 the model, 1 the die segments and patches.
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;
  bool GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                     KxProgress* progress) override;
  bool GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                          KxProgress* progress) override;
  // The element IDs of one element set of the file header.
  bool GetSet(int setID, KxFRSet& set, KxProgress* progress) override;
  bool QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& values,
                   KxProgress* progress) override;
  bool GetProperties(KxPropertyGroupAPI* properties) override;

  // No menu; the drawing hooks do nothing.
  bool HasMenu() override;
  bool GetMenu(KxString* title, KxIntStringArray* items) override;
  bool GetMenuItemState(int itemID, unsigned char* flags, MqReaderCallContext* context) override;
  bool MenuItemActivated(int itemID, MqReaderCallContext* context,
                         MqReaderCommandResult* result) override;
  bool PreDrawFrame(KxDrawContext* drawContext, MqReaderCallContext* context, KxView* view,
                    int frameIndex, bool flag) override;
  bool PostDrawFrame(KxDrawContext* drawContext, MqReaderCallContext* context, KxView* view,
                     int frameIndex, bool flag) override;

  void OnScanStart(KxProgress* progress, const KxString& text) override;
  void OnScanProgress(KxProgress* progress, int percent, const KxString& text) override;

  // The program-wide switches of the MARC commands.
  static void SetUseLegacyReader(bool on);
  static bool GetUseLegacyReader();
  static void SetElementSetParts(bool on);
  static bool GetElementSetParts();
  static void SetFirstSetPriority(bool on);
  static bool GetFirstSetPriority();

  bool UsesElementSetParts() const { return m_bElementSetParts; }

  // True when this reader's parser reads the file whole and finds it in the classic
  // style (no block headers), which the reader over the FE kit does not read.
  static bool IsClassicPostFile(const KxString& name);

 private:
  enum { kMarcProbeUnknown, kMarcProbeClassic, kMarcProbeBracketed };
  // The style of the file as the parser detects it; with scan, unknown unless the parser
  // also reads the file through.
  static int ProbeStyle(const KxString& name, bool scan);
  bool GetGeometryInfo(KxFRMetaData& metaData);
  bool GetSetInfo(KxFRMetaData& metaData);
  bool GetElementPropertyInfo(KxFRMetaData& metaData);
  bool GetResultInfo(KxFRMetaData& metaData);
  bool GetResultCaseInfo(KxFRMetaData& metaData);
  bool GetNodes(int state, KxFRGeometryData& data);
  bool GetElements(int state, KxFRGeometryData& data);
  bool CreateElements(KxMARCElementBlock& block, int nodeGroup, KxFRGeometryData& data);
  // 1105 with the parser's message when a count of the file failed a read, else the
  // given code.
  bool ParserFailed(const char* function, int line, int code);
  const KxMARCResultEntry* FindEntry(const KxFRResultSpec& spec, const char* function, int line);

  bool m_bElementSetParts;
  KxProgressRange m_scanRange;
  KxProgress* m_pScanProgress = nullptr;
};

#endif
