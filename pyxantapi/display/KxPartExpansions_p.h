// The surface passes hand the part's beams to the element-expansion pass: beam-only
// parts entirely, mixed parts the line polygons whose elements have a section.
#ifndef KXPARTEXPANSIONS_P_H
#define KXPARTEXPANSIONS_P_H

class KxColorLegend;
class KxDrawContext;
class KxElementExpansionManager;
class KxIntArray;
class KxPart;
class KxViewSettings;

// The expansion manager of the part's elements when its attributes expand elements;
// null otherwise.
KxElementExpansionManager* KxPartActiveExpansions(const KxPart& part);
// Whether a line polygon of this element is left to the expansions (it has an item of any
// kind; only beam sections are drawn).
bool KxPartElementIsExpanded(const KxElementExpansionManager* manager, int element);
// True when every polygon of the part has two nodes and the part has expansions: the
// expansion pass has then drawn it (coloured by the legend when there is one), and with
// the part's mesh and the manager's mesh switch a second time as outlines in the mesh
// colour.
bool KxPartDrawBeamOnlyPart(KxPart& part, KxDrawContext& dc, KxElementExpansionManager* manager,
                            const KxViewSettings* settings, const KxColorLegend* legend);
// The sections of a mixed part: every shown two-node polygon (of the list when given)
// whose element has a beam section, coloured by the legend when there is one, under the
// caller's lighting.
void KxPartDrawExpandedLines(KxPart& part, KxElementExpansionManager* manager,
                             const KxColorLegend* legend, const KxIntArray* polygons);

#endif
