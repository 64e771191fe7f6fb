#pragma once
/* The rigid motion of display bodies in a displacement dataset just read:
 * every part instance shown as a display body moves with its reference nodes
 * instead of showing the displacements the database holds for its nodes. */

#include "vdm/vdm_ABALib.h"

#include <cstdint>

typedef struct vis_IdTran vis_IdTran;

/* Moves the display bodies in data, the buffer a nodal read of a displacement
 * dataset has filled: lrec words, stride values per node, floats or doubles as
 * the library's flag 0x2 says; a node's values start at (g - 1) * stride, or
 * at (c - 1) * stride with c the node's place in index when the dataset has a
 * "Link.Index" table (index not NULL). For each display body, in instance
 * order: with one reference node, the rotation is the node's rotation vector
 * (its values 3..5; none when stride is below 6); with three, the rotation
 * that carries the triad of the undeformed reference nodes onto the triad of
 * the displaced ones. Every node of the instance then gets the translation of
 * the first reference node plus the rotation of its offset from it, and its
 * other values become 0.
 *
 * A body whose reference nodes lie on one line (before or after the
 * displacement) keeps the values read, with 7 "Colinear reference nodes
 * detected" stored and reported under "vdm_ABALibReadDataset"; the other
 * bodies are still moved. A body whose reference nodes have no values in the
 * buffer is left as read, and nodes without values in it (missing from the
 * index, or beyond lrec) are not written. */
void vdm_odbMoveDisplayBodies(vdm_ABALib* p, int stride, vis_IdTran* index, int64_t lrec,
                              void* data);
