#include "KxRegistry.h"

#include "KxOUtils.h"
#include "KxUtf8_p.h"
#include "platform/Number.h"
#include "platform/Settings.h"

namespace {

std::string KeyText(const KxString& s)
{
  std::string out = KxUtf8(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  while (!out.empty() && out.back() == '/') out.pop_back();
  size_t start = out.find_first_not_of('/');
  return start == std::string::npos ? std::string() : out.substr(start);
}

// The stored text of a value in UTF-8, for the number parsers.
bool StoredUtf8(KxRegistry& registry, const KxString& subKey, const KxString& valueName,
                std::string& s)
{
  KxString text;
  if (!registry.GetString(subKey, valueName, text)) return false;
  s = KxUtf8(text);
  return true;
}

}  // namespace

KxRegistry::KxRegistry(platform::SettingsStore* root, const KxString& path)
    : m_pRoot(root), m_sPath(path)
{}

KxRegistry::~KxRegistry() = default;

std::string KxRegistry::MakeKey(const KxString& subKey, const KxString& valueName) const
{
  std::string key = KeyText(m_sPath);
  std::string sub = KeyText(subKey);
  if (!sub.empty()) key = key.empty() ? sub : key + "/" + sub;
  std::string name = KxUtf8(valueName);
  if (name.empty()) return key;  // the key's default value
  return key.empty() ? name : key + "/" + name;
}

bool KxRegistry::SetString(const KxString& subKey, const KxString& valueName, const KxString& text)
{
  if (!m_pRoot) return false;
  std::string key = MakeKey(subKey, valueName);
  if (key.empty()) return false;
  m_pRoot->SetString(key, KxUtf8(text));
  return m_pRoot->Save();
}

bool KxRegistry::SetInt(const KxString& subKey, const KxString& valueName, int value)
{
  return SetString(subKey, valueName, KxString(value));
}

bool KxRegistry::SetFloat(const KxString& subKey, const KxString& valueName, float value)
{
  return SetString(subKey, valueName, KxString(value));
}

bool KxRegistry::SetColor(const KxString& subKey, const KxString& valueName,
                          const unsigned char* rgb)
{
  if (!rgb) return false;
  return SetString(subKey, valueName, KxString::Formatted(u"%d, %d, %d", rgb[0], rgb[1], rgb[2]));
}

bool KxRegistry::GetString(const KxString& subKey, const KxString& valueName, KxString& text)
{
  if (!m_pRoot) return false;
  std::string key = MakeKey(subKey, valueName);
  if (key.empty() || !m_pRoot->Contains(key)) return false;
  const std::string stored = m_pRoot->GetString(key);
  text = KxStringFromUTF8(stored.data(), static_cast<int>(stored.size()));
  return true;
}

KxString KxRegistry::GetString(const KxString& subKey, const KxString& valueName,
                               const KxString& defaultText, bool* found)
{
  KxString text;
  bool ok = GetString(subKey, valueName, text);
  if (found) *found = ok;
  return ok ? text : defaultText;
}

int KxRegistry::GetInt(const KxString& subKey, const KxString& valueName, int defaultValue,
                       bool* found)
{
  if (found) *found = false;
  std::string s;
  if (!StoredUtf8(*this, subKey, valueName, s)) return defaultValue;
  size_t used = 0;
  long long v = platform::ParseInt(s.c_str(), &used);
  if (used == 0 || v < -2147483647LL - 1 || v > 2147483647LL) return defaultValue;
  if (found) *found = true;
  return static_cast<int>(v);
}

float KxRegistry::GetFloat(const KxString& subKey, const KxString& valueName, float defaultValue,
                           bool* found)
{
  if (found) *found = false;
  std::string s;
  if (!StoredUtf8(*this, subKey, valueName, s)) return defaultValue;
  size_t used = 0;
  double v = platform::ParseDouble(s.c_str(), &used);
  if (used == 0) return defaultValue;
  if (found) *found = true;
  return static_cast<float>(v);
}

void KxRegistry::GetColor(unsigned char* rgb, const KxString& subKey, const KxString& valueName,
                          const unsigned char* defaultRgb, bool* found)
{
  if (found) *found = false;
  KxString text;
  bool ok = GetString(subKey, valueName, text);
  text.Trim(false);
  if (!ok || text.IsEmpty()) {
    if (rgb && defaultRgb)
      for (int i = 0; i < 3; ++i) rgb[i] = defaultRgb[i];
    return;
  }
  KxString token = text.GetFirstToken(u',');
  for (int i = 0; i < 3; ++i) {
    if (rgb) rgb[i] = static_cast<unsigned char>(token.ToInt(0));
    token = text.GetNextToken(u',');
  }
  if (found) *found = true;
}
