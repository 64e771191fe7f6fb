#pragma once
/* The record of the bulk-data model writer and what its passes share. */
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

struct vis_GridFun;
struct vis_Connect;
namespace vis_nasfwt {
struct Supply;
}
struct vsy_HashTable;
struct vsy_IntHash;

struct vis_NASFwt {
  vis_fwt::Status status;
  FILE* file;
  vis_GridFun* gridfun;
  int numnode;
  int numelem;
  // The output path as given (kit allocator), for the names of the executive
  // lines; any length is held.
  char* path;
  int maxelemid;
  int maxnodeid;
  int maxpropid;
  int maxmatid;
  int maxtempset;
  int soltype;
  int analtype;
  int nodeflag;
  int elemflag;
  // The numbers of the elements, only those of repeating ids numbered anew; one write long.
  vis_fwt::ElemNumbers* elemnums;
  // Property id -> card code of the last element written with it (vis_nasfwt::kCard...).
  vsy_IntHash* cardtable;
  vis_Connect* connect;
  vsy_HashTable* coordsys;
  vsy_HashTable* mprop;
  vsy_HashTable* eprop;
  vsy_HashTable* elemdat;
  vsy_HashTable* lcase;
  // The properties the element pass gave elements the model gives none; one write long.
  vis_nasfwt::Supply* supply;
  // The heat-transfer faces of a convection property whose CONV the element pass leaves
  // out, the model giving them no ambient point: the pass's tally of them (null outside it).
  vis_fwt::Tally* noambient;
  // The heat-transfer faces the element pass writes by their corners, the model giving them
  // without some of their midside nodes (null outside the pass).
  vis_fwt::AbsentMidsides* bycorners;
  // The beams the model gives no orientation, written on the made-up axis: the pass's tally
  // of them (null outside it).
  vis_fwt::Tally* madeaxes;
};

namespace vis_nasfwt {

/* Keeps a copy of the output path in the writer (any length). */
void KeepPath(vis_NASFwt* p, const char* path);

/* The id a card gives node index `index` (0 stays 0). */
int NodeId(vis_NASFwt* p, int index);

/* Calls visit(key, object) for every object of a kit hash table, in the
   table's iteration order. */
template <typename T, typename Visit>
void EachInTable(vsy_HashTable* table, Visit visit)
{
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    if (!data) break;
    visit(key, static_cast<T*>(data));
  }
}

/* The text of a real in a small (8) or large (16) field, before padding. */
void RealText(double value, int width, char* text);

/* vis_fwt::Print for the deck's cards: the same text, and, while a WideFields is open for
   the file, where an integer of an eight-column conversion ("%8d") takes more than its
   eight columns noted, for WideFields::Finish. */
int CardPrint(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* Ids of more than eight digits, which no small field holds: while one is open for a file
   (one a thread), CardPrint and the small-field writers note where each such integer stands;
   Finish then writes every line that holds one in the large form (the card's name marked
   with '*', its fields in two lines of four of sixteen columns), every other line as it
   is. The file must be open for reading too; false when it cannot be read back or
   written. */
class WideFields {
 public:
  explicit WideFields(FILE* file);
  ~WideFields();
  WideFields(const WideFields&) = delete;
  WideFields& operator=(const WideFields&) = delete;
  bool Finish();
};

}  // namespace vis_nasfwt

struct vis_EProp;
struct vis_MProp;

namespace vis_nasfwt {

/* What the element pass knows of one element when it writes its card. */
// The element cards a property is written for: its card follows the element's (PROD for a
// rod, PTUBE for a tube, PBAR or PBEAM, PELAS, PBUSH, PDAMP, PVISC, PPLANE for a plane-strain
// or plane-stress continuum).
constexpr int kCardRod = 1, kCardTube = 3, kCardBar = 5, kCardBeam = 6, kCardSpring = 8,
              kCardBush = 59, kCardDamper = 20, kCardViscous = 93, kCardPlaneStrain = 980,
              kCardPlaneStress = 981;

/* The scalar card kind of a spring-kind element (kind 9) of special type `special` on
   property prop (NULL none): kCardSpring for a spring (special 0, or a spring of degrees of
   freedom read from another format: special 6 without a damping coefficient), kCardDamper
   for a scalar damper (special 4, or special 6 of a damping coefficient and no stiffness),
   kCardViscous for a viscous damper (special 5, or an axial element of special 1 of a
   damping coefficient and no stiffness), kCardBush for a bush (3); 0 for none the deck has a
   card for. */
int ScalarCard(int special, vis_EProp* prop);
/* Whether a spring or damper's property (NULL none) names its degrees of freedom. */
bool DofsGiven(vis_EProp* prop);

struct Elem {
  int index = 0;
  int id = 0;
  int pid = 0;
  int mid = 0;      // the element's own material (association 1), 0 none
  int csys = 0;     // element system code (association 4)
  int feature = 0;  // association 0
  int special = 0;  // association 12
  int planar = 0;   // association 25
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  int n = 0;              // node count
  int* nodes = nullptr;   // node ids, room for the pass's largest list
  int first[2] = {0, 0};  // the first two node indices
  int disp = 0;           // displacement system of the first node
  char name[9] = "";      // card name the element was read with
  int orient = 0;         // orientation node id, 0 none
  double vector[3] = {0, 0, 0};
  vis_EProp* prop = nullptr;
};

/* The property cards the deck adds for elements whose card names a property the model
   does not hold (property id 0, or one no table holds): one card per id the model gives
   card kind and element material, under that id when it is not 0 and no other card took
   it, else under a new id above every property id of the model. The cards carry neutral
   values and name the elements' own material, or the one neutral material where they name
   none; the property pass writes them after the model's own. */
struct Supply {
  struct Card {
    int id;    // the property id the deck writes
    int kind;  // the property kind whose card is written (1 solid ... 9 spring)
    int mid;   // the material the elements name, 0 none
  };
  std::vector<Card> cards;  // in the order first met
  // (id the model gives, element card, element material) -> index
  std::map<std::tuple<int, int, int>, int> byKey;
  std::set<int> taken;  // model ids a card kept
  // The property and material ids in use (the model's, and those elements and cards name),
  // where a file fills them in: a made-up card takes the smallest id free of them, so that
  // it fits its field however large the model's ids are.
  std::set<int> usedPids, usedMids;
  // Material ids of more than eight digits, which no small field holds, and the free ids the
  // deck writes them under (model id -> deck id, and back).
  std::map<int, int> deckMid, modelMid;
  static int Free(std::set<int>* used)
  {
    int id = 1;
    for (auto it = used->lower_bound(1); it != used->end() && *it == id; ++it) ++id;
    used->insert(id);
    return id;
  }
};

/* The property id element e's card names: its own when the model holds the property
   or the card names none, else that of the card the deck adds for it. */
int PropertyIdOf(vis_NASFwt* p, const Elem& e);
/* The same for any bulk-data file (the deck, the OUTPUT2 export): the cards added to s,
   new ids counted on from maxpropid. */
int SuppliedPropertyId(Supply* s, int* maxpropid, const Elem& e);

/* The material a structural property card names: its own (value 0), a laminate's first
   ply's where it gives none; 0 when it names none. */
int GivenMaterial(vis_EProp* prop);

/* One ply of a laminate (a shell property of layers, value 89 = 2): its material, thickness
   and angle (degrees). */
struct Ply {
  int mid = 0;
  double t = 0.0;
  double angle = 0.0;
};

/* The plies of a laminate whose layers are not one layer's: of more than one material, or of
   one material that is not isotropic laid at other angles than 0. Empty for every other
   property (no laminate, or one that a single layer of its material and total thickness
   equals). mprops: the model's materials (2310), NULL for none. */
std::vector<Ply> LaminatePlies(vis_EProp* prop, vsy_HashTable* mprops);

/* A shell property's thickness: its own (value 7), else a laminate's plies' together (a
   reader may give a laminate its plies alone); 0 when it gives neither. */
double ShellThickness(vis_EProp* prop);

/* The notice of the laminates a writer with no layered section writes as one layer. */
constexpr const char* kOneLayerReason =
    "one layer of the first ply's material and the laminate's thickness, for laminates of "
    "plies of other materials or directions that the file has no layered section for";

/* The neutral property a bulk-data file adds for elements of property kind `kind` (1 solid
   ... 9 spring) that the model gives none: a shell 1.0 thick, a beam or rod a unit section
   (area, inertias and torsion constant 1.0), every other value what a property holding none
   gets, naming material mid (gaps and springs none). NULL when memory runs out. */
vis_EProp* NeutralProperty(int kind, int mid);

/* The neutral material a bulk-data file adds for property cards that name a material it
   cannot write: modulus 1.0 for structural cards (how & 1), conductivity 1.0 for
   heat-transfer ones (how & 2), every other value 0. NULL when memory runs out. */
vis_MProp* NeutralMaterial(int how);

/* The texts of the notices of what a bulk-data file makes up. */
constexpr const char* kNeutralPropertyReason = "for elements the model gives no property";
constexpr const char* kNeutralMaterialReason =
    "for properties naming a material the model does not hold, or none";
constexpr const char* kUnwrittenMaterialReason =
    "for properties naming a material of a kind no card of the deck holds (hyperelastic, "
    "fluid, tabulated)";

/* All values of a property's real or integer value type, sized from the
   property; empty when the property (or NULL) does not set the type. */
std::vector<double> PropDoubles(vis_EProp* prop, int type);
std::vector<int> PropInts(vis_EProp* prop, int type);

/* The values of element `index` in the element-data table under `code` (its
   entity values, or those of each of its nnode nodes), sized from the data's
   definition; empty when the table holds no such code. */
std::vector<double> ElemValues(vsy_HashTable* elemdat, int code, int index, int nnode);

/* The material angle (degrees, from the first edge about the normal) of shell element
   `index`: the angle a shell card gives it (THETA, or its material system projected), as the
   readers leave it: element system code -26 (association 13) and the angle first of the
   material system data (29). False, with 0, when the element has none. */
bool ShellMaterialAngle(vis_Connect* c, vsy_HashTable* elemdat, int index, double* angle);

/* The first section axis every writer makes up for a beam the model gives no orientation:
   the part across the beam of (0, 0, -1), or of (1, 0, 0) for a beam along z (where the
   first lies along it). x: the beam's unit axis; n1 unit, 0 where x is none. */
void MadeUpBeamAxis(const double x[3], double n1[3]);

/* The unit part of r across a beam of unit axis x into n1; false where r lies along the
   beam (or is none). */
bool AcrossBeam(const double r[3], const double x[3], double n1[3]);

/* Whether element system code `code` is a rule that gives a line element its axes by its
   own geometry (-1, -3, -5, -9, -14, -17, -27): every other code needs a node, a vector or a
   system to give any. */
bool BeamAxisRule(int code);

/* The displacement system id a grid of the deck names: id where the model holds it as a
   system the deck writes a card for (rectangular, cylindrical, spherical from z), else 0,
   the basic system. */
int DeckSystem(vis_NASFwt* p, int id);

/* Whether the model gives a beam from x1 to x2 no orientation: no orientation node, no
   system of its own (csys positive), no vector across it and no rule of its element system
   (BeamAxisRule). */
bool BeamGivenNoAxis(int csys, int orient, const double vector[3], const double x1[3],
                     const double x2[3]);

/* The point that orients beam element `index` (kit indices) by the axis every writer makes
   up, its first node moved a unit across it, when the model gives it no orientation
   (a beam, not a rod, in space); false otherwise. elemdat: the model's element data (2540). */
bool MadeUpOrientationPoint(vis_Connect* c, vsy_HashTable* elemdat, int index, double point[3]);

/* The notice of the beam orientations a writer makes up. */
constexpr const char* kMadeUpBeamAxisCards = "beam orientation(s)";
constexpr const char* kMadeUpBeamAxisReason =
    "n1 (0, 0, -1), or (1, 0, 0) for beams along z, for beams the model gives no orientation";

/* The cards of the line, spring, rigid, mass and heat-transfer kinds (4 to
   14); false when the element is of none of them, or a boundary surface that
   no heat-transfer card takes. */
bool WriteOtherCard(vis_NASFwt* p, FILE* f, Elem& e);

/* The standard section of a property's section type (value 81), orientation angle (104)
   and kit dimensions D (82, 40 values): the section name of a PBARL or PBEAML card and its
   dimensions in the card's order. False when no standard section matches. */
bool StandardSection(int type, double angle, const double* D, const char** name,
                     std::vector<double>* dims);

/* The thickness of a plane-stress element's shell card: the property's own (value 7), or
   1.0 with madeUp set when it gives none. */
double PlaneThickness(vis_EProp* prop, bool* madeUp);
constexpr const char* kPlaneThicknessReason =
    "1.0 for plane-stress elements whose property gives no thickness";

}  // namespace vis_nasfwt
