// The layout of a PLOT3D file: the reader's detection, then, for the binary forms, the
// dimension, storage, precision and IBLANK hypotheses whose implied size matches the file.
// Every count read from the file is checked against the file's size before the library
// allocates anything for it.
#include <cstdio>
#include <climits>
#include <vector>

#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_PLOT3DLibLayout_p.h"
#include "vsy/vsy_Error.h"

namespace {

struct P3Hypothesis {
  int dim;
  int storage;
};

int64_t P3MarkerBytes(int form)
{
  return form == 1 ? 8 : form == 2 ? 16 : 0;
}

// The points of grid g, or -1 when its dimensions cannot be those of a grid in size bytes.
int64_t P3Points(const vdm_PLOT3DLib* p, int g, bool unstructured, int64_t size)
{
  const int64_t i = p->idim[g], j = p->jdim[g], k = p->kdim[g];
  if (unstructured) return i >= 1 && j >= 0 && k >= 0 ? i : -1;
  if (i < 1 || j < 1 || k < 1) return -1;
  // Divisions keep the products within 64 bits whatever the file says.
  if (i > size || j > size / i || k > size / (i * j)) return -1;
  return i * j * k;
}

// The size a grid file of this layout has: header bytes, then the grids; -1 when the
// dimensions do not make a grid.
int64_t P3GridFileBytes(const vdm_PLOT3DLib* p, int form, const P3Hypothesis& h, int single,
                        int iblank, int64_t header, int64_t size)
{
  const int64_t w = single ? 4 : 8, m = P3MarkerBytes(form);
  int64_t total = header;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = P3Points(p, g, h.storage == 3, size);
    if (P < 0) return -1;
    if (h.storage == 3) {
      const int64_t t = p->jdim[g], n4 = p->kdim[g];
      if (t > size || n4 > size) return -1;
      total += h.dim * P * w + m;
      if (t > 0) total += 16 * t + m;
      if (n4 > 0) total += 16 * n4 + m;
    } else if (h.storage == 2) {
      const int64_t plane = int64_t(p->idim[g]) * p->jdim[g];
      total += p->kdim[g] * (h.dim * plane * w + (iblank ? 4 * plane : 0) + m);
    } else {
      total += h.dim * P * w + (iblank ? 4 * P : 0) + m;
    }
    if (total > 4 * size + 64) return -1;
  }
  return total;
}

int64_t P3SolutionFileBytes(const vdm_PLOT3DLib* p, int form, int single, int64_t header,
                            int64_t size)
{
  const int64_t w = single ? 4 : 8, m = P3MarkerBytes(form);
  int64_t total = header;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = P3Points(p, g, false, size);
    if (P < 1 || p->nvar[g] < 1 || p->nvar[g] > size / P) return -1;
    if (p->resulttype == 1) total += 4 * w + m;
    total += p->nvar[g] * P * w + m;
    if (total > 4 * size + 64) return -1;
  }
  return total;
}

// A failed read of the head (the grid count and dimensions): a file that ended there says
// where, else the read's own name and where the file ends.
void P3HeadFail(vdm_PLOT3DLib* p, const char* fn, const char* what)
{
  if (p->io.file && std::feof(p->io.file)) {
    char text[120];
    std::snprintf(text, sizeof text, "File ends early at byte %lld inside the grid dimensions",
                  static_cast<long long>(vdm_PLOT3DLibioFileSize(&p->io)));
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, text);
  } else {
    vdm_PLOT3DLib_FailEnds(p, fn, SYS_ERROR_FORMAT, what, "the head does not read");
  }
}

// Grid g's dimensions or values do not fit the file: what, naming the grid.
void P3GridFail(vdm_PLOT3DLib* p, const char* fn, const char* what, const char* part, int g)
{
  char detail[96];
  std::snprintf(detail, sizeof detail, "the %s of grid %d of %d do not fit", part, g + 1, p->ngrid);
  vdm_PLOT3DLib_FailEnds(p, fn, SYS_ERROR_FORMAT, what, detail);
}

// The smallest number of bytes the values of the grids take in any form.
bool P3Fits(int64_t values, int form, int64_t size)
{
  return values <= (form <= 2 ? size / 4 : size / 2 + 1);
}

// The grids' values fit the file and their nodes and elements the mesh's numbers; false
// after the report.
bool P3GridCounts(vdm_PLOT3DLib* p, const char* fn, int dim, int storage, int64_t size)
{
  int64_t values = 0, nodes = 0, elems = 0;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = P3Points(p, g, storage == 3, size);
    if (P < 0) {
      P3GridFail(p, fn, "Read dimensions", "dimensions", g);
      return false;
    }
    values += dim * P;
    nodes += P;
    if (storage == 3) {
      values += 4 * (int64_t(p->jdim[g]) + p->kdim[g]);
      elems += int64_t(p->jdim[g]) + p->kdim[g];
    } else {
      elems += P;
    }
    if (!P3Fits(values, p->io.form, size)) {
      P3GridFail(p, fn, "Read coordinates", "coordinates", g);
      return false;
    }
  }
  if (nodes > INT_MAX / 2 || elems > INT_MAX / 2) {
    vdm_PLOT3DLib_FailEnds(p, fn, SYS_ERROR_FORMAT, "Read dimensions",
                           "the grids hold more points than a mesh numbers");
    return false;
  }
  return true;
}

// Detection common to both kinds of file; false after the report.
bool P3Check(vdm_PLOT3DLib* p, const char* fn, int* dim, int* storage)
{
  int gtype = p->gtype, ngrid = 0, err = 0;
  *dim = p->dimension;
  *storage = p->storage;
  vdm_PLOT3DLibioCheck(&p->io, &gtype, storage, dim, &ngrid, &err);
  if (err && p->dimension == 0 && p->io.form <= 2) {
    // The dimension test counts the coordinates' leading words as dimensions when their
    // bit patterns look like small integers: the form and grid count still stand, and the
    // file size decides the dimension.
    gtype = p->gtype;
    *dim = 3;
    *storage = 1;
    vdm_PLOT3DLibioCheck(&p->io, &gtype, storage, dim, &ngrid, &err);
  }
  if (err) {
    P3HeadFail(p, fn, "Initial file check");
    return false;
  }
  if (*storage < 1 || *storage > 3) *storage = 1;
  const int64_t size = vdm_PLOT3DLibioFileSize(&p->io);
  // Each grid takes at least one dimension integer of the file.
  if (ngrid < 1 || !P3Fits(ngrid, p->io.form, size)) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "a grid count of %d does not fit", ngrid);
    vdm_PLOT3DLib_FailEnds(p, fn, SYS_ERROR_FORMAT, "Read dimensions", detail);
    return false;
  }
  p->ngrid = ngrid;
  if (!vdm_PLOT3DLib_GridLists(p, ngrid)) {
    vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "Read dimensions");
    return false;
  }
  return true;
}

}  // namespace

void vdm_PLOT3DLib_FailEnds(vdm_PLOT3DLib* p, const char* fn, int code, const char* what,
                            const char* detail)
{
  char text[200];
  std::snprintf(text, sizeof text, "%s: %s, the file ends at byte %lld", what, detail,
                static_cast<long long>(vdm_PLOT3DLibioFileSize(&p->io)));
  vdm_LibFrameFail(&p->frame, fn, code, text);
}

void vdm_PLOT3DLib_FailRead(vdm_PLOT3DLib* p, const char* fn, const char* what, int g)
{
  char text[200];
  const long long size = static_cast<long long>(vdm_PLOT3DLibioFileSize(&p->io));
  if (p->io.file && std::feof(p->io.file)) {
    std::snprintf(text, sizeof text, "%s: the file ends at byte %lld inside grid %d of %d", what,
                  size, g, p->ngrid);
  } else {
    int64_t at = 0;
    vdm_PLOT3DLibioTell(&p->io, &at);
    std::snprintf(text, sizeof text,
                  "%s: grid %d of %d does not read at byte %lld, the file ends at byte %lld", what,
                  g, p->ngrid, static_cast<long long>(at), size);
  }
  vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, text);
}

bool vdm_PLOT3DLib_DetectGrid(vdm_PLOT3DLib* p, P3Layout* lay, const char* fn)
{
  vdm_PLOT3DLibio* io = &p->io;
  int dim = 0, storage = 0;
  if (!P3Check(p, fn, &dim, &storage)) return false;
  auto oneDimensional = [&](int d) {
    if (d != 1) return false;
    vdm_PLOT3DLib_FailEnds(p, fn, SYS_ERROR_OPERATION, "One dimensional format not supported",
                           "the head gives one coordinate a point");
    return true;
  };
  if (p->io.form > 2 && oneDimensional(dim)) return false;
  const int64_t size = vdm_PLOT3DLibioFileSize(io);
  vdm_PLOT3DLibioMark(io);
  const vdm_PLOT3DLibioMarkRec start = io->mark;
  auto readDims = [&](const P3Hypothesis& h) {
    io->mark = start;
    vdm_PLOT3DLibioRestore(io);
    int err = 0;
    vdm_PLOT3DLibioReadGridDims(io, h.storage, h.dim, p->ngrid, p->idim, p->jdim, p->kdim, &err);
    return err == 0;
  };
  std::vector<P3Hypothesis> hyps{{dim, storage}};
  if (p->dimension == 0)
    for (const P3Hypothesis& h : {P3Hypothesis{3, 1}, {2, 1}, {3, 3}, {2, 3}, {3, 2}, {1, 1}})
      if (h.dim != dim || h.storage != storage) hyps.push_back(h);
  if (io->form <= 2) {
    for (const P3Hypothesis& h : hyps) {
      if (!readDims(h)) continue;
      int64_t header = 0;
      vdm_PLOT3DLibioTell(io, &header);
      for (int single : {1, 0})
        for (int iblank : {0, 1}) {
          if (h.storage == 3 && iblank) continue;
          if (p->iblank && !iblank && h.storage != 3) continue;
          if (P3GridFileBytes(p, io->form, h, single, iblank, header, size) != size) continue;
          lay->dim = h.dim;
          lay->storage = h.storage;
          lay->single = single;
          lay->iblank = iblank;
          if (oneDimensional(h.dim)) return false;
          readDims(h);
          if (!P3GridCounts(p, fn, h.dim, h.storage, size)) return false;
          p->filedim = lay->dim;
          p->filestorage = lay->storage;
          return true;
        }
    }
  }
  // A plain binary grid holds nothing but its values: a size no layout of its dimensions
  // has, short of one that would hold them, is a file cut inside its values (the
  // coordinates or the IBLANK values behind them), which would open without some.
  if (io->form == 0 && readDims(hyps[0])) {
    int64_t header = 0, need = -1;
    vdm_PLOT3DLibioTell(io, &header);
    for (int single : {1, 0})
      for (int iblank : {0, 1}) {
        if (hyps[0].storage == 3 && iblank) continue;
        const int64_t t = P3GridFileBytes(p, io->form, hyps[0], single, iblank, header, size);
        if (t > size && (need < 0 || t < need)) need = t;
      }
    if (need > 0) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "File ends early at byte %lld inside the grid values: no layout of its "
                    "dimensions fits (the next holds %lld bytes)",
                    static_cast<long long>(size), static_cast<long long>(need));
      vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, text);
      return false;
    }
  }
  // No hypothesis matches the size (or a text form): the detected layout, precision and
  // IBLANK values probed as the data are read.
  lay->dim = dim;
  lay->storage = storage;
  lay->single = io->form >= 3 ? 1 : -1;
  lay->iblank = p->iblank ? 1 : -1;
  if (oneDimensional(dim)) return false;
  if (!readDims({dim, storage})) {
    P3HeadFail(p, fn, "Read dimensions");
    return false;
  }
  if (!P3GridCounts(p, fn, dim, storage, size)) return false;
  p->filedim = dim;
  p->filestorage = storage;
  return true;
}

bool vdm_PLOT3DLib_DetectSolution(vdm_PLOT3DLib* p, P3Layout* lay, const char* fn)
{
  vdm_PLOT3DLibio* io = &p->io;
  int dim = 0, storage = 0;
  if (!P3Check(p, fn, &dim, &storage)) return false;
  dim = dim == 2 ? 2 : 3;
  const int64_t size = vdm_PLOT3DLibioFileSize(io);
  vdm_PLOT3DLibioMark(io);
  const vdm_PLOT3DLibioMarkRec start = io->mark;
  auto readDims = [&](int d) {
    io->mark = start;
    vdm_PLOT3DLibioRestore(io);
    int err = 0;
    vdm_PLOT3DLibioReadSolutionDims(io, p->resulttype, d, p->ngrid, p->idim, p->jdim, p->kdim,
                                    p->nvar, &err);
    return err == 0;
  };
  if (io->form <= 2) {
    // An exact size first; a q file may carry bytes behind its last grid, so then the
    // detected dimension whose values come closest to the file's end.
    int bestdim = 0, bestsingle = 0;
    int64_t best = -1;
    bool exact = false;
    for (int d : {dim, 5 - dim}) {
      if (exact || !readDims(d)) continue;
      int64_t header = 0;
      vdm_PLOT3DLibioTell(io, &header);
      for (int single : {1, 0}) {
        if (exact) continue;
        const int64_t total = P3SolutionFileBytes(p, io->form, single, header, size);
        if (total == size) {
          best = total, bestdim = d, bestsingle = single;
          exact = true;
        } else if (d == dim && total >= 0 && total < size && total > best)
          best = total, bestdim = d, bestsingle = single;
      }
    }
    if (best >= 0) {
      lay->dim = bestdim;
      lay->single = bestsingle;
      lay->iblank = 0;
      readDims(bestdim);
      p->filedim = bestdim;
      return true;
    }
  }
  lay->dim = dim;
  lay->single = io->form >= 3 ? 1 : -1;
  lay->iblank = 0;
  if (!readDims(dim)) {
    P3HeadFail(p, fn, "Read dimensions");
    return false;
  }
  int64_t values = 0;
  for (int g = 0; g < p->ngrid; ++g) {
    const int64_t P = P3Points(p, g, false, size);
    if (P < 1 || p->nvar[g] < 1 || p->nvar[g] > size / P) {
      P3GridFail(p, fn, "Read dimensions", "dimensions", g);
      return false;
    }
    values += p->nvar[g] * P;
    if (!P3Fits(values, io->form, size)) {
      P3GridFail(p, fn, "Read dimensions", "values", g);
      return false;
    }
  }
  p->filedim = dim;
  return true;
}
