#pragma once
// The axes a model gives its beams and shells, by the kit's own rules, for tests that write
// models and read them back: a beam's first section axis, a shell's material angle.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"

namespace kittest {

inline int AxisAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// The element data of the model under code (28 orientation vectors, 29 material systems).
inline vis_ElemDat* AxisElemData(vis_Model* model, int code)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, 2540, &table);
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, code, &data);
  return static_cast<vis_ElemDat*>(data);
}

// The first section axis of beam element e (unit, across the beam from its first node) by
// the kit's own axis rules of the element's system: towards its orientation node (code -2),
// along its vector, or its code's rule; zero when the model gives it none (a code of no rule
// and no vector).
inline std::vector<double> BeamAxis(vis_Model* model, vis_Connect* c, int e)
{
  int n = 0, nodes[32];
  vis_ConnectElemNode(c, e, &n, nodes);
  if (n < 2) return {0, 0, 0};
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  std::vector<double> xyz(size_t(3 * n), 0.0);
  vis_ConnectCoordsdv(c, n, nodes, xyz.data());
  int code = AxisAssoc(c, 4, e);
  std::vector<double> values(64 * 3, 0.0);
  const int orient = AxisAssoc(c, 30, e);
  vis_ElemDat* data = AxisElemData(model, 28);
  int exist = 0;
  if (data) vis_ElemDatExist(data, e, 0, &exist);
  if (orient > 0) {
    vis_ConnectCoordsdv(c, 1, &orient, values.data());
    code = -2;
  } else if (exist) {
    vis_ElemDatDatadv(data, e, 0, values.data());
  } else {
    // Only these rules give a line element axes by its own geometry.
    static const int kRules[] = {-1, -3, -5, -9, -14, -17, -27};
    if (std::find(std::begin(kRules), std::end(kRules), code) == std::end(kRules)) return {0, 0, 0};
  }
  double m[9];
  vis_ElemSysLineDirCosdv(maxi, code, values.data(), 0.0, xyz.data(), 0.0, m);
  return {m[3], m[4], m[5]};
}

// The angle between two axes in degrees; 180 when either is not a unit axis.
inline double AxisDegrees(const std::vector<double>& a, const std::vector<double>& b)
{
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(la > 0.5) || !(lb > 0.5)) return 180.0;
  return std::acos(std::max(-1.0, std::min(1.0, dot / (la * lb)))) * 180.0 / 3.14159265358979323846;
}

// The material angle (degrees) a shell element e is given from its first edge, as the
// readers leave it (element system code -26 and the angle of its material system data);
// 0 when none.
inline double ShellAngle(vis_Model* model, vis_Connect* c, int e)
{
  const int kind = AxisAssoc(c, 0, e);
  if ((kind != 2 && kind != 3) || AxisAssoc(c, 13, e) != -26) return 0.0;
  vis_ElemDat* data = AxisElemData(model, 29);
  int exist = 0;
  if (data) vis_ElemDatExist(data, e, 0, &exist);
  if (!exist) return 0.0;
  double v[3] = {0, 0, 0};
  vis_ElemDatDatadv(data, e, 0, v);
  return v[0];
}

// Whether two angles (degrees) are the same direction within a millionth of a degree's turn.
inline bool SameAngle(double a, double b)
{
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d) < 1e-3;
}

// What is wrong with the orientations of an Abaqus deck's text: an *ORIENTATION without its
// data line, a shell section naming one the deck does not define before it. rotations: the
// additional rotation (degrees, of its second data line) of each orientation by name.
inline std::string AbaqusOrientationFaults(const std::string& text,
                                           std::map<std::string, double>* rotations = nullptr)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string faults;
  std::map<std::string, double> defined;
  const auto named = [](const std::string& upper, const char* key) {
    const size_t at = upper.find(key) + std::string(key).size();
    return upper.substr(at, upper.find(',', at) - at);
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string upper = lines[k];
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (upper.rfind("*ORIENTATION", 0) == 0 && upper.find("NAME=") != std::string::npos) {
      const std::string name = named(upper, "NAME=");
      if (k + 1 >= lines.size() || lines[k + 1].empty() || lines[k + 1][0] == '*') {
        faults += name + " without its data line; ";
        continue;
      }
      double rotation = 0.0;
      int axis = 0;
      const bool turned = k + 2 < lines.size() && lines[k + 2][0] != '*' &&
                          std::sscanf(lines[k + 2].c_str(), "%d, %lf", &axis, &rotation) == 2;
      defined[name] = turned ? rotation : 0.0;
    } else if (upper.rfind("*SHELL SECTION", 0) == 0 &&
               upper.find("ORIENTATION=") != std::string::npos) {
      const std::string name = named(upper, "ORIENTATION=");
      if (!defined.count(name)) faults += "a section names " + name + ", undefined; ";
    }
  }
  if (rotations) *rotations = defined;
  return faults;
}

}  // namespace kittest
