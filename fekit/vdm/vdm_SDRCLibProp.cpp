// The universal-file beam cross sections, physical property tables and materials: what the
// scan hands over for datasets 776, 2437, 2448, 2470, 1710, 1714 and 1716.
#include "vdm/vdm_SDRCLib.h"

#include "vdm/vdm_SDRCLib_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Str.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using sdrc::SdrcText;

// Reals of a free-format line ("%f%f…").
constexpr int kSdrcFree = VDM_SDRCFILE_LINE;

// Element property type of a property type code; 0 for a code not known.
int SdrcPropType(int code)
{
  // Pairs of code and type: code 21 gives 4 and code 90 gives 2. On 0 vdm_SDRCLibReadPhysProps
  // makes no property but still reads past the records.
  static const int kCodes[][2] = {{10, 4},  {21, 4},  {22, 4},   {23, 4}, {31, 4}, {32, 4},
                                  {40, 1},  {50, 1},  {60, 2},   {80, 1}, {90, 2}, {100, 2},
                                  {110, 1}, {151, 7}, {161, 13}, {170, 2}};
  for (const auto& c : kCodes)
    if (c[0] == code) return c[1];
  return 0;
}

struct SdrcValueKey {
  int key;
  // With fill, zeros after the first value take the first value; with skipZero, a record of zeros
  // only is not stored.
  bool fill, skipZero;
  int target;     // the property value number
  int component;  // 1..3 one component of the vector; 0 the whole vector
};

// How a property value record is stored, by its key. Key 52 (two targets) and key 57 (fifth
// and sixth values exchanged) are handled beside the table.
const SdrcValueKey kSdrcValueKeys[] = {
    {1, true, true, 7, 0},     {23, false, true, 51, 0},  {25, false, true, 11, 0},
    {46, false, false, 10, 0}, {47, false, false, 9, 0},  {48, false, true, 11, 0},
    {52, false, false, 12, 0}, {57, false, true, 54, 0},  {62, false, true, 52, 0},
    {159, false, true, 51, 1}, {160, false, true, 51, 2}, {161, false, true, 51, 3}};

int SdrcEPropLength(vis_EProp* prop, int type)
{
  // A location count of 0 counts as one, so 3 columns and 0 locations give 3 values. A negative
  // column count gives 0.
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
  return std::max(columns, 0) * std::max(locations, 1);
}

// A vector of n values stored whole: the kit reads as many values as the value type holds,
// so a shorter record is padded with zeros and a longer one cut.
void SdrcEPropFloats(vis_EProp* prop, int type, const float* values, int n)
{
  // A single value goes through the scalar setter. The caller must pass at least one value.
  if (n == 1) return vis_EPropSetValuef(prop, type, values[0]);
  const int len = SdrcEPropLength(prop, type);
  // The buffer takes the larger of the two lengths, so neither the copy of n values nor a read of
  // len values runs past its end.
  std::vector<float> v(size_t(std::max(len, n)), 0.f);
  std::copy(values, values + n, v.begin());
  vis_EPropSetValuefv(prop, type, v.data());
}

// Replaces what the table held under id by object; the earlier object is ended.
template <typename T>
void SdrcPut(vsy_HashTable* table, int id, T* object, void (*end)(T*))
{
  void* found = nullptr;
  vsy_HashTableLookup(table, id, &found);
  // Storing the same object again must not end it, as the table would then keep a pointer to an
  // ended object.
  if (found && found != object) end(static_cast<T*>(found));
  vsy_HashTableInsert(table, id, object);
}

// Works on the caller's vector in place. The order matters: zeros are filled first, then the test
// for an all-zero record is made, then the values are stored.
void SdrcStoreValues(vis_EProp* prop, int key, std::vector<float>& v)
{
  const SdrcValueKey* row = nullptr;
  for (const SdrcValueKey& k : kSdrcValueKeys)
    if (k.key == key) row = &k;
  if (!row || v.empty()) return;
  // A thickness-like record of 2.5, 0, 0, 0 under key 1 becomes four times 2.5. If the first value
  // is 0 too, the zeros stay.
  if (row->fill)
    for (size_t i = 1; i < v.size(); ++i)
      if (v[i] == 0) v[i] = v[0];
  if (row->skipZero && std::all_of(v.begin(), v.end(), [](float x) { return x == 0; })) return;
  if (key == 52) {
    vis_EPropSetValuef(prop, 12, v[0]);
    // The second target is written only if the record has a second value; otherwise value 13 is
    // left alone.
    if (v.size() > 1) vis_EPropSetValuef(prop, 13, v[1]);
    return;
  }
  // Values 1, 2, 3, 4, 5, 6 are stored as 1, 2, 3, 4, 6, 5. A shorter record keeps its order.
  if (key == 57 && v.size() >= 6) std::swap(v[4], v[5]);
  // Keys 159, 160 and 161 each carry one component of value 51. The present vector is read, one
  // entry replaced and the whole written back, so the keys may come in any order: key 160 with 0.5
  // changes only the second entry.
  if (row->component > 0) {
    const int len = SdrcEPropLength(prop, row->target);
    if (len < row->component) return;
    std::vector<float> current(size_t(len), 0.f);
    vis_EPropValueFloat(prop, row->target, current.data());
    current[size_t(row->component - 1)] = v[0];
    vis_EPropSetValuefv(prop, row->target, current.data());
    return;
  }
  SdrcEPropFloats(prop, row->target, v.data(), int(v.size()));
}

// A property name: leading blanks and line ends skipped, trailing ones cut.
void SdrcPropName(const char* line, char* name)
{
  int lead = 0, len = 0;
  vsy_StrLeadBlanks(line, &lead);
  const char* s = line + lead;
  while (*s == '\r' || *s == '\n') ++s;
  // The copy has no limit, so name must have room for the whole line. Line ends are cut before
  // blanks because blanks may stand in front of them.
  std::strcpy(name, s);
  sdrc::SdrcChomp(name);
  vsy_StrLenTrim(name, &len);
  name[len] = 0;
}

struct SdrcMaterialName {
  const char* name;
  int cls, value, form, count;
};

// Material property names: class (0 isotropic, 2 orthotropic, 3 anisotropic), value
// number, form (0 whole, k component k, -k row k of the packed symmetric 6 x 6 matrix)
// and value count.
const SdrcMaterialName kSdrcMaterialNames[41] = {
    {"MODULUS OF ELASTICITY", 0, 1, 0, 1},
    {"POISSONS RATIO", 0, 2, 0, 1},
    {"SHEAR MODULUS", 0, 3, 0, 1},
    {"MASS DENSITY", 0, 0, 0, 1},
    {"COEFFICIENT OF THERMAL EXPANSION", 0, 4, 0, 1},
    {"THERMAL CONDUCTIVITY", 0, 19, 0, 1},
    {"THERMAL EXPANSION REFERENCE TEMPERATURE", 0, 6, 0, 1},
    {"STRUCTURAL ELEMENT DAMPING COEFFICIENT", 0, 5, 0, 1},
    {"SPECIFIC HEAT", 0, 20, 0, 1},
    {"CONVECTIVE FILM COEFFICIENT", 0, 21, 0, 1},
    {"MODULUS OF ELASTICITY X", 2, 7, 1, 1},
    {"MODULUS OF ELASTICITY Y", 2, 7, 2, 1},
    {"MODULUS OF ELASTICITY Z", 2, 7, 3, 1},
    {"POISSONS RATIO XY", 2, 8, 1, 1},
    {"POISSONS RATIO YZ", 2, 8, 2, 1},
    {"POISSONS RATIO XZ", 2, 8, 3, 1},
    {"SHEAR MODULUS XY", 2, 9, 1, 1},
    {"SHEAR MODULUS YZ", 2, 9, 2, 1},
    {"SHEAR MODULUS XZ", 2, 9, 3, 1},
    {"COEFFICIENT OF THERMAL EXPANSION X", 2, 10, 1, 1},
    {"COEFFICIENT OF THERMAL EXPANSION Y", 2, 10, 2, 1},
    {"COEFFICIENT OF THERMAL EXPANSION Z", 2, 10, 3, 1},
    {"ALLOWABLE STRESS IN TENSION X-DIR", 2, 13, 0, 1},
    {"ALLOWABLE STRESS IN COMPRESSION X-DIR", 0, 14, 0, 1},
    {"ALLOWABLE STRESS IN TENSION Y-DIR", 0, 15, 0, 1},
    {"ALLOWABLE STRESS IN COMPRESSION Y-DIR", 0, 16, 0, 1},
    {"ALLOWABLE IN-PLANE SHEAR STRESS", 0, 17, 0, 1},
    {"INTERACTION TERM FOR TSAI-WU", 0, 32, 0, 1},
    {"THERMAL CONDUCTIVITY X", 2, 25, 1, 1},
    {"THERMAL CONDUCTIVITY Y", 2, 25, 2, 1},
    {"THERMAL CONDUCTIVITY Z", 2, 25, 3, 1},
    {"HEAT GENERATION RATE", 0, 22, 0, 1},
    {"EMISSIVITY", 0, 24, 0, 1},
    {"THERMAL EXPANSION VECTOR", 3, 12, 0, 6},
    {"THERMAL CONDUCTIVITY MATRIX", 3, 26, 0, 6},
    {"ROW 1 MATERIAL PROPERTY MATRIX", 3, 11, -1, 6},
    {"ROW 2 MATERIAL PROPERTY MATRIX", 3, 11, -2, 5},
    {"ROW 3 MATERIAL PROPERTY MATRIX", 3, 11, -3, 4},
    {"ROW 4 MATERIAL PROPERTY MATRIX", 3, 11, -4, 3},
    {"ROW 5 MATERIAL PROPERTY MATRIX", 3, 11, -5, 2},
    {"ROW 6 MATERIAL PROPERTY MATRIX", 3, 11, -6, 1},
};

const SdrcMaterialName* SdrcFindMaterialName(const char* name)
{
  // The match is exact, including case and inner blanks; an unknown name gives null and the caller
  // skips that property's data.
  for (const SdrcMaterialName& m : kSdrcMaterialNames)
    if (std::strcmp(m.name, name) == 0) return &m;
  return nullptr;
}

int SdrcClassRank(int cls)
{
  // Unknown classes rank 0, below the known ones, so they cannot replace a class already chosen.
  return cls == 0 ? 1 : cls == 2 ? 2 : cls == 3 ? 3 : 0;
}

// A count line: the count of its first ten columns, negative counts none; a count above
// the lines left in the file is the end of the file.
bool SdrcCount(SdrcText& t, int64_t* count, int64_t perItem = 1)
{
  if (!t.Line()) return false;
  int n = 0;
  vdm_SDRCFieldInt(t.line, 0, 10, &n);
  *count = n < 0 ? 0 : n;
  // With 7 lines per item, a count of 3 needs at least 21 lines left. Checking here keeps a
  // damaged count from driving long loops in the callers. The product is formed in 64 bits.
  if (*count * perItem > sdrc::SdrcRemaining(t.f)) {
    *t.eof = 1;
    return false;
  }
  return true;
}

bool SdrcCountedLines(SdrcText& t, int64_t perItem, int64_t extra = 0)
{
  int64_t n = 0;
  // The extra lines are skipped even when the count is 0: a count of 4 with 2 lines per item and 1
  // extra skips 9 lines.
  return SdrcCount(t, &n, perItem) && t.Skip(n * perItem + extra);
}

// Stores the values of one known material property.
void SdrcStoreMaterial(vis_MProp* m, const SdrcMaterialName& row, const double* values)
{
  if (row.form == 0) {
    if (row.count == 1) return vis_MPropSetValued(m, row.value, values[0]);
    int len = 0, datatype = 0;
    vis_MPropGetParams(m, row.value, &len, &datatype);
    std::vector<double> v(size_t(std::max(len, row.count)), 0.0);
    std::copy(values, values + row.count, v.begin());
    return vis_MPropSetValuedv(m, row.value, v.data());
  }
  int len = 0, datatype = 0;
  vis_MPropGetParams(m, row.value, &len, &datatype);
  // 21 is the number of entries in a packed symmetric 6 x 6 matrix, so the index steps below stay
  // inside the buffer even if the kit reports a shorter length.
  std::vector<double> v(size_t(std::max(len, 21)), 0.0);
  // The present values are read first because each component or matrix row arrives as a property
  // of its own and must not wipe out those stored before it.
  vis_MPropValueDouble(m, row.value, v.data());
  if (row.form > 0) {
    if (row.form > len) return;
    v[size_t(row.form - 1)] = values[0];
  } else {
    const int k = -row.form;
    // The start is the diagonal entry of row k in a lower triangle packed by rows, and each step
    // goes one row down in column k. Row 1 fills indices 0, 1, 3, 6, 10, 15; row 2 fills 2, 4, 7,
    // 11, 16.
    int at = k * (k + 1) / 2 - 1;
    for (int j = 0; j < row.count; ++j) {
      // Leaving here skips the final store, so a row that does not fit changes nothing.
      if (at >= len) return;
      v[size_t(at)] = values[j];
      at += j + k;
    }
  }
  vis_MPropSetValuedv(m, row.value, v.data());
}

}  // namespace

extern "C" {

// Reads sections until a delimiter line or the end of the file. The results wait in sectionTable
// until SdrcCombineProperties merges them into beam properties.
void vdm_SDRCLibReadBeamSections(vdm_SDRCLib* p, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  for (;;) {
    if (!t.Line() || t.Delimiter()) return;
    int head[3] = {0, 0, 0};
    vdm_SDRCScanInts(t.line, 10, 3, head);
    vis_EProp* prop = vis_EPropBegin();
    if (!prop) {
      *eof = 1;
      return;
    }
    vis_EPropDef(prop, 4);
    vis_EPropSetId(prop, head[0]);
    // The section goes into the table before its remaining lines are read, so a file that ends
    // early leaves it owned by the table rather than lost.
    SdrcPut(p->sectionTable, head[0], prop, vis_EPropEnd);
    double l[6], ignored[6], pp[6], q[6];
    // All these lines must be consumed whatever the shape, or the next section would start in the
    // wrong place. The values in ignored are read only to move on.
    if (!t.Skip(1) || !t.Reals(kSdrcFree, 6, l) || !t.Reals(kSdrcFree, 4, ignored) ||
        !t.Reals(kSdrcFree, 6, pp) || !t.Reals(kSdrcFree, 6, q) || !t.Skip(7))
      return;
    float dims[20] = {};
    int shape = 0;
    switch (head[1]) {
      case 1:
        shape = 8, dims[0] = float(l[0]), dims[1] = float(l[1]);
        break;
      case 2: {
        shape = 2;
        // The third and fourth dimensions are each used twice: 10, 8, 1, 2 becomes 10, 8, 1, 1, 2,
        // 2.
        const double d[6] = {l[0], l[1], l[2], l[2], l[3], l[3]};
        for (int i = 0; i < 6; ++i) dims[i] = float(d[i]);
        break;
      }
      case 3:
        // A zero second dimension selects shape 5. Otherwise shape 6 takes the first dimension and
        // its difference from the second: 50 and 5 give 50 and 45.
        if (l[1] == 0)
          shape = 5, dims[0] = float(l[0]);
        else
          shape = 6, dims[0] = float(l[0]), dims[1] = float(l[0] - l[1]);
        break;
      default:
        break;
    }
    vis_EPropSetValuei(prop, 81, shape);
    // A known shape is described by its dimensions alone; the section constants are stored only
    // for shape 0.
    if (shape != 0) {
      SdrcEPropFloats(prop, 82, dims, 20);
      continue;
    }
    const struct {
      int type;
      double value;
    } constants[] = {{14, pp[0]}, {15, pp[1]}, {16, pp[2]}, {19, pp[3]}, {20, pp[4]},
                     {18, pp[5]}, {25, q[0]},  {23, q[2]},  {24, q[3]}};
    for (const auto& c : constants) vis_EPropSetValuef(prop, c.type, float(c.value));
  }
}

void vdm_SDRCLibReadPhysProps(vdm_SDRCLib* p, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  for (;;) {
    if (!t.Line() || t.Delimiter()) return;
    int head[3] = {0, 0, 0};
    vdm_SDRCScanInts(t.line, 10, 3, head);
    if (!t.Line()) return;
    char name[VDM_SDRCFILE_LINE];
    SdrcPropName(t.line, name);
    // Raised for unknown type codes as well, so that a combined property made later does not take
    // a label the file has used.
    p->maxPropId = std::max(p->maxPropId, head[0]);
    const int type = SdrcPropType(head[1]);
    vis_EProp* prop = nullptr;
    if (type != 0) {
      prop = vis_EPropBegin();
      if (!prop) {
        *eof = 1;
        return;
      }
      vis_EPropDef(prop, type);
      vis_EPropSetId(prop, head[0]);
      vis_EPropSetName(prop, name);
      SdrcPut(p->propTable, head[0], prop, vis_EPropEnd);
      if (type == 2) p->hasProperties = 1;
    }
    const int64_t records = std::max(head[2], 0);
    // Each record takes at least one line, so a count above the lines left cannot be met.
    if (records > sdrc::SdrcRemaining(t.f)) {
      *eof = 1;
      return;
    }
    for (int64_t r = 0; r < records; ++r) {
      int v[3] = {0, 0, 0};
      if (!t.Line()) return;
      vdm_SDRCScanInts(t.line, 10, 3, v);
      const int64_t n = std::max(v[2], 0);
      if (v[1] == 1 || v[1] == 3) {
        const int64_t per = v[1] == 1 ? 8 : 80;
        // Rounds up to whole lines: 17 values at 8 per line take (17 + 7) / 8 = 3 lines.
        if (!t.Skip((n + per - 1) / per)) return;
        continue;
      }
      if (v[1] != 2) continue;
      const int64_t lines = (n + 4) / 5;
      // Tested before the vector is allocated, so a damaged count cannot ask for more memory than
      // the rest of the file could fill.
      if (lines > sdrc::SdrcRemaining(t.f)) {
        *eof = 1;
        return;
      }
      std::vector<float> values(size_t(n), 0.f);
      bool data = false;
      for (int64_t l = 0; l < lines; ++l) {
        double row[5];
        if (!t.Reals(kSdrcFree, 5, row)) return;
        // The second condition stops inside the last line: with 12 values, the third line supplies
        // only two.
        for (int64_t i = 0; i < 5 && 5 * l + i < n; ++i) {
          const double x = row[i];
          // A blank field stays 0 and does not count as data, so a record of blanks only leaves
          // the property untouched. In a record with data, the fill of key 1 can still replace
          // that 0.
          if (x >= 1e-35 && x <= 1.0001e-35) continue;  // a blank field
          values[size_t(5 * l + i)] = float(x);
          data = true;
        }
      }
      if (prop && data) SdrcStoreValues(prop, v[0], values);
    }
  }
}

void vdm_SDRCLibReadMaterial(vdm_SDRCLib* p, int* eof)
{
  *eof = 0;
  SdrcText t{&p->file, eof};
  if (!t.Skip(3) || !t.Line()) return;
  int id = 0;
  vdm_SDRCFieldInt(t.line, 0, 10, &id);
  char name[VDM_SDRCFILE_LINE] = {};
  if (std::strlen(t.line) > 10) {
    char columns[41] = {};
    vsy_StrCopyN(t.line + 10, 40, columns);
    SdrcPropName(columns, name);
  }
  void* found = nullptr;
  vsy_HashTableLookup(p->materialTable, id, &found);
  auto* m = static_cast<vis_MProp*>(found);
  // Unlike the property tables, a material already present is kept: new values are written into
  // the same object, and its first name stays.
  if (!m) {
    m = vis_MPropBegin();
    if (!m) {
      *eof = 1;
      return;
    }
    vis_MPropDef(m, 5);
    vis_MPropSetId(m, id);
    vis_MPropSetName(m, name);
    vsy_HashTableInsert(p->materialTable, id, m);
  }
  // The header blocks.
  int64_t c6 = 0, c7 = 0;
  // Each block's length comes from its own count line, so the calls must keep the file's order.
  // The last call only reads a count; its blocks are skipped in the loop below.
  if (!SdrcCountedLines(t, 1) || !SdrcCountedLines(t, 1) || !SdrcCountedLines(t, 1) ||
      !SdrcCountedLines(t, 2) || !SdrcCountedLines(t, 1, 1) || !SdrcCount(t, &c6, 7))
    return;
  // One block is at least 7 lines, 2 skipped, a count line and 4 extra, which is the figure passed
  // with c6. The 5 passed with c7 is the same kind of minimum.
  for (int64_t g = 0; g < c6; ++g)
    if (!t.Skip(2) || !SdrcCountedLines(t, 1, 4)) return;
  if (!t.Skip(1) || !SdrcCount(t, &c7, 5) || !t.Skip(1)) return;
  int rank = 0, cls = -1;
  for (int64_t k = 0; k < c7; ++k) {
    if (!t.Line()) return;
    char prop[VDM_SDRCFILE_LINE];
    std::strcpy(prop, t.line);
    sdrc::SdrcChomp(prop);
    int len = 0;
    vsy_StrLenTrim(prop, &len);
    prop[len] = 0;
    const SdrcMaterialName* row = SdrcFindMaterialName(prop);
    // The highest class met decides the material type: MASS DENSITY followed by MODULUS OF
    // ELASTICITY X gives class 2, and a later isotropic name does not lower it.
    if (row && SdrcClassRank(row->cls) > rank) rank = SdrcClassRank(row->cls), cls = row->cls;
    if (!t.Skip(1) || !SdrcCountedLines(t, 1, 2)) return;
    if (row) {
      if (row->count > 1 && !SdrcCountedLines(t, 2)) return;
      if (!t.Line()) return;
      if (t.Starts("CONSTANT")) {
        double values[6] = {};
        // Three values stand on a line in fields of 25 columns, so a count of 5 is read as 3 and
        // then 2.
        for (int at = 0; at < row->count; at += 3)
          if (!t.Reals(25, std::min(3, row->count - at), values + at)) return;
        SdrcStoreMaterial(m, *row, values);
      }
    }
    // Moves on to the end of this property whether its values were stored, were not constant or
    // had an unknown name, so the next pass starts at a name line.
    t.SkipPast("----");
    if (*eof) return;
  }
  if (c7 > 0) {
    if (!t.Line()) return;
    t.SkipPast("----");
  }
  t.SkipPast("====");
  if (!t.Line()) return;
  // The class is known only after all properties are read, so the type 5 given at the start is
  // replaced here. A file that ends earlier leaves the material with type 5.
  if (c7 > 0) vis_MPropReDef(m, cls);
}

}  // extern "C"
