#pragma once
// Kit-internal: the result datasets of a parsed Marc post-file part and their reads.
#include "vdm/vdm_MarcLib.h"

#include <stdint.h>

typedef struct vdm_Dataset vdm_Dataset;

// Declares the part's element-node and nodal results of every increment in file
// order, then the contact-body histories; 0 when memory ran out.
int vdm_MarcLib_DeclareResults(vdm_MarcLib* p);
// Fills data (lrec single-precision values, cleared by the caller) when ds is one of
// those datasets: 1, else 0. An interrupt stops after the current domain.
int vdm_MarcLib_ReadResult(vdm_MarcLib* p, vdm_Dataset* ds, int kind, int64_t lrec, void* data);
// Links every dataset that has an imaginary partner (its name with ".I" after the
// root) to it: Complex "Real" when the partner is "Imaginary", else "Magnitude".
void vdm_MarcLib_PairComplex(vdm_MarcLib* p);
// Sizes the part's element-read work buffers for the largest element its files
// describe (point records by the control blocks and descriptors, never more values
// than a file holds; point values by the widest group over the most points of a
// rule); 0 when memory ran out. Reads still grow them should an element need more.
int vdm_MarcLib_SizeWork(vdm_MarcLib* p);
