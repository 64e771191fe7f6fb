// One message of the client/server link and of the report-builder link: a header (kind,
// id, flags, client id) and a payload of bytes read from a read position. On the wire a
// packet is a header of eight int32 words (two magic words, kind, id, flags, client id,
// uncompressed size or -1, payload size) followed by the payload.
//
// Payloads come from other programs, so every read checks the bytes that remain: a read
// past the end gives 0 (or an empty text or block), leaves the position where it was and
// marks the packet's read as failed (HasReadFailed), which the callers test once at the
// end of a series of reads.
#pragma once
#include "KxArray.h"  // the payload is held by value
#include "KxString.h"

class KxQCSDataPacket {
 public:
  enum : int {
    kMagic1 = 0x14a28dae,
    kMagic2 = 0x2b54012d,
    kHeaderBytes = 32,
    kFlagTyped = 1,
    kFlagCompressed = 2,
    // Type tags in front of typed items.
    kTagInt = 9999001,
    kTagFloat = 9999002,
    kTagText = 9999003,
    kTagBytes = 9999004,
  };
  // The largest payload a peer may announce, compressed or not (1 GiB).
  static constexpr int kMaxPayloadBytes = 1 << 30;

  KxQCSDataPacket();
  KxQCSDataPacket(const KxQCSDataPacket& other);
  KxQCSDataPacket& operator=(const KxQCSDataPacket& other);
  virtual ~KxQCSDataPacket();

  // Kind 0, id -1, flags 0, client id 0, no payload, read position 0.
  void Reset();

  int GetKind() const { return m_iKind; }
  void SetKind(int kind) { m_iKind = kind; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  int GetFlags() const { return m_iFlags; }
  void SetFlags(int flags) { m_iFlags = flags; }
  int GetClientID() const { return m_iClientID; }
  void SetClientID(int id) { m_iClientID = id; }
  bool IsCompressed() const { return (m_iFlags & kFlagCompressed) != 0; }
  void SetCompressed(bool on);
  bool IsTyped() const { return (m_iFlags & kFlagTyped) != 0; }

  KxUbyteArray& GetPayload() { return m_payload; }
  const KxUbyteArray& GetPayload() const { return m_payload; }
  int GetPayloadSize() const { return m_payload.GetCount(); }
  bool ReservePayload(int bytes);
  bool SetPayload(const unsigned char* data, int count);

  // The payload as UTF-16 text: its whole units up to the first zero unit (a trailing odd
  // byte is ignored). The two forms give the same text.
  KxString& GetPayloadText(KxString& out) const;
  KxString& GetPayloadWide(KxString& out) const;

  // Kind, id, flags, client id and payload; not the read position.
  void Copy(const KxQCSDataPacket& other);

  // Reading.
  void Rewind();
  int GetReadPosition() const { return m_iReadPos; }
  int GetBytesLeft() const { return m_payload.GetCount() - m_iReadPos; }
  bool HasReadFailed() const { return m_bReadFailed; }
  bool AtEnd() const { return m_iReadPos >= m_payload.GetCount(); }

  // Untyped 32-bit append and read (machine byte order, which is little-endian here).
  bool AppendInt32(int value);
  int ReadInt32();
  bool ReadInt32(int& value);

  // Typed items: with the typed flag each item is preceded by its tag; the readers check
  // the tag first. Without the flag the items are written and read bare. A text is an
  // int32 count of UTF-16 units and the units; a byte block an int32 count and the bytes.
  bool AddInt(int value);
  bool AddFloat(float value);
  bool AddText(const KxString& text);
  bool AddBytes(const unsigned char* data, int count);
  bool ReadInt(int& value);
  bool ReadFloat(float& value);
  bool ReadText(KxString& text);
  bool ReadBytes(KxUbyteArray& bytes);

  // Compression of the payload with bzip2; Compress keeps an uncompressed payload when
  // compressing would not make it smaller. Decompress is bounded by the size the header
  // announced and by kMaxPayloadBytes.
  bool Compress();
  bool Decompress(int uncompressedSize);
  int GetUncompressedSize() const { return m_iUncompressedSize; }

  // Wire form. WriteHeader fills 32 bytes. ParseHeader reads them: false for a wrong
  // magic, a negative or too large payload size, or a compressed packet whose sizes are
  // out of range; the fields then keep their values.
  void WriteHeader(unsigned char* header) const;
  bool ParseHeader(const unsigned char* header, int* payloadSize);
  // The whole packet (header and payload) appended to `out`.
  bool Serialize(KxUbyteArray& out) const;
  // One packet from the front of `data`: false when the data does not hold a whole valid
  // packet (see `*needMore`: true when more bytes could complete it). A compressed
  // payload is decompressed. *consumed gives the bytes the packet took.
  static bool Deserialize(const unsigned char* data, int size, KxQCSDataPacket& out, int* consumed,
                          bool* needMore);

 private:
  bool Take(void* dest, int count);
  bool ReadTag(int tag);

  int m_iKind = 0;
  int m_iID = -1;
  int m_iFlags = 0;
  int m_iClientID = 0;
  int m_iUncompressedSize = -1;
  KxUbyteArray m_payload;
  unsigned char m_ucFlag = 0;
  int m_iReadPos = 0;
  bool m_bReadFailed = false;
};
