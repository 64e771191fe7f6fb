/*
 * Turns the output sets and output vectors of a neutral file into result datasets, and later fills
 * a dataset's buffer from the file. The two block readers store each set with its vectors and note
 * where the value lines of a vector begin, not the values themselves. Building then needs the node
 * and element counts and the connectivity; it groups vectors into datasets and gives each dataset
 * a private record of the vectors that feed it. Reading a result follows that record back to the
 * stored file positions and adds the values in. The sets, records and datasets live in the shared
 * results structure until they are freed together.
 */
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FEMAPLib_p.h"
#include "vdm/vdm_FEMAPLibio.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// The known output-vector titles, in table order.
const vdm_FEMAPLibQuantity kFemapQuantities[] = {
    {"Displacement", 1, 0, {0, 0}, "", 6, 0, 0},
    {"Complex Mode Shape", 1, 0, {0, 0}, "", 6, 0, 0},
    {"Total Translation", 1, 0, {0, 0}, "", 6, 0, 0},
    {"Total Rotation", 1, 0, {0, 0}, "", 6, 3, 0},
    {"R1 Rotation", 1, 0, {0, 0}, "", 6, 3, 0},
    {"R2 Rotation", 1, 0, {0, 0}, "", 6, 3, 0},
    {"R3 Rotation", 1, 0, {0, 0}, "", 6, 3, 0},
    {"T1 Velocity", 4, 0, {0, 0}, "", 6, 0, 0},
    {"T2 Velocity", 4, 0, {0, 0}, "", 6, 1, 0},
    {"T3 Rotation", 4, 0, {0, 0}, "", 6, 2, 0},
    {"T1 Acceleration", 5, 0, {0, 0}, "", 6, 0, 0},
    {"T2 Acceleration", 5, 0, {0, 0}, "", 6, 1, 0},
    {"T3 Acceleration", 5, 0, {0, 0}, "", 6, 2, 0},
    {"Total Velocity", 4, 0, {0, 0}, "", 6, 0, 0},
    {"R1 Angular Velocity", 4, 0, {0, 0}, "", 6, 3, 0},
    {"R2 Angular Velocity", 4, 0, {0, 0}, "", 6, 3, 0},
    {"R3 Angular Velocity", 4, 0, {0, 0}, "", 6, 3, 0},
    {"Total Ang Velocity", 4, 0, {0, 0}, "", 6, 3, 0},
    {"Total Acceleration", 5, 0, {0, 0}, "", 6, 0, 0},
    {"Total Ang Acceleration", 5, 0, {0, 0}, "", 6, 3, 0},
    {"R1 Angular Acceleration", 5, 0, {0, 0}, "", 6, 3, 0},
    {"R2 Angular Acceleration", 5, 0, {0, 0}, "", 6, 3, 0},
    {"R3 Angular Acceleration", 5, 0, {0, 0}, "", 6, 3, 0},
    {"Total Applied Force", 2, 0, {0, 0}, "", 6, 0, 0},
    {"Total Applied Moment", 2, 0, {0, 0}, "", 6, 3, 0},
    {"Total Constraint Force", 3, 0, {0, 0}, "", 6, 0, 0},
    {"Total Constraint Moment", 3, 0, {0, 0}, "", 6, 3, 0},
    {"Temperature", 15, 0, {0, 0}, "", 1, 0, 0},
    {"Contact Pressure", 19, 1, {63, 0}, "", 1, 0, 0},
    {"Total Contact Traction", 165, 1, {63, 0}, "", 3, 0, 0},
    {"Total Contact Force", 183, 1, {63, 0}, "", 3, 0, 0},
    {"Thermal Constraint Load", 81, 0, {0, 0}, "", 1, 0, 0},
    {"Solid X Normal Stress", 35, 0, {0, 0}, "", 6, 0, 0},
    {"Solid Y Normal Stress", 35, 0, {0, 0}, "", 6, 1, 0},
    {"Solid Z Normal Stress", 35, 0, {0, 0}, "", 6, 2, 0},
    {"Solid XY Shear Stress", 35, 0, {0, 0}, "", 6, 3, 0},
    {"Solid YZ Shear Stress", 35, 0, {0, 0}, "", 6, 4, 0},
    {"Solid ZX Shear Stress", 35, 0, {0, 0}, "", 6, 5, 0},
    {"Elem X Heat Flux", 6, 0, {0, 0}, "", 3, 0, 0},
    {"Elem Y Heat Flux", 6, 0, {0, 0}, "", 3, 1, 0},
    {"Elem Z Heat Flux", 6, 0, {0, 0}, "", 3, 2, 0},
    {"Elem Total Heat Flux", 6, 1, {3, 0}, "", 1, 0, 0},
    {"Elem X Temp Gradient", 70, 0, {0, 0}, "", 3, 0, 0},
    {"Elem Y Temp Gradient", 70, 0, {0, 0}, "", 3, 1, 0},
    {"Elem Z Temp Gradient", 70, 0, {0, 0}, "", 3, 2, 0},
    {"Elem Total Temp Gradient", 70, 1, {3, 0}, "", 1, 0, 0},
    {"Plate Bot X Normal Strain", 30, 0, {0, 0}, "", 6, 0, -1},
    {"Plate Bot Y Normal Strain", 30, 0, {0, 0}, "", 6, 1, -1},
    {"Plate Bot XY Shear Strain", 30, 0, {0, 0}, "", 6, 3, -1},
    {"Plate Bot X Normal Stress", 35, 0, {0, 0}, "", 6, 0, -1},
    {"Plate Bot Y Normal Stress", 35, 0, {0, 0}, "", 6, 1, -1},
    {"Plate Bot XY Shear Stress", 35, 0, {0, 0}, "", 6, 3, -1},
    {"Plate Top X Normal Strain", 30, 0, {0, 0}, "", 6, 0, -2},
    {"Plate Top Y Normal Strain", 30, 0, {0, 0}, "", 6, 1, -2},
    {"Plate Top XY Shear Strain", 30, 0, {0, 0}, "", 6, 3, -2},
    {"Plate Top X Normal Stress", 35, 0, {0, 0}, "", 6, 0, -2},
    {"Plate Top Y Normal Stress", 35, 0, {0, 0}, "", 6, 1, -2},
    {"Plate Top XY Shear Stress", 35, 0, {0, 0}, "", 6, 3, -2},
    {"Plate Mid X Normal Strain", 30, 0, {0, 0}, "", 6, 0, -3},
    {"Plate Mid Y Normal Strain", 30, 0, {0, 0}, "", 6, 1, -3},
    {"Plate Mid XY Shear Strain", 30, 0, {0, 0}, "", 6, 3, -3},
    {"Plate Mid X Normal Stress", 35, 0, {0, 0}, "", 6, 0, -3},
    {"Plate Mid Y Normal Stress", 35, 0, {0, 0}, "", 6, 1, -3},
    {"Plate Mid Z Normal Stress", 35, 0, {0, 0}, "", 6, 2, -3},
    {"Plate Mid XY Shear Stress", 35, 0, {0, 0}, "", 6, 3, -3},
    {"Plate X Membrane Force", 94, 0, {0, 0}, "", 8, 0, 0},
    {"Plate Y Membrane Force", 94, 0, {0, 0}, "", 8, 1, 0},
    {"Plate XY Membrane Force", 94, 0, {0, 0}, "", 8, 2, 0},
    {"Plate X Bending Moment", 94, 0, {0, 0}, "", 8, 3, 0},
    {"Plate Y Bending Moment", 94, 0, {0, 0}, "", 8, 4, 0},
    {"Plate XY Bending Moment", 94, 0, {0, 0}, "", 8, 5, 0},
    {"Plate X TransShear Force", 94, 0, {0, 0}, "", 8, 6, 0},
    {"Plate Y TransShear Force", 94, 0, {0, 0}, "", 8, 7, 0},
    {"Strain Energy", 98, 0, {0, 0}, "", 1, 0, 0},
    {"Strain Energy Density", 51, 0, {0, 0}, "", 1, 0, 0},
    {"Strain Energy Percent", 125, 0, {0, 0}, "", 1, 0, 0},
    {"Plate Bottom Fiber", 28, 0, {0, 0}, "Fiber", 1, 0, -1},
    {"Plate Top Fiber", 28, 0, {0, 0}, "Fiber", 1, 0, -2},
    {"Plate Bot Plastic Strain", 30, 2, {33, 34}, "", 1, 0, -1},
    {"Plate Mid Plastic Strain", 30, 2, {33, 34}, "", 1, 0, -3},
    {"Plate Top Plastic Strain", 30, 2, {33, 34}, "", 1, 0, -2},
    {"Rod Plastic Strain", 30, 2, {33, 34}, "", 1, 0, 0},
    {"Plate Bot Creep Strain", 30, 2, {33, 35}, "", 1, 0, -1},
    {"Plate Mid Creep Strain", 30, 2, {33, 35}, "", 1, 0, -3},
    {"Plate Top Creep Strain", 30, 2, {33, 35}, "", 1, 0, -2},
    {"Rod Creep Strain", 30, 1, {33, 0}, "", 1, 0, 0},
    {"Bar EndA Axial Force", 94, 0, {0, 0}, "", 8, 0, 0},
    {"Bar EndA Plane1 Moment", 94, 0, {0, 0}, "", 8, 1, 0},
    {"Bar EndA Plane2 Moment", 94, 0, {0, 0}, "", 8, 2, 0},
    {"Bar EndA Torque Force", 94, 0, {0, 0}, "", 8, 3, 0},
    {"Bar EndA Pl1 Shear Force", 94, 0, {0, 0}, "", 8, 4, 0},
    {"Bar EndA Pl2 Shear Force", 94, 0, {0, 0}, "", 8, 5, 0},
    {"Bar EndB Axial Force", 94, 0, {0, 0}, "", 8, 0, 0},
    {"Bar EndB Plane1 Moment", 94, 0, {0, 0}, "", 8, 1, 0},
    {"Bar EndB Plane2 Moment", 94, 0, {0, 0}, "", 8, 2, 0},
    {"Bar EndB Torque Force", 94, 0, {0, 0}, "", 8, 3, 0},
    {"Bar EndB Pl1 Shear Force", 94, 0, {0, 0}, "", 8, 4, 0},
    {"Bar EndB Pl2 Shear Force", 94, 0, {0, 0}, "", 8, 5, 0},
    {"Bar EndA Axial Stress", 35, 0, {0, 0}, "", 6, 0, 0},
    {"Bar EndA Pt1 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 1},
    {"Bar EndA Pt2 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 2},
    {"Bar EndA Pt3 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 3},
    {"Bar EndA Pt4 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 4},
    {"Bar EndB Axial Stress", 35, 0, {0, 0}, "", 6, 0, 0},
    {"Bar EndB Pt1 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 1},
    {"Bar EndB Pt2 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 2},
    {"Bar EndB Pt3 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 3},
    {"Bar EndB Pt4 Bend Stress", 35, 0, {0, 0}, "", 6, 0, 4},
    {"Plate BotX Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 0, -1},
    {"Plate BotY Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 1, -1},
    {"Plate BotXY Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 3, -1},
    {"Plate TopX Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 0, -2},
    {"Plate TopY Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 1, -2},
    {"Plate TopXY Stress +Cross", 35, 0, {0, 0}, "+Cross", 6, 3, -2},
    {"T1 Translation +Cross", 1, 0, {0, 0}, "+Cross", 6, 0, 0},
    {"T2 Translation +Cross", 1, 0, {0, 0}, "+Cross", 6, 1, 0},
    {"T3 Translation +Cross", 1, 0, {0, 0}, "+Cross", 6, 2, 0},
    {"T1 Acceleration +Cross", 5, 0, {0, 0}, "+Cross", 6, 0, 0},
    {"T2 Acceleration +Cross", 5, 0, {0, 0}, "+Cross", 6, 1, 0},
    {"T3 Acceleration +Cross", 5, 0, {0, 0}, "+Cross", 6, 2, 0},
    {"Plate BotX Stress RMS", 35, 1, {54, 0}, "", 6, 0, -1},
    {"Plate BotY Stress RMS", 35, 1, {54, 0}, "", 6, 1, -1},
    {"Plate BotXY Stress RMS", 35, 1, {54, 0}, "", 6, 3, -1},
    {"Plate TopX Stress RMS", 35, 1, {54, 0}, "", 6, 0, -2},
    {"Plate TopY Stress RMS", 35, 1, {54, 0}, "", 6, 1, -2},
    {"Plate TopXY Stress RMS", 35, 1, {54, 0}, "", 6, 3, -2},
    {"T1 Translation RMS", 1, 1, {54, 0}, "", 6, 0, 0},
    {"T2 Translation RMS", 1, 1, {54, 0}, "", 6, 1, 0},
    {"T3 Translation RMS", 1, 1, {54, 0}, "", 6, 2, 0},
    {"T1 Acceleration RMS", 5, 1, {54, 0}, "", 6, 0, 0},
    {"T2 Acceleration RMS", 5, 1, {54, 0}, "", 6, 1, 0},
    {"T3 Acceleration RMS", 5, 1, {54, 0}, "", 6, 2, 0},
    {"Plate Bot ELEM TEMP", 15, 0, {0, 0}, "", 1, 0, -1},
    {"Plate Top ELEM TEMP", 15, 0, {0, 0}, "", 1, 0, -2},
    {"Gap X Force", 183, 1, {63, 0}, "", 3, 0, 0},
    {"Gap Y Shear Force", 183, 1, {63, 0}, "", 3, 1, 0},
    {"Gap Z Shear Force", 183, 1, {63, 0}, "", 3, 2, 0},
    {"Gap Slip V Displacement", 1, 2, {85, 63}, "", 3, 1, 0},
    {"Gap Slip W Displacement", 1, 2, {85, 63}, "", 3, 2, 0},
    {"Gap Axial Displacement", 1, 2, {29, 63}, "", 3, 0, 0},
    {"Gap Total V Displacement", 1, 2, {29, 63}, "", 3, 1, 0},
    {"Gap Total W Displacement", 1, 2, {29, 63}, "", 3, 2, 0},
    {"Rod Axial Force", 94, 0, {0, 0}, "", 8, 0, 0},
    {"Rod Torque Force", 94, 0, {0, 0}, "", 8, 3, 0},
    {"Rod Axial Stress", 35, 0, {0, 0}, "", 6, 0, 0},
    {"Rod Torsional Stress", 35, 1, {48, 0}, "", 1, 0, 0},
    {"Rod Equivalent Stress", 35, 1, {33, 0}, "", 1, 0, 0},
    {"Rod Total Strain", 30, 1, {29, 0}, "", 1, 0, 0},
    {"Plate Bot Major Strain", 30, 1, {26, 0}, "", 1, 0, -1},
    {"Plate Bot Major Stress", 35, 1, {26, 0}, "", 1, 0, -1},
    {"Plate Bot MajorPrn Stress", 35, 1, {26, 0}, "", 1, 0, -1},
    {"Plate Bot MaxShear Strain", 30, 2, {26, 52}, "", 1, 0, -1},
    {"Plate Bot MaxShear Stress", 35, 2, {26, 52}, "", 1, 0, -1},
    {"Plate Bot Mean Strain", 30, 1, {46, 0}, "", 1, 0, -1},
    {"Plate Bot Mean Stress", 35, 1, {46, 0}, "", 1, 0, -1},
    {"Plate Bot Minor Strain", 30, 1, {25, 0}, "", 1, 0, -1},
    {"Plate Bot Minor Stress", 35, 1, {25, 0}, "", 1, 0, -1},
    {"Plate Bot MinorPrn Stress", 35, 1, {25, 0}, "", 1, 0, -1},
    {"Plate Bot VonMises Strain", 30, 1, {10, 0}, "", 1, 0, -1},
    {"Plate Bot VonMises Stress", 35, 1, {10, 0}, "", 1, 0, -1},
    {"Plate Top Major Strain", 30, 1, {26, 0}, "", 1, 0, -2},
    {"Plate Top Major Stress", 35, 1, {26, 0}, "", 1, 0, -2},
    {"Plate Top MajorPrn Stress", 35, 1, {26, 0}, "", 1, 0, -2},
    {"Plate Top MaxShear Strain", 30, 2, {26, 52}, "", 1, 0, -2},
    {"Plate Top MaxShear Stress", 35, 2, {26, 52}, "", 1, 0, -2},
    {"Plate Top Mean Strain", 30, 1, {46, 0}, "", 1, 0, -2},
    {"Plate Top Mean Stress", 35, 1, {46, 0}, "", 1, 0, -2},
    {"Plate Top Minor Strain", 30, 1, {25, 0}, "", 1, 0, -2},
    {"Plate Top Minor Stress", 35, 1, {25, 0}, "", 1, 0, -2},
    {"Plate Top MinorPrn Stress", 35, 1, {25, 0}, "", 1, 0, -2},
    {"Plate Top VonMises Strain", 30, 1, {10, 0}, "", 1, 0, -2},
    {"Plate Top VonMises Stress", 35, 1, {10, 0}, "", 1, 0, -2},
    {"Plate Mid Major Strain", 30, 1, {26, 0}, "", 1, 0, -3},
    {"Plate Mid Major Stress", 35, 1, {26, 0}, "", 1, 0, -3},
    {"Plate Mid MaxShear Strain", 30, 2, {26, 52}, "", 1, 0, -3},
    {"Plate Mid MaxShear Stress", 35, 2, {26, 52}, "", 1, 0, -3},
    {"Plate Mid Mean Strain", 30, 1, {46, 0}, "", 1, 0, -3},
    {"Plate Mid Mean Stress", 35, 1, {46, 0}, "", 1, 0, -3},
    {"Plate Mid Minor Strain", 30, 1, {25, 0}, "", 1, 0, -3},
    {"Plate Mid Minor Stress", 35, 1, {25, 0}, "", 1, 0, -3},
    {"Plate Mid VonMises Strain", 30, 1, {10, 0}, "", 1, 0, -3},
    {"Plate Mid VonMises Stress", 35, 1, {10, 0}, "", 1, 0, -3},
    {"Solid Int Prin Stress", 35, 1, {27, 0}, "", 1, 0, 0},
    {"Solid Max Prin Stress", 35, 1, {26, 0}, "", 1, 0, 0},
    {"Solid Max Shear Stress", 35, 2, {26, 52}, "", 1, 0, 0},
    {"Solid Mean Stress", 35, 1, {46, 0}, "", 1, 0, 0},
    {"Solid Min Prin Stress", 35, 1, {25, 0}, "", 1, 0, 0},
    {"Solid Von Mises Stress", 35, 1, {10, 0}, "", 1, 0, 0},
    {"Elem Total Heat Flow", 93, 1, {29, 0}, "", 1, 0, 0},
    {"Elem Forced Convection", 93, 2, {87, 75}, "", 1, 0, 0},
    {"Elem Free Convection", 93, 2, {86, 75}, "", 1, 0, 0},
    {"Elem Radiation", 93, 1, {73, 0}, "", 1, 0, 0},
    {"TOTL-PRESS AT NODES", 19, 1, {29, 0}, "", 1, 0, 0},
    {"STAT-PRESS AT NODES", 19, 1, {83, 0}, "", 1, 0, 0},
    {"FLUID-TEMP AT NODES", 15, 1, {88, 0}, "", 1, 0, 0},
    {"VELOCITY AT ELEMS X", 4, 0, {0, 0}, "", 3, 0, 0},
    {"VELOCITY AT ELEMS Y", 4, 0, {0, 0}, "", 3, 1, 0},
    {"VELOCITY AT ELEMS Z", 4, 0, {0, 0}, "", 3, 2, 0},
    {"VELOCITY AT ELEMS T", 4, 0, {0, 0}, "T", 1, 0, 0},
    {"Plate Mid IntPrin Strain", 30, 1, {27, 0}, "", 1, 0, -3},
    {"Plate Mid IntPrin Stress", 35, 1, {27, 0}, "", 1, 0, -3},
};
// Counted from the table itself, so adding or removing a row needs no other change here.
constexpr int kFemapNumQuantities = int(sizeof(kFemapQuantities) / sizeof(kFemapQuantities[0]));

// Works byte by byte. The cast to unsigned char is needed because toupper has undefined behaviour
// for negative values, which plain char can hold for bytes above 127.
std::string FemapUpper(const char* s)
{
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Built on the first lookup and kept until the program ends. Its values point into the static
// table, so they stay valid. If two rows had the same title in upper case, emplace would keep the
// earlier one.
const std::unordered_map<std::string, const vdm_FEMAPLibQuantity*>& FemapQuantityIndex()
{
  static const auto* index = [] {
    auto* m = new std::unordered_map<std::string, const vdm_FEMAPLibQuantity*>;
    for (const vdm_FEMAPLibQuantity& q : kFemapQuantities) m->emplace(FemapUpper(q.title), &q);
    return m;
  }();
  return *index;
}

// Analysis type -> result kind and the two further values; types the table
// does not hold (0 among them) read as kind 0 with 1 and 1.
void FemapAnalysisType(int atype, int* kind, int* second, int* third)
{
  // Example: analysis types 4 and 5 both give kind 6, while 10 gives kind 1 with 0 and 1 as the
  // further values.
  struct Row {
    int atype, kind, second, third;
  };
  static const Row rows[] = {{1, 1, 1, 1},  {2, 2, 1, 1},  {3, 4, 1, 1},  {4, 6, 1, 1},
                             {5, 6, 1, 1},  {6, 0, 1, 1},  {7, 3, 1, 1},  {8, 0, 1, 1},
                             {9, 4, 0, 1},  {10, 1, 0, 1}, {11, 3, 0, 1}, {12, 4, 0, 1},
                             {19, 4, 0, 1}, {20, 1, 1, 2}, {21, 4, 1, 2}};
  *kind = 0;
  *second = 1;
  *third = 1;
  // The defaults above stay in force when no row matches. The analysis types in the rows are
  // distinct, so at most one row applies although the loop runs on to the end.
  for (const Row& r : rows)
    if (r.atype == atype) {
      *kind = r.kind;
      *second = r.second;
      *third = r.third;
    }
}

// Shortens the text in place by blanks and tabs only; a text of nothing else becomes empty. Titles
// pass through here before lookup because the title index matches whole strings and trims nothing.
void FemapCutTrailing(char* s)
{
  size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) s[--n] = 0;
}

// The routine name that failures met while blocks are read are reported under.
const char* const kFemapOpen = "vdm_FEMAPLibOpen";

// "Contents" becomes text, whatever the definer put there.
void FemapSetContents(vdm_Dataset* ds, const char* text)
{
  // An existing attribute is redefined rather than joined by a second one of the same name, since
  // its length must change with the text. Only when none is found is a new one added.
  int n = 0;
  vdm_DatasetGetNumAttributes(ds, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(ds, i, &a);
    // Cleared on every turn, so an attribute that could not be fetched compares as an empty name
    // and is passed over.
    char name[256] = "";
    int length = 0, type = 0;
    if (a) vdm_AttributeInq(a, name, &length, &type);
    if (std::strcmp(name, "Contents") != 0) continue;
    // The length counts the terminating zero, hence the added one.
    vdm_AttributeDef(a, "Contents", int(std::strlen(text)) + 1, 3);
    vdm_AttributeSetValuec(a, text);
    return;
  }
  vdm_DatasetAddAttString(ds, "Contents", text);
}
// The routine name that failures met while value lines are read are reported under.
const char* const kFemapRead = "vdm_FEMAPLibReadDataset";

}  // namespace

extern "C" {

int vdm_FEMAPLibNumQuantities(void)
{
  return kFemapNumQuantities;
}

const vdm_FEMAPLibQuantity* vdm_FEMAPLibGetQuantity(int i)
{
  return i >= 0 && i < kFemapNumQuantities ? &kFemapQuantities[i] : nullptr;
}

// The row found belongs to the static table and must not be freed. Case is ignored, but blanks
// count, so a title with trailing blanks is not found unless they are cut first.
const vdm_FEMAPLibQuantity* vdm_FEMAPLibFindQuantity(const char* title)
{
  if (!title) return nullptr;
  const auto& index = FemapQuantityIndex();
  const auto it = index.find(FemapUpper(title));
  return it == index.end() ? nullptr : it->second;
}

}  // extern "C"

// Block 450: records of five lines and their notes.
int vdm_FEMAPLib_ReadOutputSets(vdm_FEMAPLib* p)
{
  // Line numbers count from 1 within the block. A failed read of a number is taken as the end of
  // the block and gives 1, so there is no separate end test.
  for (int line = 1;;) {
    int id = 0, atype[2] = {0, 0}, notes = 0;
    double value = 0.0;
    char title[260];
    if (vdm_FEMAPLibioGetInt(p->io, line, 0, &id)) return 1;
    // Any answer other than 0, including the positive one that stands for a wide title in the
    // vector block, leaves the set with an empty title.
    if (vdm_FEMAPLibioGetText(p->io, line + 1, title) != 0) title[0] = 0;
    if (vdm_FEMAPLibioGetInts(p->io, line + 2, 0, 2, atype)) return 1;
    if (vdm_FEMAPLibioGetDouble(p->io, line + 3, 0, &value)) return 1;
    if (vdm_FEMAPLibioGetInt(p->io, line + 4, 0, &notes)) return 1;
    // The set is entered only after its five lines have been read, so a record cut short leaves
    // nothing behind. A repeated id overwrites these fields and keeps the vectors already stored
    // under it.
    vdm_FEMAPLibSet& set = p->results->sets[id];
    set.id = id;
    // The second number of the line is the analysis type; the first is not used.
    set.atype = atype[1];
    FemapAnalysisType(atype[1], &set.kind, &set.second, &set.third);
    FemapCutTrailing(title);
    std::snprintf(set.title, sizeof set.title, "%s", title);
    set.value = float(value);
    // The notes are passed over; a count beyond the block ends it.
    if (notes < 0) notes = 0;
    if (notes > 1000000) return 1;
    line += 5 + notes;
  }
}

// Block 451: output vectors. 0 after "Invalid string in blockid= 451".
int vdm_FEMAPLib_ReadOutputVectors(vdm_FEMAPLib* p)
{
  // Gives 1 at the end of the block, the normal way out. Each turn of the loop handles one vector:
  // its heading lines, then its value lines up to the terminator.
  vdm_FEMAPLibResults* r = p->results;
  for (int line = 1;;) {
    int head[2] = {0, 0};
    if (vdm_FEMAPLibioGetInts(p->io, line, 0, 2, head)) return 1;
    vdm_FEMAPLibVector v;
    v.setid = head[0];
    v.vecid = head[1];
    char text[260];
    // The answer chooses the branch: negative is an unusable string, 0 is plain text, and a
    // positive value is the number of bytes of a title in 16-bit units.
    const int got = vdm_FEMAPLibioGetText(p->io, line + 1, text);
    if (got < 0) {
      vdm_LibFrameFail(&p->frame, kFemapOpen, SYS_ERROR_FILE, "Invalid string in blockid= 451");
      return 0;
    }
    if (got > 0) {
      // The last two bytes are left out and the rest is halved: 22 bytes give 10 units. The limit
      // of 128 units, 256 bytes, stays within the text buffer.
      const int units = std::min((got - 2) / 2, 128);
      v.wide.resize(size_t(units));
      std::memcpy(&v.wide[0], text, size_t(units) * 2);
      while (!v.wide.empty() &&
             (v.wide.back() == u' ' || v.wide.back() == u'\r' || v.wide.back() == 0))
        v.wide.pop_back();
      // Equal wide titles share one number, counted from 1 in order of first appearance. The plain
      // title then becomes, for example, Quantity-3, which serves where a narrow string is needed.
      auto it = std::find(r->widetitles.begin(), r->widetitles.end(), v.wide);
      if (it == r->widetitles.end()) it = r->widetitles.insert(r->widetitles.end(), v.wide);
      v.quantity = int(it - r->widetitles.begin()) + 1;
      std::snprintf(v.title, sizeof v.title, "Quantity-%d", v.quantity);
    } else {
      FemapCutTrailing(text);
      std::snprintf(v.title, sizeof v.title, "%s", text);
    }
    // The component ids stand on the fourth and fifth lines of the record, ten on each. The
    // results of these two reads are not tested, unlike those of the numbers that follow.
    int next = line + 3;
    vdm_FEMAPLibioGetInts(p->io, next, 0, 10, v.comp);
    vdm_FEMAPLibioGetInts(p->io, next + 1, 0, 10, v.comp + 10);
    next += 2;
    if (p->versionvalue >= 10.0) ++next;
    int kind[4];
    if (vdm_FEMAPLibioGetInts(p->io, next, 0, 4, kind)) return 1;
    v.layout = kind[2];
    v.entkind = kind[3];
    int two[3];
    if (vdm_FEMAPLibioGetInts(p->io, next + 1, 0, 3, two)) return 1;
    v.hdr[0] = two[1];
    v.hdr[1] = two[2];
    next += 2;
    vdm_FEMAPLibioTell(p->io, &v.pos);
    vdm_FEMAPLibioGetLineNumber(p->io, &v.line);
    // The value lines up to the one whose field 0 is -1.
    bool ended = false;
    for (;;) {
      int id = 0;
      // Only the id is looked at; the values are left for the time a dataset is read. Running out
      // of lines before the -1 is remembered, so that the vector is still stored before the block
      // ends.
      if (vdm_FEMAPLibioGetInt(p->io, next, 0, &id)) {
        ended = true;
        break;
      }
      ++next;
      if (id == -1) break;
    }
    // Only nodal (7) and element (8) vectors are kept. Others have had their value lines passed
    // over all the same, because the next record starts right after them.
    if (v.entkind == 7 || v.entkind == 8) {
      vdm_FEMAPLibSet& set = r->sets[v.setid];
      // A vector may name a set that no output-set record defined. Such a set gets the id and the
      // values of an unknown analysis type.
      if (set.id != v.setid) {
        set.id = v.setid;
        FemapAnalysisType(0, &set.kind, &set.second, &set.third);
      }
      // A later vector with the same set and id replaces the earlier one.
      set.vectors[v.vecid] = v;
    }
    if (ended) return 1;
    line = next;
  }
}

namespace {

// What the quantity table (or the lack of a row) gives a vector.
struct FemapLookup {
  // The defaults describe a result of the generic root 28 with one value per entity and no
  // section, which is what a title without a table row becomes.
  int root = 28;
  int nqual = 0;
  int qual[2] = {0, 0};
  char text[16] = "";
  int vclass = 1;
  int position = 0;
  int section = 0;
};

// What a vector's title alone gives it, known to the quantity table or not: a result of its
// own under that title.
FemapLookup FemapOwnLook(const vdm_FEMAPLibVector& v)
{
  FemapLookup l;
  // At most 12 characters of the title are kept, which fits the 16-byte field with its terminator.
  std::snprintf(l.text, sizeof l.text, "%.12s", v.title);
  // The name's own separators would make the dataset name unreadable: they
  // become blanks, and trailing blanks go.
  for (char* c = l.text; *c; ++c)
    if (std::strchr(".:,[]", *c)) *c = ' ';
  FemapCutTrailing(l.text);
  return l;
}

// A vector with a wide title is not looked up, because its plain title is only the made-up
// Quantity number.
FemapLookup FemapLook(const vdm_FEMAPLibVector& v)
{
  FemapLookup l;
  const vdm_FEMAPLibQuantity* q = v.wide.empty() ? vdm_FEMAPLibFindQuantity(v.title) : nullptr;
  if (q) {
    l.root = q->root;
    l.nqual = q->nqual;
    l.qual[0] = q->qual[0];
    l.qual[1] = q->qual[1];
    std::snprintf(l.text, sizeof l.text, "%s", q->text);
    l.vclass = q->vclass;
    l.position = q->position;
    l.section = q->section;
    return l;
  }
  // A vector of a title the table does not know keeps its own values under its own
  // title, whatever component vectors it names: grouped with them, it would give its
  // components its title and lose its own values.
  return FemapOwnLook(v);
}

// The complex kind passed to the definers, and the one whose name keys the
// dictionary.
int FemapKeptKind(const vdm_FEMAPLib* p, int cplx)
{
  // Without the flag the kind passes unchanged. With it, both parts of a pair get the same kind, 1
  // and 3 becoming 5, 2 and 4 becoming 6, so that the two datasets end up with the same name and
  // can be matched.
  if (!p->cplxwhole) return cplx;
  if (cplx == 1 || cplx == 3) return 5;
  if (cplx == 2 || cplx == 4) return 6;
  return 0;
}
int FemapKeyKind(int cplx)
{
  // Reduces the second part of a pair to the kind of its first, 3 to 1 and 4 to 2. The name made
  // from it is then the same for both parts, and Keep tells them apart by a separate digit in the
  // key.
  return cplx == 1 || cplx == 3 ? 1 : cplx == 2 || cplx == 4 ? 2 : 0;
}

// Creates the datasets of one output set at a time and finds them again when further vectors
// belong to them. BuildResults must set the current set before calling Keep or Vector; the sizes
// stay the same for the whole run.
struct FemapBuilder {
  vdm_FEMAPLib* p;
  vdm_FEMAPLibSet* set = nullptr;
  vdm_Dataset* keptds = nullptr;  // the dataset of the last Keep
  int numnode = 0, numelem = 0;
  int64_t lenelemnode = 0;

  // 0 nodal, 1 element-node, 2 element.
  vdm_Dataset* Define(int form, const FemapLookup& l, int cplx, int category)
  {
    // Stays null when the definer makes no dataset. The caller owns the result until it is handed
    // to the library or ended. Category is used only for nodal results, and an element-node record
    // holds the row count times the element nodes of the whole mesh.
    vdm_Dataset* ds = nullptr;
    const char* text = l.text[0] ? l.text : nullptr;
    if (form == 0)
      vdm_DatasetDefNodeResult(0, l.root, l.nqual, l.qual, text, 0, cplx, category, 0, l.vclass,
                               numnode, set->id, 0, 0, &ds);
    else if (form == 1)
      vdm_DatasetDefElemNodeResult(0, l.root, l.nqual, l.qual, text, 0, cplx, 0, 0, 0,
                                   int64_t(l.vclass) * lenelemnode, l.vclass, numelem, set->id, 0,
                                   0, &ds);
    else
      vdm_DatasetDefElemResult(0, l.root, l.nqual, l.qual, text, 0, cplx, 0, 0, 0, l.vclass,
                               numelem, set->id, 0, 0, &ds);
    return ds;
  }

  // Steps 3 and 6: the kept dataset's private record (NULL when memory ran
  // out); *fresh says whether the dataset is new.
  vdm_FEMAPLibSource* Keep(const vdm_FEMAPLibVector& v, int form, const FemapLookup& l,
                           int category, bool firstpass, bool* fresh)
  {
    *fresh = false;
    // This dataset is made only to learn the name the definers give the quantity, and is ended at
    // once.
    vdm_Dataset* keyds = Define(form, l, FemapKeyKind(v.cplx), category);
    if (!keyds) return nullptr;
    char name[256] = "";
    vdm_DatasetGetName(keyds, name);
    vdm_DatasetEnd(keyds);
    char key[300];
    // Key of set id, name and part. Vectors 7 and 10000007 of one set, when they form a pair, have
    // the same name here but keys ending in 0 and 1, so each part gets its own dataset.
    std::snprintf(key, sizeof key, "%d %s %d", set->id, name, v.cplx == 3 || v.cplx == 4 ? 1 : 0);
    vdm_FEMAPLibResults* r = p->results;
    const auto it = r->keyed.find(key);
    if (it != r->keyed.end()) {
      // A later vector of the same quantity joins the dataset already made: Solid X Normal Stress
      // and Solid Y Normal Stress share one and fill rows 0 and 1. Nothing of the existing dataset
      // is changed here.
      void* src = nullptr;
      keptds = it->second;
      vdm_DatasetGetPtr(it->second, &src);
      return static_cast<vdm_FEMAPLibSource*>(src);
    }
    const int kept = FemapKeptKind(p, v.cplx);
    vdm_Dataset* ds = Define(form, l, kept, category);
    if (!ds) return nullptr;
    // The nothrow form lets a lack of memory come back as null, after the new dataset has been
    // ended.
    auto* src = new (std::nothrow) vdm_FEMAPLibSource;
    if (!src) {
      vdm_DatasetEnd(ds);
      return nullptr;
    }
    src->entkind = form == 0 ? 7 : 8;
    src->elemnode = form == 1;
    src->nrow = l.vclass;
    // The results structure owns the record and deletes it in FreeResults; the dataset holds only
    // a plain pointer to it.
    r->sources.push_back(src);
    vdm_DatasetSetPtr(ds, src);
    // Root 28 says nothing about the quantity, so the title of the vector is stored as the
    // description.
    if (l.root == 28) FemapSetContents(ds, v.title);
    if (v.wide.empty()) {
      vdm_DatasetSetDataSource(ds, v.title);
    } else {
      vdm_Attribute* a = vdm_AttributeBegin();
      if (a) {
        std::u16string w = v.wide;
        // The terminating zero is part of the stored value and counted in its length.
        w.push_back(0);
        vdm_AttributeDef(a, "DataSource", int(w.size()), 13);
        vdm_AttributeSetValue(a, w.data());
        int before = 0;
        vdm_DatasetGetNumAttributes(ds, &before);
        // An answer equal to the earlier count is taken to mean that the attribute was not added,
        // so it is ended here; otherwise it belongs to the dataset.
        if (vdm_DatasetAddAttribute(ds, a) == before) vdm_AttributeEnd(a);
      }
    }
    if (firstpass) vdm_DatasetSetTitles(ds, p->title, nullptr, set->title, nullptr);
    // The name of the set's value follows the kind. Analysis types 2, 4 and 5 give Frequency, 7
    // gives LoadFactor, and type 1 or an unknown type gives Time.
    const char* attname = set->kind == 2 || set->kind == 6 ? "Frequency"
                          : set->kind == 3                 ? "LoadFactor"
                                                           : "Time";
    vdm_DatasetAddAttFloat(ds, attname, 1, &set->value);
    // Only second-pass datasets are given the complex kind and partner of their vector.
    if (!firstpass) vdm_DatasetSetComplex(ds, v.cplx, v.partner);
    r->keyed.emplace(key, ds);
    keptds = ds;
    // Read again because the kept kind can give another name than the key kind. ReadResult
    // searches the second parts by the name of the first, so this one must be used.
    vdm_DatasetGetName(ds, name);
    if ((kept == 5 || kept == 6) && (v.cplx == 3 || v.cplx == 4)) {
      // The second part of a pair kept whole fills the first part's buffer.
      const auto old = r->seconds.find(name);
      if (old != r->seconds.end()) vdm_DatasetEnd(old->second);
      r->seconds[name] = ds;
    } else {
      // Second parts of pairs kept whole do not get here: they stay out of the table of contents
      // and are ended in FreeResults instead.
      vdm_LibraryAddDataset(p->library, ds);
    }
    *fresh = true;
    return src;
  }

  static void Section(vdm_FEMAPLibSource* src, int section)
  {
    // Records which sections feed the dataset. The bits are given in the order bottom 1, middle 2,
    // top 4, and not in the order of the section numbers, because FemapSlice counts the lower bits
    // to get a slice. Bar stress points need only the highest number seen.
    if (section > 0) src->maxsection = std::max(src->maxsection, section);
    if (section == -1) src->sectflags |= 1;
    if (section == -3) src->sectflags |= 2;
    if (section == -2) src->sectflags |= 4;
  }

  vdm_FEMAPLibVector* Vector(int id)
  {
    // Looks only in the current set. A component id that the set does not hold gives null, and the
    // callers pass over it.
    const auto it = set->vectors.find(id);
    return it == set->vectors.end() ? nullptr : &it->second;
  }

  static void Register(vdm_FEMAPLibSource* src, const vdm_FEMAPLibVector* v, int position,
                       int section)
  {
    // The feed keeps the address of the vector inside its set, so the sets must stay unchanged
    // from here until the results are freed.
    src->feeds.push_back({v, position, section});
  }
};

int FemapSectionCount(const vdm_FEMAPLibSource* s)
{
  // Bar points count up to the highest one used, even if lower ones are absent. Bottom and top
  // alone, flags 5, give 2; points 1 and 4 alone give 4.
  int n = s->maxsection;
  for (int b = 1; b <= 4; b <<= 1)
    if (s->sectflags & b) ++n;
  return n;
}

// The slice of a section among the dataset's sections: flagged sections in
// the order bottom, middle, top, then the bar stress points; -1 for a
// vector without a section (it adds to every slice).
int FemapSlice(const vdm_FEMAPLibSource* s, int section)
{
  // Example with flags 5, bottom and top: bottom is slice 0 and top is slice 1, because the absent
  // middle takes no place. Bar point 2 would then be slice 3, after those two and point 1.
  const int bit = section == -1 ? 1 : section == -3 ? 2 : section == -2 ? 4 : 0;
  int slice = 0;
  if (bit) {
    for (int b = 1; b < bit; b <<= 1)
      if (s->sectflags & b) ++slice;
    return slice;
  }
  if (section > 0) {
    for (int b = 1; b <= 4; b <<= 1)
      if (s->sectflags & b) ++slice;
    return slice + section - 1;
  }
  return -1;
}

}  // namespace

int vdm_FEMAPLib_BuildResults(vdm_FEMAPLib* p)
{
  // Gives 0 when the progress function asks to stop, with the datasets made so far left in place,
  // and 1 otherwise. A vector that cannot get a dataset is passed over without ending the run.
  vdm_FEMAPLibResults* r = p->results;
  // Complex kinds from the vector ids.
  for (auto& s : r->sets) {
    for (auto& e : s.second.vectors) {
      const int id = e.first;
      vdm_FEMAPLibVector& v = e.second;
      // The range of the id tells the part: 10000007 gives 4, 20000007 gives 1 and 30000007 gives
      // 3. The lower bound is outside the range and the upper one inside, so 20000000 still gives
      // 4.
      v.cplx = id > 10000000 && id <= 20000000   ? 4
               : id > 20000000 && id <= 30000000 ? 1
               : id > 30000000 && id <= 40000000 ? 3
                                                 : 0;
      v.partner = v.cplx == 1;
    }
    // A vector of kind 4 makes the one 10000000 below it the first part of the pair, kind 2. This
    // waits until the loop above has finished, as that loop sets every kind and would undo the
    // change.
    for (auto& e : s.second.vectors)
      if (e.second.cplx == 4) {
        const auto it = s.second.vectors.find(e.first - 10000000);
        if (it != s.second.vectors.end()) {
          it->second.cplx = 2;
          it->second.partner = 1;
        }
      }
  }
  FemapBuilder b{p};
  b.numnode = p->frame.numnode;
  b.numelem = p->frame.numelem;
  vis_ConnectLngElemNode(p->frame.connect, &b.lenelemnode);
  // The first pass takes vectors that name components and marks those components as done. The
  // second takes what is left as single vectors. The order matters: otherwise a component could
  // become a result by itself before its group claimed it.
  for (int pass = 1; pass <= 2; ++pass) {
    for (auto& s : r->sets) {
      b.set = &s.second;
      // Only single nodal vectors of sets of kind 2 or 6, those with a frequency, get category 2;
      // the first pass uses 0.
      const int category = pass == 2 && (s.second.kind == 2 || s.second.kind == 6) ? 2 : 0;
      for (auto& e : s.second.vectors) {
        vdm_FEMAPLibVector& v = e.second;
        if (v.done) continue;
        bool fresh = false;
        if (pass == 1 && v.entkind == 7) {
          // The text must be set before the progress call that shows it. Progress is asked for
          // only here, so this is the one place where a build can be stopped.
          vdm_LibFrameSetText(&p->frame, v.title);
          if (vdm_LibFrameProgress(&p->frame)) return 0;
          const FemapLookup l = FemapLook(v);
          // Single-value quantities, which include every title without a table row, have no
          // components to group and wait for the second pass.
          if (l.vclass == 1) continue;
          // Set before Keep, so a vector whose dataset could not be made is not tried again in the
          // second pass.
          v.done = 1;
          vdm_FEMAPLibSource* src = b.Keep(v, 0, l, 0, true, &fresh);
          if (!src) continue;
          // Totals of one quantity share its dataset (translations, then rotations): the
          // first names it.
          vdm_Dataset* group = fresh ? b.keptds : nullptr;
          std::vector<vdm_FEMAPLibVector*> members;
          for (int k = 0; k < 3; ++k) {
            vdm_FEMAPLibVector* c = v.comp[k] ? b.Vector(v.comp[k]) : nullptr;
            if (!c) continue;
            c->done = 1;
            c->section = l.section;
            // The table position of the total shifts its components: those of Total Translation go
            // to rows 0 to 2, those of Total Rotation, position 3, to rows 3 to 5 of the same
            // dataset.
            FemapBuilder::Register(src, c, k + l.position, l.section);
            if (c != &v) members.push_back(c);
          }
          FemapBuilder::Section(src, l.section);
          // A total grouped with its components: the group goes by the total's title, and
          // the total and each component are also results of their own, under their titles
          // with their values (the group's components alone would lose the total's values
          // and the file's names).
          if (!members.empty()) {
            // Only the total that created the dataset renames it; for a later one joining it,
            // group is null.
            if (group) FemapSetContents(group, v.title);
            members.insert(members.begin(), &v);
            for (vdm_FEMAPLibVector* m : members) {
              const FemapLookup own = FemapOwnLook(*m);
              // FemapOwnLook is used and not the table, because a table row would lead back to the
              // shared group dataset.
              vdm_FEMAPLibSource* single = b.Keep(*m, 0, own, 0, true, &fresh);
              if (!single) continue;
              FemapBuilder::Register(single, m, own.position, own.section);
              FemapBuilder::Section(single, own.section);
            }
          }
        } else if (pass == 1 && v.entkind == 8 && (v.comp[0] || v.hdr[0] == 2 || v.hdr[0] == 3)) {
          // An element vector that names components holds one for each node position, in up to 20
          // slots, and becomes an element-node dataset.
          int nonzero = 0;
          for (int k = 0; k < 20; ++k) nonzero += v.comp[k] != 0;
          bool own = false;
          for (int k = 0; k < 20; ++k) own = own || (v.comp[k] && v.comp[k] == v.vecid);
          // A vector whose only component is itself is an ordinary element result; it is left
          // undone for the second pass.
          if (nonzero == 1 && own) continue;
          v.done = 1;
          const FemapLookup l = FemapLook(v);
          vdm_FEMAPLibSource* src = b.Keep(v, 1, l, 0, true, &fresh);
          if (!src) continue;
          FemapBuilder::Section(src, l.section);
          for (int k = 0; k < 20; ++k) {
            vdm_FEMAPLibVector* c = v.comp[k] ? b.Vector(v.comp[k]) : nullptr;
            if (!c) continue;
            c->done = 1;
            c->section = l.section;
            // Slot and row are packed into one number: slot 2 of a six-value class at row 3 gives
            // 15. Feed takes it apart again with the same row count, 15 / 6 = 2 and 15 % 6 = 3.
            FemapBuilder::Register(src, c, k * l.vclass + l.position, l.section);
          }
        } else if (pass == 2) {
          // Counts the components again, because vectors that the first pass left alone may still
          // name some.
          v.done = 1;
          int nonzero = 0;
          bool own = false;
          for (int k = 0; k < 20; ++k) {
            nonzero += v.comp[k] != 0;
            own = own || (v.comp[k] && v.comp[k] == v.vecid);
          }
          const FemapLookup l = FemapLook(v);
          // A known quantity's header vector gave its components to the first pass; a
          // nodal vector of a title the table does not know is a result of its own.
          const bool ownNodal = v.entkind == 7 && l.root == 28;
          if (nonzero > 0 && !(nonzero == 1 && own) && !ownNodal) continue;
          // Element vectors become one record per element and the rest nodal results; the category
          // goes to the nodal form only.
          vdm_FEMAPLibSource* src =
              b.Keep(v, v.entkind == 8 ? 2 : 0, l, v.entkind == 8 ? 0 : category, false, &fresh);
          if (!src) continue;
          v.section = l.section;
          FemapBuilder::Section(src, l.section);
          FemapBuilder::Register(src, &v, l.position, l.section);
        }
      }
    }
  }
  // Datasets with sections hold one slice per section in each entity's
  // record, described by a section table.
  std::map<int, std::string> tables;
  // This must come after both passes, since a dataset's section count is known only when its last
  // vector has been registered. Datasets without sections and nodal ones keep their length.
  for (auto& k : r->keyed) {
    vdm_Dataset* ds = k.second;
    void* ptr = nullptr;
    vdm_DatasetGetPtr(ds, &ptr);
    auto* src = static_cast<vdm_FEMAPLibSource*>(ptr);
    const int ns = src ? FemapSectionCount(src) : 0;
    if (ns < 1 || src->entkind != 8) continue;
    // One table is shared by all datasets with the same number of slices. The lookup inserts an
    // empty name for a new number, so the size tested below already includes it: the first table
    // has no suffix and the second ends in :1.
    std::string& table = tables[ns];
    if (table.empty()) {
      char name[32];
      if (tables.size() == 1)
        std::snprintf(name, sizeof name, "ELEM.SECT.E");
      else
        std::snprintf(name, sizeof name, "ELEM.SECT.E:%d", int(tables.size()) - 1);
      table = name;
      vdm_Dataset* t = nullptr;
      vdm_LibraryCreateDataset(p->library, 5105, name, b.numelem, 1, b.numelem, 1, &t);
      // Only the count is stored, at index 0; ReadResult repeats it for each element when the
      // table is read.
      if (t) vdm_DatasetSetInt(t, 0, ns);
    }
    int64_t lrec = 0;
    vdm_DatasetGetLRec(ds, &lrec);
    // The definers counted one slice, so a length of 600 with 2 sections becomes 1200. Feed and
    // the midside step rely on the same layout.
    vdm_DatasetSetLRec(ds, lrec * ns);
    vdm_DatasetAddAttString(ds, "Link.Section", table.c_str());
    src->sections = ns;
  }
  return 1;
}

namespace {

// Carries the buffer and its layout through the feeds of one dataset. ReadResult sets the fields
// before the first Feed; the starts are needed only for element-node records.
struct FemapReader {
  vdm_FEMAPLib* p = nullptr;
  const vdm_FEMAPLibSource* src = nullptr;
  float* values = nullptr;
  int64_t total = 0;            // floats in the buffer
  int f = 1;                    // 2 for complex storage, else 1
  int part = 0;                 // 0 first part, 1 second part
  std::vector<int64_t> starts;  // element-node records: first node of each element
  bool reported = false;

  // Adds value at (entity, position) for every slice the section reaches.
  void Add(int64_t base, int64_t slicelen, int position, int section, double value)
  {
    // Base, slice length and position count values, and f turns them into floats. With base 12,
    // slice length 6, slice 1, position 3, f 2 and part 1 the place is (12 + 6 + 3) * 2 + 1 = 43.
    const int ns = src->sections;
    const int slice = ns > 0 ? FemapSlice(src, section) : 0;
    for (int s = 0; s < (ns > 0 ? ns : 1); ++s) {
      if (ns > 0 && slice >= 0 && s != slice) continue;
      const int64_t at = (base + s * slicelen + position) * f + part;
      // Values are added and not stored, so several vectors may contribute to one place, and a
      // vector without a section reaches every slice. Places outside the buffer are dropped.
      if (at >= 0 && at < total) values[at] += float(value);
    }
  }

  void Feed(const vdm_FEMAPLibFeed& feed)
  {
    vdm_FEMAPLibio* io = p->io;
    vdm_FEMAPLibioSeek(io, feed.vector->pos);
    vdm_FEMAPLibioSetLineNumber(io, feed.vector->line);
    vdm_FEMAPLibioSetBlockLine(io, 0);
    vdm_FEMAPLibioSetBlock(io, 451);
    vis_Connect* c = p->frame.connect;
    const bool nodal = src->entkind == 7;
    const int nrow = src->nrow;
    const int ns = src->sections > 0 ? src->sections : 1;
    for (int line = 1;; ++line) {
      int id = 0;
      double value = 0.0;
      // The end of the block closes a vector just as the -1 line does.
      if (vdm_FEMAPLibioGetInt(io, line, 0, &id)) return;
      if (id == -1) return;
      vdm_FEMAPLibioGetDouble(io, line, 1, &value);
      // A field that cannot be read stops this vector, and the flag also keeps the midside step
      // from working on incomplete corners.
      if (vdm_FEMAPLib_FailBadField(p, kFemapRead)) {
        reported = true;
        return;
      }
      int index = 0;
      vis_IdTranIndex(nodal ? p->nodeids : p->elemids, id, &index);
      // Values for ids that the model does not hold are passed over. Valid indices count from 1.
      if (index <= 0) continue;
      if (!src->elemnode) {
        const int64_t base = int64_t(index - 1) * nrow * ns;
        // With mode1 the record's undefined values must become zero before anything is added to
        // them. This is done only for entities that the file names, so the others keep what
        // vdm_DatasetDataInit put there.
        if (p->frame.mode1) vdm_DataUndefToZero(values + base * f, int64_t(nrow) * ns * f);
        if (feed.position < nrow) Add(base, nrow, feed.position, feed.section, value);
        continue;
      }
      // Element-node values: node position k in the file's order.
      const int k = feed.position / nrow, comp = feed.position % nrow;
      int num = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, variant = 0;
      vis_ConnectElemNodeSize(c, index, &num);
      vis_ConnectTopology(c, index, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemAssoc(c, 15, 1, &index, &variant);
      // Reported once for the whole dataset, with the node position counted from 1. The remaining
      // values are still read.
      if (k >= num) {
        if (!reported) {
          char message[80];
          std::snprintf(message, sizeof message, "Result at node= %d for element= %d", k + 1, id);
          vdm_LibFrameFail(&p->frame, kFemapRead, SYS_ERROR_FORMAT, message);
          reported = true;
        }
        continue;
      }
      int map[64];
      int kit = k;
      // The map gives the file position for each position in the library's order, so it is
      // searched backwards: with map 0, 2, 1, file position 1 goes to place 2. The limit of 64
      // protects the array; without a map the file's order is kept.
      if (num <= 64 && vdm_ConnOrderGetMap(p->frame.connorder, num, shape, variant, map) == 0)
        for (int i = 0; i < num; ++i)
          if (map[i] == k) kit = i;
      // All slices of an element stand together, each holding all its nodes. An element with 8
      // nodes before it, 6 rows and 2 sections starts at value 96.
      const int64_t base = starts[size_t(index - 1)] * nrow * ns;
      if (p->frame.mode1) vdm_DataUndefToZero(values + base * f, int64_t(num) * nrow * ns * f);
      Add(base, int64_t(num) * nrow, kit * nrow + comp, feed.section, value);
    }
  }
};

}  // namespace

// Gives 0 when the dataset is neither a result nor a section table, so that the caller can treat
// it as something else. Other cases give 1, even when a value could not be used; such failures are
// reported through the frame.
int vdm_FEMAPLib_ReadResult(vdm_FEMAPLib* p, vdm_Dataset* ds, void* data)
{
  void* ptr = nullptr;
  vdm_DatasetGetPtr(ds, &ptr);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  if (!ptr) {
    // Section tables have no private record and are known by kind and the start of their name,
    // which also matches the numbered ones.
    if (kind != 5105 || std::strncmp(name, "ELEM.SECT.E", 11) != 0) return 0;
    int ns = 0;
    vdm_DatasetGetInt(ds, 0, &ns);
    int* v = static_cast<int*>(data);
    for (int64_t i = 0; i < lrec; ++i) v[i] = ns;
    return 1;
  }
  const auto* src = static_cast<const vdm_FEMAPLibSource*>(ptr);
  const int64_t n = lrec;
  // Must precede the feeds, because they add to what the buffer holds.
  vdm_DatasetDataInit(data, n, type, p->frame.mode1);
  if (type != 2 && type != 6) return 1;  // results are single precision, or complex pairs
  const int f = type == 6 ? 2 : 1;
  FemapReader rd;
  rd.p = p;
  rd.src = src;
  rd.values = static_cast<float*>(data);
  // A complex record length counts pairs, so the buffer holds twice as many floats.
  rd.total = n * f;
  rd.f = f;
  vis_Connect* c = p->frame.connect;
  if (src->elemnode) {
    // Running sums of node counts, with one entry more than there are elements: elements of 4 and
    // 8 nodes give 0, 4, 12. The difference of two neighbours is the node count of an element.
    rd.starts.resize(size_t(p->frame.numelem) + 1, 0);
    for (int e = 1; e <= p->frame.numelem; ++e) {
      int num = 0;
      vis_ConnectElemNodeSize(c, e, &num);
      rd.starts[size_t(e)] = rd.starts[size_t(e - 1)] + num;
    }
  }
  for (const vdm_FEMAPLibFeed& feed : src->feeds) rd.Feed(feed);
  if (type == 6) {
    const auto it = p->results->seconds.find(name);
    if (it != p->results->seconds.end()) {
      void* sp = nullptr;
      vdm_DatasetGetPtr(it->second, &sp);
      if (sp) {
        // Feed takes sections and row count from the source, so the second part's own record must
        // be in place while its vectors are read. Part 1 sends the values to the second float of
        // each pair.
        rd.src = static_cast<const vdm_FEMAPLibSource*>(sp);
        rd.part = 1;
        for (const vdm_FEMAPLibFeed& feed : rd.src->feeds) rd.Feed(feed);
        rd.src = src;
      }
    }
  }
  // Mid-side values the file does not give come from the corners.
  int fed = 0;
  // Finds how many node positions the feeds cover, in the file's order. With 6 rows a highest
  // position of 45 gives 45 / 6 + 1 = 8, the corners of a solid with eight corners.
  if (src->elemnode)
    for (const vdm_FEMAPLibFeed& feed : src->feeds)
      fed = std::max(fed, feed.position / src->nrow + 1);
  if (src->elemnode && !rd.reported) {
    const int ns = src->sections > 0 ? src->sections : 1;
    // Both floats of a complex pair are filled as separate components, so one call handles the two
    // parts.
    const int nval = src->nrow * rd.f;
    std::vector<double> work;
    for (int e = 1; e <= p->frame.numelem; ++e) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      const int64_t num = rd.starts[size_t(e)] - rd.starts[size_t(e - 1)];
      // Elements with fewer than 3 nodes along their first direction have no midside nodes there,
      // and elements whose positions are all covered need no filling.
      if (maxi < 3 || fed >= num) continue;
      for (int s = 0; s < ns; ++s) {
        // Each slice is filled on its own. With 8 nodes before the element, 2 sections, 20 nodes
        // and 6 values, slice 1 starts at (8 * 2 + 1 * 20) * 6 = 216.
        const int64_t first = (rd.starts[size_t(e - 1)] * ns + s * num) * nval;
        const int64_t count = num * nval;
        if (first + count > rd.total) continue;
        // The fill routine works on doubles, so the slice is copied out and then written back as
        // floats.
        work.assign(rd.values + first, rd.values + first + count);
        vis_ElemFillMidside(shape, maxi, maxj, maxk, nval, work.data());
        for (int64_t i = 0; i < count; ++i) rd.values[first + i] = float(work[size_t(i)]);
      }
    }
  }
  return 1;
}

void vdm_FEMAPLib_FreeResults(vdm_FEMAPLib* p)
{
  // Empties the results but does not delete the structure itself, and does nothing when there is
  // none. Datasets in the library still point to the records deleted here, so none of them may be
  // read through ReadResult afterwards.
  vdm_FEMAPLibResults* r = p->results;
  if (!r) return;
  // Only the second parts are ended here, since they were not handed to the library. This comes
  // before the records they point to are deleted.
  for (auto& s : r->seconds) vdm_DatasetEnd(s.second);
  r->seconds.clear();
  for (vdm_FEMAPLibSource* s : r->sources) delete s;
  r->sources.clear();
  // The keyed datasets belong to the library or were just ended above, so only the pointers are
  // dropped.
  r->keyed.clear();
  r->sets.clear();
  r->widetitles.clear();
  r->constraints.clear();
  for (auto& l : r->nodelists) l.clear();
}
