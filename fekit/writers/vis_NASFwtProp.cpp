#include "writers/vis_NASFwt.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_RecordError_p.h"

using vis_nasfwt::CardPrint;
using vis_nasfwt::PropDoubles;
using vis_nasfwt::PropInts;

namespace {

// Material id -> the kind of the last property that used it.
using MaterialUse = std::map<int, int>;

enum Use { kSolid = 1, kShell = 2, kMembrane = 3, kBeam = 4, kRod = 5 };

// What the property cards written so far name: each material id with whether a structural
// (1) or a heat-transfer card (2) names it.
enum NamedBy { kNamedStructural = 1, kNamedThermal = 2 };

struct PropPass {
  vis_NASFwt* p;
  MaterialUse use;
  std::map<int, int> named;
  int neutral = 0;  // the material made up for property cards that name none
  // The plane-stress properties that give no thickness, written 1.0 thick.
  vis_fwt::Neutral thickness{"shell thickness(es)", vis_nasfwt::kPlaneThicknessReason};
  void Name(int mid, int how)
  {
    if (mid <= 0) return;
    named[mid] |= how;
    // A new material id goes above every id a card names.
    if (mid > p->maxmatid) p->maxmatid = mid;
  }
  // The material a structural property card names: its own, or else the one made up for
  // the cards naming none (a card naming material 0 names what no deck defines).
  // The id the deck writes a model's material under, and the model's id of a deck's.
  int Deck(int mid) const
  {
    if (!p->supply) return mid;
    const auto it = p->supply->deckMid.find(mid);
    return it != p->supply->deckMid.end() ? it->second : mid;
  }
  int Model(int mid) const
  {
    if (!p->supply) return mid;
    const auto it = p->supply->modelMid.find(mid);
    return it != p->supply->modelMid.end() ? it->second : mid;
  }
  int Material(int mid)
  {
    if (mid > 0) return Deck(mid);
    if (neutral == 0) {
      std::set<int>& used = p->supply->usedMids;
      for (const auto& [id, how] : named) used.insert(id);
      neutral = vis_nasfwt::Supply::Free(&used);
      p->maxmatid = std::max(p->maxmatid, neutral);
    }
    return neutral;
  }
};

// Value k of a property's value type, or the default when it is not set.
double Real(vis_EProp* prop, int type, size_t k, double fallback)
{
  const std::vector<double> v = PropDoubles(prop, type);
  return k < v.size() ? v[k] : fallback;
}

int Int(vis_EProp* prop, int type, int fallback)
{
  const std::vector<int> v = PropInts(prop, type);
  return v.empty() ? fallback : v[0];
}

bool Set(vis_EProp* prop, int type)
{
  int flag = 0;
  vis_EPropValueFlag(prop, type, &flag);
  return flag == 1;
}

// A name for a comment line: on its line and inside its quotes.
std::string CommentName(const char* name)
{
  std::string s = vis_fwt::LineText(name, 0, nullptr);
  for (char& c : s)
    if (c == '"') c = '\'';
  return s;
}

void Reals(FILE* f, int k, std::vector<double> v, int lineend)
{
  if (v.empty()) return;
  vis_NASFwtWriteReals8(f, k, static_cast<int>(v.size()), v.data(), lineend);
}

// The element card the element pass last wrote for a property.
int CardOf(vis_NASFwt* p, int pid)
{
  int card = 0;
  if (p->cardtable) vsy_IntHashLookup(p->cardtable, pid, &card);
  return card;
}

}  // namespace

namespace vis_nasfwt {

bool StandardSection(int type, double angle, const double* D, const char** name,
                     std::vector<double>* dims)
{
  auto is = [&](int t, double a) { return type == t && angle == a; };
  const bool flanges = D[0] == D[1] && D[3] == D[4];
  if (is(5, 0))
    *name = "ROD", *dims = {D[0]};
  else if (is(6, 0))
    *name = "TUBE", *dims = {D[0], D[0] - D[1]};
  else if (is(3, 0))
    *name = "L", *dims = {D[1], D[0], D[3], D[2]};
  else if (is(4, 90) && flanges)
    *name = "I1", *dims = {D[0] - D[5], D[5], D[2] - D[3] - D[4], D[2]};
  else if (is(4, 90))
    *name = "I", *dims = {D[2], D[1], D[0], D[5], D[4], D[3]};
  else if (is(4, 0) && flanges)
    *name = "H", *dims = {D[2] - (D[3] + D[4]), D[3] + D[4], D[0], D[5]};
  else if (is(13, 0))
    *name = "CHAN2", *dims = {D[3], D[5], D[0], D[2]};
  else if (is(13, 90))
    *name = "CHAN", *dims = {D[0], D[2], D[5], D[3]};
  else if (is(11, 0))
    *name = "T1", *dims = {D[0], D[1] - D[2], D[2], D[3]};
  else if (is(2, 0) && D[2] == D[3] && D[4] == D[5])
    *name = "BOX", *dims = {D[1], D[0], D[4], D[3]};
  else if (is(2, 0))
    *name = "BOX1", *dims = {D[1], D[0], D[5], D[4], D[3], D[2]};
  else if (is(8, 0))
    *name = "BAR", *dims = {D[1], D[0]};
  else if (is(17, 0))
    *name = "CROSS", *dims = {D[1] - D[3], D[3], D[0], D[2]};
  else if (is(11, -90))
    *name = "T1", *dims = {D[0], D[1] - D[2], D[2], D[3]};
  else if (is(12, 90))
    *name = "Z", *dims = {D[0] - D[5], D[5], D[2] - D[3] - D[4], D[2]};
  else if (is(11, 90))
    *name = "T2", *dims = {D[0], D[1], D[2], D[3]};
  else if (is(22, 90))
    *name = "HEXA", *dims = {D[2], D[0], D[1]};
  else if (is(16, 270))
    *name = "HAT", *dims = {D[2], D[3], D[1], 0.5 * (D[0] - D[1])};
  else if (is(19, 270))
    *name = "HAT1", *dims = {D[0], D[2] + D[3], D[1], D[4], D[3]};
  else if (is(18, 90))
    *name = "DBOX", *dims = {D[0] + D[1], D[2], D[0], D[7], D[8], D[9], D[4], D[3], D[6], D[5]};
  else
    return false;
  return true;
}

int GivenMaterial(vis_EProp* prop)
{
  const std::vector<int> plies = PropInts(prop, 99);
  return Int(prop, 0, 0) > 0 || plies.empty() ? Int(prop, 0, 0) : plies[0];
}

double ShellThickness(vis_EProp* prop)
{
  const double own = Real(prop, 7, 0, 0.0);
  if (own != 0.0 || !prop || Int(prop, 89, 0) != 2) return own;
  double total = 0.0;
  for (double t : PropDoubles(prop, 97)) total += t;
  return total;
}

std::vector<Ply> LaminatePlies(vis_EProp* prop, vsy_HashTable* mprops)
{
  if (!prop || Int(prop, 89, 0) != 2) return {};
  const std::vector<int> mids = PropInts(prop, 99);
  const std::vector<double> thick = PropDoubles(prop, 97), angles = PropDoubles(prop, 98);
  const size_t n = std::min({size_t(std::max(Int(prop, 96, 0), 0)), mids.size(), thick.size()});
  std::vector<Ply> plies;
  bool oneMaterial = true, atZero = true;
  for (size_t k = 0; k < n; ++k) {
    plies.push_back({mids[k], thick[k], k < angles.size() ? angles[k] : 0.0});
    oneMaterial = oneMaterial && mids[k] == mids[0];
    atZero = atZero && plies.back().angle == 0.0;
  }
  if (plies.empty() || !oneMaterial) return plies;
  // Plies of one material: a single layer when the material is the same in every direction
  // or every ply lies along its axes.
  int kind = -1;
  if (auto* m = static_cast<vis_MProp*>(vis_fwt::Lookup(mprops, mids[0]))) vis_MPropInq(m, &kind);
  if (kind == 0 || atZero) plies.clear();
  return plies;
}

vis_EProp* NeutralProperty(int kind, int mid)
{
  vis_EProp* prop = vis_EPropBegin();
  if (!prop) return nullptr;
  vis_EPropDef(prop, kind);
  // Gaps and springs name no material.
  if (kind != 7 && kind != 9) vis_EPropSetValuei(prop, 0, mid);
  if (kind == 2 || kind == 3) vis_EPropSetValued(prop, 7, 1.0);
  if (kind == 4 || kind == 5)
    for (int type : {14, 15, 16, 18}) vis_EPropSetValued(prop, type, 1.0);
  if (vis_EPropError(prop) == 0) return prop;
  vis_EPropEnd(prop);
  return nullptr;
}

vis_MProp* NeutralMaterial(int how)
{
  vis_MProp* m = vis_MPropBegin();
  if (!m) return nullptr;
  vis_MPropDef(m, 0);
  if (how & kNamedStructural) vis_MPropSetValued(m, 1, 1.0);
  if (how & kNamedThermal) vis_MPropSetValued(m, 19, 1.0);
  if (vis_MPropError(m) == 0) return m;
  vis_MPropEnd(m);
  return nullptr;
}

double PlaneThickness(vis_EProp* prop, bool* madeUp)
{
  const double given = Real(prop, 7, 0, 0.0);
  *madeUp = !(given > 0.0);
  return *madeUp ? 1.0 : given;
}

}  // namespace vis_nasfwt

namespace {

using vis_nasfwt::StandardSection;

void WriteStandardSection(FILE* f, int pid, int mid, bool bar, const char* name,
                          const std::vector<double>& dims, double nsm)
{
  CardPrint(f, "%s%8d%8d        %8s\n", bar ? "PBARL   " : "PBEAML  ", pid, mid, name);
  const size_t first = dims.size() > 8 ? 8 : dims.size();
  std::fputs("        ", f);
  Reals(f, 0, std::vector<double>(dims.begin(), dims.begin() + static_cast<long>(first)), 0);
  if (dims.size() > 8) {
    std::fputs("\n        ", f);
    Reals(f, 0, std::vector<double>(dims.begin() + 8, dims.end()), 0);
  }
  if (nsm != 0.0)
    vis_NASFwtWriteReal8(f, 0, nsm, 1);
  else
    std::fputc('\n', f);
}

// A PBEAML of two ends: end A's dimensions and NSM, then "YES", X/XB 1.0 and end B's, the
// fields running on over continuation lines (an NSM of 0 left blank).
void WriteTaperedSection(FILE* f, int pid, int mid, const char* name, const std::vector<double>& a,
                         double nsmA, const std::vector<double>& b, double nsmB)
{
  CardPrint(f, "PBEAML  %8d%8d        %8s\n        ", pid, mid, name);
  int field = 0;
  const auto next = [&]() {
    if (field > 0 && field % 8 == 0) std::fputs("\n        ", f);
    ++field;
  };
  const auto real = [&](double v) {
    next();
    vis_NASFwtWriteReal8(f, 0, v, 0);
  };
  const auto mass = [&](double v) {
    if (v != 0.0)
      real(v);
    else
      next(), std::fputs("        ", f);
  };
  for (double v : a) real(v);
  mass(nsmA);
  next();
  std::fputs("YES     ", f);
  real(1.0);
  for (double v : b) real(v);
  mass(nsmB);
  std::fputc('\n', f);
}

// False when the property has a section that no card form takes, and no card is written.
bool WriteBeamProperty(vis_NASFwt* p, FILE* f, vis_EProp* prop, int pid, int mid)
{
  const bool bar = CardOf(p, pid) == vis_nasfwt::kCardBar;
  const int section = Int(prop, 81, 0);
  if (section != 0) {
    double D[40] = {0};
    const std::vector<double> dims = PropDoubles(prop, 82);
    for (size_t k = 0; k < 40 && k < dims.size(); ++k) D[k] = dims[k];
    const char* name = nullptr;
    std::vector<double> out;
    if (Int(prop, 102, 0) != 0 || Int(prop, 103, 0) != 0 ||
        !StandardSection(section, Real(prop, 104, 0, 0.0), D, &name, &out))
      return false;
    // A tapered beam: end B as the station at X/XB 1 after end A's dimensions and NSM.
    const char* nameB = nullptr;
    std::vector<double> outB;
    if (!bar && vis_fwt::Tapered(prop) &&
        StandardSection(section, Real(prop, 104, 0, 0.0), D + 20, &nameB, &outB) &&
        std::strcmp(name, nameB) == 0 && outB.size() == out.size()) {
      WriteTaperedSection(f, pid, mid, name, out, Real(prop, 11, 0, 0.0), outB,
                          Real(prop, 11, 1, 0.0));
      return true;
    }
    WriteStandardSection(f, pid, mid, bar, name, out, Real(prop, 11, 0, 0.0));
    return true;
  }
  // End a (0) or b (1) of a pair; the four-value types hold two per end.
  auto end = [&](int type, int e) { return Real(prop, type, static_cast<size_t>(e), 0.0); };
  auto points = [&](int e) {
    std::vector<double> v;
    for (int type = 30; type <= 33; ++type)
      for (int k = 0; k < 2; ++k)
        v.push_back(Real(prop, type, static_cast<size_t>(2 * e + k), 0.0));
    return v;
  };
  if (bar) {
    CardPrint(f, "PBAR    %8d%8d", pid, mid);
    Reals(f, 0, {end(14, 0), end(16, 0), end(15, 0), end(18, 0), end(11, 0)}, 1);
    const std::vector<double> c = points(0);
    const double k1 = end(19, 0), k2 = end(20, 0), i12 = end(17, 0);
    bool any = k1 != 0 || k2 != 0 || i12 != 0;
    const bool stiff = any;
    for (double x : c) any = any || x != 0.0;
    if (any) Reals(f, 1, c, 1);
    if (!stiff) return true;
    // A shear factor not given (0) is an empty field: with a product of inertia the card
    // allows blank factors only, and "0." there is refused.
    int blanks = 1;
    for (double k : {k1, k2}) {
      if (k == 0.0) {
        ++blanks;
        continue;
      }
      vis_NASFwtWriteReal8(f, blanks, k, 0);
      blanks = 0;
    }
    vis_NASFwtWriteReal8(f, blanks, i12, 1);
    return true;
  }
  CardPrint(f, "PBEAM   %8d%8d", pid, mid);
  Reals(f, 0, {end(14, 0), end(16, 0), end(15, 0), end(17, 0), end(18, 0), end(11, 0)}, 1);
  Reals(f, 1, points(0), 1);
  std::fputs("            YES     1.0 ", f);
  Reals(f, 0, {end(14, 1), end(16, 1), end(15, 1), end(17, 1), end(18, 1), end(11, 1)}, 1);
  Reals(f, 1, points(1), 1);
  Reals(f, 1, {end(19, 0), end(20, 0)}, 0);
  Reals(f, 4, {end(25, 0), end(25, 1)}, 1);
  Reals(f, 5, {-end(21, 0), -end(22, 0), -end(21, 1), -end(22, 1)}, 1);
  return true;
}

// PROD (area, torsion constant, stress coefficient, non-structural mass; a value not given
// is an empty field), or PTUBE for a tube section (outer diameter, wall, mass, the second
// diameter where it differs).
void WriteRodProperty(vis_NASFwt* p, FILE* f, vis_EProp* prop, int pid, int mid)
{
  const std::vector<double> dims = PropDoubles(prop, 82);
  if (CardOf(p, pid) == vis_nasfwt::kCardTube && Int(prop, 81, 0) == 5 && dims.size() > 21) {
    const double od = 2.0 * dims[0], od2 = 2.0 * dims[20];
    CardPrint(f, "PTUBE   %8d%8d", pid, mid);
    if (od2 != od)
      Reals(f, 0, {od, dims[1], Real(prop, 11, 0, 0.0), od2}, 1);
    else
      Reals(f, 0, {od, dims[1], Real(prop, 11, 0, 0.0)}, 1);
    return;
  }
  CardPrint(f, "PROD    %8d%8d", pid, mid);
  vis_NASFwtWriteReal8(f, 0, Real(prop, 14, 0, 0.0), 0);
  int blanks = 0;
  for (int type : {18, 29}) {
    const double v = Real(prop, type, 0, 0.0);
    if (v == 0.0) {
      ++blanks;
      continue;
    }
    vis_NASFwtWriteReal8(f, blanks, v, 0);
    blanks = 0;
  }
  vis_NASFwtWriteReal8(f, blanks, Real(prop, 11, 0, 0.0), 1);
}

void WriteSpringProperty(vis_NASFwt* p, FILE* f, vis_EProp* prop, int pid)
{
  const int card = CardOf(p, pid);
  // Every spring written names its property: a spring between scalar points, or one whose
  // stiffness was on its own card, has no degrees of freedom in it, and still needs the
  // PELAS that holds its stiffness.
  if (card == vis_nasfwt::kCardSpring) {
    CardPrint(f, "PELAS   %8d", pid);
    Reals(f, 0, {Real(prop, 47, 0, 0.0), Real(prop, 137, 0, 0.0), Real(prop, 65, 0, 0.0)}, 1);
    return;
  }
  if (card == vis_nasfwt::kCardDamper) {
    CardPrint(f, "PDAMP   %8d", pid);
    Reals(f, 0, {Real(prop, 48, 0, 0.0)}, 1);
    return;
  }
  if (card == vis_nasfwt::kCardViscous) {
    CardPrint(f, "PVISC   %8d", pid);
    // (A viscous damper read from another format holds its coefficient as a damper's.)
    Reals(f, 0,
          {Set(prop, 76) ? Real(prop, 76, 0, 0.0) : Real(prop, 48, 0, 0.0), Real(prop, 77, 0, 0.0)},
          1);
    return;
  }
  if (card != vis_nasfwt::kCardBush) return;
  auto six = [&](int a, int b) {
    std::vector<double> v;
    for (int type : {a, b})
      for (size_t k = 0; k < 3; ++k) v.push_back(Real(prop, type, k, 0.0));
    return v;
  };
  auto nonzero = [](const std::vector<double>& v) {
    for (double x : v)
      if (x != 0.0) return true;
    return false;
  };
  CardPrint(f, "PBUSH   %8d   K    ", pid);
  Reals(f, 0, six(74, 75), 1);
  const std::vector<double> b = six(76, 77), ge = six(138, 139);
  if ((Set(prop, 76) || Set(prop, 77)) && nonzero(b)) {
    std::fputs("                   B    ", f);
    Reals(f, 0, b, 1);
  }
  if ((Set(prop, 138) || Set(prop, 139)) && nonzero(ge)) {
    std::fputs("                   GE   ", f);
    Reals(f, 0, ge, 1);
  }
  const std::vector<double> rcv = {Real(prop, 78, 0, 1.0), Real(prop, 29, 0, 1.0),
                                   Real(prop, 79, 0, 1.0), Real(prop, 80, 0, 1.0)};
  if (rcv[0] != 1.0 || rcv[1] != 1.0 || rcv[2] != 1.0 || rcv[3] != 1.0) {
    std::fputs("                   RCV  ", f);
    Reals(f, 0, rcv, 1);
  }
}

// A laminate of plies that one layer does not equal: PCOMP, each ply on its material (the
// neutral one where it names none), thickness and angle, two plies a line. False (nothing
// written) for every other shell property.
bool WriteLaminate(vis_NASFwt* p, FILE* f, vis_EProp* prop, int pid, PropPass* pass)
{
  const std::vector<vis_nasfwt::Ply> plies = vis_nasfwt::LaminatePlies(prop, p->mprop);
  if (plies.empty()) return false;
  double total = 0.0;
  for (const vis_nasfwt::Ply& ply : plies) total += ply.t;
  // Z0 is the bottom surface's offset: blank (or 0) is half the thickness below the
  // reference plane, that is a laminate of no eccentricity.
  const double z0 = Real(prop, 101, 0, 0.0) - 0.5 * total, nsm = Real(prop, 11, 0, 0.0);
  const bool offset = Real(prop, 101, 0, 0.0) != 0.0 && z0 != 0.0;
  CardPrint(f, "PCOMP   %8d", pid);
  if (offset) vis_NASFwtWriteReal8(f, 0, z0, nsm == 0.0 ? 1 : 0);
  if (nsm != 0.0) vis_NASFwtWriteReal8(f, offset ? 0 : 1, nsm, 1);
  if (!offset && nsm == 0.0) std::fputc('\n', f);
  for (size_t k = 0; k < plies.size(); ++k) {
    const int mid = pass->Material(plies[k].mid);
    pass->use[mid] = kShell;
    pass->Name(mid, kNamedStructural);
    // A line's first field is its continuation, the one before a second ply the first's
    // stress output: both blank.
    vis_NASFwtWriteInt8(f, 1, mid, 0);
    const bool ends = k % 2 == 1 || k + 1 == plies.size();
    Reals(f, 0, {plies[k].t, plies[k].angle}, ends ? 1 : 0);
  }
  return true;
}

// A solid property is written for the card of its elements: PPLANE for plane-strain and
// plane-stress ones, else PSOLID.
void WriteProperty(vis_NASFwt* p, FILE* f, vis_EProp* prop, int pid, PropPass* pass)
{
  MaterialUse* use = &pass->use;
  int kind = 0;
  vis_EPropInq(prop, &kind);
  if (kind == 10) return;
  char name[260] = "";
  if (p->connect) {
    vis_ConnectPartName(p->connect, pid, name);
    name[sizeof name - 1] = '\0';
    if (name[0])
      CardPrint(f, "$HMNAME COMP            %8d\"%s\"\n", pid, CommentName(name).c_str());
  }
  name[0] = '\0';
  vis_EPropGetName(prop, name);
  name[sizeof name - 1] = '\0';
  if (name[0]) {
    const std::string text = CommentName(name);
    CardPrint(f, "$HMNAME PROP            %8d\"%s\"\n", pid, text.c_str());
    CardPrint(f, "$*  Property: %s\n", text.c_str());
  }
  // Every structural card names a material that the deck defines: a composite written as a
  // shell its first ply's.
  const int given = vis_nasfwt::GivenMaterial(prop);
  const bool shellMaterial = kind == 2 && (Int(prop, 1, 0) > 0 || Int(prop, 2, 0) > 0);
  const int mid =
      kind >= 1 && kind <= 5 && !shellMaterial ? pass->Material(given) : pass->Deck(given);
  char t[16];
  switch (kind) {
    case 1:
      if (CardOf(p, pid) == vis_nasfwt::kCardPlaneStrain) {
        // The plane-strain cards' property: the thickness the model gives, blank (a unit
        // thickness) where it gives none.
        const double given = Real(prop, 7, 0, 0.0);
        CardPrint(f, "PPLANE  %8d%8d%8s\n", pid, mid,
                  given > 0.0 ? vis_NASFwtFormatReal8(given, t) : "");
      } else if (CardOf(p, pid) == vis_nasfwt::kCardPlaneStress) {
        // A plane-stress element's thickness, made up where the model gives none.
        bool madeUp = false;
        const double thickness = vis_nasfwt::PlaneThickness(prop, &madeUp);
        if (madeUp) pass->thickness.Add(pid);
        CardPrint(f, "PPLANE  %8d%8d%8s\n", pid, mid, vis_NASFwtFormatReal8(thickness, t));
      } else {
        int cordm = Int(prop, 5, 0);
        if (cordm < 0) cordm = -1;
        if (cordm != 0)
          CardPrint(f, "PSOLID  %8d%8d%8d\n", pid, mid, cordm);
        else
          CardPrint(f, "PSOLID  %8d%8d\n", pid, mid);
      }
      (*use)[mid] = kSolid;
      pass->Name(mid, kNamedStructural);
      break;
    case 2: {
      if (WriteLaminate(p, f, prop, pid, pass)) break;
      const int mid2 = pass->Deck(Int(prop, 1, mid)), mid3 = pass->Deck(Int(prop, 2, mid)),
                extra = pass->Deck(Int(prop, 3, 0));
      CardPrint(f, "PSHELL  %8d%8d%8s%8d", pid, mid,
                vis_NASFwtFormatReal8(vis_nasfwt::ShellThickness(prop), t), mid2);
      vis_NASFwtWriteReal8(f, 0, Real(prop, 10, 0, 1.0), 0);
      vis_NASFwtWriteInt8(f, 0, mid3, 0);
      Reals(f, 0, {Real(prop, 9, 0, 0.8333333333333334), Real(prop, 11, 0, 0.0)}, 1);
      (*use)[mid] = kShell;
      for (int m : {mid2, mid3, extra})
        if (m != 0) (*use)[m] = kShell;
      for (int m : {mid, mid2, mid3}) pass->Name(m, kNamedStructural);
      break;
    }
    case 3:
      CardPrint(f, "PSHELL  %8d%8d%8s", pid, mid, vis_NASFwtFormatReal8(Real(prop, 7, 0, 0.0), t));
      vis_NASFwtWriteReal8(f, 4, Real(prop, 11, 0, 0.0), 1);
      (*use)[mid] = kMembrane;
      pass->Name(mid, kNamedStructural);
      break;
    case 4:
      // A line property of rods (the element pass wrote CROD or CTUBE with it) carries
      // their area and torsion constant, not a beam's bending stiffness.
      if (CardOf(p, pid) == vis_nasfwt::kCardRod || CardOf(p, pid) == vis_nasfwt::kCardTube) {
        WriteRodProperty(p, f, prop, pid, mid);
        (*use)[mid] = kRod;
        pass->Name(mid, kNamedStructural);
        break;
      }
      if (WriteBeamProperty(p, f, prop, pid, mid)) pass->Name(mid, kNamedStructural);
      (*use)[mid] = kBeam;
      break;
    case 5:
      WriteRodProperty(p, f, prop, pid, mid);
      (*use)[mid] = kRod;
      pass->Name(mid, kNamedStructural);
      break;
    case 14:
      CardPrint(f, "PCONV   %8d%8d%8d%8s\n", pid, mid, 0,
                vis_NASFwtFormatReal8(Real(prop, 63, 0, 0.0), t));
      pass->Name(mid, kNamedThermal);
      break;
    case 7: {
      CardPrint(f, "PGAP    %8d", pid);
      std::vector<double> v;
      for (int type = 34; type <= 39; ++type) v.push_back(Real(prop, type, 0, 0.0));
      // MU2 is the kinetic coefficient; a property that gives none keeps the
      // static one of the second direction there.
      v.push_back(Set(prop, 41) ? Real(prop, 41, 0, 0.0) : Real(prop, 40, 0, 0.0));
      Reals(f, 0, v, 1);
      break;
    }
    case 9:
      WriteSpringProperty(p, f, prop, pid);
      break;
    default:
      break;
  }
}

// The values of a material's value type, zeros where it holds fewer than n.
std::vector<double> Values(vis_MProp* m, int type, size_t n)
{
  std::vector<double> v(n, 0.0);
  int flag = 0;
  vis_MPropValueFlag(m, type, &flag);
  if (flag != 1) return v;
  int length = 0, datatype = 0;
  vis_MPropGetParams(m, type, &length, &datatype);
  if (length <= 0 || length > (1 << 20)) return v;
  std::vector<double> all(static_cast<size_t>(length), 0.0);
  vis_MPropValueDouble(m, type, all.data());
  for (size_t k = 0; k < n && k < all.size(); ++k) v[k] = all[k];
  return v;
}

bool Has(vis_MProp* m, int type)
{
  int flag = 0;
  vis_MPropValueFlag(m, type, &flag);
  return flag == 1;
}

// 16-column text of a real, empty for zero unless zero is to be shown.
std::string Text16(double x, bool showZero)
{
  if (x == 0.0 && !showZero) return "";
  char text[40] = "";
  vdm_FormatField(x, 16, 1, 1, text);
  return text;
}

// The material's cards; what kinds of card (kNamedStructural, kNamedThermal) were written.
// An isotropic material that structural cards name (structural) and that gives no modulus (a
// thermal one, one of a density alone) keeps its values on a MAT1 of a modulus made up,
// counted in modulus.
int WriteMaterial(FILE* f, vis_MProp* m, int mid, const MaterialUse& uses, bool structural = false,
                  vis_fwt::Tally* modulus = nullptr)
{
  char name[260] = "";
  vis_MPropGetName(m, name);
  name[sizeof name - 1] = '\0';
  if (name[0]) {
    const std::string text = CommentName(name);
    CardPrint(f, "$HMNAME MAT             %8d\"%s\"\n", mid, text.c_str());
    CardPrint(f, "$*  Material: %s\n", text.c_str());
  }
  const auto found = uses.find(mid);
  const int use = found == uses.end() ? 0 : found->second;
  int kind = -1;
  vis_MPropInq(m, &kind);
  const double rho = Values(m, 0, 1)[0], tref = Values(m, 6, 1)[0];
  int written = 0;
  // A hyperelastic material's small-strain elastic values, where it gives them, are an
  // isotropic card's.
  if (kind == 0 || kind == 4) {
    const bool madeUp = !Has(m, 1) && structural && modulus;
    if (madeUp) {
      std::fputs("$ made up (modulus 1.0, no value of the model) for a material of none\n", f);
      modulus->Add(mid);
    }
    if (Has(m, 1) || madeUp) {
      CardPrint(f, "MAT1*   %16d%16.8E%16s%16.8E\n", mid, madeUp ? 1.0 : Values(m, 1, 1)[0], " ",
                Values(m, 2, 1)[0]);
      CardPrint(f, "*       %16.8E%16.8E%16.8E\n", rho, Values(m, 4, 1)[0], tref);
      written |= kNamedStructural;
    }
    if (Has(m, 19) && kind == 0) {
      const std::string k = Text16(Values(m, 19, 1)[0], false);
      const std::string cp = Text16(Values(m, 20, 1)[0], false), r = Text16(rho, false);
      CardPrint(f, "MAT4*   %16d%16s%16s%16s\n", mid, k.c_str(), cp.c_str(), r.c_str());
      if (Has(m, 21)) CardPrint(f, "*       %16s\n", Text16(Values(m, 21, 1)[0], true).c_str());
      written |= kNamedThermal;
    }
    return written;
  }
  if (kind == 2) {
    if (use != kShell) return written;
    const std::vector<double> e = Values(m, 7, 3), nu = Values(m, 8, 3), g = Values(m, 9, 3),
                              a = Values(m, 10, 3);
    CardPrint(f, "MAT8*   %16d%16.8E%16.8E%16.8E\n", mid, e[0], e[1], nu[0]);
    CardPrint(f, "*       %16.8E%16.8E%16.8E%16.8E\n", g[0], g[2], g[1], rho);
    CardPrint(f, "*       %16.8E%16.8E%16.8E%16s\n", a[0], a[1], tref, " ");
    return kNamedStructural;
  }
  if (kind != 3) return written;
  if (Has(m, 11)) {
    if (use == 0) return written;
    const std::vector<double> g = Values(m, 11, 21), a = Values(m, 12, 6);
    // G(i, j), 1-based, i <= j, packed column by column.
    auto G = [&](int i, int j) {
      if (i > j) std::swap(i, j);
      return g[static_cast<size_t>(j * (j - 1) / 2 + i - 1)];
    };
    if (use == kSolid) {
      CardPrint(f, "MAT9*   %16d%16.8E%16.8E%16.8E\n", mid, G(1, 1), G(1, 2), G(1, 3));
      const double rows[6][4] = {
          {G(1, 4), G(1, 5), G(1, 6), G(2, 2)}, {G(2, 3), G(2, 4), G(2, 5), G(2, 6)},
          {G(3, 3), G(3, 4), G(3, 5), G(3, 6)}, {G(4, 4), G(4, 5), G(4, 6), G(5, 5)},
          {G(5, 6), G(6, 6), rho, a[0]},        {a[1], a[2], a[3], a[4]}};
      for (const auto& r : rows)
        CardPrint(f, "*       %16.8E%16.8E%16.8E%16.8E\n", r[0], r[1], r[2], r[3]);
      CardPrint(f, "*       %16.8E%16.8E\n", a[5], tref);
      written |= kNamedStructural;
    } else if (use == kShell) {
      CardPrint(f, "MAT2*   %16d%16.8E%16.8E%16.8E\n", mid, G(1, 1), G(1, 2), G(1, 4));
      CardPrint(f, "*       %16.8E%16.8E%16.8E%16.8E\n", G(2, 2), G(2, 4), G(4, 4), rho);
      CardPrint(f, "*       %16.8E%16.8E%16.8E%16.8E\n", a[0], a[1], a[3], tref);
      written |= kNamedStructural;
    }
  }
  if (Has(m, 26)) {
    const std::vector<double> k = Values(m, 26, 6);
    CardPrint(f, "MAT5*   %16d%16.8E%16.8E%16.8E\n", mid, k[0], k[1], k[3]);
    CardPrint(f, "*       %16.8E%16.8E%16.8E%16.8E\n", k[2], k[4], k[5], Values(m, 20, 1)[0]);
    CardPrint(f, "*       %16.8E\n", rho);
    written |= kNamedThermal;
  }
  return written;
}

constexpr const char* kPropMatEntry = "vis_NASFwtWriteModel";

// The cards of the properties the element pass gave elements the model gives none. They hold
// no value of the model: a shell is 1.0 thick (as a plane-stress solid's card), a beam or rod
// has a unit section (area, bending inertias and torsion constant 1.0, which a solver takes),
// every other value is what a property holding none gets, and each names the elements' own
// material, or the one neutral material where they name none.
void WriteSuppliedProperties(vis_NASFwt* p, FILE* f, PropPass* pass)
{
  std::fputs(
      "$ made up (no value of the model: unit sections, a shell 1.0 thick, the elements'\n"
      "$ material or a neutral one) for elements the model gives no property\n",
      f);
  vis_fwt::Neutral notice("property card(s)", vis_nasfwt::kNeutralPropertyReason);
  for (const vis_nasfwt::Supply::Card& card : p->supply->cards) {
    const int mid = card.kind != 7 && card.kind != 9 ? pass->Material(card.mid) : 0;
    vis_EProp* prop = vis_nasfwt::NeutralProperty(card.kind, mid);
    // Without the card the deck would name what it lacks: the write fails.
    if (!prop) return vsy_record::report(&p->status, kPropMatEntry, SYS_ERROR_MEMORY, "");
    WriteProperty(p, f, prop, card.id, pass);
    vis_EPropEnd(prop);
    notice.Add(card.id);
  }
  notice.Report(kPropMatEntry);
}

// The cards of the materials that property cards name and the model does not hold: a
// structural one of modulus 1.0, a heat-transfer one of conductivity 1.0, both for a
// material both kinds of card name; every other value 0.
void WriteSuppliedMaterials(vis_NASFwt* p, FILE* f, const std::vector<std::pair<int, int>>& missing,
                            const MaterialUse& uses, bool held)
{
  if (held)
    std::fputs(
        "$ made up (modulus or conductivity 1.0, no value of the model) for properties\n"
        "$ naming a material of a kind no card of the deck holds\n",
        f);
  else
    std::fputs(
        "$ made up (modulus or conductivity 1.0, no value of the model) for properties\n"
        "$ naming a material the model does not hold, or none\n",
        f);
  vis_fwt::Neutral notice("material card(s)", held ? vis_nasfwt::kUnwrittenMaterialReason
                                                   : vis_nasfwt::kNeutralMaterialReason);
  for (const auto& [mid, how] : missing) {
    vis_MProp* m = vis_nasfwt::NeutralMaterial(how);
    if (!m) return vsy_record::report(&p->status, kPropMatEntry, SYS_ERROR_MEMORY, "");
    WriteMaterial(f, m, mid, uses);
    vis_MPropEnd(m);
    for (int kind : {kNamedStructural, kNamedThermal})
      if (how & kind) notice.Add(mid);
  }
  notice.Report(kPropMatEntry);
}

}  // namespace

char* vis_NASFwtFormatReal8(double value, char* text)
{
  vis_nasfwt::RealText(value, 8, text);
  if (!text[0]) std::strcpy(text, "0.");
  return text;
}

void vis_NASFwtWritePropMat(vis_NASFwt* p, FILE* f)
{
  PropPass pass{p, {}, {}};
  const bool supplied = p->supply && !p->supply->cards.empty();
  if (p->eprop || supplied) std::fputs("$          Element properties\n", f);
  if (p->eprop)
    vis_nasfwt::EachInTable<vis_EProp>(
        p->eprop, [&](int pid, vis_EProp* prop) { WriteProperty(p, f, prop, pid, &pass); });
  if (supplied) WriteSuppliedProperties(p, f, &pass);
  std::vector<std::pair<int, int>> missing, unwritten;
  for (const auto& [mid, how] : pass.named)
    if (!vis_fwt::Lookup(p->mprop, pass.Model(mid))) missing.emplace_back(mid, how);
  if (p->mprop || !missing.empty()) std::fputs("$          Material properties\n", f);
  std::map<int, int> written;
  vis_fwt::Neutral modulus("material modulus(es)", vis_fwt::kMadeUpModulusReason);
  if (p->mprop)
    vis_nasfwt::EachInTable<vis_MProp>(p->mprop, [&](int mid, vis_MProp* m) {
      const int deck = pass.Deck(mid);
      const auto named = pass.named.find(deck);
      const bool structural = named != pass.named.end() && (named->second & kNamedStructural);
      written[deck] |= WriteMaterial(f, m, deck, pass.use, structural, &modulus);
    });
  modulus.Report(kPropMatEntry);
  // A material the model holds whose cards do not give what the property cards naming it
  // need (a hyperelastic law alone, a fluid, a conductivity of a table).
  for (const auto& [mid, how] : pass.named)
    if (vis_fwt::Lookup(p->mprop, pass.Model(mid)) && (how & ~written[mid]) != 0)
      unwritten.emplace_back(mid, how & ~written[mid]);
  if (!missing.empty()) WriteSuppliedMaterials(p, f, missing, pass.use, false);
  if (!unwritten.empty()) WriteSuppliedMaterials(p, f, unwritten, pass.use, true);
  pass.thickness.Report(kPropMatEntry);
}
