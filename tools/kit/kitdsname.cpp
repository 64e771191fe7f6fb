// Takes dataset names apart and puts them together.
//
//   kitdsname NAME...
//       prints the parts of each name, its description text and the data type
//       of its root
//   kitdsname -b ROOT [-c COMP]... [-u TEXT] [-i] [-h] [-e TYPE[:SUBTYPE]] [ID [ID [ID]]]
//       builds a name from a root and components (names or indices), user
//       items, the imaginary marker, the history prefix, an entity suffix
//       (a suffix such as EL, or type:subtype codes) and up to three ids
#include "KitToolArgs.h"
#include "vdm/vdm_DatasetName.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Build compares the whole word with these suffixes, so EE and EEN stay distinct although one
// begins with the other. EL, for example, sets type 4 and subtype 1.
const struct {
  const char* suffix;
  int type, subtype;
} kToolSuffixes[] = {{"T", 0, 0},    {"N", 1, 0},    {"EE", 2, 0},  {"EEN", 2, 1},  {"EF", 3, 0},
                     {"EFN", 3, 1},  {"E", 4, 0},    {"EL", 4, 1},  {"EIP", 4, 12}, {"D", 10, 0},
                     {"PCL", 13, 0}, {"MOD", 14, 0}, {"PNL", 15, 0}};

constexpr const char* kDsnameUsage =
    "usage: kitdsname NAME...\n"
    "       kitdsname -b ROOT [-c COMP]... [-u TEXT] [-i] [-h] [-e SUFFIX|TYPE:SUBTYPE] "
    "[ID [ID [ID]]]\n";

// Returns 2 so that callers can pass it on as the exit status; a root, component or suffix that
// cannot be resolved ends with 1 instead.
int Usage()
{
  std::fputs(kDsnameUsage, stderr);
  return 2;
}

// Splits the name once, then feeds the parsed root, components and user items to the other
// lookups. The text buffer is shared by these lookups, so each result is printed before the next
// call overwrites it.
void Describe(const char* name)
{
  char roottext[256], user[256], qual[256], text[256];
  int hist, root, ncomp, comps[VDM_DATASET_MAXCOMP], imag, section, et, st, i1, i2, i3;
  vdm_DatasetParseName(name, roottext, &hist, &root, &ncomp, comps, user, &imag, &section, qual,
                       &et, &st, &i1, &i2, &i3);
  std::printf("name        %s\n", name);
  std::printf("root        %s (%d)%s\n", roottext, root, hist ? " history" : "");
  for (int i = 0; i < ncomp; ++i) {
    vdm_DatasetCompName(comps[i], text);
    std::printf("component   %s (%d)\n", text, comps[i]);
  }
  if (user[0]) std::printf("user items  %s\n", user);
  int flags[12], kinds[12], iv[12] = {};
  float rv[12] = {};
  // The qualifiers come out of the user items string. flags tells which of the 12 slots were
  // present, and the kind of a slot decides whether its value is read from rv (kind 2) or iv.
  vdm_DatasetParseQualString(user, flags, kinds, iv, rv);
  for (int q = 0; q < 12; ++q) {
    if (!flags[q]) continue;
    int kind = 0;
    vdm_DatasetQualName(q, text, &kind);
    if (kind == 2)
      std::printf("qualifier   %s = %g\n", text, double(rv[q]));
    else
      std::printf("qualifier   %s = %d\n", text, iv[q]);
  }
  if (imag) std::printf("imaginary   yes\n");
  if (section) std::printf("section     %d\n", section);
  if (qual[0]) std::printf("markers     %s\n", qual);
  std::printf("entity      %d %d\n", et, st);
  std::printf("ids         %d %d %d\n", i1, i2, i3);
  vdm_DatasetContentsText(root, ncomp, comps, user, text);
  std::printf("contents    %s\n", text);
  int datatype = -1, n = 0;
  vdm_DatasetRootDataType(root, &datatype);
  vdm_DatasetDataTypeName(datatype, text);
  vdm_DatasetDataTypeNumValues(datatype, &n);
  // A data type that is still negative after the lookup prints as "none", whatever text holds.
  std::printf("data type   %s (%d), %d values\n", datatype >= 0 ? text : "none", datatype, n);
}

// A root or component given by name or index; -1 when neither.
int Lookup(const char* arg, void (*index)(const char*, int*), int count)
{
  // The name is tried first and a number only when no index came back. count is an exclusive
  // bound: with 186, both 185 and 0xb9 are accepted and 186 gives -1.
  int v = -1;
  index(arg, &v);
  if (v >= 0) return v;
  return kittool::ParseInt(arg, &v) && v >= 0 && v < count ? v : -1;
}

// Collects options and ids in any order, then builds the name in one call. Repeated -c options add
// components in the order given, while a repeated -u replaces the earlier text.
int Build(int argc, char** argv)
{
  int root = -1, hist = 0, imag = 0, et = 0, st = 0;
  std::vector<int> comps;
  std::string user;
  std::vector<int> ids;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but stands last matches no branch with more, falls through to
    // the id branch, fails to parse as a number and ends in the usage.
    const bool more = i + 1 < argc;
    if (a == "-b" && more) {
      root = Lookup(argv[++i], vdm_DatasetRootIndex, 186);
      if (root < 0) return std::fprintf(stderr, "kitdsname: no root %s\n", argv[i]), 1;
    } else if (a == "-c" && more) {
      const int c = Lookup(argv[++i], vdm_DatasetCompIndex, 185);
      if (c < 0) return std::fprintf(stderr, "kitdsname: no component %s\n", argv[i]), 1;
      comps.push_back(c);
    } else if (a == "-u" && more) {
      user = argv[++i];
    } else if (a == "-i") {
      imag = 3;
    } else if (a == "-h") {
      hist = 1;
    } else if (a == "-e" && more) {
      const std::string e = argv[++i];
      bool found = false;
      for (const auto& s : kToolSuffixes)
        if (e == s.suffix) {
          et = s.type;
          st = s.subtype;
          found = true;
        }
      const size_t colon = e.find(':');
      if (!found && colon != std::string::npos) {
        // Splits at the first colon: 4:12 gives type 4 and subtype 12, while 4:1:2 is refused
        // because "1:2" is not a whole number.
        found = kittool::ParseInt(e.substr(0, colon).c_str(), &et) &&
                kittool::ParseInt(e.substr(colon + 1).c_str(), &st);
      }
      if (!found) return std::fprintf(stderr, "kitdsname: no entity suffix %s\n", e.c_str()), 1;
    } else {
      int id = 0;
      // Negative numbers such as -5 pass as ids, since they match no option. A fourth id ends in
      // the usage.
      if (!kittool::ParseInt(argv[i], &id) || ids.size() == 3) return Usage();
      ids.push_back(id);
    }
  }
  // Still possible here, because main looks for -b anywhere and it may have been taken as the
  // value of another option, as in "-u -b".
  if (root < 0) return Usage();
  // Ids not given become 0, so a single 7 is passed as 7, 0, 0.
  ids.resize(3, 0);
  char name[256];
  vdm_DatasetBuildName(hist, root, int(comps.size()), comps.data(), user.c_str(), imag, et, st,
                       ids[0], ids[1], ids[2], name);
  std::printf("%s\n", name);
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help("Takes dataset names of the FE kit apart and puts them together.",
                         kDsnameUsage);
  if (argc < 2) return Usage();
  bool build = false;
  for (int i = 1; i < argc; ++i) build = build || std::strcmp(argv[i], "-b") == 0;
  if (build) return Build(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (i > 1) std::printf("\n");
    Describe(argv[i]);
  }
  return 0;
}
