// The parse of one part of a Marc post file: the model blocks into the part's mesh,
// ids, sets, systems and contact bodies; the result blocks recorded by position.
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibTables.h"
#include "vdm/vdm_MarcLibio.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The parse reports its failures under the name of the public Open call.
constexpr const char* kOpenFn = "vdm_MarcLibOpen";
// Tested in MarcControl and again in MarcElements, before the element buffers are sized, because
// an element block may bring a node count of its own.
constexpr int kMaxElemNodes = 2197;
// Domain files of one job; a larger count is taken for a corrupt file.
constexpr int kMaxDomains = 4096;
constexpr double kPi = 3.14159265358979323846;
constexpr int kShapePoint = 0;
constexpr int kShapeLine = 1;

// What ends a block's handler besides reading on.
enum class Next { Go, EndPart, Fail };

// The state of one vdm_MarcLib_ReadPostFile call, handed to each block handler. It borrows its
// pointers and frees nothing. Handlers such as MarcTitle return Go even after a short read: the
// main loop's next header read then decides how the parse ends. Only Fail sets the code.
struct Parse {
  vdm_MarcLib* p;
  vdm_MarcLibPost* post;
  vdm_MarcLibio* io;
  int domain;
  int form = 0;
  int64_t size = 0;
  int control = 0;  // control blocks met in this part
  int code = 0;     // the failure's code

  // Looked up by index on each call because MarcDomains may grow the vector and so move its
  // elements; a reference must not be kept from one block to the next.
  vdm_MarcLibDomain& Dom() { return post->domains[size_t(domain)]; }
  vis_Connect* Mesh() { return p->frame.connect; }

  bool Ints(int n, int* v)
  {
    // The status starts as a failure, so a read counts as good only when the reader itself sets it
    // to 0.
    int st = 1;
    vdm_MarcLibioReadInts(io, n, v, &st);
    return st == 0;
  }
  bool Int(int* v) { return Ints(1, v); }
  bool Floats(int n, float* v)
  {
    int st = 1;
    vdm_MarcLibioReadFloats(io, n, v, &st);
    return st == 0;
  }
  bool Chars(int len, char* text)
  {
    int st = 1;
    vdm_MarcLibioReadChars(io, len, text, &st);
    return st == 0;
  }
  bool IntChars(int* v, int len, char* text)
  {
    int st = 1;
    vdm_MarcLibioReadIntChars(io, v, len, text, &st);
    return st == 0;
  }
  bool Skip(int64_t n)
  {
    int st = 0;
    while (n > 0 && st == 0) {
      // The reader's skip takes an int, so a long stretch is passed in pieces of at most 2^30
      // values. A count of zero or less skips nothing and succeeds.
      const int k = n > (1 << 30) ? (1 << 30) : int(n);
      vdm_MarcLibioSkip(io, k, &st);
      n -= k;
    }
    return st == 0;
  }

  // A count of items of words values each can be in the file: a formatted value
  // takes at least a byte, a binary one four.
  bool Fits(int64_t count, int64_t words) const
  {
    if (count < 0 || words < 0) return false;
    // Computed in double because the product of two large 64-bit counts could overflow. In a
    // binary file of 4000 bytes, 200 items of 5 words just fit and 201 do not. The bound is the
    // size of the whole file, not what is left of it.
    const double bytes = double(count) * double(words) * (form == 1 ? 1.0 : 4.0);
    return bytes <= double(size);
  }

  Next Fail(int c, const char* message)
  {
    // The stored code is what vdm_MarcLib_ReadPostFile returns once the handler passes Next::Fail
    // on.
    code = c;
    vdm_LibFrameFail(&p->frame, kOpenFn, c, message);
    return Next::Fail;
  }
  Next Corrupt() { return Fail(SYS_ERROR_FORMAT, "Corrupt file detected"); }
  // A count that the file cannot hold.
  Next Count(int64_t count, int64_t words) { return Fits(count, words) ? Next::Go : Corrupt(); }
};

// Trailing blanks and zero bytes cut.
void MarcTrim(char* text)
{
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == 0)) --n;
  text[n] = 0;
  // Leading blanks go too. For "  ab  " the end is first cut to length 4, then 3 bytes, the text
  // and its closing zero, move down by 2. The ranges overlap, hence memmove.
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  if (lead) std::memmove(text, text + lead, n - lead + 1);
}

void MarcNameWords(const char* name, int words[2])
{
  // The eight characters are packed unchanged into two ints, so name must hold at least eight
  // bytes.
  std::memcpy(&words[0], name, 4);
  std::memcpy(&words[1], name + 4, 4);
}

Next MarcTitle(Parse& s)
{
  char text[71];
  if (!s.Chars(70, text)) return Next::Go;
  MarcTrim(text);
  // The title is blank filled to 80 characters, so the text is laid over blanks without its
  // closing zero, and that zero is then set at index 80.
  std::memset(s.p->title, ' ', 80);
  std::memcpy(s.p->title, text, std::strlen(text));
  s.p->title[80] = 0;
  vis_GPropSetValuec(s.p->gprop, 3, s.p->title);
  return Next::Go;
}

void MarcRevision(Parse& s, int revision)
{
  s.p->revision = revision;
  std::snprintf(s.p->revtext, sizeof s.p->revtext, "%d", revision);
  vis_GPropSetValuec(s.p->gprop, 6, s.p->revtext);
}

Next MarcControl(Parse& s, bool shortform)
{
  // A part has one control block. A second one ends the part before its counts can overwrite those
  // the part was read with.
  if (++s.control > 1) return Next::EndPart;
  int v[30] = {};
  if (!s.Ints(shortform ? 6 : 30, v)) return Next::Go;
  vdm_MarcLibDomain& d = s.Dom();
  // The short form has six words and carries no counts of post codes, points, coordinate systems
  // or dies. They are set to 0 so that nothing is left from an earlier parse of this domain.
  if (shortform) {
    MarcRevision(s, v[0]);
    d.numnode = v[1];
    d.numelem = v[2];
    d.maxnodes = v[3];
    d.numcode = d.numpoint = d.numcsys = d.numdie = 0;
  } else {
    d.numcode = v[0];
    d.numnode = v[1];
    d.numelem = v[2];
    d.numpoint = v[4];
    d.ncoord = v[8];
    d.maxnodes = v[9];
    d.numcsys = v[12];
    MarcRevision(s, v[13]);
    d.numdie = v[16];
    // The body count belongs to the part, not the domain; MarcBodies and MarcHistories loop up to
    // it.
    s.p->numbody = v[17];
  }
  if (d.maxnodes > kMaxElemNodes)
    return s.Fail(SYS_ERROR_OPERATION, "Maximum element nodes exceeded");
  // Counts of items the file must hold; the per-item sizes are bounded where used.
  const int counts[] = {d.numcode, d.numnode, d.numelem, d.numcsys, d.numdie, s.p->numbody};
  for (int c : counts)
    if (!s.Fits(c, 1)) return s.Corrupt();
  // The loop above already refuses negative counts through Fits. These three are not tested there,
  // so their sign is checked here, before they become record sizes.
  if (d.numpoint < 0 || d.ncoord < 0 || d.maxnodes < 0) return s.Corrupt();
  return Next::Go;
}

Next MarcDomains(Parse& s)
{
  int v[2];
  if (!s.Ints(2, v) || v[1] != 0) return Next::Go;
  // A job that was not decomposed may say 0 domains, which counts as one.
  const int n = v[0] == 0 ? 1 : v[0];
  if (n < 0 || n > kMaxDomains) return s.Corrupt();
  s.p->numdomain = n;
  // The list only grows, so entries already in use are kept when the file names fewer domains.
  if (s.post->domains.size() < size_t(n)) s.post->domains.resize(size_t(n));
  return Next::Go;
}

// The names of a group from its table row; a code without one is "UNKNOWN" with the
// label "UserVariable%d" (negated) below firstpost, else "PostCode%d".
template <typename Group, typename Row>
void MarcGroupNames(Group& g, const Row* row, int code, int firstpost)
{
  if (row) {
    g.root = row->root;
    g.qualifiers = row->qualifiers ? row->qualifiers : "";
    g.label = row->label ? row->label : "";
    return;
  }
  // With firstpost 1, as for element codes, -12 gives "UserVariable12". Nodal codes pass 0, so
  // there a code of 0 is "PostCode0". The negation is done in long long because the smallest int
  // has no positive counterpart.
  char text[32];
  if (code < firstpost)
    std::snprintf(text, sizeof text, "UserVariable%lld", -static_cast<long long>(code));
  else
    std::snprintf(text, sizeof text, "PostCode%d", code);
  g.root = "UNKNOWN";
  g.label = text;
}

// The group of one element post code value, made on first use.
void MarcElemGroupAdd(vdm_MarcLibPost* post, int value, int position, const char* label)
{
  // A code value packs the layer above the quantity: 2011 is quantity 11 in layer 2. A negative
  // value such as -5 keeps its sign in the remainder and has layer 0, so it finds no row and forms
  // a group of its own.
  const int m = value % 1000;
  const int layer = value / 1000;
  const vdm_MarcLibElemPostRow* row = m > 0 ? vdm_MarcLibElemPostFind(m) : nullptr;
  // Codes that share a table row go under the row's first code, which gathers the components of
  // one quantity into one group.
  const int key = row ? row->first : m;
  vdm_MarcLibElemGroup& g = post->elemgroups[key];
  // Names and component count are fixed by the first code that reaches the group; later codes only
  // add themselves.
  if (g.codes.empty()) {
    g.key = key;
    g.row = row;
    MarcGroupNames(g, row, m, 1);
    g.components = row ? row->components : 1;
    std::snprintf(g.filelabel, sizeof g.filelabel, "%s", label);
  }
  // A second domain lists the same codes again.
  if (std::find(g.codes.begin(), g.codes.end(), value) != g.codes.end()) return;
  // codes and positions run in parallel, so both inserts use the same offset. It is worked out
  // before codes grows, since that insert invalidates the iterator.
  auto at = std::upper_bound(g.codes.begin(), g.codes.end(), value);
  g.positions.insert(g.positions.begin() + (at - g.codes.begin()), position);
  g.codes.insert(at, value);
  if (std::find(g.layers.begin(), g.layers.end(), layer) == g.layers.end()) {
    g.layers.insert(std::upper_bound(g.layers.begin(), g.layers.end(), layer), layer);
    if (layer == 0) g.layer0 = 1;
    if (layer != 0) {
      // A minlayer of 0 means none is set yet, which works because layer 0 is recorded in layer0
      // and never takes part in the range.
      if (g.minlayer == 0 || layer < g.minlayer) g.minlayer = layer;
      if (layer > g.maxlayer) g.maxlayer = layer;
    }
  }
}

// Block 50601 brings its own count, while 50600 relies on the one from the control block. Each
// entry is one integer and 24 characters, 7 words in a binary file.
Next MarcElemCodes(Parse& s, bool counted)
{
  int n = s.Dom().numcode;
  if (counted && !s.Int(&n)) return Next::Go;
  if (s.Count(n, 7) != Next::Go) return Next::Fail;
  // Taken before the loop because the loop itself fills the list. The first list read fixes the
  // position of each code in an element record; a code that only a later list holds is grouped
  // with position -1.
  const bool first = s.post->codes.empty();
  for (int i = 0; i < n; ++i) {
    int value = 0;
    char label[25];
    if (!s.IntChars(&value, 24, label)) return Next::Go;
    MarcTrim(label);
    if (first) s.post->codes.push_back(value);
    const int m = value % 1000;
    if (m == 691 || m == 694) s.post->rotlink = 1;
    MarcElemGroupAdd(s.post, value, first ? i : -1, label);
  }
  if (counted) s.Dom().numcode = n;
  return Next::Go;
}

// File position (1-based, every domain) of the element just read, to its kit index
// (0: dropped); the map exists once an element was dropped.
void MarcElemMap(vdm_MarcLibPost* post, int index)
{
  // If elements 1 to 3 were kept and the fourth is dropped, the map is created as 1, 2, 3, 0, and
  // the fifth element then adds 4. While nothing has been dropped, position and index are equal
  // and the map stays empty.
  const int pos = ++post->elemread;
  if (post->elemmap.empty() && index != 0) return;
  if (post->elemmap.empty())
    for (int k = 1; k < pos; ++k) post->elemmap.push_back(k);
  post->elemmap.push_back(index);
}

// Turns each element record into one mesh element. Block 50700 takes its sizes from the control
// block, 50701 brings the element and node counts, and 50702 adds a count of extra words at the
// end of each record. A record is id, type, option, the node list filled up with zeros, then the
// extra words.
Next MarcElements(Parse& s, int block)
{
  vdm_MarcLibDomain& d = s.Dom();
  int n = d.numelem, maxnodes = d.maxnodes, extra = 0;
  if (block != 50700) {
    int v[3] = {};
    if (!s.Ints(block == 50702 ? 3 : 2, v)) return Next::Go;
    n = v[0];
    maxnodes = v[1];
    extra = v[2];
  }
  if (maxnodes > kMaxElemNodes)
    return s.Fail(SYS_ERROR_OPERATION, "Maximum element nodes exceeded");
  // The record's size is bounded by the file too, whatever the count.
  if (!s.Fits(extra, 1) || maxnodes < 0 || s.Count(n, 3 + int64_t(maxnodes) + extra) != Next::Go)
    return s.Corrupt();
  vis_Connect* c = s.Mesh();
  vdm_ConnOrder* co = s.p->frame.connorder;
  std::vector<int> rec(size_t(3 + maxnodes + extra) + 1);
  std::vector<int> kit(size_t(maxnodes) + 2);
  const int maxid = s.post->maxelemid;
  for (int k = 0; k < n; ++k) {
    if (!s.Ints(3 + maxnodes + extra, rec.data())) break;
    const int id = rec[0], type = rec[1], option = rec[2];
    const int* nodes = rec.data() + 3;
    // An element of type 0 is not stored, but its position still counts, so that data listed by
    // element position stays in step with the file.
    if (type == 0) {
      MarcElemMap(s.post, 0);
      continue;
    }
    int listed = 0;
    while (listed < maxnodes && nodes[listed] != 0) ++listed;
    const vdm_MarcLibElemTypeRow* row = vdm_MarcLibElemTypeFind(type);
    int shape = 0, maxi = listed, maxj = 0, maxk = 0, points = 1, order = 0;
    int assoc03 = 10, assoc4 = 0, code2d = 0;
    // A type without a row, or one the kit has no shape for, stays a point element
    // with every node it lists: nothing is lost, no false topology is made.
    if (row && row->shape >= 0) {
      shape = row->shape;
      maxi = row->maxi;
      maxj = row->maxj;
      maxk = row->maxk;
      order = row->order;
    }
    if (row) {
      assoc03 = row->assoc03;
      assoc4 = row->assoc4;
      code2d = row->code2d;
      points = row->points;
    }
    std::fill(kit.begin(), kit.end(), 0);
    std::copy(nodes, nodes + listed, kit.begin());
    // The second node is replaced by the fourth: a list a, b, c, d becomes a, d, c, d, and the
    // shape then takes the nodes it needs from the front.
    if ((type == 12 || type == 97) && maxnodes >= 4) kit[1] = nodes[3];
    // With option 1 these types become a point on their first node, whatever shape the table
    // gives.
    if ((type == 194 || type == 195) && option == 1) {
      shape = 0;
      maxi = 1;
      maxj = maxk = 0;
    } else if (order == -1) {
      // An order of -1 in the table means that only the first two listed nodes are kept.
      std::fill(kit.begin() + 2, kit.end(), 0);
    } else if (shape > 0 && order > 0 && listed > 0) {
      // The converter may take any of the first 64 positions of the record: a short
      // record reads as zeros there.
      std::vector<int> src(kit.begin(), kit.end());
      src.resize(std::max<size_t>(src.size(), 64), 0);
      // A list the converter cannot take keeps the file's order.
      if (vdm_ConnOrderConvert(co, listed, shape, order, src.data(), kit.data()) != 0)
        std::copy(src.begin(), src.begin() + listed, kit.begin());
    }
    int e = 0;
    // Mesh indices start at 1, so a new element takes the current count plus one. Elements of
    // every domain and the dies share this one numbering.
    vis_ConnectNumber(c, SYS_ELEM, &e);
    ++e;
    vis_ConnectSetTopology(c, e, shape, maxi, maxj, maxk);
    vis_ConnectSetNumEIP(c, e, points);
    // The topology of a type may take more nodes than the file's records list: the
    // rest stay 0 (an undefined connection for the build to report).
    int need = 0;
    vis_ConnectElemNum(c, SYS_NODE, e, &need);
    if (need > int(kit.size())) kit.resize(size_t(need), 0);
    vis_ConnectSetElemNode(c, e, kit.data());
    // The owning domain, counted from 1, is recorded only for a decomposed job. This needs the
    // domain count from block 50500 to have been read before the elements.
    if (s.p->numdomain > 1) vis_ConnectSetElemAssoc(c, 42, e, s.domain + 1);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, id);
    vis_ConnectSetElemAssoc(c, 8, e, type);
    vis_ConnectSetElemAssoc(c, 0, e, assoc03);
    vis_ConnectSetElemAssoc(c, 3, e, assoc03);
    vis_ConnectSetElemAssoc(c, 4, e, assoc4);
    // The first extra word lies directly behind the node list, at nodes[maxnodes], and exists only
    // when the block announced extra words.
    if (extra > 0 && nodes[maxnodes] != 0) vis_ConnectSetElemAssoc(c, 1, e, nodes[maxnodes]);
    char typetext[16];
    // The type number is also stored as text: 75 becomes "75" followed by six blanks, which fills
    // exactly the two words.
    std::snprintf(typetext, sizeof typetext, "%-8d", type);
    int words[2];
    MarcNameWords(typetext, words);
    vis_ConnectSetElemAssoc(c, 31, e, words[0]);
    vis_ConnectSetElemAssoc(c, 32, e, words[1]);
    if (code2d) {
      vis_ConnectSetElemAssoc(c, 25, e, code2d);
      // One two-dimensional element is enough to make the whole part two-dimensional; nothing in
      // this parse sets it back to 3.
      s.p->dim = 2;
      s.post->code2d = code2d;
      vis_GPropSetValuei(s.p->gprop, 1, code2d);
    }
    vis_IdTranSetId(s.p->elemids, e, id);
    // This index lets sets and contact bodies find elements by file id. If an id occurs twice, the
    // later element takes the entry.
    s.post->elemindex[id] = e;
    if (id > maxid && id > s.post->maxelemid) s.post->maxelemid = id;
    MarcElemMap(s.post, e);
  }
  // The full count of the block is added, dropped elements included, because the offset is in file
  // positions and not in mesh indices.
  d.elemoffset += n;
  s.p->frame.numelem = 0;
  vis_ConnectNumber(c, SYS_ELEM, &s.p->frame.numelem);
  return Next::Go;
}

// Adds the nodes of one domain to the part's mesh. Block 50801 brings the node count and the
// number of values per node; for 50800 both come from the control block.
Next MarcNodes(Parse& s, bool counted)
{
  vdm_MarcLibDomain& d = s.Dom();
  int n = d.numnode, ncoord = d.ncoord;
  if (counted) {
    int v[2];
    if (!s.Ints(2, v)) return Next::Go;
    n = v[0];
    ncoord = v[1];
  }
  if (!s.Fits(ncoord, 1) || s.Count(n, 1 + int64_t(ncoord)) != Next::Go) return s.Corrupt();
  vis_Connect* c = s.Mesh();
  // The three spare zeros supply missing coordinates: a node with two values gets z = 0.
  std::vector<float> v(size_t(ncoord) + 3);
  d.nodeids.clear();
  for (int k = 0; k < n; ++k) {
    int id = 0;
    std::fill(v.begin(), v.end(), 0.f);
    if (!s.Int(&id) || !s.Floats(ncoord, v.data())) break;
    // Every id is listed here, even one already in the mesh, because MarcLayers and
    // MarcNodeResults go by the file's own node order and count. Only the first occurrence becomes
    // a mesh node, so its coordinates are the ones kept.
    d.nodeids.push_back(id);
    if (s.post->nodeindex.count(id)) continue;  // shared with an earlier domain
    float xyz[3] = {v[0], v[1], v[2]};
    // For these two record lengths the position is not in the first three values but at indices 2,
    // 5 and 8.
    if (ncoord == 11 || ncoord == 14) {
      xyz[0] = v[2];
      xyz[1] = v[5];
      xyz[2] = v[8];
    }
    const int index = ++s.p->frame.numnode;
    vis_ConnectSetCoords(c, index, xyz);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, index, id);
    vis_IdTranSetId(s.p->nodeids, index, id);
    s.post->nodeindex[id] = index;
  }
  return Next::Go;
}

// Appends the dies as mesh elements behind those already read. Block 50901 brings the count, and
// each record has five integers, the first being the die number and the next two its nodes.
Next MarcDies(Parse& s, bool counted)
{
  vdm_MarcLibDomain& d = s.Dom();
  int n = d.numdie;
  if (counted && !s.Int(&n)) return Next::Go;
  if (s.Count(n, 5) != Next::Go) return Next::Fail;
  vis_Connect* c = s.Mesh();
  // With a highest element id of 500, die 2 gets id 502, so dies with positive numbers do not
  // clash with the elements. The elements must be read first, or the base is too low.
  const int base = s.post->maxelemid;
  for (int k = 0; k < n; ++k) {
    int v[5];
    if (!s.Ints(5, v)) break;
    // A die's id follows the highest element id; one that no id can hold is no die
    // of a real file.
    const int64_t dieid = int64_t(v[0]) + base;
    if (dieid > INT32_MAX || dieid < INT32_MIN) return s.Corrupt();
    int e = 0;
    vis_ConnectNumber(c, SYS_ELEM, &e);
    ++e;
    const int nodes[2] = {v[1], v[2]};
    // A die without a second node is a point, otherwise a two-node line.
    if (v[2] == 0)
      vis_ConnectSetTopology(c, e, kShapePoint, 1, 0, 0);
    else
      vis_ConnectSetTopology(c, e, kShapeLine, 2, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, int(dieid));
    vis_ConnectSetElemAssoc(c, 8, e, 0);
    vis_ConnectSetElemAssoc(c, 0, e, 9);
    vis_ConnectSetElemAssoc(c, 3, e, 9);
    vis_ConnectSetElemAssoc(c, 12, e, 0);
    vis_IdTranSetId(s.p->elemids, e, int(dieid));
    MarcElemMap(s.post, e);
  }
  d.elemoffset += n;
  vis_ConnectNumber(c, SYS_ELEM, &s.p->frame.numelem);
  return Next::Go;
}

// Reads one integer per node in the order of the domain's node list, so the node block has to come
// first. The layer is the thousands part: 3007 gives layer 3. A value below 1000 gives 0 and
// leaves the part without the layered mark.
Next MarcLayers(Parse& s)
{
  vdm_MarcLibDomain& d = s.Dom();
  const int n = int(d.nodeids.size());
  for (int k = 0; k < n; ++k) {
    int v = 0;
    if (!s.Int(&v)) break;
    const auto it = s.post->nodeindex.find(d.nodeids[size_t(k)]);
    if (it == s.post->nodeindex.end()) continue;
    vis_ConnectSetNodeAssoc(s.Mesh(), 4, it->second, v / 1000);
    if (v / 1000 != 0) s.post->layered = 1;
  }
  return Next::Go;
}

// Each system is nine reals forming a rotation matrix, with no origin of its own. Systems are
// numbered from 1 in file order.
Next MarcCoordSystems(Parse& s, bool counted)
{
  int n = s.Dom().numcsys;
  if (counted && !s.Int(&n)) return Next::Go;
  if (s.Count(n, 9) != Next::Go) return Next::Fail;
  for (int k = 1; k <= n; ++k) {
    float m[9];
    if (!s.Floats(9, m)) break;
    void* held = nullptr;
    vsy_HashTableLookup(s.p->csys, k, &held);
    if (held) break;  // the systems of an earlier domain
    double md[9], rv[3];
    for (int i = 0; i < 9; ++i) md[i] = m[i];
    vis_RotMatToRotVec(md, rv);
    // The rotation vector comes in radians and is wanted in degrees: a quarter turn of 1.5708
    // becomes 90.
    for (double& r : rv) r *= 180.0 / kPi;
    vis_CoordSys* cs = vis_CoordSysBegin();
    if (!cs) return s.Fail(SYS_ERROR_MEMORY, "Allocation");
    const double origin[3] = {0, 0, 0};
    vis_CoordSysDef(cs, 1);
    vis_CoordSysSetOriginRotAngdv(cs, origin, rv);
    vis_CoordSysSetId(cs, k);
    // Until the table has taken the system it is still owned here, so a failed entry must free it.
    if (!vsy_hashtable::Enter(s.p->csys, k, cs)) {
      vis_CoordSysEnd(cs);
      return s.Fail(SYS_ERROR_MEMORY, "Allocation");
    }
  }
  return Next::Go;
}

// The named set of the table pair, made when new; nullptr when memory ran out.
vis_IdTran* MarcSet(vsy_HashTable* table, vsy_Dictionary* names, const char* name)
{
  void* held = nullptr;
  // Finding a set by name lets several domains add to it: each supplies its own members and no
  // second set is made.
  vsy_DictionaryLookup(names, name, &held);
  if (held) return static_cast<vis_IdTran*>(held);
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return nullptr;
  int count = 0;
  vsy_HashTableCount(table, &count);
  // Numbers follow the order of creation, the first set being 1. The name is entered only after
  // the table has taken the set, so a failure leaves no name pointing at a freed object.
  if (!vsy_hashtable::Enter(table, count + 1, set)) {
    vis_IdTranEnd(set);
    return nullptr;
  }
  vsy_DictionaryInsert(names, name, set);
  return set;
}

// Adds the indices of the ids found in index to set.
void MarcSetAdd(vis_IdTran* set, const std::unordered_map<int, int>& index,
                const std::vector<int>& ids)
{
  for (int id : ids) {
    // Ids that the mesh does not hold, such as those of dropped elements, are passed over without
    // an error.
    const auto it = index.find(id);
    if (it != index.end()) vis_IdTranAddId(set, it->second);
  }
}

// Reads the named sets: type 0 lists elements and type 1 nodes. The mesh blocks must come first,
// since members are turned into mesh indices at once and unknown ids are left out.
Next MarcSets(Parse& s)
{
  int n = 0;
  if (!s.Int(&n)) return Next::Go;
  if (s.Count(n, 8 + 2) != Next::Go) return Next::Fail;
  for (int k = 0; k < n; ++k) {
    char name[33];
    int v[2];
    if (!s.Chars(32, name) || !s.Ints(2, v)) break;
    MarcTrim(name);
    const int count = v[0], type = v[1];
    // The count is tested before the list is allocated, so a damaged file cannot ask for more
    // memory than its size justifies.
    if (s.Count(count, 1) != Next::Go) return Next::Fail;
    std::vector<int> ids(static_cast<size_t>(count));
    if (!s.Ints(count, ids.data())) break;
    // These types have a second list of the same length. It must be passed here, before the set is
    // dropped below, or the next name would be read from the middle of it.
    if (type == 12 || type == 13 || type == 18 || type == 19) s.Skip(count);
    if (type != 0 && type != 1) continue;
    vis_IdTran* set = type == 0 ? MarcSet(s.p->elemsets, s.p->elemsetnames, name)
                                : MarcSet(s.p->nodesets, s.p->nodesetnames, name);
    if (!set) return s.Fail(SYS_ERROR_MEMORY, "Allocation");
    MarcSetAdd(set, type == 0 ? s.post->elemindex : s.post->nodeindex, ids);
  }
  return Next::Go;
}

// The analytic surface of contact body j, or nullptr when it is only read.
struct MarcSurface {
  // Null when the body is read only to move past it. Points are then still numbered, so the
  // readers below run the same way, but nothing is stored.
  vis_ASurf* surf = nullptr;
  std::unordered_map<int, int> points;  // point id -> 1-based point number
  int npoint = 0;

  int Point(int id, const double x[3])
  {
    ++npoint;
    // An id that returns in a later entity takes the new point. This is harmless to earlier
    // pieces, which were resolved to point numbers when their own entity was read.
    points[id] = npoint;
    if (surf) vis_ASurfSetPointdv(surf, npoint, x);
    return npoint;
  }
  int Number(int id) const
  {
    const auto it = points.find(id);
    return it == points.end() ? 0 : it->second;
  }
};

// Segments (type 1) or facets (type 2) of one entity.
bool MarcBodyPieces(Parse& s, MarcSurface& m, int type, int* piece)
{
  int v[2];
  if (!s.Ints(2, v)) return false;
  // The nodes of a piece begin at its third word: a segment has 2 + 2 words and plane points, a
  // facet 2 + 4 words and points in space.
  const int per = type == 1 ? 4 : 6, dims = type == 1 ? 2 : 3;
  if (!s.Fits(v[0], per) || !s.Fits(v[1], 1 + dims)) return false;
  std::vector<int> ix(size_t(v[0]) * size_t(per));
  // The pieces come before the points they refer to, so they are held until the points are
  // numbered.
  if (!s.Ints(int(ix.size()), ix.data())) return false;
  for (int k = 0; k < v[1]; ++k) {
    int id = 0;
    float x[3] = {};
    if (!s.Int(&id) || !s.Floats(dims, x)) return false;
    const double xd[3] = {x[0], x[1], x[2]};
    m.Point(id, xd);
  }
  for (int k = 0; k < v[0]; ++k) {
    const int* r = ix.data() + size_t(k) * size_t(per);
    // The count runs on through all entities of the body and gives each piece its number on the
    // surface: two entities of 3 segments give 1 to 6.
    ++*piece;
    if (!m.surf) continue;
    if (type == 1) {
      const int seg[2] = {m.Number(r[2]), m.Number(r[3])};
      vis_ASurfSetSegment(m.surf, *piece, ASURF_SEG_LINE, seg);
    } else {
      const int quad[4] = {m.Number(r[2]), m.Number(r[3]), m.Number(r[4]), m.Number(r[5])};
      vis_ASurfSetFacet(m.surf, *piece, ASURF_FACET_QUAD, quad);
    }
  }
  return true;
}

// n points of three reals as the surface's next points; their numbers into ix.
bool MarcBodyPoints(Parse& s, MarcSurface& m, int n, std::vector<int>& ix)
{
  std::vector<float> x(size_t(n) * 3);
  if (!s.Floats(n * 3, x.data())) return false;
  for (int k = 0; k < n; ++k) {
    const double xd[3] = {x[size_t(k) * 3], x[size_t(k) * 3 + 1], x[size_t(k) * 3 + 2]};
    // These points have no id in the file. They get -1, -2 and so on from the number of points so
    // far, which keeps the keys distinct, and are referred to by number only.
    ix.push_back(m.Point(-1 - m.npoint, xd));
  }
  return true;
}

bool MarcDoubles(Parse& s, int n, std::vector<double>& out)
{
  std::vector<float> v(static_cast<size_t>(n));
  if (!s.Floats(n, v.data())) return false;
  out.assign(v.begin(), v.end());
  return true;
}

// NURBS curves (type 3) or surfaces (type 4) of one entity.
bool MarcBodyNurbs(Parse& s, MarcSurface& m, int type, int* piece)
{
  int v[6];
  if (!s.Ints(6, v)) return false;
  // The words after the first differ by type: a curve has its point count and order, a surface two
  // point counts, two orders and the number of trimming curves. A curve is handled as a surface
  // one point wide.
  const int nu = v[1];
  const int nv = type == 3 ? 1 : v[2];
  const int ku = type == 3 ? v[2] : v[3];
  const int kv = type == 3 ? 0 : v[4];
  const int ntrim = type == 3 ? 0 : v[5];
  if (!s.Fits(nu, 4) || !s.Fits(nv, 4) || !s.Fits(int64_t(nu) * nv, 4) || !s.Fits(ku, 1) ||
      !s.Fits(kv, 1) || !s.Fits(ntrim, 6))
    return false;
  std::vector<int> ix;
  std::vector<double> weights, knots;
  // Each direction has as many knots as points plus order. A curve of 4 points and order 4 has 8;
  // a surface of 4 by 3 points with orders 4 and 3 has 14, with 12 points and 12 weights.
  const int nknot = type == 3 ? nu + ku : nu + nv + ku + kv;
  if (!MarcBodyPoints(s, m, nu * nv, ix) || !MarcDoubles(s, nu * nv, weights) ||
      !MarcDoubles(s, nknot, knots))
    return false;
  std::vector<int> trims;
  std::vector<std::vector<int>> trimpoints;
  for (int t = 0; t < ntrim; ++t) {
    int w[6];
    if (!s.Ints(6, w) || !s.Fits(w[1], 3)) return false;
    std::vector<int> pts;
    if (!MarcBodyPoints(s, m, w[1], pts)) return false;
    trimpoints.push_back(pts);
  }
  const int id = ++*piece;
  // This test comes after all reading, since a body that is not stored must still be passed in
  // full for the next one to be found.
  if (!m.surf) return true;
  int numtrim = 0;
  // Trim numbers are unique on the surface, not within an entity, so they go on from those it
  // already holds.
  vis_ASurfNumTrims(m.surf, &numtrim);
  for (const auto& pts : trimpoints) {
    trims.push_back(++numtrim);
    vis_ASurfSetNURBSTrim(m.surf, numtrim, int(pts.size()), pts.data());
  }
  if (type == 3)
    vis_ASurfSetNURBSdv(m.surf, id, ASURF_NURBS_LINE, nu, ku, 0, 0, ix.data(), weights.data(),
                        knots.data(), 0, nullptr);
  else
    vis_ASurfSetNURBSdv(m.surf, id, ASURF_NURBS_SURF, nu, ku, nv, kv, ix.data(), weights.data(),
                        knots.data(), ntrim, trims.data());
  return true;
}

// Reads the contact bodies: type 0 is a list of elements, types 1 to 4 are surfaces of segments,
// facets, NURBS curves or NURBS surfaces. It needs the control block for the body count and the
// revision, and the element blocks before it to resolve the element lists.
Next MarcBodies(Parse& s)
{
  vdm_MarcLib* p = s.p;
  // From revision 8 a body has a fourth integer, a 24-character name and six reals; before that
  // only three integers. A wrong choice would shift everything read after it.
  const bool named = p->revision >= 8;
  for (int j = 1; j <= p->numbody; ++j) {
    int v[4] = {};
    char name[25] = "";
    float extra[6];
    if (!s.Ints(named ? 4 : 3, v)) break;
    if (named && (!s.Chars(24, name) || !s.Floats(6, extra))) break;
    MarcTrim(name);
    const int type = v[1], nent = v[2];
    if (type >= 1 && type <= 4 && nent == 0) continue;
    if (type < 0 || type > 4) continue;
    if (s.Count(nent, 2) != Next::Go) return Next::Fail;
    void* held = nullptr;
    vsy_HashTableLookup(p->cpair, j, &held);
    // A second domain file lists the bodies again: read, not stored.
    const bool store = !held && !(type == 0 && !named);
    vis_CPair* pair = nullptr;
    if (store) {
      pair = vis_CPairBegin();
      if (!pair) return s.Fail(SYS_ERROR_MEMORY, "Allocation");
      vis_CPairDef(pair, type == 0 ? 3 : 2660, 0);
      vis_CPairSetName(pair, name);
      // The pair is handed to the table before the body's data is read, so the later exits need
      // not free it. The surface below is treated in the same way.
      if (!vsy_hashtable::Enter(p->cpair, j, pair)) {
        vis_CPairEnd(pair);
        return s.Fail(SYS_ERROR_MEMORY, "Allocation");
      }
    }
    if (type == 0) {
      int n = 0;
      if (!s.Int(&n) || !s.Fits(n, 1)) break;
      std::vector<int> ids(static_cast<size_t>(n));
      if (!s.Ints(n, ids.data())) break;
      if (!store) continue;
      // The body's elements become an ordinary element set: a body named "ring" gives "ring -
      // CONTACT".
      const std::string setname = std::string(name) + " - CONTACT";
      vis_IdTran* set = MarcSet(p->elemsets, p->elemsetnames, setname.c_str());
      if (!set) return s.Fail(SYS_ERROR_MEMORY, "Allocation");
      MarcSetAdd(set, s.post->elemindex, ids);
      continue;
    }
    MarcSurface m;
    if (store) {
      m.surf = vis_ASurfBegin();
      if (!m.surf) return s.Fail(SYS_ERROR_MEMORY, "Allocation");
      vis_ASurfDef(m.surf, type == 1 ? ASURF_SEGMENT : type == 2 ? ASURF_FACET : ASURF_NURBS);
      vis_ASurfSetName(m.surf, name);
      if (!vsy_hashtable::Enter(p->asurf, j, m.surf)) {
        vis_ASurfEnd(m.surf);
        return s.Fail(SYS_ERROR_MEMORY, "Allocation");
      }
      // Pair and surface are entered under the same body number, so j serves as the surface id.
      vis_CPairSetASurfId(pair, j);
    }
    int piece = 0;
    for (int k = 0; k < nent; ++k) {
      const bool ok =
          type <= 2 ? MarcBodyPieces(s, m, type, &piece) : MarcBodyNurbs(s, m, type, &piece);
      // After a failed entity the position in the block is no longer known, so the remaining
      // bodies are given up and the main loop looks for the next header.
      if (!ok) return Next::Go;
    }
  }
  return Next::Go;
}

Next MarcIncrementTitle(Parse& s)
{
  char text[71];
  if (!s.Chars(70, text)) return Next::Go;
  MarcTrim(text);
  // Held until MarcIncrement copies it, so the title has to come before the first result block of
  // its increment.
  s.post->inctitle = text;
  return Next::Go;
}

// Keeps the header words for the result blocks that follow; they take the result code and the
// increment numbers from it.
Next MarcIncrementHeader(Parse& s)
{
  int v[12] = {};
  if (!s.Ints(12, v)) return Next::Go;
  vdm_MarcLibPost* post = s.post;
  std::memcpy(post->header, v, sizeof v);
  post->haveheader = 1;
  if (v[0] != 0) {
    // Another mesh follows: this part ends and the next starts here, with this
    // header as its first increment's.
    s.p->remeshnext = 1;
    // The position is taken after the header was read, so the next part starts behind it and must
    // be given the header rather than read it again.
    vdm_MarcLibioGetPos(s.io, &s.p->remeshstart);
    return Next::EndPart;
  }
  // The sequence number, counted from 1, advances when the increment number changes: headers
  // numbered 0, 0, 1 give 1, 1, 2. The second test lets the first header count even if its number
  // equals the starting value of lastincrement.
  if (v[1] != post->lastincrement || post->sequence == 0) {
    post->lastincrement = v[1];
    ++post->sequence;
  }
  return Next::Go;
}

// The running increment's numbers after the id offsets.
void MarcIncrementIds(Parse& s, int* inc, int* sub)
{
  const vdm_LibFrame& f = s.p->frame;
  // The file counts from 0; its largest number stays as it is.
  *inc = s.post->header[1] < INT32_MAX ? s.post->header[1] + 1 : INT32_MAX;
  *sub = s.post->header[2] < INT32_MAX ? s.post->header[2] + 1 : INT32_MAX;
  const int offsets[2] = {f.idoffset[0], f.idoffset[1]};
  vdm_IdOffsetUpdate(f.idrule, offsets, s.post->idfirst, inc, sub);
}

vdm_MarcLibIncrement& MarcIncrement(Parse& s)
{
  vdm_MarcLibPost* post = s.post;
  // The record is made by the first result block of an increment, so an increment without results
  // gets none. A sequence of 0 marks a new record; its header words, step values and title are
  // copied then and not changed by later blocks.
  vdm_MarcLibIncrement& r = post->increments[post->sequence];
  if (r.sequence == 0) {
    r.sequence = post->sequence;
    MarcIncrementIds(s, &r.increment, &r.subincrement);
    r.resultcode = post->header[3];
    r.steptype = post->header[6];
    r.domain = s.domain;
    std::memcpy(r.steps, post->steps, sizeof r.steps);
    r.title = post->inctitle;
  }
  return r;
}

Next MarcStepValues(Parse& s, bool counted)
{
  // Block 51800 always has six values, while 51801 states how many follow.
  int n = 6;
  if (counted && !s.Int(&n)) return Next::Go;
  if (s.Count(n, 1) != Next::Go) return Next::Fail;
  std::vector<float> v(size_t(n) + 4, 0.f);
  if (!s.Floats(n, v.data())) return Next::Go;
  std::memcpy(s.post->steps, v.data(), sizeof s.post->steps);
  return Next::Go;
}

// Keeps 36 reals per contact body and increment. The time comes from the step values, so their
// block must be read before this one.
Next MarcHistories(Parse& s)
{
  // Only the first domain's histories are kept, so that a decomposed job does not enter them
  // again.
  if (s.domain != 0) return Next::Go;
  if (s.Count(s.p->numbody, 36) != Next::Go) return Next::Fail;
  for (int b = 1; b <= s.p->numbody; ++b) {
    std::vector<float> v(36);
    if (!s.Floats(36, v.data())) break;
    char key[32];
    // Zero padding makes the text order of the keys the numeric order, first by increment and then
    // by body. Sequence 3 and body 2 give "0000000002 0000000002".
    std::snprintf(key, sizeof key, "%010d %010d", s.post->sequence - 1, b);
    if (s.post->histories.count(key)) continue;
    s.post->histories.emplace(key, std::move(v));
    // One time is stored per increment, with its first body. A repeated block does not reach this
    // line, as its key exists already, so times and histories stay in step.
    if (b == 1) s.post->historytimes.push_back(s.post->steps[0]);
  }
  return Next::Go;
}

// The values are not read; only where they begin and the block type are noted. Without a result
// code above 100, or without a list of post codes, there is nothing to note.
Next MarcElemResults(Parse& s, int block)
{
  if (s.post->header[3] <= 100 || s.post->codes.empty()) return Next::Go;
  int64_t pos = -1;
  vdm_MarcLibioGetPos(s.io, &pos);
  if (pos < 0) return s.Corrupt();
  vdm_MarcLibIncrement& r = MarcIncrement(s);
  // The first position noted for the increment stands; a later block does not replace it.
  if (r.elempos < 0) {
    r.elempos = pos;
    r.elemblock = block;
    r.domain = s.domain;
    ++s.post->nextrecord;
  }
  return Next::Go;
}

// The components a nodal layout word stands for.
int MarcLayoutComponents(int layout)
{
  // Layout 1 is a scalar, 2 and 3 have three components, and any other word is taken as six.
  return layout == 1 ? 1 : (layout == 2 || layout == 3) ? 3 : 6;
}

void MarcNodeGroupAdd(vdm_MarcLibPost* post, const vdm_MarcLibNodeVar& var)
{
  const vdm_MarcLibNodePostRow* row = vdm_MarcLibNodePostFind(var.code);
  // Code 2 completes code 1 and so joins group 1, even when it is met first. The group then takes
  // its names from the row of code 1, not from that of code 2.
  const int key = row && row->completes ? row->completes : var.code;
  vdm_MarcLibNodeGroup& g = post->nodegroups[key];
  if (g.codes.empty()) {
    const vdm_MarcLibNodePostRow* keyrow = key == var.code ? row : vdm_MarcLibNodePostFind(key);
    g.key = key;
    g.row = keyrow;
    MarcGroupNames(g, keyrow, key, 0);
    // A component count in the table wins over the layout word; 0 in the table leaves the choice
    // to the layout.
    g.components = keyrow && keyrow->components ? keyrow->components : var.components;
  }
  if (std::find(g.codes.begin(), g.codes.end(), var.code) == g.codes.end())
    g.codes.push_back(var.code);
}

// Lists the nodal variables of the increment with the position of their values, which are passed
// over. Each variable has a 48-character label and twelve integers in front, 24 words in a binary
// file.
Next MarcNodeResults(Parse& s)
{
  const int rc = s.post->header[3];
  if (rc == 60 || rc == 61 || s.post->header[4] <= 0) return Next::Go;
  int v[2];
  if (!s.Ints(2, v)) return Next::Go;
  if (s.Count(v[0], 12 + 12) != Next::Go) return Next::Fail;
  // The file's own node count is used, shared nodes included, since each domain writes values for
  // all its nodes.
  const int nodes = int(s.Dom().nodeids.size());
  vdm_MarcLibIncrement& r = MarcIncrement(s);
  for (int k = 0; k < v[0]; ++k) {
    vdm_MarcLibNodeVar var;
    int w[12];
    if (!s.Chars(48, var.label) || !s.Ints(12, w)) break;
    MarcTrim(var.label);
    var.code = w[0];
    var.layout = w[3];
    var.complexform = w[5];
    var.storage = w[6];
    var.components = MarcLayoutComponents(var.layout);
    var.domain = s.domain;
    vdm_MarcLibioGetPos(s.io, &var.pos);
    if (var.pos < 0) return s.Corrupt();
    r.nodal.push_back(var);
    MarcNodeGroupAdd(s.post, var);
    if (var.storage == -1) {
      // With 100 nodes and layout 2 there are 300 values to pass, and 600 for the complex forms 4
      // and 5, which store two numbers per component. An error here would make the next label
      // start inside the values.
      int64_t n = int64_t(nodes) * var.components;
      if (var.complexform == 4 || var.complexform == 5) n *= 2;
      if (!s.Skip(n)) break;
    }
  }
  return Next::Go;
}

Next MarcDescriptors(Parse& s)
{
  int n = 0;
  if (!s.Int(&n)) return Next::Go;
  if (s.Count(n, 10) != Next::Go) return Next::Fail;
  // Each such block replaces the descriptors of the one before.
  s.post->descriptors.clear();
  for (int k = 0; k < n; ++k) {
    vdm_MarcLibDescriptor d;
    int w[2];
    if (!s.Ints(8, d.values) || !s.Ints(2, w)) break;
    if (s.Count(w[0], 1) != Next::Go) return Next::Fail;
    d.kept = w[1];
    d.codes.resize(size_t(w[0]));
    if (!s.Ints(w[0], d.codes.data())) break;
    // The file gives positions in the post code list, counted from 1; they are replaced by the
    // codes themselves. With codes 11, 12 and 17 the entry 3 becomes 17, and 4, being outside the
    // list, becomes 0.
    for (int& c : d.codes)
      c = c >= 1 && size_t(c) <= s.post->codes.size() ? s.post->codes[size_t(c) - 1] : 0;
    // The domain's point count is raised to the largest one a descriptor asks for, and never
    // lowered.
    if (d.values[3] > s.Dom().numpoint) s.Dom().numpoint = d.values[3];
    s.post->descriptors.push_back(std::move(d));
  }
  return Next::Go;
}

// Chooses the handler by block number. Where two numbers share one, the flag or number passed on
// tells it whether the counts stand in the block or come from the control block.
Next MarcBlock(Parse& s, int id)
{
  switch (id) {
    case 50200:
      return MarcControl(s, false);
    case 50201:
      return MarcControl(s, true);
    case 50500:
      return MarcDomains(s);
    case 50600:
    case 50601:
      return MarcElemCodes(s, id == 50601);
    case 50700:
    case 50701:
    case 50702:
      return MarcElements(s, id);
    case 50800:
    case 50801:
      return MarcNodes(s, id == 50801);
    case 50900:
    case 50901:
      return MarcDies(s, id == 50901);
    case 51000:
      return MarcLayers(s);
    case 51200:
    case 51201:
      return MarcCoordSystems(s, id == 51201);
    case 51301:
      return MarcSets(s);
    case 51400:
      return MarcBodies(s);
    case 51600:
      return MarcIncrementTitle(s);
    case 51701:
      return MarcIncrementHeader(s);
    case 51800:
    case 51801:
      return MarcStepValues(s, id == 51801);
    case 52200:
      return MarcHistories(s);
    case 52300:
    case 52301:
      return MarcElemResults(s, id);
    case 52400:
    case 52401:
      return MarcNodeResults(s);
    case 53800:
      return MarcDescriptors(s);
    default:
      // Blocks 53000 to 53200 hold one value nobody uses; others are not read.
      return Next::Go;
  }
}

}  // namespace

// Reads one part from one domain file, from start to the end of the part or file. It returns 0 on
// success, 1 when the progress call asks to stop, and otherwise the code of the failure already
// reported. Mesh, ids and sets are added to, so calls for further domains extend the same part.
int vdm_MarcLib_ReadPostFile(vdm_MarcLib* p, int domain, vdm_MarcLibio* io, int64_t start)
{
  vdm_MarcLibPost* post = p->post;
  if (domain < 0 || domain >= kMaxDomains) {
    vdm_LibFrameFail(&p->frame, kOpenFn, SYS_ERROR_FORMAT, "Corrupt file detected");
    return SYS_ERROR_FORMAT;
  }
  if (post->domains.size() <= size_t(domain)) post->domains.resize(size_t(domain) + 1);
  Parse s{p, post, io, domain};
  int swap = 0;
  vdm_MarcLibioInq(io, &s.form, &swap);
  vdm_MarcLibioInqSize(io, &s.size);
  if (!p->frame.connect) {
    vis_Connect* c = vis_ConnectBegin();
    if (!c) {
      s.Fail(SYS_ERROR_MEMORY, "Allocation");
      return s.code;
    }
    // The mesh is made by the first call and handed to the frame; calls for later domains find it
    // there and add to it.
    vdm_LibFrameSetMesh(&p->frame, c);
    vis_ConnectDef(c, 0, 0);
  }
  vdm_MarcLibDomain& d = post->domains[size_t(domain)];
  p->curdomain = domain + 1;
  p->remeshnext = 0;

  // The title, when the file begins with it; the part starts behind it.
  vdm_MarcLibioRewind(io);
  int id = 0, st = 0;
  char text[80];
  vdm_MarcLibioReadHeader(io, &id, text, &st);
  // Any status but 0 fails here, even the end of the file, because a post file has at least one
  // block.
  if (st != 0) {
    s.Fail(SYS_ERROR_OPERATION, "Premature EOF");
    return s.code;
  }
  if (id == 50100) MarcTitle(s);
  if (p->frame.connorder) vdm_ConnOrderSetLibType(p->frame.connorder, 27);
  p->dim = p->dim == 2 ? 2 : 3;
  // A start of 0 means the file's first part, which begins where the reader now stands. For a
  // later mesh the caller gives the position, and the title has still been read from the front.
  if (start == 0) vdm_MarcLibioGetPos(io, &start);
  if (start < 0) {
    s.Corrupt();
    return s.code;
  }
  d.start = start;
  vdm_MarcLibioSetPos(io, start);
  // An inherited increment header stays as the part was given it.
  if (!p->inherited) post->haveheader = 0;

  for (;;) {
    vdm_MarcLibioReadHeader(io, &id, text, &st);
    // Status 2 is the regular end of the file and ends the part without an error; any other status
    // but 0 is a failure.
    if (st == 2) break;
    if (st != 0) {
      s.Fail(SYS_ERROR_OPERATION, "Unable to find next block");
      return s.code;
    }
    char progress[32];
    std::snprintf(progress, sizeof progress, "blockid= %d", id);
    vdm_LibFrameSetText(&p->frame, progress);
    // Asked before each block, so a stop takes effect between blocks and leaves in the part what
    // was read so far.
    if (vdm_LibFrameProgress(&p->frame)) return 1;
    const Next next = MarcBlock(s, id);
    if (next == Next::Fail) return s.code;
    if (next == Next::EndPart) break;
  }
  return 0;
}
