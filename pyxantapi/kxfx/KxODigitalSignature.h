#pragma once
// The digest builder of the KxFx integrity checks. These checks tell whether the members
// they cover changed after writing; they prove no origin, since every copy of the program
// holds the constant they are made with.
//
// Unkeyed: SHA-256 over the data fed, then the signature constant and, when not blank,
// the key text. Keyed: HMAC-SHA-256 over the data fed, keyed with the constant followed by
// the key text. Either digest is cut to its first 16 bytes and written as 32 uppercase
// hexadecimal digits ("%02X" per byte). Texts enter in their narrow one-byte-per-character
// form without a terminator.
#include "KxString.h"  // the key member

struct KxODigitalSignatureState;

class KxODigitalSignature {
 public:
  explicit KxODigitalSignature(bool keyed = false);
  ~KxODigitalSignature();
  KxODigitalSignature(const KxODigitalSignature&) = delete;
  KxODigitalSignature& operator=(const KxODigitalSignature&) = delete;

  // The key must be set before the first data: false once the digest has started.
  bool SetKey(const KxString& key);
  // False when the digest cannot be started (no SHA-256 in the crypto library).
  bool AddData(const void* bytes, size_t size);
  bool AddText(const KxString& text);
  // Finishes the digest; empty on failure. The builder starts afresh afterwards.
  KxString GetSignature();

  // The fixed 47-character constant shared by every writer and checker of these archives.
  static const char* GetConstant();

 private:
  bool Start();

  KxODigitalSignatureState* m_state = nullptr;
  KxString m_sKey;
  bool m_bKeyed;
};
