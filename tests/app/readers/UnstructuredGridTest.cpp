// The VTU grid over files from the fixture writer: every encoding, byte order and header
// width gives the same grid; cell types map onto element types (reordered where the
// numberings differ); damaged files fail with their code and a message naming the array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "RealFiles.h"
#include "UnstructuredGrid.h"
#include "VtuFixtureWriter.h"

namespace {

using vtufixture::Encoding;

std::string Text(const KxString& s)
{
  int bytes = 0;
  std::unique_ptr<char[]> utf8(s.ToUTF8(&bytes));
  return utf8 ? utf8.get() : "";
}

// Two pieces: a wedge and a hexahedron block, with a two-component point result in the
// first piece only and a cell scalar of Int32 in both.
vtufixture::Grid TwoPieces(Encoding encoding, bool bigEndian, bool header64)
{
  vtufixture::Grid grid;
  grid.encoding = encoding;
  grid.bigEndian = bigEndian;
  grid.header64 = header64;
  vtufixture::Piece wedge;
  wedge.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
  wedge.connectivity = {0, 1, 2, 3, 4, 5};
  wedge.offsets = {6};
  wedge.types = {13};
  wedge.pointData = {{"Flow", "Float64", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
  wedge.cellData = {{"Id", "Int32", 1, {-7}}};
  vtufixture::Piece block = vtufixture::HexBlock(1, 1, 1, 5.0, 0.0);
  block.pointData.clear();
  block.cellData = {{"Id", "Int32", 1, {42}}};
  grid.pieces = {wedge, block};
  return grid;
}

class GridEncodings : public ::testing::TestWithParam<std::tuple<Encoding, bool, bool>> {};

TEST_P(GridEncodings, EveryEncodingGivesTheSameGrid)
{
  const auto [encoding, bigEndian, header64] = GetParam();
  UnstructuredGrid grid;
  KxError error;
  ASSERT_TRUE(grid.openText(KxString(u"two.vtu"),
                            vtufixture::WriteVtu(TwoPieces(encoding, bigEndian, header64)), &error))
      << Text(error.GetMessage());
  EXPECT_EQ(grid.getNumPoints(), 14);
  EXPECT_EQ(grid.getNumCells(), 2);
  ASSERT_EQ(grid.getNumResults(), 2);
  EXPECT_EQ(grid.findResultID(KxString(u"Flow")), 1);
  EXPECT_EQ(grid.findResultID(KxString(u"Id")), 2);
  EXPECT_EQ(grid.findResultID(KxString(u"id")), -1);
  EXPECT_FALSE(grid.findResult(2).m_bPointData);
  EXPECT_EQ(grid.findResult(3).m_iID, -1);

  KxFRGeometryData geometry;
  ASSERT_TRUE(grid.readGeometry(&geometry, &error));
  const KxFRNodeGroup& nodes = *geometry.GetNodeGroup(0);
  const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
  ASSERT_EQ(nodes.GetNumNodes(), 14);
  EXPECT_FLOAT_EQ(nodes.GetCoordinates()[3 * 6], 5.0f);  // first point of the second piece
  EXPECT_EQ(elements.m_iNodeGroupIndex, 0);
  ASSERT_EQ(elements.m_iNumElements, 2);
  EXPECT_EQ(elements.GetType(0), 12);
  EXPECT_EQ(elements.GetType(1), 9);
  // The wedge's base turned round; the block's nodes follow the wedge's six.
  const int wedge[6] = {0, 2, 1, 3, 5, 4};
  for (int k = 0; k < 6; k++) EXPECT_EQ(elements.GetConnectivityAt(k), wedge[k]);
  EXPECT_EQ(elements.GetStartIndex(1), 6);
  EXPECT_EQ(elements.GetConnectivityAt(6), 6);
  EXPECT_EQ(elements.GetConnectivityAt(13), 6 + 6);

  KxFRResultData vector, cell, component, magnitude;
  ASSERT_TRUE(grid.readVectorResult(&vector, 1, &error)) << Text(error.GetMessage());
  const KxFRResultBlock& v = *vector.GetBlock(0);
  ASSERT_EQ(v.m_iNumItems, 14);
  ASSERT_EQ(v.m_iFloatsPerItem, 3);
  EXPECT_FLOAT_EQ(v.GetValues()[3 * 5 + 0], 11.0f);
  EXPECT_FLOAT_EQ(v.GetValues()[3 * 5 + 2], 0.0f);  // two components, the third is 0
  EXPECT_EQ(v.GetValues()[3 * 6], FLT_MAX);         // the second piece has no "Flow"
  ASSERT_TRUE(grid.readScalarResult(&cell, 2, &error));
  EXPECT_FLOAT_EQ(cell.GetBlock(0)->GetValues()[0], -7.0f);
  EXPECT_FLOAT_EQ(cell.GetBlock(0)->GetValues()[1], 42.0f);
  ASSERT_TRUE(grid.readVectorResultComponent(&component, 1, 1, &error));
  EXPECT_FLOAT_EQ(component.GetBlock(0)->GetValues()[1], 4.0f);
  ASSERT_TRUE(grid.readVectorResultMagnitude(&magnitude, 1, &error));
  EXPECT_FLOAT_EQ(magnitude.GetBlock(0)->GetValues()[0], std::sqrt(5.0f));
  EXPECT_EQ(magnitude.GetBlock(0)->GetValues()[7], FLT_MAX);
}

INSTANTIATE_TEST_SUITE_P(Formats, GridEncodings,
                         ::testing::Values(std::make_tuple(Encoding::kAscii, false, false),
                                           std::make_tuple(Encoding::kBase64, false, false),
                                           std::make_tuple(Encoding::kBase64, true, true),
                                           std::make_tuple(Encoding::kAppendedRaw, false, false),
                                           std::make_tuple(Encoding::kAppendedRaw, true, false),
                                           std::make_tuple(Encoding::kAppendedRaw, false, true),
                                           std::make_tuple(Encoding::kAppendedBase64, false, true),
                                           std::make_tuple(Encoding::kAppendedBase64, true,
                                                           false)));

TEST(UnstructuredGrid, ReadsReportTheirMessages)
{
  UnstructuredGrid grid;
  KxError error;
  ASSERT_TRUE(grid.openText(
      KxString(u"a.vtu"), vtufixture::WriteVtu(TwoPieces(Encoding::kAscii, false, false)), &error));
  KxFRResultData data;
  struct Case {
    int read;  // 0 scalar, 1 vector, 2 component, 3 magnitude
    int id;
    int component;
    const char* message;
  } cases[] = {
      {0, 9, 0, "Error reading scalar result : result 9 not found"},
      {0, 1, 0, "Error reading scalar result : wrong dimension 2"},
      {1, 2, 0, "Error reading vector result : wrong dimension 1"},
      {1, 0, 0, "Error reading vector result : result 0 not found"},
      {2, 1, 2, "Error reading vector result : component is out of range 2"},
      {2, 1, -1, "Error reading vector result : component is out of range -1"},
      {3, -1, 0, "Error reading vector result : result -1 not found"},
  };
  for (const Case& c : cases) {
    error.Clear();
    const bool ok = c.read == 0   ? grid.readScalarResult(&data, c.id, &error)
                    : c.read == 1 ? grid.readVectorResult(&data, c.id, &error)
                    : c.read == 2 ? grid.readVectorResultComponent(&data, c.id, c.component, &error)
                                  : grid.readVectorResultMagnitude(&data, c.id, &error);
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(Text(error.GetMessage()), c.message);
  }
  EXPECT_EQ(data.GetNumBlocks(), 0);
}

TEST(UnstructuredGrid, CellTypesMapOntoElementTypes)
{
  // One cell per VTK type with as many nodes as it needs. Cells of higher order than any
  // element type become the element with the same corners and edges (the nodes kept).
  struct Case {
    int vtk, nodes, code, kept;
  } cases[] = {{1, 1, 18, 1},    {3, 2, 0, 2},     {5, 3, 2, 3},     {8, 4, 4, 4},
               {9, 4, 4, 4},     {10, 4, 7, 4},    {11, 8, 9, 8},    {12, 8, 9, 8},
               {13, 6, 12, 6},   {14, 5, 19, 5},   {21, 3, 1, 3},    {22, 6, 3, 6},
               {23, 8, 5, 8},    {24, 10, 8, 10},  {25, 20, 11, 20}, {26, 15, 13, 15},
               {27, 13, 20, 13}, {28, 9, 5, 8},    {29, 27, 11, 20}, {30, 6, 4, 4},
               {31, 12, 12, 6},  {32, 18, 13, 15}, {33, 24, 11, 20}, {34, 7, 3, 6}};
  vtufixture::Grid grid;
  vtufixture::Piece p;
  for (int i = 0; i < 27; i++) p.points.insert(p.points.end(), {double(i), 0, 0});
  for (const Case& c : cases) {
    for (int k = 0; k < c.nodes; k++) p.connectivity.push_back(k);
    p.offsets.push_back((long long)p.connectivity.size());
    p.types.push_back(c.vtk);
  }
  grid.pieces = {p};
  UnstructuredGrid g;
  KxError error;
  ASSERT_TRUE(g.openText(KxString(u"t.vtu"), vtufixture::WriteVtu(grid), &error))
      << Text(error.GetMessage());
  KxFRGeometryData geometry;
  ASSERT_TRUE(g.readGeometry(&geometry, &error));
  const KxFRElementGroup& e = *geometry.GetElementGroup(0);
  const int n = int(sizeof cases / sizeof cases[0]);
  ASSERT_EQ(e.m_iNumElements, n);
  int start = 0;
  for (int i = 0; i < n; i++) {
    SCOPED_TRACE("VTK type " + std::to_string(cases[i].vtk));
    EXPECT_EQ(e.GetType(i), cases[i].code);
    // The elements' nodes follow each other, each element with the nodes it keeps.
    EXPECT_EQ(e.GetStartIndex(i), start);
    start += cases[i].kept;
  }
  EXPECT_EQ(e.m_iConnectivityLength, start);
  auto nodes = [&e](int i, int count) {
    std::vector<int> v;
    for (int k = 0; k < count; k++) v.push_back(e.GetConnectivityAt(e.GetStartIndex(i) + k));
    return v;
  };
  // Pixel and voxel nodes come in a lattice order; the quadratic edge has its middle last.
  EXPECT_EQ(nodes(3, 4), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(nodes(6, 8), (std::vector<int>{0, 1, 3, 2, 4, 5, 7, 6}));
  EXPECT_EQ(nodes(10, 3), (std::vector<int>{0, 2, 1}));
  // The quadratic wedges turn their base and its edges as the wedge does.
  const std::vector<int> wedge = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13};
  EXPECT_EQ(nodes(15, 15), wedge);
  EXPECT_EQ(nodes(21, 15), wedge);
  EXPECT_EQ(nodes(20, 6), (std::vector<int>{0, 2, 1, 3, 5, 4}));
  // The triquadratic hexahedron keeps its corners and edges, in their order.
  std::vector<int> first20(20);
  for (int k = 0; k < 20; k++) first20[size_t(k)] = k;
  EXPECT_EQ(nodes(18, 20), first20);
}

// A cell type that no element type holds refuses the file, naming the type and how many
// cells have it, instead of cells drawn as nothing.
TEST(UnstructuredGrid, UnknownCellTypesAreRefusedByName)
{
  for (int unknown : {7, 99}) {
    SCOPED_TRACE(unknown);
    vtufixture::Grid grid;
    vtufixture::Piece p;
    for (int i = 0; i < 5; i++) p.points.insert(p.points.end(), {double(i), 0, 0});
    p.connectivity = {0, 1, 2, 3, 0, 1, 2, 3, 4, 1, 2, 3, 4};
    p.offsets = {4, 9, 13};
    p.types = {9, unknown, unknown};
    grid.pieces = {p};
    UnstructuredGrid g;
    KxError error;
    KxFRGeometryData geometry;
    const bool read = g.openText(KxString(u"t.vtu"), vtufixture::WriteVtu(grid), &error) &&
                      g.readGeometry(&geometry, &error);
    EXPECT_FALSE(read);
    EXPECT_NE(Text(error.GetMessage()).find("2 cells of VTK cell type " + std::to_string(unknown)),
              std::string::npos)
        << Text(error.GetMessage());
  }
}

// Damaged files: (what is changed, code, part of the message).
struct Damage {
  const char* name;
  std::string (*make)();
  int code;
  const char* message;
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Ascii()
{
  return vtufixture::WriteVtu(TwoPieces(Encoding::kAscii, false, false));
}

std::string Raw()
{
  return vtufixture::WriteVtu(TwoPieces(Encoding::kAppendedRaw, false, false));
}

const Damage kDamages[] = {
    {"not xml", [] { return std::string("<VTKFile><Unstr"); }, 1105,
     "Error reading Vtu file d.vtu : "},
    // The parser would recurse once per level: the file is refused before it starts.
    {"nested 100,000 levels",
     [] {
       std::string deep;
       for (int i = 0; i < 100000; i++) deep += "<a>";
       for (int i = 0; i < 100000; i++) deep += "</a>";
       return Replace(Ascii(), "</Piece>", deep + "</Piece>");
     },
     1105, "Error reading Vtu file d.vtu : Elements nested more than 2000 levels deep"},
    // The parser would search each attribute's earlier siblings: refused before it starts.
    {"2001 attributes on one element",
     [] {
       std::string wide = "<Extra";
       for (int i = 0; i < 2001; i++) wide += " a" + std::to_string(i) + "=\"1\"";
       return Replace(Ascii(), "</Piece>", wide + "/></Piece>");
     },
     1105, "Error reading Vtu file d.vtu : An element with more than 2000 attributes"},
    {"polydata", [] { return Replace(Ascii(), "\"UnstructuredGrid\"", "\"PolyData\""); }, 1109,
     "not an unstructured grid"},
    {"header type", [] { return Replace(Ascii(), "UInt32", "UInt16"); }, 1109,
     "header type UInt16"},
    {"other compressor",
     [] {
       return Replace(Raw(), "header_type", "compressor=\"vtkLZ4DataCompressor\" header_type");
     },
     1109, "compressed by vtkLZ4DataCompressor are not supported (array Points)"},
    {"counts beyond the file",
     [] { return Replace(Ascii(), "NumberOfPoints=\"6\"", "NumberOfPoints=\"2000000000\""); }, 1007,
     "the pieces count more points or cells than the file holds"},
    {"node beyond piece", [] { return Replace(Ascii(), "0 1 2 3 4 5", "0 1 2 3 4 6"); }, 1007,
     "connectivity refers to a point outside its piece"},
    {"negative node", [] { return Replace(Ascii(), "0 1 2 3 4 5", "0 1 2 -3 4 5"); }, 1007,
     "connectivity refers to a point outside its piece"},
    {"offsets beyond", [] { return Replace(Ascii(), "\n          6\n", "\n          7\n"); }, 1007,
     "offsets does not ascend within the connectivity"},
    {"node count", [] { return Replace(Ascii(), "\n          13\n", "\n          12\n"); }, 1007,
     "types and offsets disagree"},
    {"count", [] { return Replace(Ascii(), "NumberOfPoints=\"6\"", "NumberOfPoints=\"7\""); }, 1007,
     "array Points has a value count that does not fit its piece"},
    {"not a number", [] { return Replace(Ascii(), "-7", "x7"); }, 1007,
     "array Id holds text that is no number"},
    {"unknown type", [] { return Replace(Ascii(), "type=\"Int32\"", "type=\"Int33\""); }, 1007,
     "array Id has an unknown type"},
    {"no cells", [] { return Replace(Ascii(), "Name=\"types\"", "Name=\"kinds\""); }, 1007,
     "the Cells element has no types array"},
    {"offset beyond", [] { return Replace(Raw(), "offset=\"0\"", "offset=\"999999\""); }, 1007,
     "has an offset beyond the appended data"},
    {"offset not whole", [] { return Replace(Raw(), "offset=\"0\"", "offset=\"5.6e113\""); }, 1007,
     "has no appended data at its offset"},
    {"header too long",
     [] {
       std::string t = Raw();
       const size_t at = t.find(">\n   _") + 5;
       t[at + 3] = char(0x7f);
       return t;
     },
     1007, "is longer than the appended data"},
    {"pieces differ", [] { return Replace(Ascii(), "Name=\"Id\"", "Name=\"Flow\""); }, 1007,
     "array Flow differs between pieces"},
};

// Opens the text and reads every result as the reader would (results are decoded when
// they are read).
bool OpenAndReadAll(UnstructuredGrid& grid, const std::string& text, KxError& error)
{
  if (!grid.openText(KxString(u"d.vtu"), text, &error)) return false;
  for (int i = 0; i < grid.getNumResults(); i++) {
    KxFRResultData data;
    const UnstructuredGrid::Result& r = grid.getResult(i);
    if (!grid.readVectorResultMagnitude(&data, r.m_iID, &error)) return false;
  }
  return true;
}

TEST(UnstructuredGrid, DamagedFilesFailWithTheirCode)
{
  for (const Damage& d : kDamages) {
    UnstructuredGrid grid;
    KxError error;
    EXPECT_FALSE(OpenAndReadAll(grid, d.make(), error)) << d.name;
    EXPECT_EQ(error.GetCode(), d.code) << d.name;
    EXPECT_NE(Text(error.GetMessage()).find(d.message), std::string::npos)
        << d.name << ": " << Text(error.GetMessage());
  }
}

TEST(UnstructuredGrid, EveryTruncationFailsCleanly)
{
  for (Encoding encoding :
       {Encoding::kAscii, Encoding::kBase64, Encoding::kAppendedRaw, Encoding::kAppendedBase64}) {
    const std::string whole = vtufixture::WriteVtu(TwoPieces(encoding, false, true));
    for (size_t n = 0; n + 1 < whole.size(); n++) {
      UnstructuredGrid grid;
      KxError error;
      if (OpenAndReadAll(grid, whole.substr(0, n), error)) {
        // Only the closing tags may go: the data is all there.
        EXPECT_GT(n, whole.rfind("</UnstructuredGrid>")) << n;
        continue;
      }
      EXPECT_NE(error.GetCode(), 0) << n;
      // Every refusal says where: the line or byte at which the file ends or its parse
      // failed, or the line of the element that is cut short.
      const std::string message = Text(error.GetMessage());
      EXPECT_TRUE(message.find(" line ") != std::string::npos ||
                  message.find(" byte ") != std::string::npos)
          << n << ": " << message;
    }
  }
}

TEST(UnstructuredGrid, MissingFileIsReported)
{
  UnstructuredGrid grid;
  KxError error;
  EXPECT_FALSE(grid.open(KxString(u"/nonexistent/none.vtu"), &error));
  EXPECT_EQ(error.GetCode(), 1101);
}

}  // namespace

namespace {

// Written by hand: a size header encoded apart from its data, white space inside base64
// text, a comment that looks like an array, and an entity in an array's text.
TEST(UnstructuredGrid, HandWrittenForms)
{
  const std::string text =
      "<VTKFile type=\"UnstructuredGrid\" byte_order=\"LittleEndian\">\n"
      "<!-- <DataArray Name=\"x\"> -->\n"
      "<UnstructuredGrid><Piece NumberOfPoints=\"1\" NumberOfCells=\"1\">\n"
      "<CellData><DataArray type=\"Int32\" Name=\"Id\" format=\"binary\">BAAA AA==\n"
      " BwAAAA==</DataArray></CellData>\n"
      "<PointData><DataArray type=\"Float64\" Name=\"T\" format=\"ascii\">&#50;.5</DataArray>"
      "</PointData>\n"
      "<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 "
      "0</DataArray></Points>\n"
      "<Cells><DataArray type=\"Int32\" Name=\"connectivity\" format=\"ascii\">0</DataArray>\n"
      "<DataArray type=\"Int32\" Name=\"offsets\" format=\"ascii\">1</DataArray>\n"
      "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">1</DataArray></Cells>\n"
      "</Piece></UnstructuredGrid></VTKFile>\n";
  UnstructuredGrid grid;
  KxError error;
  ASSERT_TRUE(grid.openText(KxString(u"hand.vtu"), text, &error)) << Text(error.GetMessage());
  ASSERT_EQ(grid.getNumResults(), 2);
  KxFRResultData id, t;
  ASSERT_TRUE(grid.readScalarResult(&id, grid.findResultID(KxString(u"Id")), &error))
      << Text(error.GetMessage());
  EXPECT_FLOAT_EQ(id.GetBlock(0)->GetValues()[0], 7.0f);
  ASSERT_TRUE(grid.readScalarResult(&t, grid.findResultID(KxString(u"T")), &error))
      << Text(error.GetMessage());
  EXPECT_FLOAT_EQ(t.GetBlock(0)->GetValues()[0], 2.5f);
}

}  // namespace

namespace {

// The forms an integer of a text array may take, around the plain-digit road: a sign,
// leading zeros beyond what that road takes at once, a number beyond 64 bits, a number
// glued to other text.
TEST(UnstructuredGrid, IntegerTextForms)
{
  const struct {
    const char* connectivity;
    bool opens;
  } kForms[] = {
      {"0", true},
      {" \t0\r\n", true},
      {"+0", true},
      {"-0", true},
      {"000000000000000000", true},
      {"0000000000000000000000000", true},
      {"000000000000000001", false},
      {"99999999999999999999", false},
      {"0x", false},
      {"0.0", false},
      {"0-", false},
      {"", false},
  };
  for (const auto& form : kForms) {
    const std::string text =
        std::string(
            "<VTKFile type=\"UnstructuredGrid\">\n"
            "<UnstructuredGrid><Piece NumberOfPoints=\"1\" NumberOfCells=\"1\">\n"
            "<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" "
            "format=\"ascii\">0 0 0</DataArray></Points>\n"
            "<Cells><DataArray type=\"Int32\" Name=\"connectivity\" format=\"ascii\">") +
        form.connectivity +
        "</DataArray>\n"
        "<DataArray type=\"Int32\" Name=\"offsets\" format=\"ascii\">1</DataArray>\n"
        "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">1</DataArray></Cells>\n"
        "</Piece></UnstructuredGrid></VTKFile>\n";
    UnstructuredGrid grid;
    KxError error;
    const bool opened = grid.openText(KxString(u"forms.vtu"), text, &error);
    EXPECT_EQ(opened, form.opens) << '"' << form.connectivity << '"';
    if (!opened) {
      EXPECT_EQ(error.GetCode(), 1007) << '"' << form.connectivity << '"';
      continue;
    }
    KxFRGeometryData geometry;
    ASSERT_TRUE(grid.readGeometry(&geometry, &error));
    EXPECT_EQ(geometry.GetElementGroup(0)->GetConnectivityAt(0), 0) << form.connectivity;
  }
}

}  // namespace

namespace {

// Numbers of text arrays that take the plain-digit roads (eight characters at a time,
// whole numbers straight into floats) and their neighbours just beyond: every value
// equals, bit for bit, the general conversion of its token. Connectivity entries with
// leading zeros of every width exercise the integer road at each length; separators of
// every kind, and the last number ends the text.
TEST(UnstructuredGrid, TextNumbersMatchTheGeneralConversion)
{
  const std::vector<std::string> tokens = {"0",
                                           "-0",
                                           "+7",
                                           "1",
                                           "12",
                                           "123",
                                           "1234",
                                           "12345",
                                           "123456",
                                           "1234567",
                                           "12345678",
                                           "16777215",
                                           "16777216",
                                           "16777217",
                                           "16777218",
                                           "-16777217",
                                           "99999999",
                                           "123456789",
                                           "00000000000000000000012",
                                           "-5",
                                           "1.5",
                                           "-2.25e3",
                                           "3e2",
                                           "0.1",
                                           "00012",
                                           "340282346638528859811704183484516925440",
                                           "12345678.5",
                                           "7"};
  const char* separators[] = {" ", "\t", "\r\n", "\n     "};
  const int n = int(tokens.size());
  std::string scalars, points, connectivity, offsets, types;
  for (int i = 0; i < n; i++) {
    const std::string separator = i == 0 ? "" : separators[i % 4];
    scalars += separator + tokens[size_t(i)];
    points += separator + "0 0 0";
    // Point i written with i % 21 leading zeros: from one to about twenty digits.
    connectivity += separator + std::string(size_t(i % 21), '0') + std::to_string(i);
    offsets += separator + std::to_string(i + 1);
    types += separator + "1";
  }
  auto array = [](const char* type, const char* name, const std::string& text) {
    return std::string("<DataArray type=\"") + type + "\" Name=\"" + name + "\" format=\"ascii\">" +
           text + "</DataArray>\n";
  };
  const std::string count = std::to_string(n);
  const std::string text =
      "<VTKFile type=\"UnstructuredGrid\">\n<UnstructuredGrid><Piece NumberOfPoints=\"" + count +
      "\" NumberOfCells=\"" + count + "\">\n<PointData>" + array("Float32", "S", scalars) +
      "</PointData>\n<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" "
      "format=\"ascii\">" +
      points + "</DataArray></Points>\n<Cells>" + array("Int64", "connectivity", connectivity) +
      array("Int64", "offsets", offsets) + array("UInt8", "types", types) +
      "</Cells>\n</Piece></UnstructuredGrid></VTKFile>\n";
  UnstructuredGrid grid;
  KxError error;
  ASSERT_TRUE(grid.openText(KxString(u"numbers.vtu"), text, &error)) << Text(error.GetMessage());
  KxFRGeometryData geometry;
  KxFRResultData values;
  ASSERT_TRUE(grid.readGeometry(&geometry, &error));
  ASSERT_TRUE(grid.readScalarResult(&values, grid.findResultID(KxString(u"S")), &error))
      << Text(error.GetMessage());
  const KxFRElementGroup* elements = geometry.GetElementGroup(0);
  const float* read = values.GetBlock(0)->GetValues();
  for (int i = 0; i < n; i++) {
    const std::string& token = tokens[size_t(i)];
    const char* begin = token.data() + (token[0] == '+');
    float expected = 0;
    ASSERT_EQ(std::from_chars(begin, token.data() + token.size(), expected).ec, std::errc())
        << token;
    uint32_t want = 0, got = 0;
    std::memcpy(&want, &expected, 4);
    std::memcpy(&got, &read[i], 4);
    EXPECT_EQ(got, want) << token;
    EXPECT_EQ(elements->GetConnectivityAt(i), i);
  }
}

}  // namespace

namespace {

// The solver-written grids of the shared folder, read in place: each opens with its
// points, cells and arrays, or is refused with the reason.
TEST(UnstructuredGrid, SolverFilesOpenWithTheirCounts)
{
  const std::string folder = realfiles::Folder("vtu");
  struct Case {
    const char* name;
    int points, cells;
    std::vector<std::string> results;
    const char* refusal;  // part of the message of a refused file
  };
  const Case cases[] = {
      {"QuadraticPyramid.vtu", 153, 48, {"DistanceToCenter", "Polynomial"}, nullptr},
      {"TriQuadraticHexahedron.vtu", 117, 7, {"material"}, nullptr},
      {"notch_disp.vtu", 12717, 2192, {"Nodal Displacement"}, nullptr},
      {"polyhedron2pieces.vtu", 18, 4, {}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    UnstructuredGrid g;
    KxError error;
    KxFRGeometryData geometry;
    const bool read = g.open(KxString(path.c_str()), &error) && g.readGeometry(&geometry, &error);
    if (c.refusal) {
      EXPECT_FALSE(read);
      EXPECT_NE(Text(error.GetMessage()).find(c.refusal), std::string::npos)
          << Text(error.GetMessage());
      continue;
    }
    ASSERT_TRUE(read) << Text(error.GetMessage());
    EXPECT_EQ(Text(g.getWarning()), "");
    EXPECT_EQ(g.getNumPoints(), c.points);
    EXPECT_EQ(g.getNumCells(), c.cells);
    const KxFRElementGroup& e = *geometry.GetElementGroup(0);
    ASSERT_EQ(e.m_iNumElements, c.cells);
    for (int i = 0; i < e.m_iNumElements; i++) EXPECT_NE(e.GetType(i), 21) << i;
    std::vector<std::string> names;
    for (int i = 0; i < g.getNumResults(); i++) names.push_back(Text(g.getResult(i).m_sName));
    EXPECT_EQ(names, c.results);
    if (c.name == std::string("notch_disp.vtu")) {
      // The displacements come out of their zlib blocks whole: finite, and not all zero.
      KxFRResultData data;
      ASSERT_TRUE(g.readVectorResult(&data, 1, &error)) << Text(error.GetMessage());
      const KxFRResultBlock& b = *data.GetBlock(0);
      ASSERT_EQ(b.m_iNumItems, 12717);
      int moved = 0;
      for (int i = 0; i < 3 * b.m_iNumItems; i++) {
        ASSERT_TRUE(std::isfinite(b.GetValues()[i])) << i;
        moved += b.GetValues()[i] != 0.0f;
      }
      EXPECT_GT(moved, 12717);
    }
    if (c.name == std::string("polyhedron2pieces.vtu")) {
      // Each piece's pyramid and the cube its polyhedron's faces make.
      for (int i = 0; i < 4; i++) EXPECT_EQ(e.GetType(i), i % 2 ? 9 : 19) << i;
    }
  }
}

// Zeroed connectivity values of a real file's raw appended data read as point 0, a point
// the cell then names twice: the file opens (a collapsed cell is written so too) with a
// warning naming the first such cell, where it lost points without a word.
TEST(UnstructuredGrid, CellsNamingAPointTwiceAreWarnedOf)
{
  const std::string path = realfiles::Folder("vtu") + "TriQuadraticHexahedron.vtu";
  if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
  std::ifstream in(path, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [at, cell] : {std::pair<size_t, int>{4821, 4}, {5259, 6}}) {
    SCOPED_TRACE(at);
    std::string bytes = whole;
    bytes.replace(at, 16, 16, '\0');
    UnstructuredGrid g;
    KxError error;
    ASSERT_TRUE(g.openText(KxString(u"zeroed.vtu"), bytes, &error)) << Text(error.GetMessage());
    EXPECT_EQ(Text(g.getWarning()),
              "Vtu file zeroed.vtu : 1 cells name one point twice, the "
              "first cell " +
                  std::to_string(cell) + " (counted from 1): the connectivity may be damaged");
  }
}

// Damaged copies of the solver-written grids are refused naming where: the line and byte
// at which the XML stops parsing (and whether the file or a zero byte ends it there), the
// array with the line its DataArray begins on and the byte of its bad text, or the bytes
// an appended array would take and where the file ends.
TEST(UnstructuredGrid, DamagedSolverFilesNameWhere)
{
  struct Case {
    const char* file;
    size_t at;
    size_t length;      // bytes replaced from `at`; 0: the file cut at `at`
    const char* by;     // the bytes put in their place (zero bytes when null)
    const char* words;  // the message after "Error reading Vtu file d.vtu : "
  };
  const Case cases[] = {
      {"notch_disp.vtu", 151, 0, nullptr,
       "Error reading Element value at line 2, byte 151 (the file ends there)"},
      // Lines and bytes count the base64 arrays the parser never sees.
      {"notch_disp.vtu", 697240, 0, nullptr,
       "Error parsing Element at line 40, byte 697228 (the file ends at byte 697240)"},
      {"notch_disp.vtu", 23, 0, nullptr,
       "no root element at line 2, byte 23 (the file ends there)"},
      {"notch_disp.vtu", 0, 16, nullptr, "Error document empty at line 1, byte 0 (a zero byte)"},
      {"notch_disp.vtu", 590107, 16, nullptr,
       "array connectivity holds invalid base64 text at line 35, byte 590107 (a zero byte) "
       "(DataArray at line 34)"},
      {"polyhedron2pieces.vtu", 794, 0, nullptr,
       "Error reading end tag at line 26, byte 794 (the file ends there)"},
      {"TriQuadraticHexahedron.vtu", 876, 16, nullptr,
       "Error parsing Element at line 14, byte 863 (a zero byte at byte 876)"},
      {"polyhedron2pieces.vtu", 382, 16, nullptr,
       "array Points holds text that is no number at line 12, byte 382 (a zero byte) "
       "(DataArray at line 7)"},
      {"polyhedron2pieces.vtu", 1037, 1, "A",
       "array faces holds text that is no number at line 32, byte 1037 (DataArray at line 30)"},
      {"polyhedron2pieces.vtu", 288, 1, "0",
       "array Points has a bad component count (DataArray at line 7)"},
      {"polyhedron2pieces.vtu", 288, 1, "2",
       "the points have no 3 components (DataArray at line 7)"},
      {"QuadraticPyramid.vtu", 4940, 0, nullptr,
       "array offsets has an offset beyond the appended data: offset 8084 (byte 9815 of the "
       "file) lies past the end of the appended data at byte 4940, where the file ends "
       "(DataArray at line 26)"},
      {"QuadraticPyramid.vtu", 9881, 0, nullptr,
       "array offsets is longer than the appended data: its 384 bytes from byte 9823 run past "
       "the end of the appended data at byte 9881, where the file ends (DataArray at line 26)"},
      {"TriQuadraticHexahedron.vtu", 1367, 0, nullptr,
       "array Points is longer than the appended data: its 2808 bytes from byte 1273 run past "
       "the end of the appended data at byte 1367, where the file ends (DataArray at line 10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.at));
    const std::string path = realfiles::Folder("vtu") + c.file;
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.length == 0)
      bytes.resize(c.at);
    else
      bytes.replace(c.at, c.length, c.by ? std::string(c.by) : std::string(c.length, '\0'));
    UnstructuredGrid g;
    KxError error;
    EXPECT_FALSE(OpenAndReadAll(g, bytes, error));
    EXPECT_EQ(Text(error.GetMessage()), std::string("Error reading Vtu file d.vtu : ") + c.words);
  }
}

// The line of a byte of a text, and the byte of the n-th (from 0) occurrence of a text.
int VtuLineAt(const std::string& text, size_t at)
{
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

size_t VtuFindNth(const std::string& text, const std::string& what, int n = 0)
{
  size_t at = text.find(what);
  while (n-- > 0 && at != std::string::npos) at = text.find(what, at + 1);
  return at;
}

// What the solver files lack: text arrays with too few or too many values, bad base64
// text inline, cells that name a point outside their piece, run past the connectivity or
// have a type this reader does not read, and a damaged block of compressed raw data (the
// first array of the appended block, the point result).
TEST(UnstructuredGrid, DamagedArraysNameTheirPlace)
{
  const std::string ascii = Ascii();
  const std::string points = "<DataArray type=\"Float32\" Name=\"Points\"";
  const std::string wedgePoints = "0 0 0 1 0 0 0 1 0 0 0 1 1 0 1 0 1 1";
  const auto element = [](const std::string& text, const std::string& tag, int n = 0) {
    return " (DataArray at line " + std::to_string(VtuLineAt(text, VtuFindNth(text, tag, n))) + ")";
  };
  const auto place = [](const std::string& text, size_t at) {
    return "line " + std::to_string(VtuLineAt(text, at)) + ", byte " + std::to_string(at);
  };
  struct Case {
    const char* name;
    std::string text, words;
  };
  std::vector<Case> cases;
  {
    const std::string t = Replace(ascii, "NumberOfPoints=\"6\"", "NumberOfPoints=\"7\"");
    const size_t end = t.find("</DataArray>", VtuFindNth(t, points));
    cases.push_back({"fewer values", t,
                     "array Points has a value count that does not fit its piece: 18 values of "
                     "the 21 it needs, its text ending at " +
                         place(t, end) + element(t, points)});
  }
  {
    const std::string t = Replace(ascii, "NumberOfPoints=\"6\"", "NumberOfPoints=\"5\"");
    cases.push_back({"more values", t,
                     "array Points has a value count that does not fit its piece: more than the "
                     "15 values it needs, value 16 at " +
                         place(t, t.find(wedgePoints) + 30) + element(t, points)});
  }
  {
    std::string t = vtufixture::WriteVtu(TwoPieces(Encoding::kBase64, false, false));
    const size_t at = t.find("BAAAAPn///8=") + 3;
    t[at] = '!';
    cases.push_back(
        {"a character outside base64", t,
         "array Id holds invalid base64 text at " + place(t, at) + element(t, "Name=\"Id\"")});
  }
  {
    const std::string t = Replace(ascii, "NumberOfPoints=\"6\"", "NumberOfPoints=\"2000000000\"");
    cases.push_back({"counts beyond the file", t,
                     "the pieces count more points or cells than the file holds: 2000000008 "
                     "points and 2 cells in " +
                         std::to_string(t.size()) + " bytes (Piece at line " +
                         std::to_string(VtuLineAt(t, t.find("<Piece"))) + ")"});
  }
  cases.push_back({"a node beyond its piece", Replace(ascii, "0 1 2 3 4 5", "0 1 2 3 4 6"),
                   "array connectivity refers to a point outside its piece: value 6 is 6, of 6 "
                   "points" +
                       element(ascii, "Name=\"connectivity\"")});
  {
    const std::string t = Replace(ascii, "\n          6\n", "\n          7\n");
    cases.push_back({"offsets beyond the connectivity", t,
                     "array offsets does not ascend within the connectivity at cell 1" +
                         element(t, "Name=\"offsets\"")});
  }
  {
    const std::string t = Replace(ascii, "\n          12\n", "\n          99\n");
    cases.push_back({"a type this reader does not read", t,
                     "1 cells of VTK cell type 99, which this reader does not read, the first at "
                     "cell 2" +
                         element(t, "Name=\"types\"", 1)});
  }
  {
    vtufixture::Grid grid = TwoPieces(Encoding::kAppendedRaw, false, false);
    grid.compressor = "vtkZLibDataCompressor";
    grid.zlibBlock = 16;
    std::string t = vtufixture::WriteVtu(grid);
    const size_t data = t.find("   _") + 4;
    uint32_t count = 0;
    std::memcpy(&count, t.data() + data, 4);
    const size_t firstBlock = data + 4 * (3 + count);
    t[firstBlock + 3] = char(t[firstBlock + 3] ^ 0x5a);
    cases.push_back({"a damaged compressed block", t,
                     "array Flow holds a damaged compressed block: block 1 of " +
                         std::to_string(count) + " from byte " + std::to_string(firstBlock) +
                         element(t, "Name=\"Flow\"")});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnstructuredGrid grid;
    KxError error;
    EXPECT_FALSE(OpenAndReadAll(grid, c.text, error));
    EXPECT_EQ(error.GetCode(), 1007);
    EXPECT_EQ(Text(error.GetMessage()), "Error reading Vtu file d.vtu : " + c.words);
  }
}

// The element's faces in our node order, per element type code.
std::vector<std::vector<int>> ElementFaces(int code)
{
  switch (code) {
    case 7:
      return {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    case 19:
      return {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {0, 3, 4}};
    case 12:
      return {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 2, 5, 3}};
    case 9:
      return {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}};
  }
  return {};
}

TEST(UnstructuredGrid, PolyhedraBecomeTheStandardSolidsTheirFacesMake)
{
  // Faces listed in any order and running either way; the element comes out with the
  // faces given and a positive volume. (points, face stream, element code, the three
  // nodes beside node 0 whose triple product with it is the element's volume sign)
  struct Case {
    const char* name;
    std::vector<double> points;
    std::vector<long long> faces;
    int code;
    int a, b, c;
  };
  const Case cases[] = {
      {"tetrahedron",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
       {4, 3, 0, 1, 2, 3, 0, 3, 1, 3, 1, 3, 2, 3, 0, 2, 3},
       7,
       1,
       2,
       3},
      {"pyramid, base seen from inside and listed last",
       {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1},
       {5, 3, 0, 1, 4, 3, 1, 2, 4, 3, 2, 3, 4, 3, 3, 0, 4, 4, 0, 1, 2, 3},
       19,
       1,
       3,
       4},
      {"wedge, a side first",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
       {5, 4, 0, 1, 4, 3, 3, 3, 4, 5, 4, 1, 2, 5, 4, 3, 0, 1, 2, 4, 0, 3, 5, 2},
       12,
       1,
       2,
       3},
      {"hexahedron, as the solver writes its cube",
       {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1},
       {6, 4, 3, 0, 4, 7, 4, 1, 2, 6, 5, 4, 0, 1, 5, 4,
        4, 2, 3, 7, 6, 4, 3, 2, 1, 0, 4, 4, 5, 6, 7},
       9,
       1,
       3,
       4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    vtufixture::Grid grid;
    vtufixture::Piece p;
    p.points = t.points;
    const long long n = (long long)t.points.size() / 3;
    for (long long k = 0; k < n; k++) p.connectivity.push_back(k);
    p.offsets = {n};
    p.types = {42};
    p.faces = t.faces;
    p.faceOffsets = {(long long)t.faces.size()};
    grid.pieces = {p};
    for (Encoding encoding : {Encoding::kAscii, Encoding::kAppendedRaw}) {
      grid.encoding = encoding;
      UnstructuredGrid g;
      KxError error;
      KxFRGeometryData geometry;
      ASSERT_TRUE(g.openText(KxString(u"p.vtu"), vtufixture::WriteVtu(grid), &error) &&
                  g.readGeometry(&geometry, &error))
          << Text(error.GetMessage());
      const KxFRElementGroup& e = *geometry.GetElementGroup(0);
      ASSERT_EQ(e.m_iNumElements, 1);
      ASSERT_EQ(e.GetType(0), t.code);
      std::vector<int> nodes;
      for (long long k = 0; k < n; k++) nodes.push_back(e.GetConnectivityAt(int(k)));
      // The element's faces are the faces given.
      std::vector<std::vector<int>> given, made;
      for (size_t at = 1; at < t.faces.size(); at += size_t(t.faces[at]) + 1) {
        given.emplace_back(t.faces.begin() + long(at) + 1,
                           t.faces.begin() + long(at) + 1 + long(t.faces[at]));
        std::sort(given.back().begin(), given.back().end());
      }
      for (const std::vector<int>& f : ElementFaces(t.code)) {
        made.emplace_back();
        for (int k : f) made.back().push_back(nodes[size_t(k)]);
        std::sort(made.back().begin(), made.back().end());
      }
      std::sort(given.begin(), given.end());
      std::sort(made.begin(), made.end());
      EXPECT_EQ(made, given);
      auto x = [&](int node, int k) {
        return t.points[3 * size_t(nodes[size_t(node)]) + size_t(k)];
      };
      double u[3], v[3], w[3];
      for (int k = 0; k < 3; k++) {
        u[k] = x(t.a, k) - x(0, k);
        v[k] = x(t.b, k) - x(0, k);
        w[k] = x(t.c, k) - x(0, k);
      }
      const double volume = u[0] * (v[1] * w[2] - v[2] * w[1]) +
                            u[1] * (v[2] * w[0] - v[0] * w[2]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
      EXPECT_GT(volume, 0);
    }
  }

  // What the model cannot hold is refused with the reason.
  struct Refusal {
    const char* name;
    std::vector<long long> faces;
    bool withFaces;
    const char* message;
  };
  const Refusal refusals[] = {
      {"a pentagon among the faces",
       {4, 5, 0, 1, 2, 3, 4, 3, 0, 1, 2, 3, 1, 2, 3, 3, 2, 3, 4},
       true,
       "1 cells of VTK cell type 42 (polyhedron), of which one is no tetrahedron"},
      {"a face node outside the piece",
       {4, 3, 0, 1, 2, 3, 0, 3, 1, 3, 1, 3, 2, 3, 0, 2, 9},
       true,
       "array faces refers to a point outside its piece"},
      {"no face arrays", {}, false, "polyhedron cells without faces and faceoffsets arrays"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    vtufixture::Grid grid;
    vtufixture::Piece p;
    p.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    p.connectivity = {0, 1, 2, 3};
    p.offsets = {4};
    p.types = {42};
    if (r.withFaces) {
      p.faces = r.faces;
      p.faceOffsets = {(long long)r.faces.size()};
    }
    grid.pieces = {p};
    UnstructuredGrid g;
    KxError error;
    KxFRGeometryData geometry;
    EXPECT_FALSE(g.openText(KxString(u"p.vtu"), vtufixture::WriteVtu(grid), &error) &&
                 g.readGeometry(&geometry, &error));
    EXPECT_NE(Text(error.GetMessage()).find(r.message), std::string::npos)
        << Text(error.GetMessage());
  }
}

TEST(UnstructuredGrid, ZlibBlocksReadAsThePlainArrays)
{
  // Every encoding, both header widths and byte orders; blocks of 7 bytes (many, the last
  // one short) and of 4 KiB (one block).
  const std::string plain = [] {
    vtufixture::Grid grid = TwoPieces(Encoding::kAscii, false, false);
    return vtufixture::WriteVtu(grid);
  }();
  UnstructuredGrid reference;
  KxError error;
  ASSERT_TRUE(reference.openText(KxString(u"plain.vtu"), plain, &error));
  KxFRGeometryData want;
  ASSERT_TRUE(reference.readGeometry(&want, &error));
  KxFRResultData wantFlow;
  ASSERT_TRUE(reference.readVectorResult(&wantFlow, 1, &error));
  for (Encoding encoding : {Encoding::kBase64, Encoding::kAppendedRaw, Encoding::kAppendedBase64})
    for (bool header64 : {false, true})
      for (bool bigEndian : {false, true})
        for (int block : {7, 4096}) {
          SCOPED_TRACE(::testing::Message()
                       << int(encoding) << " " << header64 << " " << bigEndian << " " << block);
          vtufixture::Grid grid = TwoPieces(encoding, bigEndian, header64);
          grid.compressor = "vtkZLibDataCompressor";
          grid.zlibBlock = block;
          UnstructuredGrid g;
          KxFRGeometryData geometry;
          ASSERT_TRUE(g.openText(KxString(u"z.vtu"), vtufixture::WriteVtu(grid), &error) &&
                      g.readGeometry(&geometry, &error))
              << Text(error.GetMessage());
          const KxFRNodeGroup& a = *geometry.GetNodeGroup(0);
          const KxFRNodeGroup& b = *want.GetNodeGroup(0);
          ASSERT_EQ(a.GetNumNodes(), b.GetNumNodes());
          EXPECT_EQ(0, std::memcmp(a.GetCoordinates(), b.GetCoordinates(),
                                   sizeof(float) * 3 * size_t(a.GetNumNodes())));
          const KxFRElementGroup& ea = *geometry.GetElementGroup(0);
          const KxFRElementGroup& eb = *want.GetElementGroup(0);
          ASSERT_EQ(ea.m_iConnectivityLength, eb.m_iConnectivityLength);
          for (int i = 0; i < ea.m_iConnectivityLength; i++)
            EXPECT_EQ(ea.GetConnectivityAt(i), eb.GetConnectivityAt(i)) << i;
          KxFRResultData flow;
          ASSERT_TRUE(g.readVectorResult(&flow, 1, &error)) << Text(error.GetMessage());
          const KxFRResultBlock& fa = *flow.GetBlock(0);
          const KxFRResultBlock& fb = *wantFlow.GetBlock(0);
          ASSERT_EQ(fa.m_iNumItems, fb.m_iNumItems);
          EXPECT_EQ(0, std::memcmp(fa.GetValues(), fb.GetValues(),
                                   sizeof(float) * 3 * size_t(fa.m_iNumItems)));
        }
}

TEST(UnstructuredGrid, DamagedZlibBlocksAreRefused)
{
  vtufixture::Grid grid = TwoPieces(Encoding::kAppendedRaw, false, false);
  grid.compressor = "vtkZLibDataCompressor";
  grid.zlibBlock = 16;
  const std::string whole = vtufixture::WriteVtu(grid);
  const size_t data = whole.find("   _") + 4;
  // The first array's header: 1 + 3 blocks of Points... its first block begins after
  // three header words and one size per block.
  uint32_t count = 0;
  std::memcpy(&count, whole.data() + data, 4);
  const size_t firstBlock = data + 4 * (3 + count);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;  // written as a 32-bit word at `at`, or one byte flipped when 0
    const char* message;
  };
  const Case cases[] = {
      {"a block byte changed", firstBlock + 3, 0, "holds a damaged compressed block"},
      {"a block size beyond what its compressed bytes hold", data + 4, 0x7fffffff,
       "has a block larger than its compressed size allows"},
      {"more blocks than the data", data, 0x10000000, "has more blocks than its data"},
      {"a last block larger than the others", data + 8, 17, "has a bad block size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    if (c.value)
      std::memcpy(&bytes[c.at], &c.value, 4);
    else
      bytes[c.at] = char(bytes[c.at] ^ 0x5a);
    UnstructuredGrid g;
    KxError error;
    EXPECT_FALSE(OpenAndReadAll(g, bytes, error));
    EXPECT_NE(Text(error.GetMessage()).find(c.message), std::string::npos)
        << Text(error.GetMessage());
  }
  // Truncated copies fail with a reason, or (past the data) read whole.
  for (Encoding encoding : {Encoding::kBase64, Encoding::kAppendedRaw}) {
    grid.encoding = encoding;
    const std::string file = vtufixture::WriteVtu(grid);
    for (size_t n = 0; n + 1 < file.size(); n += n < 600 ? 1 : 7) {
      UnstructuredGrid g;
      KxError error;
      if (OpenAndReadAll(g, file.substr(0, n), error)) {
        EXPECT_GT(n, file.rfind("</UnstructuredGrid>")) << n;
        continue;
      }
      EXPECT_FALSE(error.GetMessage().IsEmpty()) << n;
    }
  }
}

}  // namespace
