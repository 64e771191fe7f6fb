#include "MqUnshownFormats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "vsy/vsy_MemUtil.h"

namespace {

constexpr const char* kKitOnly = ": read by the FE kit, not shown by this program";

// The first bytes of the file (a bounded prefix: recognition never reads a whole file).
std::string UnshownHead(const KxString& fileName, size_t limit)
{
  FILE* f = MqVdmOpenFile(fileName, u"rb");
  if (!f) return std::string();
  std::string head(limit, '\0');
  head.resize(std::fread(&head[0], 1, limit, f));
  std::fclose(f);
  head.erase(0, size_t(vsy_TextMarkBytes(head.data(), int64_t(head.size()))));
  return head;
}

std::string UnshownLower(std::string text)
{
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool UnshownEndsWith(const std::string& text, const char* end)
{
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The lines of the head, upper case, without blanks.
std::vector<std::string> UnshownKeyLines(const std::string& head, size_t count)
{
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < head.size() && lines.size() < count; ++i) {
    const char c = head[i];
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != ' ' && c != '\t' && c != '\r') {
      line += char(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (!line.empty() && lines.size() < count) lines.push_back(line);
  return lines;
}

// Whether the line holds only whitespace-separated numbers, at least `min` of them.
bool UnshownNumbers(const std::string& line, int min)
{
  int count = 0;
  const char* c = line.c_str();
  while (*c) {
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n') ++c;
    if (!*c) break;
    char* end = nullptr;
    std::strtod(c, &end);
    if (end == c) return false;
    c = end;
    ++count;
  }
  return count >= min;
}

std::string UnshownLine(const std::string& head, int index)
{
  size_t at = 0;
  for (int i = 0; i < index && at != std::string::npos; ++i) {
    at = head.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= head.size()) return std::string();
  const size_t end = head.find('\n', at);
  return head.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string UnshownKind(const std::string& name, const std::string& head)
{
  static const char kHdf5[] = "\x89HDF\r\n\x1a\n";
  if (head.compare(0, 8, kHdf5, 8) == 0) {
    if (UnshownEndsWith(name, ".cas.h5"))
      return "a Fluent case file in the HDF5 form, which nothing here reads";
    if (UnshownEndsWith(name, ".dat.h5"))
      return "a Fluent data file in the HDF5 form, which nothing here reads";
    if (head.find("NASTRAN") != std::string::npos)
      return "a NASTRAN HDF5 result file, which nothing here reads";
    return std::string();
  }
  if (head.compare(0, 5, "#!TDV") == 0) return std::string("a Tecplot file") + kKitOnly;
  const std::vector<std::string> keys = UnshownKeyLines(head, 200);
  for (const std::string& k : keys)
    if (k.rfind("$ENTERCOMPONENT", 0) == 0 || k.rfind("$STRUCTURE", 0) == 0)
      return std::string("a PERMAS deck") + kKitOnly;
  // Text Tecplot files: comments, then the title, variables and zones.
  for (const std::string& k : keys) {
    if (k.empty() || k[0] == '#') continue;
    if (k.rfind("TITLE=", 0) == 0 || k.rfind("VARIABLES=", 0) == 0 || k.rfind("ZONE", 0) == 0)
      return "a Tecplot text file, a form nothing here reads (the FE kit reads binary Tecplot "
             "files)";
    break;
  }
  // A Patran neutral file starts with its title packet (25) and the summary (26).
  const std::string first = UnshownLine(head, 0), third = UnshownLine(head, 2);
  if (UnshownNumbers(first, 9) && std::strtol(first.c_str(), nullptr, 10) == 25 &&
      UnshownNumbers(third, 9) && std::strtol(third.c_str(), nullptr, 10) == 26)
    return std::string("a Patran neutral file") + kKitOnly;
  // Patran result files: a title, then a line of five numbers.
  if ((UnshownEndsWith(name, ".nod") || UnshownEndsWith(name, ".els")) &&
      UnshownNumbers(UnshownLine(head, 1), 4))
    return std::string(UnshownEndsWith(name, ".nod") ? "a Patran nodal result file"
                                                     : "a Patran element result file") +
           kKitOnly;
  // PLOT3D grids and solutions are known by their names, and hold numbers: binary
  // records, or text that starts with a line of numbers.
  bool text = true;
  for (size_t i = 0; i < head.size() && i < 512 && text; ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    text = c >= 32 || c == '\n' || c == '\r' || c == '\t';
  }
  if (text && !UnshownNumbers(first, 1)) return std::string();
  for (const char* ext : {".xyz", ".p3d", ".grd", ".x"})
    if (UnshownEndsWith(name, ext)) return std::string("a PLOT3D grid") + kKitOnly;
  if (UnshownEndsWith(name, ".q")) return std::string("a PLOT3D solution") + kKitOnly;
  return std::string();
}

}  // namespace

KxString MqDescribeUnshownFile(const KxString& fileName)
{
  const std::string head = UnshownHead(fileName, 64 * 1024);
  if (head.empty()) return KxString();
  int bytes = 0;
  const std::unique_ptr<char[]> narrow(fileName.ToUTF8(&bytes));
  const std::string name = UnshownLower(narrow ? narrow.get() : "");
  const std::string kind = UnshownKind(name, head);
  // The descriptions are ASCII.
  return kind.empty() ? KxString() : KxString(kind.c_str());
}

KxString MqDescribeUnshownFiles(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 ? MqDescribeUnshownFile(fileNames[0]) : KxString();
}
