/*
 * Appends one result state to a bulk-data deck already on disk, as TEMP cards for one value per
 * node or FORCE cards for three. The insertion point is found from the deck's tail, the new cards
 * overwrite the closing ENDDATA, and that line is written again after them. The object lookup and
 * the seek come before the first write, so a failure there leaves the deck's bytes alone. The set
 * counter lives in the writer record and carries over from call to call.
 */
#include "writers/vis_NASFwt.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vdm/vdm_DatasetName.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

using vis_nasfwt::CardPrint;

namespace {

constexpr const char* kNasStateEntry = "vis_NASFwtWriteState";

void ReportPath(vis_NASFwt* p, const char* path)
{
  vis_fwt::ReportPath(path, kNasStateEntry, &p->status);
}

// Where the new cards go: at the deck's closing "ENDDATA" when it stands in
// its last ten bytes (within the first nine of them), else at its end.
long InsertionPoint(FILE* f)
{
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  if (size < 0) return -1;
  const long n = size < 10 ? size : 10;
  char tail[10] = {0};
  if (n > 0) {
    std::fseek(f, size - n, SEEK_SET);
    if (std::fread(tail, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) return size;
  }
  // In a 1000-byte deck ending in "ENDDATA\n" the tail starts at 990 and the match is at k = 2,
  // giving 992; with "\r\n" it is k = 1, giving 991.
  for (long k = 0; k + 7 <= n - 1; ++k)
    if (std::memcmp(tail + k, "ENDDATA", 7) == 0) return size - n + k;
  return size;
}

// A string set under value 9 wins; otherwise the text is built from the dataset type and its
// qualifiers.
std::string Label(vis_RProp* rprop)
{
  char text[512] = "";
  int flag = 0;
  vis_RPropValueFlag(rprop, 9, &flag);
  if (flag) {
    vis_RPropValueString(rprop, 9, text);
    text[sizeof text - 1] = '\0';
    return text;
  }
  int type = 0, nqua = 0, iqua[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  char cqua[260] = "";
  vis_RPropGetType(rprop, &type);
  vis_RPropGetQual(rprop, &nqua, iqua, cqua);
  cqua[sizeof cqua - 1] = '\0';
  if (nqua < 0) nqua = 0;
  // iqua has room for eight qualifiers, so a larger count would send the text builder past its
  // end.
  if (nqua > 8) nqua = 8;
  vdm_DatasetContentsText(type, nqua, iqua, cqua, text);
  text[sizeof text - 1] = '\0';
  return text;
}

}  // namespace

void vis_NASFwtWriteState(vis_NASFwt* p, vis_RProp* rprop, vis_State* state, const char* path)
{
  vis_nasfwt::KeepPath(p, path);
  // "rb+" keeps the existing contents, and binary mode makes the offsets plain byte counts.
  FILE* f = vis_fwt::OpenOutput(path, "rb+", kNasStateEntry, &p->status);
  if (!f) return;
  const long at = InsertionPoint(f);
  void* gridfun = nullptr;
  // A null state leaves gridfun null and so ends in the same error as a state without the object.
  if (state) vis_StateGetObject(state, 2070, &gridfun);
  if (!gridfun) {
    vis_fwt::Abandon(f);
    return vsy_record::report(&p->status, kNasStateEntry, SYS_ERROR_NULLOBJECT, "GridFun");
  }
  // Besides placing the cards, this seek is what C requires between reading and writing on one
  // update stream.
  if (at < 0 || std::fseek(f, at, SEEK_SET) != 0) {
    vis_fwt::Abandon(f);
    return ReportPath(p, path);
  }
  p->file = f;
  p->gridfun = static_cast<vis_GridFun*>(gridfun);
  int nument = 0, parent = 0, child = 0, datatype = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &datatype);
  if (parent == 1) {
    // The number is used up even when no card follows: a counter at 4 makes this state set 5.
    const int set = ++p->maxtempset;
    int comps = 0;
    vdm_DatasetDataTypeNumValues(datatype, &comps);
    const std::string label = vis_fwt::LineText(Label(rprop).c_str(), 0, nullptr);
    if (comps == 1) CardPrint(f, "$          Node scalar, %s\n", label.c_str());
    if (comps == 3) CardPrint(f, "$          Node vector, %s\n", label.c_str());
    for (int i = 1; (comps == 1 || comps == 3) && i <= nument; ++i) {
      int stat = 0;
      vis_StateDataStat(state, 1, &i, &stat);
      if (!stat) continue;
      double v[16] = {0};
      vis_StateDatadv(state, 1, &i, v);
      int id = 0;
      vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &i, &id);
      if (comps == 1) {
        CardPrint(f, "TEMP*   %16d%16d", set, id);
        vis_NASFwtWriteReal16(f, 0, v[0], 1);
      } else {
        // System 0 and scale 1.0 let the three components on the continuation line stand as the
        // force itself.
        CardPrint(f, "FORCE*  %16d%16d%16d%16f\n", set, id, 0, 1.0);
        std::fputs("*       ", f);
        vis_NASFwtWriteReals16(f, 0, 3, v, 1);
      }
    }
  }
  std::fputs("ENDDATA\n", f);
  // What stood behind the old "ENDDATA" (line ends, blanks) is cut off, so
  // that no stale bytes follow the deck's new end.
  const long end = std::ftell(f);
  // The flush must come first, or bytes still buffered could land after the file was cut.
  const bool cut =
      std::fflush(f) == 0 && (end < 0 || ftruncate(fileno(f), static_cast<off_t>(end)) == 0);
  p->file = nullptr;
  // A failed write puts the deck back as it was: cut where the states went in, its end
  // line written again.
  static const char kDeckEnd[] = "ENDDATA\n";
  if (vis_fwt::Close(f, path, kNasStateEntry, &p->status, at, kDeckEnd) && !cut) {
    ReportPath(p, path);
    vis_fwt::Discard(path, at, kDeckEnd);
  }
}
