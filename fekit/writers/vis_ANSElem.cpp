/*
 * Holds a catalogue of ANSYS element types by number and translates between it and the kit's
 * shapes, node orders and face numbers. A writer can pick a type from physics, feature and shape,
 * then look up a form, which is a number from 1 up saying how a kit shape is laid out in the node
 * positions of an ANSYS element, with 0 for no rearrangement. That form number then steers the
 * mapping of nodes, nodal values and faces in both directions. KEYOPT values refine the
 * catalogue's answers for certain types. The tables are constant and no state is kept between
 * calls.
 */
#include "writers/vis_ANSElem.h"

#include "vis/vis_EProp.h"
#include "writers/vis_FwtKinds.h"

#include <cstring>

namespace {

// A row's position in kAnsElemRows is the element type's number, so rows cannot be moved or
// dropped. The initialisers are positional too, so a new field has to be added at the same place
// in every row.
struct AnsElemRow {
  // At most 8 characters are handed out by vis_ANSElemTypeName. A single space marks a number
  // inside the catalogue that has no element.
  const char* name;
  const char* text;
  // Kit shape: 0 point, 1 line, 2 triangle, 3 quadrilateral, 4 tetrahedron, 5 pyramid, 6 wedge, 7
  // brick. The value -1 marks types without a fixed shape, such as MATRIX50, and must not be used
  // as a table index.
  int shape;
  // Handed out as maxi, the number of nodes along an edge: 2 for corner nodes alone, 3 with
  // midside nodes, 1 for a point.
  int order;
  // Nonzero where the second direction has its own node count. INTER193 has 3 along and 2 across,
  // which makes its 6 nodes; maxk does the same for the third direction of the 16-node types.
  int maxj;
  int maxk;
  int nodes;
  int feature;
  int sub;
  // Zero or a positive number is the answer itself, while -1 to -4 select a KEYOPT(3) rule in
  // vis_ANSElemTypePlanar. vis_ANSElemFaceMap also relies on it: any nonzero value means that the
  // type's faces are edges.
  int planar;
  // Must hold five characters, since vis_ANSElemTypeDof reads all five positions. Only '1' counts
  // there, so the '2' entries of INFIN9 are reported as 0.
  const char* dof;
  // The answer when no KEYOPT changes it; vis_ANSElemTypeSystem can replace it with -9.
  int sys;
  int skip;
};

// One more than the highest type number because of row 0. If the maximum grows without new rows,
// the added rows are zero-filled and their null names would reach strcmp in vis_ANSElemTypeFind.
constexpr int kAnsElemRowCount = VIS_ANSELEM_MAXTYPE + 1;
constexpr int kAnsElemMax = VIS_ANSELEM_MAXNODE;

// Row n describes element type n; row 0 is the empty answer for numbers
// outside the catalogue. Columns: name, description, shape, order, maxj,
// maxk, nodes, feature, special type, planar rule, degree-of-freedom kinds
// (structural, thermal, electric, magnetic, fluid; 1 marks a kind),
// element system, results passed over.
constexpr AnsElemRow kAnsElemRows[kAnsElemRowCount] = {
    {"", "", 0, 1, 0, 0, 1, 0, 0, 0, "00000", 0, 0},
    {"LINK1", "2-D spar", 1, 2, 0, 0, 2, 5, 0, 1, "10000", -9, 0},
    {"PLANE2", "2-D 6-node triangular structural solid", 2, 3, 0, 0, 6, 1, 0, -1, "10000", 0, 0},
    {"BEAM3", "2-D elastic beam", 1, 2, 0, 0, 2, 4, 0, 1, "10000", -9, 0},
    {"BEAM4", "3-D elastic beam", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"SOLID5", "3-D coupled-field solid", 7, 2, 0, 0, 8, 1, 0, 0, "11110", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"COMBIN7", "revolute joint", 1, 2, 0, 0, 2, 8, 0, 0, "10000", -9, 0},
    {"LINK8", "3-D spar", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"INFIN9", "2-D infinite boundary", 1, 2, 0, 0, 2, 6, 0, 1, "02200", 0, 0},
    {"LINK10", "tension-only or compression-only spar", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"LINK11", "linear actuator", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"CONTAC12", "2-D point-to-point contact", 1, 2, 0, 0, 2, 7, 0, 1, "10000", 0, 0},
    {"PLANE13", "2-D coupled-field solid", 3, 2, 0, 0, 4, 1, 0, -3, "11110", 0, 0},
    {"COMBIN14", "spring-damper", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"FLUID15", "2-D fluid", 3, 2, 0, 0, 4, 1, 0, -4, "00001", 0, 0},
    {"PIPE16", "elastic straight pipe", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PIPE17", "elastic pipe tee", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PIPE18", "elastic curved pipe", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"SURF19", "2-D structural surface effect", 1, 2, 0, 0, 2, 14, 6, -4, "10000", -9, 0},
    {"PIPE20", "plastic straight pipe", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"MASS21", "structural mass", 0, 1, 0, 0, 1, 13, 0, 0, "10000", 0, 0},
    {"SURF22", "3-D structural surface effect", 3, 3, 0, 0, 8, 14, 6, 0, "10000", -9, 0},
    {"BEAM23", "2-D plastic beam", 1, 2, 0, 0, 2, 4, 0, 1, "10000", -9, 0},
    {"BEAM24", "3-D thin-walled beam", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PLANE25", "axisymmetric-harmonic 4-node structural solid", 3, 2, 0, 0, 4, 1, 0, 4, "10000", 0,
     0},
    {"CONTAC26", "2-D point-to-ground contact", 1, 2, 0, 0, 2, 7, 0, 1, "10000", 0, 0},
    {"MATRIX27", "stiffness, damping or mass matrix", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"SHELL28", "shear or twist panel", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"FLUID29", "2-D acoustic fluid", 3, 2, 0, 0, 4, 1, 0, -4, "00001", 0, 0},
    {"FLUID30", "3-D acoustic fluid", 7, 2, 0, 0, 8, 1, 0, 0, "00001", 0, 0},
    {"LINK31", "radiation link", 1, 2, 0, 0, 2, 5, 0, 0, "01000", -9, 0},
    {"LINK32", "2-D conduction bar", 1, 2, 0, 0, 2, 5, 0, 1, "01000", -9, 0},
    {"LINK33", "3-D conduction bar", 1, 2, 0, 0, 2, 5, 0, 0, "01000", -9, 0},
    {"LINK34", "convection link", 1, 2, 0, 0, 2, 5, 0, 0, "01000", -9, 0},
    {"PLANE35", "2-D 6-node triangular thermal solid", 2, 3, 0, 0, 6, 1, 0, -4, "01000", 0, 0},
    {"SOURC36", "current source", 1, 2, 0, 0, 2, 12, 0, 0, "00010", 0, 0},
    {"COMBIN37", "control element", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"FLUID38", "dynamic fluid coupling", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"COMBIN39", "nonlinear spring", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"COMBIN40", "combination element", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"SHELL41", "membrane shell", 3, 2, 0, 0, 4, 3, 0, 0, "10000", -17, 0},
    {"PLANE42", "2-D structural solid", 3, 2, 0, 0, 4, 1, 0, -1, "10000", 0, 0},
    {"SHELL43", "4-node plastic large strain shell", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"BEAM44", "3-D elastic tapered unsymmetric beam", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"SOLID45", "3-D structural solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"SOLID46", "3-D layered structural solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"INFIN47", "3-D infinite boundary", 3, 2, 0, 0, 4, 6, 0, 0, "02200", 0, 0},
    {"CONTAC48", "2-D point-to-surface contact", 1, 2, 0, 0, 2, 14, 1, 1, "10000", -9, 1},
    {"CONTAC49", "3-D point-to-surface contact", 3, 2, 0, 0, 4, 14, 1, 0, "10000", -9, 1},
    {"MATRIX50", "superelement", -1, 0, 0, 0, 0, 15, 0, 0, "22222", 0, 0},
    {"SHELL51", "axisymmetric structural shell", 1, 2, 0, 0, 2, 2, 0, 3, "10000", -9, 0},
    {"CONTAC52", "3-D point-to-point contact", 1, 2, 0, 0, 2, 7, 0, 0, "10000", -9, 0},
    {"PLANE53", "2-D 8-node magnetic solid", 3, 3, 0, 0, 8, 1, 0, -4, "00010", 0, 0},
    {"BEAM54", "2-D elastic tapered unsymmetric beam", 1, 2, 0, 0, 2, 4, 0, 1, "10000", -9, 0},
    {"PLANE55", "2-D thermal solid", 3, 2, 0, 0, 4, 1, 0, -4, "01000", 0, 0},
    {"HYPER56", "2-D 4-node mixed u-P hyperelastic solid", 3, 2, 0, 0, 4, 1, 0, -2, "10000", 0, 0},
    {"SHELL57", "thermal shell", 3, 2, 0, 0, 4, 2, 0, 0, "01000", -17, 0},
    {"HYPER58", "3-D 8-node mixed u-P hyperelastic solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"PIPE59", "immersed pipe or cable", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PIPE60", "plastic curved pipe", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"SHELL61", "axisymmetric-harmonic structural shell", 1, 2, 0, 0, 2, 2, 0, 4, "10000", -9, 0},
    {"SOLID62", "3-D magneto-structural coupled-field solid", 7, 2, 0, 0, 8, 1, 0, 0, "10010", 0,
     0},
    {"SHELL63", "elastic shell", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"SOLID64", "3-D anisotropic structural solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"SOLID65", "3-D reinforced concrete solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"FLUID66", "thermal-flow fluid pipe", 1, 2, 0, 0, 2, 5, 0, 0, "01001", -9, 0},
    {"PLANE67", "2-D coupled thermal-electric solid", 3, 2, 0, 0, 4, 1, 0, -4, "01100", 0, 0},
    {"LINK68", "coupled thermal-electric line", 1, 2, 0, 0, 2, 5, 0, 0, "01100", -9, 0},
    {"SOLID69", "3-D coupled thermal-electric solid", 7, 2, 0, 0, 8, 1, 0, 0, "01100", 0, 0},
    {"SOLID70", "3-D thermal solid", 7, 2, 0, 0, 8, 1, 0, 0, "01000", 0, 0},
    {"MASS71", "thermal mass", 0, 1, 0, 0, 1, 13, 0, 0, "01000", 0, 0},
    {"SOLID72", "3-D 4-node tetrahedral structural solid with rotations", 4, 2, 0, 0, 4, 1, 0, 0,
     "10000", 0, 0},
    {"SOLID73", "3-D structural solid with rotations", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"HYPER74", "2-D 8-node mixed u-P hyperelastic solid", 3, 3, 0, 0, 8, 1, 0, -2, "10000", 0, 0},
    {"PLANE75", "axisymmetric-harmonic 4-node thermal solid", 3, 2, 0, 0, 4, 1, 0, 4, "01000", 0,
     0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"PLANE77", "2-D 8-node thermal solid", 3, 3, 0, 0, 8, 1, 0, -4, "01000", 0, 0},
    {"PLANE78", "axisymmetric-harmonic 8-node thermal solid", 3, 3, 0, 0, 8, 1, 0, 4, "01000", 0,
     0},
    {"FLUID79", "2-D contained fluid", 3, 2, 0, 0, 4, 1, 0, -4, "10000", 0, 0},
    {"FLUID80", "3-D contained fluid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"FLUID81", "axisymmetric-harmonic contained fluid", 3, 2, 0, 0, 4, 1, 0, 4, "10000", 0, 0},
    {"PLANE82", "2-D 8-node structural solid", 3, 3, 0, 0, 8, 1, 0, -1, "10000", 0, 0},
    {"PLANE83", "axisymmetric-harmonic 8-node structural solid", 3, 3, 0, 0, 8, 1, 0, 4, "10000", 0,
     0},
    {"HYPER84", "2-D hyperelastic solid", 3, 3, 0, 0, 8, 1, 0, -2, "10000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"HYPER86", "3-D hyperelastic solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"SOLID87", "3-D 10-node tetrahedral thermal solid", 4, 3, 0, 0, 10, 1, 0, 0, "01000", 0, 0},
    {"VISCO88", "2-D 8-node viscoelastic solid", 3, 3, 0, 0, 8, 1, 0, -1, "10000", 0, 0},
    {"VISCO89", "3-D 20-node viscoelastic solid", 7, 3, 0, 0, 20, 1, 0, 0, "10000", 0, 0},
    {"SOLID90", "3-D 20-node thermal solid", 7, 3, 0, 0, 20, 1, 0, 0, "01000", 0, 0},
    {"SHELL91", "nonlinear layered structural shell", 3, 3, 0, 0, 8, 2, 0, 0, "10000", -17, 0},
    {"SOLID92", "3-D 10-node tetrahedral structural solid", 4, 3, 0, 0, 10, 1, 0, 0, "10000", 0, 0},
    {"SHELL93", "8-node structural shell", 3, 3, 0, 0, 8, 2, 0, 0, "10000", -17, 0},
    {"CIRCU94", "piezoelectric circuit", 1, 2, 0, 0, 2, 12, 0, 0, "00100", 0, 0},
    {"SOLID95", "3-D 20-node structural solid", 7, 3, 0, 0, 20, 1, 0, 0, "10000", 0, 0},
    {"SOLID96", "3-D magnetic scalar solid", 7, 2, 0, 0, 8, 1, 0, 0, "00010", 0, 0},
    {"SOLID97", "3-D magnetic solid", 7, 2, 0, 0, 8, 1, 0, 0, "00110", 0, 0},
    {"SOLID98", "tetrahedral coupled-field solid", 4, 3, 0, 0, 10, 1, 0, 0, "11110", 0, 0},
    {"SHELL99", "linear layered structural shell", 3, 3, 0, 0, 8, 2, 0, 0, "10000", -17, 0},
    {"USER100", "user-defined element", -1, 0, 0, 0, 0, 0, 0, 0, "22222", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"VISCO106", "2-D large strain solid", 3, 2, 0, 0, 4, 1, 0, -1, "10000", 0, 0},
    {"VISCO107", "3-D large strain solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"VISCO108", "2-D 8-node large strain solid", 3, 3, 0, 0, 8, 1, 0, -1, "10000", 0, 0},
    {"TRANS109", "2-D electromechanical solid", 2, 2, 0, 0, 3, 1, 0, -4, "10100", 0, 0},
    {"INFIN110", "2-D infinite solid", 3, 2, 0, 0, 4, 6, 0, -4, "02220", 0, 0},
    {"INFIN111", "3-D infinite solid", 7, 2, 0, 0, 8, 6, 0, 0, "02220", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"INTER115", "3-D magnetic electric interface", 3, 2, 0, 0, 4, 14, 0, 0, "00010", 0, 0},
    {"FLUID116", "coupled thermal-fluid pipe", 1, 2, 0, 0, 2, 5, 0, 0, "01001", -9, 0},
    {"SOLID117", "3-D 20-node magnetic edge", 7, 3, 0, 0, 20, 1, 0, 0, "00110", 0, 0},
    {"HF118", "2-D high-frequency magnetic electric quadrilateral solid", 3, 3, 0, 0, 8, 1, 0, 1,
     "00010", 0, 0},
    {"HF119", "3-D high-frequency magnetic electric tetrahedral solid", 4, 3, 0, 0, 10, 1, 0, 0,
     "00010", 0, 0},
    {"HF120", "3-D high-frequency magnetic electric brick solid", 7, 3, 0, 0, 20, 1, 0, 0, "00010",
     0, 0},
    {"PLANE121", "2-D 8-node electrostatic solid", 3, 3, 0, 0, 8, 1, 0, -4, "00100", 0, 0},
    {"SOLID122", "3-D 20-node electrostatic solid", 7, 3, 0, 0, 20, 1, 0, 0, "00100", 0, 0},
    {"SOLID123", "3-D 10-node tetrahedral electrostatic solid", 4, 3, 0, 0, 10, 1, 0, 0, "00100", 0,
     0},
    {"CIRCU124", "electric circuit", 1, 2, 0, 0, 2, 12, 0, 0, "00100", 0, 0},
    {"CIRCU125", "diode", 1, 2, 0, 0, 2, 12, 0, 0, "00100", 0, 0},
    {"TRANS126", "electromechanical transducer", 1, 2, 0, 0, 2, 9, 0, 0, "10100", -9, 0},
    {"SOLID127", "3-D tetrahedral electrostatic solid p-element", 4, 3, 0, 0, 10, 1, 0, 0, "00100",
     0, 0},
    {"SOLID128", "3-D brick electrostatic solid p-element", 7, 3, 0, 0, 20, 1, 0, 0, "00100", 0, 0},
    {"FLUID129", "2-D infinite acoustic", 1, 2, 0, 0, 2, 6, 0, -4, "00001", 0, 0},
    {"FLUID130", "3-D infinite acoustic", 3, 2, 0, 0, 4, 6, 0, 0, "00001", 0, 0},
    {"SHELL131", "4-node layered thermal shell", 3, 2, 0, 0, 4, 2, 0, 0, "01000", -17, 0},
    {"SHELL132", "8-node layered thermal shell", 3, 3, 0, 0, 8, 2, 0, 0, "01000", -17, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"FLUID136", "3-D squeeze film fluid", 3, 2, 0, 0, 4, 14, 0, 0, "00001", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"FLUID138", "3-D viscous fluid link", 1, 2, 0, 0, 2, 5, 0, 0, "00001", -9, 0},
    {"FLUID139", "3-D slide film fluid", 1, 2, 0, 0, 2, 5, 0, 0, "00001", -9, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"FLUID141", "2-D fluid-thermal", 3, 2, 0, 0, 4, 1, 0, -4, "01001", 0, 0},
    {"FLUID142", "3-D fluid-thermal", 7, 2, 0, 0, 8, 1, 0, 0, "01001", 0, 0},
    {"SHELL143", "4-node plastic small strain shell", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"ROM144", "reduced order electrostatic-structural", -1, 0, 0, 0, 0, 15, 0, 0, "10100", 0, 0},
    {"PLANE145", "2-D quadrilateral structural solid p-element", 3, 3, 0, 0, 8, 1, 0, -1, "10000",
     0, 0},
    {"PLANE146", "2-D triangular structural solid p-element", 2, 3, 0, 0, 6, 1, 0, -1, "10000", 0,
     0},
    {"SOLID147", "3-D brick structural solid p-element", 7, 3, 0, 0, 20, 1, 0, 0, "10000", 0, 0},
    {"SOLID148", "3-D tetrahedral structural solid p-element", 4, 3, 0, 0, 10, 1, 0, 0, "10000", 0,
     0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SHELL150", "8-node structural shell p-element", 3, 3, 0, 0, 8, 2, 0, 0, "10000", -17, 0},
    {"SURF151", "2-D thermal surface effect", 1, 3, 0, 0, 3, 14, 6, -4, "01000", -9, 0},
    {"SURF152", "3-D thermal surface effect", 3, 3, 0, 0, 8, 14, 6, 0, "01000", -9, 0},
    {"SURF153", "2-D structural surface effect", 1, 3, 0, 0, 3, 14, 6, -1, "10000", -9, 0},
    {"SURF154", "3-D structural surface effect", 3, 3, 0, 0, 8, 14, 6, 0, "10000", -9, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SURF156", "3-D structural surface line load", 1, 3, 0, 0, 3, 14, 6, 0, "10000", -9, 0},
    {"SHELL157", "thermal-electric shell", 3, 2, 0, 0, 4, 2, 0, 0, "01100", -17, 0},
    {"HYPER158", "3-D 10-node tetrahedral mixed u-P hyperelastic solid", 4, 3, 0, 0, 10, 1, 0, 0,
     "10000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"LINK160", "explicit 3-D spar", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"BEAM161", "explicit 3-D beam", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PLANE162", "explicit 2-D structural solid", 3, 2, 0, 0, 4, 1, 0, -1, "10000", 0, 0},
    {"SHELL163", "explicit thin structural shell", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"SOLID164", "explicit 3-D structural solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"COMBI165", "explicit spring-damper", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"MASS166", "explicit 3-D structural mass", 0, 1, 0, 0, 1, 13, 0, 0, "10000", 0, 0},
    {"LINK167", "explicit tension-only spar", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"SOLID168", "explicit 3-D 10-node tetrahedral structural solid", 4, 3, 0, 0, 10, 1, 0, 0,
     "10000", 0, 0},
    {"TARGE169", "2-D target segment", 1, 2, 0, 0, 2, 14, 1, 1, "10000", -9, 0},
    {"TARGE170", "3-D target segment", 3, 2, 0, 0, 4, 14, 1, 0, "10000", -9, 0},
    {"CONTA171", "2-D 2-node surface-to-surface contact", 1, 2, 0, 0, 2, 14, 1, 1, "10000", -9, 0},
    {"CONTA172", "2-D 3-node surface-to-surface contact", 1, 3, 0, 0, 3, 14, 1, 1, "10000", -9, 0},
    {"CONTA173", "3-D 4-node surface-to-surface contact", 3, 2, 0, 0, 4, 14, 1, 0, "10000", -9, 0},
    {"CONTA174", "3-D 8-node surface-to-surface contact", 3, 3, 0, 0, 8, 14, 1, 0, "10000", -9, 0},
    {"CONTA175", "2-D and 3-D node-to-surface contact", 0, 1, 0, 0, 1, 14, 1, 0, "10000", -9, 0},
    {"CONTA176", "3-D line-to-line contact", 1, 3, 0, 0, 3, 14, 1, 0, "10000", -9, 0},
    {"CONTA177", "3-D line-to-surface contact", 1, 3, 0, 0, 3, 14, 1, 0, "10000", -9, 0},
    {"CONTA178", "3-D node-to-node contact", 1, 2, 0, 0, 2, 7, 0, 0, "10000", -9, 0},
    {"PRETS179", "pretension", 1, 2, 0, 0, 2, 11, 0, 0, "10000", 0, 0},
    {"LINK180", "3-D spar", 1, 2, 0, 0, 2, 5, 0, 0, "10000", -9, 0},
    {"SHELL181", "4-node structural shell", 3, 2, 0, 0, 4, 2, 0, 0, "10000", -17, 0},
    {"PLANE182", "2-D 4-node structural solid", 3, 2, 0, 0, 4, 1, 0, -1, "10000", 0, 0},
    {"PLANE183", "2-D 8-node structural solid", 3, 3, 0, 0, 8, 1, 0, -1, "10000", 0, 0},
    {"MPC184", "multipoint constraint", 1, 2, 0, 0, 2, 10, 0, 0, "10000", -9, 0},
    {"SOLID185", "3-D 8-node structural solid", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"SOLID186", "3-D 20-node structural solid", 7, 3, 0, 0, 20, 1, 0, 0, "10000", 0, 0},
    {"SOLID187", "3-D 10-node tetrahedral structural solid", 4, 3, 0, 0, 10, 1, 0, 0, "10000", 0,
     0},
    {"BEAM188", "3-D 2-node beam", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"BEAM189", "3-D 3-node beam", 1, 3, 0, 0, 3, 4, 0, 0, "10000", -9, 0},
    {"SOLSH190", "3-D 8-node structural solid shell", 7, 2, 0, 0, 8, 1, 0, 0, "10000", 0, 0},
    {"SOLID191", "3-D 20-node layered structural solid", 7, 3, 0, 0, 20, 1, 0, 0, "10000", 0, 0},
    {"INTER192", "2-D 4-node gasket", 3, 2, 0, 0, 4, 14, 42, -1, "10000", 0, 0},
    {"INTER193", "2-D 6-node gasket", 3, 3, 2, 0, 6, 14, 42, 0, "10000", 0, 0},
    {"INTER194", "3-D 16-node gasket", 7, 3, 0, 2, 16, 14, 42, 0, "10000", 0, 0},
    {"INTER195", "3-D 8-node gasket", 7, 2, 0, 0, 8, 14, 42, 0, "10000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"MESH200", "meshing facet", 1, 2, 0, 0, 2, 12, 0, 0, "00000", 0, 0},
    {"FOLLW201", "follower load", 0, 1, 0, 0, 1, 12, 0, 0, "10000", 0, 0},
    {"INTER202", "2-D 4-node cohesive zone", 3, 2, 0, 0, 4, 14, 43, -1, "10000", 0, 0},
    {"INTER203", "2-D 6-node cohesive zone", 3, 3, 2, 0, 6, 14, 43, 0, "10000", 0, 0},
    {"INTER204", "3-D 16-node cohesive zone", 7, 3, 0, 2, 16, 14, 43, 0, "10000", 0, 0},
    {"INTER205", "3-D 8-node cohesive zone", 7, 2, 0, 0, 8, 14, 43, 0, "10000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SHELL208", "2-node axisymmetric shell", 1, 2, 0, 0, 2, 2, 0, 3, "10000", -9, 0},
    {"SHELL209", "3-node axisymmetric shell", 1, 3, 0, 0, 3, 2, 0, 3, "10000", -9, 0},
    {"FLUID220", "3-D 20-node acoustic fluid", 7, 3, 0, 0, 20, 1, 0, 0, "00001", 0, 0},
    {"FLUID221", "3-D 10-node tetrahedral acoustic fluid", 4, 3, 0, 0, 10, 1, 0, 0, "00001", 0, 0},
    {"CPT212", "2-D 4-node coupled pore-pressure solid", 3, 2, 0, 0, 4, 1, 0, -1, "10001", 0, 0},
    {"CPT213", "2-D 8-node coupled pore-pressure solid", 3, 3, 0, 0, 8, 1, 0, -1, "10001", 0, 0},
    {"COMBI214", "2-D spring-damper bearing", 1, 2, 0, 0, 2, 9, 0, 0, "10000", -9, 0},
    {"CPT215", "3-D 8-node coupled pore-pressure solid", 7, 2, 0, 0, 8, 1, 0, 0, "10001", 0, 0},
    {"CPT216", "3-D 20-node coupled pore-pressure solid", 7, 3, 0, 0, 20, 1, 0, 0, "10001", 0, 0},
    {"CPT217", "3-D 10-node tetrahedral coupled pore-pressure solid", 4, 3, 0, 0, 10, 1, 0, 0,
     "10001", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"FLUID220", "3-D 20-node acoustic fluid", 7, 3, 0, 0, 20, 1, 0, 0, "00001", 0, 0},
    {"FLUID221", "3-D 10-node tetrahedral acoustic fluid", 4, 3, 0, 0, 10, 1, 0, 0, "00001", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"PLANE223", "2-D 8-node coupled-field solid", 3, 3, 0, 0, 8, 1, 0, -1, "11100", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SOLID226", "3-D 20-node coupled-field solid", 7, 3, 0, 0, 20, 1, 0, 0, "11100", 0, 0},
    {"SOLID227", "3-D 10-node tetrahedral coupled-field solid", 4, 3, 0, 0, 10, 1, 0, 0, "11100", 0,
     0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"PLANE230", "2-D 8-node electric solid", 3, 3, 0, 0, 8, 1, 0, -4, "00100", 0, 0},
    {"SOLID231", "3-D 20-node electric solid", 7, 3, 0, 0, 20, 1, 0, 0, "00100", 0, 0},
    {"SOLID232", "3-D 10-node tetrahedral electric solid", 4, 3, 0, 0, 10, 1, 0, 0, "00100", 0, 0},
    {"PLANE233", "2-D 8-node electromagnetic solid", 3, 3, 0, 0, 8, 1, 0, -4, "00110", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SOLID236", "3-D 20-node electromagnetic solid", 7, 3, 0, 0, 20, 1, 0, 0, "00110", 0, 0},
    {"SOLID237", "3-D 10-node tetrahedral electromagnetic solid", 4, 3, 0, 0, 10, 1, 0, 0, "00110",
     0, 0},
    {"PLANE238", "2-D 8-node diffusion solid", 3, 3, 0, 0, 8, 1, 0, -4, "00000", 0, 0},
    {"SOLID239", "3-D 20-node diffusion solid", 7, 3, 0, 0, 20, 1, 0, 0, "00000", 0, 0},
    {"SOLID240", "3-D 10-node tetrahedral diffusion solid", 4, 3, 0, 0, 10, 1, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SURF251", "2-D radiosity surface", 1, 2, 0, 0, 2, 14, 6, -4, "01000", -9, 0},
    {"SURF252", "3-D thermal radiosity surface", 3, 2, 0, 0, 4, 14, 6, 0, "01000", -9, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"PLANE272", "general axisymmetric solid with 4 base nodes", 7, 2, 0, 0, 4, 1, 0, 0, "10000", 0,
     0},
    {"PLANE273", "general axisymmetric solid with 8 base nodes", 7, 3, 0, 0, 8, 1, 0, 0, "10000", 0,
     0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SOLID278", "3-D 8-node layered thermal solid", 7, 2, 0, 0, 8, 1, 0, 0, "01000", 0, 0},
    {"SOLID279", "3-D 20-node layered thermal solid", 7, 3, 0, 0, 20, 1, 0, 0, "01000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SHELL281", "8-node structural shell", 3, 3, 0, 0, 8, 2, 0, 0, "10000", -17, 0},
    {"SHELL282", "3-node axisymmetric shell", 1, 3, 0, 0, 3, 2, 0, 3, "10000", -9, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"SOLID285", "3-D 4-node tetrahedral structural solid with nodal pressures", 4, 2, 0, 0, 4, 1,
     0, 0, "10000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {"PIPE288", "3-D 2-node pipe", 1, 2, 0, 0, 2, 4, 0, 0, "10000", -9, 0},
    {"PIPE289", "3-D 3-node pipe", 1, 3, 0, 0, 3, 4, 0, 0, "10000", -9, 0},
    {"ELBOW290", "3-D 3-node elbow", 1, 3, 0, 0, 3, 4, 0, 0, "10000", -9, 0},
    {"SOLID291", "3-D 10-node tetrahedral solid", 4, 3, 0, 0, 10, 1, 0, 0, "01000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
    {" ", "", 0, 0, 0, 0, 0, 0, 0, 0, "00000", 0, 0},
};

// The first four fields are the key that vis_ANSElemFormFind compares, target and count describe
// the ANSYS side. Several kit shapes share one target by repeating nodes: form 2 writes a triangle
// as a quadrilateral whose last two corners are the same node.
struct AnsElemForm {
  int shape, maxi, maxj, maxk;
  int target, count;
  // order[i] is the kit position of ANSYS position i, counted from 0. Form 1 has 0, 2, 1 because
  // the kit keeps a line's middle node between its ends while ANSYS puts it last. Entries from
  // count on are zero filler and must not be read.
  int order[20];
};

// Form f is row f - 1: the kit topology, the ANSYS shape and node count, and
// the kit position of each ANSYS position.
constexpr AnsElemForm kAnsElemForms[VIS_ANSELEM_NUMFORM] = {
    {1, 3, 0, 0, 1, 3, {0, 2, 1}},
    {2, 2, 0, 0, 3, 4, {0, 1, 2, 2}},
    {2, 3, 0, 0, 3, 8, {0, 1, 2, 2, 3, 4, 2, 5}},
    {4, 2, 0, 0, 7, 8, {0, 1, 2, 2, 3, 3, 3, 3}},
    {4, 3, 0, 0, 7, 20, {0, 1, 2, 2, 3, 3, 3, 3, 4, 5, 2, 6, 3, 3, 3, 3, 7, 8, 9, 9}},
    {5, 2, 0, 0, 7, 8, {0, 1, 2, 3, 4, 4, 4, 4}},
    {5, 3, 0, 0, 7, 20, {0, 1, 2, 3, 4, 4, 4, 4, 5, 6, 7, 8, 4, 4, 4, 4, 9, 10, 11, 12}},
    {6, 2, 0, 0, 7, 8, {0, 1, 2, 2, 3, 4, 5, 5}},
    {6, 3, 0, 0, 7, 20, {0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 2, 8, 9, 10, 5, 11, 12, 13, 14, 14}},
    {3, 3, 2, 0, 3, 6, {0, 2, 5, 3, 1, 4}},
    {6, 3, 0, 2, 7, 16, {0, 1, 2, 2, 6, 7, 8, 8, 3, 4, 5, 5, 9, 10, 11, 11}},
    {7, 3, 0, 2, 7, 16, {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15}},
};

// Corner nodes by shape 0-7. Midside nodes start at this index in a node list, which is what the
// two midside functions below build on.
constexpr int kAnsElemCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
// Kit faces by shape 0-7, used as the upper limit for a face number before the face-node tables
// are indexed.
constexpr int kAnsElemFaceCount[8] = {0, 1, 1, 1, 4, 5, 5, 6};

// ANSYS face 1-4 to kit edge of planar types, by shape 0-3: without, with a form.
constexpr int kAnsElemPlanarFace[2][4][4] = {
    {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 4}},
    {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 3}, {1, 2, 3, 4}},
};

// ANSYS face 1-6 to kit face or edge of the other types, by shape: without,
// with a form.
constexpr int kAnsElemSolidFace[2][8][6] = {
    {{0, 0, 0, 0, 0, 0},
     {1, 1, 1, 0, 0, 0},
     {1, 1, 1, 2, 0, 3},
     {1, 1, 1, 2, 3, 4},
     {1, 2, 4, 3, 0, 0},
     {0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0},
     {1, 3, 6, 4, 5, 2}},
    {{0, 0, 0, 0, 0, 0},
     {1, 1, 1, 0, 0, 0},
     {1, 1, 1, 2, 0, 3},
     {1, 1, 1, 2, 3, 4},
     {1, 2, 4, 0, 3, 0},
     {1, 2, 3, 4, 5, 0},
     {1, 3, 5, 0, 4, 2},
     {1, 3, 6, 4, 5, 2}},
};

// Kit face or edge 1-6 to ANSYS face, by shape.
constexpr int kAnsElemKitFace[8][6] = {
    {0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {1, 2, 4, 0, 0, 0}, {1, 2, 3, 4, 0, 0},
    {1, 2, 5, 3, 0, 0}, {1, 2, 3, 4, 5, 0}, {1, 6, 2, 5, 3, 0}, {1, 6, 2, 4, 5, 3},
};
// Used without a form: a triangle's edges and a tetrahedron's faces.
constexpr int kAnsElemTriEdgeFace[3] = {1, 2, 3};
// Faces 3 and 4 change places, the same exchange as in the tetrahedron row without a form in
// kAnsElemSolidFace. The two tables serve opposite directions and have to be changed together.
constexpr int kAnsElemTetFaceFace[4] = {1, 2, 4, 3};

// Face-node order of a tetrahedron face without a form.
constexpr int kAnsElemTetPerm[4][3] = {{1, 2, 0}, {0, 1, 2}, {1, 2, 0}, {0, 1, 2}};
// Four-entry face-node orders of shapes 4-7 by face.
constexpr int kAnsElemQuadPerm[4][6][4] = {
    {{2, 0, 1, 1}, {0, 1, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{3, 0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 2}, {0, 1, 2, 2}, {0, 1, 2, 2}, {0, 0, 0, 0}},
    {{2, 0, 1, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}, {3, 0, 1, 2}, {0, 1, 2, 3}, {0, 0, 0, 0}},
    {{3, 0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}, {3, 0, 1, 2}, {3, 0, 1, 2}, {0, 1, 2, 3}},
};

// Returns a reference into the table, not a copy, because callers recognise an unknown type by
// comparing its address with that of row 0. A number outside the catalogue thus gets harmless
// values without a null test.
const AnsElemRow& AnsElemRowOf(int type)
{
  return kAnsElemRows[(type >= 1 && type <= VIS_ANSELEM_MAXTYPE) ? type : 0];
}

// Form numbers start at 1 and the table at 0, so form 1 is entry 0. Null means that kit and ANSYS
// order agree, and callers take it as a case of its own, not as an error.
const AnsElemForm* AnsElemFormOf(int form)
{
  return (form >= 1 && form <= VIS_ANSELEM_NUMFORM) ? &kAnsElemForms[form - 1] : nullptr;
}

// The array is indexed by the KEYOPT number itself, so KEYOPT(1) is at index 1 and index 0 is not
// an option. A null array reads as all options 0.
int AnsElemKeyopt(const int* keyopt, int k)
{
  return keyopt ? keyopt[k] : 0;
}

// Has to pass before a shape indexes one of the eight-row tables; it turns away the -1 of types
// without a fixed shape.
bool AnsElemKnownShape(int shape)
{
  return shape >= 0 && shape <= 7;
}

// The kit shape an element of this type and form stands on.
int AnsElemShapeOf(int type, int form)
{
  // A form takes precedence over the type. A tetrahedron written through form 4 on SOLID45 is
  // treated as shape 4, although the type's own shape is 7.
  const AnsElemForm* f = AnsElemFormOf(form);
  return f ? f->shape : AnsElemRowOf(type).shape;
}

// Bit `bit` of a mask, false past bit 31.
bool AnsElemBitSet(int mask, int bit)
{
  // The cast to unsigned makes bit 31 readable like the others, whatever the sign of the mask.
  return bit >= 0 && bit < 32 && ((unsigned(mask) >> unsigned(bit)) & 1u) != 0;
}

// Moves m values per node from kit to ANSYS order when dir is 1, and back for any other dir. With
// a form the count passed in is ignored and replaced by the form's, and the two arrays must not
// overlap, because the nodes are copied one by one in a changed order.
template <typename T>
void AnsElemMapValues(int dir, int form, int* n, int m, T* ansys, T* kit)
{
  // With no values per node nothing is copied, but *n is still set.
  if (m <= 0) m = 0;
  const AnsElemForm* f = AnsElemFormOf(form);
  if (!f) {
    // Without a form the caller's count is used, brought into the range from 0 to the longest node
    // list and handed back in that form.
    int count = *n < 0 ? 0 : (*n > kAnsElemMax ? kAnsElemMax : *n);
    *n = count;
    // The order is the same on both sides, so one block move does it. memmove also permits both
    // pointers to name the same array.
    const size_t bytes = sizeof(T) * size_t(count) * size_t(m);
    if (bytes == 0) return;
    if (dir == 1)
      std::memmove(ansys, kit, bytes);
    else
      std::memmove(kit, ansys, bytes);
    return;
  }
  *n = f->count;
  // Back to kit order a node that stands at several ANSYS positions takes
  // the first one: the corners come first, and a writer may put another node
  // at the collapsed edge's midside position.
  bool done[kAnsElemMax] = {};
  // With form 2 and dir 1, kit nodes a, b, c become a, b, c, c. On the way back positions 2 and 3
  // both lead to kit position 2, and done keeps the value from position 2.
  for (int i = 0; i < f->count; ++i) {
    const int j = f->order[i];
    const size_t a = size_t(i) * size_t(m);
    const size_t k = size_t(j) * size_t(m);
    if (dir != 1 && done[j]) continue;
    done[j] = true;
    for (int c = 0; c < m; ++c) {
      if (dir == 1)
        ansys[a + size_t(c)] = kit[k + size_t(c)];
      else
        kit[k + size_t(c)] = ansys[a + size_t(c)];
    }
  }
}

// The value getters are called only after this test, so the caller's default stays in place for a
// type the property does not set.
bool AnsElemPropDefined(vis_EProp* p, int type)
{
  int flag = 0;
  vis_EPropValueFlag(p, type, &flag);
  return flag != 0;
}

}  // namespace

extern "C" {

void vis_ANSElemTypeMax(int* n)
{
  *n = VIS_ANSELEM_MAXTYPE;
}

// Compares the whole name, case included, and gives 0 when nothing matches. The search runs
// upwards from 1, so a name that stands in several rows gives its lowest number.
void vis_ANSElemTypeFind(const char* name, int* type)
{
  *type = 0;
  if (!name) return;
  for (int t = 1; t <= VIS_ANSELEM_MAXTYPE; ++t) {
    if (std::strcmp(kAnsElemRows[t].name, name) == 0) {
      *type = t;
      return;
    }
  }
}

// The caller's buffer needs 9 bytes: 8 characters and the terminator. A number outside the
// catalogue gives an empty name, an unused one inside it a single space.
void vis_ANSElemTypeName(int type, char* name)
{
  const char* s = AnsElemRowOf(type).name;
  size_t len = std::strlen(s);
  if (len > 8) len = 8;
  std::memcpy(name, s, len);
  name[len] = '\0';
}

// Starts from the catalogue row, or from code when that is positive, and then lets the KEYOPTs of
// certain types overwrite the result. The flag is set where the element carries a further node
// beyond those counted in nodes.
void vis_ANSElemTypeTopology(int type, const int* keyopt, int code, int* shape, int* maxi,
                             int* maxj, int* maxk, int* nodes, int* flag)
{
  const AnsElemRow& r = AnsElemRowOf(type);
  // A positive code replaces the row's topology completely. The point is filled in first and stays
  // for any code that the switch does not list, such as 3.
  if (code > 0) {
    *shape = 0;
    *maxi = 1;
    *maxj = 0;
    *maxk = 0;
    *nodes = 1;
    switch (code) {
      case 1:
        *shape = 1, *maxi = 2, *nodes = 2;
        break;
      case 2:
        *shape = 1, *maxi = 3, *nodes = 3;
        break;
      case 6:
        *shape = 2, *maxi = 2, *nodes = 3;
        break;
      case 7:
        *shape = 3, *maxi = 2, *nodes = 4;
        break;
      case 8:
        *shape = 2, *maxi = 3, *nodes = 6;
        break;
      case 9:
        *shape = 3, *maxi = 3, *nodes = 8;
        break;
      default:
        break;
    }
  } else {
    *shape = r.shape;
    *maxi = r.order;
    *maxj = r.maxj;
    *maxk = r.maxk;
    *nodes = r.nodes;
  }
  *flag = 0;
  // The type cases below concern catalogue types, so an unknown number stops here with the
  // topology chosen above.
  if (&r == &kAnsElemRows[0]) return;
  // Missing KEYOPTs read as 0, which for types 151 to 154 selects the layout with midside nodes.
  const int k1 = AnsElemKeyopt(keyopt, 1), k2 = AnsElemKeyopt(keyopt, 2);
  const int k4 = AnsElemKeyopt(keyopt, 4), k5 = AnsElemKeyopt(keyopt, 5);
  switch (type) {
    case 110:
    case 136:
      if (k2 == 1) *maxi = 3, *nodes = 8;
      break;
    case 111:
      if (k2 == 1) *maxi = 3, *nodes = 20;
      break;
    case 139:
      // Here all nodes lie along one line, so maxi equals the node count.
      if (k2 == 1) *maxi = 32, *nodes = 32;
      break;
    case 151:
    case 153:
      if (k4 == 0)
        *maxi = 3, *nodes = 3;
      else
        *maxi = 2, *nodes = 2;
      // KEYOPT(5) = 1: an extra node (the space node) follows the face nodes.
      if (type == 151 && k5 == 1) *flag = 1;
      break;
    case 152:
    case 154:
      if (k4 == 0)
        *maxi = 3, *nodes = 8;
      else
        *maxi = 2, *nodes = 4;
      if (type == 152 && k5 == 1) *flag = 1;
      break;
    case 156:
      // Values 0 and 1 have the extra node and value 2 does not. Any other value leaves the three
      // nodes of the row and a flag of 0.
      if (k4 == 0) *maxi = 3, *nodes = 3, *flag = 1;
      if (k4 == 1) *maxi = 2, *nodes = 2, *flag = 1;
      if (k4 == 2) *maxi = 3, *nodes = 3;
      break;
    case 183:
    case 213:
      // The same type number also covers a triangle: KEYOPT(1) = 1 turns the 8-node quadrilateral
      // into a 6-node triangle.
      if (k1 == 1) *shape = 2, *maxi = 3, *nodes = 6;
      break;
    case 272:
    case 273: {
      // The node count grows with KEYOPT(2), which comes from the file: a
      // count the kit's 32-node lists cannot hold answers the empty point.
      const int base = type == 272 ? 4 : 8;
      // Dividing the limit avoids the product base * k2, which a huge value could overflow. With
      // lists of 32 nodes, type 273 has 8 base nodes and allows up to 4 planes: 4 gives 32 nodes,
      // 5 gives the point.
      if (k2 < 1 || k2 > kAnsElemMax / base) {
        *shape = 0, *maxi = 1, *maxj = 0, *maxk = 0, *nodes = 1;
        break;
      }
      *shape = 7, *maxj = 0, *maxk = k2, *nodes = base * k2;
      break;
    }
    default:
      break;
  }
}

void vis_ANSElemTypeFeature(int type, const int* keyopt, int* feature)
{
  *feature = AnsElemRowOf(type).feature;
  // KEYOPT(1) = 1 makes these shells membranes, feature 3. vis_ANSElemTypeChoose sets the same
  // option when it is asked for feature 3.
  if ((type == 181 || type == 281) && AnsElemKeyopt(keyopt, 1) == 1) *feature = 3;
}

// Apart from type 14 the row's value is final. For type 14 the options are read as
// vis_ANSElemTypeChoose writes them: KEYOPT(3) = 1 gives 8, and 0 or 2 gives 1, as long as
// KEYOPT(2) is 0.
void vis_ANSElemTypeSubFeature(int type, const int* keyopt, int* sub)
{
  *sub = AnsElemRowOf(type).sub;
  if (type != 14) return;
  const int k2 = AnsElemKeyopt(keyopt, 2), k3 = AnsElemKeyopt(keyopt, 3);
  // KEYOPT(2) takes precedence: when it names a freedom from 1 to 8, KEYOPT(3) is not looked at.
  if (k2 == 0) {
    if (k3 == 0 || k3 == 2) *sub = 1;
    if (k3 == 1) *sub = 8;
  } else if (k2 >= 1 && k2 <= 8) {
    *sub = 0;
  }
}

// Turns the row's planar column into the planar kind, where 3 is axisymmetric and 0 not planar.
// Under a negative rule, a KEYOPT(3) value that the rule does not list also leaves 0.
void vis_ANSElemTypePlanar(int type, const int* keyopt, int* planar)
{
  const int rule = AnsElemRowOf(type).planar;
  const int k3 = AnsElemKeyopt(keyopt, 3);
  *planar = 0;
  if (rule >= 0) {
    *planar = rule;
  } else if (rule == -1) {
    // The rules number the options differently. KEYOPT(3) = 0 means kind 2 under this rule but
    // kind 1 under the others, and KEYOPT(3) = 2 gives 1 here and 2 under rule -3.
    if (k3 == 0 || k3 == 3) *planar = 2;
    if (k3 == 1) *planar = 3;
    if (k3 == 2 || k3 == 5) *planar = 1;
  } else if (rule == -2) {
    if (k3 == 0 || k3 == 2) *planar = 1;
    if (k3 == 1) *planar = 3;
  } else if (rule == -3) {
    if (k3 == 0) *planar = 1;
    if (k3 == 1) *planar = 3;
    if (k3 == 2) *planar = 2;
  } else if (rule == -4) {
    if (k3 == 0) *planar = 1;
    if (k3 == 1) *planar = 3;
  }
}

void vis_ANSElemTypeSystem(int type, const int* keyopt, int* sys)
{
  // Types whose element system follows the named KEYOPT when it is 1.
  static constexpr int kAnsElemSysRule[][2] = {{13, 4}, {25, 1}, {42, 1}, {45, 4}, {53, 4},
                                               {55, 4}, {64, 6}, {70, 4}, {74, 4}, {83, 1},
                                               {84, 4}, {86, 4}, {122, 4}};
  *sys = AnsElemRowOf(type).sys;
  // Each pair is a type and the number of the KEYOPT that governs it. PLANE42 with KEYOPT(1) = 1
  // changes from 0 to -9; any other option value keeps the row's answer.
  for (const auto& rule : kAnsElemSysRule)
    if (rule[0] == type && AnsElemKeyopt(keyopt, rule[1]) == 1) *sys = -9;
}

void vis_ANSElemTypeDof(int type, int* structural, int* thermal, int* electric, int* magnetic,
                        int* fluid)
{
  // Each output becomes 1 or 0. The placeholder rows hold "00000", so unknown and unused numbers
  // report no freedoms.
  const char* d = AnsElemRowOf(type).dof;
  *structural = d[0] == '1';
  *thermal = d[1] == '1';
  *electric = d[2] == '1';
  *magnetic = d[3] == '1';
  *fluid = d[4] == '1';
}

void vis_ANSElemTypeSkip(int type, int* skip)
{
  *skip = AnsElemRowOf(type).skip;
}

// The order array must have room for the longest node list, because form 0 fills all of it with
// the identity, not just the nodes of some element.
void vis_ANSElemFormOrder(int form, int* n, int* order)
{
  const AnsElemForm* f = AnsElemFormOf(form);
  if (!f) {
    *n = kAnsElemMax;
    for (int i = 0; i < kAnsElemMax; ++i) order[i] = i;
    return;
  }
  *n = f->count;
  for (int i = 0; i < f->count; ++i) order[i] = f->order[i];
}

// Gives the kit side of a form. The shape -1 tells an invalid form from form results that are
// real, since 0 is a valid shape.
void vis_ANSElemFormTopology(int form, int* shape, int* maxi, int* maxj, int* maxk)
{
  const AnsElemForm* f = AnsElemFormOf(form);
  *shape = f ? f->shape : -1;
  *maxi = f ? f->maxi : 0;
  *maxj = f ? f->maxj : 0;
  *maxk = f ? f->maxk : 0;
}

// Gives the ANSYS side of a form: form 4, a 4-node tetrahedron, answers shape 7 with 8 nodes.
void vis_ANSElemFormTarget(int form, int* shape, int* nodes)
{
  const AnsElemForm* f = AnsElemFormOf(form);
  *shape = f ? f->target : -1;
  *nodes = f ? f->count : 0;
}

// The form has to match in shape and in all three node counts. For type 186, a tetrahedron with
// maxi 3 finds form 5, the 20-position brick. A result of 0 means either that shape equals the
// type's own or that no form fits, so a caller that must tell these apart has to compare the
// shapes itself.
void vis_ANSElemFormFind(int shape, int maxi, int maxj, int maxk, int type, int* form)
{
  *form = 0;
  // Equal shapes give form 0 before the table is searched, whatever the node counts are.
  if (shape == AnsElemRowOf(type).shape) return;
  for (int f = 0; f < VIS_ANSELEM_NUMFORM; ++f) {
    const AnsElemForm& r = kAnsElemForms[f];
    if (r.shape == shape && r.maxi == maxi && r.maxj == maxj && r.maxk == maxk) {
      *form = f + 1;
      return;
    }
  }
}

void vis_ANSElemMapNodes(int dir, int form, int* n, int* ansys, int* kit)
{
  // Node numbers are mapped as one value per node, so they follow exactly the same order as the
  // results moved by the two functions below.
  AnsElemMapValues(dir, form, n, 1, ansys, kit);
}

void vis_ANSElemMapFloats(int dir, int form, int* n, int m, float* ansys, float* kit)
{
  AnsElemMapValues(dir, form, n, m, ansys, kit);
}

void vis_ANSElemMapDoubles(int dir, int form, int* n, int m, double* ansys, double* kit)
{
  AnsElemMapValues(dir, form, n, m, ansys, kit);
}

// Copies ANSYS nodal values to kit order while closing the gaps left by absent midside nodes. The
// mask has the layout that vis_ANSElemMidsideMask produces, and first is the index of the first
// midside node. The arrays must be distinct, since memcpy does not allow overlap.
void vis_ANSElemGatherFloats(int form, int first, int mask, int n, int m, const float* ansys,
                             float* kit)
{
  if (m <= 0) return;
  // Bit 16 belongs to node first, bit 17 to the next one, and so on. Nodes before first are
  // corners and count as present whatever the mask says.
  auto absent = [&](int j) { return j >= first && AnsElemBitSet(mask, j - first + 16); };
  auto copy = [&](int from, int to) {
    std::memcpy(kit + size_t(to) * size_t(m), ansys + size_t(from) * size_t(m),
                sizeof(float) * size_t(m));
  };
  const AnsElemForm* f = AnsElemFormOf(form);
  int s = 0;
  if (!f) {
    if (n > kAnsElemMax) n = kAnsElemMax;
    for (int j = 0; j < n; ++j) {
      // s counts the gaps so far. With first = 4 and bit 17 set, node 5 is skipped and node 6
      // lands at position 5.
      if (absent(j))
        ++s;
      else
        copy(j, j - s);
    }
    return;
  }
  bool filled[kAnsElemMax] = {};
  for (int i = 0; i < f->count; ++i) {
    const int j = f->order[i];
    // The test uses the kit position, since the mask describes the kit's node list and not the
    // ANSYS positions.
    if (absent(j)) {
      ++s;
      continue;
    }
    const int t = j - s;
    // The first value to reach a slot stays. In form 5 with kit node 4 absent, s is 1 when
    // position 10 repeats corner 2, which would now aim at slot 1; that slot was filled by its own
    // corner earlier and must not be overwritten.
    if (t < 0 || filled[t]) continue;
    filled[t] = true;
    copy(i, t);
  }
}

// Tidies a node list in which 0 means no node. For points it closes the gaps; for other shapes it
// reduces an element with midside nodes to its corners when no midside node is present.
void vis_ANSElemNodeCheck(int shape, int n, int* nodes, int* maxi, int* count)
{
  if (n > kAnsElemMax) n = kAnsElemMax;
  // For a point shape maxi becomes the number of nodes kept: 7, 0, 9 turns into 7, 9 with maxi 2.
  // count is left alone.
  if (shape == 0) {
    int kept = 0;
    for (int i = 0; i < n; ++i)
      if (nodes[i] != 0) nodes[kept++] = nodes[i];
    *maxi = kept;
    return;
  }
  // Reducing makes sense only from maxi 3, and the shape test protects the corner table.
  if (!AnsElemKnownShape(shape) || *maxi != 3) return;
  const int c = kAnsElemCorners[shape];
  bool midsideEmpty = true;
  for (int i = c; i < n; ++i)
    if (nodes[i] != 0) midsideEmpty = false;
  // A 20-entry brick with zeros from index 8 on becomes maxi 2 with 8 nodes. A single midside node
  // keeps the element as it was; partly filled lists are the business of vis_ANSElemMidsideMask.
  if (n == c || midsideEmpty) {
    *maxi = 2;
    *count = c;
  }
}

// Records which midside nodes are missing in the upper half of maxj and closes up the node list.
// Full lists, points and elements without midside nodes come back unchanged.
void vis_ANSElemMidsideMask(int shape, int* count, int* maxi, int* maxj, int* nodes)
{
  if (shape == 0 || !AnsElemKnownShape(shape) || *maxi != 3) return;
  const int c = kAnsElemCorners[shape];
  const int n = *count > kAnsElemMax ? kAnsElemMax : *count;
  int zeros = 0;
  for (int k = c; k < n; ++k)
    if (nodes[k] == 0) ++zeros;
  if (zeros == 0 || n <= c) return;
  // With every midside node missing the element is simply a linear one, so no mask is needed.
  if (zeros == n - c) {
    *count = c;
    *maxi = 2;
    return;
  }
  // The lower bits of maxj keep their value. Bits are added and not or-ed, so those from 16 on
  // must be clear on entry, or a second pass would carry into neighbouring bits.
  unsigned mask = unsigned(*maxj);
  int kept = c;
  for (int k = c; k < n; ++k) {
    if (nodes[k] != 0) {
      // kept cannot run ahead of k, so compacting in place overwrites only entries that have
      // already been read.
      nodes[kept++] = nodes[k];
    } else if (k - c + 16 < 32) {
      // For a brick, missing node index 9 sets bit 17, because its midside nodes start at 8. The
      // 12 midside positions use bits 16 to 27.
      mask += 1u << unsigned(k - c + 16);
    }
  }
  *maxj = int(mask);
}

// Turns a kit face or edge number into the ANSYS face number, with 0 for none. exceptions is set
// when no form is in use, that is when the ANSYS element really is a triangle or tetrahedron and
// not a collapsed quadrilateral or brick.
void vis_ANSElemKitFaceNumber(int shape, int kind, int exceptions, int kitface, int* ansysface)
{
  const int k = kitface;
  *ansysface = 0;
  if (!AnsElemKnownShape(shape) || k < 1 || k > 6) return;
  // Edge 3 of a real triangle is face 3, but on a collapsed quadrilateral it is face 4, since face
  // 3 there has shrunk to a point. In the same way kit face 3 of a tetrahedron is face 4 without a
  // form and face 5 on a brick.
  if (exceptions && shape == 2 && kind == 2) {
    *ansysface = k <= 3 ? kAnsElemTriEdgeFace[k - 1] : 0;
  } else if (exceptions && shape == 4 && kind != 2) {
    *ansysface = k <= 4 ? kAnsElemTetFaceFace[k - 1] : 0;
  } else {
    *ansysface = kAnsElemKitFace[shape][k - 1];
  }
}

// Converts face numbers in both directions. With dir 1, kind and kitface are inputs and ansysface
// is the result; otherwise ansysface is the input and the other two are written, kind being 2 for
// an edge and 3 for a face. A kitface of 0 means that there is no counterpart.
void vis_ANSElemFaceMap(int dir, int type, int form, int* ansysface, int* kind, int* kitface)
{
  const AnsElemRow& r = AnsElemRowOf(type);
  const bool withForm = AnsElemFormOf(form) != nullptr;
  const int s = AnsElemShapeOf(type, form);
  if (dir == 1) return vis_ANSElemKitFaceNumber(s, *kind, !withForm, *kitface, ansysface);
  const int a = *ansysface;
  *kitface = 0;
  *kind = 0;
  // An unknown type leaves both results at 0, whereas the cases below set a kind even if the face
  // number finds no counterpart.
  if (&r == &kAnsElemRows[0]) return;
  if (r.planar != 0) {
    *kind = 2;
    // With a form, face 3 of a triangle gives 0 because it is the collapsed side, and face 4 gives
    // edge 3.
    if (s >= 0 && s <= 3 && a >= 1 && a <= 4) *kitface = kAnsElemPlanarFace[withForm][s][a - 1];
    return;
  }
  // A surface-effect element is itself the loaded face, so the answer is number 1 whatever the
  // ANSYS face: an edge if the element is a line, a face otherwise.
  if (r.feature == 14 && r.sub == 6) {
    *kind = s == 1 ? 2 : 3;
    *kitface = 1;
    return;
  }
  *kind = 3;
  // Shell faces 1 and 2 are the surface itself and those from 3 on are its edges. SHELL181 face 5
  // becomes kind 2 with edge 3, which the quadrilateral row of kAnsElemSolidFace supplies. For
  // beams it is faces up to 3 that become edges.
  if ((r.feature == 4 && a <= 3) || (r.feature == 2 && a >= 3)) *kind = 2;
  if (AnsElemKnownShape(s) && a >= 1 && a <= 6) *kitface = kAnsElemSolidFace[withForm][s][a - 1];
}

// Fills perm so that perm[i] is the position, within the kit face, of the i-th ANSYS face value.
// The face is a kit number, and up to 8 entries are written. n stays 0 for a face or shape without
// an order, so callers can loop without a further test.
void vis_ANSElemFaceNodes(int type, int form, int kind, int face, int* n, int* perm)
{
  const AnsElemForm* f = AnsElemFormOf(form);
  *n = 0;
  if (kind == 2) {
    // An edge uses its two end nodes in reverse. With midside nodes the kit's far end is position
    // 2, because position 1 is the middle node; otherwise it is position 1.
    const int order = f ? f->maxi : AnsElemRowOf(type).order;
    *n = 2;
    perm[0] = order == 3 ? 2 : 1;
    perm[1] = 0;
    return;
  }
  const int s = AnsElemShapeOf(type, form);
  // A planar shape is its own single face, so the whole element's order applies and face is not
  // looked at. Form 2 gives 0, 1, 2, 2.
  if (s == 2 || s == 3) {
    if (f) {
      *n = f->count;
      for (int i = 0; i < f->count; ++i) perm[i] = f->order[i];
    } else {
      *n = kAnsElemCorners[s];
      for (int i = 0; i < *n; ++i) perm[i] = i;
    }
    return;
  }
  // Checking shape and face here keeps both table lookups below inside their bounds.
  if (s < 4 || s > 7 || face < 1 || face > kAnsElemFaceCount[s]) return;
  // A real tetrahedron has three values per face. Through a form it is a brick to ANSYS, so its
  // faces take four values with one corner repeated.
  if (s == 4 && !f) {
    *n = 3;
    for (int i = 0; i < 3; ++i) perm[i] = kAnsElemTetPerm[face - 1][i];
    return;
  }
  *n = 4;
  for (int i = 0; i < 4; ++i) perm[i] = kAnsElemQuadPerm[s - 4][face - 1][i];
}

// Moves m values per face node in the order given by vis_ANSElemFaceNodes, kit to ANSYS when dir
// is 1. Kit midside positions that perm does not name are left untouched in the other direction.
void vis_ANSElemFaceDoubles(int dir, int type, int form, int kind, int face, int m, double* ansys,
                            double* kit)
{
  int n = 0;
  int perm[kAnsElemMax];
  vis_ANSElemFaceNodes(type, form, kind, face, &n, perm);
  if (m <= 0) return;
  // There is no guard for repeated positions as in AnsElemMapValues: on the way to kit order the
  // last value wins. With 2, 0, 1, 1 kit position 1 ends up with the fourth value.
  for (int i = 0; i < n; ++i) {
    const size_t a = size_t(i) * size_t(m), k = size_t(perm[i]) * size_t(m);
    for (int c = 0; c < m; ++c) {
      if (dir == 1)
        ansys[a + size_t(c)] = kit[k + size_t(c)];
      else
        kit[k + size_t(c)] = ansys[a + size_t(c)];
    }
  }
}

// Picks an ANSYS type and its KEYOPTs for a kit element, where physics 1 leads to structural and 2
// to thermal types. No match gives type 0 and an empty name; keyopt may have been changed even
// then, so it has meaning only with a nonzero type.
void vis_ANSElemTypeChoose(int physics, int feature, int sub, int planar, int shape, int maxi,
                           vis_EProp* property, char* name, int* type, int* keyopt)
{
  // keyopt needs room for VIS_ANSELEM_KEYOPTS values. Each branch below sets just the options that
  // differ from 0.
  for (int k = 0; k < VIS_ANSELEM_KEYOPTS; ++k) keyopt[k] = 0;
  // Any maxi other than 2 selects the types with midside nodes.
  const bool linear = maxi == 2;
  const bool planarShape = shape == 2 || shape == 3;
  int t = 0;
  switch (feature) {
    case 1:
      if (physics == 1) {
        if (planarShape) {
          t = linear ? 182 : 183;
          // The reverse of rule -1 in vis_ANSElemTypePlanar: 1 is read back as kind 3 and 2 as
          // kind 1. Kind 2 needs nothing, since option 0 already stands for it.
          if (planar == 3) keyopt[3] = 1;
          if (planar == 1) keyopt[3] = 2;
        } else {
          t = linear ? 185 : (shape == 4 ? 187 : 186);
        }
      } else if (physics == 2) {
        if (planarShape) {
          t = linear ? 75 : 77;
          if (planar == 3) keyopt[3] = 1;
        } else {
          t = linear ? 70 : (shape == 4 ? 87 : 90);
        }
      }
      break;
    case 2:
    case 3:
      if (physics == 1) {
        if (feature == 3) keyopt[1] = 1;
        // A line-shaped shell has a type only in the axisymmetric case; with any other planar kind
        // t stays 0.
        if (shape != 1)
          t = linear ? 181 : 281;
        else if (planar == 3)
          t = linear ? 208 : 209;
      } else if (physics == 2 && planar == 0) {
        t = linear ? 131 : 132;
      }
      break;
    case 4:
    case 5:
      if (physics == 2) {
        // Line elements are stricter than solids: conduction bars, planar beams and spars exist
        // here for two nodes only, and a three-node one finds no type.
        if (planar == 0 && linear) t = 33;
      } else if (physics == 1 && feature == 4) {
        if (planar == 0) t = linear ? 188 : 189;
        if (planar == 2 && linear) t = 3;
      } else if (physics == 1 && planar == 0 && linear) {
        t = 180;
      }
      break;
    case 7:
      t = planar != 0 ? 12 : 52;
      keyopt[3] = 1;
      break;
    case 9:
      t = 14;
      // A spring between equal freedoms stores that freedom in KEYOPT(2). Unequal freedoms, such
      // as 1 and 2, cannot be expressed by it and leave the option 0; a freedom that is not set
      // counts as 0.
      if (sub == 0 && property) {
        int dof1 = 0, dof2 = 0;
        if (AnsElemPropDefined(property, 49)) vis_EPropValueInteger(property, 49, &dof1);
        if (AnsElemPropDefined(property, 50)) vis_EPropValueInteger(property, 50, &dof2);
        if (dof1 == dof2) keyopt[2] = dof1;
      } else if (sub == 1) {
        keyopt[3] = planar != 0 ? 2 : 0;
      } else if (sub == 8) {
        keyopt[3] = 1;
      }
      break;
    case 13:
      if (physics == 1) {
        t = 21;
        // Zeros stand in when the property gives no mass, and three equal zeros then lead to the
        // simple form below unless rotary inertia is present.
        double mass[3] = {0.0, 0.0, 0.0};
        bool rotary = false;
        if (property) {
          if (AnsElemPropDefined(property, 51)) vis_EPropValueDouble(property, 51, mass);
          rotary = AnsElemPropDefined(property, 53);
          // A mass matrix gives its diagonal: three masses and three rotary inertias.
          double inertia[3];
          // A mass matrix replaces the answer taken from type 53: rotary is then true only if some
          // diagonal inertia is nonzero. inertia has no initial values and is read only when the
          // call succeeds.
          if (vis_fwt::MassMatrixDiagonal(property, mass, inertia))
            rotary = inertia[0] != 0.0 || inertia[1] != 0.0 || inertia[2] != 0.0;
        }
        // KEYOPT(3) = 2 is for a single mass without rotary inertia. Masses 2, 2, 2 qualify, while
        // 2, 2, 3 keep option 0 so that the directions can differ.
        if (!rotary && mass[0] == mass[1] && mass[1] == mass[2]) keyopt[3] = 2;
      } else if (physics == 2) {
        t = 71;
      }
      break;
    case 14:
      if (sub == 6 && (physics == 1 || physics == 2)) {
        if (planar != 0)
          t = physics == 1 ? 153 : 151;
        else
          t = physics == 1 ? 154 : 152;
        // KEYOPT(4) = 1 drops the midside nodes. vis_ANSElemTypeTopology reads it the same way and
        // then answers 2 or 4 nodes instead of 3 or 8.
        if (linear) keyopt[4] = 1;
        if (planar == 3) keyopt[3] = 1;
      }
      break;
    default:
      break;
  }
  *type = t;
  if (t)
    vis_ANSElemTypeName(t, name);
  else
    name[0] = '\0';
}

// Switches on KEYOPT(6) for the solid types listed and returns 1; for other types it returns 0 and
// leaves keyopt as it is. It has to follow vis_ANSElemTypeChoose, which clears all the options.
int vis_ANSElemMixedForm(int type, int* keyopt)
{
  if (type != 182 && type != 183 && type != 185 && type != 186 && type != 187) return 0;
  keyopt[6] = 1;
  return 1;
}

}  // extern "C"
