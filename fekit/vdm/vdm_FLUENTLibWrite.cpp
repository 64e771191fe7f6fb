// The Fluent library's writing: the case file through the kit's case writer, which the
// library keeps with its zones, data files of result states written zone by zone for the
// same zones, and the zone queries that forward to the writer.
#include <algorithm>
#include <string>
#include <vector>

#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_FLUENTLib_p.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntDict.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FwtContract.h"

namespace vdm_fluentlibwrite {

using vis_fwt::Print;

// The writer, or NULL after "Model not open" under fn.
vis_FLUENTLwt* Writer(vdm_FLUENTLib* p, const char* fn)
{
  if (!p->writer) vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_OPERATION, "Model not open");
  return p->writer;
}

// The writer when zone is one of its cell (face) zones, else NULL after the report.
vis_FLUENTLwt* Zone(vdm_FLUENTLib* p, const char* fn, int zone, bool face)
{
  vis_FLUENTLwt* w = Writer(p, fn);
  if (!w) return nullptr;
  int num = 0;
  if (face)
    vis_FLUENTLwtNumFaceZone(w, &num);
  else
    vis_FLUENTLwtNumCellZone(w, &num);
  if (zone >= 1 && zone <= num) return w;
  vdm_LibFrameFailInt(&p->frame, fn, SYS_ERROR_VALUE, face ? "ifacezone= %d" : "icellzone= %d",
                      zone);
  return nullptr;
}

vis_FLUENTLwt* CellZone(vdm_FLUENTLib* p, const char* fn, int zone)
{
  return Zone(p, fn, zone, false);
}

vis_FLUENTLwt* FaceZone(vdm_FLUENTLib* p, const char* fn, int zone)
{
  return Zone(p, fn, zone, true);
}

// The step text of a result request's ids.
std::string StepText(int id1, int id2, int id3)
{
  std::string text;
  if (id1 == 0) return text;
  if (id2 == 0)
    vis_fwt::Format(&text, "%04d", id1);
  else if (id3 == 0)
    vis_fwt::Format(&text, "%04d_%04d", id1, id2);
  else
    vis_fwt::Format(&text, "%04d_%04d_%04d", id1, id2, id3);
  return text;
}

// Row index of the first field of the result type, -1 when none.
int FieldRow(int type)
{
  for (int i = 0; i < VDM_FLUENTLIB_NUMFIELD; ++i)
    if (vdm_FLUENTLibFieldTable[i].root == type) return i;
  return -1;
}

// The first three values of every cell of a zone, in the zone's cell order, looked up by the
// model element the cell came from. A vector written component by component reads them
// once for all its passes.
const std::vector<float>& ZoneValues(vis_FLUENTLwt* w, vis_State* state, int z, int count,
                                     std::vector<std::vector<float>>* cache)
{
  std::vector<float>& out = (*cache)[size_t(z - 1)];
  if (!out.empty()) return out;
  std::vector<int> elems(size_t(count) + 1);
  vis_FLUENTLwtCellZoneModelElem(w, z, elems.data());
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(state, &maxdat, &maxpts, &maxsects);
  std::vector<float> values(size_t(std::max(maxdat, 9)) + 1);
  out.resize(size_t(count) * 3);
  for (int k = 0; k < count; ++k) {
    std::fill(values.begin(), values.end(), 0.0f);
    vis_StateDataElem(state, elems[size_t(k)], values.data());
    std::copy(values.begin(), values.begin() + 3, out.begin() + std::ptrdiff_t(k) * 3);
  }
  return out;
}

// One block per cell zone of one field.
void ZoneBlocks(FILE* f, vis_FLUENTLwt* w, vis_State* state, int row, int pass, int dim,
                std::vector<std::vector<float>>* cache)
{
  const vdm_FLUENTLibField& field = vdm_FLUENTLibFieldTable[row];
  int zones = 0;
  vis_FLUENTLwtNumCellZone(w, &zones);
  cache->resize(size_t(std::max(zones, 0)));
  // A field of one component of a vector holds one value per cell; a whole vector as many as
  // the model has dimensions.
  const int comps = field.kind == -2 ? dim : field.kind == -3 ? 1 : field.ncomp;
  const size_t at = size_t(field.kind == -3 ? pass - 1 : 0);
  for (int z = 1; z <= zones; ++z) {
    int first = 0, last = 0, zonetype = 0, elemtype = 0;
    vis_FLUENTLwtCellZoneParam(w, z, &first, &last, &zonetype, &elemtype);
    const int count = last - first + 1;
    // A zone without cells has no values to give: a block would be a header without a body.
    if (count <= 0) continue;
    const std::vector<float>& values = ZoneValues(w, state, z, count, cache);
    Print(f, "\n(0 \"%s, domain 1, cell zone %d, %d cells\")\n", field.name, z, count);
    Print(f, "(300 (%d %d %d 0 1 %d %d)\n", field.id, z, comps, first, last);
    std::fputc('(', f);
    for (int k = 0; k < count; ++k) {
      const float* v = values.data() + size_t(k) * 3;
      if (field.kind == -2 && dim == 2)
        Print(f, " %e %e\n", double(v[0]), double(v[1]));
      else if (field.kind == -2)
        Print(f, " %e %e %e\n", double(v[0]), double(v[1]), double(v[2]));
      else
        Print(f, " %e\n", double(v[at]));
    }
    std::fputs("))\n", f);
  }
}

}  // namespace vdm_fluentlibwrite

using namespace vdm_fluentlibwrite;

extern "C" {

void vdm_FLUENTLibWriterEnd(vdm_FLUENTLib* p)
{
  if (p->writer) {
    vis_FLUENTLwtTerm(p->writer);
    vis_FLUENTLwtEnd(p->writer);
    p->writer = nullptr;
  }
  vsy_IntDictEnd(p->datafiles);
  p->datafiles = nullptr;
}

void vdm_FLUENTLibWriterInit(vdm_FLUENTLib* p, vis_Model* model)
{
  const char* fn = "vdm_FLUENTLibWriterInit";
  vdm_FLUENTLibWriterEnd(p);
  p->writer = vis_FLUENTLwtBegin();
  if (!p->writer) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  vis_FLUENTLwtInit(p->writer, model);
  if (const int code = vis_FLUENTLwtError(p->writer)) vdm_LibFrameFail(&p->frame, fn, code, "");
}

void vdm_FLUENTLibWriteModel(vdm_FLUENTLib* p, vis_Model* model)
{
  const char* fn = "vdm_FLUENTLibWriteModel";
  if (!vdm_LibFrameIsOpen(&p->frame, fn) || !p->state) return;
  // A library that read its file would write over the file it reads.
  if (p->frame.status != 2)
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FILE, "File not opened with VDM_STATUS_NEW");
  if (!p->writer) p->writer = vis_FLUENTLwtBegin();
  if (!p->writer) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  // Init replaces the zones of an earlier write; the first failure is the one kept.
  vis_FLUENTLwtInit(p->writer, model);
  int code = vis_FLUENTLwtError(p->writer);
  vis_FLUENTLwtWriteModel(p->writer, model, p->state->filename);
  const int written = vis_FLUENTLwtError(p->writer);
  if (!code) code = written;
  if (code) vdm_LibFrameFail(&p->frame, fn, code, "");
}

void vdm_FLUENTLibWriteState(vdm_FLUENTLib* p, vis_RProp* rprop, vis_State* state)
{
  const char* fn = "vdm_FLUENTLibWriteState";
  vis_FLUENTLwt* w = Writer(p, fn);
  if (!w || !p->state) return;
  if (!p->datafiles) p->datafiles = vsy_IntDictBegin();
  if (!p->datafiles) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  int type = 0, cplx = 0, hist = 0, id1 = 0, id2 = 0, id3 = 0, section = 0;
  vis_RPropGetType(rprop, &type);
  vis_RPropGetCplx(rprop, &cplx);
  vis_RPropGetHist(rprop, &hist);
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  if (hist || cplx) return;
  vis_StateGetSection(state, &section);
  if (section == 0) return;
  const std::string step = StepText(id1, id2, id3);
  const std::string path = std::string(p->state->prefix) + step + ".dat";
  int known = 0;
  vsy_IntDictLookup(p->datafiles, step.empty() ? "-" : step.c_str(), &known);
  // The first field of a step makes its file, which takes the place of one of that name
  // only when whole; a later one is added to it.
  vis_fwt::Status opened;
  FILE* f = vis_fwt::OpenOutput(path.c_str(), known ? "a+" : "w", fn, &opened);
  if (!f) {
    p->frame.ierr = opened.ierr;
    return;
  }
  // A failed write of a later field takes back what it added to the file, and only that.
  const long had = known ? vis_fwt::SizeOf(f) : -1;
  if (!known) {
    vsy_IntDictInsert(p->datafiles, step.empty() ? "-" : step.c_str(), 1);
    int cells = 0, faces = 0, nodes = 0;
    vis_FLUENTLwtNumEntities(w, &cells, &faces, &nodes);
    Print(f, "(0 \"Grid size:\")\n(33 (%d %d %d))\n\n", cells, faces, nodes);
    // The step goes into the file as its time step: without it every data file read back
    // beside the case would give its fields as step 1, and a later step would hide an
    // earlier one.
    if (id1 > 0) Print(f, "(37 ((time-step %d)))\n\n", id1);
  }
  int dim = 3;
  vis_FLUENTLwtDimension(w, &dim);
  const int row = FieldRow(type);
  if (row >= 0) {
    const int passes = vdm_FLUENTLibFieldTable[row].kind == -3 ? dim : 1;
    std::vector<std::vector<float>> cache;
    for (int pass = 1; pass <= passes; ++pass) {
      // The components of a vector come from consecutive rows of the table.
      const int r = vdm_FLUENTLibFieldTable[row].kind == -3 ? row + pass - 1 : row;
      if (r < VDM_FLUENTLIB_NUMFIELD) ZoneBlocks(f, w, state, r, pass, dim, &cache);
    }
  }
  // The disk may refuse the last bytes only at the close: a write counts once it is closed.
  vis_fwt::Status closed;
  if (!vis_fwt::Close(f, path.c_str(), fn, &closed, had > 0 ? had : -1))
    p->frame.ierr = closed.ierr;
}

void vdm_FLUENTLibGridDimension(vdm_FLUENTLib* p, int* dim)
{
  if (vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibGridDimension")) vis_FLUENTLwtDimension(w, dim);
}

void vdm_FLUENTLibGridSize(vdm_FLUENTLib* p, int* cells, int* faces, int* nodes)
{
  if (vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibGridSize"))
    vis_FLUENTLwtNumEntities(w, cells, faces, nodes);
}

void vdm_FLUENTLibNumCellZones(vdm_FLUENTLib* p, int* num)
{
  if (vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibNumCellZones")) vis_FLUENTLwtNumCellZone(w, num);
}

void vdm_FLUENTLibNumFaceZones(vdm_FLUENTLib* p, int* num)
{
  if (vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibNumFaceZones")) vis_FLUENTLwtNumFaceZone(w, num);
}

void vdm_FLUENTLibCellZoneParam(vdm_FLUENTLib* p, int zone, int* first, int* last, int* zonetype,
                                int* elemtype)
{
  if (vis_FLUENTLwt* w = CellZone(p, "vdm_FLUENTLibCellZoneParam", zone))
    vis_FLUENTLwtCellZoneParam(w, zone, first, last, zonetype, elemtype);
}

void vdm_FLUENTLibCellZoneType(vdm_FLUENTLib* p, int zone, int* types)
{
  if (vis_FLUENTLwt* w = CellZone(p, "vdm_FLUENTLibCellZoneType", zone))
    vis_FLUENTLwtCellZoneType(w, zone, types);
}

void vdm_FLUENTLibCellZoneName(vdm_FLUENTLib* p, int zone, char* name)
{
  if (vis_FLUENTLwt* w = CellZone(p, "vdm_FLUENTLibCellZoneName", zone))
    vis_FLUENTLwtCellZoneName(w, zone, name);
}

void vdm_FLUENTLibCellZoneId(vdm_FLUENTLib* p, int zone, int* id)
{
  if (vis_FLUENTLwt* w = CellZone(p, "vdm_FLUENTLibCellZoneId", zone))
    vis_FLUENTLwtCellZoneId(w, zone, id);
}

void vdm_FLUENTLibFaceZoneParam(vdm_FLUENTLib* p, int zone, int* first, int* last, int* bctype,
                                int* facetype)
{
  if (vis_FLUENTLwt* w = FaceZone(p, "vdm_FLUENTLibFaceZoneParam", zone))
    vis_FLUENTLwtFaceZoneParam(w, zone, first, last, bctype, facetype);
}

void vdm_FLUENTLibFaceZoneType(vdm_FLUENTLib* p, int zone, int* counts)
{
  if (vis_FLUENTLwt* w = FaceZone(p, "vdm_FLUENTLibFaceZoneType", zone))
    vis_FLUENTLwtFaceZoneType(w, zone, counts);
}

void vdm_FLUENTLibFaceZoneName(vdm_FLUENTLib* p, int zone, char* name)
{
  if (vis_FLUENTLwt* w = FaceZone(p, "vdm_FLUENTLibFaceZoneName", zone))
    vis_FLUENTLwtFaceZoneName(w, zone, name);
}

void vdm_FLUENTLibFaceZoneId(vdm_FLUENTLib* p, int zone, int* id)
{
  if (vis_FLUENTLwt* w = FaceZone(p, "vdm_FLUENTLibFaceZoneId", zone))
    vis_FLUENTLwtFaceZoneId(w, zone, id);
}

void vdm_FLUENTLibFaceZone(vdm_FLUENTLib* p, int zone, int* nodes, int* cell0, int* cell1)
{
  if (vis_FLUENTLwt* w = FaceZone(p, "vdm_FLUENTLibFaceZone", zone))
    vis_FLUENTLwtFaceZone(w, zone, nodes, cell0, cell1);
}

void vdm_FLUENTLibZoneFiles(vdm_FLUENTLib* p, FILE** files)
{
  vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibZoneFiles");
  if (!w) return;
  int zones = 0;
  vis_FLUENTLwtNumCellZone(w, &zones);
  // WriteState opens the data file of a step for each call and closes it before it returns.
  for (int z = 0; z < zones; ++z) files[z] = nullptr;
}

void vdm_FLUENTLibGridCoords(vdm_FLUENTLib* p, double* xyz)
{
  if (vis_FLUENTLwt* w = Writer(p, "vdm_FLUENTLibGridCoords")) vis_FLUENTLwtCoordsdv(w, xyz);
}

}  // extern "C"
