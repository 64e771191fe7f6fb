#ifndef VIS_TCURVE_H
#define VIS_TCURVE_H
/* vis_TCurve: a tabulated function of one argument, piecewise linear
   through points (t, f1 ... fnval), evaluated with an offset and divisor
   applied to the argument ((x - offset) / divisor), a shift and scale
   applied to the result (scale * (v - shift)), and linear extrapolation
   beyond the ends unless switched off. Solver readers give each curve an
   id by which load cases refer to it.

   Factors: 1 scale (1), 2 shift (0), 3 divisor (1, never 0), 4 offset (0).
   Parameters: 1 a real value (0.01), 2 the extrapolation flag (1), 3 an
   integer value (0); the curve itself reads only the flag.

   Failures store their code (vis_TCurveError reads and clears it) and
   report under the function's name. The point-list reads and writes
   (Indep, Dep, SetDep) report without storing. A curve without points
   cannot be evaluated or merged: such a call reports code 8 "npts= 0" and
   writes zeros (an evaluation) or changes nothing (a merge).
   vis_TCurveEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_TCurve vis_TCurve;

/* NULL after reporting "Creation Failure" (code 4) under "TCurve". */
vis_TCurve* vis_TCurveBegin(void);
void vis_TCurveEnd(vis_TCurve* p);
void vis_TCurveConstruct(vis_TCurve* p);
void vis_TCurveDestruct(vis_TCurve* p);
int vis_TCurveError(vis_TCurve* p);

/* Type 0 piecewise linear, 1 or 2 (stored; only type 0 answers the
   point-list calls), else code 2 "type= %d"; nval >= 1 else code 1
   "nval= %d" (the type is then already stored). Drops the points. */
void vis_TCurveDef(vis_TCurve* p, int type, int nval);
void vis_TCurveInq(vis_TCurve* p, int* type, int* nval);
void vis_TCurveSetId(vis_TCurve* p, int id);
void vis_TCurveGetId(vis_TCurve* p, int* id);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_TCurveSetName(vis_TCurve* p, const char* name);
void vis_TCurveGetName(vis_TCurve* p, char* name);
/* Type outside 1..4: code 2 "type= %d"; divisor 0: code 1 "type= 3". */
void vis_TCurveSetFactor(vis_TCurve* p, int type, float value);
void vis_TCurveSetFactord(vis_TCurve* p, int type, double value);
void vis_TCurveGetFactor(vis_TCurve* p, int type, float* value);
void vis_TCurveGetFactord(vis_TCurve* p, int type, double* value);
/* Type 1 only, else code 2 "type= %d". */
void vis_TCurveSetParamd(vis_TCurve* p, int type, double value);
/* Types 2 and 3, else code 2 "type= %d". */
void vis_TCurveSetParami(vis_TCurve* p, int type, int value);
void vis_TCurveGetParami(vis_TCurve* p, int type, int* value);
/* Lists the curve on the kit print stream. */
void vis_TCurvePrint(vis_TCurve* p);

/* Replaces every point: npts abscissae and npts * nval values in point
   order (npts >= 1, else code 1 "npts= %d"); the points are then sorted by
   abscissa, each carrying its values (equal abscissae in no set order). */
void vis_TCurveSetPWLinear(vis_TCurve* p, int npts, const float* t, const float* f);
void vis_TCurveSetPWLineardv(vis_TCurve* p, int npts, const double* t, const double* f);
/* ival 0: npts points with abscissae v and values 0, kept in the given
   order; ival 1..nval: value ival of points 1..npts from v (npts at most
   the curve's count). Code 1 "npts= %d" or "ival= %d". */
void vis_TCurveSetCompPWLinear(vis_TCurve* p, int npts, int ival, const float* v);
/* Type 0 only; another type leaves npts as it was. */
void vis_TCurveNumPoints(vis_TCurve* p, int* npts);
/* For the 1-based point numbers pts[0..n-1] (type 0 only): n < 1 gives
   code 1 "npts= %d", a number outside the points code 1 "pts[%d]= %d"
   after the entries before it. */
void vis_TCurveIndep(vis_TCurve* p, int n, const int* pts, float* t);
void vis_TCurveIndepdv(vis_TCurve* p, int n, const int* pts, double* t);
void vis_TCurveDep(vis_TCurve* p, int n, const int* pts, float* f);
void vis_TCurveDepdv(vis_TCurve* p, int n, const int* pts, double* f);
void vis_TCurveSetDep(vis_TCurve* p, int n, const int* pts, const float* f);
void vis_TCurveSetDepdv(vis_TCurve* p, int n, const int* pts, const double* f);
/* y[k * nval + j] = value j at x[k]. At an abscissa two points share, the
   left point's value holds. */
void vis_TCurveEval(vis_TCurve* p, int n, const float* x, float* y);
void vis_TCurveEvaldv(vis_TCurve* p, int n, const double* x, double* y);
/* 1 when the curve has exactly n points, each abscissa within 1e-12 of
   t[k]. */
void vis_TCurveEqualIndep(vis_TCurve* p, int n, const float* t, int* flag);
/* The points become the union of the curves' abscissae (a single-valued
   two-point constant curve gives only its first), each row the values of
   every curve in order there. The target must be of type 0 (code 8, empty
   message) and the curves' nval must add up to its own (code 8
   "num= %d"). */
void vis_TCurveMerge(vis_TCurve* p, int num, vis_TCurve* const* curves);

#ifdef __cplusplus
}
#endif

#endif
