#pragma once
// Kit-internal: the derived quantity of one point chosen by the data type of
// the result, shared by states and histories.

namespace vis_derive {

// Components of a result of the data type; 0 for a type states and histories do not hold.
int components(int datatype);

// The values of derive code for one point of a result of datatype with ncomp
// components stored at data (precision 2 float, else double); engstrain marks
// engineering shear strains of a symmetric tensor. out has room for nine
// values; a data type without derived quantities gives zeros.
void point(int prec, int datatype, int ncomp, int derive, int engstrain, const void* data,
           double* out);

}  // namespace vis_derive
