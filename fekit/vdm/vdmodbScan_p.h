#pragma once
/* The results scan of an open output database: every step in the database's
 * order with its step property, every frame of it with its values, and one
 * result dataset with its catalogue entry per field output the dataset read
 * can give back (node, face and edge, whole-element, element, element-node and
 * integration-point datasets, each complex part on its own or interleaved);
 * at the end the step properties are declared and the catalogue is handed to
 * the library. With the template switch (flag 0x80000) the second frame of a
 * step is the template of its later frames, which are not scanned: their
 * datasets are the template's, copied.
 *
 * An interruption at a step, a frame or an output stops the scan at once
 * without an error code: the model stays, the catalogue is not handed over
 * (the release ends it). Outputs of a data type the kit cannot hold, of no
 * known position, or whose name the name rule refuses define nothing. The
 * interface's errors pass to the caller's guard. */

#include "vdm/vdm_ABALib.h"

/* The scan; false when an interruption stopped it. */
bool vdm_odbScanSteps(vdm_ABALib* p);

/* The analysis class of a step's step property by its procedure text, and
 * the codes the datasets of the step get: analysis and solution (kept as
 * they were when no rule matches), the kind of frame values and the eigen
 * kind. */
int vdm_odbStepClass(const char* procedure);
void vdm_odbStepCodes(const char* procedure, int* anal, int* soltype, int* iglv, int* ieig);

/* The result datasets of the current frame copied from the step's template
 * frame (frametpl), with the ids id1 (step number) and id2 (frame index), the
 * step's eigen kind as category, the frame's times and titles, and entries
 * naming this frame; rotation-angle companions are numbered on so that each
 * dataset's link names its companion's clone. */
void vdm_odbCloneFrame(vdm_ABALib* p, int category, int id1, int id2);

/* Ends what the scan keeps beyond the open (the step properties); a second
 * call ends nothing. */
void vdm_odbScanRelease(vdm_ABALib* p);
