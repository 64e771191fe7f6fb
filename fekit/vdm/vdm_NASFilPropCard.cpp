// The property cards of an input deck: each card's fields, with the
// defaults the cards leave to the reader, go to the property helper that
// files the kit element property under the card's name and id; the
// elements find their properties through those keys once the deck is read.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilTables.h"
#include "vdm/vdm_NASFilio.h"
#include "vsy/vsy_Error.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kNasPropFn = "vdm_NASFil_ReadBULKDATA";
// PBEAM: the 16-field station blocks examined for end B.
constexpr int kNasPropStations = 10;
// PBEAML: the last field its dimensions are read from.
constexpr int kNasPropBeamLast = 299;

// The reader's current card.
using NasPropCard = vdm_NASFilioFields;

NasPropCard NasPropOf(vdm_NASFil* p)
{
  return NasPropCard{p->reader};
}

void NasPropDone(vdm_NASFil* p, int code)
{
  if (code) vdm_LibFrameFail(&p->frame, kNasPropFn, code, "Element properties");
}

// Field text without its leading and trailing blanks.
std::string NasPropWord(const char* text)
{
  std::string s(text);
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A composite lay-up read from its ply slots.
struct NasPropPlies {
  std::vector<int> ids, mids;
  std::vector<double> t, theta;
  double total = 0.0;
  int Count() const { return int(mids.size()); }
  void Add(int id, int mid, double thick, double angle)
  {
    ids.push_back(id);
    mids.push_back(mid);
    t.push_back(thick);
    theta.push_back(angle);
    total += thick;
  }
};

// PCOMPG, PCOMPG1, PCOMPS: one ply per line from field 8, up to the first
// line whose ply fields are all blank.
NasPropPlies NasPropPlyLines(const NasPropCard& c)
{
  NasPropPlies plies;
  for (int f = 8; f < c.N(); f += 8) {
    bool blank = true;
    for (int k = 0; k < 5 && blank; ++k) blank = c.B(f + k);
    if (blank) break;
    plies.Add(c.I(f), c.I(f + 1), c.R(f + 2), c.R(f + 3));
  }
  return plies;
}

// The mid-plane offset of a lay-up: a zero Z0 puts the bottom surface half
// the thickness below the reference plane.
double NasPropOffset(double z0, double total)
{
  if (z0 == 0.0) z0 = -0.5 * total;
  return z0 + 0.5 * total;
}

// The section of a PBARL or PBEAML read from its dimensions: end B's from the values at
// offsetB (a tapered beam's last station), or end A's where offsetB is negative.
void NasPropSection(vdm_NASFil* p, const NasPropCard& c, int isBeam, const double* dims,
                    int offsetB = -1)
{
  const std::string type = NasPropWord(c.T(3));
  int stype = -1, ints[2] = {}, count = 0;
  double sizes[20], nsm = 0.0, angle = 0.0, points[8];
  vdm_NASFil_BeamSection(dims, type.c_str(), 0, &stype, sizes, &nsm, &angle, ints, &count, points);
  double both[40];
  for (int k = 0; k < 20; ++k) both[k] = both[k + 20] = sizes[k];
  double nsm2[2] = {nsm, nsm};
  if (offsetB >= 0) {
    int typeB = -1, intsB[2] = {}, countB = 0;
    double sizesB[20], angleB = 0.0, pointsB[8];
    vdm_NASFil_BeamSection(dims, type.c_str(), offsetB, &typeB, sizesB, &nsm2[1], &angleB, intsB,
                           &countB, pointsB);
    if (typeB == stype)
      for (int k = 0; k < 20; ++k) both[k + 20] = sizesB[k];
    else
      nsm2[1] = nsm;
  }
  NasPropDone(p, vdm_NASFil_PropSection(p->implprops, isBeam, c.I(0), c.I(1), stype, both, nsm2,
                                        angle, ints[0], ints[1]));
}

// PVISC, PELAS (two blocks of four fields), PDAMP and PMASS (four of two):
// one property per block up to the first blank id.
void NasPropScalar(vdm_NASFil* p, int code)
{
  const NasPropCard c = NasPropOf(p);
  const int width = code == 1 || code == 2 ? 4 : 2;
  for (int f = 0; f < 8 && !c.B(f); f += width) {
    const int pid = c.I(f);
    int done = 0;
    if (code == 1)
      done = vdm_NASFil_PropPVISC(p->implprops, pid, c.R(f + 1), c.R(f + 2));
    else if (code == 2)
      done = vdm_NASFil_PropPELAS(p->implprops, pid, c.R(f + 1), c.R(f + 2), c.R(f + 3));
    else if (code == 3)
      done = vdm_NASFil_PropPDAMP(p->implprops, pid, c.R(f + 1));
    else
      done = vdm_NASFil_PropPMASS(p->implprops, pid, c.R(f + 1));
    if (done) return NasPropDone(p, done);
  }
}

}  // namespace

extern "C" {

void vdm_NASFil_ssPSOLID(vdm_NASFil* p, int code)
{
  const NasPropCard c = NasPropOf(p);
  // CORDM -1 is the element system, which the kit writes as -10; a blank
  // CORDM sets no material system (the basic one)
  const int given = !c.B(2);
  int cordm = c.I(2);
  if (cordm == -1) cordm = -10;
  // PSOLCZ: the cohesive layer's thickness stands after CORDM
  const double t = code == 1 ? c.R(3) : 0.0;
  NasPropDone(p, vdm_NASFil_PropSolid(p->implprops, code == 1 ? "PSOLCZ  " : "PSOLID  ", c.I(0),
                                      c.I(1), given, cordm, t, 0.0));
}

void vdm_NASFil_ssPLSOLID(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p, vdm_NASFil_PropSolid(p->implprops, "PLSOLID ", c.I(0), c.I(1), 0, 0, 0.0, 0.0));
}

void vdm_NASFil_ssPLPLANE(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p, vdm_NASFil_PropSolid(p->implprops, "PLPLANE ", c.I(0), c.I(1), 0, 0, c.R(4), 0.0));
}

void vdm_NASFil_ssPPLANE(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p,
              vdm_NASFil_PropSolid(p->implprops, "PPLANE  ", c.I(0), c.I(1), 0, 0, c.R(2), c.R(3)));
}

void vdm_NASFil_ssPSHELL(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  int mid2 = c.I(3);
  if (mid2 == -1) mid2 = 0;  // plane strain: no bending material
  NasPropDone(p, vdm_NASFil_PropPSHELL(p->implprops, c.I(0), c.I(1), mid2, c.I(5), c.I(10), c.R(2),
                                       c.R(7), c.R(4), c.R(6), !c.B(8), !c.B(9), c.R(8), c.R(9)));
}

void vdm_NASFil_ssPSHEAR(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p,
              vdm_NASFil_PropPSHEAR(p->implprops, c.I(0), c.I(1), c.R(2), c.R(3), c.R(4), c.R(5)));
}

void vdm_NASFil_ssPCOMP(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  // Every four-field slot to the end of the card is a ply unless all four
  // are blank; a blank material or thickness repeats the ply before, so
  // decks written one ply per line keep every ply.
  NasPropPlies plies;
  int mid = 0;
  double t = 0.0;
  for (int f = 8; f < c.N(); f += 4) {
    if (c.B(f) && c.B(f + 1) && c.B(f + 2) && c.B(f + 3)) continue;
    if (!c.B(f) || !plies.Count()) mid = c.I(f);
    if (!c.B(f + 1) || !plies.Count()) t = c.R(f + 1);
    plies.Add(0, mid, t, c.R(f + 2));
  }
  if (std::strstr(c.T(7), "SYM")) {
    // the mirrored half in reverse, so the stack reads the same from
    // either surface
    for (int k = plies.Count() - 1; k >= 0; --k) {
      const size_t i = size_t(k);
      plies.Add(0, plies.mids[i], plies.t[i], plies.theta[i]);
    }
  }
  NasPropDone(
      p, vdm_NASFil_PropPCOMP(p->implprops, 2, c.I(0), 0, plies.total,
                              NasPropOffset(c.R(1), plies.total), c.R(2), plies.Count(), nullptr,
                              plies.mids.data(), plies.t.data(), plies.theta.data(), 0, 0));
}

void vdm_NASFil_ssPCOMPG(vdm_NASFil* p, int code)
{
  const NasPropCard c = NasPropOf(p);
  const NasPropPlies plies = NasPropPlyLines(c);
  NasPropDone(p, vdm_NASFil_PropPCOMP(p->implprops, 2, c.I(0), code == 2 ? 2 : 1, plies.total,
                                      NasPropOffset(c.R(1), plies.total), c.R(2), plies.Count(),
                                      plies.ids.data(), plies.mids.data(), plies.t.data(),
                                      plies.theta.data(), 0, 0));
}

void vdm_NASFil_ssPCOMPS(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  const NasPropPlies plies = NasPropPlyLines(c);
  const int psdir = c.I(2) ? c.I(2) : 13;
  NasPropDone(p, vdm_NASFil_PropPCOMP(p->implprops, 1, c.I(0), 1, plies.total, 0.0, 0.0,
                                      plies.Count(), plies.ids.data(), plies.mids.data(),
                                      plies.t.data(), plies.theta.data(), c.I(1), psdir));
}

void vdm_NASFil_ssPBAR(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  double pts[4][4];
  for (int k = 0; k < 4; ++k) {
    pts[k][0] = pts[k][2] = c.R(8 + 2 * k);
    pts[k][1] = pts[k][3] = c.R(9 + 2 * k);
  }
  NasPropDone(
      p, vdm_NASFil_PropPBAR(p->implprops, c.I(0), c.I(1), c.R(2), c.R(3), c.R(4), c.R(18), c.R(5),
                             c.R(16), c.R(17), c.R(6), pts[0], pts[1], pts[2], pts[3]));
}

void vdm_NASFil_ssPBARL(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  std::vector<double> dims(size_t(c.N() > 8 ? c.N() - 8 : 0) + 1, 0.0);
  // a card of 25 fields or more is a section this reader does not size
  if (c.N() < 25)
    for (int f = 8; f < c.N(); ++f) dims[size_t(f - 8)] = c.R(f);
  dims.resize(dims.size() + 20, 0.0);  // the conversion reads past the given values
  NasPropSection(p, c, 0, dims.data());
}

void vdm_NASFil_ssPBEAML(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  const int last = c.N() - 1 < kNasPropBeamLast ? c.N() - 1 : kNasPropBeamLast;
  // Each station after end A leads with its stress-output word SO (YES, YESA or NO), then
  // X/XB, its dimensions and NSM: the word is no number. Another text there is read as the
  // number the field would have to be, which refuses it.
  int stype = -1, ints[2] = {}, count = 0;
  double none[40] = {}, sizes[20], nsm = 0.0, angle = 0.0, points[8];
  vdm_NASFil_BeamSection(none, NasPropWord(c.T(3)).c_str(), 0, &stype, sizes, &nsm, &angle, ints,
                         &count, points);
  std::vector<double> dims(size_t(last >= 8 ? last - 7 : 0) + 20, 0.0);
  for (int f = 8; f <= last; ++f) {
    const int station = count > 0 && f >= 8 + count ? (f - 8 - count) % (count + 2) : -1;
    if (station == 0) {
      const std::string so = NasPropWord(c.T(f));
      if (so.empty() || so == "YES" || so == "YESA" || so == "NO") continue;
    }
    dims[size_t(f - 8)] = c.R(f);
  }
  // End B: the station at X/XB 1 (each station its SO, X/XB, dimensions and NSM); the
  // stations between the ends are passed over, as a PBEAM's are.
  int offsetB = -1;
  for (int at = count; count > 0 && 8 + at + count + 1 <= last; at += count + 2)
    if (dims[size_t(at + 1)] > 0.999999999999) offsetB = at + 2;
  NasPropSection(p, c, 1, dims.data(), offsetB);
}

void vdm_NASFil_ssPBEAM(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  // end A from the first two lines; end B starts as its copy
  double v[6][2];
  for (int k = 0; k < 6; ++k) v[k][0] = v[k][1] = c.R(2 + k);  // A, I1, I2, I12, J, NSM
  double pts[4][4];
  for (int k = 0; k < 4; ++k) {
    pts[k][0] = pts[k][2] = c.R(8 + 2 * k);
    pts[k][1] = pts[k][3] = c.R(9 + 2 * k);
  }
  // end B: the first station at X/XB 1; stations between the ends are
  // passed over (a tapered beam keeps its two ends only)
  int o = 16 * kNasPropStations;
  for (int b = 0; b < kNasPropStations && 16 * b + 17 < c.N(); ++b) {
    const int at = 16 * b;
    if (c.R(at + 17) <= 0.999999999999) continue;
    for (int k = 0; k < 6; ++k)
      if (!c.B(at + 18 + k)) v[k][1] = c.R(at + 18 + k);
    // YESA: the station's stress points are those of end A (its own fields blank).
    if (NasPropWord(c.T(at + 16)) != "YESA")
      for (int k = 0; k < 4; ++k) {
        pts[k][2] = c.R(at + 24 + 2 * k);
        pts[k][3] = c.R(at + 25 + 2 * k);
      }
    o = at;
    break;
  }
  const double k1 = c.B(o + 32) ? 1.0 : c.R(o + 32);
  const double k2 = c.B(o + 33) ? 1.0 : c.R(o + 33);
  const double K1[2] = {k1, k1}, K2[2] = {k2, k2};
  const double cwa = c.R(o + 38);
  const double CW[2] = {cwa, c.B(o + 39) ? cwa : c.R(o + 39)};
  const double n1a = c.R(o + 44), n2a = c.R(o + 45);
  const double N1[2] = {n1a, c.B(o + 46) ? n1a : c.R(o + 46)};
  const double N2[2] = {n2a, c.B(o + 47) ? n2a : c.R(o + 47)};
  const double S1[2] = {-N1[0], -N1[1]}, S2[2] = {-N2[0], -N2[1]};
  NasPropDone(
      p, vdm_NASFil_PropPBEAM(p->implprops, c.I(0), c.I(1), v[0], v[1], v[2], v[3], v[4], K1, K2,
                              CW, N1, N2, S1, S2, v[5], pts[0], pts[1], pts[2], pts[3]));
}

void vdm_NASFil_ssPTUBE(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p,
              vdm_NASFil_PropPTUBE(p->implprops, c.I(0), c.I(1), c.R(2), c.R(3), c.R(5), c.R(4)));
}

void vdm_NASFil_ssPROD(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p, vdm_NASFil_PropPROD(p->implprops, c.I(0), c.I(1), c.R(2), c.R(3), c.R(4), c.R(5)));
}

void vdm_NASFil_ssPGAP(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  const double ka = c.R(3), mu1 = c.R(6);
  const double kb = c.B(4) ? 1e-14 * ka : c.R(4);
  const double kt = c.B(5) ? mu1 * ka : c.R(5);
  const double mu2 = c.B(7) ? mu1 : c.R(7);
  const double mar = c.B(9) ? 100.0 : c.R(9);
  const double trmin = c.B(10) ? 0.001 : c.R(10);
  NasPropDone(p, vdm_NASFil_PropPGAP(p->implprops, c.I(0), c.R(1), c.R(2), ka, kb, kt, mu1, mu2,
                                     c.R(8), mar, trmin));
}

void vdm_NASFil_ssPWELD(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  NasPropDone(p, vdm_NASFil_PropPWELD(p->implprops, c.I(0), c.I(1), c.R(2)));
}

void vdm_NASFil_ssPFAST(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  const double kt[3] = {c.R(4), c.R(5), c.R(6)}, kr[3] = {c.R(7), c.R(8), c.R(9)};
  NasPropDone(p, vdm_NASFil_PropPFAST(p->implprops, c.I(0), c.R(1), c.I(2), c.I(3), kt, kr, c.R(10),
                                      c.R(11)));
}

void vdm_NASFil_ssPBUSH(vdm_NASFil* p)
{
  const NasPropCard c = NasPropOf(p);
  double k[6] = {}, b[6] = {}, ge[6] = {};
  double rcv[4] = {1.0, 1.0, 1.0, 1.0};
  for (int f = 1; f <= 25 && f < c.N(); f += 8) {
    const char* word = c.T(f);
    double* six = std::strchr(word, 'K')    ? k
                  : std::strchr(word, 'B')  ? b
                  : std::strstr(word, "GE") ? ge
                                            : nullptr;
    if (six) {
      for (int j = 0; j < 6; ++j) six[j] = c.R(f + 1 + j);
    } else if (std::strstr(word, "RCV")) {
      for (int j = 0; j < 4; ++j) rcv[j] = c.R(f + 1 + j);
    }
  }
  NasPropDone(p, vdm_NASFil_PropPBUSH(p->implprops, c.I(0), k, k + 3, b, b + 3, ge, ge + 3, rcv[0],
                                      rcv[1], rcv[2], rcv[3]));
}

void vdm_NASFil_ssPVISC(vdm_NASFil* p)
{
  NasPropScalar(p, 1);
}

void vdm_NASFil_ssPELAS(vdm_NASFil* p)
{
  NasPropScalar(p, 2);
}

void vdm_NASFil_ssPDAMP(vdm_NASFil* p)
{
  NasPropScalar(p, 3);
}

void vdm_NASFil_ssPMASS(vdm_NASFil* p)
{
  NasPropScalar(p, 4);
}

}  // extern "C"
