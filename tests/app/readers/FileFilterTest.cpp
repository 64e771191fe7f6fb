// The file dialogs' filters offer every extension under which the readers take a file by
// its content: a sample of each format is written (or copied from a solver-written file)
// under each extension its solvers use, recognised by the data manager as the reader's,
// and the reader's filter lists the extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../AppTestSupport.h"
#include "KxArray.h"
#include "KxDataInterface.h"
#include "KxPyxantAPIInstance.h"
#include "KxQString.h"
#include "MqApplication.h"
#include "RealFiles.h"

namespace {

using apptest::Kx;

const char* const kFilterFluentMesh = "(0 \"fluent mesh\")\n(2 3)\n(10 (0 1 4 0))\n";
const char* const kFilterUniversal = "    -1\n   164\n         1  SI - mks (Newton)  2\n    -1\n";
const char* const kFilterFemap = "   -1\n   100\n<NULL>\n";
const char* const kFilterAbaqusDeck = "*HEADING\nbar\n*NODE\n1, 0., 0., 0.\n";
const char* const kFilterNastranDeck = "BEGIN BULK\nGRID,1,,0.,0.,0.\nENDDATA\n";

class FileFilters : public apptest::AppTest {};

TEST_F(FileFilters, EveryExtensionTheReadersTakeIsListed)
{
  apptest::ScratchFolder folder;
  // Samples in text, and solver-written files for the binary formats.
  const struct {
    int type;
    const char* extension;
    const char* text;  // null: copy of the solver-written file
    const char* real;
  } rows[] = {
      {1011, "cas", kFilterFluentMesh, nullptr},
      {1011, "dat", kFilterFluentMesh, nullptr},
      {1011, "msh", kFilterFluentMesh, nullptr},
      {1004, "unv", kFilterUniversal, nullptr},
      {1004, "univ", kFilterUniversal, nullptr},
      {1004, "uff", kFilterUniversal, nullptr},
      {1019, "neu", kFilterFemap, nullptr},
      {1014, "inp", kFilterAbaqusDeck, nullptr},
      {1006, "bdf", kFilterNastranDeck, nullptr},
      {1006, "dat", kFilterNastranDeck, nullptr},
      {1013, "cgns", nullptr, "cgns/cgnslib_vers-3000.cgns"},
      {1001, "op2", nullptr, "nastran_op2/hm14.op2"},
      {1002, "fil", nullptr, "abaqus_fil/quad_CPE4.fil"},
      {1003, "rst", nullptr, "ansys_rst/link1.rst"},
      {1003, "rth", nullptr, "ansys_rst/file.rth"},
  };
  KxDataInterfaceDirectory* directory = KxAPIGetDataInterfaceDirectory();
  ASSERT_NE(nullptr, directory);
  const std::string all = KxQToQString(App()->GetFileFilter()).toStdString();
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + " *." + row.extension);
    const std::string sample = folder.File(std::string("sample.") + row.extension);
    if (row.text) {
      std::ofstream(sample) << row.text;
    } else {
      const std::string real = realfiles::Folder("") + row.real;
      if (!realfiles::Exists(real)) continue;
      std::filesystem::copy_file(real, sample, std::filesystem::copy_options::overwrite_existing);
    }
    KxStringArray names;
    names.Add(Kx(sample));
    EXPECT_EQ(row.type, directory->GetInterfaceType(names));
    KxDataInterface* reader = directory->FindInterface(row.type);
    ASSERT_NE(nullptr, reader);
    const std::string filter = KxQToQString(reader->GetFileFilter().GetFilter()).toStdString();
    const std::string pattern = std::string("*.") + row.extension;
    bool listed = false;
    for (size_t at = filter.find(pattern); at != std::string::npos && !listed;
         at = filter.find(pattern, at + 1)) {
      const size_t end = at + pattern.size();
      listed = end == filter.size() || filter[end] == ';' || filter[end] == ' ';
    }
    EXPECT_TRUE(listed) << filter;
    EXPECT_NE(std::string::npos, all.find(pattern)) << all;
  }
}

}  // namespace
