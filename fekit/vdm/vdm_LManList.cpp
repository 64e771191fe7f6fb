// The dataset listing: one line per entity of each matching dataset, in the
// layouts of the kit's result and model datasets.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Pack.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The integer companion of that name read whole; empty when the library
// does not hold it (treated as if the attribute were absent).
std::vector<int> LsCompanion(vdm_LMan* p, vdm_Library* lib, const std::string& name, int* ncol)
{
  std::vector<int> v;
  int nrow = 0;
  *ncol = 0;
  // An empty name is what a dataset without the link attribute is expected to pass in, so it ends
  // here before any library lookup.
  if (name.empty() || !vdm_lman::LibraryHas(lib, name)) return v;
  if (!vdm_lman::ReadInts(p, "vdm_LManList", lib, name, v, &nrow, ncol)) {
    // A failed read is forgiven: the error code is reset and the result emptied, so the caller
    // goes on as it does for an absent companion.
    p->ierr = 0;
    v.clear();
    *ncol = 0;
  }
  return v;
}

// Callers pass an entity id less one, and ids come from the data, so an id of 0 or one past the
// companion's end takes the fallback instead of reading outside the vector.
int LsAt(const std::vector<int>& v, int64_t i, int fallback)
{
  return i >= 0 && i < int64_t(v.size()) ? v[size_t(i)] : fallback;
}

// Appends one value's text to the line. The flag is only ever raised, so after a row's calls it
// tells whether at least one value counted as nonzero. Values are copied out of the byte buffer,
// which avoids relying on its alignment.
void LsValue(std::string& line, int type, const unsigned char* v, bool& nonzero)
{
  char b[96];
  if (type == 1) {
    int x;
    std::memcpy(&x, v, 4);
    vsy_CFormatString(b, sizeof b, " % 8d", x);
    nonzero = nonzero || x != 0;
  } else if (type == 2) {
    float x;
    std::memcpy(&x, v, 4);
    vsy_CFormatString(b, sizeof b, " % 10.3e", double(x));
    // Written as a negated equality so that a NaN also counts as nonzero and its row stays listed.
    nonzero = nonzero || !(x == 0.0f);
  } else if (type == 3) {
    // The four characters need not end in a null, so the length is bounded and the terminator
    // added by hand.
    const size_t n = strnlen(reinterpret_cast<const char*>(v), 4);
    std::memcpy(b, v, n);
    b[n] = 0;
    nonzero = true;
  } else if (type == 4) {
    double x;
    std::memcpy(&x, v, 8);
    vsy_CFormatString(b, sizeof b, " %16.9e", x);
    nonzero = nonzero || !(x == 0.0);
  } else if (type == 6 || type == 7) {
    double re = 0, im = 0;
    if (type == 6) {
      float f[2];
      std::memcpy(f, v, 8);
      re = f[0];
      im = f[1];
    } else {
      std::memcpy(&re, v, 8);
      std::memcpy(&im, v + 8, 8);
    }
    vsy_CFormatString(b, sizeof b, " %16.9e %16.9e(i)", re, im);
    nonzero = nonzero || !(re == 0.0) || !(im == 0.0);
  } else {
    // Other types add no text and leave the flag as it was.
    b[0] = 0;
  }
  line += b;
}

}  // namespace

extern "C" {

void vdm_LManList(vdm_LMan* p, const char* pattern)
{
  static const char* const fn = "vdm_LManList";
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &lib);
  int num = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &num);
  if (num <= 0) return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "No datasets");
  int nsize = 0, neips = 0;
  const std::vector<int> elemsize = LsCompanion(p, lib, "ELEM.SIZE.E", &nsize);
  std::vector<int> eips;
  // Records the attempt rather than the result, so a library without that companion is not
  // searched again for each dataset.
  bool eipsread = false;
  std::vector<int> idx(size_t(num), 0);
  int nmatch = 0;
  vdm_LibrarySearchDataset(lib, pattern, num, idx.data(), &nmatch);
  FILE* out = stdout;
  std::string line;
  for (int m = 0; m < nmatch; ++m) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib, idx[size_t(m)], &ds);
    if (!ds) continue;
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    // The heading goes out before the checks, so a dataset with no values still shows its name.
    vsy_CFormatPrint(out, "\n Dataset: %s\n", name);
    vsy_DataTypeSize(type, &size);
    if (lrec <= 0 || size <= 0) continue;
    std::vector<unsigned char> data;
    try {
      data.assign(size_t(lrec) * size_t(size), 0);
    } catch (...) {
      return vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
    }
    int nsz = 0, nidx = 0, nsec = 0;
    const std::vector<int> sizes =
        LsCompanion(p, lib, vdm_lman::AttributeText(ds, "Link.Size"), &nsz);
    const std::vector<int> ids =
        LsCompanion(p, lib, vdm_lman::AttributeText(ds, "Link.Index"), &nidx);
    const std::vector<int> sects =
        LsCompanion(p, lib, vdm_lman::AttributeText(ds, "Link.Section"), &nsec);
    const bool hassize = vdm_lman::FindAttribute(ds, "Link.Size") >= 0 && !sizes.empty();
    const bool hasindex = vdm_lman::FindAttribute(ds, "Link.Index") >= 0 && !ids.empty();
    const bool hassect = vdm_lman::FindAttribute(ds, "Link.Section") >= 0 && !sects.empty();
    const std::string structure = vdm_lman::AttributeText(ds, "Structure");
    vdm_DataFunReadDataset(p->datafun, idx[size_t(m)], data.data());
    if (vdm_DataFunError(p->datafun)) return;
    if (structure == "ElementIP" && !eipsread) {
      eips = LsCompanion(p, lib, "ELEM.EIPS.E", &neips);
      eipsread = true;
    }
    // Without an index dataset every column is a column of the record.
    if (!hasindex && int64_t(ncol) > lrec) {
      vsy_record::report(p, fn, SYS_ERROR_FORMAT, "Dataset size");
      continue;
    }
    const int columns = hasindex ? nidx : ncol;
    // With type 7 and a size of 16, unit is 8 and parts is 2, so the listing loop steps 16 bytes
    // per value, the two doubles LsValue reads.
    const int unit = (type == 6 || type == 7) ? size / 2 : size;  // bytes per part
    const int parts = (type == 6 || type == 7) ? 2 : 1;
    const int64_t nvals = lrec;  // values (pairs for complex types)
    // The columns' value counts and starts.
    std::vector<int64_t> count(size_t(columns > 0 ? columns : 0)), start(count.size());
    const bool plain = structure != "ElementNode" && structure != "VariableRow" &&
                       structure != "LowerTriangle" && structure != "ElementIP";
    // Only columns that all hold nrow values can repeat as equal blocks through the record.
    const bool grouped = plain && !hassize && !hassect;
    int64_t running = 0;
    for (int i = 1; i <= columns; ++i) {
      // Sections, element sizes and eips are looked up by entity id, but Link.Size by column: with
      // ids {5, 9}, column 2 uses sizes[1] and sects[8].
      const int e = hasindex ? ids[size_t(i - 1)] : i;
      int code = 0, s = 1;
      if (hassect) vsy_UnpackTypeNum(LsAt(sects, e - 1, 0), &code, &s);
      int64_t c = nrow;
      if (structure == "LowerTriangle") {
        // Column i holds i values, so the columns start at 0, 1, 3, 6 and so on.
        c = i;
      } else if (structure == "ElementIP") {
        // With nrow 6, an eips entry of 4 and s of 2, the column has 48 values. A missing
        // companion counts as 1, but an id outside a present one gives 0.
        c = int64_t(nrow) * (eips.empty() ? 1 : LsAt(eips, e - 1, 0)) * s;
      } else if (!plain) {
        c = hassize ? LsAt(sizes, i - 1, 0)
                    : int64_t(nrow) * (elemsize.empty() ? 1 : LsAt(elemsize, e - 1, 0)) * s;
      } else if (hassize) {
        c = LsAt(sizes, i - 1, 0);
      } else if (hassect) {
        c = int64_t(nrow) * s;
      }
      if (c < 0) c = 0;
      count[size_t(i - 1)] = c;
      start[size_t(i - 1)] = grouped ? int64_t(nrow) * (i - 1) : running;
      running += c;
    }
    // A table of no rows or no columns is one group of the whole record.
    const int64_t cells = int64_t(nrow) * columns;
    // With nrow 3, 4 columns and 24 values, cells is 12 and there are 2 groups; column 2 of the
    // second starts at 3 + 12 = 15.
    const int64_t groups = !grouped ? 1 : cells > 0 ? nvals / cells : 1;
    bool ok = true;
    for (int64_t g = 0; g < groups && ok; ++g) {
      for (int i = 1; i <= columns; ++i) {
        const int id = hasindex ? ids[size_t(i - 1)] : i;
        // A limit of 0 means no bound on that side.
        if ((p->listidlow && id < p->listidlow) || (p->listidhigh && id > p->listidhigh)) continue;
        const int64_t first = start[size_t(i - 1)] + (grouped ? cells * g : 0);
        const int64_t c = count[size_t(i - 1)];
        // Checked before a byte of the column is touched; a column running past the record ends
        // this dataset's listing, while rows already written stay.
        if (first < 0 || first + c > nvals) {
          ok = false;
          break;
        }
        char head[32];
        vsy_CFormatString(head, sizeof head, "%8d ", id);
        line = head;
        bool nonzero = false;
        for (int64_t k = 0; k < c; ++k)
          LsValue(line, type, data.data() + size_t(first + k) * size_t(unit * parts), nonzero);
        // A column with no values never raises the flag, so it is dropped here too.
        if (p->listnonzero && !nonzero) continue;
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), out);
      }
    }
    if (!ok) vsy_record::report(p, fn, SYS_ERROR_FORMAT, "Dataset size");
  }
  std::fflush(out);
}

}  // extern "C"
