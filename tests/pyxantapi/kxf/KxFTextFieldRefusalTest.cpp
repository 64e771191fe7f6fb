// A text KxF file's number fields are read whole: a field that is not one number, or an
// id beyond 32 bits, refuses the file naming the block, the field, the line and the file.
#include <gtest/gtest.h>

#include <string>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxNodes.h"

using namespace kxfditest;
using kxftest::ErrorText;

namespace {

// State 1's geometry 1: the one the file holds.
KxFEMGeometrySpec KxfFieldFirstGeometry()
{
  KxFEMGeometrySpec spec;
  spec.SetStateID(1);
  spec.SetGeometryID(1);
  return spec;
}

// Eight nodes (lines 4-11) with signs, exponents and a Fortran exponent, one hexahedron
// over them (line 17).
std::string FieldRefusalDeck(const std::string& from, const std::string& to)
{
  std::string text =
      "*KxF-1.00\n*NODES 1\n%WITH_ID\n"
      "10 0 0 0\n20 1.0E+00 0 0\n30 1 +1 0\n40 0 1.0 -0.0\n"
      "50 0 0 1e0\n60 1.0D+00 0 1\n70 1 1 1d0\n80 0 1 1.\n"
      "*ELEMENTS 1\n%NODES #1\n%WITH_ID\n%MAP_NODE_IDS\n%HEXAHEDRONS\n"
      "7 10 20 30 40 50 60 70 80\n"
      "*PYXANTGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n";
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(KxFTextFieldRefusal, FieldsThatAreNotWholeNumbersRefuseTheFile)
{
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char* message;  // empty: the file opens
  } cases[] = {
      {"sound", "", "", ""},
      {"real", "30 1 +1 0", "30 1X.0 +1 0", "Not a number, *NODES= 1X.0, line= 6, field= 2, "},
      {"exponent", "50 0 0 1e0", "50 0 0 1e0x", "Not a number, *NODES= 1e0x, line= 8, field= 4, "},
      {"Fortran exponent without digits", "60 1.0D+00", "60 1.0D+",
       "Not a number, *NODES= 1.0D+, line= 9, field= 2, "},
      {"integer", "7 10 20 30", "7 10 2O 30", "Not a number, *ELEMENTS= 2O, line= 17, field= 3, "},
      {"integer written as a real", "7 10 20 30", "7 10 20.5 30",
       "Not a number, *ELEMENTS= 20.5, line= 17, field= 3, "},
      {"id beyond 32 bits", "40 0 1.0", "3000000001 0 1.0",
       "Id out of range, *NODES= 3000000001, line= 7, field= 1, "},
      {"connectivity beyond 32 bits", "70 80\n", "70 -2147483649\n",
       "Id out of range, *ELEMENTS= -2147483649, line= 17, field= 9, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir.File(std::string("fields_") + std::to_string(&c - cases) + ".kxf");
    ASSERT_TRUE(WriteBytes(path, FieldRefusalDeck(c.from, c.to)));
    Opened o(path);
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    const bool read =
        o.opened && o.kxf.GetGeometry(KxfFieldFirstGeometry(), geometry.get(), nullptr);
    if (!*c.message) {
      ASSERT_TRUE(read) << ErrorText(o.kxf);
      ASSERT_EQ(geometry->GetNumParts(), 1);
      const KxNodes* nodes = geometry->GetPart(0)->GetNodes();
      ASSERT_TRUE(nodes);
      std::string xyz;
      for (int k = 0; k < nodes->GetNumNodes(); k++) {
        const KxVector& v = (*nodes->GetCoordinates())[k];
        xyz += std::to_string(int(v.x)) + std::to_string(int(v.y)) + std::to_string(int(v.z)) + " ";
      }
      EXPECT_EQ(xyz, "000 100 110 010 001 101 111 011 ");
      continue;
    }
    EXPECT_FALSE(read);
    const std::string text = ErrorText(o.kxf);
    EXPECT_NE(text.find(std::string(c.message) + "filename= " + path), std::string::npos) << text;
  }
}

}  // namespace
