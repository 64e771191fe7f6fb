#include "KxSystemUtils.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KxFile.h"
#include "KxFile_p.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"

KxString KxGetOSName()
{
  std::string name = platform::OsName();
  std::string kernel = platform::OsVersion();
  if (!kernel.empty()) name = name.empty() ? "Linux " + kernel : name + ", kernel " + kernel;
  return KxFromNativePath(name);
}

KxString KxGetProcessorName(bool withCount)
{
  std::string model = platform::ProcessorName();
  KxString name = model.empty() ? KxString(u"Unknown") : KxFromNativePath(model);
  if (withCount) name += KxString::Formatted(u", %d processors", platform::ProcessorCount());
  return name;
}

uint64_t KxGetPhysicalMemory()
{
  return platform::PhysicalMemoryBytes();
}

namespace {

// Reader of a Windows shell-link file. Every offset comes from the file, so every read
// is checked against its size.
class LinkReader {
 public:
  explicit LinkReader(const std::string& data) : m_data(data) {}

  bool U16(size_t at, uint32_t& v) const
  {
    if (at > m_data.size() || m_data.size() - at < 2) return false;
    v = Byte(at) | (Byte(at + 1) << 8);
    return true;
  }
  bool U32(size_t at, uint32_t& v) const
  {
    if (at > m_data.size() || m_data.size() - at < 4) return false;
    v = Byte(at) | (Byte(at + 1) << 8) | (Byte(at + 2) << 16) | (Byte(at + 3) << 24);
    return true;
  }
  // A zero-terminated 8-bit string (Latin-1) or UTF-16 string starting at `at`.
  bool Narrow(size_t at, KxString& out) const
  {
    if (at >= m_data.size()) return false;
    size_t end = m_data.find('\0', at);
    if (end == std::string::npos) return false;
    std::u16string u = platform::Latin1ToUtf16(m_data.data() + at, end - at);
    out = KxString(u.c_str());
    return true;
  }
  bool Wide(size_t at, KxString& out) const
  {
    std::u16string u;
    for (size_t p = at;; p += 2) {
      uint32_t c = 0;
      if (!U16(p, c)) return false;
      if (c == 0) break;
      u += static_cast<char16_t>(c);
    }
    out = KxString(u.c_str());
    return true;
  }
  // A counted string of the string-data section; `at` moves behind it.
  bool Counted(size_t& at, bool unicode, KxString& out) const
  {
    uint32_t count = 0;
    if (!U16(at, count)) return false;
    at += 2;
    size_t bytes = static_cast<size_t>(count) * (unicode ? 2 : 1);
    if (at > m_data.size() || m_data.size() - at < bytes) return false;
    std::u16string u;
    for (uint32_t i = 0; i < count; ++i)
      u += unicode ? static_cast<char16_t>(Byte(at + 2 * i) | (Byte(at + 2 * i + 1) << 8))
                   : static_cast<char16_t>(Byte(at + i));
    at += bytes;
    out = KxString(u.c_str());
    return true;
  }
  size_t Size() const { return m_data.size(); }

 private:
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(m_data[at]); }
  const std::string& m_data;
};

bool ReadLinkFile(const std::string& path, const KxString& linkName, KxString& target)
{
  FILE* f = platform::OpenFile(path, "rb");
  if (!f) return false;
  std::string data;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0 && data.size() < (1u << 20)) data.append(buf, n);
  fclose(f);

  static const unsigned char kLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  LinkReader r(data);
  uint32_t headerSize = 0;
  uint32_t flags = 0;
  if (!r.U32(0, headerSize) || headerSize != 0x4C || data.size() < 0x4C ||
      memcmp(data.data() + 4, kLinkClass, 16) != 0 || !r.U32(20, flags))
    return false;
  const uint32_t kHasIDList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4, kHasRelativePath = 0x8,
                 kUnicode = 0x80;
  size_t at = 0x4C;
  if (flags & kHasIDList) {
    uint32_t size = 0;
    if (!r.U16(at, size)) return false;
    at += 2 + size;
  }
  if (flags & kHasLinkInfo) {
    size_t info = at;
    uint32_t infoSize = 0, headerLength = 0, infoFlags = 0, localOffset = 0, netOffset = 0,
             suffixOffset = 0;
    if (!r.U32(info, infoSize) || !r.U32(info + 4, headerLength) || !r.U32(info + 8, infoFlags) ||
        !r.U32(info + 16, localOffset) || !r.U32(info + 20, netOffset) ||
        !r.U32(info + 24, suffixOffset) || infoSize < 0x1C || info + infoSize > r.Size())
      return false;
    uint32_t localUnicode = 0, suffixUnicode = 0;
    if (headerLength >= 0x24) {
      r.U32(info + 28, localUnicode);
      r.U32(info + 32, suffixUnicode);
    }
    KxString suffix(u"");
    if (suffixUnicode)
      r.Wide(info + suffixUnicode, suffix);
    else
      r.Narrow(info + suffixOffset, suffix);
    KxString base;
    if (infoFlags & 0x1) {
      bool ok =
          localUnicode ? r.Wide(info + localUnicode, base) : r.Narrow(info + localOffset, base);
      if (ok && !base.IsEmpty()) target = base + suffix;
    } else if (infoFlags & 0x2) {
      size_t net = info + netOffset;
      uint32_t nameOffset = 0, nameUnicode = 0;
      if (r.U32(net + 8, nameOffset)) {
        if (nameOffset > 0x14) r.U32(net + 20, nameUnicode);
        bool ok = nameUnicode ? r.Wide(net + nameUnicode, base) : r.Narrow(net + nameOffset, base);
        if (ok && !base.IsEmpty()) target = suffix.IsEmpty() ? base : base + u"\\" + suffix;
      }
    }
    at = info + infoSize;
  }
  if (target.IsEmpty() && (flags & kHasRelativePath)) {
    bool unicode = (flags & kUnicode) != 0;
    KxString text;
    if ((flags & kHasName) && !r.Counted(at, unicode, text)) return false;
    if (!r.Counted(at, unicode, text) || text.IsEmpty()) return false;
    target = KxFile::ResolveRelativePath(text, linkName);
  }
  return !target.IsEmpty();
}

}  // namespace

bool KxResolveShortcut(const KxString& shortcut, KxString& target)
{
  target = u"";
  if (shortcut.IsBlank()) return false;
  std::string path = KxNativePath(shortcut);
  const int kind = platform::GetPathKind(path);
  if (kind == 0) return false;
  if (kind == 3) {
    std::string resolved = platform::ResolvePath(path);
    if (resolved.empty()) return false;
    target = KxFromNativePath(resolved);
    return true;
  }
  KxString full;
  if (!KxFile::GetFullPathName(shortcut, full)) full = shortcut;
  return kind == 1 && ReadLinkFile(path, full, target);
}

bool KxResolveShortcut(const char16_t* shortcut, char16_t* target, int size)
{
  if (!target || size < 1) return false;
  target[0] = 0;
  KxString result;
  if (!shortcut || !KxResolveShortcut(KxString(shortcut), result)) return false;
  if (result.GetLength() >= size) return false;
  memcpy(target, ~result, (static_cast<size_t>(result.GetLength()) + 1) * sizeof(char16_t));
  return true;
}

KxString KxGetModuleFileName(bool folderOnly, bool withSeparator)
{
  KxString path = KxFromNativePath(platform::ExecutablePath());
  return folderOnly ? KxFile::GetPath(path, withSeparator) : path;
}

KxString KxGetShortPathName(const char16_t* path)
{
  return KxString(path ? path : u"");
}
