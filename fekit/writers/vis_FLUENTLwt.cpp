// The Fluent case writer's life cycle and its case file: the grid comment, dimensions,
// declarations, one cell section per cell zone, one face section per face zone, the nodes
// and the zone names, all read from the zone model that Init built.
#include "vis_FLUENTLwt.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis_FLUENTLwt_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

namespace vis_fluentlwt_case {

using vis_fwt::Print;

void ClearCounts(vis_FLUENTLwt* p)
{
  p->planeaxis = 2;
  p->dim = 3;
  p->nc = p->nf = p->nn = p->zc = p->zf = 0;
  p->faceent = 3;
}

void CellSection(FILE* f, vis_FLUENTLwt* p, int z)
{
  int first = 0, last = 0, zonetype = 0, elemtype = 0;
  vis_FLUENTLwtCellZoneParam(p, z, &first, &last, &zonetype, &elemtype);
  if (elemtype != 0) {
    Print(f, "(12 (%x %x %x %x %x))\n", z, first, last, zonetype, elemtype);
  } else {
    Print(f, "(12 (%x %x %x %x %x)(\n", z, first, last, zonetype, elemtype);
    std::vector<int> types(size_t(last - first + 1));
    vis_FLUENTLwtCellZoneType(p, z, types.data());
    for (size_t k = 0; k < types.size(); ++k) {
      Print(f, "%d ", types[k]);
      if ((k + 1) % 10 == 0 || k + 1 == types.size()) std::fputc('\n', f);
    }
    std::fputs("))\n", f);
  }
  std::fputc('\n', f);
}

// Lines gathered in a text and written a block at a time: a face line is many short
// numbers, and a stream call for each would cost more than the numbers.
class Lines {
 public:
  explicit Lines(FILE* f) : m_file(f) {}
  ~Lines() { Flush(); }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  // "%x" followed by the separator.
  void Hex(int value, char separator)
  {
    char digits[16];
    int n = 0;
    unsigned v = static_cast<unsigned>(value);
    do {
      digits[n++] = "0123456789abcdef"[v & 15u];
      v >>= 4;
    } while (v);
    while (n) m_text.push_back(digits[--n]);
    if (separator) m_text.push_back(separator);
  }
  std::string* Text() { return &m_text; }
  void EndLine(const char* end)
  {
    m_text += end;
    if (m_text.size() >= (1u << 16)) Flush();
  }

 private:
  void Flush()
  {
    std::fwrite(m_text.data(), 1, m_text.size(), m_file);
    m_text.clear();
  }
  FILE* m_file;
  std::string m_text;
};

void FaceSection(FILE* f, vis_FLUENTLwt* p, int z)
{
  int first = 0, last = 0, bctype = 0, facetype = 0;
  vis_FLUENTLwtFaceZoneParam(p, z, &first, &last, &bctype, &facetype);
  Print(f, "(13 (%x %x %x %x %x)(\n", p->zc + z, first, last, bctype, facetype);
  const size_t count = size_t(last - first + 1);
  std::vector<int> counts(count);
  vis_FLUENTLwtFaceZoneType(p, z, counts.data());
  size_t total = 0;
  for (int n : counts) total += size_t(n);
  std::vector<int> nodes(total + 1), cell0(count), cell1(count);
  vis_FLUENTLwtFaceZone(p, z, nodes.data(), cell0.data(), cell1.data());
  const bool counted = facetype == 0 || facetype == 5;
  Lines out(f);
  size_t at = 0;
  for (size_t k = 0; k < count; ++k) {
    if (counted) out.Hex(counts[k], ' ');
    for (int i = 0; i < counts[k]; ++i) out.Hex(nodes[at++], ' ');
    out.Hex(cell0[k], ' ');
    out.Hex(cell1[k], 0);
    out.EndLine(k + 1 == count ? "))\n" : "\n");
  }
}

}  // namespace vis_fluentlwt_case

namespace vis_fluentlwt {

bool InitMesh(vis_FLUENTLwt* p, vis_Model* model)
{
  // A second Init replaces the zone model of the first.
  vis_FLUENTLwtTerm(p);
  void* gridfun = nullptr;
  void* connect = nullptr;
  vis_ModelGetObject(model, 2070, &gridfun);
  vis_ModelGetObject(model, 2080, &connect);
  if (!gridfun) {
    vsy_record::report(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_NULLOBJECT, "GridFun");
    return false;
  }
  p->gridfun = static_cast<vis_GridFun*>(gridfun);
  p->connect = static_cast<vis_Connect*>(connect);
  vis_GridFunNumber(p->gridfun, 1, &p->numnodes);
  vis_GridFunNumber(p->gridfun, 4, &p->numelems);
  p->zones = new (std::nothrow) vis_FLUENTLwtZones;
  if (!p->zones) {
    vsy_record::report(&p->status, "vis_FLUENTLwtInit", SYS_ERROR_MEMORY, "");
    return false;
  }
  if (!BuildMesh(p)) {
    // Nothing to zone: no cell survived (WriteModel then says so).
    vis_FLUENTLwtTerm(p);
    return false;
  }
  return true;
}

}  // namespace vis_fluentlwt

using namespace vis_fluentlwt_case;

extern "C" {

vis_FLUENTLwt* vis_FLUENTLwtBegin(void)
{
  vis_FLUENTLwt* p = static_cast<vis_FLUENTLwt*>(vsy_Malloc(sizeof(vis_FLUENTLwt)));
  vis_FLUENTLwtConstruct(p);
  return p;
}

void vis_FLUENTLwtConstruct(vis_FLUENTLwt* p)
{
  if (!p) return vsy_ErrorReport("FLUENTLwt", SYS_ERROR_MEMORY, "Creation Failure");
  p->status.ierr = 0;
  p->gridfun = nullptr;
  p->connect = nullptr;
  p->numnodes = p->numelems = 0;
  p->mesh = nullptr;
  p->zones = nullptr;
  ClearCounts(p);
}

void vis_FLUENTLwtDestruct(vis_FLUENTLwt* p)
{
  p->status.ierr = 0;
  // A zone model left by a caller that never ran Term is not lost with the object.
  vis_FLUENTLwtTerm(p);
}

void vis_FLUENTLwtEnd(vis_FLUENTLwt* p)
{
  if (!p) return;
  vis_FLUENTLwtDestruct(p);
  vsy_Free(p);
}

int vis_FLUENTLwtError(vis_FLUENTLwt* p)
{
  return vsy_record::takeError(&p->status);
}

void vis_FLUENTLwtTerm(vis_FLUENTLwt* p)
{
  vis_ConnectEnd(p->mesh);
  p->mesh = nullptr;
  delete p->zones;
  p->zones = nullptr;
  ClearCounts(p);
}

void vis_FLUENTLwtInit(vis_FLUENTLwt* p, vis_Model* model)
{
  if (vis_fluentlwt::InitMesh(p, model)) vis_fluentlwt::BuildZones(p);
}

void vis_FLUENTLwtWriteModel(vis_FLUENTLwt* p, vis_Model* model, const char* path)
{
  (void)model;
  const char* fn = "vis_FLUENTLwtWriteModel";
  if (!p->zones || p->nn == 0 || p->nc == 0)
    return vsy_record::report(&p->status, fn, SYS_ERROR_OPERATION, "No nodes or cells defined");
  // A face scan that stopped left no face sections: a file without them would be a case
  // whose cells have no faces, so none is made; Init's code tells why.
  if (p->zf == 0)
    return vsy_record::report(&p->status, fn, SYS_ERROR_OPERATION, "No faces defined");
  FILE* f = vis_fwt::OpenOutput(path, "w", fn, &p->status);
  if (!f) return;
  const int D = p->dim;
  std::fputs("(0 \"Grid:\")\n\n", f);
  Print(f, "(0 \"Dimensions:\")\n(2 %d)\n\n", D);
  Print(f, "(12 (0 1 %x 0))\n", p->nc);
  Print(f, "(13 (0 1 %x 0))\n", p->nf);
  Print(f, "(10 (0 1 %x 0 %d))\n\n", p->nn, D);
  for (int z = 1; z <= p->zc; ++z) CellSection(f, p, z);
  for (int z = 1; z <= p->zf; ++z) FaceSection(f, p, z);
  std::vector<double> xyz(size_t(p->nn) * size_t(D));
  vis_FLUENTLwtCoordsdv(p, xyz.data());
  Print(f, "\n(10 (1 1 %x 1 %d)(\n", p->nn, D);
  {
    Lines out(f);
    for (int n = 0; n < p->nn; ++n) {
      const double* x = &xyz[size_t(n) * size_t(D)];
      if (D == 2)
        vis_fwt::Format(out.Text(), "%16.9e %16.9e", x[0], x[1]);
      else
        vis_fwt::Format(out.Text(), "%16.9e %16.9e %16.9e", x[0], x[1], x[2]);
      out.EndLine(n + 1 == p->nn ? "))\n" : "\n");
    }
  }
  std::fputs("\n(0 \"Zones:\")\n", f);
  char name[256];
  for (int z = 1; z <= p->zc; ++z) {
    vis_FLUENTLwtCellZoneName(p, z, name);
    Print(f, "(45 (%d %s)())\n", z, name);
  }
  for (int z = 1; z <= p->zf; ++z) {
    vis_FLUENTLwtFaceZoneName(p, z, name);
    Print(f, "(45 (%d %s)())\n", p->zc + z, name);
  }
  vis_fwt::Close(f, path, fn, &p->status);
}

void vis_FLUENTLwtWrite(vis_FLUENTLwt* p, vis_Model* model, const char* path)
{
  vis_FLUENTLwtInit(p, model);
  const int init = vsy_record::takeError(&p->status);
  vis_FLUENTLwtWriteModel(p, model, path);
  vis_FLUENTLwtTerm(p);
  if (init) p->status.ierr = init;
}

}  // extern "C"
