/*
 * Builds and takes apart dataset names of the form HIST.root.[components,user
 * text].I.qualifiers.suffix:id:id:id, in which most parts may be absent. Roots and components are
 * rows of two tables, and their row numbers are the codes that callers pass and receive; -1 means
 * not found. vdm_DatasetBuildName writes the parts in order and vdm_DatasetParseName reads them in
 * the same order, so a change to one has to be made in the other. Texts are cut at 255 characters,
 * so output buffers need 256 bytes. Further functions give descriptions, abbreviations, data
 * types, value labels and "name=value" qualifiers.
 */
#include "vdm/vdm_DatasetName.h"

#include "vdm/vdm_DatasetNameTables_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Str.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using vdm_names::kComps;
using vdm_names::kNumComps;
using vdm_names::kNumRoots;
using vdm_names::kRoots;

namespace {

constexpr int kNameMax = 255;
constexpr int kNumQualifiers = 12;
// Types above 10 stand for type - 10 scalars, so the last one, 266, has 256 values. Names exist up
// to type 74, "Scalars64".
constexpr int kNumDataTypes = 267;  // 0..266
constexpr int kLastNamedDataType = 74;

// Read by vdm_DatasetParseName, while SuffixText writes the suffixes: type 4 with subtype 12 is
// written ".EIP", and "EIP" reads back as 4 and 12. A suffix changed in one place has to change in
// the other.
struct Suffix {
  const char* text;
  int type;
  int subtype;
};

const Suffix kSuffixes[] = {{"T", 0, 0},    {"N", 1, 0},      {"EE", 2, 0},   {"EEN", 2, 1},
                            {"EF", 3, 0},   {"EFN", 3, 1},    {"E", 4, 0},    {"EL", 4, 1},
                            {"EIP", 4, 12}, {"D", 10, 0},     {"PCL", 13, 0}, {"MOD", 14, 0},
                            {"PNL", 15, 0}, {"CPR", 2600, 0}, {"L", 6002, 0}};

// The position in the table is the qualifier's number. The code below tests for 2 (RotorSpeed) and
// 7 (Section) directly, so the rows must keep their order.
struct Qualifier {
  const char* name;
  int kind;  // 1 integer, 2 real
};

const Qualifier kQualifiers[kNumQualifiers] = {
    {"Phase", 1},    {"Harmonic", 1},    {"RotorSpeed", 2},  {"Node", 1},
    {"Material", 1}, {"Set", 1},         {"DesignCycle", 1}, {"Section", 1},
    {"IntPnt", 1},   {"ContactPair", 1}, {"Species", 1},     {"BoltSequence", 1}};

// vdm_DatasetDataTypeIndex compares a text with these names exactly, so spelling and blanks count,
// the one at the end of "Scalars " included.
const char* const kFixedTypeNames[11] = {
    "Scalar",        "Vector",         "Tensor",          "GeneralTensor",    " ",
    "ElementResult", "DiagonalMatrix", "SymmetricMatrix", "UnsymmeticMatrix", "SixDof",
    "Scalars "};
const int kFixedTypeValues[11] = {1, 3, 6, 9, 0, 8, 1, 1, 1, 6, 1};

const char* const kLabels1[] = {"x", "y", "z"};
const char* const kLabels2[] = {"xx", "yy", "zz", "xy", "yz", "zx"};
const char* const kLabels3[] = {"xx", "xy", "xz", "yx", "yy", "yz", "zx", "zy", "zz"};
const char* const kLabels5[] = {"Nxx/Nxx", "Nyy/Myy", "Nxy/Mzz",    "Mxx/Torque",
                                "Myy/Qxy", "Mxy/Qzx", "Qxz/TBimom", "Qyz/"};
const char* const kLabels9[] = {"tx", "ty", "tz", "rx", "ry", "rz"};

bool RootValid(int root)
{
  return root >= 0 && root < kNumRoots;
}
bool CompValid(int comp)
{
  return comp >= 0 && comp < kNumComps;
}

// Copies at most 255 characters and the terminator.
void PutText(std::string_view s, char* out)
{
  // The length comes from the view, not from a terminator, so a piece out of the middle of a name
  // can be passed.
  const size_t n = s.size() < size_t(kNameMax) ? s.size() : size_t(kNameMax);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

std::string Text(const char* s)
{
  // NULL gives an empty text, and strnlen stops the reading of a long one after 255 characters.
  return s ? std::string(s, strnlen(s, kNameMax)) : std::string();
}

void AppendIds(std::string& s, int id1, int id2, int id3)
{
  char buf[48];
  vdm_names::FormatIds(buf, id1, id2, id3);
  s += buf;
}

// A text of at most 255 characters and its terminator, built by appending: what passes
// the limit is cut, as PutText cuts a text built whole.
class CutText {
 public:
  explicit CutText(char* out) : m_out(out) { m_out[0] = 0; }
  void Add(std::string_view t)
  {
    // m_n stays at or below 255, so the difference cannot wrap. With 250 characters present a
    // piece of 10 adds its first 5, and later pieces add nothing.
    const size_t k = t.size() < size_t(kNameMax) - m_n ? t.size() : size_t(kNameMax) - m_n;
    std::memcpy(m_out + m_n, t.data(), k);
    m_n += k;
    m_out[m_n] = 0;
  }
  bool Empty() const { return m_n == 0; }

 private:
  char* m_out;
  size_t m_n = 0;
};

// Like Text but without a copy: the view is valid as long as the caller's string.
std::string_view TextView(const char* s)
{
  return s ? std::string_view(s, strnlen(s, kNameMax)) : std::string_view();
}

const char* SuffixText(int enttype, int subtype)
{
  // The leading dot belongs to the suffix, so a type without one adds nothing, not even a dot. For
  // types 2 and 3 a non-zero subtype selects the node form.
  switch (enttype) {
    case 0:
      return ".T";
    case 1:
      return ".N";
    case 2:
      return subtype ? ".EEN" : ".EE";
    case 3:
      return subtype ? ".EFN" : ".EF";
    case 4:
      return subtype == 0 ? ".E" : subtype == 1 ? ".EL" : subtype == 12 ? ".EIP" : "";
    case 10:
      return ".D";
    case 13:
      return ".PCL";
    case 14:
      return ".MOD";
    case 15:
      return ".PNL";
    default:
      return "";
  }
}

// The rows of a name table by text, a text that several rows carry (the reserved blank)
// answering the first of them.
template <typename Row>
std::unordered_map<std::string_view, int> RowsByName(const Row* table, int count)
{
  std::unordered_map<std::string_view, int> m;
  m.reserve(size_t(count));
  // emplace keeps the entry already there, which is how the first of several equal texts wins. The
  // keys are views, so the table has to outlive the map.
  for (int i = 0; i < count; ++i) m.emplace(table[i].name, i);
  return m;
}

int RowOf(const std::unordered_map<std::string_view, int>& rows, std::string_view text)
{
  const auto it = rows.find(text);
  return it == rows.end() ? -1 : it->second;
}

// Every dataset defined or read asks for its root, and every name with components is
// parsed for them when it is set; most texts are in neither table: one hash lookup instead
// of a comparison with every row. The keys are the tables' own texts.
int RootLookup(std::string_view text)
{
  // The map is built at the first call and shared from then on; initialisation of a local static
  // is guarded by the language when threads arrive together.
  static const std::unordered_map<std::string_view, int> rows = RowsByName(kRoots, kNumRoots);
  return RowOf(rows, text);
}

int CompLookup(std::string_view text)
{
  static const std::unordered_map<std::string_view, int> rows = RowsByName(kComps, kNumComps);
  return RowOf(rows, text);
}

// A section word: BOT, TOP, MID, ALL, or a number of at most 12 digits that fits an int.
int SectionCode(std::string_view word)
{
  if (word == "BOT") return -1;
  if (word == "TOP") return -2;
  if (word == "MID") return -3;
  if (word == "ALL") return -4;
  // Twelve digits fit easily in 64 bits, so the sum below cannot overflow before the test against
  // INT_MAX. "007" gives 7, while "3000000000" and "5a" give 0, the code for no section.
  if (word.empty() || word.size() > 12 || word.find_first_not_of("0123456789") != word.npos)
    return 0;
  int64_t v = 0;
  for (const char c : word) v = v * 10 + (c - '0');
  return v > INT_MAX ? 0 : int(v);
}

// Appends a piece to a text of at most 255 characters, after sep when the text is not
// empty; what would pass the limit is cut as PutText cuts.
void AppendCut(char* out, size_t* n, std::string_view piece, char sep)
{
  // The length lives with the caller in n, so one buffer can grow over several calls. An empty
  // first piece leaves n at 0, and the next piece then gets no separator.
  if (*n > 0 && sep && *n < size_t(kNameMax)) out[(*n)++] = sep;
  const size_t room = size_t(kNameMax) - *n;
  const size_t k = piece.size() < room ? piece.size() : room;
  std::memcpy(out + *n, piece.data(), k);
  *n += k;
  out[*n] = 0;
}

std::string ShortRoot(int root, int n)
{
  if (!RootValid(root)) return std::string();
  // n of 0 or less asks for the table's own short name. A positive n abbreviates the description
  // to that many characters, at most 255 so that buf holds the result.
  if (n <= 0) return kRoots[root].shortname;
  char buf[256];
  vsy_StrAbbrev(kRoots[root].description, n < kNameMax ? n : kNameMax, buf);
  return buf;
}

// The component names (or descriptions) of comps and the user text, each
// after sep unless it stands first; a separator goes by the position in comps,
// skipped entries included, and before the user text when anything precedes.
std::string JoinItems(int ncomp, const int* comps, const char* usertext, const char* sep,
                      bool description)
{
  std::string s;
  for (int j = 0; j < ncomp; ++j) {
    if (!CompValid(comps[j])) continue;
    if (j > 0) s += sep;
    s += description ? kComps[comps[j]].description : kComps[comps[j]].name;
  }
  const std::string user = Text(usertext);
  if (!user.empty()) {
    if (!s.empty()) s += sep;
    s += user;
  }
  return s;
}

// The abbreviated root, text, an entity suffix and the ids.
void ShortEntityName(int root, int n, const char* text, const char* suffix, int id1, int id2,
                     int id3, char* name)
{
  std::string s = ShortRoot(root, n) + Text(text) + suffix;
  AppendIds(s, id1, id2, id3);
  PutText(s, name);
}

void Append(std::string& s, const char* t)
{
  s += t;
}

}  // namespace

namespace vdm_names {

void FormatIds(char* buf, int id1, int id2, int id3)
{
  // The last non-zero id decides how many are written, so zeros before it stay: 0, 5, 0 gives
  // ":0:5" and 0, 0, 0 gives nothing. The longest result is three times a colon, a sign and ten
  // digits plus the terminator, 37 bytes.
  const int count = id3 ? 3 : id2 ? 2 : id1 ? 1 : 0;
  const int ids[3] = {id1, id2, id3};
  char* q = buf;
  for (int k = 0; k < count; ++k) {
    *q++ = ':';
    // The value is widened first because INT_MIN has no positive counterpart in an int.
    int64_t v = ids[k];
    if (v < 0) {
      *q++ = '-';
      v = -v;
    }
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse. The do loop makes sure that a 0
    // still yields one digit.
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v);
    while (n) *q++ = digits[--n];
  }
  *q = 0;
}

int ScanId(const char* s, int* pos)
{
  int64_t v = 0;
  int digits = 0;
  while (s[*pos] >= '0' && s[*pos] <= '9') {
    // At a 13th digit the scan gives up with 0 and leaves pos on that digit, so callers skip the
    // rest of the run themselves.
    if (digits == 12) return 0;
    v = v * 10 + (s[*pos] - '0');
    ++digits;
    ++*pos;
  }
  return v > INT_MAX ? 0 : int(v);
}

int SplitIds(const char* name, int ids[3])
{
  ids[0] = ids[1] = ids[2] = 0;
  const size_t n = strnlen(name, kNameMax);
  size_t from = 0;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '.') from = i;
  // The colon is looked for behind the last dot, since one inside the user text is no id
  // separator. "A.[x:y].N:4" gives the id 4 and returns 9, the length of "A.[x:y].N".
  const void* colon = std::memchr(name + from, ':', n - from);
  if (!colon) return int(n);
  const int base = int(static_cast<const char*>(colon) - name);
  // The text is at most 255 characters: read it from a terminated copy.
  char t[256];
  std::memcpy(t, name + base + 1, n - size_t(base) - 1);
  t[n - size_t(base) - 1] = 0;
  int at = 0;
  // One character is skipped between ids, and missing ids stay 0: "3:0:7" gives 3, 0, 7 and "3"
  // gives 3, 0, 0.
  for (int k = 0; k < 3; ++k) {
    ids[k] = ScanId(t, &at);
    while (t[at] >= '0' && t[at] <= '9') ++at;
    if (!t[at]) break;
    ++at;
  }
  return base;
}

namespace {

// One character against the set that starts at p (its "("): the position
// behind the set, NULL when the set is not closed.
const char* SetMatch(const char* p, unsigned char c, bool* hit)
{
  ++p;
  const bool negated = *p == '^';
  if (negated) ++p;
  bool in = false;
  while (*p && *p != ')') {
    const auto a = static_cast<unsigned char>(p[0]);
    // A "-" makes a range when a character other than ")" follows it, so "(a-)" holds "a" and "-"
    // themselves. With "(^0-9)" and "x" the range does not hold, and the negation turns that into
    // a hit.
    if (p[1] == '-' && p[2] && p[2] != ')') {
      in = in || (a <= c && c <= static_cast<unsigned char>(p[2]));
      p += 3;
    } else {
      in = in || a == c;
      ++p;
    }
  }
  if (!*p) return nullptr;
  *hit = in != negated;
  return p + 1;
}

}  // namespace

// One backtracking point, the last "*": a failed step retries with that star
// taking one more character.
bool GlobMatch(const char* p, const char* s)
{
  const char* afterstar = nullptr;
  const char* resume = nullptr;
  while (*s) {
    // The star first stands for no characters: resume keeps the text position from which it may
    // grow.
    if (*p == '*') {
      afterstar = ++p;
      resume = s;
      continue;
    }
    const char* next = nullptr;
    bool hit = false;
    if (*p == '?') {
      hit = true;
      next = p + 1;
    } else if (*p == '(') {
      next = SetMatch(p, static_cast<unsigned char>(*s), &hit);
      // A set without ")" fails the whole match at once, even when an earlier star could still
      // take more.
      if (!next) return false;
    } else if (*p) {
      hit = *p == *s;
      next = p + 1;
    }
    if (hit) {
      p = next;
      ++s;
    } else if (afterstar) {
      // The pattern returns to just behind the star and the text to one character later. Matching
      // "*.T" with "A.N.T", the first dot fits but "N" is not "T", so the star grows until it
      // covers "A.N".
      p = afterstar;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // The text is used up here, so the rest of the pattern may consist of stars alone.
  return *p == 0;
}

void ImagName(const char* name, char* out)
{
  const std::string s = Text(name);
  size_t start = s.compare(0, 5, "HIST.") == 0 ? 5 : 0;
  const std::string prefix = s.substr(0, start);
  size_t dot = s.find('.', start);
  // Without a dot behind the root there is no place for the mark, and the result is just "HIST."
  // or "".
  if (dot == std::string::npos) return PutText(prefix, out);
  // A component group may contain dots, so the search goes on behind its "]". "HIST.R.[a.b].N:1"
  // becomes "HIST.R.[a.b].I.N:1"; a group that is not closed gives the prefix alone.
  if (dot + 1 < s.size() && s[dot + 1] == '[') {
    const size_t close = s.find(']', dot + 1);
    dot = close == std::string::npos ? close : s.find('.', close);
    if (dot == std::string::npos) return PutText(prefix, out);
  }
  PutText(s.substr(0, dot) + ".I" + s.substr(dot), out);
}

}  // namespace vdm_names

extern "C" {

void vdm_DatasetBuildName(int hist, int root, int ncomp, const int* comps, const char* usertext,
                          int complexkind, int enttype, int subtype, int id1, int id2, int id3,
                          char* name)
{
  // Every dataset header is named here: built in place, no intermediate texts.
  CutText s(name);
  // name is cleared and filled while usertext is still to be read, so the two must not overlap.
  if (hist) s.Add("HIST.");
  if (RootValid(root)) s.Add(kRoots[root].name);
  bool opened = false;
  // The first item opens the group and later ones follow a comma. Invalid components are left out
  // before they get here and so leave no empty place.
  auto item = [&](std::string_view text) {
    s.Add(opened ? "," : ".[");
    opened = true;
    s.Add(text);
  };
  for (int i = 0; i < ncomp; ++i)
    if (CompValid(comps[i])) item(kComps[comps[i]].name);
  const std::string_view user = TextView(usertext);
  if (!user.empty()) item(user);
  if (opened) s.Add("]");
  // Kinds 0, 5 and 6 get no mark, every other kind is written as ".I". With hist set, components A
  // and B, kind 1, type 4 and id 3, a root R gives "HIST.R.[A,B].I.E:3".
  if (complexkind != 0 && complexkind != 5 && complexkind != 6) s.Add(".I");
  s.Add(SuffixText(enttype, subtype));
  char ids[48];
  vdm_names::FormatIds(ids, id1, id2, id3);
  s.Add(ids);
}

void vdm_DatasetParseName(const char* name, char* roottext, int* hist, int* root, int* ncomp,
                          int* comps, char* usertext, int* imag, int* section, char* qualtext,
                          int* enttype, int* subtype, int* id1, int* id2, int* id3)
{
  // The outputs are cleared first because the function returns early at several points, and what
  // was not reached has to read as absent.
  roottext[0] = usertext[0] = qualtext[0] = 0;
  *hist = 0;
  *root = -1;
  *ncomp = 0;
  *imag = 0;
  *section = 0;
  *enttype = *subtype = 0;
  *id1 = *id2 = *id3 = 0;

  // Every dataset's name is parsed when it is set: views into the name, no copies.
  const std::string_view full = name ? std::string_view(name, strnlen(name, kNameMax)) : "";
  const size_t lastdot = full.rfind('.');
  // As in SplitIds, a colon counts behind the last dot, so one inside the component group stays
  // part of the name.
  const size_t colon = full.find(':', lastdot == full.npos ? 0 : lastdot);
  const std::string_view proper = full.substr(0, colon);
  const std::string_view ids = colon == full.npos ? std::string_view() : full.substr(colon + 1);

  size_t rootstart = 0;
  if (proper.substr(0, 5) == "HIST.") {
    *hist = 1;
    rootstart = 5;
  }
  const size_t rootend = proper.find('.', rootstart);
  // A name that is just a root ends here. roottext keeps the "HIST." in front, while the table
  // lookup is made without it.
  if (rootend == proper.npos) {
    *root = RootLookup(proper.substr(rootstart < proper.size() ? rootstart : proper.size()));
    PutText(proper, roottext);
    return;
  }
  *root = RootLookup(proper.substr(rootstart, rootend - rootstart));
  PutText(proper.substr(0, rootend), roottext);

  size_t pos = rootend + 1;
  if (pos < proper.size() && proper[pos] == '[') {
    // A group without "]" takes the rest of the name; nothing follows it.
    const size_t close = proper.find(']', pos);
    const std::string_view inside =
        proper.substr(pos + 1, close == proper.npos ? proper.npos : close - pos - 1);
    size_t used = 0;
    size_t a = 0;
    for (;;) {
      const size_t b = inside.find(',', a);
      const std::string_view token = inside.substr(a, b == inside.npos ? inside.npos : b - a);
      const int comp = CompLookup(token);
      // A token that is no component, or one beyond the room of comps, goes to the user text. The
      // commas are put back, so a user text "x,y" comes out whole although it was split.
      if (comp >= 0 && *ncomp < VDM_DATASET_MAXCOMP)
        comps[(*ncomp)++] = comp;
      else
        AppendCut(usertext, &used, token, ',');
      if (b == inside.npos) break;
      a = b + 1;
    }
    // The step of 2 passes the "]" and the dot behind it.
    pos = close == proper.npos ? proper.size() : close + 2;
  }

  size_t quals = 0;
  // When "]" is the last character pos lies one past the end, where substr would throw, so it is
  // tested first.
  std::string_view rest = pos < proper.size() ? proper.substr(pos) : std::string_view();
  for (;;) {
    const size_t dot = rest.find('.');
    if (dot == rest.npos) break;
    // Words followed by a dot are handled one by one, and what is left after the last dot is the
    // suffix. From "R.SEC.TOP.E:7" the loop takes "SEC" with "TOP", giving section -2, and leaves
    // "E".
    const std::string_view word = rest.substr(0, dot);
    rest = rest.substr(dot + 1);
    if (word == "I") {
      *imag = 1;
    } else if (word == "SEC") {
      const size_t next = rest.find('.');
      *section = SectionCode(rest.substr(0, next));
      if (next == rest.npos) return;
      rest = rest.substr(next + 1);
    } else {
      AppendCut(qualtext, &quals, word, '.');
    }
  }
  // A suffix not in the table leaves type and subtype at 0, the same as "T".
  for (const Suffix& sfx : kSuffixes)
    if (rest == sfx.text) {
      *enttype = sfx.type;
      *subtype = sfx.subtype;
    }

  if (colon == full.npos) return;
  char t[256];
  // ScanId reads up to a terminator, which a view into the name does not have at its end, hence
  // the copy.
  PutText(ids, t);
  int at = 0;
  // A run of more than 12 digits reads as 0 and is passed over whole.
  auto read = [&]() {
    const int v = vdm_names::ScanId(t, &at);
    while (t[at] >= '0' && t[at] <= '9') ++at;
    return v;
  };
  *id1 = read();
  if (!t[at]) return;
  ++at;
  *id2 = read();
  if (!t[at]) return;
  ++at;
  *id3 = read();
}

void vdm_DatasetContentsText(int root, int ncomp, const int* comps, const char* usertext,
                             char* text)
{
  // The component descriptions, each after ", " unless it stands first in comps (skipped
  // entries count), the user text, then the root's description.
  CutText s(text);
  for (int j = 0; j < ncomp; ++j) {
    if (!CompValid(comps[j])) continue;
    if (j > 0) s.Add(", ");
    s.Add(kComps[comps[j]].description);
  }
  const std::string_view user = TextView(usertext);
  if (!user.empty()) {
    if (!s.Empty()) s.Add(", ");
    s.Add(user);
  }
  const char* description = RootValid(root) ? kRoots[root].description : root == -1 ? "NONE" : "";
  // For root 28 the description appears just when there is no other text; for other roots it
  // follows the components after a blank.
  if (root != 28) {
    if (!s.Empty()) s.Add(" ");
    s.Add(description);
  } else if (s.Empty()) {
    s.Add(description);
  }
}

void vdm_DatasetBuildQualString(int number, int ivalue, float rvalue, char* text)
{
  // A number out of range leaves text as the caller had it.
  if (number < 0 || number >= kNumQualifiers) return;
  const char* name = kQualifiers[number].name;
  if (number == 2) {
    vsy_CFormatString(text, 256, "%s=%e", name, double(rvalue));
  } else if (number == 7 && ivalue >= -3 && ivalue <= -1) {
    // The words stand in rising order of the code, so -1 takes words[2], "BOT", the same coding as
    // in SectionCode.
    static const char* const words[] = {"MID", "TOP", "BOT"};
    vsy_CFormatString(text, 256, "%s=%s", name, words[ivalue + 3]);
  } else {
    vsy_CFormatString(text, 256, "%s=%d", name, ivalue);
  }
}

void vdm_DatasetParseQualString(const char* text, int flags[12], int kinds[12], int ivalues[12],
                                float rvalues[12])
{
  const std::string s = Text(text);
  for (int q = 0; q < kNumQualifiers; ++q) {
    // A flag of 1 says that the name and a "=" were found, not that the value could be read. The
    // value arrays are written after a successful read alone, so the caller should preset them.
    flags[q] = 0;
    kinds[q] = kQualifiers[q].kind;
    const size_t at = s.find(kQualifiers[q].name);
    if (at == std::string::npos) continue;
    const size_t eq = s.find('=', at);
    if (eq == std::string::npos) continue;
    flags[q] = 1;
    // The value ends at the first "," behind the name, or behind the "="
    // when a "," stands between the name and its "=".
    size_t end = s.find(',', at);
    if (end != std::string::npos && end < eq) end = s.find(',', eq);
    // In "Phase=90,RotorSpeed=1.5" the value of Phase lies between the "=" at 5 and the comma at
    // 8, which gives "90"; RotorSpeed has no comma behind it and takes the rest.
    const std::string value =
        s.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    if (kinds[q] == 2) {
      float f;
      if (vsy_CFormatScan(value.c_str(), "%e", &f) == 1) rvalues[q] = f;
      continue;
    }
    if (q == 7) {
      const int code = value == "BOT"   ? -1
                       : value == "TOP" ? -2
                       : value == "MID" ? -3
                       : value == "ALL" ? -4
                                        : 0;
      if (code) {
        ivalues[q] = code;
        continue;
      }
    }
    // A sign and digits within the int range; anything else leaves the value.
    size_t i = value.find_first_not_of(' ');
    if (i == std::string::npos) continue;
    const bool negative = value[i] == '-';
    if (value[i] == '-' || value[i] == '+') ++i;
    int64_t v = 0;
    size_t digits = 0;
    // The loop stops as soon as v passes INT_MAX, so the 64-bit sum cannot overflow however long
    // the run of digits is.
    while (i < value.size() && value[i] >= '0' && value[i] <= '9' && v <= INT_MAX) {
      v = v * 10 + (value[i++] - '0');
      ++digits;
    }
    if (negative) v = -v;
    // Digits left over mean that the number was cut short by the limit and must be refused.
    // "-2147483648" passes: v goes beyond INT_MAX with its last digit, none is left, and the
    // negated value fits.
    const bool more = i < value.size() && value[i] >= '0' && value[i] <= '9';
    if (digits && !more && v >= INT_MIN && v <= INT_MAX) ivalues[q] = int(v);
  }
}

void vdm_DatasetQualName(int number, char* name, int* kind)
{
  if (number < 0 || number >= kNumQualifiers) {
    name[0] = 0;
    *kind = -1;
    return;
  }
  std::strcpy(name, kQualifiers[number].name);
  *kind = kQualifiers[number].kind;
}

void vdm_DatasetRootName(int root, char* text)
{
  PutText(RootValid(root) ? kRoots[root].name : "", text);
}

void vdm_DatasetRootDescription(int root, char* text)
{
  PutText(RootValid(root) ? kRoots[root].description : root == -1 ? "NONE" : "", text);
}

void vdm_DatasetRootShort(int root, int n, char* text)
{
  PutText(ShortRoot(root, n), text);
}

void vdm_ResultNameAbbrev(int root, int limit, char* text)
{
  // Shortens the root's description by cutting its words and joining them without blanks.
  if (!RootValid(root)) return PutText("", text);
  const std::string full = kRoots[root].description;
  std::vector<std::string> words;
  for (size_t i = 0; i < full.size();) {
    // find gives npos for the last word, and the minimum turns that into the end of the text.
    // Words of no length, from double blanks, are left out.
    const size_t end = std::min(full.find(' ', i), full.size());
    if (end > i) words.push_back(full.substr(i, end - i));
    i = end + 1;
  }
  std::string out;
  // The length is compared with the blanks counted in. A text that fits, or a limit of 0 or less,
  // gives the words whole but still joined.
  if (static_cast<int>(full.size()) <= limit || words.empty() || limit <= 0) {
    for (const auto& w : words) out += w;
    return PutText(out, text);
  }
  const int n = static_cast<int>(words.size());
  std::vector<int> share(n);
  // The limit is dealt out evenly, the remainder to the first words: 8 over 3 words gives 3, 3, 2.
  // With fewer characters than words the last ones get none.
  for (int i = 0; i < n; ++i) share[i] = limit / n + (i < limit % n ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    const int len = static_cast<int>(words[i].size());
    const int keep = std::min(len, share[i]);
    // What a short word does not use goes on to the words behind it, one character to each. For
    // "AB CDEFG HIJKL" and limit 9 the shares are 3, 3, 3; "AB" frees one, the second becomes 4,
    // and the result is "ABCDEFHIJ".
    for (int spare = share[i] - keep, j = i + 1; spare > 0 && j < n; --spare, ++j) ++share[j];
    out += words[i].substr(0, keep);
  }
  PutText(out, text);
}

void vdm_DatasetRootDataType(int root, int* datatype)
{
  *datatype = RootValid(root) ? kRoots[root].datatype : -1;
}

void vdm_DatasetRootNumValues(int root, int* n)
{
  // An invalid root gives data type -1, which in turn counts as 0 values.
  int datatype = -1;
  vdm_DatasetRootDataType(root, &datatype);
  vdm_DatasetDataTypeNumValues(datatype, n);
}

void vdm_DatasetRootIndex(const char* text, int* root)
{
  *root = RootLookup(TextView(text));
}

void vdm_DatasetRootIndexShort(const char* text, int* root)
{
  const std::string t = Text(text);
  *root = -1;
  // Compares with the abbreviations of length 4, so text has to be made by vdm_DatasetRootShort
  // with n = 4. Where several roots share one, the lowest row wins. Abbreviations are made anew at
  // each call, so this costs far more than vdm_DatasetRootIndex.
  for (int i = 0; i < kNumRoots && *root < 0; ++i)
    if (ShortRoot(i, 4) == t) *root = i;
}

void vdm_DatasetCompName(int comp, char* text)
{
  PutText(CompValid(comp) ? kComps[comp].name : "", text);
}

void vdm_DatasetCompDescription(int comp, char* text)
{
  PutText(CompValid(comp) ? kComps[comp].description : "", text);
}

void vdm_DatasetCompIndex(const char* text, int* comp)
{
  *comp = CompLookup(TextView(text));
}

void vdm_DatasetDataTypeName(int datatype, char* text)
{
  if (datatype >= 0 && datatype <= 10) return PutText(kFixedTypeNames[datatype], text);
  if (datatype > 10 && datatype <= kLastNamedDataType)
    return (void)vsy_CFormatString(text, 256, "Scalars%d", datatype - 10);
  text[0] = 0;
}

void vdm_DatasetDataTypeIndex(const char* text, int* datatype)
{
  char name[256];
  *datatype = -1;
  // Tries the names one after another, which keeps this the exact inverse of
  // vdm_DatasetDataTypeName. NULL and texts that match no name give -1.
  for (int i = 0; i <= kLastNamedDataType && *datatype < 0; ++i) {
    vdm_DatasetDataTypeName(i, name);
    if (text && std::strcmp(text, name) == 0) *datatype = i;
  }
}

void vdm_DatasetDataTypeNumValues(int datatype, int* n)
{
  if (datatype >= 0 && datatype <= 10)
    *n = kFixedTypeValues[datatype];
  else if (datatype > 10 && datatype < kNumDataTypes)
    *n = datatype - 10;
  else
    *n = 0;
}

void vdm_DatasetCompLabel(int datatype, int k, char* text)
{
  text[0] = 0;
  // k counts from 1. Out of range arguments leave the label empty, unlike the " " given below for
  // a place the type does not use.
  if (datatype < 0 || datatype >= kNumDataTypes || k < 1) return;
  if (datatype >= 10) {
    int n = 0;
    vdm_DatasetDataTypeNumValues(datatype, &n);
    // At least ten labels exist whatever the type's size: type 12 has 2 values but labels up to
    // "s10", type 30 has 20 and goes up to "s20".
    if (k <= (n > 10 ? n : 10)) vsy_CFormatString(text, 256, "s%d", k);
    return;
  }
  if (k > 10) return;
  const char* const* labels = nullptr;
  int count = 0;
  switch (datatype) {
    case 0:
      labels = nullptr;
      count = 1;
      break;
    case 1:
      labels = kLabels1;
      count = 3;
      break;
    case 2:
      labels = kLabels2;
      count = 6;
      break;
    case 3:
    case 8:
      labels = kLabels3;
      count = 9;
      break;
    case 5:
      labels = kLabels5;
      count = 8;
      break;
    case 9:
      labels = kLabels9;
      count = 6;
      break;
    default:
      count = 0;
  }
  // A vector gives "y" for k = 2 and " " for k = 4. Types with a count of 0 give " " throughout,
  // and a scalar, which has no label array, gives "s".
  if (k > count)
    PutText(" ", text);
  else
    PutText(labels ? labels[k - 1] : "s", text);
}

void vdm_DatasetBuildNodeNameShort(int root, int n, const char* text, int id1, int id2, int id3,
                                   char* name)
{
  ShortEntityName(root, n, text, ".N", id1, id2, id3, name);
}

void vdm_DatasetBuildPclNameShort(int root, int n, const char* text, int id1, int id2, int id3,
                                  char* name)
{
  ShortEntityName(root, n, text, ".PCL", id1, id2, id3, name);
}

void vdm_DatasetBuildElemNameShort(int root, int n, int section, int nodal, const char* text,
                                   int id1, int id2, int id3, char* name)
{
  std::string s = ShortRoot(root, n) + Text(text);
  // Section 5 adds ".SEC.5", and -1 to -4 add the words that SectionCode reads back. Section 0 and
  // codes below -4 add nothing.
  if (section > 0) {
    s += ".SEC." + std::to_string(section);
  } else if (section < 0 && section >= -4) {
    static const char* const words[] = {".SEC.ALL", ".SEC.MID", ".SEC.TOP", ".SEC.BOT"};
    Append(s, words[section + 4]);
  }
  s += nodal ? ".EL" : ".E";
  AppendIds(s, id1, id2, id3);
  PutText(s, name);
}

void vdm_DatasetBuildCompString(int ncomp, const int* comps, const char* usertext, int imag,
                                char* text)
{
  const std::string inside = JoinItems(ncomp, comps, usertext, ",", false);
  // The brackets appear when there is something to enclose: components A and B with imag give
  // ".[A,B].I", and imag alone gives ".I".
  std::string s = inside.empty() ? std::string() : ".[" + inside + "]";
  if (imag) s += ".I";
  PutText(s, text);
}

}  // extern "C"
