#pragma once
/* What the model writers share about the kinds of elements that carry a
   value of their own rather than a section: point masses, scalar masses
   and bushes, and the numbers the writers give elements whose ids repeat.
   Internal to the writers. */
#include <vector>

#include "vis_FwtContract.h"

struct vis_Connect;
struct vis_EProp;
struct vis_GridFun;
struct vis_Model;

namespace vis_fwt {

/* The translational mass of a point-mass property (kind 13): its mass (value
   51), or that of its mass matrix (value 54, the lower triangle row by row)
   when the matrix gives the three translations one mass, M11 = M22 = M33.
   False, mass 0, when the property gives neither: a matrix of three
   different translational masses has no single mass to write. */
bool PointMass(vis_EProp* prop, double* mass);

/* Whether the property gives a mass matrix (value 54) rather than a mass. */
bool MassMatrix(vis_EProp* prop);

/* Whether a mass matrix gives terms beyond those a writer keeps: beyond its translational
   diagonal (M11, M22, M33), or with rotary true beyond its whole diagonal (the rotary
   inertias M44, M55, M66 kept too); false for a property of no matrix. */
bool MassMatrixBeyond(vis_EProp* prop, bool rotary);

/* The diagonal of the mass matrix a property gives in place of a mass (MassMatrix): the
   translational masses M11, M22, M33 and the rotary inertias M44, M55, M66; false, both
   left as they are, when it gives none. */
bool MassMatrixDiagonal(vis_EProp* prop, double mass[3], double inertia[3]);

/* Whether mass element index (kind 13) of the connectivity on property prop
   (NULL none) is a scalar mass: a mass between two scalar degrees of
   freedom or from one to ground, which a property naming its degrees of
   freedom (values 49, 50), a scalar point among its nodes (node kind 2) or
   its card name ("CMASS...", associations 31, 32) tells. A scalar mass acts
   in one degree of freedom: never a point mass in three directions. */
bool ScalarMass(vis_Connect* connect, int index, vis_EProp* prop);

/* The reasons of the notices of the decks whose mass element gives one mass in three
   directions (the Abaqus and keyword decks): the scalar masses and the mass matrices of three
   different masses they leave out, the mass matrices whose other terms they leave out. */
constexpr const char* kScalarMassesLeftOut =
    "scalar masses, of one degree of freedom, which the deck's mass element would give in "
    "three directions";
constexpr const char* kUnequalMassesLeftOut =
    "point masses of a mass matrix of three different translational masses, which the deck's "
    "mass element gives as one";
constexpr const char* kMassTermsLeftOut =
    "mass matrix(es) of coupling or rotary terms written by their translational mass alone "
    "(element ids)";

/* Whether spring-kind element index (kind 9) is a bush: special type 3, the
   stiffness given per direction of its own system (values 74, 75). */
bool Bush(vis_Connect* connect, int index);

/* The reference degrees of freedom of a model (restraint case 0 of table 2330, where the
   readers keep those a SUPORT card gives) that a writer of no card for them leaves out
   (never as restraints: they are no clamp): reported with code 0 under entry as "%d
   node(s) of reference degrees of freedom (SUPORT) left out, the file having no card for
   them: first id= %d"; nothing when the model gives none. */
void ReportSupports(vis_Model* model, vis_GridFun* gridfun, int nodeflag, const char* entry);

/* Whether restraint case id (table 2330) is that of the reference degrees of freedom, which
   a writer of no card for them passes over among its restraint sets (and counts with
   ReportSupports). */
constexpr bool SupportCase(int id)
{
  return id == 0;
}

/* The numbers a writer gives the model's elements: each its user id; where
   ids repeat (an element of the id of one before it, or of none), only the
   repeating elements get new numbers, the smallest that no element of the
   model holds, and the write says so for those of an id (Report). Elements
   of unique ids keep theirs. */
struct ElemNumbers {
  std::vector<int> ids;  // by element index, 1-based (ids[0] unused)
  Tally anew;
  /* Numbers the gridfun's elements; elemflag as vis_GridFunIdDups gives it
     (0: no id repeats, the ids stand as they are). */
  void Build(vis_GridFun* gridfun, int elemflag);
  /* The number of element index; index itself outside the model. */
  int Of(int index) const
  {
    return index > 0 && size_t(index) < ids.size() ? ids[size_t(index)] : index;
  }
  /* "%d element(s) numbered anew, their ids repeating an element's before
     them: first id= %d" with code 0 under entry, once; nothing when none. */
  void Report(const char* entry) const;
};

/* The number of element index: nums's where a write made them, else the user id (or the
   index, elemflag set) of the gridfun's element. */
int ElemNumber(const ElemNumbers* nums, vis_GridFun* gridfun, int elemflag, int index);

}  // namespace vis_fwt
