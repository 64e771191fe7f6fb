// Result states: state files in text and binary form, and deep copies.
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Replace_p.h"
#include "writers/vis_SDRCLwt.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Version written into the first header; 360 and later carry the system type.
constexpr int kStateFileVersion = 444;
// Second integer of the first header; the reader turns away a file that holds another value there.
constexpr int kStateFileMagic = 2090;

void stateFile_PathError(vis_State* p, const char* fn, int code, const char* path,
                         const std::string& cause = std::string())
{
  // Both strings are cut to 256 characters, so the longest text is 10 + 256 + 2 + 256 = 524
  // characters and fits the buffer.
  char msg[600];
  vsy_CFormatString(msg, sizeof msg, "pathname= %.256s%s%.256s", path ? path : "",
                    cause.empty() ? "" : ": ", cause.c_str());
  report(p, fn, code, msg);
}

// Records of the second kind: element states with child points.
bool stateFile_RowRecords(const vis_State* p)
{
  // Records of this kind carry the entity id and its point count ahead of the values. Other
  // records carry the id alone, followed by one block of ncomp values.
  return p->parenttype == 4 && p->childtype != 0;
}

// The view a state file holds: the stored quantity, real parts, one section.
struct StateFileView {
  vis_State* p;
  int mode, derive, nderive, derivetype, section;
  explicit StateFileView(vis_State* s)
      : p(s),
        mode(s->complexmode),
        derive(s->derive),
        nderive(s->nderive),
        derivetype(s->derivetype),
        section(s->section)
  {
    // The member initializers have already saved the caller's settings, so from here they can be
    // overwritten. Everything read through p until the destructor runs follows the view.
    s->complexmode = 1;
    s->cplxstride = 1;
    s->derive = s->datatype;
    s->nderive = s->ncomp;
    s->derivetype = s->datatype;
    // Section 0 selects all sections at once, for which the records have no room, so the first is
    // taken. Any other selection stays as the caller set it.
    if (s->section == 0 && s->nsects) s->section = 1;
    vis_state::notePlain(s);
  }
  // Puts the caller's view back on every way out of stateFile_Write, the failing ones included.
  // The stride is not saved but follows from the mode: 2 values in mode 5, otherwise 1.
  ~StateFileView()
  {
    p->complexmode = mode;
    p->cplxstride = mode == 5 ? 2 : 1;
    p->derive = derive;
    p->nderive = nderive;
    p->derivetype = derivetype;
    p->section = section;
    vis_state::notePlain(p);
  }
  // A copy would run the restore a second time, possibly after the caller had changed the settings
  // again.
  StateFileView(const StateFileView&) = delete;
  StateFileView& operator=(const StateFileView&) = delete;
};

// An unsized state returns without an error and without creating a file. Binary and text files
// share the header integers and the record order and differ only in how the numbers are put down.
void stateFile_Write(vis_State* p, bool binary, const char* path)
{
  const char* fn = "vis_StateWrite";
  if (!p->sized) return;
  if (vis_state::isFaceState(p) || (p->parenttype == 4 && p->childtype == 12))
    return report(p, fn, SYS_ERROR_OPERATION, "State file holds node and element node values only");
  // Written beside the file there, which it replaces only once whole.
  vsy_replace::File out;
  FILE* f = out.Open(path, "wb");
  if (!f) return stateFile_PathError(p, fn, SYS_ERROR_FILE, path, out.Cause());
  // Must stand before the first count or value is read, because dataNum and vis_StateDatadv answer
  // for the current view of p.
  StateFileView view(p);
  // The leading 1 lets the reader tell the byte order of a binary file, so it has to stay the
  // first integer.
  const int h1[3] = {1, kStateFileMagic, kStateFileVersion};
  const int h2[8] = {p->nument, p->parenttype, p->childtype, p->datatype, p->systemtype, 0, 0, 0};
  if (binary) {
    // The results of the header writes are not looked at here; the ferror test after the loop
    // catches a failure.
    std::fwrite(h1, sizeof(int), 3, f);
    std::fwrite(h2, sizeof(int), 8, f);
  } else {
    vsy_CFormatPrint(f, "%d %d %d\n", h1[0], h1[1], h1[2]);
    vsy_CFormatPrint(f, "%d %d %d %d %d %d %d %d\n", h2[0], h2[1], h2[2], h2[3], h2[4], h2[5],
                     h2[6], h2[7]);
  }
  const bool rows = stateFile_RowRecords(p);
  std::vector<double> v(size_t(p->maxvals > 0 ? p->maxvals : 1));
  bool ok = true;
  for (int id = 1; id <= p->nument && ok; ++id) {
    int ndat = 0, npts = 0, nsec = 0;
    vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
    // An entity without sections gets a point count of 0 in a row record, so its id and the zero
    // are written and no values follow.
    if (nsec == 0) npts = 0;
    const int n = rows ? npts : 1;
    // A row record with 8 points and 6 components, for example, takes 48 doubles; other records
    // take just ncomp.
    const size_t count = size_t(n) * size_t(p->ncomp);
    if (count > v.size()) v.resize(count);
    if (n > 0 && nsec > 0) vis_StateDatadv(p, 1, &id, v.data());
    if (binary) {
      const int head[2] = {id, n};
      // The second write runs only if the first was complete, and a short write ends the loop
      // through ok. Text output has no such check and depends on ferror afterwards.
      ok = std::fwrite(head, sizeof(int), rows ? 2 : 1, f) == size_t(rows ? 2 : 1) &&
           std::fwrite(v.data(), sizeof(double), count, f) == count;
      continue;
    }
    if (rows) {
      vsy_CFormatPrint(f, "%d %d\n", id, n);
      for (int k = 0; k < n; ++k) {
        for (int c = 0; c < p->ncomp; ++c)
          vsy_CFormatPrint(f, " %e", v[size_t(k) * p->ncomp + size_t(c)]);
        vsy_CFormatPrint(f, "\n");
      }
    } else {
      vsy_CFormatPrint(f, "%d", id);
      for (int c = 0; c < p->ncomp; ++c) vsy_CFormatPrint(f, " %e", v[size_t(c)]);
      vsy_CFormatPrint(f, "\n");
    }
  }
  if (!ok || std::ferror(f) != 0) {
    // The write that failed is named by what the disk says of another.
    const std::string cause = vsy_replace::WriteCause(fileno(f));
    // The cause is taken first because it needs the descriptor of f. Abandoning then gives up the
    // new output, and the file already at path stays.
    out.Abandon();
    return stateFile_PathError(p, fn, SYS_ERROR_FILE, path, cause);
  }
  if (!out.Commit()) stateFile_PathError(p, fn, SYS_ERROR_FILE, path, out.Cause());
}

// Reverses the four bytes, so 0x01000000 becomes 0x00000001. Applying it twice gives back the
// original value.
uint32_t stateFile_Swap32(uint32_t v)
{
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// Reads ints and doubles of a binary file in either byte order, or numbers of
// a text file; every read is checked.
struct StateFileReader {
  FILE* f;
  bool binary;
  bool swap;
  // Returns false on end of file or a malformed number. The value goes through an unsigned word
  // and memcpy, so swapped bits are never handled as an int before they are in order.
  bool Int(int* v)
  {
    if (!binary) return vsy_CFormatFileScan(f, "%d", v) == 1;
    uint32_t u;
    if (std::fread(&u, 4, 1, f) != 1) return false;
    if (swap) u = stateFile_Swap32(u);
    std::memcpy(v, &u, 4);
    return true;
  }
  bool Double(double* v)
  {
    if (!binary) return vsy_CFormatFileScan(f, "%le", v) == 1;
    uint64_t u;
    if (std::fread(&u, 8, 1, f) != 1) return false;
    // Each half has its bytes reversed and the halves change places: 0x0102030405060708 becomes
    // 0x0807060504030201.
    if (swap)
      u = (uint64_t(stateFile_Swap32(uint32_t(u))) << 32) | stateFile_Swap32(uint32_t(u >> 32));
    std::memcpy(v, &u, 8);
    return true;
  }
};

// Bytes left in the file from the current position.
long stateFile_Remaining(FILE* f)
{
  // The position is put back after measuring, so the caller can go on reading where it was. A
  // stream that cannot tell or seek gives -1, which the caller takes as a failure.
  const long at = std::ftell(f);
  if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return end - at;
}

// false when the file is not a whole state; the records read before the
// fault stay stored.
bool stateFile_ReadBody(vis_State* p, StateFileReader& in, const char* fn, bool* reported)
{
  int h1[3];
  uint32_t raw[3];
  if (std::fread(raw, 4, 3, in.f) != 3) return false;
  std::memcpy(h1, raw, sizeof h1);
  in.binary = true;
  in.swap = false;
  // The form is found from the first four bytes: 1 as read means binary in this machine's order, 1
  // after swapping means binary in the other order, and anything else is tried as text. A text
  // file begins with the characters "1 20", which match neither binary form.
  if (h1[0] != 1) {
    uint32_t s0 = stateFile_Swap32(raw[0]);
    if (s0 == 1) {
      in.swap = true;
      for (int i = 0; i < 3; ++i) {
        const uint32_t s = stateFile_Swap32(raw[i]);
        std::memcpy(&h1[i], &s, 4);
      }
    } else {
      in.binary = false;
      // The binary attempt has consumed 12 bytes, so the text scan must start again from the
      // beginning.
      std::rewind(in.f);
      if (vsy_CFormatFileScan(in.f, "%d %d %d", &h1[0], &h1[1], &h1[2]) != 3) return false;
      if (h1[0] != 1) return false;
    }
  }
  if (h1[1] != kStateFileMagic) return false;
  int h2[8];
  // From here on the reader's flags are settled, and the same code reads all three forms.
  for (int i = 0; i < 8; ++i)
    if (!in.Int(&h2[i])) return false;
  // Every record takes at least two bytes: a count beyond the file is not
  // a state (and must not size the state).
  const long left = stateFile_Remaining(in.f);
  // With 100 bytes left, a count of 50 passes and 51 is refused. The test comes before
  // vis_StateDef so that a damaged count cannot lead to a huge allocation.
  if (h2[0] < 1 || left < 0 || h2[0] > left / 2) return false;
  // A refused definition keeps the previous one, whose storage may already
  // be sized: the fresh definition shows as an unsized state.
  vis_StateDef(p, h2[0], h2[1], h2[2], h2[3]);
  // vis_StateDef returns nothing, so its success is judged by comparing the state with the header
  // field by field.
  if (p->sized || p->nument != h2[0] || p->parenttype != h2[1] || p->childtype != h2[2] ||
      p->datatype != h2[3])
    return false;
  // In files with a lower version the fifth integer of the second header is read but not used.
  if (h1[2] >= 360) {
    vis_StateSetSystemType(p, h2[4]);
    if (p->systemtype != h2[4]) return false;
  }
  // Gives the fresh definition its storage. If p is still unsized afterwards, reported keeps
  // vis_StateRead from adding a format error on top.
  vis_StateClear(p);
  if (!p->sized) {
    *reported = true;
    return false;
  }
  if (vis_state::isFaceState(p)) return false;
  const bool rows = stateFile_RowRecords(p);
  std::vector<double> v(size_t(p->maxvals > 0 ? p->maxvals : 1));
  // Records are taken in order, the first for entity 1 and so on up to nument.
  for (int id = 1; id <= p->nument; ++id) {
    int index = 0, n = 1;
    if (!in.Int(&index)) return false;
    if (rows) {
      if (!in.Int(&n)) return false;
      int ndat = 0, npts = 0, nsec = 0;
      vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
      // The count in the file must equal what the state itself expects for this entity, because
      // vis_StateSetDatadv is given no length and goes by the state.
      if (n != npts) return false;
    }
    const size_t count = size_t(n) * size_t(p->ncomp);
    // The buffer was sized from maxvals and is not enlarged here; a record that would overrun it
    // ends the read.
    if (count > v.size()) return false;
    for (size_t k = 0; k < count; ++k)
      if (!in.Double(&v[k])) return false;
    vis_StateSetDatadv(p, id, v.data());
  }
  return true;
}

}  // namespace

extern "C" {

// Type -1 writes a text state file and -2 a binary one, -5 and -6 go on to the listings with no
// group, and 14 goes to the SDRC writer, the only case that uses rprop.
void vis_StateWrite(vis_State* p, vis_RProp* rprop, int type, const char* path)
{
  const char* fn = "vis_StateWrite";
  switch (type) {
    case -1:
    case -2:
      return stateFile_Write(p, type == -2, path);
    case -5:
    case -6:
      return vis_StateList(p, type, nullptr, path);
    case 14: {
      // The writer reports its own failure; its code is kept here as well, so that a
      // failed write never reads as a success.
      const int code = vis_sdrclwt::WriteStateOnce(p, rprop, path);
      if (code != 0) p->ierr = code;
      return;
    }
    default:
      return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vis_StateRead(vis_State* p, int type, const char* path)
{
  const char* fn = "vis_StateRead";
  if (type != -1 && type != -2) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return stateFile_PathError(p, fn, SYS_ERROR_FILE, path);
  // These flags are only starting values: stateFile_ReadBody sets both from the file's content, so
  // types -1 and -2 read text and binary files alike.
  StateFileReader in{f, true, false};
  bool reported = false;
  const bool ok = stateFile_ReadBody(p, in, fn, &reported);
  std::fclose(f);
  if (!ok && !reported) stateFile_PathError(p, fn, SYS_ERROR_FORMAT, path);
}

// Copies in three stages: definition, stored data, then settings. The arrays are duplicated so
// each state owns its own, while both states refer to the same grid object. A return before the
// last stage leaves the settings of p as they were.
void vis_StateCopy(vis_State* p, vis_State* from)
{
  const char* fn = "vis_StateCopy";
  // Copying a state onto itself must stop here, since redefining p would also destroy the source.
  if (p == from) return;
  const int pre = p->pre;
  // p->pre holds from->spre only while the object is attached and the state defined. It is put
  // back before the check, so a refused definition leaves the caller's precision setting intact.
  p->pre = from->spre;
  vis_StateSetObject(p, 2070, from->gridfun);
  vis_StateDef(p, from->nument, from->parenttype, from->childtype, from->datatype);
  p->pre = pre;
  if (p->ierr != 0 || p->nument != from->nument) return;
  p->pre = from->pre;
  if (from->sized) {
    p->derive = from->derive;
    p->nderive = from->nderive;
    p->derivetype = from->derivetype;
    p->complex = from->complex;
    p->complexmode = from->complexmode;
    p->nparts = from->nparts;
    p->cplxstride = from->cplxstride;
    if (p->elemdat) vis_ElemDatSetComplexMode(p->elemdat, p->complexmode);
    // Entity ids start at 1, so per-entity arrays have nument + 1 entries and index 0 is spare.
    const size_t nstat = size_t(from->nument) + 1;
    // Face states keep their values in elemdat. The storage of p has to be made by vis_StateClear
    // before stat and the element data can be copied into it.
    if (vis_state::isFaceState(from)) {
      vis_GroupCopy(p->entgroup, from->entgroup);
      vis_StateClear(p);
      if (!p->sized) return;
      std::memcpy(p->stat, from->stat, nstat);
      vis_ElemDatCopy(p->elemdat, from->elemdat);
    } else {
      auto dup = [&](const void* src, size_t bytes) -> void* {
        if (!src) return nullptr;
        // At least one byte is requested, so a NULL from the allocation means failure and never
        // just an empty array.
        void* d = vsy_Malloc(bytes == 0 ? 1 : bytes);
        if (d) std::memcpy(d, src, bytes);
        return d;
      };
      bool ok = true;
      // A NULL source is not an error and leaves the destination alone. A failed allocation only
      // clears ok, so the remaining arrays are still tried and the outcome is judged once at the
      // end.
      auto take = [&](auto** dst, const auto* src, size_t count) {
        using T = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<decltype(*dst)>>>;
        if (!src) return;
        *dst = static_cast<T*>(dup(src, count * sizeof(T)));
        if (!*dst) ok = false;
      };
      p->maxpts = from->maxpts;
      p->maxvals = from->maxvals;
      p->maxsects = from->maxsects;
      p->nvalues = from->nvalues;
      std::memcpy(p->stat, from->stat, nstat);
      if (from->nsects) {
        p->sectflag = from->sectflag;
        p->section = from->section;
        take(&p->nsects, from->nsects, nstat);
      }
      take(&p->laypos, from->laypos, nstat);
      if (from->layers) {
        p->layers = vsy_CVectBegin();
        if (p->layers) {
          vsy_CVectDef(p->layers, from->nument + 1);
          vsy_CVectCopy(p->layers, from->layers);
        } else {
          ok = false;
        }
      }
      p->useoffsets = from->useoffsets;
      p->lngoffsets = from->lngoffsets;
      // The offset arrays are one entry longer than stat: for 3 entities they have 5 entries,
      // indices 0 to 4.
      take(&p->offsets, from->offsets, nstat + 1);
      take(&p->loffsets, from->loffsets, nstat + 1);
      const size_t nv = size_t(from->nvalues);
      // Only the arrays present in the source are made, so p ends up with the same precision and
      // the same real and imaginary parts.
      take(&p->freal, from->freal, nv);
      take(&p->fimag, from->fimag, nv);
      take(&p->dreal, from->dreal, nv);
      take(&p->dimag, from->dimag, nv);
      // Set before notePlain, so that it sees the state with its storage in place.
      p->sized = 1;
      vis_state::notePlain(p);
      if (!ok) {
        // Keep the definition, drop the half copy.
        vis_StateDef(p, from->nument, from->parenttype, from->childtype, from->datatype);
        return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
      }
    }
  }
  // Reached for an unsized source too, so its settings carry over even when there are no values to
  // copy.
  p->engstrain = from->engstrain;
  p->magphase = from->magphase;
  p->system = from->system;
  p->systemtype = from->systemtype;
  p->triads = from->triads;
  p->mapskipzero = from->mapskipzero;
  p->mapskipnodata = from->mapskipnodata;
  p->elemrule = from->elemrule;
  p->noderule = from->noderule;
  p->midsiderule = from->midsiderule;
  p->sortdesc = from->sortdesc;
  p->sortabs = from->sortabs;
  p->sortelemmean = from->sortelemmean;
  p->extentskipzero = from->extentskipzero;
  p->listwidth = from->listwidth;
}

}  // extern "C"
