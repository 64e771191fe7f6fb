/*
 * Builds one digest at a time over data fed in pieces, through OpenSSL's EVP interface. The first
 * call that needs the digest creates the state, which holds either a plain hash context or a MAC
 * context, and the later steps pick their path by which of the two is set. GetSignature deletes
 * the state again, so a non-null m_state means that a digest is running and the key can no longer
 * be changed.
 */
#include "KxODigitalSignature.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <string>

namespace {

// 47 characters.
const char kSignatureConstant[] = "PyxQuarn KxFx integrity check, fixed text v1.0.";
static_assert(sizeof(kSignatureConstant) - 1 == 47, "the constant has 47 characters");

std::string SignatureNarrow(const KxString& text)
{
  // One byte per character: the low byte of each unit.
  std::string out;
  out.reserve(static_cast<size_t>(text.GetLength()));
  const char16_t* units = ~text;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(units[i] & 0xFF);
  return out;
}

}  // namespace

struct KxODigitalSignatureState {
  EVP_MD_CTX* md = nullptr;
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* macCtx = nullptr;

  // Start can fail halfway; OpenSSL's free functions accept null, so a partly filled state can be
  // deleted too.
  ~KxODigitalSignatureState()
  {
    EVP_MD_CTX_free(md);
    EVP_MAC_CTX_free(macCtx);
    EVP_MAC_free(mac);
  }
};

KxODigitalSignature::KxODigitalSignature(bool keyed) : m_bKeyed(keyed) {}

KxODigitalSignature::~KxODigitalSignature()
{
  delete m_state;
}

const char* KxODigitalSignature::GetConstant()
{
  return kSignatureConstant;
}

bool KxODigitalSignature::SetKey(const KxString& key)
{
  if (m_state) return false;
  m_sKey = key;
  return true;
}

bool KxODigitalSignature::Start()
{
  if (m_state) return true;
  m_state = new KxODigitalSignatureState;
  if (!m_bKeyed) {
    m_state->md = EVP_MD_CTX_new();
    if (m_state->md && EVP_DigestInit_ex(m_state->md, EVP_sha256(), nullptr) == 1) return true;
  } else {
    // The constant comes first, so the HMAC key is never empty: without a key text it has 47
    // bytes, with "ab" 49.
    std::string key = kSignatureConstant;
    key += SignatureNarrow(m_sKey);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    m_state->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_state->macCtx = m_state->mac ? EVP_MAC_CTX_new(m_state->mac) : nullptr;
    if (m_state->macCtx &&
        EVP_MAC_init(m_state->macCtx, reinterpret_cast<const unsigned char*>(key.data()),
                     key.size(), params) == 1)
      return true;
  }
  // A failed state must not stay, or the next call would take it for a running digest.
  delete m_state;
  m_state = nullptr;
  return false;
}

bool KxODigitalSignature::AddData(const void* bytes, size_t size)
{
  if (!Start()) return false;
  // An empty block starts the digest but adds nothing, and its pointer is not looked at.
  if (size == 0) return true;
  if (m_state->md) return EVP_DigestUpdate(m_state->md, bytes, size) == 1;
  return EVP_MAC_update(m_state->macCtx, static_cast<const unsigned char*>(bytes), size) == 1;
}

bool KxODigitalSignature::AddText(const KxString& text)
{
  const std::string narrow = SignatureNarrow(text);
  return AddData(narrow.data(), narrow.size());
}

KxString KxODigitalSignature::GetSignature()
{
  if (!Start()) return KxString(u"");
  unsigned char digest[EVP_MAX_MD_SIZE];
  size_t length = 0;
  bool ok;
  if (m_state->md) {
    ok = EVP_DigestUpdate(m_state->md, kSignatureConstant, sizeof(kSignatureConstant) - 1) == 1;
    if (ok && !m_sKey.IsBlank()) ok = AddText(m_sKey);
    unsigned int n = 0;
    ok = ok && EVP_DigestFinal_ex(m_state->md, digest, &n) == 1;
    length = n;
  } else {
    ok = EVP_MAC_final(m_state->macCtx, digest, &length, sizeof digest) == 1;
  }
  delete m_state;
  m_state = nullptr;
  if (!ok || length < 16) return KxString(u"");
  KxString text;
  // The bytes are unsigned, so 0xF3 prints as "F3" and is not sign-extended.
  for (int i = 0; i < 16; ++i) text += KxString::Formatted("%02X", digest[i]);
  return text;
}
