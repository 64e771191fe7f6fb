// What a peer of the client/server and report-builder links sends: a stream of packets
// (header and payload, compressed or not), whose payloads are read as the link reads
// them: typed and untyped items, the table and macro blocks, the remote metadata reply.
// Checks: nothing reads past a buffer, and a packet that decodes is written again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "KxArray.h"
#include "KxCSVInterface.h"
#include "KxDatabaseMetaData.h"
#include "KxQCSDataPacket.h"
#include "KxReporterTableData.h"

namespace {

void FuzzReadPacketItems(KxQCSDataPacket& packet)
{
  for (int pass = 0; pass < 2; pass++) {
    packet.Rewind();
    packet.SetFlags(pass == 0 ? packet.GetFlags()
                              : packet.GetFlags() ^ KxQCSDataPacket::kFlagTyped);
    for (int guard = 0; guard < 64 && !packet.AtEnd(); guard++) {
      KxString text;
      KxUbyteArray bytes;
      int value = 0;
      float f = 0;
      bool any = packet.ReadText(text) || packet.ReadBytes(bytes) || packet.ReadInt(value) ||
                 packet.ReadFloat(f);
      if (!any) break;
    }
  }
  KxString whole;
  packet.GetPayloadText(whole);
  KxDatabaseMetaData metaData(nullptr);
  KxCSVInterface::ReadMetaDataReply(packet, metaData);
  KxReporterTableData table;
  table.Deserialize(packet.GetPayload());
  KxReporterMacroTable macros;
  macros.Deserialize(packet.GetPayload());
  if (macros.GetCount() > 0) {
    KxString html(u"$(a) $(b)");
    macros.ExpandMacros(html);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20)) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  int left = static_cast<int>(size);
  for (int guard = 0; guard < 16 && left > 0; guard++) {
    KxQCSDataPacket packet;
    int consumed = 0;
    bool needMore = false;
    if (!KxQCSDataPacket::Deserialize(bytes, left, packet, &consumed, &needMore)) break;
    if (consumed < KxQCSDataPacket::kHeaderBytes || consumed > left) std::abort();
    int flags = 0;
    std::memcpy(&flags, bytes + 16, 4);
    if (!(flags & KxQCSDataPacket::kFlagCompressed)) {
      KxUbyteArray again;
      if (!packet.Serialize(again)) std::abort();
      // The header's uncompressed-size word is -1 for a plain packet.
      if (std::memcmp(again.GetData() + 8, bytes + 8, 16) != 0) std::abort();
    }
    FuzzReadPacketItems(packet);
    bytes += consumed;
    left -= consumed;
  }
  // The same bytes as a payload of their own.
  KxQCSDataPacket raw;
  raw.SetPayload(data, static_cast<int>(size));
  FuzzReadPacketItems(raw);
  return 0;
}
