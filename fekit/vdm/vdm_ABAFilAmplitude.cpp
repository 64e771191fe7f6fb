// Amplitudes of the input-deck library: the named time curves of
// *AMPLITUDE and the lookup every amplitude reference goes through, which
// makes an empty curve for a name not defined yet.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void AbaAmpFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// The single point (0, 1) of an amplitude that is not a table.
void AbaAmpUnit(vis_TCurve* curve)
{
  const double t = 0.0, v = 1.0;
  vis_TCurveDef(curve, 0, 1);
  vis_TCurveSetPWLineardv(curve, 1, &t, &v);
}

}  // namespace

extern "C" {

void vdm_ABAFilFindTCurve(vdm_ABAFil* p, const char* name, const char* kind, int* id,
                          vis_TCurve** curve)
{
  *id = 0;
  *curve = nullptr;
  // Room for the longest name the card reader gives and the kind word, so
  // that no two names meet in one key.
  char key[VDM_ABAFIL_NAME + 32];
  std::snprintf(key, sizeof key, "%s-%s", name, kind);
  void* found = nullptr;
  vsy_DictionaryLookup(p->amplitude_names, key, &found);
  if (found) {
    *curve = static_cast<vis_TCurve*>(found);
    vis_TCurveGetId(*curve, id);
    return;
  }
  vis_TCurve* c = vis_TCurveBegin();
  if (!c) return AbaAmpFail(p);
  const int cid = p->numtcurve + 1;
  if (!vsy_hashtable::Enter(p->tcurves, cid, c)) {
    vis_TCurveEnd(c);
    return AbaAmpFail(p);
  }
  p->numtcurve = cid;
  vis_TCurveSetId(c, cid);
  char kept[81];
  std::snprintf(kept, sizeof kept, "%s", name);
  vis_TCurveSetName(c, kept);
  vsy_DictionaryInsert(p->amplitude_names, key, c);
  if (vis_TCurveError(c) || vsy_DictionaryError(p->amplitude_names)) return AbaAmpFail(p);
  *id = cid;
  *curve = c;
}

void vdm_ABAFil_Amplitude(vdm_ABAFil* p)
{
  vis_TCurve* curve = nullptr;
  int notable = -1;  // the parameter of a DEFINITION that is not tabular
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NAME", 4) == 0) {
      int id = 0;
      vdm_ABAFilFindTCurve(p, value, "AMPLITUDE", &id, &curve);
      if (!curve) return;
    } else if (std::strncmp(name, "IN", 2) == 0) {
      int status = 0;
      vdm_ABACardReaderOpenInput(p->reader, value, &status);
      if (status) return vdm_ABAFilReportError(p, 6, value);
    } else if (std::strncmp(name, "DEFI", 4) == 0) {
      if (std::strncmp(value, "TAB", 3) != 0) notable = i;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!curve) return;
  // A definition other than a table, wherever it stands on the card, makes
  // the single point once the name is known.
  if (notable >= 0) {
    AbaAmpUnit(curve);
    vdm_ABAFil_LogParamValue(p, notable);
    if (vis_TCurveError(curve)) AbaAmpFail(p);
    return;
  }
  std::vector<double> times, values;
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status == 3) vdm_ABAFil_LogDataLine(p);
    if (status != 2) break;
    const int n = vdm_ABAFilNumItems(p);
    for (int i = 0; i < n; i += 2) {
      times.push_back(vdm_ABAFilItemDouble(p, i + 1));
      values.push_back(vdm_ABAFilItemDouble(p, i + 2));
    }
  }
  // Without points the curve keeps none (as a forward reference left it).
  if (times.empty()) return;
  vis_TCurveDef(curve, 0, 1);
  vis_TCurveSetPWLineardv(curve, int(times.size()), times.data(), values.data());
  if (vis_TCurveError(curve)) AbaAmpFail(p);
}

}  // extern "C"
