#pragma once
/* History output of an output database: per step, the time (or frequency)
 * series of single quantities at nodes, elements, integration points and the
 * whole model, read completely during the open and kept in time curves; the
 * history datasets defined from them; and their values served to the
 * dataset read.
 *
 * The step catalogue (histcat, by step number) is a vsy_PropSet of up to
 * four dictionaries made at first need: "Node", "Elem" and "Model" from a
 * history dataset name to its entry, "Time" from an axis dataset name to the
 * vis_TCurve holding the axis as its abscissa (its id the axis number). An
 * entry is a vsy_PropSet: "hash" (node and element entries: entity number ->
 * vis_TCurve) or "data" (whole-model entries: the curve), "ntyp", "ncmp",
 * "ieig", "iglv", "ntim", "dtname", "stname", "cplx" (0 real, 1 complex with
 * the interleave switch or the real part of a pair, 3 the imaginary part)
 * and, in the real part of a pair, "cplxds" naming the imaginary entry. A
 * curve has one ordinate column per component, two with the interleave
 * switch (real and imaginary alternating). Everything belongs to the
 * catalogue and ends with vdm_odbHistoryRelease.
 *
 * Nothing here reports errors of its own: regions naming no instance, node
 * or element, positions without history, outputs without points and series
 * that do not fit the curve already filed under their name are passed over.
 * The interface's errors, but those of counting a step's regions, pass to
 * the caller's guard. */

#include "vdm/vdm_ABALib.h"

#include <cstdint>

typedef struct vdm_Dataset vdm_Dataset;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vis_IdTran vis_IdTran;

namespace odbapi {
class Step;
}

/* Files the history output of step stepnum (from 1) in its catalogue,
 * declaring the time axes ("HIST.TIME.T:%d[:%d]", "HIST.FREQUENCY.T:%d[:%d]"
 * when iglv is 2) into the results catalogue and the step-index sets
 * ("HIST.STEP.T:%d") into the library. ieig and iglv are the step's eigen
 * kind and frame-value kind, kept in every entry. A step whose regions
 * cannot be counted, or that has none, gets no catalogue. */
void vdm_odbStepHistory(vdm_ABALib* p, const odbapi::Step& step, int stepnum, int ieig, int iglv);

/* Defines the datasets of one history dictionary of step stepnum into the
 * results catalogue: enttype 1 nodes, 4 elements (with indx, the scratch id
 * table and the index counter: the "HIST.NODE.T:%d" or "HIST.ELEM.T:%d"
 * index datasets, shared where the entity lists are equal), 0 the whole
 * model (indx, scratch and counter NULL). Complex entries get "Complex"
 * and, for a pair, "Link.Complex" on the real part. */
void vdm_odbHistoryDatasets(vdm_ABALib* p, vsy_Dictionary* hist, vsy_Dictionary* indx, int enttype,
                            vis_IdTran* scratch, int* counter, int stepnum);

/* The history datasets of every step with a catalogue, in step order: its
 * node, element and whole-model dictionaries. */
void vdm_odbDefineHistory(vdm_ABALib* p);

/* Serves a read of the history kinds (the locator's position code, or the
 * dataset's kind without one): 5102 step-index sets, 5101 time axes, 5100
 * whole-model, 3100 node and 2100 element histories; 0 for any other kind,
 * which is left to the caller. The buffer has been zeroed for the record
 * length; with mode 1 the values that no curve gives stay undefined. A
 * column read (ncols > 0) of a node or element history packs the curves of
 * the requested entities (ids of its "Link.Index" list) in request order,
 * offsets[i] their starts (-1 for an entity without a curve) and
 * offsets[ncols] the words written; the other kinds are returned whole and
 * offsets[0] stays -2. No write goes past the record length. */
int vdm_odbReadHistory(vdm_ABALib* p, vdm_Dataset* ds, int ncols, const int* cols, void* data,
                       int64_t* offsets);

/* Ends the catalogues with their entries and curves and the step-index
 * sets; a second call ends nothing. */
void vdm_odbHistoryRelease(vdm_ABALib* p);
