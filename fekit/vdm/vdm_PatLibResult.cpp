// The result files of the Patran library: a nodal or an elemental result file read onto the
// mesh SetConnect lent, its one dataset declared at Open and read record by record.
#include <cstdio>
#include <cstring>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_PatLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"

namespace {

const char* const kPatNodalFn = "vdm_PatLib_OpenNODAL";
const char* const kPatElementalFn = "vdm_PatLib_OpenELEMENTAL";
const char* const kPatReadFn = "vdm_PatLibReadDataset";

// The lent mesh's node (enttype 1) or element (4) user ids into the id table; its count.
int PatLentIds(vdm_PatLib* p, int enttype, vis_IdTran* ids)
{
  vis_Connect* mesh = p->frame.connect;
  int count = 0;
  vis_ConnectNumber(mesh, enttype, &count);
  vis_IdTranDef(ids, 0);
  for (int i = 1; i <= count; ++i) {
    int id = 0;
    if (enttype == 1)
      vis_ConnectNodeAssoc(mesh, 10, 1, &i, &id);
    else
      vis_ConnectElemAssoc(mesh, 10, 1, &i, &id);
    vis_IdTranSetId(ids, i, id);
  }
  return count;
}

// The next line, at most 80 characters of it, as title line k (empty at the end of the file).
void PatKeepLine(vdm_PatLib* p, int k)
{
  int end = 0, n = 0;
  vdm_PatLibioReadLine(&p->io, p->line, &end);
  while (!end && n < 80 && p->line[n] && p->line[n] != '\r' && p->line[n] != '\n') ++n;
  std::memcpy(p->title[k], p->line, size_t(n));
  p->title[k][n] = '\0';
}

// The subtitles after line 2, then the first record's position and the kept column count.
void PatReadSubtitles(vdm_PatLib* p)
{
  PatKeepLine(p, 1);
  PatKeepLine(p, 2);
  vdm_PatLibioTell(&p->io, &p->recordpos);
  p->recordline = p->io.lineno;
  p->keptcols = p->resultwidth < p->reqcols ? p->resultwidth : p->reqcols;
}

// The one dataset of the file, named and numbered by the id-offset setting.
void PatResultDeclare(vdm_PatLib* p, bool nodal, const char* text)
{
  vdm_LibFrame* f = &p->frame;
  int id1 = 1, id2 = 0;
  vdm_IdOffsetUpdate(f->idrule, f->idoffset, f->idfirst, &id1, &id2);
  vdm_Dataset* ds = nullptr;
  if (nodal)
    vdm_DatasetDefNodeResultBasic(p->quantity, 0, nullptr, nullptr, 0, 0, 0, 0, p->keptcols,
                                  f->numnode, id1, id2, 0, &ds);
  else
    vdm_DatasetDefElemResultBasic(p->quantity, 0, nullptr, nullptr, 0, 0, 0, 0, p->section,
                                  p->keptcols, f->numelem, id1, id2, 0, &ds);
  if (!ds) return vdm_LibFrameFail(f, nodal ? kPatNodalFn : kPatElementalFn, SYS_ERROR_MEMORY, "");
  vdm_DatasetSetDataSource(ds, p->filename);
  vdm_LibraryAdoptDataset(p->library, ds);
  vdm_PatLib_CountDatasets(p);
  char progress[VDM_LIBFRAME_TEXT + 1100];
  std::snprintf(progress, sizeof progress, text, p->filename);
  vdm_PatLib_Progress(p, progress);
}

// Reads the records into data, K values per entity, by the column map in force.
void PatReadRecords(vdm_PatLib* p, float* data, int64_t lrec, bool nodal)
{
  const int count = nodal ? p->resultcount : p->frame.numelem;
  const int K = p->keptcols;
  const int nwidth = p->resultwidth;
  if (K < 1 || lrec < int64_t(K) * (nodal ? p->frame.numnode : p->frame.numelem)) return;
  vdm_PatLibioSeek(&p->io, p->recordpos, p->recordline);
  vis_IdTran* ids = nodal ? p->nodeids : p->elemids;
  for (int i = 0; i < count; ++i) {
    if (i % 1000 == 0) {
      char text[VDM_LIBFRAME_TEXT + 1100];
      std::snprintf(text, sizeof text, nodal ? "node %d file %s" : "element %d file %s", i + 1,
                    p->filename);
      if (vdm_PatLib_Progress(p, text)) return;
    }
    int id = 0, shape = 0, end = 0;
    if (nodal)
      vdm_PatLibioReadNodalRecord(&p->io, nwidth, &id, p->record, &end);
    else
      vdm_PatLibioReadElementalRecord(&p->io, nwidth, &id, &shape, p->record, &end);
    // A file that ends early leaves the entities it does not reach undefined; a record whose
    // last line it cuts is not taken.
    if (vdm_PatLib_FailBadField(p, kPatReadFn, nodal ? "NODE RECORD" : "ELEMENT RECORD") || end)
      return;
    int index = 0;
    vis_IdTranIndex(ids, id, &index);
    if (index < 1)
      return vdm_LibFrameFailInt(&p->frame, kPatReadFn, SYS_ERROR_VALUE,
                                 nodal ? "Undefined node= %d" : "Undefined element= %d", id);
    float* row = data + int64_t(index - 1) * K;
    for (int j = 0; j < K; ++j) {
      // A column beyond the record's width has no value: it stays undefined.
      const int col = p->colmap[j];
      if (col >= 1 && col <= nwidth) row[j] = p->record[col - 1];
    }
  }
}

}  // namespace

void vdm_PatLib_OpenNODAL(vdm_PatLib* p)
{
  vdm_LibFrame* f = &p->frame;
  if (!f->connect || !f->connectlent)
    return vdm_LibFrameFail(f, kPatNodalFn, SYS_ERROR_FORMAT, "Nodal not appended");
  f->numnode = PatLentIds(p, 1, p->nodeids);
  f->numelem = 0;
  vdm_PatLibioRewind(&p->io);
  PatKeepLine(p, 0);
  int nnodes = 0, maxnod = 0, ndmax = 0, nwidth = 0, end = 0;
  double defmax = 0.0;
  vdm_PatLibioReadNodalHeader(&p->io, &nnodes, &maxnod, &defmax, &ndmax, &nwidth, &end);
  if (vdm_PatLib_FailBadField(p, kPatNodalFn, "HEADER")) return;
  // Writers leave the highest node id and the id of the largest value 0: nothing reads them.
  if (end || nnodes < 1 || maxnod < 0 || ndmax < 0 || nwidth < 1 || nwidth > VDM_PATLIB_MAXCOLS)
    return vdm_LibFrameFail(f, kPatNodalFn, SYS_ERROR_FORMAT, "Initial file check");
  if (nnodes > f->numnode)
    return vdm_LibFrameFail(f, kPatNodalFn, SYS_ERROR_OPERATION, "Incompatible model");
  p->resultcount = nnodes;
  p->resultwidth = nwidth;
  PatReadSubtitles(p);
  PatResultDeclare(p, true, "node file %s");
}

void vdm_PatLib_OpenELEMENTAL(vdm_PatLib* p)
{
  vdm_LibFrame* f = &p->frame;
  if (!f->connect || !f->connectlent)
    return vdm_LibFrameFail(f, kPatElementalFn, SYS_ERROR_FORMAT, "Elemental not appended");
  f->numelem = PatLentIds(p, 4, p->elemids);
  f->numnode = 0;
  vdm_PatLibioRewind(&p->io);
  PatKeepLine(p, 0);
  int nwidth = 0, end = 0;
  vdm_PatLibioReadElementalHeader(&p->io, &nwidth, &end);
  if (vdm_PatLib_FailBadField(p, kPatElementalFn, "HEADER")) return;
  if (end || nwidth < 1 || nwidth > VDM_PATLIB_MAXCOLS)
    return vdm_LibFrameFail(f, kPatElementalFn, SYS_ERROR_FORMAT, "Initial file check");
  p->resultcount = 0;
  p->resultwidth = nwidth;
  PatReadSubtitles(p);
  PatResultDeclare(p, false, "element file %s");
}

void vdm_PatLib_ReadResultDataset(vdm_PatLib* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  int64_t lrec = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  // Entities the file gives no record read back undefined, whatever mode 1 says.
  vdm_DatasetDataInit(data, lrec, 2, 1);
  PatReadRecords(p, static_cast<float*>(data), lrec, p->resulttype == 1 || p->resulttype == 2);
}
