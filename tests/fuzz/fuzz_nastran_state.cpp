// A nodal result state added to a NASTRAN deck of arbitrary bytes: whatever
// the deck holds, the deck up to the insertion point stays as it was and the
// result ends with the new cards and "ENDDATA".
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_NASFwt.h"

#include "FuzzFile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void NasStateSilent(const char*, int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  vsy_ErrorSetFunc(NasStateSilent);
  static const std::string deck = fuzz::ScratchFile("nastran-state");
  if (!fuzz::WriteScratch(deck, data, size)) return 0;
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  vis_State* state = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();
  vis_NASFwt* w = vis_NASFwtBegin();
  if (c && model && state && rprop && w) {
    vis_ConnectDef(c, 2, 0);
    const float xyz[3] = {0, 0, 0};
    vis_ConnectSetCoords(c, 1, xyz);
    vis_ConnectSetCoords(c, 2, xyz);
    vis_ModelSetObject(model, 2080, c);
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    // The input's first byte picks a scalar, a vector or an element state.
    const int kind = size > 0 ? data[0] % 3 : 0;
    vis_StateDef(state, kind == 2 ? 1 : 2, kind == 2 ? 4 : 1, 0, kind == 1 ? 1 : 0);
    vis_StateSetObject(state, 2070, gridfun);
    const double v[3] = {1.5, -2, 3};
    vis_StateSetDatadv(state, 1, v);
    vis_RPropDef(rprop, kind == 2 ? 4 : 1, 0);
    vis_NASFwtWriteState(w, rprop, state, deck.c_str());
    if (vis_NASFwtError(w) == 0) {
      const std::string out = testfiles::ReadBytes(deck);
      const std::string in(reinterpret_cast<const char*>(data), size);
      if (out.size() < 8 || out.compare(out.size() - 8, 8, "ENDDATA\n") != 0) __builtin_trap();
      // Only the last ten bytes of the deck may have been replaced.
      const size_t kept = size > 10 ? size - 10 : 0;
      if (out.compare(0, kept, in, 0, kept) != 0) __builtin_trap();
    }
  }
  vis_NASFwtEnd(w);
  vis_RPropEnd(rprop);
  vis_StateEnd(state);
  vis_ModelEnd(model);
  vis_ConnectEnd(c);
  return 0;
}
