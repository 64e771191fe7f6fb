#pragma once
// The pieces of a fuzz-made output database that several targets build alike: labels
// (unknown ones among them), element type names, instance names (the root assembly's and
// one no instance has), frames of field outputs of any blocks, and every dataset of an
// open database read whole and by columns into buffers of exactly its record length,
// every column offset within the record.
#include "FuzzSupport.h"
#include "tests/fekit/odb/OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace odbmodelfuzz {

const char* const kTypes[] = {"C3D27",  "C3D20", "C3D15V", "CONN3D2", "S4R",        "B31",
                              "GK3D6L", "XYZ",   "",       "CONN",    "C3D8RHT1234"};

inline int Label(fuzz::Input& in)
{
  return in.Pick(48) - 4;
}

inline std::string Type(fuzz::Input& in)
{
  const int pick = in.Pick(40);
  if (pick < 11) return kTypes[pick];
  return std::string(vdm_ABALibElemTypes[in.Pick(VDM_ABA_NUMELEMTYPE)].name) +
         (pick % 2 ? "R" : "");
}

inline std::string InstanceName(fuzz::Input& in, int ninst)
{
  const int pick = in.Pick(ninst + 2);
  if (pick < ninst) return "P" + std::to_string(pick);
  return pick == ninst ? std::string() : std::string("NOWHERE");
}

const char* const kResultantNames[] = {"SF", "SM"};
const char* const kFieldNames[] = {"S",       "U",        "UR3", "SDV1",   "Extrap. S",
                                   "A B.C:D", "S_OUTPUT", "",    "STATUS", "PDLOAD"};

// A frame of field outputs of any data type, with blocks at any position over any
// instance name, with label arrays and element counts that need not agree, any section
// point, values of any count (the missing-value mark among them) in either precision and
// local systems of any width. Wide: also blocks of width 0 and wider than any output
// row, and double values with conjugate values of any count of their own.
const char* const kProcedures[] = {"",
                                   "*STATIC",
                                   "*FREQUENCY",
                                   "*BUCKLE",
                                   "*RANDOM RESPONSE",
                                   "*DYNAMIC",
                                   "*STEADY STATE DYNAMICS"};
const char* const kFrames[] = {"", "Mode 1: EigenValue = 2.5", "EigenValue =", "EigenValue = x",
                               "EigenValue = 1e999"};

inline void Fields(fuzz::Input& in, odbtest::OdbBuilder& b, int ninst, bool wide = false)
{
  if (in.Pick(2) == 0) return;
  // Steps of any procedure and domain, frames of any increment and description.
  b.Step("Fields", kProcedures[in.Pick(7)], in.Pick(4) - 1);
  b.Frame(in.Pick(3), 0.5, kFrames[in.Pick(5)]);
  for (int f = 0, n = in.Pick(4); f < n; ++f) {
    if (in.Pick(4) == 0) b.Frame(in.Pick(3), 1.0, kFrames[in.Pick(5)]);
    // Wide: also the section resultants, and tensor types more often.
    const char* name =
        wide && in.Pick(3) == 0 ? kResultantNames[in.Pick(2)] : kFieldNames[in.Pick(10)];
    b.Field(name, wide && in.Pick(2) ? 5 + in.Pick(5) : in.Pick(11), {}, in.Pick(4) == 0);
    for (int k = 0, m = in.Pick(4); k < m; ++k) {
      std::vector<int> labels;
      for (int e = 0, count = in.Pick(10); e < count; ++e) labels.push_back(Label(in));
      std::size_t nvalues = labels.size();
      const int position = in.Pick(10);
      const std::string instance = InstanceName(in, ninst);
      b.Block(position, instance, labels, wide ? in.Pick(10) : 1 + in.Pick(6));
      if (position == 5 && in.Pick(2)) {
        // Face codes of every kind, too few or too many for the labels.
        static const int codes[] = {0, 11, 12, 13, 14, 15, 16, 17, 101, 104, 105, 1001, 1003};
        std::vector<int> faces;
        for (int v = 0, count = in.Pick(12); v < count; ++v)
          faces.push_back(in.Pick(8) == 0 ? in.Int32() : codes[in.Pick(13)]);
        b.BlockFaces(faces);
      }
      if (in.Pick(3) == 0) {
        std::vector<int> elements, nodes;
        for (int e = 0, count = in.Pick(12); e < count; ++e) elements.push_back(Label(in));
        for (int e = 0, count = in.Pick(12); e < count; ++e) nodes.push_back(Label(in));
        b.BlockLabels(elements, nodes, in.Pick(6) - 1);
        nvalues = elements.size();
      }
      if (in.Pick(3) == 0) b.BlockSectionPoint(in.Pick(4) == 0 ? in.Int32() : in.Pick(8) - 1);
      if (in.Pick(3) == 0) {
        // Values of any count for the labels and width, the missing-value mark among them.
        std::vector<float> values;
        for (int v = 0, count = in.Pick(40); v < count; ++v)
          values.push_back(in.Pick(4) == 0 ? std::numeric_limits<float>::lowest()
                                           : float(in.Pick(9)) - 4.0f);
        b.BlockValues(values);
      }
      const bool dbl = in.Pick(2) != 0;
      if (dbl && in.Pick(4) == 0) {
        std::vector<double> values;
        for (int v = 0, count = in.Pick(40); v < count; ++v)
          values.push_back(in.Pick(3) == 0 ? std::numeric_limits<double>::lowest()
                                           : double(in.Pick(9)) - 4.0);
        std::vector<double> conjugate;
        for (int v = 0, count = wide ? in.Pick(40) : 0; v < count; ++v)
          conjugate.push_back(in.Pick(3) == 0 ? std::numeric_limits<double>::lowest()
                                              : double(in.Pick(9)) - 4.0);
        b.BlockValuesDouble(values, conjugate);
      } else if (dbl) {
        b.BlockDouble();
      }
      if (in.Pick(2)) {
        std::vector<double> lcs;
        // Wide: now and then a quaternion or a planar rotation for every value.
        const int per = wide && in.Pick(2) ? 2 + 2 * in.Pick(2) : 0;
        for (int v = 0, count = per ? per * int(nvalues) : in.Pick(48); v < count; ++v)
          lcs.push_back((in.Pick(201) - 100) / 50.0);
        b.BlockLocalSystems(lcs, dbl);
      }
    }
  }
}

// Every column offset of a read: -1 or within the record (an empty column may start at its
// end), the total no more than it.
inline void CheckOffsets(const std::vector<int64_t>& offsets, int64_t words)
{
  if (offsets[0] == -2) return;
  for (std::size_t c = 0; c + 1 < offsets.size(); ++c)
    if (offsets[c] != -1 && (offsets[c] < 0 || offsets[c] > words)) __builtin_trap();
  if (offsets.back() < 0 || offsets.back() > words) __builtin_trap();
}

// Any of the switches the results scan reads: doubles, skipped integration points,
// volumes, integration points as element values, increment-0 frames, frames copied from a
// template, interleaved complex values.
inline int ScanFlags(fuzz::Input& in)
{
  static const int flags[] = {0x2, 0x100, 0x800, 0x1000, 0x2000, 0x80000, 0x100000};
  int set = 0;
  for (int f : flags)
    if (in.Pick(2)) set |= f;
  return set;
}

// The database stored at path and opened by the results scan under any of its switches;
// none (the adapter restored) when no library can be made.
inline vdm_ABALib* OpenScanned(fuzz::Input& in, odbtest::OdbTestAdapter& adapter, const char* path,
                               const odbtest::OdbBuilder& database)
{
  adapter.Add(path, database);
  vdm_ABALib* lib = vdm_ABALibBegin();
  if (!lib) {
    odbtest::OdbTestAdapter::Restore();
    return nullptr;
  }
  vdm_ABALibSetStatus(lib, 1);
  vdm_ABALibSetFlags(lib, ScanFlags(in));
  vdm_ABALibOpen(lib, 0, path, 8);
  return lib;
}

// Column numbers of a read: mostly among the count entities (and a few past them, and
// -1), now and then any number at all.
inline std::vector<int> Columns(fuzz::Input& in, int count)
{
  std::vector<int> cols;
  for (int c = 0, m = 1 + in.Pick(8); c < m; ++c)
    cols.push_back(in.Pick(4) == 0 ? in.Int32() : in.Pick(count + 4) - 1);
  return cols;
}

// Dataset idst read whole, then by the columns cols, into one buffer of exactly its
// record length; false when its record is too large for a fuzz-made model (not read).
inline bool ReadWholeAndColumns(vdm_ABALib* lib, int idst, const std::vector<int>& cols,
                                std::vector<unsigned char>* buffer, std::vector<int64_t>* offsets,
                                int64_t* words)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_ABALibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  const int64_t size = type == 4 || type == 6 ? 8 : type == 7 ? 16 : type == 5 ? 1 : 4;
  if (lrec < 0 || lrec * size > (int64_t(1) << 24)) return false;
  buffer->assign(std::size_t(lrec * size) + (lrec ? 0 : 1), 0);
  vdm_ABALibReadDataset(lib, idst, buffer->data());
  offsets->assign(cols.size() + 1, 0);
  vdm_ABALibReadDatasetCols(lib, idst, int(cols.size()), cols.data(), buffer->data(),
                            offsets->data());
  *words = lrec * size / 4;
  CheckOffsets(*offsets, *words);
  return true;
}

}  // namespace odbmodelfuzz
