#pragma once
/* The reading of an output database's element results: one value set per
 * element (kind 2000), per element node (4000) and per integration point
 * (5116), and the rotation angles of their local systems (kinds -4, -5, -6:
 * three angles in degrees per value set).
 *
 * The positions read are those of the catalogue entry's range that the
 * field output's elements have values at (integration-point data only where
 * elements lack the position the kit keeps them at, never with flag 0x100);
 * a later position overwrites what an earlier one wrote. Element-node values
 * go to the node of the element they belong to (a node that appears twice
 * takes its values in order), values of one per element are spread over the
 * element's nodes, and with one value set per section-point slot each goes
 * to its slot.
 *
 * What is passed over, silently: a value whose element the model or the
 * read's offsets do not hold, or that is not requested; a value whose slot
 * the element's section points do not flag; a block of width 0, without the
 * array its kind needs, whose arrays are shorter than its labels say, or
 * whose value count is not a multiple of its element count; a local system
 * that holds no rotation; any value set that would not lie inside its
 * element's words. Failures: 4 "Allocation" under "vdm_ABALibReadDataset"
 * when the per-element positions cannot be had (the buffer stays as the
 * preparation left it). Errors of the database interface pass to the
 * guard. */

#include "vdm/vdmodbRead_p.h"

/* Reads the field outputs of a prepared read of kind 2000, 4000, 5116, -4,
 * -5 or -6 into its buffer; false, reading nothing, for another kind. */
bool vdm_odbReadElemValues(vdm_odbRead* r);
