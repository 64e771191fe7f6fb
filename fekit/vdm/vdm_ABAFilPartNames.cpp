// Part names of a deck that places no instance. An element card puts its elements into the
// part of their element set's key, a section into the part of its property id: the two
// numberings share the part ids, so a section over one set may take over the part id (and
// the name) of another set's elements. After the third walk each part id holds the
// elements of one set, named after it.
#include "vdm/vdm_ABAFil.h"

#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

struct vdm_ABAFilPartSources {
  // by set key: 1 where an element card put its elements into the set's part
  std::vector<char> elementsets;
  struct Section {
    vis_IdTran* set;
    std::string word;
  };
  // by property id: the set its section gave the id to, and the section's keyword
  std::map<int, Section> sections;
};

namespace {

vdm_ABAFilPartSources* AbaPartSources(vdm_ABAFil* p)
{
  if (!p->partsources) p->partsources = new (std::nothrow) vdm_ABAFilPartSources;
  return p->partsources;
}

int AbaPartElemAssoc(vdm_ABAFil* p, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(p->connect, type, 1, &index, &v);
  return v;
}

vis_IdTran* AbaPartSetOfKey(vdm_ABAFil* p, int key)
{
  void* data = nullptr;
  if (p->elsets) vsy_HashTableLookup(p->elsets, key, &data);
  return static_cast<vis_IdTran*>(data);
}

bool AbaPartElementSet(const vdm_ABAFilPartSources& s, int key)
{
  return key > 0 && size_t(key) < s.elementsets.size() && s.elementsets[size_t(key)];
}

// The name a set gives a part: as an element card names it, or under the keyword that
// gave its elements the part where no element card named the set.
std::string AbaPartNameOf(vdm_ABAFil* p, const vdm_ABAFilPartSources& s, vis_IdTran* set,
                          const std::string& word)
{
  char setname[VDM_ABAFIL_NAME * 3] = "";
  vis_IdTranGetName(set, setname);
  int key = 0;
  vis_IdTranGetLabel(set, &key);
  char name[96] = "";
  vdm_ABAFilPartNameText(p, AbaPartElementSet(s, key) ? "" : word.c_str(), setname, "", name);
  return name;
}

// Whether a part's name names the set: as an element card or a keyword names it.
bool AbaPartNamesSet(vdm_ABAFil* p, const char* name, vis_IdTran* set)
{
  char setname[VDM_ABAFIL_NAME * 3] = "";
  vis_IdTranGetName(set, setname);
  char plain[96] = "";
  vdm_ABAFilPartNameText(p, "", setname, "", plain);
  const size_t n = std::strlen(name), k = std::strlen(plain);
  if (k == 0) return false;
  return std::strcmp(name, plain) == 0 ||
         (n > k && name[n - k - 1] == ' ' && std::strcmp(name + n - k, plain) == 0);
}

}  // namespace

extern "C" {

void vdm_ABAFilPartOfElementSet(vdm_ABAFil* p, int key)
{
  if (key <= 0) return;
  vdm_ABAFilPartSources* s = AbaPartSources(p);
  if (!s) return;
  if (s->elementsets.size() <= size_t(key)) s->elementsets.resize(size_t(key) + 1, 0);
  s->elementsets[size_t(key)] = 1;
}

void vdm_ABAFilPartOfSection(vdm_ABAFil* p, vis_IdTran* set, const char* word, int id)
{
  if (!set || id <= 0) return;
  vdm_ABAFilPartSources* s = AbaPartSources(p);
  if (s) s->sections[id] = {set, word ? word : ""};
}

void vdm_ABAFilNameFlatParts(vdm_ABAFil* p)
{
  vdm_ABAFilPartSources* s = p->partsources;
  if (!s || s->sections.empty() || p->frame.ierr) return;
  // What gave each element its part id: its section (the property id is the part id) or
  // its element card's set (the set key is the part id, and no property took it over).
  // Elements of any other source (a coupling's own element) keep theirs.
  enum : char { kNone = 0, kSection = 1, kSet = 2 };
  std::vector<char> kind(size_t(p->numel) + 1, kNone);
  std::map<int, std::vector<int>> members;  // part id -> its elements of either source
  int highest = std::max(p->numeprop, p->numelset);
  for (int e = 1; e <= p->numel; ++e) {
    const int part = AbaPartElemAssoc(p, 3, e);
    if (part <= 0) continue;
    highest = std::max(highest, part);
    const int prop = AbaPartElemAssoc(p, 2, e);
    if (prop == part && s->sections.count(part))
      kind[size_t(e)] = kSection;
    else if (prop <= 0 && AbaPartElementSet(*s, part))
      kind[size_t(e)] = kSet;
    else
      continue;
    members[part].push_back(e);
  }
  std::vector<char> in(size_t(p->numel) + 1, 0);
  auto mark = [&](vis_IdTran* set, char value) {
    int n = 0;
    vis_IdTranInq(set, &n);
    for (int i = 1; i <= n; ++i) {
      int e = 0;
      vis_IdTranGetId(set, i, &e);
      if (e >= 1 && e <= p->numel) in[size_t(e)] = value;
    }
  };
  for (const auto& [part, elements] : members) {
    // The set the part is named after: its element card's or its section's.
    char held[96] = "";
    vis_ConnectPartName(p->connect, part, held);
    vis_IdTran* keyset = AbaPartElementSet(*s, part) ? AbaPartSetOfKey(p, part) : nullptr;
    const auto section = s->sections.find(part);
    vis_IdTran* sectionset = section != s->sections.end() ? section->second.set : nullptr;
    vis_IdTran* named = nullptr;
    if (keyset && AbaPartNamesSet(p, held, keyset))
      named = keyset;
    else if (sectionset && AbaPartNamesSet(p, held, sectionset))
      named = sectionset;
    else
      continue;  // named otherwise: left as it is
    // A part that holds only elements of the set it is named after stays as it is.
    mark(named, 1);
    bool foreign = false;
    for (const int e : elements) foreign = foreign || !in[size_t(e)];
    mark(named, 0);
    if (!foreign) continue;
    // The section's elements keep the part id, named after the section's set; the
    // elements its element card's set put there move to a part id of their own.
    bool setsources = false, sectionsources = false;
    for (const int e : elements) {
      setsources = setsources || kind[size_t(e)] == kSet;
      sectionsources = sectionsources || kind[size_t(e)] == kSection;
    }
    int setpart = part;
    if (sectionsources) {
      const std::string text = AbaPartNameOf(p, *s, sectionset, section->second.word);
      vis_ConnectSetPartName(p->connect, part, text.c_str());
      if (setsources) setpart = ++highest;
    }
    if (setsources && keyset) {
      if (setpart != part)
        for (const int e : elements)
          if (kind[size_t(e)] == kSet) vis_ConnectSetElemAssoc(p->connect, 3, e, setpart);
      const std::string text = AbaPartNameOf(p, *s, keyset, "");
      vis_ConnectSetPartName(p->connect, setpart, text.c_str());
    }
  }
}

void vdm_ABAFilPartSourcesEnd(vdm_ABAFil* p)
{
  delete p->partsources;
  p->partsources = nullptr;
}

}  // extern "C"
