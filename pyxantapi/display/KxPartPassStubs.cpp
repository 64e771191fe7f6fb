// Passes that the part's draw calls but that do not draw anything yet. Each body moves to
// its own file when the pass is written.
#include "KxPart.h"

#include "KxDrawContext.h"

void KxPart::DrawVectors(KxDrawContext&, const KxColorLegend*) {}

void KxPart::DrawHighlights(KxDrawContext&, const KxViewSettings*) {}

void KxPart::DrawElementExpansions(KxDrawContext&, KxElementExpansionManager*,
                                   const KxViewSettings*, const KxColorLegend*)
{}
