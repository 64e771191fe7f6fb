// The toolkit-independent half of the report-builder link: each request becomes one
// command packet, a fixed header of eight int32 words and a little-endian payload of
// blocks (texts in UTF-16LE with a unit count, macro tables, tables, images, archives).
// The concrete client starts the builder program and moves the packets.
#pragma once
#include "KxArray.h"  // header words and payload are held by value
#include "KxError.h"
#include "KxString.h"

class KxProgress;
class KxRGBImage;
class KxReporterMacroTable;
class KxReporterTableData;
class KxZipMemFile;

// One outgoing command while it is built.
class KxReporterCommand {
 public:
  explicit KxReporterCommand(int commandID);

  bool AppendInt(int value);
  bool AppendByte(unsigned char value);
  bool AppendString(const KxString& text);
  bool AppendStringChecked(const KxString& text) { return AppendString(text); }
  // Three texts in order; stops at the first failure.
  bool AppendStrings(const KxString& a, const KxString& b, const KxString& c);
  bool AppendMacroTable(const KxReporterMacroTable& macros);
  // C is the length of row 0: longer rows are cut, shorter ones filled with empty texts.
  bool AppendTableData(const KxReporterTableData& table);
  bool AppendImage(const KxRGBImage& image);
  bool AppendMemFile(const KxZipMemFile& file);
  // Word 7: the payload's byte count.
  void SetPayloadSize();

  const KxIntArray& GetHeader() const { return m_header; }
  const KxUbyteArray& GetPayload() const { return m_payload; }

 private:
  bool AppendBytes(const void* data, long long count);

  KxIntArray m_header;
  KxUbyteArray m_payload;
};

class KxReporterClientInterfaceBase : public KxErrorBase {
 public:
  enum : int {
    kAddImageSituation = 9001,
    kAdd3DSituation = 9002,
    kExecuteReporterCommand = 9003,
    kUpdate3DSituation = 9004,
    kAddTableSituation = 9005,
    kGetSituationList = 9006,
    kUpdateImageSituation = 9007,
    kSendBareCommand = 9008,
    kOpenRepository = 9009,
    kNewRepositoryFromTemplate = 9010,
    kSendSituationResult = 9999,
    kTimeoutMs = 10000,
  };

  KxReporterClientInterfaceBase();
  virtual ~KxReporterClientInterfaceBase();

  virtual bool Connect(KxProgress* progress) = 0;
  virtual bool IsConnected() = 0;
  // Sends the packet with the header's kind and id and the payload; with `wait` until
  // the acknowledgement (true for id 1), which then fills lastResponse.
  virtual bool SendCommand(const KxIntArray& header, const KxUbyteArray& payload,
                           KxProgress* progress, bool wait, int timeoutMs) = 0;

  bool AddImageSituation(const KxRGBImage& image, const KxString& title,
                         const KxString& description, const KxString& name,
                         const KxReporterMacroTable& macros, KxProgress* progress);
  bool Add3DSituation(const KxZipMemFile& archive, const KxString& title,
                      const KxString& description, const KxString& name,
                      const KxReporterMacroTable& macros, KxProgress* progress);
  bool ExecuteReporterCommand(const KxString& command, KxProgress* progress);
  bool Update3DSituation(const KxZipMemFile& archive, const KxString& name,
                         const KxReporterMacroTable& macros, KxProgress* progress, bool wait);
  bool AddTableSituation(const KxReporterTableData& table, const KxString& title,
                         const KxString& description, const KxString& name,
                         const KxReporterMacroTable& macros, KxProgress* progress);
  // Appends to both lists; false when not connected (the builder is not started).
  bool GetSituationList(KxStringArray& names, KxStringArray& titles, KxProgress* progress);
  bool UpdateImageSituation(const KxRGBImage& image, const KxString& name,
                            const KxReporterMacroTable& macros, KxProgress* progress);
  bool SendBareCommand(KxProgress* progress);
  bool OpenRepository(const KxString& file, KxProgress* progress);
  bool NewRepositoryFromTemplate(const KxString& file, KxProgress* progress);
  bool SendSituationResult(bool shown, KxProgress* progress);

  const KxUbyteArray& GetLastResponse() const { return lastResponse; }

 protected:
  // The payload of the last acknowledgement.
  KxUbyteArray lastResponse;

 private:
  bool Send(KxReporterCommand& command, KxProgress* progress, bool wait, int timeoutMs);
};
