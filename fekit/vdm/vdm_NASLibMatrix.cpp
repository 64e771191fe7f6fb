// The eigenvalue tables and the modal matrices of an OUTPUT2 file: their
// scanners describe a block without keeping a value, the scan declares
// the mode and matrix datasets from that description, and the readers
// fill those datasets from the file when they are asked for.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kEigenIdentWords = 146;
constexpr int kEigenEntryWords = 64;

bool NASMatrixBlockIs(const char* name8, const char* text)
{
  const size_t n = std::strlen(text);
  if (std::strncmp(name8, text, n) != 0) return false;
  for (size_t i = n; i < 8 && name8[i]; ++i)
    if (name8[i] != ' ') return false;
  return true;
}

void NASMatrixSource(const char* name8, char source[9])
{
  std::memcpy(source, name8, 8);
  source[8] = 0;
  for (int i = 7; i >= 0 && (source[i] == ' ' || source[i] == 0); --i) source[i] = 0;
}

// Adds a new dataset with its locator to the directory; 0 when memory ran
// out (reported, nothing added). A dataset the directory refuses is ended.
int NASMatrixAddLocated(vdm_NASLib* lib, vdm_Dataset* ds, uint64_t position, int kind, int column,
                        int count, int cplx, int row, const char* name8, const char* function)
{
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, function, &loc, nullptr)) return 0;
  vdm_NASDataLocSet(loc, position, kind, 0, 0, column, count, cplx);
  vdm_NASDataLocSetTypeIndex(loc, row);
  vdm_DatasetSetPtr(ds, loc);
  char source[9];
  NASMatrixSource(name8, source);
  vdm_DatasetSetDataSource(ds, source);
  const int before = lib->numdataset;
  vdm_LibraryAddDataset(lib->library, ds);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  if (lib->numdataset == before) {
    // The directory refused it (it reported why): it stays ours to end,
    // and the scan goes on without it.
    vdm_NASDataLocEnd(loc);
    vdm_DatasetEnd(ds);
  }
  return 1;
}

}  // namespace

extern "C" {

void vdm_NASLibAddHarmonicQual(const vdm_NASLib* lib, int type, int harmonic, int segment,
                               int* ncomp, int* comps, char* qualifier, size_t size)
{
  if (lib->flavour != 7 || lib->version < 11.0f || harmonic < 0) return;
  if (type != 2 && type != 3) return;
  const size_t used = std::strlen(qualifier);
  if (used < size)
    std::snprintf(qualifier + used, size - used, "%sHarmonic=%d", used ? "," : "", harmonic);
  const char* comp = nullptr;
  if (segment == 1) comp = type == 2 ? "COS" : "SYM";
  if (segment == 2) comp = type == 2 ? "SIN" : "ASYM";
  if (comp) vdm_DatasetCompIndex(comp, &comps[(*ncomp)++]);
}

void vdm_NASLib_ReadLAMA(vdm_NASLib* lib, const char* name, int values[4], int* kind, int* error)
{
  *kind = 0;
  *error = 0;
  values[0] = values[1] = values[2] = values[3] = 0;
  lib->clamatext = 0;
  const bool complex = NASMatrixBlockIs(name, "CLAMA");
  // Later grid tables tell the structural modes from the fluid ones.
  if (NASMatrixBlockIs(name, "LAMAS") || NASMatrixBlockIs(name, "LAMAF")) lib->splitmodes = 1;
  int ident[kEigenIdentWords];
  int entries = -1;
  for (;;) {
    std::memset(ident, 0, sizeof ident);
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ident, kEigenIdentWords, 1, &count, &status, &err);
    if (err) {
      *error = 1;
      return;
    }
    if (status == 2) break;
    // Only a whole identification record starts a part.
    if (count != kEigenIdentWords) {
      if (!vdm_NASLibSkipRest(lib)) *error = 1;
      break;
    }
    if (lib->flavour == 7 && lib->version >= 11.0f) {
      values[0] = ident[3];
      values[1] = ident[22];
      values[2] = ident[25];
      values[3] = ident[26];
    }
    const int width = ident[9];
    int n = 0;
    if (width > 0 && width <= kEigenEntryWords) {
      int words[kEigenEntryWords];
      for (;;) {
        vdm_NASLibioRead(lib->io, words, width, 0, &count, &status, &err);
        if (err) {
          *error = 1;
          return;
        }
        if (count == width) {
          ++n;
          // A rotor-speed text in the complex modes of later files turns
          // into the qualifier the following tables carry.
          if (complex && lib->flavour == 7 && width >= 12) {
            char text[5];
            std::memcpy(text, &words[11], 4);
            text[4] = 0;
            if (std::strspn(text, " ") < 4) lib->clamatext = 1;
          }
        }
        if (status != 0) break;
      }
    } else {
      vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
      if (err) {
        *error = 1;
        return;
      }
    }
    entries = n;
    if (status == 2) break;
  }
  if (entries >= 0 && lib->frame.numelem > 0) {
    *kind = complex ? -41 : -38;
    lib->nummode = entries;
  }
}

void vdm_NASLibDeclareEigen(vdm_NASLib* lib, const char* name, int64_t position, int kind,
                            const int values[4], int* error)
{
  *error = 0;
  const int id = values[0];
  const int type = values[1];
  // A table without modes has nothing to declare.
  if (lib->nummode <= 0) return;
  const bool pending = lib->hasdesigncycle && kind == -41;
  // A repeated table of id 0 would only repeat the first one's datasets;
  // the structural, fluid and complex tables are told apart by name, so
  // each of them is declared once.
  const int bit = NASMatrixBlockIs(name, "LAMAS")   ? 2
                  : NASMatrixBlockIs(name, "LAMAF") ? 4
                  : kind == -41                     ? 8
                                                    : 1;
  if (id == 0 && !type && !pending) {
    if (lib->eigenzero & bit) return;
    lib->eigenzero |= bit;
  }
  struct Row {
    const char* root;
    int column;
    int storage;
  };
  static const Row real[] = {{"FREQ", 4, 2}, {"MASS", 5, 2}, {"STIFF", 6, 2}, {"ORDER", 1, 1}};
  static const Row cplx[] = {{"FREQ", 4, 2}, {"DAMP", 5, 2}};
  const Row* rows = kind == -41 ? cplx : real;
  const int nrows = kind == -41 ? 2 : 4;
  int comps[4], ncomp = 0;
  char qualifier[64] = "";
  if (kind == -38) {
    if (NASMatrixBlockIs(name, "LAMAS")) vdm_DatasetCompIndex("STRUCT", &comps[ncomp++]);
    if (NASMatrixBlockIs(name, "LAMAF")) vdm_DatasetCompIndex("FLUID", &comps[ncomp++]);
    vdm_NASLibAddHarmonicQual(lib, type, values[2], values[3], &ncomp, comps, qualifier,
                              sizeof qualifier);
  }
  int firstid = id;
  if (pending) {
    std::snprintf(qualifier, sizeof qualifier, "DesignCycle=%d", lib->designcycle);
    firstid = lib->designcycle;
  }
  for (int r = 0; r < nrows; ++r) {
    int root = 0;
    vdm_DatasetRootIndex(rows[r].root, &root);
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefModeResult(root, ncomp, comps, qualifier[0] ? qualifier : nullptr,
                             rows[r].storage, 1, lib->nummode, firstid, 0, 0, &ds);
    if (!NASMatrixAddLocated(lib, ds, uint64_t(position), kind, rows[r].column, 1, 0, 0, name,
                             "vdm_NASLibDeclareEigen")) {
      *error = 1;
      return;
    }
  }
}

void vdm_NASLib_ReadModalMatrix(vdm_NASLib* lib, const char* name, const int trailer[7], int* kind,
                                int desc[4], int* error)
{
  *kind = 0;
  *error = 0;
  int k = 0;
  if (NASMatrixBlockIs(name, "BHH")) k = 20;
  if (NASMatrixBlockIs(name, "KHH") || NASMatrixBlockIs(name, "K4HH")) k = 52;
  if (NASMatrixBlockIs(name, "MHH")) k = 53;
  desc[0] = k;
  desc[1] = trailer[1];
  const int type = trailer[4];
  desc[2] = type == 1 ? 2 : type == 2 ? 4 : type == 3 ? 6 : type == 4 ? 7 : 0;
  const int form = trailer[3];
  desc[3] = form == 1 ? 8 : form == 3 ? 6 : form == 6 ? 7 : 0;
  if (!vdm_NASLibSkipRest(lib)) {
    *error = 1;
    return;
  }
  if (k) *kind = -35;
}

void vdm_NASLibDeclareModalMatrix(vdm_NASLib* lib, const char* name, int64_t position,
                                  const int desc[4], int* error)
{
  *error = 0;
  // A matrix of no known size, type or form declares nothing; so does one
  // of more terms than a dataset record can hold.
  const int n = desc[1];
  if (n <= 0 || n > 46340 || !desc[2] || !desc[3]) return;
  const char* rootname = desc[0] == 20 ? "D_MAT" : desc[0] == 53 ? "M_MAT" : "K_MAT";
  int root = 0, comp = 0;
  vdm_DatasetRootIndex(rootname, &root);
  vdm_DatasetCompIndex("MODAL", &comp);
  // Single-precision matrices are kept in double precision as well: the
  // reader widens their values.
  const bool complex = desc[2] == 6 || desc[2] == 7;
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefMatrix(root, 1, &comp, n, complex ? 7 : 4, desc[3], 0, &ds);
  if (!NASMatrixAddLocated(lib, ds, uint64_t(position), -35, desc[3], desc[2], complex ? 5 : 0,
                           root, name, "vdm_NASLibDeclareModalMatrix"))
    *error = 1;
}

void vdm_NASLibReadEigenTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, int type,
                              void* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &cparam, &column, &count, &cplx);
  vdm_NASLibioSeek(lib->io, int64_t(position));
  int ident[kEigenIdentWords];
  int n = 0, status = 0, err = 0;
  vdm_NASLibioRead(lib->io, ident, kEigenIdentWords, 1, &n, &status, &err);
  if (err || status == 2 || n != kEigenIdentWords) return;
  const int width = ident[9];
  if (width <= 0 || width > kEigenEntryWords || column < 1 || column >= width) return;
  int words[kEigenEntryWords];
  float reals[kEigenEntryWords];
  int64_t at = 0;
  for (;;) {
    vdm_NASLibioRead(lib->io, words, width, 0, &n, &status, &err);
    if (err) return;
    if (n == width && at < lrec) {
      if (type == 1) {
        static_cast<int*>(data)[at] = words[column];
      } else {
        vdm_NASLibioGetFloats(lib->io, 0, width, reals);
        static_cast<float*>(data)[at] = reals[column];
      }
      ++at;
    }
    if (status != 0) return;
  }
}

void vdm_NASLibReadModalMatrix(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, void* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, cparam = 0, form = 0, type = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &cparam, &form, &type, &cplx);
  const int nparts = (type == 6 || type == 7) ? 2 : 1;
  // Words of one value in this file: doubles of 4-byte files take two.
  int word64 = 0;
  vdm_NASLibioGetInteger(lib->io, 1, &word64);
  const int pervalue = (type == 4 || type == 7) && !word64 ? 2 : 1;
  const int perterm = pervalue * nparts;
  double* out = static_cast<double*>(data);
  vdm_NASLibioSeek(lib->io, int64_t(position));
  char name[9];
  int trailer[7], recno = 0, header[4], end = 0;
  vdm_NASLibioReadHeader(lib->io, name, trailer, &recno, header, &end);
  if (end) return;
  const int64_t n = trailer[1];
  int64_t column = 1;
  constexpr int kChunk = 512;
  int words[2 * kChunk];
  double terms[kChunk];
  for (;;) {
    // Every column is one logical record of runs: each physical record
    // holds the run's first row and its terms.
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, nullptr, 1, 0, &count, &status, &err);
    if (err || status == 2) return;
    if (count == 1 && status == 0) {
      // A record without the run form: the rest of the column is passed
      // over.
      vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
      if (err || status == 2) return;
    } else if (count > 1) {
      int r0 = 0;
      vdm_NASLibioGetInts(lib->io, 0, 1, &r0);
      const int64_t nterms = (count - 1) / perterm;
      for (int64_t t0 = 0; t0 < nterms; t0 += kChunk / 2) {
        const int64_t m = nterms - t0 < kChunk / 2 ? nterms - t0 : kChunk / 2;
        const int nvals = int(m) * nparts;
        const int first = 1 + int(t0) * perterm;
        if (pervalue == 2) {
          vdm_NASLibioGetInts(lib->io, first, 2 * nvals, words);
          std::memcpy(terms, words, sizeof(double) * size_t(nvals));
          vdm_NASLibSwapDoubles(lib, terms, nvals);
        } else {
          vdm_NASLibioGetDoubles(lib->io, first, nvals, terms);
        }
        for (int64_t t = 0; t < m; ++t) {
          const int64_t row = int64_t(r0) + t0 + t;
          // The lower triangle row by row for symmetric matrices, the
          // diagonal alone, or every term by columns.
          int64_t index = -1;
          if (row < 1 || row > n || column > n) continue;
          if (form == 7 && column <= row)
            index = row * (row - 1) / 2 + column - 1;
          else if (form == 6 && row == column)
            index = row - 1;
          else if (form == 8)
            index = (column - 1) * n + row - 1;
          if (index < 0 || index >= lrec) continue;
          for (int k = 0; k < nparts; ++k) out[nparts * index + k] = terms[nparts * t + k];
        }
      }
    }
    if (status != 0) ++column;
  }
}

}  // extern "C"

namespace {

constexpr int kExtMatrixRecord = 120;
constexpr int kExtColumnRecord = 1;

// The walk of a matrix record (the words after its header): five words
// whose fifth is the precision, four more, then columns of a head (node,
// component) and terms (node, component, value) up to a node of -1; a head
// of node -1 ends the matrix. column(number, node, component) at each
// head, term(number in the column, node, component, value) at each term.
// columns and last receive the column count and the terms of the last
// column; false when the record ends inside the matrix.
template <typename Column, typename Term>
bool NASExtWalk(const vdm_NASLib* lib, vdm_NASLibRecord& rec, int* columns, int* last,
                Column column, Term term)
{
  const int precision = rec.I(4, 1) == 2 ? 2 : 1;
  rec.precision = precision;
  // A double takes two words of a 4-byte file.
  const int valuewords = lib->word64 ? 1 : precision;
  *columns = *last = 0;
  for (int p = 9;;) {
    if (p + 2 > rec.Size()) return false;
    const int node = rec.I(p), comp = rec.I(p + 1);
    p += 2;
    if (node == -1) return true;
    column(++*columns, node, comp);
    int n = 0;
    for (;;) {
      if (p + 2 > rec.Size()) {
        *last = n;
        return false;
      }
      const int tn = rec.I(p), tc = rec.I(p + 1);
      p += 2;
      if (tn == -1) break;
      if (p + valuewords > rec.Size()) {
        *last = n;
        return false;
      }
      term(n++, tn, tc, valuewords == 2 ? rec.Real(lib, p) : rec.R(p));
      p += valuewords;
    }
    *last = n;
  }
}

void NASEntDofClear(vdm_NASLib* lib)
{
  if (lib->entdofsets) {
    vsy_DictionaryForEach(lib->entdofsets,
                          [](void* v) { vis_IdTranEnd(static_cast<vis_IdTran*>(v)); });
    vsy_DictionaryClear(lib->entdofsets);
  }
  lib->entdofcount = 0;
}

}  // namespace

extern "C" {

void vdm_NASLib_ReadExtMatrices(vdm_NASLib* lib, const char* name, int* kind, int desc[4],
                                int64_t* position, int* error)
{
  *kind = *error = 0;
  *position = 0;
  desc[0] = desc[1] = desc[2] = desc[3] = 0;
  vdm_NASLibRecord rec;
  if (NASMatrixBlockIs(name, "XSOP2DIR")) {
    // Entries of eight characters, counted from 1 over the block.
    int entry = 0;
    for (;;) {
      const int got = vdm_NASLibReadRecord(lib, &rec, 0);
      if (got < 0) {
        *error = 1;
        return;
      }
      if (got == 0) return;
      for (int k = 0; k + 2 <= rec.Size(); k += 2) {
        char text[9];
        rec.Text8(lib, k, text);
        ++entry;
        static const char* const kNames[3] = {"MATK", "MATM", "MATV"};
        for (int m = 0; m < 3; ++m)
          if (std::strncmp(text, kNames[m], 4) == 0) lib->matdirpos[m] = entry;
      }
      if (rec.last) return;
    }
  }
  ++lib->matblocks;
  // Each matrix block lists its own rows and columns.
  vis_IdTranEnd(lib->entdof);
  lib->entdof = vis_IdTranBegin();
  for (;;) {
    int64_t at = 0;
    vdm_NASLibioTell(lib->io, &at);
    const int got = vdm_NASLibReadRecord(lib, &rec, 1);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) return;
    if (rec.type == kExtColumnRecord) {
      const int width = rec.length > 0 ? rec.length : 8;
      lib->matcolumns += rec.Size() / width;
    } else if (rec.type == kExtMatrixRecord && !*kind) {
      int k = NASMatrixBlockIs(name, "MATK")   ? 52
              : NASMatrixBlockIs(name, "MATM") ? 53
              : NASMatrixBlockIs(name, "MATV") ? 54
                                               : 0;
      // The directory says which matrix each unnamed block holds.
      for (int m = 0; m < 3 && !k; ++m)
        if (NASMatrixBlockIs(name, "EXTDB") && lib->matdirpos[m] == lib->matblocks) k = 52 + m;
      if (k) {
        int columns = 0, last = 0, dofs = 0;
        vis_IdTran* dof = lib->entdof;
        NASExtWalk(
            lib, rec, &columns, &last,
            [&](int number, int node, int comp) {
              if (dof && k != 54) {
                vis_IdTranSetId(dof, number, node);
                vis_IdTranSetEnt(dof, number, comp);
              }
            },
            [&](int, int node, int comp, double) {
              if (dof && k == 54) {
                vis_IdTranSetId(dof, ++dofs, node);
                vis_IdTranSetEnt(dof, dofs, comp);
              }
            });
        if (columns > 0) {
          desc[0] = k;
          desc[1] = last;
          desc[2] = rec.precision == 1 ? 2 : 4;
          desc[3] = columns == 1 ? 1 : 7;
          *position = at;
          *kind = -31;
        }
      }
    }
    if (rec.last) return;
  }
}

void vdm_NASLibDeclareExtMatrix(vdm_NASLib* lib, const char* name, int64_t position,
                                const int desc[4], int* error)
{
  *error = 0;
  const int n = desc[1];
  if (n <= 0 || n > 46340 || (desc[2] != 2 && desc[2] != 4)) return;
  const char* rootname = desc[0] == 53 ? "M_MAT" : desc[0] == 54 ? "D_MAT" : "K_MAT";
  int root = 0, comp = 0;
  vdm_DatasetRootIndex(rootname, &root);
  vdm_DatasetCompIndex("REDUCED", &comp);
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefMatrix(root, 1, &comp, n, desc[2], desc[3] == 7 ? 7 : 1, 0, &ds);
  // The matrix's rows and columns by node and component.
  int entries = 0;
  if (lib->entdof) vis_IdTranInq(lib->entdof, &entries);
  if (ds && entries > 0) {
    if (!lib->entdofsets) lib->entdofsets = vsy_DictionaryBegin();
    char list[256] = "";
    if (lib->entdofsets)
      vdm_LibraryDefEntDof(lib->library, lib->entdofsets, entries, lib->domain, &lib->entdofcount,
                           lib->entdof, list);
    vdm_NASLibSyncNumDatasets(lib);
    if (list[0]) vdm_DatasetAddAttString(ds, "Link.EntDof", list);
  }
  if (!NASMatrixAddLocated(lib, ds, uint64_t(position), -31, desc[3], desc[2], 0, root, name,
                           "vdm_NASLibDeclareExtMatrix"))
    *error = 1;
}

void vdm_NASLibReadExtMatrix(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, int type,
                             void* data)
{
  uint64_t position = 0;
  int kind = 0, section = 0, cparam = 0, column = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &section, &cparam, &column, &count, &cplx);
  if (type != 2 && type != 4) return;
  vdm_NASLibioSeek(lib->io, int64_t(position));
  vdm_NASLibRecord rec;
  if (vdm_NASLibReadRecord(lib, &rec, 1) <= 0 || rec.type != kExtMatrixRecord) return;
  int64_t at = 0;
  int columns = 0, last = 0;
  // The terms of all columns follow one another, as far as the dataset
  // holds them.
  NASExtWalk(
      lib, rec, &columns, &last, [](int, int, int) {},
      [&](int, int, int, double v) {
        if (at >= lrec) return;
        if (type == 4)
          static_cast<double*>(data)[at] = v;
        else
          static_cast<float*>(data)[at] = float(v);
        ++at;
      });
}

void* vdm_NASLibDictionaryEntry(vsy_Dictionary* dictionary, vdm_Dataset* ds)
{
  if (!dictionary) return nullptr;
  char name[256];
  int64_t n = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &n, &nrow, &ncol, &type);
  void* entry = nullptr;
  vsy_DictionaryLookup(dictionary, name, &entry);
  return entry;
}

int vdm_NASLibReadEntDof(vdm_NASLib* lib, vdm_Dataset* ds, int64_t lrec, int* data)
{
  auto* dof = static_cast<vis_IdTran*>(vdm_NASLibDictionaryEntry(lib->entdofsets, ds));
  if (!dof) return 0;
  int entries = 0;
  vis_IdTranInq(dof, &entries);
  for (int k = 0; k < entries && 2 * int64_t(k) + 1 < lrec; ++k) {
    vis_IdTranGetId(dof, k + 1, &data[2 * k]);
    vis_IdTranGetEnt(dof, k + 1, &data[2 * k + 1]);
  }
  return 1;
}

void vdm_NASLibClearEntDof(vdm_NASLib* lib, int all)
{
  NASEntDofClear(lib);
  lib->matdirpos[0] = lib->matdirpos[1] = lib->matdirpos[2] = 0;
  lib->matblocks = lib->matcolumns = 0;
  if (all) {
    vsy_DictionaryEnd(lib->entdofsets);
    lib->entdofsets = nullptr;
    vis_IdTranEnd(lib->entdof);
    lib->entdof = nullptr;
  }
}

}  // extern "C"
