#include "platform/Settings.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Number.h"
#include "platform/SystemInfo.h"

namespace platform {

namespace {

// Values are stored on one line: backslash, newline, CR and tab are escaped, and a value
// with leading or trailing blanks is quoted so that reading gives back exactly what was set.
std::string Escape(const std::string& v)
{
  std::string out;
  for (char c : v) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        out += c;
    }
  }
  if (!v.empty() && (v.front() == ' ' || v.back() == ' ' || v.find(';') != std::string::npos))
    out = '"' + out + '"';
  return out;
}

std::string Unescape(std::string v)
{
  size_t b = v.find_first_not_of(" \t");
  size_t e = v.find_last_not_of(" \t");
  v = b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    char n = v[++i];
    switch (n) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        out += n;
    }
  }
  return out;
}

std::string Trim(const std::string& s)
{
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The general section's header; a group of that name is written escaped.
const char kGeneral[] = "General";

// Key names and group names are percent-escaped where the file syntax would
// read them differently: '%' itself, '=', control characters, blanks at
// either end (trimmed on reading), and a first ';', '#' or '[' (a comment
// or a section header). A group named like the general section gets its
// first letter escaped so that the two stay apart.
std::string EscapeKey(const std::string& k, bool group)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < k.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(k[i]);
    bool edge = i == 0 || i + 1 == k.size();
    bool escape = c == '%' || c == '=' || c < 0x20 || c == 0x7f || (edge && c == ' ') ||
                  (i == 0 && (c == ';' || c == '#' || c == '['));
    if (escape) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (group && k == kGeneral) out = "%47" + k.substr(1);
  return out;
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A '%' without two hex digits stays as it is, as in files written by hand.
std::string UnescapeKey(const std::string& k)
{
  std::string out;
  for (size_t i = 0; i < k.size(); ++i) {
    int hi = k[i] == '%' && i + 2 < k.size() ? HexDigit(k[i + 1]) : -1;
    int lo = hi >= 0 ? HexDigit(k[i + 2]) : -1;
    if (lo < 0) {
      out += k[i];
      continue;
    }
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Splits "group/sub/name" into the INI section "group/sub" and the name;
// general is true for a key without '/'.
void SplitKey(const std::string& key, std::string& section, std::string& name, bool& general)
{
  auto slash = key.rfind('/');
  general = slash == std::string::npos;
  if (general) {
    section.clear();
    name = key;
  } else {
    section = key.substr(0, slash);
    name = key.substr(slash + 1);
  }
}

}  // namespace

SettingsStore::SettingsStore(const std::string& maker, const std::string& product)
{
  std::string base = GetEnv("XDG_CONFIG_HOME");
  if (base.empty()) base = GetEnv("HOME") + "/.config";
  m_path = base + "/" + maker + "/" + product + ".conf";
  Load();
}

bool SettingsStore::Load()
{
  m_values.clear();
  std::ifstream in(m_path, std::ios::binary);
  if (!in) return !CheckAccess(m_path, 0);
  std::string line, section;
  bool general = true;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      std::string header = t.substr(1, t.size() - 2);
      general = header == kGeneral;
      section = UnescapeKey(header);
      continue;
    }
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string name = UnescapeKey(Trim(t.substr(0, eq)));
    std::string key = general ? name : section + "/" + name;
    m_values[key] = Unescape(t.substr(eq + 1));
  }
  return true;
}

bool SettingsStore::Save() const
{
  // By header text: the general section and a group named like it differ.
  std::map<std::string, std::map<std::string, std::string>> sections;
  for (const auto& kv : m_values) {
    std::string section, name;
    bool general;
    SplitKey(kv.first, section, name, general);
    sections[general ? std::string(kGeneral) : EscapeKey(section, true)][EscapeKey(name, false)] =
        kv.second;
  }
  std::ostringstream out;
  bool first = true;
  auto emit = [&](const std::string& section, const std::map<std::string, std::string>& vals) {
    if (!first) out << '\n';
    first = false;
    out << '[' << section << "]\n";
    for (const auto& kv : vals) out << kv.first << '=' << Escape(kv.second) << '\n';
  };
  auto general = sections.find(kGeneral);
  if (general != sections.end()) emit(general->first, general->second);
  for (const auto& s : sections)
    if (s.first != kGeneral) emit(s.first, s.second);
  // Create the maker folder and its parents.
  std::string dir = m_path.substr(0, m_path.rfind('/'));
  for (size_t p = 1; p != std::string::npos; p = dir.find('/', p + 1))
    MakeDirectory(dir.substr(0, p));
  MakeDirectory(dir);
  return WriteFileAtomic(m_path, out.str());
}

bool SettingsStore::Contains(const std::string& key) const
{
  return m_values.count(key) != 0;
}

bool SettingsStore::Remove(const std::string& key)
{
  bool any = m_values.erase(key) != 0;
  std::string prefix = key + "/";
  for (auto it = m_values.lower_bound(prefix);
       it != m_values.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
    it = m_values.erase(it);
    any = true;
  }
  return any;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const
{
  auto it = m_values.find(key);
  return it == m_values.end() ? def : it->second;
}

int SettingsStore::GetInt(const std::string& key, int def) const
{
  auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  size_t used = 0;
  const long long v = ParseInt(it->second.c_str(), &used);
  if (!used) return def;
  // A number an int cannot hold (an edited file, another program's value) must not come
  // back as some other number: the caller's default stands, and the console says why.
  if (v < INT_MIN || v > INT_MAX) {
    ConsoleWriteError("Settings: the value \"" + it->second.substr(0, 40) + "\" of \"" + key +
                      "\" is out of range; the default " + std::to_string(def) + " is used.\n");
    return def;
  }
  return static_cast<int>(v);
}

double SettingsStore::GetDouble(const std::string& key, double def) const
{
  auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  size_t used = 0;
  double v = ParseDouble(it->second.c_str(), &used);
  return used ? v : def;
}

bool SettingsStore::GetBool(const std::string& key, bool def) const
{
  auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  const std::string& v = it->second;
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return def;
}

void SettingsStore::SetString(const std::string& key, const std::string& value)
{
  m_values[key] = value;
}
void SettingsStore::SetInt(const std::string& key, int value)
{
  m_values[key] = FormatInt("%lld", value);
}
void SettingsStore::SetDouble(const std::string& key, double value)
{
  m_values[key] = FormatDouble("%.17g", value);
}
void SettingsStore::SetBool(const std::string& key, bool value)
{
  m_values[key] = value ? "true" : "false";
}

}  // namespace platform
