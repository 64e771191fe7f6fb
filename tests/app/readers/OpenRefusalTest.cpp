// A file that does not open is refused with one line that says why: the dialog, the
// command window and standard error show the same line, once, and a command file that
// stops on it ends with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "../AppKxFFixture.h"
#include "../AppRunSupport.h"
#include "../AppTestSupport.h"
#include "KxString.h"
#include "MqMainWindowUILink.h"
#include "MqUILink.h"
#include "RealFiles.h"
#include "common/D3plotFixtureWriter.h"
#include "fekit/StateMeshSupport.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Model.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;

// The window side of the link as a display would have it, with the boxes and the error
// lines it was given kept instead of shown.
class RefusalRecorder : public MqMainWindowUILink {
 public:
  bool CanShowDialog() const override { return true; }
  void ShowMessageBox(bool, const KxString&, const KxString& text) override
  {
    m_boxes.push_back(apptest::Utf8(text));
  }
  void PrintLine(int kind, const KxString& text) override
  {
    if (kind >= 10) m_lines.push_back(apptest::Utf8(text));
  }
  std::vector<std::string> m_boxes;
  std::vector<std::string> m_lines;
};

// A bar of ten hexahedra written by the kit library bound by `bind` as a file of the
// library type.
bool WriteBarModel(const std::string& path, void (*bind)(vdm_DataFun*, void**), int type)
{
  const std::unique_ptr<kittest::ListMesh> mesh(kittest::NewHexBar(10));
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, VIS_CONNECT, mesh->connect);
  vdm_DataFun* df = vdm_DataFunBegin();
  void* lib = nullptr;
  bind(df, &lib);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, path.c_str(), type);
  bool ok = vdm_DataFunError(df) == 0;
  if (ok) {
    vdm_DataFunWriteModel(df, model);
    ok = vdm_DataFunError(df) == 0;
    vdm_DataFunClose(df);
    ok = vdm_DataFunError(df) == 0 && ok;
  }
  bind(nullptr, &lib);
  vdm_DataFunEnd(df);
  vis_ModelEnd(model);
  return ok;
}

void BindNastran(vdm_DataFun* df, void** lib)
{
  if (!df) return vdm_NASLibEnd(static_cast<vdm_NASLib*>(*lib));
  *lib = vdm_NASLibBegin();
  vdm_NASLibDataFun(static_cast<vdm_NASLib*>(*lib), df);
}

void BindAnsys(vdm_DataFun* df, void** lib)
{
  if (!df) return vdm_ANSLibEnd(static_cast<vdm_ANSLib*>(*lib));
  *lib = vdm_ANSLibBegin();
  vdm_ANSLibDataFun(static_cast<vdm_ANSLib*>(*lib), df);
}

// The file cut to `keep` bytes (a negative count keeps all but that many).
void CutFile(const std::string& path, long long keep)
{
  const auto size = static_cast<long long>(std::filesystem::file_size(path));
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(keep < 0 ? size + keep : keep));
}

// A universal file holding one function (dataset 58) and nothing else: in the solvers'
// form, a text header and the values in binary ("58b"), or in the kit's own binary form.
std::string FunctionOnlyUniversalFile(bool kitForm)
{
  std::string values;
  for (int i = 0; i < 20; ++i) {
    const float v = 1.5f * float(i);
    values.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  if (kitForm) {
    std::string bytes = "BUN ";
    const auto word = [&bytes](int v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    word(1);
    word(0);
    word(0);
    word(-1);
    const int64_t length = int64_t(values.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    word(58);
    return bytes + values;
  }
  return "    -1\n    58b     1     1    11        80     0     0     0     0\n"
         "NONE\nNONE\nNONE\nNONE\nNONE\n"
         "    1         0    0         0 NONE           0    0 NONE           0    0\n"
         "    2        10    1  0.00000E+00  1.00000E+00  0.00000E+00\n"
         "    17    0    0    0 NONE                 NONE\n"
         "     0    0    0    0 NONE                 NONE\n"
         "     0    0    0    0 NONE                 NONE\n"
         "     0    0    0    0 NONE                 NONE\n" +
         values + "\n    -1\n";
}

class OpenRefusalTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_previous = App()->GetUILink()->GetWindow();
    App()->GetUILink()->SetWindow(&m_recorder);
  }
  void TearDown() override
  {
    App()->CloseProject();
    App()->GetUILink()->SetWindow(m_previous);
  }
  RefusalRecorder m_recorder;
  MqUILinkWindow* m_previous = nullptr;
};

TEST_F(OpenRefusalTest, EachRefusalIsOneLineWithItsCause)
{
  ScratchFolder folder;
  const std::string op2 = folder.File("cut.op2");
  ASSERT_TRUE(WriteBarModel(op2, BindNastran, 10));
  // Cut inside the last block, past the label and the first blocks' headers.
  CutFile(op2, -40);
  const std::string rst = folder.File("cut.rst");
  ASSERT_TRUE(WriteBarModel(rst, BindAnsys, VDM_ANSLIB_FILETYPE));
  // The file and results headers stay whole; the tables they point at are gone.
  CutFile(rst, 1000);
  const std::string cgns = folder.File("empty.cgns");
  std::ofstream(cgns).close();
  const std::string fil = folder.File("notes.fil");
  std::ofstream(fil) << "These are notes,\nnot an Abaqus results file.\n";
  const std::string functions = folder.File("curves.uff");
  ASSERT_TRUE(apptest::WriteText(functions, FunctionOnlyUniversalFile(false)));
  const std::string kitFunctions = folder.File("curves.bun");
  ASSERT_TRUE(apptest::WriteText(kitFunctions, FunctionOnlyUniversalFile(true)));
  // A case file in the solver's HDF5 form, which holds no sections.
  const std::string h5 = folder.File("flow.cas.h5");
  std::string h5bytes("\x89HDF\r\n\x1a\n", 8);
  h5bytes.append(600, '\0');
  ASSERT_TRUE(apptest::WriteText(h5, h5bytes));
  const std::string kxf = folder.File("plate.kxf");
  ASSERT_TRUE(apptest::WriteText(kxf, apptest::TwoStateKxF()));
  // Formats the FE kit reads and the program does not show, and formats nothing here
  // reads: each is named, with why it does not open.
  const std::string permas = folder.File("frame.dat");
  ASSERT_TRUE(apptest::WriteText(permas,
                                 "$ENTER COMPONENT NAME = FRAME\n  $STRUCTURE\n"
                                 "    $COOR\n      1 0. 0. 0.\n  $END STRUCTURE\n"
                                 "$EXIT COMPONENT\n$FIN\n"));
  const std::string tecplot = folder.File("flow.plt");
  ASSERT_TRUE(apptest::WriteText(tecplot, std::string("#!TDV112") + std::string(64, '\0')));
  const std::string tecplotText = folder.File("flow-text.plt");
  ASSERT_TRUE(apptest::WriteText(tecplotText,
                                 "# written by hand\nTITLE = \"flow\"\n"
                                 "VARIABLES = X, Y\nZONE I=2\n0 0\n1 1\n"));
  const std::string neutral = folder.File("part.pat");
  ASSERT_TRUE(apptest::WriteText(
      neutral,
      "25       0       0       1       0       0       0       0       0\nPART\n"
      "26       0       0       1       1       0       0       0       0\n"
      "01-JAN-24   12:00:00     2.4\n99       0       0       1       0       0"
      "       0       0       0\n"));
  const std::string nodal = folder.File("normals.nod");
  ASSERT_TRUE(apptest::WriteText(nodal,
                                 "KEY\n    1    0   0.000000E+00     0     3\n\n\n"
                                 "       10.9126140E+00-.1825228E+00-.3658157E+00\n"));
  const std::string grid = folder.File("wing.xyz");
  ASSERT_TRUE(apptest::WriteText(grid, "1\n2 2 1\n0 1 0 1\n0 0 1 1\n0 0 0 0\n"));
  const std::string solution = folder.File("wing.q");
  ASSERT_TRUE(apptest::WriteText(solution, "1\n2 2 1\n0.5 0 0 0\n"));
  // The same grid in binary under a name that says nothing: dimensions, then x, y and z as
  // 4-byte floats in the machine's order.
  const std::string binaryGrid = folder.File("wing.bin");
  {
    std::string bytes;
    auto put = [&bytes](const void* v) { bytes.append(static_cast<const char*>(v), 4); };
    for (int32_t d : {2, 2, 1}) put(&d);
    for (float v : {0.f, 1.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 0.f}) put(&v);
    ASSERT_TRUE(apptest::WriteText(binaryGrid, bytes));
  }
  // A time-history file of a crash run beside its animation files: binary, named so.
  const std::string timeHistory = folder.File("crashT01");
  ASSERT_TRUE(apptest::WriteText(
      timeHistory, std::string("\x50\0\0\0TH\x01\x02", 8) + std::string(100, '\x07')));
  const std::string hdf5Head("\x89HDF\r\n\x1a\n", 8);
  const std::string nastranH5 = folder.File("model.h5");
  ASSERT_TRUE(apptest::WriteText(
      nastranH5, hdf5Head + std::string(200, '\0') + "NASTRAN" + std::string(200, '\0')));
  // An OUTPUT2 file in the formatted form: its character set line, then coded records.
  const std::string formatted = folder.File("plate_formatted.op2");
  ASSERT_TRUE(apptest::WriteText(
      formatted,
      "X 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ$/+-()'=.*\"#%&,;:<>?@![]^_\\     02008"
      "0\r\n 62^626N6C^66^GNASTGRAN GFORTG TAPGE IDG CODGE\r\n"));
  const std::string fluentData = folder.File("flow.dat.h5");
  ASSERT_TRUE(apptest::WriteText(fluentData, hdf5Head + std::string(400, '\0')));
  // A d3plot family of an older solver, whose dimension word is 3.
  d3fixture::Model older = d3fixture::Cube();
  older.ndim = 3;
  std::vector<d3fixture::Word> words = d3fixture::Header(older, false);
  d3fixture::Append(words, d3fixture::State(older, 0.5f));
  words.push_back(d3fixture::F(-999999.0));
  ASSERT_TRUE(std::filesystem::create_directory(folder.File("older")));
  const std::string d3plot = folder.File("older/d3plot");
  ASSERT_TRUE(d3fixture::WriteFile(d3plot, d3fixture::Bytes(words, 0, false)));
  const std::string kitOnly = ": read by the FE kit, not shown by this program";

  const struct {
    std::string file;
    int type;  // 0: the type is found from the file
    std::string cause;
  } cases[] = {
      {op2, 0,
       "File ends early at byte " + std::to_string(std::filesystem::file_size(op2)) +
           " inside block "},
      {rst, 0, "File ends early at byte 1000, before "},
      {cgns, 0, "the file is empty"},
      {cgns, 1013, "the file is empty"},
      {fil, 1002, "Not a file of this type"},
      {fil, 0, "not a file of any type this program reads"},
      {folder.File("none.op2"), 1001, "no such file"},
      {functions, 0, "The file holds no model, only function data: dataset 58 (1)"},
      {kitFunctions, 1004, "The file holds no model, only function data: dataset 58 (1)"},
      {h5, 1011, "This reader does not take the HDF5 form of case and data files"},
      {permas, 0, "a PERMAS deck" + kitOnly},
      {tecplot, 0, "a Tecplot file" + kitOnly},
      {tecplotText, 0, "a Tecplot text file, a form nothing here reads"},
      {neutral, 0, "a Patran neutral file" + kitOnly},
      {nodal, 0, "a Patran nodal result file" + kitOnly},
      {grid, 0, "a PLOT3D grid" + kitOnly},
      {solution, 0, "a PLOT3D solution" + kitOnly},
      {binaryGrid, 0, "a PLOT3D grid" + kitOnly},
      {timeHistory, 0,
       "a Radioss time-history file, which nothing here reads (the program reads the run's "
       "animation files)"},
      {nastranH5, 0, "a NASTRAN HDF5 result file, which nothing here reads"},
      {formatted, 0,
       "a NASTRAN OUTPUT2 file in the formatted (text) form, which nothing here reads (the "
       "program reads OUTPUT2 files in the binary form)"},
      {h5, 0, "a Fluent case file in the HDF5 form, which nothing here reads"},
      {fluentData, 0, "a Fluent data file in the HDF5 form, which nothing here reads"},
      {d3plot, 0,
       "a d3plot family of an older solver (dimension word 3), which the direct reader opens "
       "after the command \"internal lsdyna legacy on\""},
  };
  std::vector<std::remove_cv_t<std::remove_reference_t<decltype(cases[0])>>> rows(std::begin(cases),
                                                                                  std::end(cases));
  // The real PLOT3D files whose names say nothing of the format: a big-endian grid and its
  // solution, which carries bytes behind its values.
  for (const char* name : {"bluntfinxyz.bin", "bluntfinq.bin"}) {
    const std::string path = realfiles::Folder("plot3d") + name;
    if (realfiles::Exists(path))
      rows.push_back(
          {path, 0, std::string(name[8] == 'x' ? "a PLOT3D grid" : "a PLOT3D solution") + kitOnly});
  }
  // An ANSYS input whose mesh is made by meshing commands the reader does not run.
  const std::string vm273 = realfiles::Folder("ansys_cdb") + "vm273.dat";
  if (realfiles::Exists(vm273))
    rows.push_back({vm273, 0,
                    "the mesh is built by commands this reader does not run (VMESH at line 36): "
                    "NSEL at line 38 has nothing to select"});
  for (const auto& c : rows) {
    // Without a project the file's "database add" refuses it; with one, the trial that
    // keeps the project does.
    for (const bool withProject : {false, true}) {
      SCOPED_TRACE(c.file + " type " + std::to_string(c.type) +
                   (withProject ? " with a project" : ""));
      App()->CloseProject();
      if (withProject) ASSERT_TRUE(App()->OpenFile(Kx(kxf), 0));
      m_recorder.m_boxes.clear();
      m_recorder.m_lines.clear();
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(App()->OpenFile(Kx(c.file), c.type));
      const std::string err = ::testing::internal::GetCapturedStderr();
      const std::string line = "database add: Cannot open " + c.file + ": " + c.cause;
      ASSERT_EQ(1u, m_recorder.m_boxes.size()) << err;
      const std::string& box = m_recorder.m_boxes[0];
      EXPECT_EQ(0u, box.rfind(line, 0)) << box;
      EXPECT_EQ(std::string::npos, box.find('\n')) << box;
      ASSERT_EQ(1u, m_recorder.m_lines.size()) << err;
      EXPECT_EQ(box, m_recorder.m_lines[0]);
      EXPECT_EQ(box + "\n", err);
    }
  }
}

// A model written as Abaqus or ANSYS input keeps the title of the NASTRAN model it came
// from: the deck opens as what its keywords say.
TEST_F(OpenRefusalTest, DecksTitledAfterAnotherSolverOpenAsTheirKeywordsSay)
{
  ScratchFolder folder;
  const std::string abaqus = folder.File("job.inp");
  ASSERT_TRUE(apptest::WriteText(
      abaqus,
      "*HEADING\nMSC.Nastran job\n*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n"
      "3, 1., 1., 0.\n4, 0., 1., 0.\n*ELEMENT, TYPE=S4, ELSET=PLATE\n1, 1, 2, 3, 4\n"
      "*SHELL SECTION, ELSET=PLATE, MATERIAL=STEEL\n0.1\n*MATERIAL, NAME=STEEL\n"
      "*ELASTIC\n2.1e11, 0.3\n"));
  const std::string ansys = folder.File("job.cdb");
  ASSERT_TRUE(
      apptest::WriteText(ansys,
                         "/TITLE,MSC.Nastran job\n/PREP7\nET,1,181\nN,1,0.,0.,0.\nN,2,1.,0.,0.\n"
                         "N,3,1.,1.,0.\nN,4,0.,1.,0.\nE,1,2,3,4\nFINISH\n"));
  for (const std::string& deck : {abaqus, ansys}) {
    SCOPED_TRACE(deck);
    App()->CloseProject();
    m_recorder.m_boxes.clear();
    EXPECT_TRUE(App()->OpenFile(Kx(deck), 0));
    EXPECT_TRUE(m_recorder.m_boxes.empty()) << m_recorder.m_boxes.front();
  }
}

// Damaged copies of files of each kind: the line says where a cut file ends and in which
// block, table or dataset, or the cause the reader's code states, as the reader put it.
TEST_F(OpenRefusalTest, DamagedCopiesSayWhereTheyEnd)
{
  ScratchFolder folder;
  const std::string text = apptest::TwoStateKxF();
  std::string newer = text;
  newer.replace(0, 9, "*KxF-3.00");
  const struct {
    std::string source;  // empty: the bytes below
    std::string bytes;
    std::string name;
    long long keep;
    std::string cause;
  } cases[] = {
      {std::string(PxTestSourceDir()) + "/tests/data/kxf/grid.kxf", "", "grid.kxf", 1000,
       "The file ends at byte 1000 inside block *ELEMENTS, ID 2"},
      {"", text, "elements.kxf", 100, "The file ends at line 13 inside block *ELEMENTS, ID 2"},
      {"", text, "nodes.kxf", 40, "The file ends at line 6 inside block *NODES, ID 1"},
      {"", text, "directive.kxf", 130, "The file ends at line 16 inside block *ELEMENTS, ID 2"},
      {"", newer, "newer.kxf", -1,
       "The KxF file uses a newer version of the KxF format than this program supports"},
      {realfiles::Folder("nastran_op2") + "static_elements.op2", "", "head.op2", 16060,
       "File ends early at byte 16060 inside the head of the block at byte 16036"},
      {realfiles::Folder("nastran_op2") + "static_elements.op2", "", "name.op2", 16219,
       "File ends early at byte 16219 inside the head of block OQG1"},
      {realfiles::Folder("nastran_op2") + "static_elements.op2", "", "table.op2", 20000,
       "File ends early at byte 20000 inside block OQMG1"},
      {realfiles::Folder("lsdyna_d3plot") + "simple_d3plot/d3plot", "", "d3plot", 38502,
       "File d3plot ends early at byte 38502 inside the geometry"},
      {realfiles::Folder("ansys_rst") + "hex_201.rst", "", "hex.rst", 78643,
       "File ends early at byte 78643, before the geometry (at byte 282272)"},
      {realfiles::Folder("ansys_rst") + "hex_201.rst", "", "nodes.rst", 287047,
       "File ends early at byte 287047 inside the location of node 95 of 321"},
      {realfiles::Folder("ansys_rst") + "hex_201.rst", "", "elements.rst", 302776,
       "File ends early at byte 302776 inside the description of element 33 of 40"},
      {realfiles::Folder("ideas_unv") + "mesh.unv", "", "mesh.unv", 3789,
       "Read: the file ends at byte 3789 inside dataset 2412"},
      {realfiles::Folder("ansys_rst") + "beam44.rst", "", "set.rst", 109000,
       "File ends early at byte 109000 inside record NSL of result set 1 of 1"},
      {realfiles::Folder("ansys_cdb") + "all_solid_cells.cdb", "", "eblock.cdb", 5033,
       "The file ends at line 64 inside the EBLOCK of line 60"},
      {realfiles::Folder("ansys_cdb") + "mixed_missing_midside.cdb", "", "record.cdb", 63728,
       "The file ends at line 717 inside the EBLOCK of line 624"},
      {realfiles::Folder("nastran_xdb") + "bar1.xdb", "", "bar1.xdb", 110592,
       "File ends early at byte 110592, before page 39 (at byte 155648) of table CBAR"},
      {realfiles::Folder("nastran_xdb") + "bar1.xdb", "", "short.xdb", 327676,
       "File ends early at byte 327676, inside page 80 (at byte 323584)"},
      {realfiles::Folder("nastran_op2") + "static_elements.op2", "", "label.op2", 100,
       "File ends early at byte 100 inside the label records at its start"},
      {realfiles::Folder("nastran_op2") + "static_elements.op2", "", "model.op2", 3100,
       "No nodes or elements defined; the file ends at byte 3100 after block CASECC without its "
       "end-of-data mark"},
      {realfiles::Folder("ideas_unv") + "Sample_UFF58b_bin.uff", "", "functions.uff", 100000,
       "Read: the file ends at byte 100000 inside dataset 58"},
      {realfiles::Folder("ideas_unv") + "mesh.unv", "", "element.unv", 13264,
       "Read: the file ends at byte 13264 inside dataset 2412"},
      {realfiles::Folder("fluent") + "elbow.msh", "", "declared.msh", 1152,
       "File ends early at byte 1152: section 13 declares 1454 faces"},
      {realfiles::Folder("abaqus_fil") + "quad_CPE4.fil", "", "model.fil", 680,
       "File ends early at byte 680 inside record 1940"},
      {realfiles::Folder("abaqus_fil") + "quad_CPE4.fil", "", "output.fil", 1701,
       "File ends early at byte 1701 inside record 21, in element output"},
      {realfiles::Folder("abaqus_fil") + "tri_CPS3.fil", "", "increment.fil", 2041,
       "File ends early at byte 2041 inside record 101, in node output"},
      {realfiles::Folder("fluent") + "elbow.msh", "", "nodes.msh", 6422,
       "File ends early at byte 6422 inside section 10"},
      {realfiles::Folder("fluent") + "elbow.msh", "", "faces.msh", 16057,
       "File ends early at byte 16057 inside section 13 (zone 3)"},
      {realfiles::Folder("nastran_bdf") + "bar1.dat", "", "grid.dat", 565,
       "The file ends at line 23 inside a GRID card"},
      {realfiles::Folder("nastran_bdf") + "sdr11se_s2dclg.bdf", "", "large.bdf", 3226,
       "The file ends at line 96 inside a GRID card"},
      {realfiles::Folder("nastran_bdf") + "sdr11se_s2dclg.bdf", "", "bar.bdf", 8067,
       "The file ends at line 162 inside a CBAR card"},
      {realfiles::Folder("nastran_bdf") + "static_elements.bdf", "", "control.bdf", 544,
       "No nodes or elements defined; the file ends at line 23 without ENDDATA"},
      {realfiles::Folder("abaqus_inp") + "in.inp", "", "nodes.inp", 5405,
       "The file ends at line 127 inside the data of *NODE"},
      {realfiles::Folder("abaqus_inp") + "test_bracket.inp", "", "elements.inp", 15989,
       "The file ends at line 452 inside the data of *ELEMENT"},
      {realfiles::Folder("abaqus_inp") + "quad_CPE4H.inp", "", "keyword.inp", 793,
       "The file ends at line 42 inside the keyword line *MATERIAL"},
      {realfiles::Folder("cgns") + "cgnslib_vers-3000.cgns", "", "hdf5.cgns", 77536,
       "File ends early at byte 77536, where the file's own header says it holds 387681 bytes; "
       "CGNS Error: cgio_open_file:File-open error"},
      {realfiles::Folder("cgns") + "sqnz_s.adf.cgns", "", "adf.cgns", 501760,
       "File ends early at byte 501760, where the file's own header says its data ends at byte "
       "1002310; CGNS Error: cgio_children_ids:ADF 15: FREAD error."},
      {realfiles::Folder("abaqus_inp") + "tri_CPS3.inp", "", "nomesh.inp", 312,
       "No nodes or elements defined; the file ends at line 19 inside the data of *NODE"},
      // cut before the mesh where the last line may be whole: where the file ends
      {realfiles::Folder("abaqus_inp") + "force_cquad4.inp", "", "heading.inp", 137,
       "No nodes or elements defined; the file ends at line 6 (byte 137)"},
      {realfiles::Folder("ansys_cdb") + "TetBeam.cdb", "", "head.cdb", 131,
       "No nodes or elements defined; the file ends at line 4 (byte 131)"},
      {realfiles::Folder("femap_neu") + "f16-aero.neu", "", "head.neu", 36,
       "No nodes or elements defined; the file ends at line 5 (byte 36)"},
      {realfiles::Folder("ideas_unv") + "2411_and_2414.uff", "", "head.uff", 407,
       "No nodes or elements defined; the file ends at line 10 (byte 407)"},
      {realfiles::Folder("ideas_unv") + "Cylinder_with_Groups.unv", "", "groups.unv", 246655,
       "Read Permanent group: the file ends at byte 246655 inside dataset 2467, line 4751"},
      {realfiles::Folder("nastran_bdf") + "cquad4_pcomp.bdf", "", "force.bdf", 1924,
       "Undefined grid, FORCE= 0, line= 66, field= 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(c.name);
    if (c.source.empty()) {
      ASSERT_TRUE(apptest::WriteText(path, c.bytes));
      if (c.keep > 0) CutFile(path, c.keep);
    } else {
      if (!std::filesystem::exists(c.source)) continue;
      std::filesystem::copy_file(c.source, path);
      std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
      CutFile(path, c.keep);
    }
    App()->CloseProject();
    m_recorder.m_boxes.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(App()->OpenFile(Kx(path), 0));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(1u, m_recorder.m_boxes.size()) << err;
    EXPECT_EQ(m_recorder.m_boxes[0], "database add: Cannot open " + path + ": " + c.cause);
  }
}

// Cut copies of the KxF files the program writes of a real result, binary and text, are
// refused at the add with where they end and in which block (the text one was added and
// failed later for want of states); function values cut short behind a mesh added before
// say where the file ends.
TEST_F(OpenRefusalTest, CutCopiesOfWrittenFilesAndBehindAMeshSayWhereTheyEnd)
{
  const std::string rst = realfiles::Folder("ansys_rst") + "hex_201.rst";
  const std::string mesh = realfiles::Folder("ideas_unv") + "mesh.unv";
  const std::string functions = realfiles::Folder("ideas_unv") + "Sample_UFF58b_bin.uff";
  if (!std::filesystem::exists(rst) || !std::filesystem::exists(mesh)) GTEST_SKIP();
  ScratchFolder folder;
  const std::string bin = folder.File("hex.kxf"), text = folder.File("hexa.kxf");
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + rst));
  ASSERT_EQ(256, Run("case database hex_201.rst"));
  ASSERT_EQ(256, Run("export datamodelkxf " + bin + ", 1, bin"));
  ASSERT_EQ(256, Run("export datamodelkxf " + text + ", 1, asc"));
  const long long binsize = static_cast<long long>(std::filesystem::file_size(bin));
  CutFile(bin, binsize - 100);
  CutFile(text, 100000);
  std::ifstream in(text, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const long long line = std::count(kept.begin(), kept.end(), '\n') + 1;
  const struct {
    std::string path;
    std::string first;  // a file added before, or empty
    std::string cause;  // the start of the line
  } cases[] = {
      {bin, "", "The file ends at byte " + std::to_string(binsize - 100) + " inside block *"},
      {text, "", "The file ends at line " + std::to_string(line) + " inside block *RESULTS, ID "},
      {folder.File("functions.uff"), mesh, "Read: the file ends at byte 100000 inside dataset 58"},
  };
  std::filesystem::copy_file(functions, folder.File("functions.uff"));
  std::filesystem::permissions(folder.File("functions.uff"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  CutFile(folder.File("functions.uff"), 100000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    App()->CloseProject();
    if (!c.first.empty()) ASSERT_TRUE(App()->OpenFile(Kx(c.first), 0));
    m_recorder.m_boxes.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(App()->OpenFile(Kx(c.path), 0));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(1u, m_recorder.m_boxes.size()) << err;
    const std::string head = "database add: Cannot open " + c.path + ": ";
    EXPECT_EQ(m_recorder.m_boxes[0].rfind(head + c.cause, 0), 0u) << m_recorder.m_boxes[0];
  }
}

// A deck whose last line is whole but has no line end, as hand-written decks often
// are, opens as before.
TEST_F(OpenRefusalTest, ADeckEndingOnAWholeLineWithoutLineEndOpens)
{
  ScratchFolder folder;
  for (const char* name : {"nastran_bdf/bar1.dat", "abaqus_inp/quad_CPE4.inp"}) {
    SCOPED_TRACE(name);
    const std::string source = realfiles::Folder("") + name;
    if (!std::filesystem::exists(source)) continue;
    std::ifstream in(source, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string path = folder.File(std::filesystem::path(name).filename().string());
    ASSERT_TRUE(apptest::WriteText(path, text));
    App()->CloseProject();
    m_recorder.m_boxes.clear();
    EXPECT_TRUE(App()->OpenFile(Kx(path), 0));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
  }
}

// Damaged copies of real decks on the program's road: a run of zero bytes inside a line, a
// card name that a longer id ran into, a property card whose id changed and a deck cut
// between two cards. The first two opened with a card or a line left out, unsaid; the
// others open, and say what may be wrong. A comment with letters of UTF-8 opens as it is.
TEST(OpenRefusalRun, DamagedDeckCopiesAreRefusedOrWarnedWithTheirLine)
{
  const struct {
    const char* source;  // below the real-data folder
    long long at;        // where the damage starts
    std::string bytes;   // what replaces the bytes from there (empty: the copy is cut there)
    int status;          // of the run
    std::string line;    // what the run says (the folder of the copy left out)
  } cases[] = {
      {"nastran_bdf/bar1.dat", 645, std::string(16, '\0'), 1,
       "Cannot open bar1.dat: Zero byte in a line of text, line= 26\n"},
      {"abaqus_inp/in.inp", 16633, std::string(16, '\0'), 1,
       "Cannot open in.inp: Zero byte in a line of text, line= 378\n"},
      // (the card's own line, not its continuation's)
      {"nastran_bdf/9zk6b5uuo.bdf", 21877, "999999999", 1,
       "Cannot open 9zk6b5uuo.bdf: Not a card name, CTETRA 9, line= 271\n"},
      {"nastran_bdf/bar1.dat", 866, "0", 0,
       "Element 1 names property 1, which no card defines (3 elements name such properties)"},
      {"nastran_bdf/bar1.dat", 703, "", 0,
       "The deck ends at line 27 without ENDDATA: it may be cut short"},
      // An Abaqus deck cut inside its part (element 391's last node cut to "1"): it opened as
      // a whole shorter model, unsaid.
      {"abaqus_inp/test_bracket.inp", 20710, "", 0,
       "The deck ends at line 701 (a line without its line end) inside *PART of line 2 without "
       "*END PART: it may be cut short"},
      // Its only element block made of a type the reader does not know: refused without it.
      {"abaqus_inp/quad_CPE4.inp", 359, "XYZ4", 1,
       "Cannot open quad_CPE4.inp: No element of a known type is left: element type of no kind "
       "the reader knows passed over, XYZ4, line= 21 (1 such elements)\n"},
      // Set 6 placed at set 5's position (91620, little endian): mode 5 was shown twice.
      {"ansys_rst/hex_201.rst", 2264, std::string("\xe4\x65\x01\x00", 4), 1,
       "Cannot open hex_201.rst: The DSI record at byte 2236 places set 6 (its word at byte "
       "2264) at word 91620, not after set 5 (word 91620)\n"},
      // The second element number made the first's (21): its results moved.
      {"ansys_rst/hex_201.rst", 2076, std::string("\x15\x00\x00\x00", 4), 1,
       "Cannot open hex_201.rst: The ELM record at byte 2064: entry 2 of 40 holds 21, a number "
       "an earlier entry holds\n"},
      // (letters of UTF-8 in a comment the text test reads are text, as in a title)
      {"nastran_bdf/bar1.dat", 5, "D\xc3\xa4t", 0, "Database set to \"bar1.dat\""},
      // The presence mask of element 80's packed index record cleared: it read as having no
      // results.
      {"ansys_rst/file.rth", 602084, std::string(4, '\0'), 1,
       "Cannot open file.rth: The index record of element 80 of 450 (record ESL) of result set 1 "
       "of 1 at byte 602072 cannot be read: its length word, flags and packed values do not "
       "agree\n"},
      // A strain table's element type (its IDENT word at byte 349464) made 38 where its
      // entries are of tetrahedra: every strain read 0.
      {"nastran_op2/hm14.op2", 349464, std::string("\x26\x00\x00\x00", 4), 0,
       "Table OES1X: the IDENT record at byte 349416 (subcase 1) gives element type 38, and its "
       "first entry names element 1161, a CTETRA, which is not of that type: the table is passed "
       "over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string source = realfiles::Folder("") + c.source;
    if (!std::filesystem::exists(source)) continue;
    std::ifstream in(source, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LE(static_cast<size_t>(c.at) + c.bytes.size(), text.size());
    if (c.bytes.empty())
      text.resize(static_cast<size_t>(c.at));
    else
      text.replace(static_cast<size_t>(c.at), c.bytes.size(), c.bytes);
    ScratchFolder folder;
    const std::string name = std::filesystem::path(c.source).filename().string();
    ASSERT_TRUE(apptest::WriteText(folder.File(name), text));
    const apptest::Outcome run = apptest::RunCommandFile(
        folder, "project new\ndatabase add " + name + "\ncase database " + name + "\n");
    EXPECT_EQ(c.status, run.status) << run.out << run.err;
    std::string said = run.out + run.err;
    for (size_t at = said.find(folder.File("")); at != std::string::npos;
         at = said.find(folder.File("")))
      said.erase(at, folder.File("").size());
    EXPECT_TRUE(apptest::Has(said, c.line)) << said;
  }
}

TEST(OpenRefusalRun, ACommandFileStopsOnTheRefusalWithItsLine)
{
  ScratchFolder folder;
  std::ofstream(folder.File("empty.cgns")).close();
  const apptest::Outcome run =
      apptest::RunCommandFile(folder, "project new\ndatabase add empty.cgns\nproject new\n");
  EXPECT_EQ(1, run.status) << run.out << run.err;
  EXPECT_TRUE(
      apptest::Has(run.err, "Cannot open " + folder.File("empty.cgns") + ": the file is empty\n"))
      << run.err;
  EXPECT_FALSE(apptest::Has(run.err, "File open error")) << run.err;
}

}  // namespace
