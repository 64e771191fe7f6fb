// The result side of a Marc post-file part: the element-node and nodal result
// datasets of every increment, the contact-body histories, and the reads that fill
// them from the post files.
#include "vdm/vdm_MarcLibResult.h"

#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibTables.h"
#include "vdm/vdm_MarcLibio.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GaussNode.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vis/vis_RotVec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Result name parts in the library's index form. Only the first nqual entries of qual are set, and
// label is already cut to the length the caller allows.
struct MarcResultNames {
  int root = 28;
  int nqual = 0;
  int qual[8] = {};
  std::string label;
};

// Turns a group's text names into library indices. The qualifiers are a comma-separated list. An
// empty piece or one the library gives no index for is dropped without closing the list, so "A,,B"
// gives at most two entries, held side by side in qual.
MarcResultNames MarcNames(const std::string& root, const std::string& qualifiers,
                          const std::string& label, size_t labelmax)
{
  MarcResultNames n;
  vdm_DatasetRootIndex(root.c_str(), &n.root);
  // A negative index means the root name was not found. The result then goes under the default
  // root, so its values are still declared.
  if (n.root < 0) n.root = 28;
  size_t at = 0;
  while (at < qualifiers.size() && n.nqual < 8) {
    size_t end = qualifiers.find(',', at);
    if (end == std::string::npos) end = qualifiers.size();
    const std::string q = qualifiers.substr(at, end - at);
    int comp = -1;
    if (!q.empty()) vdm_DatasetCompIndex(q.c_str(), &comp);
    if (comp >= 0) n.qual[n.nqual++] = comp;
    at = end + 1;
  }
  n.label = label.substr(0, labelmax);
  return n;
}

std::string Trimmed(const char* text)
{
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The step type decides which of the four step values are meaningful: steps[0] is a time, steps[1]
// a load factor, steps[2] a frequency and steps[3] a generalized mass. The order of the cases is
// not the order of the array. Other step types add no attribute.
void StepAttributes(vdm_Dataset* ds, const vdm_MarcLibIncrement& r)
{
  switch (r.steptype) {
    case 0:
      vdm_DatasetAddAttFloat(ds, "Time", 1, &r.steps[0]);
      break;
    case 1:
      vdm_DatasetAddAttFloat(ds, "Frequency", 1, &r.steps[2]);
      vdm_DatasetAddAttFloat(ds, "GeneralizedMass", 1, &r.steps[3]);
      break;
    case 2:
      vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, &r.steps[1]);
      break;
    case 3:
      vdm_DatasetAddAttFloat(ds, "Frequency", 1, &r.steps[2]);
      break;
    default:
      break;
  }
}

// Sets the text attribute, replacing its value when the dataset has it already.
void ReplaceText(vdm_Dataset* ds, const char* name, const char* text)
{
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(ds, name, 1, &idx, &num);
  // num is the count found from position idx on. At zero there is nothing to redefine and the
  // attribute is simply added.
  if (num == 0) return vdm_DatasetAddAttString(ds, name, text);
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(ds, idx, &a);
  if (!a) return;
  // The attribute is redefined before its value is set because the new text may be longer than the
  // old one. The length counts the closing zero, so "Real" needs 5.
  vdm_AttributeDef(a, name, int(std::strlen(text)) + 1, 3);
  vdm_AttributeSetValuec(a, text);
}

// Declares the datasets of one part and keeps, for each, a locator telling where its values lie in
// the post files. One Builder serves all increments of the part, so a result split over several
// domains meets the same locator again and becomes one dataset.
struct Builder {
  vdm_MarcLib* p;
  vdm_MarcLibPost* post;
  std::map<std::string, vdm_MarcLocator*> byname;
  // Total element-node and integration-point counts of the part. They stay zero without a
  // connectivity, and ElemDataset then declares nothing.
  int64_t lenelemnode = 0;
  int64_t leneip = 0;

  // Gives the locator one slot per domain, so the domain list must be complete before results are
  // declared. An offset of -1 means the domain holds no values of this result, and the read
  // functions pass over it.
  vdm_MarcLocator* NewLocator(int kind, int components, int root)
  {
    auto* loc = new (std::nothrow) vdm_MarcLocator;
    if (!loc) return nullptr;
    post->locators.emplace_back(loc);
    loc->kind = kind;
    loc->components = components;
    loc->root = root;
    loc->offsets.assign(post->domains.size(), -1);
    loc->seconds.assign(post->domains.size(), -1);
    loc->firstcomps.assign(post->domains.size(), 0);
    loc->secondcomps.assign(post->domains.size(), 0);
    return loc;
  }

  // The locator of the dataset ds names: an existing one (ds is ended) or a new one
  // on ds (*fresh). nullptr when memory ran out (ds ended).
  vdm_MarcLocator* Keep(vdm_Dataset* ds, int kind, int components, int root, bool* fresh)
  {
    *fresh = false;
    // The dataset's own name is the key. It is asked of the library after the definition, so two
    // definitions that lead to the same name count as the same result whatever domain they came
    // from.
    char name[256] = "";
    vdm_DatasetGetName(ds, name);
    const auto it = byname.find(name);
    if (it != byname.end()) {
      vdm_DatasetEnd(ds);
      return it->second;
    }
    vdm_MarcLocator* loc = NewLocator(kind, components, root);
    if (!loc) {
      vdm_DatasetEnd(ds);
      return nullptr;
    }
    // vdm_MarcLib_ReadResult takes the locator back from this pointer, so the locator has to live
    // as long as the dataset can be read.
    vdm_DatasetSetPtr(ds, loc);
    byname.emplace(name, loc);
    *fresh = true;
    return loc;
  }

  // Name of the rotation result that belongs to this increment. A dataset is defined only to let
  // the library form the name, then ended at once without entering the library. Its arguments have
  // to agree with those ElemDataset uses for the ROT_ANG group, or the link would name nothing.
  std::string RotName(const vdm_MarcLibIncrement& r)
  {
    int root = 0;
    vdm_DatasetRootIndex("ROT_ANG", &root);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefElemNodeResult(0, root, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 3 * lenelemnode, 3,
                                 p->frame.numelem, r.increment, r.subincrement, 0, &ds);
    char name[256] = "";
    if (ds) vdm_DatasetGetName(ds, name);
    vdm_DatasetEnd(ds);
    return name;
  }

  // The section counts of every element under the name of an equal table, made
  // once per part; false when memory ran out.
  bool SectionName(int layers, char* name)
  {
    vdm_MarcLibPost* q = post;
    if (!q->sections) {
      q->sections = vis_IdTranBegin();
      q->sectdict = vsy_DictionaryBegin();
      if (!q->sections || !q->sectdict) return false;
      vis_IdTranDef(q->sections, p->frame.numelem);
    }
    // The shared table is refilled on each call, since groups can differ in their layer count. All
    // elements get the same number.
    for (int e = 1; e <= p->frame.numelem; ++e) vis_IdTranSetId(q->sections, e, layers);
    vdm_LibraryDefElemSect(p->library, q->sectdict, p->frame.numelem, 0, &q->sectcounter,
                           q->sections, name, nullptr, nullptr);
    // The name doubles as the success sign, so the caller must pass a buffer that starts out
    // empty.
    return name[0] != 0;
  }

  // One element result of a group: element-node values, or the integration-point
  // twin. 0 when memory ran out.
  int ElemDataset(const vdm_MarcLibIncrement& r, int key, const vdm_MarcLibElemGroup& g, bool ip)
  {
    // Defines the dataset first and only then asks Keep whether it is new. For a result already
    // known, only the offset of this domain is added. For a new one the locator is completed and
    // the dataset goes into the library.
    const std::string title = Trimmed(p->title);
    const MarcResultNames n = MarcNames(g.root, g.qualifiers, g.label, 24);
    const int comps = g.components;
    // The kind follows the number of components: 6, 1, 3 and 8 have one of their own. Any other
    // number gives 0, for which ReadElem returns without writing.
    const int kind = comps == 6 ? -1 : comps == 1 ? -2 : comps == 3 ? -3 : comps == 8 ? -4 : 0;
    const int layers = vdm_MarcLib_GroupLayers(g);
    char section[256] = "";
    if (layers > 1 && !SectionName(layers, section)) return 0;
    // Mode -4 marks a layered dataset. ReadElem then works out the element starts itself, because
    // the connectivity's own offsets count one layer only.
    const int mode = layers > 1 ? -4 : 0;
    // Length in reals over all layers. For example, 800 element nodes with 6 components and 5
    // layers give 24000.
    const int64_t lrec = int64_t(comps) * layers * (ip ? leneip : lenelemnode);
    // Elements without nodes or points hold no values: no dataset.
    if (lrec <= 0) return 1;
    vdm_Dataset* ds = nullptr;
    const char* label = n.label.empty() ? nullptr : n.label.c_str();
    if (ip)
      vdm_DatasetDefElemIPResult(0, n.root, n.nqual, n.qual, label, 0, 0, 0, 0, mode, lrec, comps,
                                 p->frame.numelem, r.increment, r.subincrement, 0, &ds);
    else
      vdm_DatasetDefElemNodeResult(0, n.root, n.nqual, n.qual, label, 0, 0, 0, 0, mode, lrec, comps,
                                   p->frame.numelem, r.increment, r.subincrement, 0, &ds);
    if (!ds) return 0;
    bool fresh = false;
    vdm_MarcLocator* loc = Keep(ds, kind, comps, n.root, &fresh);
    if (!loc) return 0;
    // Done for old and new locators alike, as this is how a second domain adds its share to a
    // dataset the first one declared.
    if (size_t(r.domain) < loc->offsets.size()) loc->offsets[size_t(r.domain)] = r.elempos;
    // For a known name Keep has already ended ds, so nothing below may touch it.
    if (!fresh) return 1;
    loc->group = key;
    loc->ip = ip ? 1 : 0;
    loc->section = mode;
    loc->layers = layers;
    StepAttributes(ds, r);
    vdm_DatasetSetTitles(ds, title.c_str(), r.title.c_str(), g.label.c_str(), nullptr);
    // The source text names the lowest valid position, counted from 1: positions 7, 4 and -1 give
    // "post 5". With no valid position it reads "post 0".
    int first = -1;
    for (int pos : g.positions)
      if (pos >= 0 && (first < 0 || pos < first)) first = pos;
    char source[32];
    std::snprintf(source, sizeof source, "post %d", first + 1);
    vdm_DatasetSetDataSource(ds, source);
    // The rotation result itself gets no link, as it would point to itself.
    if (post->rotlink && g.root != "ROT_ANG")
      vdm_DatasetAddAttString(ds, "Link.RotAng", RotName(r).c_str());
    if (comps == 6 && (g.root == "E" || g.root == "E_RATE")) vdm_DatasetSetStrainType(ds, 2);
    if (section[0]) vdm_DatasetAddAttString(ds, "Link.Section", section);
    vdm_LibraryAddDataset(p->library, ds);
    return 1;
  }

  // The integration-point twins are declared only when the frame's 0x800 flag is set. They use the
  // same groups and file offsets as the element-node results.
  int ElemResults(const vdm_MarcLibIncrement& r)
  {
    const bool twin = (p->frame.flags & 0x800u) != 0;
    for (auto& [key, g] : post->elemgroups) {
      if (!ElemDataset(r, key, g, false)) return 0;
      if (twin && !ElemDataset(r, key, g, true)) return 0;
    }
    return 1;
  }

  // A nodal result may be spread over two variables, the second completing the first with
  // components 4 to 6. Pass 0 declares datasets for the primary variables, and pass 1 only enters
  // the positions of the completing ones in the locators made before.
  int NodeResults(const vdm_MarcLibIncrement& r)
  {
    const std::string title = Trimmed(p->title);
    const bool stored = (p->frame.flags & 0x100000u) != 0;
    // The locators pass 0 made or met, by primary code. One can be listed twice when several
    // domains hold the variable; pass 1 then just writes the same values again.
    std::map<int, std::vector<vdm_MarcLocator*>> ofgroup;
    // Primaries first: a completing variable may come before its partner.
    for (int pass = 0; pass < 2; ++pass)
      for (const vdm_MarcLibNodeVar& var : r.nodal) {
        const vdm_MarcLibNodePostRow* row = vdm_MarcLibNodePostFind(var.code);
        // A completing variable is filed under the code of its partner, so key differs from
        // var.code exactly for such variables.
        const int key = row && row->completes ? row->completes : var.code;
        const bool second = key != var.code;
        if ((pass == 1) != second) continue;
        const auto git = post->nodegroups.find(key);
        if (git == post->nodegroups.end()) continue;
        if (second) {
          const auto it = ofgroup.find(key);
          if (it == ofgroup.end()) continue;
          for (vdm_MarcLocator* loc : it->second) {
            if (size_t(var.domain) >= loc->seconds.size()) continue;
            // Only storage -1 leaves a usable position. Any other storage is entered as -1, and
            // ReadNodal skips that half for this domain.
            loc->seconds[size_t(var.domain)] = var.storage == -1 ? var.pos : -1;
            loc->secondcomps[size_t(var.domain)] = var.components;
          }
          continue;
        }
        const vdm_MarcLibNodeGroup& g = git->second;
        // A group with a code besides its primary one is declared with 6 components from the
        // start, even where a domain lacks the second variable. ReadNodal puts the second half at
        // component 3.
        int comps = g.components;
        for (int c : g.codes)
          if (c != key) comps = 6;
        const MarcResultNames n = MarcNames(g.root, g.qualifiers, g.label, 24);
        // Complex values: a real and an imaginary dataset (or magnitude and phase),
        // or one dataset of complex storage.
        const bool complexform = var.complexform == 4 || var.complexform == 5;
        // Complex type 0 is a plain result. Form 4 gives types 1 and 3, or 5 when stored as one.
        // Form 5 gives types 2 and 4, or 6. ReadNodal relies on these numbers: 3 and 4 take the
        // second half of the values, while 5 and 6 take both.
        std::vector<int> kinds = {0};
        if (complexform && stored)
          kinds = {var.complexform == 4 ? 5 : 6};
        else if (complexform)
          kinds = var.complexform == 4 ? std::vector<int>{1, 3} : std::vector<int>{2, 4};
        for (int cplx : kinds) {
          vdm_Dataset* ds = nullptr;
          vdm_DatasetDefNodeResult(0, n.root, n.nqual, n.qual,
                                   n.label.empty() ? nullptr : n.label.c_str(), 0, cplx, 0, 0,
                                   comps, p->frame.numnode, r.increment, r.subincrement, 0, &ds);
          if (!ds) return 0;
          bool fresh = false;
          vdm_MarcLocator* loc = Keep(ds, 3000, comps, n.root, &fresh);
          if (!loc) return 0;
          loc->complextype = cplx;
          ofgroup[key].push_back(loc);
          // Both datasets of a complex pair get the same offset. The step to the second half is
          // made at reading time, from the complex type.
          if (size_t(var.domain) < loc->offsets.size()) {
            loc->offsets[size_t(var.domain)] = var.storage == -1 ? var.pos : -1;
            loc->firstcomps[size_t(var.domain)] = var.components;
          }
          if (!fresh) continue;
          StepAttributes(ds, r);
          vdm_DatasetSetTitles(ds, title.c_str(), r.title.c_str(), var.label, nullptr);
          char source[32];
          std::snprintf(source, sizeof source, "nodal %d", var.code);
          vdm_DatasetSetDataSource(ds, source);
          vdm_LibraryAddDataset(p->library, ds);
        }
      }
    return 1;
  }

  // Declares five vector histories per contact body and one shared time axis. The body number goes
  // into the name after the colon, as in "HIST.X.CPR:2", and ReadHistory takes it from there. A
  // part without bodies or histories gets none of them, and that counts as success.
  int Histories()
  {
    const size_t bodies = size_t(std::max(p->numbody, 0));
    if (bodies == 0 || post->histories.empty()) return 1;
    const int steps = int(post->historytimes.size());
    static const struct {
      const char* name;
      const char* root;
      int kind;
    } kinds[] = {{"HIST.X.CPR:%d", "X", -100},
                 {"HIST.FORCE.CPR:%d", "FORCE", -200},
                 {"HIST.MOMENT.CPR:%d", "MOMENT", -300},
                 {"HIST.D.CPR:%d", "D", -600},
                 {"HIST.ROT_ANG.CPR:%d", "ROT_ANG", -500}};
    const std::string title = Trimmed(p->title);
    for (size_t b = 1; b <= bodies; ++b)
      for (const auto& k : kinds) {
        char name[64];
        std::snprintf(name, sizeof name, k.name, int(b));
        vdm_Dataset* ds = nullptr;
        // One row of three values per history time, so 50 times need 150 reals. The kind tells
        // ReadHistory which values of the record to take.
        vdm_LibraryCreateDataset(p->library, k.kind, name, 3 * int64_t(steps), 3, steps, 2, &ds);
        if (!ds) return 0;
        int root = 0;
        vdm_DatasetRootIndex(k.root, &root);
        vdm_DatasetSetContents(ds, root, 0, nullptr, nullptr, 0);
        vdm_DatasetAddAttString(ds, "DataType", "Vector");
        vdm_DatasetAddAttString(ds, "Link.Time", "HIST.TIME.T");
        vdm_DatasetSetTitles(ds, title.c_str(), nullptr, nullptr, nullptr);
      }
    vdm_Dataset* ds = nullptr;
    // The name has to equal the "Link.Time" text given to the vectors above.
    vdm_LibraryCreateDataset(p->library, -400, "HIST.TIME.T", steps, 1, steps, 2, &ds);
    return ds != nullptr;
  }
};

// The post-file reader of a domain.
vdm_MarcLibio* DomainReader(vdm_MarcLib* p, size_t domain)
{
  return domain < p->post->domains.size() ? p->post->domains[domain].io : nullptr;
}

// Reads n reals at the reader's position; 0 at a read failure.
int ReadFloats(vdm_MarcLibio* io, int n, float* v)
{
  int st = 0;
  vdm_MarcLibioReadFloats(io, n, v, &st);
  return st == 0;
}

// The nodal values of one domain. A complex variable holds its real values for
// every node, then its imaginary ones: an imaginary (or phase) dataset reads the
// second half, a dataset of complex storage both into alternate places.
void ReadNodal(vdm_MarcLib* p, const vdm_MarcLocator& loc, size_t domain, int root, float* out)
{
  vdm_MarcLibio* io = DomainReader(p, domain);
  vdm_MarcLibDomain& d = p->post->domains[domain];
  // The table from file order to node index is built at the first read of a domain and kept. Index
  // 0 marks a node outside the part: its values are still read, so that ids and values stay in
  // step, but they are not stored.
  if (d.nodeindices.size() != d.nodeids.size()) {
    d.nodeindices.assign(d.nodeids.size(), 0);
    for (size_t k = 0; k < d.nodeids.size(); ++k) {
      const auto it = p->post->nodeindex.find(d.nodeids[k]);
      if (it != p->post->nodeindex.end() && it->second >= 1 && it->second <= p->frame.numnode)
        d.nodeindices[k] = it->second;
    }
  }
  int statroot = -1;
  vdm_DatasetRootIndex("STAT", &statroot);
  const int comps = loc.components;
  // Complex storage reads the file straight through twice, real half then imaginary half. The file
  // position simply runs on from the first pass to the second.
  const int passes = loc.complextype == 5 || loc.complextype == 6 ? 2 : 1;
  const bool imaginary = loc.complextype == 3 || loc.complextype == 4;
  // Round 0 reads the primary variable into components 0 to 2 or beyond, round 1 the completing
  // one from component 3 on. A variable this domain does not hold leaves its places in out
  // unchanged.
  for (int which = 0; which < 2; ++which) {
    const int64_t at = which ? loc.seconds[domain] : loc.offsets[domain];
    const int n = which ? loc.secondcomps[domain] : loc.firstcomps[domain];
    const int first = which ? 3 : 0;
    if (!io || at < 0 || n <= 0) continue;
    vdm_MarcLibioSetPos(io, at);
    // The real half is n reals per node, so 1000 nodes of 3 components mean 3000 reals to pass. If
    // the file ends within them there is no imaginary half to read.
    if (imaginary) {
      int st = 0;
      for (size_t k = 0; k < d.nodeids.size() && st == 0; ++k) vdm_MarcLibioSkip(io, n, &st);
      if (st) continue;
    }
    const bool stat = root == statroot;
    // The file may hold more components than the dataset has room for. The surplus is read but
    // dropped. With 6 components and first at 3, at most 3 are kept.
    const int kept = std::min(n, comps - first);
    const size_t total = d.nodeindices.size();
    // Nodes read in blocks; a block the file cuts short is read again node by node
    // where the reader can go back, so the nodes before the cut keep their values.
    constexpr size_t kBlock = 4096;
    // Large enough for the fullest block, so the loop below never resizes it. With 10000 nodes the
    // blocks hold 4096, 4096 and 1808.
    std::vector<float> block(std::min(total, kBlock) * size_t(n));
    bool cut = false;
    for (int pass = 0; pass < passes && !cut; ++pass)
      for (size_t at = 0; at < total && !cut; at += kBlock) {
        const size_t count = std::min(kBlock, total - at);
        int64_t pos = -1;
        // pos stays -1 when the reader cannot tell its position. A failed block is then given up
        // as a whole.
        vdm_MarcLibioGetPos(io, &pos);
        size_t good = count;
        if (!ReadFloats(io, int(count) * n, block.data())) {
          // A cut ends the second pass too, since the imaginary half lies behind the real one in
          // the file.
          cut = true;
          good = 0;
          if (pos >= 0) {
            vdm_MarcLibioSetPos(io, pos);
            while (good < count && ReadFloats(io, n, block.data() + good * size_t(n))) ++good;
          }
        }
        for (size_t j = 0; j < good; ++j) {
          const int index = d.nodeindices[at + j];
          if (index == 0) continue;
          const float* v = block.data() + j * size_t(n);
          // With two passes the real and imaginary values alternate. Node index 5 with 3
          // components, first 0 and pass 1 starts at (4 * 3 + 0) * 2 + 1 = 25, and its next
          // component goes to 27.
          float* o = out + (int64_t(index - 1) * comps + first) * passes + pass;
          for (int k = 0; k < kept; ++k) {
            float x = v[k];
            // Contact status 1 is shown as 2: touching, as the other readers give it.
            if (stat && x == 1.0f) x = 2.0f;
            o[k * passes] = x;
          }
        }
      }
  }
}

// The six values of a rotation at a point are two direction vectors a and b; their
// frame (a, b made normal to a, a x b) becomes three angles in degrees in v[0..2].
void MarcRotationAngles(double v[6])
{
  // Only the direction of b counts: c is normalized after the cross product, and n = c x a is b
  // with its share along a removed. For a = (2,0,0) and b = (1,1,0) this gives a = (1,0,0), n =
  // (0,1,0), c = (0,0,1). The frame vectors are the rows of m. Zero or parallel input leaves m all
  // zero.
  double a[3] = {v[0], v[1], v[2]}, b[3] = {v[3], v[4], v[5]};
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  double m[9] = {};
  if (la > 0 && lb > 0) {
    for (double& x : a) x /= la;
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double lc = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (lc > 0) {
      for (double& x : c) x /= lc;
      const double n[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2],
                           c[0] * a[1] - c[1] * a[0]};
      for (int k = 0; k < 3; ++k) {
        m[k] = a[k];
        m[3 + k] = n[k];
        m[6 + k] = c[k];
      }
    }
  }
  double rv[3] = {};
  vis_RotMatToRotVec(m, rv);
  // Only the first three values are replaced. v[3] to v[5] keep their input, and the caller must
  // not take them for results.
  for (int k = 0; k < 3; ++k) v[k] = rv[k] * kDegrees;
}

// The record layout for an element type, the first whose values[0] matches. nullptr makes ReadElem
// fall back on the group's positions and the domain's counts.
const vdm_MarcLibDescriptor* Descriptor(const vdm_MarcLibPost* post, int type)
{
  for (const vdm_MarcLibDescriptor& d : post->descriptors)
    if (d.values[0] == type) return &d;
  return nullptr;
}

// How the point values of one element type reach its nodes: a transfer matrix
// (row stride 3, 16 or 64 by the rule's dimension) or, without one, the mean.
struct ElemRule {
  const vdm_MarcLibRule* rule = nullptr;
  int points = 1;  // point records used
  int dim = 0;
  bool matrix = false;
  std::vector<double> m;
};

// Shapes 2, 3 and 8 are surfaces, 1 is a line, and the other positive shapes are solids. Zero or
// less has no dimension and so never gets a matrix.
int RuleDimension(int shape)
{
  return shape <= 0 ? 0 : shape == 1 ? 1 : shape == 2 || shape == 3 || shape == 8 ? 2 : 3;
}

// The fixed matrices of linear lines, quadrilaterals and hexahedra: each node takes
// its nearest point at the diagonal weight and every other point at the other.
bool FixedMatrix(const vdm_MarcLibElemTypeRow& type, const vdm_MarcLibRule& rule, ElemRule& er)
{
  // Needs er.m already sized by the caller and leaves it alone when it returns false. The weights
  // of a row sum to 1, as in 1.5475 - 3 * 0.1825, so a constant field reaches the nodes unchanged.
  const bool linear = type.maxi == 0 || type.maxi == 2;
  static const int line[] = {0, 1}, quad[] = {0, 1, 3, 2}, hex[] = {0, 1, 3, 2, 4, 5, 7, 6};
  const int* near = nullptr;
  double diag = 0, other = 0;
  int stride = 0;
  if (rule.shape == 1 && rule.points == 2 && linear) {
    near = line, diag = 1.365, other = -0.365, stride = 3;
  } else if (rule.shape == 3 && rule.points == 4 && linear && type.maxj == 0) {
    near = quad, diag = 1.5475, other = -0.1825, stride = 16;
  } else if (rule.shape == 7 && rule.points == 8 && linear && type.maxj == 0 && type.maxk == 0) {
    near = hex, diag = 1.63875, other = -0.09125, stride = 64;
  } else {
    return false;
  }
  std::fill(er.m.begin(), er.m.end(), 0.0);
  // Row n belongs to node n. For the quadrilateral, node 2 has point 3 as its nearest: its row
  // starts at 2 * 16 = 32, so m[35] gets 1.5475 and m[32] to m[34] get -0.1825.
  for (int n = 0; n < rule.points; ++n)
    for (int j = 0; j < rule.points; ++j)
      er.m[size_t(n * stride + j)] = j == near[n] ? diag : other;
  return true;
}

// Sets er up for an element type whose records hold records points each.
void SetUpRule(int type, int records, bool ip, bool fixed, ElemRule& er)
{
  // An unknown element type falls back to rule 0, so the rule table must have that entry.
  const vdm_MarcLibElemTypeRow* row = vdm_MarcLibElemTypeFind(type);
  er.rule = vdm_MarcLibRuleFind(row ? row->rule : 0);
  const vdm_MarcLibRule& rule = *er.rule;
  er.points = std::min(rule.points, std::max(records, 0));
  er.dim = RuleDimension(rule.shape);
  er.matrix = false;
  // A matrix needs the rule's full set of points. With fewer in the record, for an unknown type or
  // for other rule kinds, PointsToNodes takes the mean. The integration-point twin needs no
  // transfer at all.
  if (ip || !row || er.points < rule.points || (rule.kind != 1 && rule.kind != 2)) return;
  er.m.assign(64 * 64, 0.0);
  if (fixed && FixedMatrix(*row, rule, er)) {
    er.matrix = true;
    return;
  }
  // Starts as failed, so a combination none of the branches handles, such as a surface rule of
  // kind 2, ends without a matrix.
  int st = 1;
  if (er.dim == 1)
    vis_GaussNodeMatrixLine(rule.kind, er.points, row->maxi, er.m.data(), &st);
  else if (er.dim == 2 && rule.kind == 1)
    vis_GaussNodeMatrixSurf(1, er.points, rule.shape, row->maxi, row->maxj, er.m.data(), &st);
  else if (er.dim == 3 && rule.kind == 1)
    vis_GaussNodeMatrixSolid(er.points, rule.shape, row->maxi, row->maxj, row->maxk, er.m.data(),
                             &st);
  er.matrix = st == 0;
}

// Node values (nodes x comps) from the point values of one layer (points x comps).
void PointsToNodes(const ElemRule& er, int nodes, int comps, const double* pv, double* nv)
{
  // The matrix expects the points in rule order, which ReadElem sees to when er.matrix is set. The
  // mean below does not depend on the order.
  if (er.matrix && nodes <= 64) {
    if (er.dim == 1)
      vis_GaussNodeApplyLine(er.points, nodes, comps, er.m.data(), pv, nv);
    else if (er.dim == 2)
      vis_GaussNodeApplySurf(er.points, nodes, comps, er.m.data(), pv, nv);
    else
      vis_GaussNodeApplySolid(er.points, nodes, comps, er.m.data(), pv, nv);
    return;
  }
  for (int k = 0; k < comps; ++k) {
    double sum = 0;
    for (int s = 0; s < er.points; ++s) sum += pv[s * comps + k];
    const double mean = er.points > 0 ? sum / er.points : 0.0;
    for (int n = 0; n < nodes; ++n) nv[n * comps + k] = mean;
  }
}

// The element values of one domain: each point record placed by the type's rule, the
// group's codes by position, component and layer; per layer the values at the nodes
// (or, for the integration-point twin, at the points) from the element's offset.
void ReadElem(vdm_MarcLib* p, const vdm_MarcLocator& loc, size_t domain, float* out, int64_t lrec)
{
  // Walks the domain's elements in file order. The records have no index of their own, so an
  // element's position follows only from the sizes of those before it. This is why elements
  // outside the part are still read, and why a failed read ends the domain.
  vdm_MarcLibPost* post = p->post;
  vdm_MarcLibio* io = DomainReader(p, domain);
  const auto git = post->elemgroups.find(loc.group);
  if (!io || loc.offsets[domain] < 0 || git == post->elemgroups.end() || loc.kind == 0) return;
  const vdm_MarcLibElemGroup& g = git->second;
  const vdm_MarcLibDomain& d = post->domains[domain];
  vis_Connect* c = p->frame.connect;
  const int comps = loc.components;
  const bool rotation = g.root == "ROT_ANG" && comps == 3;
  const int width = rotation ? 6 : comps;  // values placed per point
  const int layers = int(std::max<size_t>(g.layers.size(), 1));
  const int skip = layers - loc.layers;  // layer 0 is left out of layered results
  const bool ip = loc.ip != 0;
  const bool fixed = (p->frame.flags & 0x200000u) != 0;
  // Elements are numbered through all domains: the second of two domains starts after the numelem
  // elements of the first.
  int before = 0;
  for (size_t k = 0; k < domain; ++k) before += post->domains[k].numelem;
  // The element map applies up to revision 12 only; later ones use the running number directly.
  const bool mapped = !post->elemmap.empty() && p->revision <= 12;
  // Each element's start in a sectioned dataset.
  std::vector<int64_t> starts;
  if (loc.section == -4) {
    // Running sum in reals, with element e starting at starts[e - 1]. For elements of 8 and 4
    // nodes, 5 layers and 6 components, the entries are 0, 240 and 360.
    starts.assign(size_t(p->frame.numelem) + 1, 0);
    for (int e = 1; e <= p->frame.numelem; ++e) {
      int count = 0;
      if (ip)
        vis_ConnectNumEIP(c, e, &count);
      else
        vis_ConnectElemNum(c, 1, e, &count);
      starts[size_t(e)] = starts[size_t(e - 1)] + int64_t(std::max(count, 0)) * loc.layers * comps;
    }
  }
  // The layer index of each code: each change of layer along the codes moves on.
  std::vector<int> layerof(g.codes.size(), 0);
  // The layer is the code divided by 1000. Codes 1011, 1012 and 2011 give the layers 0, 0 and 1.
  for (size_t i = 1; i < g.codes.size(); ++i)
    layerof[i] = layerof[i - 1] + (g.codes[i] / 1000 != g.codes[i - 1] / 1000 ? 1 : 0);
  vdm_MarcLibioSetPos(io, loc.offsets[domain]);
  int64_t filesize = 0;
  vdm_MarcLibioInqSize(io, &filesize);
  struct Place {
    int where, layer, comp;
  };
  std::vector<Place> places;
  // Both buffers belong to the post and are shared by all reads on it, so two reads of one post
  // must not run at the same time. vdm_MarcLib_SizeWork reserves them beforehand.
  std::vector<float>& rec = post->workrec;
  std::vector<double>& work = post->workvals;
  std::vector<double> nodevals;
  ElemRule er;
  // lasttype follows each change of type, while setup moves only once rule and places are built.
  // They differ when a type without records comes between: the rule and places of the earlier type
  // then stay in use if it returns.
  int lasttype = -1, setup = -1;
  const vdm_MarcLibDescriptor* desc = nullptr;
  std::vector<int> where(g.codes.size(), -1);
  for (int e = 1; e <= d.numelem; ++e) {
    int index = before + e;
    // An index beyond the map becomes 0. The element then has type 0 and is read but not stored.
    if (mapped)
      index = size_t(index - 1) < post->elemmap.size() ? post->elemmap[size_t(index - 1)] : 0;
    int type = 0;
    if (index >= 1 && index <= p->frame.numelem) vis_ConnectElemAssoc(c, 8, 1, &index, &type);
    if (type > vdm_MarcLibMaxElemType) type = vdm_MarcLibMaxElemType + 1;
    const bool changed = type != lasttype;
    if (changed) {
      lasttype = type;
      desc = p->revision > 12 ? Descriptor(post, type) : nullptr;
      for (size_t i = 0; i < g.codes.size(); ++i) {
        if (!desc) {
          where[i] = g.positions[i];
          continue;
        }
        const auto at = std::find(desc->codes.begin(), desc->codes.end(), g.codes[i]);
        where[i] = at == desc->codes.end() ? -1 : int(at - desc->codes.begin());
      }
    }
    const int records = desc ? desc->values[3] : std::max(d.numpoint, 1);
    const int perrec = desc ? int(desc->codes.size()) : d.numcode;
    // Nothing is stored for such an element, so the file position must not move.
    if (records <= 0 || perrec <= 0) continue;
    if (type != setup) SetUpRule(type, records, ip, fixed, er);
    const int P = er.points;
    if (type != setup) {
      setup = type;
      // Where each code's value lies in a point record and where it goes.
      places.clear();
      for (size_t i = 0; i < g.codes.size(); ++i) {
        if (where[i] < 0 || where[i] >= perrec) continue;
        // The last three digits of the code count the components from the row's first. With first
        // 11, code 2013 gives component 2. Results outside the width are left out, and a group
        // without a row uses component 0.
        const int m = g.codes[i] % 1000;
        const int comp = g.row && m > 0 ? m - g.row->first : 0;
        if (comp >= 0 && comp < width) places.push_back({where[i], layerof[i], comp});
      }
    }
    // The element's records at once, never more values than the file has bytes.
    const int64_t values = int64_t(records) * perrec;
    // Past this point the positions of later elements are unknown, so the whole domain stops. What
    // was stored before stays.
    if (values > filesize || values > INT32_MAX) return;
    rec.resize(size_t(values));
    if (!ReadFloats(io, int(values), rec.data())) return;
    // Cleared for each element, so codes the record does not hold come out as zero and not as the
    // values of the element before.
    work.assign(size_t(P) * size_t(width) * size_t(layers), 0.0);
    for (int s = 0; s < P; ++s) {
      // order[s] is the place of the record's point s in the order the matrix expects. Without a
      // matrix the file order is kept.
      const int slot = er.matrix ? er.rule->order[s] : s;
      if (slot < 0 || slot >= P) continue;
      const float* r = rec.data() + size_t(s) * size_t(perrec);
      for (const Place& pl : places)
        work[(size_t(P) * size_t(pl.layer) + size_t(slot)) * size_t(width) + size_t(pl.comp)] =
            r[pl.where];
    }
    // Six values per point shrink to three within the same buffer. Point i is read at 6 * i and
    // written at 3 * i, so ascending order is needed: a place is overwritten only after its own
    // point has been handled. Afterwards the stride is comps, as the code below expects.
    if (rotation)
      for (int l = 0; l < layers; ++l)
        for (int s = 0; s < P; ++s) {
          double* v = &work[(size_t(P) * size_t(l) + size_t(s)) * 6];
          MarcRotationAngles(v);
          // Keep the three angles where the point's values of comps components go.
          for (int k = 0; k < 3; ++k)
            work[(size_t(P) * size_t(l) + size_t(s)) * 3 + size_t(k)] = v[k];
        }
    // Tested only here, after the records have been read, so that the next element starts at the
    // right place in the file.
    if (index < 1 || index > p->frame.numelem) continue;
    // room: the nodes or points the element holds in the dataset; count: those
    // written (an element's points beyond the record's stay zero).
    int room = 0;
    int64_t at = 0;
    if (ip) {
      vis_ConnectNumEIP(c, index, &room);
      if (loc.section != -4) vis_ConnectIndEIP(c, index, &at);
    } else {
      int offset = 0;
      vis_ConnectElemNum(c, 1, index, &room);
      if (loc.section != -4) vis_ConnectIndElemNode(c, index, &offset);
      at = offset;
    }
    // The connectivity counts nodes or points and needs the factor comps. The starts table is
    // already in reals.
    at = loc.section == -4 ? starts[size_t(index - 1)] : at * comps;
    const int count = ip ? std::min(room, P) : room;
    // The bound uses room and not count, because the layers lie room apart in the dataset even
    // when fewer points are written.
    if (count <= 0 || at < 0 || at + int64_t(loc.layers) * room * comps > lrec) continue;
    nodevals.resize(size_t(count) * size_t(comps));
    for (int l = 0; l < loc.layers; ++l) {
      // skip passes over the layers the dataset leaves out: 6 layers in the group against 5 in the
      // dataset give 1, so dataset layer 0 is group layer 1.
      const double* pv = &work[size_t(P) * size_t(l + skip) * size_t(comps)];
      if (ip)
        std::copy(pv, pv + size_t(count) * size_t(comps), nodevals.begin());
      else
        PointsToNodes(er, count, comps, pv, nodevals.data());
      float* o = out + at + int64_t(l) * room * comps;
      for (size_t k = 0; k < nodevals.size(); ++k) o[k] = float(nodevals[k]);
    }
  }
}

// Fills one history dataset from the stored contact-body records. The kind picks the values and
// the name gives the body. Rows without a record are left as the caller passed them.
void ReadHistory(vdm_MarcLib* p, const char* name, int kind, float* out, int64_t lrec)
{
  vdm_MarcLibPost* post = p->post;
  if (kind == -400) {
    for (size_t s = 0; s < post->historytimes.size() && int64_t(s) < lrec; ++s)
      out[s] = post->historytimes[s];
    return;
  }
  const char* colon = std::strchr(name, ':');
  if (!colon) return;
  const int body = std::atoi(colon + 1);
  for (const auto& entry : post->histories) {
    const std::string& key = entry.first;
    const std::vector<float>& v = entry.second;
    int seq = 0, b = 0;
    // The key holds the row number and the body, so "12 3" is row 12 of body 3. Records under 36
    // reals are passed over, which also keeps the highest index used below, 30, in range.
    if (std::sscanf(key.c_str(), "%d %d", &seq, &b) != 2 || b != body || v.size() < 36) continue;
    const int64_t s = seq;
    // A row takes 3 * s to 3 * s + 2, and its last value must still lie inside the caller's array.
    if (s < 0 || 3 * s + 2 >= lrec) continue;
    float* o = out + 3 * s;
    // Reals counted from 1 in the record, as the solver lists them.
    auto r = [&v](int k) { return v[size_t(k - 1)]; };
    if (kind == -100) {
      o[0] = r(1), o[1] = r(2), o[2] = r(3);
    } else if (kind == -200) {
      o[0] = r(13), o[1] = r(14), o[2] = r(15);
    } else if (kind == -300) {
      o[0] = r(16), o[1] = r(17), o[2] = r(18);
    } else if (kind == -600) {
      // Reals 19 to 30 form three rows of four. The fourth of each row, 22, 26 and 30, is taken
      // here, and the first three are the rotation matrix used for kind -500.
      o[0] = r(22), o[1] = r(26), o[2] = r(30);
    } else if (kind == -500) {
      const double m[9] = {r(19), r(20), r(21), r(23), r(24), r(25), r(27), r(28), r(29)};
      double rv[3] = {};
      vis_RotMatToRotVec(m, rv);
      for (int k = 0; k < 3; ++k) o[k] = float(rv[k] * kDegrees);
    }
  }
}

}  // namespace

vdm_MarcLibPost::~vdm_MarcLibPost()
{
  for (vdm_MarcLib* part : parts) vdm_MarcLibEnd(part);
  vis_GridFunEnd(gridfun);
  vis_IdTranEnd(sections);
  // The dictionary's tables are ended one by one before the dictionary itself, while it can still
  // be walked.
  if (sectdict)
    vsy_DictionaryForEach(sectdict, [](void* t) { vis_IdTranEnd(static_cast<vis_IdTran*>(t)); });
  vsy_DictionaryEnd(sectdict);
}

// Reserves the buffers ReadElem works in, sized for the largest element record in any layout and
// for the largest group over all rules. A part whose counts hold true then reads without growing
// them.
int vdm_MarcLib_SizeWork(vdm_MarcLib* p)
{
  vdm_MarcLibPost* post = p->post;
  int64_t words = 0, records = 0;
  for (size_t k = 0; k < post->domains.size(); ++k) {
    const vdm_MarcLibDomain& d = post->domains[k];
    int64_t size = 0;
    if (d.io) vdm_MarcLibioInqSize(d.io, &size);
    words = std::max(words, size / 4);
    records = std::max(records, int64_t(std::max(d.numpoint, 1)) * std::max(d.numcode, 0));
  }
  for (const vdm_MarcLibDescriptor& desc : post->descriptors)
    records = std::max(records, int64_t(std::max(desc.values[3], 0)) * int64_t(desc.codes.size()));
  int points = 1;
  for (int r = 0; r < vdm_MarcLibNumRules; ++r)
    if (const vdm_MarcLibRule* rule = vdm_MarcLibRuleFind(r))
      points = std::max(points, rule->points);
  int64_t values = 0;
  for (const auto& [key, g] : post->elemgroups) {
    // A rotation group places two direction vectors per point before its angles.
    const int width = std::max(g.components, g.root == "ROT_ANG" ? 6 : 1);
    values =
        std::max(values, int64_t(points) * width * int64_t(std::max<size_t>(g.layers.size(), 1)));
  }
  // A record cannot be longer than the largest file. This limits the request when the counts are
  // out of proportion to the data.
  records = std::min(records, words);
  try {
    post->workrec.reserve(size_t(records));
    post->workvals.reserve(size_t(values));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Goes through the increments in order with one Builder, and adds the histories last. At a failure
// it returns 0 at once, with the datasets declared so far still in the library.
int vdm_MarcLib_DeclareResults(vdm_MarcLib* p)
{
  Builder b{p, p->post, {}, 0, 0};
  if (p->frame.connect) {
    vis_ConnectLngElemNode(p->frame.connect, &b.lenelemnode);
    vis_ConnectLngEIP(p->frame.connect, &b.leneip);
  }
  for (const auto& [seq, r] : p->post->increments) {
    if (r.elempos >= 0 && !b.ElemResults(r)) return 0;
    if (!r.nodal.empty() && !b.NodeResults(r)) return 0;
  }
  return b.Histories();
}

// Links each complex dataset to its partner. It goes by the names in the library, so the datasets
// must be declared before. All names are collected first because a partner may stand anywhere in
// the list.
void vdm_MarcLib_PairComplex(vdm_MarcLib* p)
{
  int n = 0;
  vdm_LibraryGetNumDatasets(p->library, &n);
  std::map<std::string, vdm_Dataset*> byname;
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, i, &ds);
    char name[256] = "";
    if (ds) vdm_DatasetGetName(ds, name);
    if (ds) byname.emplace(name, ds);
  }
  for (const auto& [name, ds] : byname) {
    char imag[256] = "";
    vdm_DatasetImagName(ds, imag);
    const auto it = byname.find(imag);
    // Skips results whose partner name is their own or is not in the library, so plain results get
    // no attribute.
    if (imag == name || it == byname.end()) continue;
    // The partner's own text decides: an "Imaginary" partner makes this one the real part,
    // anything else the magnitude. The partner itself is not changed here.
    const bool imaginary = vdm_lman::AttributeText(it->second, "Complex") == "Imaginary";
    ReplaceText(ds, "Complex", imaginary ? "Real" : "Magnitude");
    ReplaceText(ds, "Link.Complex", imag);
  }
}

// Reads one dataset into the caller's array, by kind: section tables, histories, or nodal and
// element results through their locator. The read functions write only the places they have values
// for and do not clear the rest. Only a dataset without a locator gives 0; a read cut short still
// counts as success.
int vdm_MarcLib_ReadResult(vdm_MarcLib* p, vdm_Dataset* ds, int kind, int64_t lrec, void* data)
{
  float* out = static_cast<float*>(data);
  if (kind == 5105) {
    char name[256] = "";
    vdm_DatasetGetName(ds, name);
    // The section table holds one integer per element, so it is filled only when the array has
    // room for all of them.
    if (p->post->sectdict && lrec >= p->frame.numelem)
      vdm_GatherIdTranIds(p->post->sectdict, name, p->frame.numelem, 0, nullptr,
                          static_cast<int*>(data), nullptr);
    return 1;
  }
  // These kinds carry no locator, so they must be handled before the pointer is asked for. Element
  // kinds lie between -4 and 0 and do not fall in this range.
  if (kind <= -100 && kind >= -600) {
    char name[256] = "";
    vdm_DatasetGetName(ds, name);
    ReadHistory(p, name, kind, out, lrec);
    return 1;
  }
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  auto* loc = static_cast<vdm_MarcLocator*>(ptr);
  if (!loc) return 0;
  char name[256] = "";
  vdm_DatasetGetName(ds, name);
  // Each domain adds its own nodes or elements to the same array. When the progress call asks to
  // stop, the domains read so far keep their values and the rest are left out.
  for (size_t d = 0; d < loc->offsets.size(); ++d) {
    vdm_LibFrameSetText(&p->frame, name);
    if (vdm_LibFrameProgress(&p->frame)) return 1;
    if (loc->kind == 3000)
      ReadNodal(p, *loc, d, loc->root, out);
    else
      ReadElem(p, *loc, d, out, lrec);
  }
  return 1;
}
