// The dataset read of an open output database, behind the bridge's guarded entry: the
// buffer is prepared from the dataset's header, model datasets come from the kit objects
// the open built, and the parameter text takes the job's creation time from the database.
// Errors of the database interface are thrown on to the guard.
#include "vdm/vdmodb_p.h"
#include "vdm/vdmodbHistory_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kHollerith = 1013;

void ReadHollerith(vdm_ABALib* p, int64_t lrec, void* data)
{
  std::string time, date;
  vdm_odbSplitCreationTime(p->odbf.odb->jobCreationTime(), &time, &date);
  vdm_ModelParams params{};
  params.title = p->title;
  params.program = p->odbf.versionword1;
  params.release = p->odbf.version;
  params.time = time.c_str();
  params.date = date.c_str();
  vdm_ReadParamsDataset(&params, kHollerith, lrec, data);
}

}  // namespace

void vdm_odbSplitCreationTime(const std::string& text, std::string* time, std::string* date)
{
  // Words are cut at blanks only, as the text after the last blank is.
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
  *time = word(3);
  const std::size_t blank = text.find_last_of(' ');
  *date = word(1) + " " + word(2) + " " + text.substr(blank == std::string::npos ? 0 : blank + 1);
}

void vdm_odbReadDataset(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets)
{
  vdm_Dataset* ds = nullptr;
  if (p->library) vdm_LibraryGetDataset(p->library, idst, &ds);
  // A library closed under the read, or opened for writing, has nothing to read from.
  if (!ds || !p->odbf.odb) return;
  int64_t lrec = 0;
  int type = 0, kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  vdm_DatasetDataInit(data, lrec, type, 0);
  vdm_ModelObjects objects{};
  objects.connect = p->connect;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dblprec, data, &handled);
  if (handled) return;
  if (kind == kHollerith) return ReadHollerith(p, lrec, data);
  if (vdm_odbReadHistory(p, ds, ncols, cols, data, offsets)) return;
  // The integer parameters, index lists, history curves and field outputs come here.
}
