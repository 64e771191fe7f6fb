#include "vdm/vdm_NASFilPropGen.h"

#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFilProp.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_EProp_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value text grows as it is printed; its size follows what it holds.
class GenValueText {
 public:
  explicit GenValueText(const char* kind) : text_(kind) {}
  GenValueText& Int(int v)
  {
    char buf[16];
    vsy_CFormatString(buf, sizeof buf, " %d", v);
    text_ += buf;
    return *this;
  }
  GenValueText& Real(double v)
  {
    char buf[40];
    vsy_CFormatString(buf, sizeof buf, " %e", v);
    text_ += buf;
    return *this;
  }
  GenValueText& Reals(const double* v, int n)
  {
    for (int i = 0; i < n; ++i) Real(v[i]);
    return *this;
  }
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

int GenLastElement(vis_Connect* connect)
{
  int n = 0;
  vis_ConnectNumber(connect, SYS_ELEM, &n);
  return n;
}

bool GenAnyNonZero(const double* v, int n)
{
  for (int i = 0; i < n; ++i)
    if (v[i] != 0.0) return true;
  return false;
}

// The shared property of the text (made by `make` when the text is new),
// filed under (card, number, pid) and marked on element elem (0: the last).
template <typename Make>
int GenShared(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
              const GenValueText& text, const char* card, int pid, Make make, int elem = 0)
{
  void* found = nullptr;
  vsy_DictionaryLookup(valueDict, text.c_str(), &found);
  vis_EProp* p = static_cast<vis_EProp*>(found);
  int number = 0;
  if (p) {
    vis_EPropGetId(p, &number);
  } else {
    p = vis_EPropBegin();
    if (!p) return SYS_ERROR_MEMORY;
    make(p);
    vsy_DictionaryInsert(valueDict, text.c_str(), p);
    if (vis_EPropError(p) || vsy_DictionaryError(valueDict)) {
      vsy_DictionaryRemove(valueDict, text.c_str());
      vis_EPropEnd(p);
      return SYS_ERROR_MEMORY;
    }
    vsy_DictionaryCount(valueDict, &number);
    vis_EPropSetId(p, number);
  }
  // a failed add leaves the property in the value dictionary only; it is
  // then found again by the next element of the same text
  if (vdm_NASFil_PropAdd(dict, card, number, pid, p)) return SYS_ERROR_MEMORY;
  vis_ConnectSetElemAssoc(connect, 15, elem ? elem : GenLastElement(connect), number);
  return 0;
}

const char* GenRowCard(int row)
{
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return r ? r->card : "";
}

void GenSetDofs(vis_EProp* p, int C1, int C2)
{
  vis_EPropSetValuei(p, 49, C1);
  vis_EPropSetValuei(p, 50, C2);
}

}  // namespace

int vdm_NASFil_PropSUPER(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int seid)
{
  GenValueText text("SUPER");
  text.Int(seid);
  const int status = GenShared(dict, valueDict, connect, text, "SUPER ", 0, [&](vis_EProp* p) {
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    vis_EPropDef(p, 15);
    vis_EPropSetValuei(p, 126, seid);
    vis_EPropSetValued(p, 127, 0.0);
    vis_EPropSetValued(p, 128, 0.0);
    vis_EPropSetValuedv(p, 129, identity);
  });
  if (status) return status;
  // "SUPER " and two zero bytes, as the element table's card words
  static const unsigned char name[8] = {'S', 'U', 'P', 'E', 'R', ' ', 0, 0};
  const int last = GenLastElement(connect);
  for (int w = 0; w < 2; ++w) {
    const unsigned v = name[4 * w] | name[4 * w + 1] << 8 | name[4 * w + 2] << 16 |
                       static_cast<unsigned>(name[4 * w + 3]) << 24;
    vis_ConnectSetElemAssoc(connect, 31 + w, last, static_cast<int>(v));
  }
  vis_ConnectSetElemAssoc(connect, VIS_USERID, last, seid);
  return 0;
}

int vdm_NASFil_PropCONROD(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                          int mid, double A, double J, double C, double nsm)
{
  GenValueText text("CONROD");
  text.Int(mid).Real(A).Real(J).Real(C).Real(nsm);
  return GenShared(dict, valueDict, connect, text, GenRowCard(33), 0, [&](vis_EProp* p) {
    vis_EPropDef(p, J != 0.0 ? 4 : 5);
    if (J != 0.0) vis_EPropSetValuei(p, 81, 0);
    vis_EPropSetValuei(p, 0, mid);
    vis_EPropSetValued(p, 14, A);
    if (J != 0.0) {
      vis_EPropSetValued(p, 18, J);
      for (int t : {15, 16, 17}) vis_EPropSetValued(p, t, 0.0);
    }
    if (C != 0.0) vis_EPropSetValued(p, 29, C);
    if (nsm != 0.0) vis_EPropSetValued(p, 11, nsm);
  });
}

int vdm_NASFil_PropCONM1(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         const double m[21])
{
  GenValueText text("CONM1");
  text.Reals(m, 21);
  return GenShared(dict, valueDict, connect, text, GenRowCard(31), 0, [&](vis_EProp* p) {
    vis_EPropDef(p, 13);
    vis_EPropSetValuedv(p, 54, m);
  });
}

int vdm_NASFil_PropCONM2(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         double M, const double X[3], const double I[6])
{
  GenValueText text("CONM2");
  text.Real(M).Reals(X, 3).Reals(I, 6);
  return GenShared(dict, valueDict, connect, text, GenRowCard(32), 0, [&](vis_EProp* p) {
    vis_EPropDef(p, 13);
    vis_EPropSetValued(p, 51, M);
    if (GenAnyNonZero(X, 3)) vis_EPropSetValuedv(p, 52, X);
    if (GenAnyNonZero(I, 6)) vis_EPropSetValuedv(p, 53, I);
  });
}

int vdm_NASFil_PropCMASS(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double M, int C1, int C2)
{
  GenValueText text(row == 12 ? "CMASS1" : row == 13 ? "CMASS2" : "CMASS4");
  if (row == 12)
    text.Int(pid).Int(C1).Int(C2);
  else if (row == 13)
    text.Real(M).Int(C1).Int(C2);
  else
    text.Real(M);
  return GenShared(dict, valueDict, connect, text, GenRowCard(row), pid, [&](vis_EProp* p) {
    vis_EPropDef(p, 13);
    if (row == 13 || row == 15) vis_EPropSetValued(p, 51, M);
    if (row == 12 || row == 13) GenSetDofs(p, C1, C2);
  });
}

int vdm_NASFil_PropCELAS(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double K, double GE, double S, int C1, int C2)
{
  GenValueText text(row == 8 ? "CELAS1" : row == 9 ? "CELAS2" : "CELAS4");
  if (row == 8)
    text.Int(pid).Int(C1).Int(C2);
  else if (row == 9)
    text.Real(K).Real(GE).Real(S).Int(C1).Int(C2);
  else
    text.Real(K);
  return GenShared(dict, valueDict, connect, text, GenRowCard(row), pid, [&](vis_EProp* p) {
    vis_EPropDef(p, 9);
    if (row == 9 || row == 11) vis_EPropSetValued(p, 47, K);
    if (row == 9) {
      vis_EPropSetValued(p, 137, GE);
      vis_EPropSetValued(p, 65, S);
    }
    if (row == 8 || row == 9) GenSetDofs(p, C1, C2);
  });
}

int vdm_NASFil_PropCDAMP(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double B, int C1, int C2)
{
  GenValueText text(row == 16 ? "CDAMP1" : row == 17 ? "CDAMP2" : "CDAMP4");
  if (row == 16)
    text.Int(pid).Int(C1).Int(C2);
  else if (row == 17)
    text.Real(B).Int(C1).Int(C2);
  else
    text.Real(B);
  return GenShared(dict, valueDict, connect, text, GenRowCard(row), pid, [&](vis_EProp* p) {
    vis_EPropDef(p, 9);
    if (row == 17 || row == 19) vis_EPropSetValued(p, 48, B);
    if (row == 16 || row == 17) GenSetDofs(p, C1, C2);
  });
}

int vdm_NASFil_PropRigid(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int n, const int* indep, const int* dep, const double* weights)
{
  const char* card = GenRowCard(row);
  GenValueText text(card);
  text.Int(n);
  for (int i = 0; i < n; ++i) text.Int(indep[i]).Int(dep[i]);
  if (row == 42) text.Reals(weights, n);
  return GenShared(dict, valueDict, connect, text, card, 0, [&](vis_EProp* p) {
    vis_EPropDef(p, 10);
    vis_EPropSetValuei(p, 83, n);
    if (n <= 0) return;
    vis_EPropSetValueiv(p, 85, indep);
    vis_EPropSetValueiv(p, 86, dep);
    if (row == 42) vis_EPropSetValuedv(p, 84, weights);
  });
}

namespace {

// A decimal integer of the whole text (an optional minus, then digits that
// fit 32 bits); false otherwise.
bool ResolveParseInt(const char* p, const char* end, int* v)
{
  const bool neg = p < end && *p == '-';
  if (neg) ++p;
  if (p == end) return false;
  long long n = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + (*p - '0');
    if (n > 2147483648LL) return false;
  }
  n = neg ? -n : n;
  if (n > 2147483647LL) return false;
  *v = static_cast<int>(n);
  return true;
}

// Whether a decimal integer reads as the key text prints it: no leading
// zero, no "-0".
bool ResolveCanonicalInt(const char* p, const char* end)
{
  const bool neg = p < end && *p == '-';
  if (neg) ++p;
  return p < end && (*p != '0' || (!neg && end - p == 1));
}

// A dictionary key split into its card name (trailing blanks kept), number
// and property id, and whether the key is the one vdm_NASFil_PropFind builds
// from those three; false for a key not of that form.
bool ResolveSplitKey(const char* key, std::string_view* card, int* number, int* pid,
                     bool* canonical)
{
  const char* end = key + std::strlen(key);
  const char* last = std::strrchr(key, ' ');
  if (!last || last == key) return false;
  const char* mid = last - 1;
  while (mid > key && *mid != ' ') --mid;
  if (*mid != ' ') return false;
  *card = std::string_view(key, static_cast<size_t>(mid - key));
  *canonical = ResolveCanonicalInt(mid + 1, last) && ResolveCanonicalInt(last + 1, end);
  return ResolveParseInt(mid + 1, last, number) && ResolveParseInt(last + 1, end, pid);
}

void ResolveCopyIfSet(vis_EProp* to, vis_EProp* from, int type, int length)
{
  int flag = 0;
  vis_EPropValueFlag(from, type, &flag);
  if (!flag) return;
  double v[3] = {};
  vis_EPropValueDouble(from, type, v);
  if (length == 1)
    vis_EPropSetValued(to, type, v[0]);
  else
    vis_EPropSetValuedv(to, type, v);
}

// A CELAS1, CDAMP1 or CMASS1 property takes the values of its property card.
void ResolveComplete(vsy_Dictionary* dict, std::string_view card, int pid, vis_EProp* p)
{
  vis_EProp* source = nullptr;
  if (card.compare(0, 5, "CELAS") == 0) {
    vdm_NASFil_PropFind(dict, "PELAS   ", 0, pid, &source);
    if (!source) return;
    ResolveCopyIfSet(p, source, 47, 1);
    ResolveCopyIfSet(p, source, 137, 1);
    ResolveCopyIfSet(p, source, 65, 1);
  } else if (card.compare(0, 5, "CDAMP") == 0) {
    vdm_NASFil_PropFind(dict, "PDAMP   ", 0, pid, &source);
    if (source) ResolveCopyIfSet(p, source, 48, 1);
  } else if (card.compare(0, 5, "CMASS") == 0) {
    vdm_NASFil_PropFind(dict, "PMASS   ", 0, pid, &source);
    if (source) ResolveCopyIfSet(p, source, 51, 3);
  }
}

vis_EProp* ResolveTableProp(vsy_HashTable* table, int id)
{
  void* data = nullptr;
  vsy_HashTableLookup(table, id, &data);
  return static_cast<vis_EProp*>(data);
}

// Whether ids up to maxId are few enough, for entries entries, to be held in
// plain arrays.
bool ResolveDense(int maxId, size_t entries)
{
  return maxId >= 0 && size_t(maxId) <= 8 * entries + 65536;
}

// Integers by id: a plain array when the ids are few enough for one (the
// usual case: property ids run up to about the property count), else an
// integer hash behind a direct-mapped memo, since most models meet a few
// property ids and parts over and over.
class ResolveIds {
 public:
  ResolveIds(int maxId, size_t entries)
  {
    if (ResolveDense(maxId, entries)) dense_.assign(size_t(maxId) + 1, 0);
  }
  ~ResolveIds() { vsy_IntHashEnd(hash_); }
  ResolveIds(const ResolveIds&) = delete;
  ResolveIds& operator=(const ResolveIds&) = delete;
  bool Ok() const { return !failed_ && !(hash_ && vsy_IntHashError(hash_)); }
  int Get(int key)
  {
    if (key >= 0 && size_t(key) < dense_.size()) return dense_[size_t(key)];
    if (!hash_) return 0;
    Slot& s = slots_[static_cast<unsigned>(key) & (kSlots - 1)];
    if (s.used && s.key == key) return s.value;
    int v = 0;
    vsy_IntHashLookup(hash_, key, &v);
    s = Slot{key, v, true};
    return v;
  }
  void Put(int key, int value)
  {
    if (key >= 0 && size_t(key) < dense_.size()) {
      dense_[size_t(key)] = value;
      return;
    }
    if (!hash_) {
      hash_ = vsy_IntHashBegin();
      if (!hash_) {
        failed_ = true;
        return;
      }
      slots_.resize(kSlots);
    }
    vsy_IntHashInsert(hash_, key, value);
    slots_[static_cast<unsigned>(key) & (kSlots - 1)] = Slot{key, value, true};
  }

 private:
  static constexpr int kSlots = 4096;
  struct Slot {
    int key = 0, value = 0;
    bool used = false;
  };
  std::vector<int> dense_;
  vsy_IntHash* hash_ = nullptr;
  bool failed_ = false;
  std::vector<Slot> slots_;
};

// A dictionary entry of the key form, split once.
struct ResolveEntry {
  vis_EProp* prop;
  std::string_view card;  // within the dictionary's key, which outlives the resolution
  int number, pid;
  bool canonical;
};

// What the elements of one generated number look for, in number order: the
// elements come in the order their numbers were made, so their look-ups walk
// this table forward instead of the entries in dictionary order. card is
// empty when the entry's card does not fit; the entry is then asked.
struct ResolveNumbered {
  vis_EProp* prop = nullptr;
  int pid = 0;
  char card[20] = {};
};

// "<first word of card, at most 60 characters> PID_<n>".
void ResolveName(std::string_view card, int n, char* out, size_t size)
{
  size_t len = card.find(' ');
  if (len == std::string_view::npos) len = card.size();
  if (len > 60) len = 60;
  std::memcpy(out, card.data(), len);
  std::memcpy(out + len, " PID_", 5);
  char digits[16];
  int k = 0;
  unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n);
  do {
    digits[k++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  size_t at = len + 5;
  if (n < 0) out[at++] = '-';
  while (k > 0 && at + 1 < size) out[at++] = digits[--k];
  out[at] = '\0';
}

// Elements are resolved a run at a time: their associations are read into
// buffers that stay in cache, rather than into whole-model arrays that cost
// a fresh, zeroed page for every thousand elements and type.
constexpr int kResolveRun = 4096;
// How many entries ahead a property's record is fetched.
constexpr size_t kResolveAhead = 8;

// Asks for the lines of a property that naming it reads: its head and the
// slot numbers of its values (the flag of its material system).
void ResolveFetch(const vis_EProp* p)
{
  __builtin_prefetch(p);
  __builtin_prefetch(&p->index[5]);
}

int ResolveElemAssoc(vis_Connect* connect, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(connect, type, 1, &e, &v);
  return v;
}

}  // namespace

void vdm_NASFil_ClearProps(vsy_Dictionary* dict, vsy_HashTable* propTable)
{
  // a property may sit in both containers, or under several keys: each is
  // ended once, after the pointers are gathered, sorted and made unique (a
  // model's hundred thousand properties would cost a tree node each)
  std::vector<void*> props;
  if (propTable) {
    int key = 0;
    void* ep = nullptr;
    vsy_HashTableInitIter(propTable);
    for (vsy_HashTableNextIter(propTable, &key, &ep); ep;
         vsy_HashTableNextIter(propTable, &key, &ep))
      props.push_back(ep);
    vsy_HashTableClear(propTable);
  }
  if (dict) {
    const char* name = nullptr;
    void* ep = nullptr;
    vsy_DictionaryInitIter(dict);
    for (vsy_DictionaryNextIter(dict, &name, &ep); name; vsy_DictionaryNextIter(dict, &name, &ep))
      if (ep) props.push_back(ep);
    vsy_DictionaryClear(dict);
  }
  std::sort(props.begin(), props.end());
  props.erase(std::unique(props.begin(), props.end()), props.end());
  for (void* ep : props) vis_EPropEnd(static_cast<vis_EProp*>(ep));
}

int vdm_NASFil_PropRADBC(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int elem, double famb)
{
  GenValueText text("RADBC");
  text.Real(famb);
  int row = 0;
  vis_ConnectElemAssoc(connect, 8, 1, &elem, &row);
  return GenShared(
      dict, valueDict, connect, text, GenRowCard(row), 0,
      [&](vis_EProp* p) {
        vis_EPropDef(p, 14);
        vis_EPropSetValued(p, 14, 1.0);
        vis_EPropSetValued(p, 64, famb);
        vis_EPropSetValuei(p, 62, 4);
      },
      elem);
}

int vdm_NASFil_PropResolve(vsy_Dictionary* dict, vsy_Dictionary* valueDict,
                           vsy_HashTable* propTable, vis_Connect* connect)
{
  (void)valueDict;
  int status = 0, maxId = 0, maxNumber = 0;
  bool anyMatSystem = false;
  const char* key = nullptr;
  void* data = nullptr;

  // 1. the entries of the key form, and the largest property id (the
  // properties themselves are first touched in step 2)
  std::vector<ResolveEntry> entries;
  {
    int count = 0;
    vsy_DictionaryCount(dict, &count);
    entries.reserve(size_t(count > 0 ? count : 0));
    std::string_view card;
    vsy_DictionaryInitIter(dict);
    for (vsy_DictionaryNextIter(dict, &key, &data); key;
         vsy_DictionaryNextIter(dict, &key, &data)) {
      int number = 0, pid = 0;
      bool canonical = false;
      if (!ResolveSplitKey(key, &card, &number, &pid, &canonical)) continue;
      if (pid > maxId) maxId = pid;
      if (number > maxNumber) maxNumber = number;
      entries.push_back({static_cast<vis_EProp*>(data), card, number, pid, canonical});
    }
  }
  // The ids made for properties that element cards carry come after every id an element
  // names as well: an element naming a property no card defines must not find one made for
  // another element's card (nor its part take that card's name).
  {
    int numElem = 0;
    vis_ConnectNumber(connect, SYS_ELEM, &numElem);
    std::vector<int> named(kResolveRun);
    int most = 0;
    for (int first = 1; first <= numElem; first += kResolveRun) {
      const int n = std::min(kResolveRun, numElem - first + 1);
      vis_connect::ElemAssocRun(connect, VIS_PROPID, first, n, named.data());
      for (int i = 0; i < n; ++i) most = std::max(most, named[size_t(i)]);
    }
    // ids to make for every entry must stay below the largest int
    if (most > maxId && int64_t(most) + int64_t(entries.size()) < INT_MAX) maxId = most;
  }
  // the entry of each generated number (-1 where several keys carry it, or
  // one not as vdm_NASFil_PropFind prints it): the elements of generated
  // properties find theirs without building and hashing its key
  ResolveIds entryOf(maxNumber, entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const ResolveEntry& x = entries[i];
    if (x.number == 0) continue;
    const bool single = x.canonical && entryOf.Get(x.number) == 0;
    entryOf.Put(x.number, single ? int(i) + 1 : -1);
  }
  if (!entryOf.Ok()) status = SYS_ERROR_MEMORY;
  // how many entries each property id has
  ResolveIds countOf(maxId, entries.size());
  for (const ResolveEntry& x : entries)
    if (x.pid != 0) countOf.Put(x.pid, countOf.Get(x.pid) + 1);
  if (!countOf.Ok()) status = SYS_ERROR_MEMORY;
  std::vector<ResolveNumbered> numbered;
  if (ResolveDense(maxNumber, entries.size())) {
    numbered.resize(size_t(maxNumber) + 1);
    for (size_t i = 0; i < entries.size(); ++i) {
      const ResolveEntry& x = entries[i];
      if (x.number == 0 || entryOf.Get(x.number) != int(i) + 1) continue;
      ResolveNumbered& q = numbered[size_t(x.number)];
      q.prop = x.prop;
      q.pid = x.pid;
      if (x.card.size() < sizeof q.card) x.card.copy(q.card, x.card.size());
    }
  }

  // 2. final ids and names (an empty table is sized for them all at once)
  int held = 0;
  vsy_HashTableCount(propTable, &held);
  if (held == 0 && !entries.empty()) vsy_HashTableDef(propTable, int(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    if (status != 0) break;
    // the properties lie wherever they were made: ask for a later one ahead
    // of its turn rather than wait on each in turn
    if (i + kResolveAhead < entries.size()) ResolveFetch(entries[i + kResolveAhead].prop);
    const ResolveEntry& x = entries[i];
    vis_EProp* p = x.prop;
    int id = x.pid;
    if (x.number != 0 && x.pid != 0) ResolveComplete(dict, x.card, x.pid, p);
    if (x.number != 0 || ResolveTableProp(propTable, id)) id = ++maxId;
    if (!vsy_hashtable::Enter(propTable, id, p)) {
      status = SYS_ERROR_MEMORY;
      break;
    }
    vis_EPropSetId(p, id);
    int flag = 0;
    vis_EPropValueFlag(p, 5, &flag);
    anyMatSystem = anyMatSystem || flag != 0;
    char name[96];
    ResolveName(x.card, x.pid != 0 ? x.pid : id, name, sizeof name);
    vis_EPropSetName(p, name);
  }

  // 3. elements to their properties and parts
  int numElem = 0;
  vis_ConnectNumber(connect, SYS_ELEM, &numElem);
  if (status == 0 && numElem > 0) {
    std::vector<int> run(3 * size_t(kResolveRun));
    int* const pids = run.data();
    int* const numbers = pids + kResolveRun;
    int* const kinds = numbers + kResolveRun;
    // parts whose name has been looked at: most elements share a few parts
    ResolveIds seenOf(maxId, entries.size());
    if (!seenOf.Ok()) status = SYS_ERROR_MEMORY;
    // 1 for a property id of one entry whose part has been looked at: its
    // further elements (most of a model) have nothing left to do
    std::vector<unsigned char> settled;
    if (ResolveDense(maxId, entries.size())) settled.assign(size_t(maxId) + 1, 0);
    // The property the last element's row, number and property id led to: nothing below
    // adds keys, so the same three lead to the same property, and a run of elements whose
    // id names no property card asks the dictionary once rather than once a row's card
    // name each.
    int lastRow = 0, lastNumber = 0, lastPid = 0;
    vis_EProp* lastProp = nullptr;
    bool lastKnown = false;
    // The property of an element of table row `row`, generated number `number` and
    // property id `pid`, or null.
    const auto lookup = [&](int row, int number, int pid) -> vis_EProp* {
      const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
      const int at = number != 0 && r ? entryOf.Get(number) : -1;
      const ResolveNumbered* q =
          at > 0 && size_t(number) < numbered.size() ? &numbered[size_t(number)] : nullptr;
      // the elements of generated numbers come in number order: the
      // property a few numbers on is asked for now
      if (q && size_t(number) + kResolveAhead < numbered.size())
        __builtin_prefetch(numbered[size_t(number) + kResolveAhead].prop);
      vis_EProp* p = nullptr;
      if (q && q->card[0] != '\0') {
        if (q->pid == pid && std::strcmp(q->card, r->card) == 0) p = q->prop;
      } else if (at > 0 && entries[size_t(at) - 1].pid == pid &&
                 entries[size_t(at) - 1].card == r->card) {
        p = entries[size_t(at) - 1].prop;
      }
      if (!p && r && at != 0)  // no key at all carries a number without an entry
        vdm_NASFil_PropFind(dict, r->card, number, pid, &p);
      for (int k = 0; r && !p && k < 4 && r->props[k]; ++k)
        vdm_NASFil_PropFind(dict, r->props[k], 0, pid, &p);
      return p;
    };
    for (int first = 1; first <= numElem && status == 0; first += kResolveRun) {
      const int n = std::min(kResolveRun, numElem - first + 1);
      vis_connect::ElemAssocRun(connect, VIS_PROPID, first, n, pids);
      vis_connect::ElemAssocRun(connect, 15, first, n, numbers);
      if (anyMatSystem) vis_connect::ElemAssocRun(connect, VIS_FEATYPE, first, n, kinds);
      for (int i = 0; i < n && status == 0; ++i) {
        const int e = first + i;
        const int pid = pids[i], number = numbers[i];
        const bool solid = anyMatSystem && kinds[i] == 1;
        if (number == 0 && pid > 0 && size_t(pid) < settled.size() && settled[size_t(pid)] &&
            !solid)
          continue;
        const int count = pid != 0 ? countOf.Get(pid) : 0;
        vis_EProp* p = nullptr;
        int part = 0;
        if (pid != 0 && number == 0 && count == 1) {
          part = pid;  // the element keeps its associations; its property is looked up lazily
        } else {
          const int row = ResolveElemAssoc(connect, 8, e);
          if (!lastKnown || row != lastRow || number != lastNumber || pid != lastPid) {
            lastKnown = true;
            lastRow = row;
            lastNumber = number;
            lastPid = pid;
            lastProp = lookup(row, number, pid);
          }
          p = lastProp;
          if (p) {
            vis_EPropGetId(p, &part);
            vis_ConnectSetElemAssoc(connect, VIS_PROPID, e, part);
            vis_ConnectSetElemAssoc(connect, VIS_PARTID, e, part);
          }
        }
        if (part != 0 && !seenOf.Get(part)) {
          if (!p) p = ResolveTableProp(propTable, part);
          if (p) {
            char name[81] = {};
            vis_EPropGetName(p, name);
            vis_connect::NamePartOnce(connect, part, name);
          }
          seenOf.Put(part, 1);
          if (!seenOf.Ok()) status = SYS_ERROR_MEMORY;
        }
        if (number == 0 && pid > 0 && count == 1 && size_t(pid) < settled.size())
          settled[size_t(pid)] = 1;
        if (solid && pid != 0) {
          vis_EProp* own = ResolveTableProp(propTable, pid);
          int flag = 0;
          if (own) vis_EPropValueFlag(own, 5, &flag);
          if (flag) {
            int cs = 0;
            vis_EPropValueInteger(own, 5, &cs);
            vis_ConnectSetElemAssoc(connect, 14, e, 1);
            vis_ConnectSetElemAssoc(connect, 13, e, cs);
          }
        }
      }
    }
  }
  return status;
}

void vdm_NASFil_RodToTruss(vsy_HashTable* propTable, vis_Connect* connect, int numElem)
{
  // The kinds come a block of elements at a time: most models hold few
  // rods among many other elements.
  constexpr int kBlock = 1024;
  int ix[kBlock], kinds[kBlock];
  for (int e = 1; e <= numElem; ++e) {
    const int slot = (e - 1) % kBlock;
    if (slot == 0) {
      const int n = numElem - e + 1 < kBlock ? numElem - e + 1 : kBlock;
      for (int k = 0; k < n; ++k) ix[k] = e + k;
      vis_ConnectElemAssoc(connect, VIS_FEATYPE, n, ix, kinds);
    }
    int special = 0, pid = 0;
    if (kinds[slot] != 4) continue;
    vis_ConnectElemAssoc(connect, 12, 1, &e, &special);
    vis_ConnectElemAssoc(connect, VIS_PROPID, 1, &e, &pid);
    if (special != 1 || pid == 0) continue;
    vis_EProp* p = ResolveTableProp(propTable, pid);
    int type = 0;
    if (p) vis_EPropInq(p, &type);
    if (type != 5) continue;
    vis_ConnectSetElemAssoc(connect, VIS_FEATYPE, e, 5);
    vis_ConnectSetElemAssoc(connect, 12, e, 0);
  }
}
