// Dataset names, search patterns and the header and attribute stream records
// come from files and from the user. Parsing a name must never read past it;
// once normalised by a build, a name must build the same again; a search
// must agree with itself whichever of its paths it takes; a stream record
// that loads must save to a record that loads to the same bytes.
//
// Input: a mode byte, then lines. Mode 0: each line a name. Mode 1: the
// first line a pattern, a byte maxnum, then one dataset name per line.
// Mode 2/3: the rest an attribute / dataset header stream record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"

namespace {

struct NameParts {
  char roottext[256], usertext[256], qualtext[256];
  int hist, root, ncomp, comps[VDM_DATASET_MAXCOMP], imag, section, enttype, subtype, id1, id2, id3;
};

NameParts ParseName(const std::string& name)
{
  NameParts p;
  vdm_DatasetParseName(name.c_str(), p.roottext, &p.hist, &p.root, &p.ncomp, p.comps, p.usertext,
                       &p.imag, &p.section, p.qualtext, &p.enttype, &p.subtype, &p.id1, &p.id2,
                       &p.id3);
  fuzz::Check(p.ncomp >= 0 && p.ncomp <= VDM_DATASET_MAXCOMP, "component count");
  fuzz::Check(std::strlen(p.roottext) < 256 && std::strlen(p.usertext) < 256, "texts fit");
  fuzz::Check(p.id1 >= 0 && p.id2 >= 0 && p.id3 >= 0, "ids are not negative");
  return p;
}

std::string BuildName(const NameParts& p)
{
  char name[256];
  vdm_DatasetBuildName(p.hist, p.root, p.ncomp, p.comps, p.usertext, p.imag ? 3 : 0, p.enttype,
                       p.subtype, p.id1, p.id2, p.id3, name);
  return name;
}

void CheckName(const std::string& name)
{
  const NameParts p = ParseName(name);
  char text[256];
  vdm_DatasetContentsText(p.root, p.ncomp, p.comps, p.usertext, text);
  int flags[12], kinds[12], iv[12] = {};
  float rv[12] = {};
  vdm_DatasetParseQualString(p.usertext, flags, kinds, iv, rv);
  const std::string once = BuildName(p);
  // Texts the builder cannot write back, and suffixes it does not write, are
  // outside the normal form.
  const bool plain =
      p.root >= 0 && !std::strpbrk(p.usertext, ".:[]") && p.enttype != 2600 && p.enttype != 6002;
  if (plain) fuzz::Check(BuildName(ParseName(once)) == once, "a built name builds again the same");
}

// The search language written down plainly (exponential, for short patterns).
bool ReferenceMatch(const char* p, const char* s)
{
  if (*p == 0) return *s == 0;
  if (*p == '*') return ReferenceMatch(p + 1, s) || (*s && ReferenceMatch(p, s + 1));
  if (*s == 0) return false;
  if (*p == '?') return ReferenceMatch(p + 1, s + 1);
  if (*p == '(') {
    const char* q = p + 1;
    const bool negated = *q == '^';
    if (negated) ++q;
    bool in = false;
    const auto c = static_cast<unsigned char>(*s);
    for (; *q && *q != ')'; ++q) {
      if (q[1] == '-' && q[2] && q[2] != ')') {
        in = in || (static_cast<unsigned char>(q[0]) <= c && c <= static_cast<unsigned char>(q[2]));
        q += 2;
      } else {
        in = in || static_cast<unsigned char>(*q) == c;
      }
    }
    if (!*q) return false;
    return in != negated && ReferenceMatch(q + 1, s + 1);
  }
  return *p == *s && ReferenceMatch(p + 1, s + 1);
}

// Whether a ":" among the first three carries an id qualifier.
bool Qualified(const char* p)
{
  int field = 0;
  for (const char* c = std::strchr(p, ':'); c && field < 3; c = std::strchr(c + 1, ':'), ++field)
    if (c[1] && std::strchr("HhLlFf", c[1])) return true;
  return false;
}

void CheckSearch(fuzz::Input& in)
{
  const std::string pattern = in.Line();
  const int maxnum = int(int8_t(in.Byte()));
  vdm_Library* lib = vdm_LibraryBegin();
  vdm_LibraryDef(lib, "fuzz", 55);
  int n = 0;
  bool shortnames = true;
  while (!in.Empty() && n < 64) {
    vdm_Dataset* d = vdm_DatasetBegin();
    const std::string name = in.Line();
    shortnames = shortnames && name.size() <= 64;
    vdm_DatasetDef(d, name.empty() ? "E" : name.c_str(), 1, 1, 1, 1);
    vdm_LibraryAddDataset(lib, d);
    ++n;
  }
  std::vector<int> all(size_t(n) + 1), some(size_t(n) + 1);
  int numall = 0, numsome = 0, count = -1;
  vdm_LibrarySearchDataset(lib, pattern.c_str(), n, all.data(), &numall);
  vdm_LibrarySearchDataset(lib, pattern.c_str(), 0, nullptr, &count);
  fuzz::Check(n == 0 || count == numall, "maxnum 0 counts every match");
  for (int i = 1; i < numall; ++i)
    fuzz::Check(all[size_t(i - 1)] < all[size_t(i)], "ascending indices");
  const int m = maxnum > 0 && maxnum <= n ? maxnum : 1;
  vdm_LibrarySearchDataset(lib, pattern.c_str(), m, some.data(), &numsome);
  // The exact-name path and the scan find the same first datasets.
  fuzz::Check(numsome == (numall < m ? numall : m), "a shorter search is a prefix");
  for (int i = 0; i < numsome; ++i) fuzz::Check(some[size_t(i)] == all[size_t(i)], "same datasets");
  // A short pattern without id qualifiers finds exactly the names that a
  // plain recursive matcher accepts (few stars keep the reference quick).
  const char* pat = pattern.c_str();
  int stars = 0;
  for (const char* c = pat; *c; ++c) stars += *c == '*';
  if (n > 0 && std::strlen(pat) <= 12 && stars <= 2 && shortnames && !Qualified(pat)) {
    std::vector<int> expect;
    for (int i = 0; i < n; ++i) {
      vdm_Dataset* d = nullptr;
      vdm_LibraryGetDataset(lib, i, &d);
      char name[256];
      vdm_DatasetGetName(d, name);
      if (std::strcmp(name, pat) == 0 || ReferenceMatch(pat, name)) expect.push_back(i);
    }
    fuzz::Check(expect == std::vector<int>(all.begin(), all.begin() + numall),
                "the reference matcher agrees");
  }
  vdm_LibraryEnd(lib);
}

// One kind of stream record: how to make, load, save and end its object, and
// whether a load left something that must save again.
template <typename T>
struct StreamKind {
  size_t max;
  T* (*begin)();
  void (*end)(T*);
  void (*load)(T*, const void*);
  void (*save)(T*, void*);
  void (*num)(T*, int*);
  bool (*loaded)(T*);
};

template <typename T>
void CheckStream(const StreamKind<T>& kind, const std::string& bytes)
{
  std::vector<unsigned char> block(kind.max, 0);
  std::memcpy(block.data(), bytes.data(),
              bytes.size() < block.size() ? bytes.size() : block.size());
  T* a = kind.begin();
  kind.load(a, block.data());
  if (kind.loaded(a)) {
    int size = 0;
    kind.num(a, &size);
    fuzz::Check(size > 0 && size_t(size) <= kind.max, "stream size within the record");
    std::vector<unsigned char> saved(static_cast<size_t>(size)), again(static_cast<size_t>(size));
    kind.save(a, saved.data());
    T* b = kind.begin();
    std::vector<unsigned char> padded(saved);
    padded.resize(kind.max);
    kind.load(b, padded.data());
    fuzz::Check(kind.loaded(b), "a saved record loads");
    kind.save(b, again.data());
    fuzz::Check(saved == again, "saved records agree");
    kind.end(b);
  }
  kind.end(a);
}

const StreamKind<vdm_Attribute> kAttributeStream = {VDM_ATTRIBUTE_STREAM_MAX,
                                                    vdm_AttributeBegin,
                                                    vdm_AttributeEnd,
                                                    vdm_AttributeStreamLoad,
                                                    vdm_AttributeStreamSave,
                                                    vdm_AttributeStreamNum,
                                                    [](vdm_Attribute* a) {
                                                      char name[256];
                                                      int length = 0, type = 0;
                                                      vdm_AttributeInq(a, name, &length, &type);
                                                      return vdm_AttributeError(a) == 0 &&
                                                             type != 0;
                                                    }};

const StreamKind<vdm_Dataset> kDatasetStream = {VDM_DATASET_STREAM_MAX,
                                                vdm_DatasetBegin,
                                                vdm_DatasetEnd,
                                                vdm_DatasetStreamLoad,
                                                vdm_DatasetStreamSave,
                                                vdm_DatasetStreamNum,
                                                [](vdm_Dataset* d) {
                                                  char name[256];
                                                  vdm_DatasetGetName(d, name);
                                                  return vdm_DatasetError(d) == 0 && name[0] != 0;
                                                }};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  switch (in.Byte() % 4) {
    case 0:
      while (!in.Empty()) CheckName(in.Line());
      break;
    case 1:
      CheckSearch(in);
      break;
    case 2:
      CheckStream(kAttributeStream, in.Rest());
      break;
    default:
      CheckStream(kDatasetStream, in.Rest());
      break;
  }
  return 0;
}
