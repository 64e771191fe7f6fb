// Adaptive exact in-sphere test of five points in space. The exact stage
// holds about 180 KB of local expansions: it must not run on a thread with
// a small stack (the main thread and the pool's workers have megabytes).
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <cmath>

namespace vsy_pred {

// Returns m1*z1 + m2*z2 + m3*z3 as an expansion in k. The arrays fit minors of up to 4 components:
// scaling doubles that to 8, two parts sum to 16, and the third brings k to at most 24. Callers
// pass a negated z where the cofactor has a minus, so no minor has to be negated.
int Cofactor(vsy_Pred* p, const double* m1, int l1, double z1, const double* m2, int l2, double z2,
             const double* m3, int l3, double z3, double* k)
{
  double t8a[8], t8b[8], t8c[8], t16[16];
  const int a = vsy_PredScaleExpansion(p, l1, m1, z1, t8a);
  const int b = vsy_PredScaleExpansion(p, l2, m2, z2, t8b);
  const int c = vsy_PredScaleExpansion(p, l3, m3, z3, t8c);
  const int ab = vsy_PredExpansionSum(a, t8a, b, t8b, t16);
  return vsy_PredExpansionSum(c, t8c, ab, t16, k);
}

// Fills q[i] with the exact 3x3 x, y, z determinants of the four points other than pts[i],
// combined into one 4x4 minor with a column of ones. It works on the raw coordinates, not on
// differences, so no rounding enters before the exact products. Both exact stages, in-sphere and
// 4D orientation, start from these five minors.
void QuadMinors(vsy_Pred* p, const double* const pts[5], double q[5][96], int qlen[5])
{
  const double *pa = pts[0], *pb = pts[1], *pc = pts[2], *pd = pts[3], *pe = pts[4];
  double ab[4], bc[4], cd[4], de[4], ea[4], ac[4], bd[4], ce[4], da[4], eb[4];
  ProductDiff(p, pa[0], pb[1], pb[0], pa[1], ab);
  ProductDiff(p, pb[0], pc[1], pc[0], pb[1], bc);
  ProductDiff(p, pc[0], pd[1], pd[0], pc[1], cd);
  ProductDiff(p, pd[0], pe[1], pe[0], pd[1], de);
  ProductDiff(p, pe[0], pa[1], pa[0], pe[1], ea);
  ProductDiff(p, pa[0], pc[1], pc[0], pa[1], ac);
  ProductDiff(p, pb[0], pd[1], pd[0], pb[1], bd);
  ProductDiff(p, pc[0], pe[1], pe[0], pc[1], ce);
  ProductDiff(p, pd[0], pa[1], pa[0], pd[1], da);
  ProductDiff(p, pe[0], pb[1], pb[0], pe[1], eb);

  double abc[24], bcd[24], cde[24], dea[24], eab[24], abd[24], bce[24], cda[24], deb[24], eac[24];
  // Pair minors are stored in one direction, so the sign of z depends on the order needed: abc
  // takes ac with -pb[2], while cda takes the same ac with +pd[2]. abd takes da, which is minus
  // ad, and so has plus signs throughout.
  const int abclen = Cofactor(p, bc, 4, pa[2], ac, 4, -pb[2], ab, 4, pc[2], abc);
  const int bcdlen = Cofactor(p, cd, 4, pb[2], bd, 4, -pc[2], bc, 4, pd[2], bcd);
  const int cdelen = Cofactor(p, de, 4, pc[2], ce, 4, -pd[2], cd, 4, pe[2], cde);
  const int dealen = Cofactor(p, ea, 4, pd[2], da, 4, -pe[2], de, 4, pa[2], dea);
  const int eablen = Cofactor(p, ab, 4, pe[2], eb, 4, -pa[2], ea, 4, pb[2], eab);
  const int abdlen = Cofactor(p, bd, 4, pa[2], da, 4, pb[2], ab, 4, pd[2], abd);
  const int bcelen = Cofactor(p, ce, 4, pb[2], eb, 4, pc[2], bc, 4, pe[2], bce);
  const int cdalen = Cofactor(p, da, 4, pc[2], ac, 4, pd[2], cd, 4, pa[2], cda);
  const int deblen = Cofactor(p, eb, 4, pd[2], bd, 4, pe[2], de, 4, pb[2], deb);
  const int eaclen = Cofactor(p, ac, 4, pe[2], ce, 4, pa[2], ea, 4, pc[2], eac);

  // (first pair) - (second pair).
  auto quad = [](const double* t1, int l1, const double* t2, int l2, const double* t3, int l3,
                 const double* t4, int l4, double* out) {
    // Triples have up to 24 components, so a pair needs 48 and the result 96, the row size of q.
    double s1[48], s2[48];
    const int s1len = vsy_PredExpansionSum(l1, t1, l2, t2, s1);
    const int s2len = vsy_PredExpansionSum(l3, t3, l4, t4, s2);
    // Flipping the sign of the components negates an expansion exactly, which turns the next sum
    // into a subtraction.
    for (int i = 0; i < s2len; ++i) s2[i] = -s2[i];
    return vsy_PredExpansionSum(s1len, s1, s2len, s2, out);
  };
  // q[0] is (cde + bce) - (deb + bcd), four triples without a. The rows below follow by the cyclic
  // step a to b to c to d to e to a, and the signs hold just for that order.
  qlen[0] = quad(cde, cdelen, bce, bcelen, deb, deblen, bcd, bcdlen, q[0]);
  qlen[1] = quad(dea, dealen, cda, cdalen, eac, eaclen, cde, cdelen, q[1]);
  qlen[2] = quad(eab, eablen, deb, deblen, abd, abdlen, dea, dealen, q[2]);
  qlen[3] = quad(abc, abclen, eac, eaclen, bce, bcelen, eab, eablen, q[3]);
  qlen[4] = quad(bcd, bcdlen, abd, abdlen, cda, cdalen, abc, abclen, q[4]);
}

}  // namespace vsy_pred

namespace vsy_pred_insphere {

using namespace vsy_pred;

// ((K x) sx + (K y) sy) + (K z) sz with s = sign * (x, y, z): the cofactor
// times the point's lift. N is the length of one scaled part.
template <int N>
int LiftTerm(vsy_Pred* p, const double* k, int klen, const double v[3], double sign, double* out)
{
  // klen must not exceed N / 4. With N = 96 a 24-component cofactor grows to 48 in t and 96 in a
  // part; xy then needs 192 and out 3 * N = 288.
  double t[N / 2], parts[3][N], xy[2 * N];
  int len[3];
  for (int i = 0; i < 3; ++i) {
    const int tlen = vsy_PredScaleExpansion(p, klen, k, v[i], t);
    // Scaling twice squares the coordinate without ever rounding the square. With v[i] = 3 and
    // sign = -1, k becomes 3k and then -9k.
    len[i] = vsy_PredScaleExpansion(p, tlen, t, sign * v[i], parts[i]);
  }
  const int xylen = vsy_PredExpansionSum(len[0], parts[0], len[1], parts[1], xy);
  return vsy_PredExpansionSum(xylen, xy, len[2], parts[2], out);
}

extern "C" {

// Positive when pe lies inside the sphere, provided vsy_PredOrient3dFast(pa, pb, pc, pd) is
// positive; swapping two of the four flips the sign. With pa to pd at (1,0,0), (0,1,0), (0,0,1),
// (-1,0,0) and pe at the origin, det is 2. vsy_PredOrient3d swaps its first two arguments, so it
// has the opposite sign.
double vsy_PredInSphere(vsy_Pred* p, const double pa[3], const double pb[3], const double pc[3],
                        const double pd[3], const double pe[3])
{
  return vsy_PredInSphereFast(p, pa, pb, pc, pd, pe);
}

// First stage: evaluates in plain doubles and returns at once when the result exceeds its error
// bound. Otherwise it hands the same points and the permanent to vsy_PredInSphereAdapt.
double vsy_PredInSphereFast(vsy_Pred* p, const double pa[3], const double pb[3], const double pc[3],
                            const double pd[3], const double pe[3])
{
  const double aex = pa[0] - pe[0], bex = pb[0] - pe[0], cex = pc[0] - pe[0], dex = pd[0] - pe[0];
  const double aey = pa[1] - pe[1], bey = pb[1] - pe[1], cey = pc[1] - pe[1], dey = pd[1] - pe[1];
  const double aez = pa[2] - pe[2], bez = pb[2] - pe[2], cez = pc[2] - pe[2], dez = pd[2] - pe[2];

  const double aexbey = aex * bey, bexaey = bex * aey, ab = aexbey - bexaey;
  const double bexcey = bex * cey, cexbey = cex * bey, bc = bexcey - cexbey;
  const double cexdey = cex * dey, dexcey = dex * cey, cd = cexdey - dexcey;
  const double dexaey = dex * aey, aexdey = aex * dey, da = dexaey - aexdey;
  const double aexcey = aex * cey, cexaey = cex * aey, ac = aexcey - cexaey;
  const double bexdey = bex * dey, dexbey = dex * bey, bd = bexdey - dexbey;

  const double abc = aez * bc - bez * ac + cez * ab;
  const double bcd = bez * cd - cez * bd + dez * bc;
  const double cda = cez * da + dez * ac + aez * cd;
  const double dab = dez * ab + aez * bd + bez * da;

  const double alift = aex * aex + aey * aey + aez * aez;
  const double blift = bex * bex + bey * bey + bez * bez;
  const double clift = cex * cex + cey * cey + cez * cez;
  const double dlift = dex * dex + dey * dey + dez * dez;

  const double det = (dlift * abc - clift * dab) + (blift * cda - alift * bcd);
  // In this mode the rounded value is final, so its sign may be wrong for nearly cospherical
  // points.
  if (p->inexact) return det;
  // The static bound spares the work of the permanent. Being one fixed number, it has to suit the
  // size of the points in use.
  if (p->staticfilter && std::fabs(det) > p->ispstaticfilter) return det;

  const double aezp = std::fabs(aez), bezp = std::fabs(bez), cezp = std::fabs(cez),
               dezp = std::fabs(dez);
  const double aexbeyp = std::fabs(aexbey), bexaeyp = std::fabs(bexaey);
  const double bexceyp = std::fabs(bexcey), cexbeyp = std::fabs(cexbey);
  const double cexdeyp = std::fabs(cexdey), dexceyp = std::fabs(dexcey);
  const double dexaeyp = std::fabs(dexaey), aexdeyp = std::fabs(aexdey);
  const double aexceyp = std::fabs(aexcey), cexaeyp = std::fabs(cexaey);
  const double bexdeyp = std::fabs(bexdey), dexbeyp = std::fabs(dexbey);
  // The determinant again with absolute values and with minus turned into plus, so that nothing
  // cancels. It measures how large the rounding error can be and must stay in step, term by term,
  // with the formula for det.
  const double permanent =
      ((cexdeyp + dexceyp) * bezp + (dexbeyp + bexdeyp) * cezp + (bexceyp + cexbeyp) * dezp) *
          alift +
      ((dexaeyp + aexdeyp) * cezp + (aexceyp + cexaeyp) * dezp + (cexdeyp + dexceyp) * aezp) *
          blift +
      ((aexbeyp + bexaeyp) * dezp + (bexdeyp + dexbeyp) * aezp + (dexaeyp + aexdeyp) * bezp) *
          clift +
      ((bexceyp + cexbeyp) * aezp + (cexaeyp + aexceyp) * bezp + (aexbeyp + bexaeyp) * cezp) *
          dlift;
  const double errbound = p->isperrboundA * permanent;
  // The comparison is strict, so a zero det with a zero bound still goes on to the next stage.
  if (det > errbound || -det > errbound) return det;
  return vsy_PredInSphereAdapt(p, pa, pb, pc, pd, pe, permanent);
}

// Second stage. It takes the rounded differences as they are and computes their determinant
// exactly, then corrects for the rounding of the differences, and calls the exact stage as a last
// resort. permanent must come from vsy_PredInSphereFast for the same points, since the error
// bounds scale with it.
double vsy_PredInSphereAdapt(vsy_Pred* p, const double pa[3], const double pb[3],
                             const double pc[3], const double pd[3], const double pe[3],
                             double permanent)
{
  const double aex = pa[0] - pe[0], bex = pb[0] - pe[0], cex = pc[0] - pe[0], dex = pd[0] - pe[0];
  const double aey = pa[1] - pe[1], bey = pb[1] - pe[1], cey = pc[1] - pe[1], dey = pd[1] - pe[1];
  const double aez = pa[2] - pe[2], bez = pb[2] - pe[2], cez = pc[2] - pe[2], dez = pd[2] - pe[2];

  double ab[4], bc[4], cd[4], da[4], ac[4], bd[4];
  ProductDiff(p, aex, bey, bex, aey, ab);
  ProductDiff(p, bex, cey, cex, bey, bc);
  ProductDiff(p, cex, dey, dex, cey, cd);
  ProductDiff(p, dex, aey, aex, dey, da);
  ProductDiff(p, aex, cey, cex, aey, ac);
  ProductDiff(p, bex, dey, dex, bey, bd);

  // Worst-case lengths: 288 per point, 576 for two, 1152 for four.
  double k[24], adet[288], bdet[288], cdet[288], ddet[288], abdet[576], cddet[576], fin[1152];
  const double av[3] = {aex, aey, aez}, bv[3] = {bex, bey, bez}, cv[3] = {cex, cey, cez},
               dv[3] = {dex, dey, dez};
  // k is reused for the four cofactors, so LiftTerm has to consume it before the next Cofactor
  // call. The signs -, +, -, + for a, b, c, d match those of the plain formula in
  // vsy_PredInSphereFast.
  int klen = Cofactor(p, cd, 4, bez, bd, 4, -cez, bc, 4, dez, k);
  const int alen = LiftTerm<96>(p, k, klen, av, -1.0, adet);
  klen = Cofactor(p, da, 4, cez, ac, 4, dez, cd, 4, aez, k);
  const int blen = LiftTerm<96>(p, k, klen, bv, 1.0, bdet);
  klen = Cofactor(p, ab, 4, dez, bd, 4, aez, da, 4, bez, k);
  const int clen = LiftTerm<96>(p, k, klen, cv, -1.0, cdet);
  klen = Cofactor(p, bc, 4, aez, ac, 4, -bez, ab, 4, cez, k);
  const int dlen = LiftTerm<96>(p, k, klen, dv, 1.0, ddet);
  const int ablen = vsy_PredExpansionSum(alen, adet, blen, bdet, abdet);
  const int cdlen = vsy_PredExpansionSum(clen, cdet, dlen, ddet, cddet);
  const int finlen = vsy_PredExpansionSum(ablen, abdet, cdlen, cddet, fin);

  double det = vsy_PredEstimate(finlen, fin);
  double errbound = p->isperrboundB * permanent;
  // What remains uncertain here is chiefly the rounding of the coordinate differences, so this
  // bound is tested before their tails are computed.
  if (det >= errbound || -det >= errbound) return det;

  const double aextail = TwoDiffTail(pa[0], pe[0], aex);
  const double aeytail = TwoDiffTail(pa[1], pe[1], aey);
  const double aeztail = TwoDiffTail(pa[2], pe[2], aez);
  const double bextail = TwoDiffTail(pb[0], pe[0], bex);
  const double beytail = TwoDiffTail(pb[1], pe[1], bey);
  const double beztail = TwoDiffTail(pb[2], pe[2], bez);
  const double cextail = TwoDiffTail(pc[0], pe[0], cex);
  const double ceytail = TwoDiffTail(pc[1], pe[1], cey);
  const double ceztail = TwoDiffTail(pc[2], pe[2], cez);
  const double dextail = TwoDiffTail(pd[0], pe[0], dex);
  const double deytail = TwoDiffTail(pd[1], pe[1], dey);
  const double deztail = TwoDiffTail(pd[2], pe[2], dez);
  // With zero tails the differences were exact, so fin already holds the true determinant. Five
  // cospherical points with small integer coordinates leave here with 0.
  if (aextail == 0.0 && aeytail == 0.0 && aeztail == 0.0 && bextail == 0.0 && beytail == 0.0 &&
      beztail == 0.0 && cextail == 0.0 && ceytail == 0.0 && ceztail == 0.0 && dextail == 0.0 &&
      deytail == 0.0 && deztail == 0.0)
    return det;

  // The first term covers the tail products that the correction below leaves out, the second the
  // rounding of det itself.
  errbound = p->isperrboundC * permanent + p->resulterrbound * std::fabs(det);
  // The last component is the largest one and stands in for the whole minor. That is accurate
  // enough below, where it is multiplied by a tail.
  const double ab3 = ab[3], bc3 = bc[3], cd3 = cd[3], da3 = da[3], ac3 = ac[3], bd3 = bd[3];
  // First-order change of ab when the tails are added to its four differences; products of two
  // tails are dropped.
  const double abeps = (aex * beytail + bey * aextail) - (aey * bextail + bex * aeytail);
  const double bceps = (bex * ceytail + cey * bextail) - (bey * cextail + cex * beytail);
  const double cdeps = (cex * deytail + dey * cextail) - (cey * dextail + dex * ceytail);
  const double daeps = (dex * aeytail + aey * dextail) - (dey * aextail + aex * deytail);
  const double aceps = (aex * ceytail + cey * aextail) - (aey * cextail + cex * aeytail);
  const double bdeps = (bex * deytail + dey * bextail) - (bey * dextail + dex * beytail);
  const double alift = aex * aex + aey * aey + aez * aez;
  const double blift = bex * bex + bey * bey + bez * bez;
  const double clift = cex * cex + cey * cey + cez * cez;
  const double dlift = dex * dex + dey * dey + dez * dez;
  // Product rule over lift, z and minor: one tail per term. The factor 2 comes from the squares in
  // the lift: (3 + t)^2 is 9 + 6t + t^2, of which 2 * 3 * t is kept and t^2 dropped.
  det +=
      (((blift * ((cez * daeps + dez * aceps + aez * cdeps) +
                  (ceztail * da3 + deztail * ac3 + aeztail * cd3)) +
         dlift * ((aez * bceps - bez * aceps + cez * abeps) +
                  (aeztail * bc3 - beztail * ac3 + ceztail * ab3))) -
        (alift * ((bez * cdeps - cez * bdeps + dez * bceps) +
                  (beztail * cd3 - ceztail * bd3 + deztail * bc3)) +
         clift * ((dez * abeps + aez * bdeps + bez * daeps) +
                  (deztail * ab3 + aeztail * bd3 + beztail * da3)))) +
       2.0 *
           (((bex * bextail + bey * beytail + bez * beztail) * (cez * da3 + dez * ac3 + aez * cd3) +
             (dex * dextail + dey * deytail + dez * deztail) *
                 (aez * bc3 - bez * ac3 + cez * ab3)) -
            ((aex * aextail + aey * aeytail + aez * aeztail) * (bez * cd3 - cez * bd3 + dez * bc3) +
             (cex * cextail + cey * ceytail + cez * ceztail) *
                 (dez * ab3 + aez * bd3 + bez * da3))));
  if (det >= errbound || -det >= errbound) return det;
  return vsy_PredInSphereExact(p, pa, pb, pc, pd, pe);
}

// Last stage: expands the full determinant over the raw points, so it needs neither tails nor the
// work of the earlier stages. The result has the right sign, barring overflow or underflow in the
// products.
double vsy_PredInSphereExact(vsy_Pred* p, const double pa[3], const double pb[3],
                             const double pc[3], const double pd[3], const double pe[3])
{
  const double* const pts[5] = {pa, pb, pc, pd, pe};
  double q[5][96];
  int qlen[5];
  QuadMinors(p, pts, q, qlen);
  double adet[1152], bdet[1152], cdet[1152], ddet[1152], edet[1152];
  // The five terms share the sign +1 because a cyclic shift of five points is an even permutation,
  // and QuadMinors builds its rows in that cyclic order. The 96-component minors require N = 384.
  const int alen = LiftTerm<384>(p, q[0], qlen[0], pa, 1.0, adet);
  const int blen = LiftTerm<384>(p, q[1], qlen[1], pb, 1.0, bdet);
  const int clen = LiftTerm<384>(p, q[2], qlen[2], pc, 1.0, cdet);
  const int dlen = LiftTerm<384>(p, q[3], qlen[3], pd, 1.0, ddet);
  const int elen = LiftTerm<384>(p, q[4], qlen[4], pe, 1.0, edet);

  // Sizes add up along the sums: 1152 + 1152 = 2304, 2304 + 1152 = 3456, and 2304 + 3456 = 5760.
  double abdet[2304], cddet[2304], cdedet[3456], deter[5760];
  const int ablen = vsy_PredExpansionSum(alen, adet, blen, bdet, abdet);
  const int cdlen = vsy_PredExpansionSum(clen, cdet, dlen, ddet, cddet);
  const int cdelen2 = vsy_PredExpansionSum(cdlen, cddet, elen, edet, cdedet);
  const int deterlen = vsy_PredExpansionSum(ablen, abdet, cdelen2, cdedet, deter);
  // The last component is the largest and carries the sign of the whole expansion. It approximates
  // the determinant's value, so callers should rely on its sign.
  return deter[deterlen - 1];
}

}  // extern "C"

}  // namespace vsy_pred_insphere
