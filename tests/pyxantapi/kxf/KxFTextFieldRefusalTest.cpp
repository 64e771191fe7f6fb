// A text KxF file's number fields are read whole: a field that is not one number, or an
// id beyond 32 bits, refuses the file naming the block, the field, the line and the file.
#include <gtest/gtest.h>

#include <string>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxNodes.h"
#include "KxOKxFParser.h"
#include "KxFTypeCodes.h"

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
  // Only the first match is replaced, so `from` has to be specific enough to hit the intended line
  // first. It must also occur in the deck: otherwise find gives npos and replace throws
  // std::out_of_range. An empty `from` leaves the sound deck as it is.
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

// Each case makes one edit to the sound deck and then reads the geometry. Fields count from 1 and
// include the keyword, so in "*ELEMENTS 1X" the bad value is field 2. A reference is reported
// without its #, and a bad ID range is reported whole, as with "1-".
TEST(KxFTextFieldRefusal, FieldsThatAreNotWholeNumbersRefuseTheFile)
{
  const struct {
    const char* name;
    const char* from;
    const char* to;
    // Ends in ", " because the file name follows directly when the full text is put together for
    // the comparison.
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
      // Header and directive lines.
      {"sound part id and colour", "%HEXAHEDRONS",
       "%PART_ID 7\n%COLORS 1e0 0.5 1.0D-01\n%HEXAHEDRONS", ""},
      {"block id", "*ELEMENTS 1", "*ELEMENTS 1X",
       "Not a number, *ELEMENTS= 1X, line= 12, field= 2, "},
      {"node block reference", "%NODES #1", "%NODES #1X",
       "Not a number, *ELEMENTS= 1X, line= 13, field= 2, "},
      {"part id written as a real", "%HEXAHEDRONS", "%PART_ID 2.5e0\n%HEXAHEDRONS",
       "Not a number, *ELEMENTS= 2.5e0, line= 16, field= 2, "},
      {"colour exponent without digits", "%HEXAHEDRONS", "%COLORS 1 0.5 1e+\n%HEXAHEDRONS",
       "Not a number, *ELEMENTS= 1e+, line= 16, field= 4, "},
      {"step number", "%STEP 1", "%STEP 1.5",
       "Not a number, *PYXANTGEOMETRY= 1.5, line= 19, field= 2, "},
      // The geometry's ID list.
      {"sound id range", "%ELEMENTS\n1\n", "%ELEMENTS\n1-1, 9-8\n", ""},
      {"id list field", "%ELEMENTS\n1\n", "%ELEMENTS\n1, 1X\n",
       "Not a number, *PYXANTGEOMETRY= 1X, line= 21, field= 2, "},
      {"id range end", "%ELEMENTS\n1\n", "%ELEMENTS\n1-\n",
       "Not a number, *PYXANTGEOMETRY= 1-, line= 21, field= 1, "},
      {"id range beyond 32 bits", "%ELEMENTS\n1\n", "%ELEMENTS\n1-3000000000\n",
       "Id out of range, *PYXANTGEOMETRY= 1-3000000000, line= 21, field= 1, "},
  };
  // By reference, because the address of c gives the case's index below; a copy would not lie
  // within the array.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the reader, so it is destroyed after it.
    TempFolder dir;
    const std::string path = dir.File(std::string("fields_") + std::to_string(&c - cases) + ".kxf");
    ASSERT_TRUE(WriteBytes(path, FieldRefusalDeck(c.from, c.to)));
    Opened o(path);
    KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
    // A refusal may come while opening or only when the geometry is read. Both leave `read` false,
    // and the text is taken from the same interface object either way.
    const bool read =
        o.opened && o.kxf.GetGeometry(KxfFieldFirstGeometry(), geometry.get(), nullptr);
    if (!*c.message) {
      ASSERT_TRUE(read) << ErrorText(o.kxf);
      // The count is checked before part 0 is used. It also covers the range case "1-1, 9-8": the
      // reversed range 9-8 is accepted and adds no part, leaving the one from 1-1.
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
    // Searches rather than compares, so other text may surround the message. The path is part of
    // the search, which ties the refusal to this case's own file.
    EXPECT_NE(text.find(std::string(c.message) + "filename= " + path), std::string::npos) << text;
  }
}

// Blocks of other kinds: the file parses and every block reads, or the first refusal names
// the field.
TEST(KxFTextFieldRefusal, DirectiveAndListFieldsOfOtherBlocks)
{
  const std::string nodes = "*NODES 1\n0 0 0\n1 0 0\n0 1 0\n";  // lines 2-5
  const struct {
    const char* name;
    std::string body;  // after the header line
    const char* message;
  } cases[] = {
      {"sound",
       nodes + "*INDEXEDFACESET 2\n%NODES #1\n%PART_ID 7\n%COLORS 1e0 .5 1.0D-01\n%WITH_ID\n"
               "5 1 2 3\n*RESULTS 3\n%DIMENSION 1\n%PER_NODE #1\n1.5\n2.5E+00\n-3.5D0\n"
               "*POSITIONRESULTS 4\n%DIMENSION 3\n%MAP_ID\n%MAPTO_ELEMENTS #5\n%SCALINGFACTOR 2\n"
               "12 0.5 0.5 0 1 2 3 SYMMETRIC_LINE\n13 1 1 1 4 5 6 2\n"
               "*2DPLOTSERIES 6\n%XAXIS_MAX 1.0E+01\n1 2\n3,4\n"
               "*SET 7\n%SET_ID 3\n%BLOCK #1\n1\n2\n",
       ""},
      {"face set reference", nodes + "*INDEXEDFACESET 2\n%NODES #1\n%WITH_ID\n5 1 2 3X\n",
       "Not a number, *INDEXEDFACESET= 3X, line= 9, field= 4, "},
      {"face set reference beyond 32 bits",
       nodes + "*INDEXEDFACESET 2\n%NODES #1\n%WITH_ID\n5 1 2 4294967296\n",
       "Id out of range, *INDEXEDFACESET= 4294967296, line= 9, field= 4, "},
      {"face set polygon id", nodes + "*INDEXEDFACESET 2\n%NODES #1\n%WITH_ID\n5.0 1 2 3\n",
       "Not a number, *INDEXEDFACESET= 5.0, line= 9, field= 1, "},
      {"face set part id", nodes + "*INDEXEDFACESET 2\n%NODES #1\n%PART_ID abc\n1 2 3\n",
       "Not a number, *INDEXEDFACESET= abc, line= 8, field= 2, "},
      {"result dimension", "*RESULTS 3\n%DIMENSION 1X\n1.5\n",
       "Not a number, *RESULTS= 1X, line= 3, field= 2, "},
      {"position value",
       "*POSITIONRESULTS 4\n%DIMENSION 1\n%MAP_ID\n%MAPTO_ELEMENTS #5\n"
       "12 0.5 0.5 0 1.5X\n",
       "Not a number, *POSITIONRESULTS= 1.5X, line= 6, field= 5, "},
      {"position id beyond 32 bits",
       "*POSITIONRESULTS 4\n%DIMENSION 1\n%MAP_ID\n"
       "%MAPTO_ELEMENTS #5\n2147483648 0.5 0.5 0 1.5\n",
       "Id out of range, *POSITIONRESULTS= 2147483648, line= 6, field= 1, "},
      {"plot axis", "*2DPLOTSERIES 6\n%XAXIS_MAX 1.0E+0X\n1 2\n",
       "Not a number, *2DPLOTSERIES= 1.0E+0X, line= 3, field= 2, "},
      {"plot value", "*2DPLOTSERIES 6\n1 2X\n",
       "Not a number, *2DPLOTSERIES= 2X, line= 3, field= 2, "},
      {"set id beyond 32 bits", "*SET 7\n%SET_ID 3000000000\n%BLOCK #1\n1\n",
       "Id out of range, *SET= 3000000000, line= 3, field= 2, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir.File(std::string("blocks_") + std::to_string(&c - cases) + ".kxf");
    ASSERT_TRUE(WriteBytes(path, "*KxF-1.00\n" + c.body + "\n"));
    KxFParser parser(nullptr, TempFolder::ToKx(path));
    // The bodies may refer to blocks they do not hold: the sound one maps positions to elements #5
    // and still has to parse.
    parser.SetSkipChecks(true);
    std::string error;
    // A parse failure fills `error`, which also keeps the loops below from reading blocks.
    if (!parser.ParseFile(nullptr)) error = ErrorText(parser);
    // Blocks are visited by type and then by index, not in file order. Both loops stop once
    // `error` is set, so the first refusal is the one compared; each failing body holds just one
    // bad field, which keeps the result independent of that order.
    for (int type = 0; error.empty() && type < KXF_NUM_BLOCK_TYPES; type++)
      for (int i = 0; error.empty() && i < parser.GetNumBlocks(type); i++) {
        KxFBlock* block = parser.GetBlockByIndex(type, i);
        // A field that passes the parse can still be refused when its block is read, and that
        // message is held by the block rather than the parser.
        if (!block->ReadBlock()) error = ErrorText(*block);
      }
    if (!*c.message) {
      EXPECT_EQ(error, "");
      // Without this, a parse that found no blocks would pass too, since the loops would have
      // nothing to read and `error` would stay empty.
      EXPECT_GT(parser.GetTotalNumBlocks(), 0);
      continue;
    }
    // If nothing was refused, `error` is empty, the search finds nothing and the case fails.
    EXPECT_NE(error.find(std::string(c.message) + "filename= " + path), std::string::npos) << error;
  }
}

}  // namespace
