// Materials, sections and beam profiles of an output database as the database library
// hands them over, converted into the kit's materials, curves and element properties:
// tables of any row lengths, layups of any size, profiles of any class with too few or
// too many dimensions, names of any length. The conversion must stay inside every row,
// leave every object it made in its tables and read back within the lengths the kit
// objects give; the release then ends everything.
//
// Input: the material count (byte % 6), then per material its name (length byte % 100)
// and four behaviours (elastic, conductivity, density, specific heat), each present when
// its flag byte is odd, with a type (byte % 7), the temperature flag (bit 1 of the flag
// byte), the row count (byte % 6) and per row its length (byte % 24) and values (a
// small integer per byte, or a full double after a byte of 0xFF); then the section
// count (byte % 6) with kind, name, material, profile number (byte % 6), output points, thickness,
// integration points, thickness type, symmetric flag and layers; then the profile count
// (byte % 6), named by their position, with class, dimensions and the arbitrary table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "FuzzSupport.h"
#include "vdm/odbapi/odbapi.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodbMat_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"

namespace {

const char* const kOdbFuzzTypes[7] = {
    "ISOTROPIC", "ORTHOTROPIC", "ANISOTROPIC", "ENGINEERING_CONSTANTS", "LAMINA", "UNIFORM", ""};

// A database holding only what the conversion asks for.
class OdbFuzzDatabase : public odbapi::Database {
 public:
  std::vector<odbapi::MaterialInfo> mats;
  std::vector<odbapi::SectionInfo> sects;
  std::vector<odbapi::ProfileInfo> profs;

  std::string path() const override { return "fuzz.odb"; }
  std::string jobVersion() const override { return ""; }
  std::string jobCreationTime() const override { return ""; }
  std::string analysisTitle() const override { return ""; }
  bool hasSectorDefinition() const override { return false; }
  odbapi::SectorDefinition sectorDefinition() const override { return {}; }
  odbapi::Assembly& rootAssembly() override { throw odbapi::Error("no assembly"); }
  std::vector<const odbapi::Step*> steps() const override { return {}; }
  std::vector<odbapi::MaterialInfo> materials() const override { return mats; }
  std::vector<odbapi::SectionInfo> sections() const override { return sects; }
  std::optional<odbapi::ProfileInfo> profile(const std::string& name) const override
  {
    for (const odbapi::ProfileInfo& p : profs)
      if (p.name == name) return p;
    return std::nullopt;
  }
  odbapi::PartWriter& addPart(const std::string&, int, int) override
  {
    throw odbapi::Error("read only");
  }
  odbapi::Step& addStep(const std::string&, const std::string&, int, double) override
  {
    throw odbapi::Error("read only");
  }
  void addSection(const odbapi::SectionInfo&) override {}
  void save() override {}
  void close() override {}
};

std::string OdbFuzzName(fuzz::Input& in)
{
  return in.Bytes(size_t(in.Pick(100)));
}

double OdbFuzzValue(fuzz::Input& in)
{
  const uint8_t b = in.Byte();
  return b == 0xFF ? in.Double() : double(b) - 64.0;
}

std::vector<std::vector<double>> OdbFuzzRows(fuzz::Input& in, int maxRows, int maxLength)
{
  std::vector<std::vector<double>> rows(size_t(in.Pick(maxRows)));
  for (std::vector<double>& row : rows) {
    row.resize(size_t(in.Pick(maxLength)));
    for (double& v : row) v = OdbFuzzValue(in);
  }
  return rows;
}

std::optional<odbapi::MaterialTable> OdbFuzzTable(fuzz::Input& in)
{
  const uint8_t flag = in.Byte();
  if (!(flag & 1)) return std::nullopt;
  odbapi::MaterialTable t;
  t.type = kOdbFuzzTypes[in.Pick(7)];
  t.temperatureDependency = (flag & 2) != 0;
  t.table = OdbFuzzRows(in, 6, 24);
  return t;
}

// Every value of every object reads back within the lengths its object gives.
void OdbFuzzReadBack(vdm_ABALib* p)
{
  for (int id = 1; id <= p->odbf.nummprop; ++id) {
    void* m = nullptr;
    vsy_HashTableLookup(p->odbf.mprops, id, &m);
    fuzz::Require(m != nullptr);
    for (int type = 0; type <= 38; ++type) {
      int flag = 0, length = 0, datatype = 0;
      vis_MPropValueFlag(static_cast<vis_MProp*>(m), type, &flag);
      if (flag == 2) {
        int cid = 0;
        void* curve = nullptr;
        vis_MPropValueId(static_cast<vis_MProp*>(m), type, &cid);
        vsy_HashTableLookup(p->odbf.tcurves, cid, &curve);
        fuzz::Require(curve != nullptr);
      }
      if (flag != 1) continue;
      vis_MPropGetParams(static_cast<vis_MProp*>(m), type, &length, &datatype);
      std::vector<double> v(size_t(length) + 1);
      vis_MPropValueDouble(static_cast<vis_MProp*>(m), type, v.data());
    }
  }
  for (int id = 1; id <= p->odbf.numeprop; ++id) {
    void* e = nullptr;
    vsy_HashTableLookup(p->odbf.eprops, id, &e);
    fuzz::Require(e != nullptr);
    int num = 0, types[512];
    vis_EPropValueTypes(static_cast<vis_EProp*>(e), &num, types);
    for (int i = 0; i < num; ++i) {
      int columns = 0, locations = 0, datatype = 0;
      vis_EPropValueParams(static_cast<vis_EProp*>(e), types[i], &columns, &locations, &datatype);
      std::vector<double> v(size_t(columns) * size_t(locations) + 1);
      if (datatype == 1)
        vis_EPropValueInteger(static_cast<vis_EProp*>(e), types[i],
                              reinterpret_cast<int*>(v.data()));
      else if (datatype == 4)
        vis_EPropValueDouble(static_cast<vis_EProp*>(e), types[i], v.data());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  fuzz::Input in(data, size);
  auto db = std::make_unique<OdbFuzzDatabase>();
  std::vector<std::string> names;
  for (int n = in.Pick(6); n > 0; --n) {
    odbapi::MaterialInfo m;
    m.name = OdbFuzzName(in);
    names.push_back(m.name);
    m.elastic = OdbFuzzTable(in);
    m.conductivity = OdbFuzzTable(in);
    m.density = OdbFuzzTable(in);
    m.specificHeat = OdbFuzzTable(in);
    db->mats.push_back(std::move(m));
  }
  for (int n = in.Pick(6); n > 0; --n) {
    odbapi::SectionInfo s;
    s.kind = odbapi::SectionInfo::Kind(in.Pick(6));
    s.name = OdbFuzzName(in);
    const int mat = in.Pick(8);
    s.material = mat < int(names.size()) ? names[size_t(mat)] : OdbFuzzName(in);
    s.profile = "P" + std::to_string(in.Pick(6));
    s.outputPoints = OdbFuzzRows(in, 7, 4);
    s.thickness = OdbFuzzValue(in);
    s.numIntPts = in.Pick(256) - 8;
    s.thicknessType = kOdbFuzzTypes[in.Pick(7)];
    s.symmetric = in.Byte() & 1;
    for (int k = in.Pick(9); k > 0; --k) {
      odbapi::SectionLayer l;
      const int lm = in.Pick(8);
      l.material = lm < int(names.size()) ? names[size_t(lm)] : std::string("none");
      l.thickness = OdbFuzzValue(in);
      if (in.Byte() & 1) l.orientAngle = OdbFuzzValue(in);
      l.numIntPts = in.Pick(16);
      s.layup.push_back(l);
    }
    db->sects.push_back(std::move(s));
  }
  for (int n = in.Pick(6); n > 0; --n) {
    odbapi::ProfileInfo pr;
    pr.kind = odbapi::ProfileInfo::Kind(in.Pick(12));
    pr.name = "P" + std::to_string(db->profs.size());
    pr.dimensions.resize(size_t(in.Pick(10)));
    for (double& v : pr.dimensions) v = OdbFuzzValue(in);
    pr.table = OdbFuzzRows(in, 8, 5);
    db->profs.push_back(std::move(pr));
  }

  vdm_ABALib* p = vdm_ABALibBegin();
  if (!p) return 0;
  p->odbf.odb = db.release();
  vdm_odbProps(p);
  OdbFuzzReadBack(p);
  vdm_odbReleaseProps(p);
  fuzz::Require(!p->odbf.mprops && !p->odbf.eprops && !p->odbf.tcurves && !p->odbf.gridfun);
  delete p->odbf.odb;
  p->odbf.odb = nullptr;
  vdm_ABALibEnd(p);
  return 0;
}
