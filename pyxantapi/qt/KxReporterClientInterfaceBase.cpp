/*
 * Packs requests into command packets and passes them to the transport that a derived class
 * supplies through Connect, IsConnected and SendCommand. Each request method fills a local
 * KxReporterCommand, appending its blocks, if it has any, in a fixed order, and gives it to Send,
 * which completes the header and calls SendCommand. A failed append ends the request before
 * anything of its packet is sent. Replies arrive in the shared lastResponse, so GetSituationList
 * reads it directly after its own Send, before another command can replace it.
 */
#include "KxReporterClientInterfaceBase.h"

#include "KxLittleEndianReader_p.h"
#include "KxOZipArchive.h"
#include "KxRGBImage.h"
#include "KxReporterTableData.h"

namespace {

// Shifts fix the byte order whatever the host uses: 258 is stored as 2, 1, 0, 0. The unsigned copy
// keeps the shifts well defined for negative values.
void CommandPutInt(unsigned char* p, int value)
{
  const unsigned v = static_cast<unsigned>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Bytes of a text block: its count and two bytes per unit.
long long CommandTextBytes(const KxString& text)
{
  // Computed in 64 bits so that callers can add up sizes and compare the sum with the int limit.
  // Three units take 4 + 6 = 10 bytes.
  return 4 + 2LL * text.GetLength();
}

}  // namespace

// Word 3 carries the command ID. Word 7 starts as 0 and is filled by SetPayloadSize once the
// payload is complete.
KxReporterCommand::KxReporterCommand(int commandID)
{
  const int words[8] = {0x14a28dae, 0x2b54012d, 2, commandID, 0, 1, -1, 0};
  for (int w : words) m_header.Add(w);
}

// All payload data passes through here, which keeps the total within a positive int, as word 7
// requires. After a failure in the middle of a block the payload holds a partial block, so the
// command must be dropped.
bool KxReporterCommand::AppendBytes(const void* data, long long count)
{
  if (count < 0 || m_payload.GetCount() + count > 0x7fffffffLL) return false;
  // Returning before `data` is used lets AppendImage and AppendMemFile pass a null pointer with a
  // count of 0.
  if (count == 0) return true;
  const long long need = m_payload.GetCount() + count;
  if (need > m_payload.GetCapacity()) {
    // Doubling keeps the many two-byte appends of AppendString from resizing each time: with
    // capacity 100 and 90 bytes used, adding 20 grows it to 200. If doubling falls short or
    // exceeds the int limit, exactly the needed size is taken.
    long long grown = 2LL * m_payload.GetCapacity();
    if (grown < need) grown = need;
    if (grown > 0x7fffffffLL) grown = need;
    if (!m_payload.Resize(static_cast<int>(grown))) return false;
  }
  m_payload.AddNoGrow(static_cast<const unsigned char*>(data), static_cast<int>(count));
  return true;
}

bool KxReporterCommand::AppendInt(int value)
{
  unsigned char bytes[4];
  CommandPutInt(bytes, value);
  return AppendBytes(bytes, 4);
}

bool KxReporterCommand::AppendByte(unsigned char value)
{
  return AppendBytes(&value, 1);
}

// The count is in UTF-16 units, not bytes, and no terminator follows: "AB" becomes 2, 0, 0, 0,
// then 65, 0, 66, 0. An empty text is just four zero bytes.
bool KxReporterCommand::AppendString(const KxString& text)
{
  const int n = text.GetLength();
  if (!AppendInt(n)) return false;
  const char16_t* units = ~text;
  for (int i = 0; i < n; i++) {
    const unsigned char pair[2] = {static_cast<unsigned char>(units[i]),
                                   static_cast<unsigned char>(units[i] >> 8)};
    if (!AppendBytes(pair, 2)) return false;
  }
  return true;
}

bool KxReporterCommand::AppendStrings(const KxString& a, const KxString& b, const KxString& c)
{
  return AppendString(a) && AppendString(b) && AppendString(c);
}

// Writes a size, the number of macros, then name and value in turn. The size covers the count word
// and the texts but not itself: one macro with a two-unit name and a three-unit value gives 4 + 8
// + 10 = 22, and an empty table gives 4.
bool KxReporterCommand::AppendMacroTable(const KxReporterMacroTable& macros)
{
  const int count = macros.GetCount();
  long long size = 4;
  for (int i = 0; i < count; i++)
    size +=
        CommandTextBytes(macros.GetNames().Get(i)) + CommandTextBytes(macros.GetValues().Get(i));
  if (size > 0x7fffffffLL || !AppendInt(static_cast<int>(size)) || !AppendInt(count)) return false;
  for (int i = 0; i < count; i++)
    if (!AppendString(macros.GetNames().Get(i)) || !AppendString(macros.GetValues().Get(i)))
      return false;
  return true;
}

// The size is written before the cells, so a first pass adds it up and must treat short and long
// rows just as the writing pass does. It covers the row and column words but not itself: two rows
// of two one-unit cells give 8 + 4 * 6 = 32.
bool KxReporterCommand::AppendTableData(const KxReporterTableData& table)
{
  const int rows = table.GetRowCount();
  const int columns = table.GetColumnCount();
  const KxString empty(u"");
  long long size = 8;
  for (int r = 0; r < rows; r++) {
    const KxStringArray* row = table.GetRow(r);
    for (int c = 0; c < columns; c++)
      size += CommandTextBytes(c < row->GetCount() ? row->Get(c) : empty);
  }
  if (size > 0x7fffffffLL) return false;
  if (!AppendInt(static_cast<int>(size)) || !AppendInt(rows) || !AppendInt(columns)) return false;
  for (int r = 0; r < rows; r++) {
    const KxStringArray* row = table.GetRow(r);
    for (int c = 0; c < columns; c++)
      if (!AppendString(c < row->GetCount() ? row->Get(c) : empty)) return false;
  }
  return true;
}

// Writes both dimensions, the byte count and the pixel bytes; the && chain fixes that order and
// stops at the first failure. An image without data keeps its dimensions and gets a count of 0.
bool KxReporterCommand::AppendImage(const KxRGBImage& image)
{
  const long long bytes = image.GetData() ? image.GetDataSize() : 0;
  if (bytes < 0 || bytes > 0x7fffffffLL) return false;
  return AppendInt(image.GetSize().first) && AppendInt(image.GetSize().second) &&
         AppendInt(static_cast<int>(bytes)) && AppendBytes(image.GetData(), bytes);
}

bool KxReporterCommand::AppendMemFile(const KxZipMemFile& file)
{
  const long long bytes = file.GetBytes() ? file.GetLength() : 0;
  if (bytes < 0 || bytes > 0x7fffffffLL) return false;
  return AppendInt(static_cast<int>(bytes)) && AppendBytes(file.GetBytes(), bytes);
}

// Must run after the last append, since later bytes would not be counted. Send does this for every
// request.
void KxReporterCommand::SetPayloadSize()
{
  m_header[7] = m_payload.GetCount();
}

// ---------------------------------------------------------------------------------------

KxReporterClientInterfaceBase::KxReporterClientInterfaceBase() = default;
KxReporterClientInterfaceBase::~KxReporterClientInterfaceBase() = default;

bool KxReporterClientInterfaceBase::Send(KxReporterCommand& command, KxProgress* progress,
                                         bool wait, int timeoutMs)
{
  command.SetPayloadSize();
  return SendCommand(command.GetHeader(), command.GetPayload(), progress, wait, timeoutMs);
}

// The order of the blocks is part of the packet format: title, description, name, macros, then the
// image. Connecting comes first, so no packet is built when the builder cannot be reached.
bool KxReporterClientInterfaceBase::AddImageSituation(
    const KxRGBImage& image, const KxString& title, const KxString& description,
    const KxString& name, const KxReporterMacroTable& macros, KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kAddImageSituation);
  if (!command.AppendStrings(title, description, name) || !command.AppendMacroTable(macros) ||
      !command.AppendImage(image))
    return false;
  return Send(command, progress, true, kTimeoutMs);
}

bool KxReporterClientInterfaceBase::Add3DSituation(
    const KxZipMemFile& archive, const KxString& title, const KxString& description,
    const KxString& name, const KxReporterMacroTable& macros, KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kAdd3DSituation);
  if (!command.AppendStrings(title, description, name) || !command.AppendMacroTable(macros) ||
      !command.AppendMemFile(archive))
    return false;
  return Send(command, progress, true, kTimeoutMs);
}

bool KxReporterClientInterfaceBase::ExecuteReporterCommand(const KxString& text,
                                                           KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kExecuteReporterCommand);
  if (!command.AppendString(text)) return false;
  return Send(command, progress, true, kTimeoutMs);
}

// Identifies the situation by name alone and carries no title or description, unlike
// Add3DSituation. The caller chooses whether to wait for the acknowledgement.
bool KxReporterClientInterfaceBase::Update3DSituation(const KxZipMemFile& archive,
                                                      const KxString& name,
                                                      const KxReporterMacroTable& macros,
                                                      KxProgress* progress, bool wait)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kUpdate3DSituation);
  if (!command.AppendString(name) || !command.AppendMacroTable(macros) ||
      !command.AppendMemFile(archive))
    return false;
  return Send(command, progress, wait, kTimeoutMs);
}

bool KxReporterClientInterfaceBase::AddTableSituation(
    const KxReporterTableData& table, const KxString& title, const KxString& description,
    const KxString& name, const KxReporterMacroTable& macros, KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kAddTableSituation);
  if (!command.AppendStrings(title, description, name) || !command.AppendMacroTable(macros) ||
      !command.AppendTableData(table))
    return false;
  return Send(command, progress, true, kTimeoutMs);
}

bool KxReporterClientInterfaceBase::GetSituationList(KxStringArray& names, KxStringArray& titles,
                                                     KxProgress* progress)
{
  if (!IsConnected()) return false;
  KxReporterCommand command(kGetSituationList);
  if (!Send(command, progress, true, kTimeoutMs)) return false;
  const KxUbyteArray& reply = lastResponse;
  // Fewer than four bytes cannot hold the count, so such a reply counts as an empty list and still
  // succeeds.
  if (reply.GetCount() <= 3) return true;
  KxLittleEndianReader reader(reply.GetData(), static_cast<size_t>(reply.GetCount()));
  int count = 0;
  reader.Int(count);
  for (int i = 0; i < count; i++) {
    KxString name, title;
    // Both texts are read before either is added, so the lists grow in step. A reply that ends
    // early keeps the pairs read so far and still returns true, and a negative count reads none.
    if (!reader.Text(name) || !reader.Text(title)) break;
    names.Add(name);
    titles.Add(title);
  }
  return true;
}

bool KxReporterClientInterfaceBase::UpdateImageSituation(const KxRGBImage& image,
                                                         const KxString& name,
                                                         const KxReporterMacroTable& macros,
                                                         KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kUpdateImageSituation);
  if (!command.AppendString(name) || !command.AppendMacroTable(macros) ||
      !command.AppendImage(image))
    return false;
  return Send(command, progress, true, kTimeoutMs);
}

// Sends the header alone, with a payload size of 0, and passes -1 as the timeout in place of
// kTimeoutMs.
bool KxReporterClientInterfaceBase::SendBareCommand(KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kSendBareCommand);
  return Send(command, progress, true, -1);
}

bool KxReporterClientInterfaceBase::OpenRepository(const KxString& file, KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kOpenRepository);
  if (!command.AppendString(file)) return false;
  return Send(command, progress, true, kTimeoutMs);
}

// Does not wait for the acknowledgement, unlike OpenRepository, so true does not tell that the
// repository was created.
bool KxReporterClientInterfaceBase::NewRepositoryFromTemplate(const KxString& file,
                                                              KxProgress* progress)
{
  if (!Connect(progress)) return false;
  KxReporterCommand command(kNewRepositoryFromTemplate);
  if (!command.AppendString(file)) return false;
  return Send(command, progress, false, kTimeoutMs);
}

// The payload is a single byte, 1 or 0, without padding. Connecting is tried only when there is no
// link and no progress object, and its result is ignored.
bool KxReporterClientInterfaceBase::SendSituationResult(bool shown, KxProgress* progress)
{
  // Told after a failed update: try to reach the builder, but the send decides.
  if (!IsConnected() && !progress) Connect(nullptr);
  KxReporterCommand command(kSendSituationResult);
  if (!command.AppendByte(shown ? 1 : 0)) return false;
  return Send(command, progress, false, kTimeoutMs);
}
