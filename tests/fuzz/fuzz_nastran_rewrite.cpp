// NASTRAN decks of arbitrary bytes read by the kit's deck library and, when
// it takes them, written again by the bulk-data writer from the model the
// library holds; the deck written is read once more. Whatever the reader
// makes of the bytes, the writer must stay within its buffers and end its
// deck with ENDDATA.
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_NASFwt.h"

#include "FuzzFile.h"

#include <cstdint>
#include <string>

namespace {

void NasRewriteSilent(const char*, int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  vsy_ErrorSetFunc(NasRewriteSilent);
  static const std::string deck = fuzz::ScratchFile("nastran-rewrite") + ".bdf";
  static const std::string again = fuzz::ScratchFile("nastran-rewrite-out") + ".bdf";
  if (!fuzz::WriteScratch(deck, data, size)) return 0;
  vdm_NASFil* p = vdm_NASFilBegin();
  if (!p) return 0;
  vdm_NASFilSetMode(p, 4, 0);
  vdm_NASFilOpen(p, 0, deck.c_str(), 18);
  if (vdm_NASFilError(p) == 0 && p->connect) {
    vis_Model* model = vis_ModelBegin();
    vis_ModelSetObject(model, 2080, p->connect);
    if (p->csys) vis_ModelSetHashTable(model, 2100, p->csys);
    if (p->eprops) vis_ModelSetHashTable(model, 2300, p->eprops);
    if (p->mprops) vis_ModelSetHashTable(model, 2310, p->mprops);
    if (p->lcases) vis_ModelSetHashTable(model, 2320, p->lcases);
    if (p->rcases) vis_ModelSetHashTable(model, 2330, p->rcases);
    if (p->mcases) vis_ModelSetHashTable(model, 2550, p->mcases);
    if (p->sprops) vis_ModelSetList(model, 2280, p->sprops);
    vis_NASFwt* w = vis_NASFwtBegin();
    vis_NASFwtWriteModel(w, model, again.c_str());
    if (vis_NASFwtError(w) == 0) {
      const std::string out = testfiles::ReadBytes(again);
      if (out.size() < 8 || out.compare(out.size() - 8, 8, "ENDDATA\n") != 0) __builtin_trap();
      vdm_NASFil* q = vdm_NASFilBegin();
      if (q) {
        vdm_NASFilSetMode(q, 4, 0);
        vdm_NASFilOpen(q, 0, again.c_str(), 18);
        vdm_NASFilEnd(q);
      }
    }
    vis_NASFwtEnd(w);
    vis_ModelEnd(model);
  }
  vdm_NASFilEnd(p);
  return 0;
}
