/*
 * Builds and reads packets made of a header of eight 32-bit words and a byte payload. Values are
 * appended at the payload's end and read from a separate position; a failed read puts that
 * position back and sets a failure mark that later successful reads do not clear. Compression
 * replaces the whole payload, so it belongs after the last value is added and before serializing,
 * while deserializing unpacks before handing the packet out. Numbers are copied as they lie in
 * memory, so both ends need the same byte order.
 */
#include "KxQCSDataPacket.h"

#include <cstring>

#include "KxFBzip2.h"

namespace {

// Room for `extra` more bytes: the capacity at least doubles, so appending a large
// payload piece by piece costs linear time.
bool PacketRoomFor(KxUbyteArray& bytes, int extra)
{
  if (extra < 0) return false;
  // Added in 64 bits, so a count near the int limit cannot wrap past the size check.
  const long long need = static_cast<long long>(bytes.GetCount()) + extra;
  if (need > KxQCSDataPacket::kMaxPayloadBytes) return false;
  if (need <= bytes.GetCapacity()) return true;
  // With capacity 100, 90 bytes used and 20 more wanted, need is 110 and the capacity becomes 200;
  // an empty array wanting 4 bytes gets 64. Where doubling would pass the limit, the exact need is
  // taken, which has already been checked.
  long long grown = static_cast<long long>(bytes.GetCapacity()) * 2;
  if (grown < 64) grown = 64;
  if (grown < need) grown = need;
  if (grown > KxQCSDataPacket::kMaxPayloadBytes) grown = need;
  return bytes.Resize(static_cast<int>(grown));
}

bool PacketAppend(KxUbyteArray& bytes, const void* data, int count)
{
  // Returns before looking at the pointer, so an empty payload may come with null data. A negative
  // count is turned down by PacketRoomFor().
  if (count == 0) return true;
  if (!PacketRoomFor(bytes, count)) return false;
  bytes.AddNoGrow(static_cast<const unsigned char*>(data), count);
  return true;
}

int PacketWordAt(const unsigned char* p, int index)
{
  int v;
  // The header may start at any address in a receive buffer, so the word is copied instead of read
  // through an int pointer.
  std::memcpy(&v, p + 4 * index, 4);
  return v;
}

}  // namespace

KxQCSDataPacket::KxQCSDataPacket()
{
  Reset();
}

KxQCSDataPacket::KxQCSDataPacket(const KxQCSDataPacket& other)
{
  Copy(other);
}

KxQCSDataPacket& KxQCSDataPacket::operator=(const KxQCSDataPacket& other)
{
  if (this != &other) Copy(other);
  return *this;
}

KxQCSDataPacket::~KxQCSDataPacket() = default;

void KxQCSDataPacket::Reset()
{
  m_iKind = 0;
  m_iID = -1;
  m_iFlags = 0;
  m_iClientID = 0;
  // -1 stands for a payload that is not compressed.
  m_iUncompressedSize = -1;
  m_payload.Free();
  m_ucFlag = 0;
  m_iReadPos = 0;
  m_bReadFailed = false;
}

void KxQCSDataPacket::SetCompressed(bool on)
{
  if (on)
    m_iFlags |= kFlagCompressed;
  else
    m_iFlags &= ~kFlagCompressed;
}

bool KxQCSDataPacket::ReservePayload(int bytes)
{
  if (bytes < 0 || bytes > kMaxPayloadBytes) return false;
  if (bytes == 0) return true;
  return m_payload.Resize(bytes);
}

bool KxQCSDataPacket::SetPayload(const unsigned char* data, int count)
{
  // The old payload goes first, so a refused count leaves the packet empty, not unchanged. For the
  // same reason the data must not point into this packet's own payload.
  m_payload.Free();
  m_iReadPos = 0;
  m_bReadFailed = false;
  if (count < 0) return false;
  return PacketAppend(m_payload, data, count);
}

KxString& KxQCSDataPacket::GetPayloadText(KxString& out) const
{
  // Whole 16-bit units only: 7 bytes give 3 units and the last byte is ignored. The text ends at
  // the first zero unit or at the payload's end.
  const int units = m_payload.GetCount() / 2;
  const unsigned char* p = m_payload.GetData();
  KxString text;
  int n = 0;
  while (n < units && (p[2 * n] | p[2 * n + 1]) != 0) n++;
  if (n > 0) {
    // The bytes need not be aligned for char16_t: copy them into place.
    text.SetCapacity(n + 1);
    char16_t* buffer = text.GetBuffer();
    std::memcpy(buffer, p, static_cast<size_t>(n) * 2);
    buffer[n] = 0;
    text.ReleaseBuffer();
  } else {
    text = u"";
  }
  out = text;
  return out;
}

KxString& KxQCSDataPacket::GetPayloadWide(KxString& out) const
{
  // The same text: the string built from a buffer and a count ends at a zero unit.
  return GetPayloadText(out);
}

void KxQCSDataPacket::Copy(const KxQCSDataPacket& other)
{
  m_iKind = other.m_iKind;
  m_iID = other.m_iID;
  m_iFlags = other.m_iFlags;
  m_iClientID = other.m_iClientID;
  m_iUncompressedSize = other.m_iUncompressedSize;
  // Freed before the other's bytes are read, so copying a packet onto itself would lose the
  // payload; operator= checks for that case.
  m_payload.Free();
  PacketAppend(m_payload, other.m_payload.GetData(), other.m_payload.GetCount());
  m_ucFlag = other.m_ucFlag;
  m_iReadPos = 0;
  m_bReadFailed = false;
}

void KxQCSDataPacket::Rewind()
{
  m_iReadPos = 0;
  m_bReadFailed = false;
}

bool KxQCSDataPacket::Take(void* dest, int count)
{
  // Compared with what is left instead of adding to the position, which could overflow. A read is
  // all or nothing: on failure neither the destination nor the position changes.
  if (count < 0 || count > GetBytesLeft()) {
    m_bReadFailed = true;
    return false;
  }
  if (count > 0) std::memcpy(dest, m_payload.GetData() + m_iReadPos, static_cast<size_t>(count));
  m_iReadPos += count;
  return true;
}

bool KxQCSDataPacket::AppendInt32(int value)
{
  return PacketAppend(m_payload, &value, 4);
}

bool KxQCSDataPacket::ReadInt32(int& value)
{
  value = 0;
  return Take(&value, 4);
}

int KxQCSDataPacket::ReadInt32()
{
  int value = 0;
  // A failed read also gives 0, so only the failure mark tells it from a stored 0.
  ReadInt32(value);
  return value;
}

bool KxQCSDataPacket::ReadTag(int tag)
{
  // Untyped packets carry no tags, so there is nothing to check and the position stays.
  if (!IsTyped()) return true;
  const int start = m_iReadPos;
  int found = 0;
  if (!ReadInt32(found)) return false;
  if (found == tag) return true;
  // The tag is put back so that the caller can try another type, but the failure mark stays set.
  m_iReadPos = start;
  m_bReadFailed = true;
  return false;
}

bool KxQCSDataPacket::AddInt(int value)
{
  if (IsTyped() && !AppendInt32(kTagInt)) return false;
  return AppendInt32(value);
}

bool KxQCSDataPacket::AddFloat(float value)
{
  if (IsTyped() && !AppendInt32(kTagFloat)) return false;
  return PacketAppend(m_payload, &value, 4);
}

bool KxQCSDataPacket::AddText(const KxString& text)
{
  const int n = text.GetLength();
  if (IsTyped() && !AppendInt32(kTagText)) return false;
  // The length counts 16-bit units and no terminator is stored: "ab" takes 4 + 4 bytes, plus 4 for
  // the tag in a typed packet.
  if (!AppendInt32(n)) return false;
  return PacketAppend(m_payload, ~text, 2 * n);
}

bool KxQCSDataPacket::AddBytes(const unsigned char* data, int count)
{
  // Checked before the tag is written, so a bad count adds nothing to the payload.
  if (count < 0) return false;
  if (IsTyped() && !AppendInt32(kTagBytes)) return false;
  if (!AppendInt32(count)) return false;
  return PacketAppend(m_payload, data, count);
}

bool KxQCSDataPacket::ReadInt(int& value)
{
  value = 0;
  const int start = m_iReadPos;
  if (!ReadTag(kTagInt) || !ReadInt32(value)) {
    // The tag may already have been consumed when the value is missing, so the position returns to
    // before the tag.
    m_iReadPos = start;
    return false;
  }
  return true;
}

bool KxQCSDataPacket::ReadFloat(float& value)
{
  value = 0.0f;
  const int start = m_iReadPos;
  if (!ReadTag(kTagFloat) || !Take(&value, 4)) {
    m_iReadPos = start;
    value = 0.0f;
    return false;
  }
  return true;
}

bool KxQCSDataPacket::ReadText(KxString& text)
{
  text = u"";
  const int start = m_iReadPos;
  int n = 0;
  // Dividing the bytes left keeps 2 * n from overflowing and stops a corrupt length from causing a
  // huge allocation: with 10 bytes left, n may be at most 5. These checks do not go through
  // Take(), so the failure mark is set by hand below.
  if (!ReadTag(kTagText) || !ReadInt32(n) || n < 0 || n > GetBytesLeft() / 2) {
    m_iReadPos = start;
    m_bReadFailed = true;
    return false;
  }
  if (n > 0) {
    KxString read;
    if (!read.SetCapacity(n + 1)) {
      m_iReadPos = start;
      m_bReadFailed = true;
      return false;
    }
    char16_t* buffer = read.GetBuffer();
    Take(buffer, 2 * n);
    buffer[n] = 0;
    read.ReleaseBuffer();
    text = read;
  }
  return true;
}

bool KxQCSDataPacket::ReadBytes(KxUbyteArray& bytes)
{
  bytes.Free();
  const int start = m_iReadPos;
  int n = 0;
  if (!ReadTag(kTagBytes) || !ReadInt32(n) || n < 0 || n > GetBytesLeft()) {
    m_iReadPos = start;
    m_bReadFailed = true;
    return false;
  }
  if (!PacketAppend(bytes, m_payload.GetData() + m_iReadPos, n)) {
    m_iReadPos = start;
    m_bReadFailed = true;
    return false;
  }
  // Moved only once the copy has succeeded.
  m_iReadPos += n;
  return true;
}

bool KxQCSDataPacket::Compress()
{
  if (IsCompressed()) return true;
  const int size = m_payload.GetCount();
  if (size == 0) return true;
  KxUbyteArray packed;
  // bzip2's worst case: 1 % and 600 bytes more than the input.
  const long long room = size + size / 100 + 601;
  // For 10000 bytes the room is 10000 + 100 + 601 = 10701. The payload stays untouched until
  // packing has succeeded.
  if (room > kMaxPayloadBytes || !packed.Alloc(static_cast<int>(room))) return false;
  unsigned int produced = static_cast<unsigned int>(room);
  bool tooSmall = false;
  if (!KxFBzip2Compress(packed.GetData(), &produced, m_payload.GetData(),
                        static_cast<unsigned int>(size), &tooSmall))
    return false;
  // This still counts as success with the payload left plain, so callers learn from IsCompressed()
  // whether anything was packed.
  if (produced >= static_cast<unsigned int>(size)) return true;  // not worth it
  m_payload.Free();
  if (!PacketAppend(m_payload, packed.GetData(), static_cast<int>(produced))) return false;
  m_iUncompressedSize = size;
  SetCompressed(true);
  // The old position counted plain bytes and means nothing in the packed data.
  m_iReadPos = 0;
  return true;
}

bool KxQCSDataPacket::Decompress(int uncompressedSize)
{
  if (!IsCompressed()) return true;
  if (uncompressedSize < 0 || uncompressedSize > kMaxPayloadBytes) return false;
  KxUbyteArray plain;
  bool allocFailed = false;
  // The expected size also bounds the unpacking. A size of 0 skips the library and gives an empty
  // payload.
  if (uncompressedSize > 0 &&
      !KxFBzip2DecompressBounded(m_payload.GetData(),
                                 static_cast<unsigned int>(m_payload.GetCount()),
                                 static_cast<unsigned int>(uncompressedSize), plain, &allocFailed))
    return false;
  // Output of any other length is refused, and the packet stays compressed as it was.
  if (plain.GetCount() != uncompressedSize) return false;
  m_payload.Free();
  if (!PacketAppend(m_payload, plain.GetData(), plain.GetCount())) return false;
  SetCompressed(false);
  m_iUncompressedSize = -1;
  m_iReadPos = 0;
  m_bReadFailed = false;
  return true;
}

void KxQCSDataPacket::WriteHeader(unsigned char* header) const
{
  // The order of these words is the wire format and must match the indexes in ParseHeader(). The
  // caller provides room for all eight, 32 bytes.
  const int words[8] = {kMagic1,
                        kMagic2,
                        m_iKind,
                        m_iID,
                        m_iFlags,
                        m_iClientID,
                        IsCompressed() ? m_iUncompressedSize : -1,
                        m_payload.GetCount()};
  std::memcpy(header, words, sizeof(words));
}

bool KxQCSDataPacket::ParseHeader(const unsigned char* header, int* payloadSize)
{
  // Everything is checked before the first field is set, so a refused header leaves the packet
  // unchanged.
  if (PacketWordAt(header, 0) != kMagic1 || PacketWordAt(header, 1) != kMagic2) return false;
  const int flags = PacketWordAt(header, 4);
  const int uncompressed = PacketWordAt(header, 6);
  const int size = PacketWordAt(header, 7);
  if (size < 0 || size > kMaxPayloadBytes) return false;
  if ((flags & kFlagCompressed) && (uncompressed < 0 || uncompressed > kMaxPayloadBytes))
    return false;
  m_iKind = PacketWordAt(header, 2);
  m_iID = PacketWordAt(header, 3);
  m_iFlags = flags;
  m_iClientID = PacketWordAt(header, 5);
  // Without the compressed flag the sender's value is ignored and not even range-checked.
  m_iUncompressedSize = (flags & kFlagCompressed) ? uncompressed : -1;
  if (payloadSize) *payloadSize = size;
  return true;
}

bool KxQCSDataPacket::Serialize(KxUbyteArray& out) const
{
  unsigned char header[kHeaderBytes];
  WriteHeader(header);
  // Appends to what is already there, so several packets can go into one buffer.
  return PacketAppend(out, header, kHeaderBytes) &&
         PacketAppend(out, m_payload.GetData(), m_payload.GetCount());
}

bool KxQCSDataPacket::Deserialize(const unsigned char* data, int size, KxQCSDataPacket& out,
                                  int* consumed, bool* needMore)
{
  if (consumed) *consumed = 0;
  if (needMore) *needMore = false;
  // False with needMore set means wait for more bytes and call again from the same start.
  if (size < kHeaderBytes) {
    if (needMore) *needMore = true;
    return false;
  }
  KxQCSDataPacket packet;
  int payloadSize = 0;
  if (!packet.ParseHeader(data, &payloadSize)) return false;
  // Subtracting the header from the size, already known to be large enough, avoids an overflow in
  // the sum.
  if (payloadSize > size - kHeaderBytes) {
    if (needMore) *needMore = true;
    return false;
  }
  if (!packet.SetPayload(data + kHeaderBytes, payloadSize)) return false;
  // Set before unpacking, so a complete packet that fails to unpack returns false with consumed
  // above 0 and the caller can step over it.
  if (consumed) *consumed = kHeaderBytes + payloadSize;
  if (packet.IsCompressed() && !packet.Decompress(packet.m_iUncompressedSize)) return false;
  // The caller's packet is touched only here, after every check has passed.
  out.Copy(packet);
  return true;
}
