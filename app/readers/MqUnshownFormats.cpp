#include "MqUnshownFormats.h"

#include <cctype>
#include <cstdint>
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
// The file's size is -1 when it cannot be told (a pipe).
std::string UnshownHead(const KxString& fileName, size_t limit, int64_t* size)
{
  *size = -1;
  FILE* f = MqVdmOpenFile(fileName, u"rb");
  if (!f) return std::string();
  std::string head(limit, '\0');
  head.resize(std::fread(&head[0], 1, limit, f));
  if (std::fseek(f, 0, SEEK_END) == 0) *size = int64_t(std::ftell(f));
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

// The 4-byte integers of a binary head, in either byte order, with or without the record
// markers (a length before and after each record) that Fortran writes.
struct UnshownWords {
  const std::string& head;
  bool big, markers;
  size_t at = 0;
  bool Int(int64_t* v)
  {
    if (at + 4 > head.size()) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(head.data() + at);
    const uint32_t u =
        big ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
            : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    *v = int32_t(u);
    at += 4;
    return true;
  }
  // A record of n integers.
  bool Record(int64_t n, int64_t* out)
  {
    int64_t mark = 0;
    if (markers && (!Int(&mark) || mark != 4 * n)) return false;
    for (int64_t i = 0; i < n; ++i)
      if (!Int(&out[i])) return false;
    return !markers || (Int(&mark) && mark == 4 * n);
  }
};

// A binary PLOT3D grid or solution known by its content: a grid count (or none, for one
// grid), the grids' two or three dimensions, then values whose size the dimensions give.
// A grid's size must be the file's exactly; a solution may carry a few bytes behind its
// last grid. Empty when no layout fits.
std::string UnshownPlot3dKind(const std::string& head, int64_t size)
{
  constexpr int64_t kMostGrids = 1000, kSolutionSlack = 1024;
  for (const bool big : {false, true})
    for (const bool markers : {false, true})
      for (const bool multi : {true, false})
        for (const int dim : {3, 2}) {
          UnshownWords w{head, big, markers};
          int64_t grids = 1;
          if (multi && (!w.Record(1, &grids) || grids < 1 || grids > kMostGrids)) continue;
          std::vector<int64_t> dims(size_t(grids * dim));
          if (!w.Record(grids * dim, dims.data())) continue;
          std::vector<int64_t> points;
          for (int64_t g = 0; g < grids; ++g) {
            int64_t n = 1;
            for (int d = 0; d < dim && n > 0; ++d) {
              const int64_t k = dims[size_t(g * dim + d)];
              n = k >= 1 && k <= size / n ? n * k : 0;
            }
            if (n < 1) break;
            points.push_back(n);
          }
          if (int64_t(points.size()) != grids) continue;
          const int64_t header = int64_t(w.at), m = markers ? 8 : 0;
          for (const int64_t bytes : {4, 8}) {
            int64_t grid = header, blanked = header, solution = header;
            for (const int64_t n : points) {
              grid += dim * n * bytes + m;
              blanked += dim * n * bytes + 4 * n + m;
              solution += 4 * bytes + m + (dim + 2) * n * bytes + m;
            }
            if (grid == size || blanked == size) return "a PLOT3D grid";
            if (solution <= size && size - solution < kSolutionSlack) return "a PLOT3D solution";
          }
        }
  return std::string();
}

// The name a solver gives its time-history files: the run's name, 'T' and two digits.
bool UnshownTimeHistoryName(const std::string& name)
{
  const size_t slash = name.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const size_t n = base.size();
  return n > 3 && base[n - 3] == 't' && std::isdigit(static_cast<unsigned char>(base[n - 2])) &&
         std::isdigit(static_cast<unsigned char>(base[n - 1]));
}

// A text head of printable characters (and line ends) over its first 512 bytes.
bool UnshownIsText(const std::string& head)
{
  bool text = true;
  for (size_t i = 0; i < head.size() && i < 512 && text; ++i) {
    const unsigned char c = static_cast<unsigned char>(head[i]);
    text = c >= 32 || c == '\n' || c == '\r' || c == '\t';
  }
  return text;
}

constexpr const char* kTimeHistory =
    "a Radioss time-history file, which nothing here reads (the program reads the run's "
    "animation files)";

std::string UnshownKind(const std::string& name, const std::string& head, int64_t size)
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
  for (const std::string& k : keys)
    if (MqIsDynaKeywordLine(k.c_str()))
      return "an LS-DYNA keyword deck, an input deck this program does not read (it reads the "
             "d3plot results of a run)";
  // A result file of the open solver that reads Abaqus-language decks: lines of its own
  // record keys ("1C" for the model, "1U" for user text), its name ending in .frd.
  const std::string line0 = UnshownKeyLines(head, 1).empty() ? "" : UnshownKeyLines(head, 1)[0];
  if (UnshownEndsWith(name, ".frd") && (line0.rfind("1C", 0) == 0 || line0.rfind("1U", 0) == 0))
    return "a CalculiX result file (.frd), which nothing here reads (the program reads the "
           "solver's input decks in the Abaqus keyword language)";
  // A piece of an Abaqus-language deck that the deck reader did not take: keyword lines
  // with no nodes or elements among the first ones.
  if (UnshownEndsWith(name, ".inp"))
    for (const std::string& k : keys) {
      if (k.empty() || k.rfind("**", 0) == 0) continue;
      if (k.size() > 1 && k[0] == '*' && std::isalpha(static_cast<unsigned char>(k[1])))
        return "a piece of an input deck in the Abaqus keyword language that defines no nodes "
               "or elements (its first keyword line " +
               k.substr(0, k.find(',')) + "), which the program does not open alone";
      break;
    }
  // The time-history file in its ASCII coded form: text under the same name.
  const bool text = UnshownIsText(head);
  if (text && UnshownTimeHistoryName(name)) return kTimeHistory;
  // A NASTRAN OUTPUT2 file in its formatted form opens with the character set it is written
  // in: an X, then the digits and letters.
  if (text && !head.empty() && head[0] == 'X' &&
      UnshownLine(head, 0).find("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
    return "a NASTRAN OUTPUT2 file in the formatted (text) form, which nothing here reads (the "
           "program reads OUTPUT2 files in the binary form)";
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
  if (text && !UnshownNumbers(first, 1)) return std::string();
  for (const char* ext : {".xyz", ".p3d", ".grd", ".x"})
    if (UnshownEndsWith(name, ext)) return std::string("a PLOT3D grid") + kKitOnly;
  if (UnshownEndsWith(name, ".q")) return std::string("a PLOT3D solution") + kKitOnly;
  if (text) return std::string();
  // Binary files whose names say nothing of PLOT3D, such as "*.bin".
  const std::string plot3d = size > 0 ? UnshownPlot3dKind(head, size) : std::string();
  if (!plot3d.empty()) return plot3d + kKitOnly;
  if (UnshownTimeHistoryName(name)) return kTimeHistory;
  return std::string();
}

}  // namespace

bool MqIsDynaKeywordLine(const char* line)
{
  if (line[0] != '*' || line[1] == '*') return false;  // "**" begins a comment
  if (std::strncmp(line, "*KEYWORD", 8) == 0) return true;
  // A keyword is a name of letters, digits and underscores that begins with a word; a line
  // of other text (an ASCII results file's records run on, "*I15I41931A...*I18...") is none.
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (!letter(line[1]) || !letter(line[2])) return false;
  bool joined = false;
  for (const char* c = line + 1; *c && *c != ','; ++c) {
    if (*c == '_')
      joined = joined || letter(c[-1]);
    else if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '\r')
      return false;
  }
  return joined;
}

KxString MqDescribeUnshownFile(const KxString& fileName)
{
  int64_t size = -1;
  const std::string head = UnshownHead(fileName, 64 * 1024, &size);
  if (head.empty()) return KxString();
  int bytes = 0;
  const std::unique_ptr<char[]> narrow(fileName.ToUTF8(&bytes));
  const std::string name = UnshownLower(narrow ? narrow.get() : "");
  const std::string kind = UnshownKind(name, head, size);
  // The descriptions are ASCII.
  return kind.empty() ? KxString() : KxString(kind.c_str());
}

KxString MqDescribeUnshownFiles(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 ? MqDescribeUnshownFile(fileNames[0]) : KxString();
}
