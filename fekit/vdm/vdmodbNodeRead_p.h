#pragma once
/* The field-output readers of nodal results (kind 3000), results on element
 * faces (-7) and edges (-8) and one value set per element (-2), on the read's
 * prepared state.
 *
 * Nodal values go to the node's place in the dataset's entity list or to its
 * global number, face and edge values to consecutive value sets in the order
 * they come in (the order the dataset's face or edge list was made in), and
 * whole-element values to the element's per-entity offset. Column reads of
 * nodes and elements place the requested entities only. After a nodal read of
 * displacements, the display bodies of the database are moved rigidly with
 * their reference nodes.
 *
 * Values that cannot be placed are passed over, never written elsewhere: an
 * entity missing from the dataset's entity list or offsets, a value set that
 * would run past the record, a block of width 0 or whose value count is not a
 * whole number of values per label, a face code that names no face or edge.
 * Errors of the database interface (an output the frame does not have) are
 * thrown to the read's guard. */

struct vdm_odbRead;

/* Reads the dataset when its kind is one of the four: true when it was (the
 * buffer holds what the frame has), false for another kind. */
bool vdm_odbReadNodeKinds(vdm_odbRead* r);
