#include "vdm/vdm_DeckTail.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
constexpr long long kDeckTailBytes = 64 * 1024;
}  // namespace

int vdm_DeckTailRead(const char* path, vdm_DeckTail* tail)
{
  *tail = vdm_DeckTail();
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return 0;
  // Only the tail is read here: every open of a deck asks, and the whole file is read
  // once more only when a refusal names its last line (vdm_DeckTailLastLine).
  long long size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size <= 0) {
    std::fclose(f);
    return 0;
  }
  tail->path = path;
  const long long start = size > kDeckTailBytes ? size - kDeckTailBytes : 0;
  std::string text;
  if (std::fseek(f, long(start), SEEK_SET) == 0) {
    text.resize(size_t(size - start));
    text.resize(std::fread(&text[0], 1, text.size(), f));
  }
  std::fclose(f);
  if ((long long)text.size() != size - start) return 0;
  tail->ended = text.back() == '\n' || text.back() == '\r';
  size_t from = 0;
  if (start > 0) {
    // the first line of the tail may be the end of a longer one
    const size_t nl = text.find('\n');
    from = nl == std::string::npos ? text.size() : nl + 1;
  }
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(from, nl - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    tail->lines.push_back(line);
    from = nl + 1;
  }
  return tail->lines.empty() ? 0 : 1;
}

namespace {

// The lines of a file (a last one without its line end counted) and its bytes; false
// when it cannot be opened.
bool DeckTailCount(const char* path, long long* lines, long long* bytes)
{
  std::FILE* f = path && *path ? std::fopen(path, "rb") : nullptr;
  if (!f) return false;
  // the lines are counted over the whole file: the number names the line in the editor
  long long newlines = 0, size = 0;
  char last = '\n';
  std::vector<char> chunk(static_cast<size_t>(kDeckTailBytes));
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0;) {
    newlines += std::count(chunk.data(), chunk.data() + n, '\n');
    size += (long long)n;
    last = chunk[n - 1];
  }
  std::fclose(f);
  *lines = newlines + (last == '\n' ? 0 : 1);
  *bytes = size;
  return true;
}

}  // namespace

long long vdm_DeckTailLastLine(const vdm_DeckTail& tail)
{
  long long lines = 0, bytes = 0;
  return DeckTailCount(tail.path.c_str(), &lines, &bytes) ? lines : 0;
}

std::string vdm_DeckTailEnds(const char* path, const char* what)
{
  long long lines = 0, bytes = 0;
  if (!DeckTailCount(path, &lines, &bytes)) return std::string();
  return std::string("the ") + what + " ends at line " + std::to_string(lines) + " (byte " +
         std::to_string(bytes) + ")";
}

std::string vdm_DeckTailTrim(const std::string& line)
{
  size_t a = 0, b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\t' || line[a] == '\r')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
  return line.substr(a, b - a);
}

int vdm_DeckTailCutNumber(const std::string& text)
{
  const std::string t = vdm_DeckTailTrim(text);
  if (t.empty()) return 0;
  const char last = char(std::toupper((unsigned char)t.back()));
  if (last == '+' || last == '-') return 1;
  if (last != 'E' && last != 'D') return 0;
  // an exponent letter after a digit or a point: a word such as "NONE" is no number
  return t.size() >= 2 && (std::isdigit((unsigned char)t[t.size() - 2]) || t[t.size() - 2] == '.');
}

namespace {

std::string DeckTailUpper(std::string s)
{
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

// The line's fields: free-field lines split at commas, the others at their
// columns (8 wide, 16 for a large-field card), tabs to the next column of 8.
std::vector<std::string> NasTailFields(const std::string& line, bool* free)
{
  std::vector<std::string> fields;
  const size_t comma = line.find(',');
  *free = comma != std::string::npos && comma < 10;
  if (*free) {
    size_t from = 0;
    for (;;) {
      const size_t c = line.find(',', from);
      fields.push_back(vdm_DeckTailTrim(line.substr(from, c == std::string::npos ? c : c - from)));
      if (c == std::string::npos) break;
      from = c + 1;
    }
    return fields;
  }
  std::string cols;
  for (const char c : line) {
    if (c == '\t') do
        cols += ' ';
      while (cols.size() % 8);
    else
      cols += c;
  }
  const size_t end = cols.find_last_not_of(' ');
  if (end == std::string::npos) return fields;
  cols.resize(end + 1);
  const bool large = vdm_DeckTailTrim(cols.substr(0, 8)).find('*') != std::string::npos;
  fields.push_back(vdm_DeckTailTrim(cols.substr(0, 8)));
  for (size_t at = 8; at < cols.size() && at < 72; at += large ? 16 : 8)
    fields.push_back(vdm_DeckTailTrim(cols.substr(at, large ? 16 : 8)));
  if (cols.size() > 72) fields.push_back(vdm_DeckTailTrim(cols.substr(72, 8)));
  return fields;
}

bool NasTailComment(const std::string& line)
{
  const std::string t = vdm_DeckTailTrim(line);
  return t.empty() || t[0] == '$';
}

bool NasTailContinuation(const std::string& line)
{
  const std::string t = vdm_DeckTailTrim(line);
  if (t.empty()) return false;
  if (t[0] == '+' || t[0] == '*' || t[0] == ',') return true;
  return line.size() > 8 && line.compare(0, 8, "        ") == 0;
}

// The card name of a first line ("GRID" of "GRID*"), empty when the line
// names no card (a case-control line, a statement).
std::string NasTailName(const std::string& line)
{
  bool free = false;
  const std::vector<std::string> f = NasTailFields(line, &free);
  if (f.empty()) return std::string();
  std::string name = DeckTailUpper(f[0]);
  if (!name.empty() && name.back() == '*') name.pop_back();
  if (name.empty() || !std::isalpha((unsigned char)name[0])) return std::string();
  for (const char c : name)
    if (!std::isalnum((unsigned char)c)) return std::string();
  return name;
}

// The data fields a card of these kinds needs on its first line at least
// (a grid's coordinates, an element's nodes); 0 for the others.
int NasTailRequired(const std::string& name)
{
  static const struct {
    const char* name;
    int fields;
  } kinds[] = {{"GRID", 5},   {"CROD", 4},   {"CONROD", 4}, {"CBAR", 5},   {"CBEAM", 5},
               {"CBUSH", 4},  {"CTRIA3", 5}, {"CQUAD4", 6}, {"CSHEAR", 6}, {"CTETRA", 6},
               {"CPENTA", 8}, {"CHEXA", 8},  {"CTRIA6", 8}, {"CQUAD8", 8}};
  for (const auto& k : kinds)
    if (name == k.name) return k.fields;
  return 0;
}

}  // namespace

std::string vdm_DeckTailNastranCut(const vdm_DeckTail& tail)
{
  if (tail.ended || tail.lines.empty()) return std::string();
  const std::string& last = tail.lines.back();
  if (NasTailComment(last)) return std::string();
  const std::string trimmed = vdm_DeckTailTrim(last);
  if (DeckTailUpper(trimmed).rfind("ENDDATA", 0) == 0) return std::string();
  // the card the last line belongs to: its own, or the one it continues
  size_t first = tail.lines.size() - 1;
  while (first > 0 && (NasTailContinuation(tail.lines[first]) || NasTailComment(tail.lines[first])))
    --first;
  const std::string name = NasTailName(tail.lines[first]);
  if (name.empty() || name == "INCLUDE" || name == "BEGIN") return std::string();
  bool free = false;
  const std::vector<std::string> fields = NasTailFields(last, &free);
  bool cut = trimmed.back() == ',' || vdm_DeckTailCutNumber(fields.back());
  // a tenth field announces a continuation line that is not there
  if (fields.size() >= 10 && !fields[9].empty()) cut = true;
  if (!cut && first == tail.lines.size() - 1) {
    const int need = NasTailRequired(name);
    const bool large = DeckTailUpper(fields[0]).find('*') != std::string::npos;
    if (large && need > 4) cut = true;
    if (need > 0 && int(fields.size()) - 1 < need) cut = true;
  }
  if (!cut) return std::string();
  return "The file ends at line " + std::to_string(vdm_DeckTailLastLine(tail)) + " inside a " +
         name + " card";
}

int vdm_DeckTailNastranEnded(const vdm_DeckTail& tail)
{
  for (const std::string& line : tail.lines)
    if (DeckTailUpper(vdm_DeckTailTrim(line)).rfind("ENDDATA", 0) == 0) return 1;
  return 0;
}

namespace {

bool AbaTailComment(const std::string& line)
{
  const std::string t = vdm_DeckTailTrim(line);
  return t.empty() || t.rfind("**", 0) == 0;
}

bool AbaTailKeyword(const std::string& line)
{
  const std::string t = vdm_DeckTailTrim(line);
  return !t.empty() && t[0] == '*' && t.rfind("**", 0) != 0;
}

// The keyword of a keyword line, upper-cased, without its parameters.
std::string AbaTailKeywordName(const std::string& line)
{
  std::string t = vdm_DeckTailTrim(line);
  t = vdm_DeckTailTrim(t.substr(0, t.find(',')));
  return DeckTailUpper(t);
}

// The most values an element's data line holds, its number and fifteen nodes.
constexpr int kAbaTailElementLine = 16;

// The values of a data line (the empty one after a last comma counted).
int AbaTailCount(const std::string& line)
{
  int n = 1;
  for (const char c : line) n += c == ',';
  return n;
}

}  // namespace

std::string vdm_DeckTailAbaqusBlock(const vdm_DeckTail& tail)
{
  for (size_t k = tail.lines.size(); k-- > 0;) {
    if (AbaTailComment(tail.lines[k])) continue;
    if (k + 1 == tail.lines.size() && AbaTailKeyword(tail.lines[k])) return std::string();
    if (AbaTailKeyword(tail.lines[k])) return AbaTailKeywordName(tail.lines[k]);
  }
  return std::string();
}

namespace {

// The keywords the deck reader reads, without blanks, upper-cased.
const char* const kAbaTailKeywords[] = {"AMPLITUDE",
                                        "ASSEMBLY",
                                        "BASEMOTION",
                                        "BEAMGENERALSECTION",
                                        "BEAMSECTION",
                                        "BOUNDARY",
                                        "BUCKLE",
                                        "CENTROID",
                                        "CFLUX",
                                        "CLOAD",
                                        "CO-SIMULATION",
                                        "COHESIVESECTION",
                                        "CONDUCTIVITY",
                                        "CONTACTPAIR",
                                        "COUPLING",
                                        "CYCLICSYMMETRYMODEL",
                                        "DASHPOT",
                                        "DENSITY",
                                        "DFLUX",
                                        "DISTRIBUTING",
                                        "DISTRIBUTINGCOUPLING",
                                        "DLOAD",
                                        "DSFLUX",
                                        "DSLOAD",
                                        "DYNAMIC",
                                        "ELASTIC",
                                        "ELCOPY",
                                        "ELEMENT",
                                        "ELFILE",
                                        "ELGEN",
                                        "ELPRINT",
                                        "ELSET",
                                        "ENDASSEMBLY",
                                        "ENDINSTANCE",
                                        "ENDPART",
                                        "ENDSTEP",
                                        "EQUATION",
                                        "EXPANSION",
                                        "FAILSTRAIN",
                                        "FAILSTRESS",
                                        "FILM",
                                        "FILMPROPERTY",
                                        "FREQUENCY",
                                        "FRICTION",
                                        "GAP",
                                        "GLOBALDAMPING",
                                        "HEADING",
                                        "HEATTRANSFER",
                                        "HYPERELASTIC",
                                        "INCLUDE",
                                        "INITIALCONDITIONS",
                                        "INSTANCE",
                                        "KINEMATIC",
                                        "KINEMATICCOUPLING",
                                        "MASS",
                                        "MATERIAL",
                                        "MATRIX",
                                        "MEMBRANESECTION",
                                        "MODALDAMPING",
                                        "MPC",
                                        "NCOPY",
                                        "NFILL",
                                        "NGEN",
                                        "NMAP",
                                        "NODALTHICKNESS",
                                        "NODE",
                                        "NODEFILE",
                                        "NODEPRINT",
                                        "NORMAL",
                                        "NSET",
                                        "ORIENTATION",
                                        "PARAMETER",
                                        "PART",
                                        "PHYSICALCONSTANTS",
                                        "RADIATE",
                                        "RELEASE",
                                        "RETAINEDNODALDOFS",
                                        "ROTARYINERTIA",
                                        "SECTIONPOINTS",
                                        "SELECTEIGENMODES",
                                        "SFILM",
                                        "SHEARCENTER",
                                        "SHELLGENERALSECTION",
                                        "SHELLSECTION",
                                        "SOLIDSECTION",
                                        "SPECIFICHEAT",
                                        "SPRING",
                                        "STATIC",
                                        "STEADYSTATEDYNAMICS",
                                        "STEP",
                                        "SUBSTRUCTUREGENERATE",
                                        "SURFACE",
                                        "SURFACEBEHAVIOR",
                                        "SURFACEDEFINITION",
                                        "SURFACEINTERACTION",
                                        "SYSTEM",
                                        "TEMPERATURE",
                                        "TIE",
                                        "TRANSFORM",
                                        "TRANSVERSESHEARSTIFFNESS",
                                        "USERELEMENT"};

}  // namespace

std::string vdm_DeckTailAbaqusKeywordCut(const vdm_DeckTail& tail)
{
  if (tail.ended || tail.lines.empty() || !AbaTailKeyword(tail.lines.back())) return std::string();
  const std::string& last = tail.lines.back();
  // only the keyword itself: a line that goes on to its parameters names a whole keyword
  if (vdm_DeckTailTrim(last).find(',') != std::string::npos) return std::string();
  std::string name;
  for (const char c : AbaTailKeywordName(last).substr(1))
    if (c != ' ' && c != '\t') name += c;
  bool known = false, begins = name.empty();
  for (const char* keyword : kAbaTailKeywords) {
    known = known || name == keyword;
    begins = begins || (name.size() < std::strlen(keyword) &&
                        std::strncmp(keyword, name.c_str(), name.size()) == 0);
  }
  return known || !begins ? std::string() : AbaTailKeywordName(last);
}

std::string vdm_DeckTailAbaqusUnended(const vdm_DeckTail& tail)
{
  if (tail.ended || tail.lines.empty()) return std::string();
  const std::string t = vdm_DeckTailTrim(tail.lines.back());
  if (t.empty()) return "a line of blanks only";
  if (t[0] == '*') return std::string();  // a keyword or a comment line
  const std::string block = vdm_DeckTailAbaqusBlock(tail);
  return block.empty() ? "a data line" : "inside the data of " + block;
}

std::string vdm_DeckTailAbaqusCut(const vdm_DeckTail& tail)
{
  if (tail.ended || tail.lines.empty()) return std::string();
  const std::string& last = tail.lines.back();
  if (AbaTailComment(last)) return std::string();
  const std::string t = vdm_DeckTailTrim(last);
  // the count reads the whole file: only a cut found pays it
  const auto at = [&] {
    return "The file ends at line " + std::to_string(vdm_DeckTailLastLine(tail));
  };
  if (AbaTailKeyword(last)) {
    if (t.back() == ',' || t.back() == '=')
      return at() + " inside the keyword line " + AbaTailKeywordName(last);
    return std::string();
  }
  const std::string block = vdm_DeckTailAbaqusBlock(tail);
  if (block.empty()) return std::string();
  const std::string value =
      t.substr(t.find_last_of(',') == std::string::npos ? 0 : t.find_last_of(',') + 1);
  bool cut = t.back() == ',' || vdm_DeckTailCutNumber(value);
  if (!cut && (block == "*NODE" || block == "*ELEMENT") && tail.lines.size() >= 2) {
    // a node or element line holds as many values as the one before it, which
    const std::string& before = tail.lines[tail.lines.size() - 2];
    const std::string b = vdm_DeckTailTrim(before);
    // did not go on to this one; an element line of sixteen values is full and goes on in
    // the next line without a comma, so the last line may hold the rest of its nodes
    const bool full = block == "*ELEMENT" && AbaTailCount(b) == kAbaTailElementLine;
    if (!AbaTailComment(before) && !AbaTailKeyword(before) && b.back() != ',' && !full &&
        AbaTailCount(t) < AbaTailCount(b))
      cut = true;
  }
  if (!cut) return std::string();
  return at() + " inside the data of " + block;
}

namespace {

bool AnsTailComment(const std::string& line)
{
  const std::string t = DeckTailUpper(vdm_DeckTailTrim(line));
  return t.empty() || t[0] == '!' || t.rfind("C***", 0) == 0 || t.rfind("/COM", 0) == 0;
}

// A command line begins with its name (a letter, '/' or '*'); a data line with its columns.
bool AnsTailCommand(const std::string& line)
{
  const std::string t = vdm_DeckTailTrim(line);
  return !t.empty() && (std::isalpha((unsigned char)t[0]) || t[0] == '/' || t[0] == '*');
}

std::string AnsTailName(const std::string& line)
{
  std::string t = vdm_DeckTailTrim(line);
  t = t.substr(0, std::min(t.find(','), t.find('$')));
  return DeckTailUpper(vdm_DeckTailTrim(t));
}

const char* const kAnsTailBlocks[] = {"NBLOCK", "EBLOCK", "CMBLOCK", "RLBLOCK", "SECBLOCK"};

// The commands the deck reader reads, its block commands among them.
const char* const kAnsTailCommands[] = {
    "/STITLE", "/TITLE", "/UNITS", "ANTYPE", "BFE",     "CE",      "CECMOD",  "CERIG",
    "CM",      "CMSOPT", "CP",     "CSYS",   "D",       "E",       "EMORE",   "EMUNIT",
    "EN",      "ESEL",   "ESYS",   "ET",     "F",       "IC",      "LOCAL",   "M",
    "MAT",     "MP",     "MPDATA", "MPTEMP", "N",       "NROTAT",  "NSEL",    "OUTPR",
    "OUTRES",  "R",      "REAL",   "RMORE",  "SECDATA", "SECNUM",  "SECTYPE", "SFE",
    "SOLVE",   "TSHAP",  "TYPE",   "NBLOCK", "EBLOCK",  "CMBLOCK", "RLBLOCK", "SECBLOCK"};

bool AnsTailStarts(const std::string& name, const char* command)
{
  return name.size() < std::strlen(command) &&
         std::strncmp(command, name.c_str(), name.size()) == 0;
}

// The column widths of a format line ("(3i9,6e21.13e3)": 9 9 9 21 ...); empty when it
// is none.
std::vector<int> AnsTailWidths(const std::string& format)
{
  std::vector<int> widths;
  const std::string t = DeckTailUpper(vdm_DeckTailTrim(format));
  if (t.size() < 3 || t[0] != '(' || t.back() != ')') return widths;
  size_t at = 1;
  while (at < t.size() - 1) {
    int repeat = 0;
    while (std::isdigit((unsigned char)t[at])) repeat = 10 * repeat + (t[at++] - '0');
    if (!std::isalpha((unsigned char)t[at])) return {};
    ++at;
    int width = 0;
    while (std::isdigit((unsigned char)t[at])) width = 10 * width + (t[at++] - '0');
    while (at < t.size() - 1 && t[at] != ',') ++at;  // ".13e3"
    if (t[at] == ',') ++at;
    if (width <= 0 || repeat > 1000) return {};
    for (int k = 0; k < (repeat > 0 ? repeat : 1) && widths.size() < 1000; ++k)
      widths.push_back(width);
  }
  return widths;
}

}  // namespace

std::string vdm_DeckTailAnsysCut(const vdm_DeckTail& tail, const char* const* passedOver,
                                 size_t passedCount)
{
  if (tail.ended || tail.lines.empty()) return std::string();
  const std::string& last = tail.lines.back();
  if (AnsTailComment(last)) return std::string();
  // the count reads the whole file: only a cut found pays it
  long long lines = -1, bytes = 0;
  const auto count = [&] {
    if (lines < 0 && !DeckTailCount(tail.path.c_str(), &lines, &bytes)) lines = bytes = 0;
    return lines;
  };
  const auto at = [&] {
    count();
    return "The file ends at line " + std::to_string(lines) + " (byte " + std::to_string(bytes) +
           ")";
  };
  const std::string t = vdm_DeckTailTrim(last);
  if (AnsTailCommand(last)) {
    const std::string name = AnsTailName(last);
    bool known = false, begins = false;
    for (const char* command : kAnsTailCommands) {
      known = known || name == command;
      begins = begins || AnsTailStarts(name, command);
    }
    for (size_t k = 0; k < passedCount; ++k) begins = begins || AnsTailStarts(name, passedOver[k]);
    for (const char* block : kAnsTailBlocks)
      if (name == block || (!known && name.size() >= 2 && AnsTailStarts(name, block)))
        return at() + " inside the command " + name + ", before the block it begins";
    // the fields a command of these names cannot go without
    static const struct {
      const char* name;
      int fields;
    } required[] = {{"CM", 2}, {"ET", 2}, {"MP", 3}, {"E", 1}, {"EN", 2}, {"D", 2}, {"F", 3}};
    int given = 0;
    for (size_t c = t.find(','); c != std::string::npos; c = t.find(',', c + 1))
      if (vdm_DeckTailTrim(t.substr(c + 1, t.find(',', c + 1) - c - 1)).size() > 0) ++given;
    bool short_of = false;
    for (const auto& r : required) short_of = short_of || (name == r.name && given < r.fields);
    // a name cut short of four characters (commands may be given by their first four): a
    // name alone that is a command short of its fields ("E") is as well the beginning of
    // a longer one ("EGEN")
    const bool alone = t.find(',') == std::string::npos;
    if (begins && name.size() < 4 && (!known || (short_of && alone)))
      return at() + " inside a command line (\"" + name + "\")";
    if (short_of) return at() + " inside the command " + name + ", short of its fields";
    return std::string();
  }
  if (t[0] == '(') {
    if (t.back() != ')') return at() + " inside the format line of a block";
    return std::string();
  }
  // a data line: inside the block of the nearest format line above it, its columns
  // right-aligned, so a whole line ends where one of them ends
  for (size_t k = tail.lines.size() - 1; k-- > 0;) {
    const std::string& line = tail.lines[k];
    if (AnsTailCommand(line)) return std::string();
    if (vdm_DeckTailTrim(line).rfind('(', 0) != 0) continue;
    const std::vector<int> widths = AnsTailWidths(line);
    if (widths.empty()) return std::string();
    size_t end = 0;
    for (const int w : widths) {
      end += size_t(w);
      if (end == last.size()) return std::string();
      if (end > last.size()) break;
    }
    if (end < last.size()) return std::string();
    return at() + " inside a data line of the block whose format is given at line " +
           std::to_string(count() - static_cast<long long>(tail.lines.size() - 1 - k));
  }
  return std::string();
}

std::string vdm_DeckTailAnsysUnended(const vdm_DeckTail& tail)
{
  if (tail.ended || tail.lines.empty()) return std::string();
  const std::string& last = tail.lines.back();
  if (AnsTailComment(last)) return std::string();
  if (AnsTailCommand(last)) return "inside the command " + AnsTailName(last);
  return "inside a data line";
}
