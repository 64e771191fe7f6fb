// Small models written by the deck writers (NASTRAN, Abaqus, ANSYS) and the OUTPUT2 export
// and read back by the kit's reader of each format: the thickness of plane-stress elements,
// the inertias of a bar of blank area, the material of a laminate and of a hyperelastic
// solid come back, and every property, section and material a written file names is one it
// defines; what a file makes up in their place is said in a notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DynaDeckCrossRef.h"
#include "InputDeckCrossRef.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "NasDeckCrossRef.h"
#include "Op2CrossRef.h"
#include "TempDir.h"
#include "WrittenModelCheck.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"

namespace {

using kittest::ModelFile;
using kittest::ModelFormat;
using kittest::TempDir;

// The writers under test: the file type of vis_ModelWrite (10: the OUTPUT2 export), the
// format of their reader.
struct PrWriter {
  int type;
  ModelFormat format;
  const char* ext;
};
constexpr PrWriter kPrWriters[] = {{18, ModelFormat::kNastran, "bdf"},
                                   {13, ModelFormat::kAbaqus, "inp"},
                                   {22, ModelFormat::kAnsys, "inp"},
                                   {10, ModelFormat::kOutput2, "op2"}};

// The model written by w at path; the code, and the messages of its notices (code 0).
int PrWrite(vis_Model* model, const PrWriter& w, const std::string& path,
            std::vector<std::string>* notices)
{
  return kittest::WriteModelAs(model, w.type, path, notices);
}

// What the project's strictest check of the file's format finds wrong in it.
std::string PrCrossRefFaults(const PrWriter& w, const std::string& path)
{
  return kittest::StrictFaults(w.type, path);
}

// The first value of a property's (2300) or material's (2310) value type; NAN when the
// model holds no such object or the object not the value.
double PrValue(vis_Model* model, int table, int id, int type, size_t k = 0)
{
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(model, table, &t);
  void* data = nullptr;
  if (t) vsy_HashTableLookup(t, id, &data);
  if (!data) return NAN;
  int flag = 0;
  std::vector<double> v(64, 0.0);
  if (table == 2300) {
    vis_EPropValueFlag(static_cast<vis_EProp*>(data), type, &flag);
    if (flag == 1) vis_EPropValueDouble(static_cast<vis_EProp*>(data), type, v.data());
  } else {
    vis_MPropValueFlag(static_cast<vis_MProp*>(data), type, &flag);
    if (flag == 1) vis_MPropValueDouble(static_cast<vis_MProp*>(data), type, v.data());
  }
  return flag == 1 && k < v.size() ? v[k] : NAN;
}

// The property id of the element of user id `id` in the model; -1 when none has it.
int PrElemProperty(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e) {
    int user = 0, pid = 0;
    vis_ConnectElemAssoc(c, 10, 1, &e, &user);
    vis_ConnectElemAssoc(c, 2, 1, &e, &pid);
    if (user == id) return pid;
  }
  return -1;
}

// Every corner thickness the elements of a model read back carry of their own (the
// element-node thickness of the reader's "THICKNESS.EL" dataset); none where the file gives
// the elements none.
std::vector<double> PrCornerThicknesses(const ModelFile& back)
{
  int n = 0;
  vdm_DataFunGetNumDatasets(back.df, &n);
  for (int i = 0; i < n; ++i) {
    char name[1024];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_DataFunInqDataset(back.df, i, name, &lrec, &nrow, &ncol, &type);
    if (std::string(name) != "THICKNESS.EL" || lrec <= 0) continue;
    vsy_DataTypeSize(type, &bytes);
    std::vector<unsigned char> raw(size_t(lrec) * size_t(bytes > 0 ? bytes : 4) + 16, 0);
    vdm_DataFunReadDataset(back.df, i, raw.data());
    std::vector<double> v(static_cast<size_t>(lrec), 0.0);
    for (size_t k = 0; k < v.size(); ++k) {
      if (bytes == 8) {
        std::memcpy(&v[k], raw.data() + 8 * k, 8);
      } else {
        float f = 0;
        std::memcpy(&f, raw.data() + 4 * k, 4);
        v[k] = f;
      }
    }
    return v;
  }
  return {};
}

// The four corner thicknesses of every *SECTION_SHELL of a keyword deck: the 10-column
// fields of its second card.
std::vector<double> PrDynaShellThicknesses(const std::string& text)
{
  std::vector<double> t;
  const std::vector<std::string> lines = kittest::Lines(text);
  for (size_t n = 0; n + 2 < lines.size(); ++n) {
    if (lines[n] != "*SECTION_SHELL") continue;
    const std::string& card = lines[n + 2];
    for (size_t k = 0; k < 4; ++k) {
      const std::string field = card.size() >= 10 * (k + 1) ? card.substr(10 * k, 10) : "";
      char* end = nullptr;
      const double v = std::strtod(field.c_str(), &end);
      t.push_back(end != field.c_str() ? v : NAN);
    }
  }
  return t;
}

bool PrSaid(const std::vector<std::string>& notices, const std::string& what)
{
  for (const std::string& n : notices)
    if (n.find(what) != std::string::npos) return true;
  return false;
}

std::string PrJoined(const std::vector<std::string>& notices)
{
  std::string s;
  for (const std::string& n : notices) s += n + "\n";
  return s;
}

constexpr const char* kPrPlaneQuad =
    "*Node\n1, 0., 0.\n2, 1., 0.\n3, 1., 1.\n4, 0., 1.\n"
    "*Element, type=CPS4R, elset=Q\n1, 1, 2, 3, 4\n"
    "*Solid Section, elset=Q, material=M\n%s\n"
    "*Material, name=M\n*Elastic\n2.1e5, 0.3\n";

std::string PrPlaneQuad(const char* sectionLine)
{
  std::string s = kPrPlaneQuad;
  s.replace(s.find("%s"), 2, sectionLine);
  return s;
}

std::string PrRealFile(const std::string& relative)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + relative;
}

// Plane-stress elements keep their thickness through every writer: a quadrilateral of 0.1,
// and the shared files of plane-stress quadrilaterals and triangles of 0.1, read back of
// that thickness with no notice; a quadrilateral whose section gives none is written 1.0
// thick, said in a notice. Every thickness a written element carries is that one: its
// property's, and the corner thicknesses of its own entry (NASTRAN cards, OUTPUT2 entries,
// the keyword deck's shell section). Every written file defines what it names.
TEST(FwtPropertyReadBack, PlaneStressElementsKeepTheirThickness)
{
  TempDir dir;
  const struct {
    const char* name;
    std::string path;
    int elem;
    double thickness;  // read back
    bool madeUp;
  } cases[] = {
      {"quadrilateral of 0.1", dir.Write("q.inp", PrPlaneQuad("0.1,")), 1, 0.1, false},
      {"quadrilateral of none", dir.Write("n.inp", PrPlaneQuad(",")), 1, 1.0, true},
      {"shared quadrilaterals", PrRealFile("abaqus_inp/quad_CPS4R.inp"), 1, 0.1, false},
      {"shared triangles", PrRealFile("abaqus_inp/tri_CPS3.inp"), 1, 0.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::filesystem::exists(c.path)) continue;
    ModelFile in(ModelFormat::kAbaqus, c.path);
    ASSERT_EQ(in.code, 0);
    {
      // The keyword deck, which no reader of the kit reads back: its shell sections' four
      // corner thicknesses, in their fixed columns.
      SCOPED_TRACE("keyword deck");
      const std::string out = dir.File("plane.k");
      vis_ModelWrite(in.model, 25, out.c_str());
      ASSERT_EQ(vis_ModelError(in.model), 0);
      const std::string text = TempDir::Read(out);
      EXPECT_EQ(kittest::DynaParse(text).Faults(), "");
      const std::vector<double> corners = PrDynaShellThicknesses(text);
      EXPECT_EQ(corners.size(), 4u) << text;
      for (const double t : corners) EXPECT_NEAR(t, c.thickness, 1e-7) << text;
    }
    for (const PrWriter& w : kPrWriters) {
      SCOPED_TRACE(w.type);
      const std::string out = dir.File(std::string("plane.") + w.ext);
      std::vector<std::string> notices;
      ASSERT_EQ(PrWrite(in.model, w, out, &notices), 0);
      EXPECT_EQ(PrCrossRefFaults(w, out), "");
      // "shell thickness(es)", "section thickness(es)", or the ANSYS real constant set.
      EXPECT_EQ(PrSaid(notices, "made up with neutral values, 1.0 for plane-stress") ||
                    PrSaid(notices, "a thickness of 1.0 for plane-stress"),
                c.madeUp)
          << PrJoined(notices);
      ModelFile back(w.format, out);
      ASSERT_EQ(back.code, 0);
      const int pid = PrElemProperty(back.Connect(), c.elem);
      EXPECT_NEAR(PrValue(back.model, 2300, pid, 7), c.thickness, 1e-7) << TempDir::Read(out);
      // The thicknesses the element entries carry of their own, corner by corner, are the
      // same: a file never gives an element another thickness than its property's.
      size_t off = 0;
      for (const double t : PrCornerThicknesses(back)) off += !(std::abs(t - c.thickness) <= 1e-6);
      EXPECT_EQ(off, 0u) << "corner thicknesses other than " << c.thickness;
    }
  }
}

constexpr const char* kPrRubber =
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*Element, type=C3D8, elset=ALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Solid Section, elset=ALL, material=RUBBER\n,\n"
    "*Material, name=RUBBER\n*Hyperelastic, Mooney-Rivlin\n0.3339e6, -3.37e2, 3.e-7\n";

// Materials and the properties that name them, through every writer: every file defines
// every material and property it names. A hyperelastic material alone: the Abaqus deck
// keeps its law, the others (which have no card for it) a neutral material said in a
// notice; beside an elastic one, its elastic values are written. A laminate names its plies'
// material. A bar of blank area keeps its inertias in the OUTPUT2 export, which makes up the
// area alone, naming it.
TEST(FwtPropertyReadBack, FilesDefineTheMaterialsAndPropertiesTheyName)
{
  TempDir dir;
  struct Expect {
    int writer;  // file type
    int table, id, type;
    size_t k;
    double value;  // read back
  };
  const struct {
    const char* name;
    ModelFormat format;
    std::string text;
    std::vector<int> madeUp;  // the writers that say they make up a material
    std::vector<Expect> values;
    // (writer, text): a text the written file holds, or (-writer, text) a notice it gives.
    std::vector<std::pair<int, std::string>> texts = {};
  } cases[] = {
      {"hyperelastic material alone",
       ModelFormat::kAbaqus,
       kPrRubber,
       {18, 22, 10},
       {{13, 2310, 1, 29, 0, 0.3339e6}, {13, 2310, 1, 29, 1, -337.0}, {13, 2310, 1, 30, 0, 3e-7}},
       {{13, "*HYPERELASTIC, MOONEY-RIVLIN\n"}}},
      {"hyperelastic beside elastic",
       ModelFormat::kAbaqus,
       std::string(kPrRubber) + "*Elastic\n2.1e5, 0.3\n",
       {},
       {{18, 2310, 1, 1, 0, 2.1e5},
        {13, 2310, 1, 1, 0, 2.1e5},
        {13, 2310, 1, 29, 0, 0.3339e6},
        {22, 2310, 1, 1, 0, 2.1e5},
        {10, 2310, 1, 1, 0, 2.1e5}}},
      {"laminate",
       ModelFormat::kNastran,
       "BEGIN BULK\n"
       "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
       "CQUAD4,1,6,1,2,3,4\n"
       "PCOMP,6\n,5,.1,0.,YES,5,.1,90.,YES\n"
       "MAT1,5,7.e4,,.3\n"
       "ENDDATA\n",
       {},
       {{10, 2300, 6, 0, 0, NAN}, {10, 2310, 5, 1, 0, 7e4}},
       {{13, "MATERIAL=MID5"}}},
      {"bar of blank area",
       ModelFormat::kNastran,
       "BEGIN BULK\n"
       "GRID    101             0.      0.      0.\n"
       "GRID    201             10.     0.      0.\n"
       "CBAR    11      10      101     201     0.      1.      0.\n"
       "PBAR    10      20              5.      4.                              +PBAR1\n"
       "+PBAR1   .2     -.3      .2      .3     -.2      .3     -.2     -.3     +PBAR2\n"
       "+PBAR2                   2.\n"
       "MAT1    20      1.E+7   4.+6            .1      1.\n"
       "ENDDATA\n",
       {},
       {{10, 2300, 10, 16, 0, 5.0},
        {10, 2300, 10, 15, 0, 4.0},
        {10, 2300, 10, 17, 0, 2.0},
        {10, 2300, 10, 14, 0, 1.0},
        {18, 2300, 10, 16, 0, 5.0}},
       {{-10,
         "1 PBEAM area(s) made up with neutral values, 1.0 for the area A a beam's property "
         "lacks where it gives its other section values: first id= 10"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFile in(c.format, dir.Write(c.format == ModelFormat::kAbaqus ? "m.inp" : "m.bdf", c.text));
    ASSERT_EQ(in.code, 0);
    for (const PrWriter& w : kPrWriters) {
      SCOPED_TRACE(w.type);
      const std::string out = dir.File(std::string("props.") + w.ext);
      std::vector<std::string> notices;
      ASSERT_EQ(PrWrite(in.model, w, out, &notices), 0);
      EXPECT_EQ(PrCrossRefFaults(w, out), "") << TempDir::Read(out);
      bool madeUp = false;
      for (int type : c.madeUp) madeUp = madeUp || type == w.type;
      EXPECT_EQ(PrSaid(notices, "material card(s) made up") ||
                    PrSaid(notices, "material(s) made up") ||
                    PrSaid(notices, "material modulus(es) made up"),
                madeUp)
          << PrJoined(notices);
      EXPECT_FALSE(PrSaid(notices, "a unit section")) << PrJoined(notices);
      for (const auto& [writer, text] : c.texts) {
        if (writer == w.type) EXPECT_NE(TempDir::Read(out).find(text), std::string::npos) << text;
        if (writer == -w.type) EXPECT_TRUE(PrSaid(notices, text)) << PrJoined(notices);
      }
      ModelFile back(w.format, out);
      ASSERT_EQ(back.code, 0);
      for (const Expect& x : c.values) {
        if (x.writer != w.type) continue;
        SCOPED_TRACE(std::to_string(x.table) + " " + std::to_string(x.id) + " " +
                     std::to_string(x.type));
        // A laminate's shell names its plies' material.
        if (std::isnan(x.value)) {
          EXPECT_EQ(PrElemProperty(back.Connect(), 1), 6);
          continue;
        }
        EXPECT_NEAR(PrValue(back.model, x.table, x.id, x.type, x.k), x.value,
                    1e-6 * std::fabs(x.value));
      }
    }
  }
}

}  // namespace
