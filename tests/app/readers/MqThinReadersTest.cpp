// The thin kit readers: their descriptions, the opening with the kit library of their
// type's row (the tests' exchange library put into a row), the recognition of byte
// fixtures written here, and every solver file of the real-file folders taken by its own
// reader through the data manager's detection in registration order.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxFRoundTripCheck.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxElementType.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFEMReader.h"
#include "MqABAFILReader.h"
#include "MqABAInputFileReader.h"
#include "MqABAODBReader.h"
#include "MqANSInputFileReader.h"
#include "MqANSYSReader.h"
#include "MqCGNSReader.h"
#include "MqFLUMeshFileReader.h"
#include "MqFLUMeshMultiFileReader.h"
#include "MqFemapReader.h"
#include "MqIDEASUNVReader.h"
#include "MqLSDYNAReader.h"
#include "MqMARCReaderVdm.h"
#include "MqNASFilReader.h"
#include "MqNastranReader.h"
#include "MqNastranXdbReader.h"
#include "MqReaderRegistration.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "RealFiles.h"
#include "../AppTestSupport.h"
#include "FileBytes.h"
#include "VdmBlockModel.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/Op2Fixture.h"
#include "fekit/KitTestLibrary.h"
#include "KitReaderHostFixture.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;

// One reader of the table the tests loop over. The tests find a row by its name, build the reader
// with make, and use the library type as the key of the row in MqVdmLibraryBindings that supplies
// the library.
struct ThinRow {
  const char* name;
  // Returns a reader made with new and owned by the caller; the tests put it into a unique_ptr at
  // once.
  std::function<MqVdmReader*()> make;
  // The order is fixed by the description test: name, key, description, file filter. Swapping two
  // texts in a row makes that test compare the wrong fields.
  const char16_t* texts[4];
  // The type under which ExchangeRow and EmptiedRow replace the binding for this reader, so it
  // must be the type the reader looks up in Init. With another number the open would not meet the
  // library the test put in.
  int libraryType;
};

// The table is built on the first call and lives until the program ends, so ThinRowOf can hand out
// references into it and callers may keep the name pointers.
const std::vector<ThinRow>& ThinRows()
{
  static const std::vector<ThinRow> rows = {
      {"nastran",
       [] { return new MqNastranReader; },
       {u"NASTRAN", u"NAS", u"NASTRAN OUTPUT2", u"*.op2"},
       10},
      {"xdb",
       [] { return new MqNastranXdbReader; },
       {u"NASTRAN XDB", u"XDB", u"NASTRAN XDB", u"*.xdb"},
       33},
      {"abafil",
       [] { return new MqABAFILReader; },
       {u"ABAQUS FIL", u"aba", u"ABAQUS Binary Result File", u"*.fil"},
       9},
      {"odb",
       [] { return new MqABAODBReader; },
       {u"ABAQUS ODB", u"odb", u"ABAQUS ODB File", u"*.odb"},
       8},
      {"cgns",
       [] { return new MqCGNSReader; },
       {u"CGNS File", u"CGNS", u"CGNS File", u"*.cgns"},
       26},
      {"ansys",
       [] { return new MqANSYSReader; },
       {u"ANSYS", u"ans", u"ANSYS Binary Result File", u"*.rst;*.rth;*.rfl"},
       16},
      {"femap",
       [] { return new MqFemapReader; },
       {u"FEMAP Neutral File", u"fem", u"Femap File", u"*.neu"},
       37},
      {"ideas",
       [] { return new MqIDEASUNVReader; },
       {u"IDEAS Universal File", u"unv", u"IDEAS Universal File", u"*.unv;*.univ;*.uff"},
       14},
      {"nasbulk",
       [] { return new MqNASFilReader; },
       {u"NASTRAN Bulk", u"dat", u"NASTRAN Bulk Data File", u"*.dat;*.bdf"},
       18},
      {"fluent",
       [] { return new MqFLUMeshFileReader; },
       {u"FLUENT Mesh File", u"MSH", u"FLUENT Mesh File", u"*.cas;*.dat;*.msh"},
       21},
      {"abainp",
       [] { return new MqABAInputFileReader; },
       {u"ABAQUS Input File", u"ABAINP", u"ABAQUS Input File", u"*.inp"},
       13},
      {"cdb",
       [] { return new MqANSInputFileReader; },
       {u"ANSYS CDB File", u"CDB", u"ANSYS CDB File", u"*.cdb"},
       22},
      {"lsdyna",
       [] { return new MqLSDYNAReader; },
       {u"LS-DYNA", u"dyn", u"LS-DYNA state database", u"d3plot; *.ptf"},
       7},
      {"marc",
       [] { return new MqMARCReaderVdm; },
       {u"MSC/Marc Post File", u"marc", u"MSC/Marc Post File", u"*.t16;*.t19"},
       27},
  };
  return rows;
}

// Counts the entries of the process's descriptor folder. The number includes "." and ".." and the
// descriptor opendir itself holds, so with three files open it is 3 + 2 + 1 = 6. That surplus is
// the same on each call, which is why callers compare two counts and never read one by itself.
// Where the folder cannot be opened both counts are -1 and the comparison says nothing.
int OpenDescriptors()
{
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// Packs paths into the array type that Init and IsKnownDatabaseType take, in the order given. The
// order matters to the readers that look at the first name alone.
KxStringArray Names(std::initializer_list<std::string> paths)
{
  KxStringArray names;
  for (const std::string& p : paths) names.Add(Kx(p));
  return names;
}

// Writes in binary mode, so line ends and NUL bytes reach the disk unchanged, and truncates a file
// already there, which lets tests reuse one path. The assertion returns from this helper alone:
// the calling test is marked as failed but goes on.
void WriteBytes(const std::string& path, const std::string& bytes)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The tests' exchange library in a row for the scope.
class ExchangeRow {
 public:
  // Puts the exchange library under the given type, so a reader of that type opens an exchange
  // file whatever format it is meant for. The old row is copied by value before Set overwrites it;
  // when Find gives null, m_before stays as default-constructed and the destructor sets that.
  explicit ExchangeRow(int type) : m_type(type)
  {
    // A row the registration filled is put back afterwards.
    if (const MqVdmLibraryBinding* before = MqVdmLibraryBindings::Find(type)) m_before = *before;
    MqVdmLibraryBinding b;
    // The binding passes the library as an untyped pointer. What create returns comes back to bind
    // and end, so all three must agree on KitTestLibrary as the real type behind it.
    b.create = [] { return static_cast<void*>(kittest::KitTestLibraryBegin()); };
    b.bind = [](void* lib, vdm_DataFun* df) {
      kittest::KitExchangeLibraryDataFun(static_cast<kittest::KitTestLibrary*>(lib), df);
    };
    b.end = [](void* lib) {
      kittest::KitTestLibraryEnd(static_cast<kittest::KitTestLibrary*>(lib));
    };
    MqVdmLibraryBindings::Set(type, b);
  }
  // Restoring at scope end relies on nesting: two rows of the same type must be destroyed in the
  // reverse order of their making, as C++ does for locals. Otherwise the older saved row would be
  // overwritten by the younger one.
  ~ExchangeRow() { MqVdmLibraryBindings::Set(m_type, m_before); }

 private:
  int m_type;
  MqVdmLibraryBinding m_before;
};

// A row emptied for the scope, as it is before its library is registered.
class EmptiedRow {
 public:
  explicit EmptiedRow(int type) : m_type(type)
  {
    // The copy has to be taken before Clear, since afterwards the row has nothing left to restore.
    if (const MqVdmLibraryBinding* before = MqVdmLibraryBindings::Find(type)) m_before = *before;
    MqVdmLibraryBindings::Clear(type);
  }
  ~EmptiedRow() { MqVdmLibraryBindings::Set(m_type, m_before); }

 private:
  int m_type;
  MqVdmLibraryBinding m_before;
};

// Compares each reader with its own base class: the four texts must be the row's, while the three
// flags must stay what the generic reader gives. A reader that fills its info from scratch and
// forgets the generic part fails here.
TEST(MqThinReaders, EveryMemberDescribesItselfOverTheGenericFlags)
{
  for (const ThinRow& row : ThinRows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<MqVdmReader> reader(row.make());
    KxFEMReaderInfo generic, info;
    // The qualified name calls the base version on the same object and bypasses the override,
    // giving the generic values to compare with.
    ASSERT_TRUE(reader->MqVdmReader::GetReaderInfo(generic));
    // A value that differs from the expected 9 is put in first, so the check below passes when the
    // reader writes the field and not when it leaves it alone.
    info.m_iSecondInteger = 77;
    ASSERT_TRUE(reader->GetReaderInfo(info));
    EXPECT_EQ(info.m_sName, KxString(row.texts[0]));
    EXPECT_EQ(info.m_sKey, KxString(row.texts[1]));
    EXPECT_EQ(info.m_sDescription, KxString(row.texts[2]));
    EXPECT_EQ(info.m_sFileFilter, KxString(row.texts[3]));
    EXPECT_EQ(info.m_bQueryByReader, generic.m_bQueryByReader);
    EXPECT_EQ(info.m_bElementNodeMapping, generic.m_bElementNodeMapping);
    EXPECT_EQ(info.m_bFlag1, generic.m_bFlag1);
    EXPECT_EQ(info.m_iFirstInteger, 0);
    EXPECT_EQ(info.m_iSecondInteger, 9);
    // A prototype must produce an instance of its own class. For the Fluent row this holds while
    // the multi-file switch is off, because CreateInstance gives the folder reader otherwise; the
    // Fluent folder test therefore turns the switch off again as soon as it has its instance.
    std::unique_ptr<KxFEMReader> instance(reader->CreateInstance());
    ASSERT_NE(instance, nullptr);
    // typeid gives the dynamic type for a reference to a polymorphic class, so comparing through
    // the base references compares the real classes of both objects.
    const KxFEMReader& made = *instance;
    const KxFEMReader& original = *reader;
    EXPECT_EQ(typeid(made), typeid(original));
  }
}

// Takes each reader through three openings: with its row emptied (error 2002), with the exchange
// library in the row (the open succeeds and metadata can be read), and with a file that is not
// there. The last must give 1104 on the reader and a cause with the same code beneath it.
TEST(MqThinReaders, InitOpensWithTheLibraryOfItsRowAndChainsItsFailures)
{
  const std::string road = std::string(PX_SOURCE_DIR) + "/tests/data/kit/road.exf";
  ScratchFolder folder;
  // A name in a scratch folder in which this test writes nothing, so the file cannot exist.
  const std::string missing = folder.Path() + "/missing.exf";
  // The ODB reader opens only where the ODB API's libraries are found.
  apptest::OdbApiLibraries odbApi;
  for (const ThinRow& row : ThinRows()) {
    SCOPED_TRACE(row.name);
    {
      // An empty row: nothing reads the format yet.
      EmptiedRow empty(row.libraryType);
      std::unique_ptr<MqVdmReader> reader(row.make());
      EXPECT_FALSE(reader->Init(Names({road}), nullptr));
      EXPECT_EQ(reader->GetErrorCode(), 2002);
    }
    // Made after the emptied row's scope has closed, so the binding it saves is the one from
    // before the test and not the emptied one.
    ExchangeRow bound(row.libraryType);
    {
      std::unique_ptr<MqVdmReader> reader(row.make());
      ASSERT_TRUE(reader->Init(Names({road}), nullptr))
          << apptest::Utf8(reader->GetErrorRecord()->GetMessage());
      KxFRMetaData meta;
      EXPECT_TRUE(reader->GetMetaData(meta, nullptr));
    }
    {
      std::unique_ptr<MqVdmReader> reader(row.make());
      EXPECT_FALSE(reader->Init(Names({missing}), nullptr));
      const KxError* error = reader->GetErrorRecord();
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->GetCode(), 1104);
      ASSERT_NE(error->GetCause(), nullptr);  // the layer's error, chained
      EXPECT_EQ(error->GetCause()->GetCode(), 1104);
    }
  }
}

// One recognition fixture: the bytes are written under the given file name and the named reader is
// asked whether it knows the file. The name is part of the fixture, since some answers follow from
// it alone: an empty "A.CGNS" or "a.T16" is expected to be taken.
struct ByteCase {
  const char* reader;
  // Held as a bare pointer, so it has to point at a literal or at static storage; the table is
  // returned by value and outlives the function's locals.
  const char* file;
  // A string with its own length, because many fixtures contain NUL bytes. Literals with embedded
  // NULs must be given with an explicit count, as the ODB ones are, or they would end at the first
  // NUL.
  std::string bytes;
  bool known;
};

// Builds the four bytes by shifting, so the result does not depend on the byte order of the
// machine running the test. Word(64, false) is 40 00 00 00 in hexadecimal and Word(64, true) is 00
// 00 00 40.
std::string Word(uint32_t v, bool big)
{
  std::string w(4, '\0');
  for (int i = 0; i < 4; ++i) w[big ? 3 - i : i] = char((v >> (8 * i)) & 0xff);
  return w;
}

// Negative values pass through the conversion to unsigned, which is defined modulo 2^32: -1
// becomes four bytes of ff in either order.
std::string Words(std::initializer_list<int> values, bool big)
{
  std::string s;
  for (int v : values) s += Word(uint32_t(v), big);
  return s;
}

// An integer of an 8-byte word, as two 32-bit words in the file's order.
std::string Wide(int v, bool big)
{
  // The high word repeats the sign, so the pair reads as one 64-bit two's complement number.
  // Wide(7, true) is seven zero bytes and then 07, Wide(7, false) starts with 07, and Wide(-1,
  // ...) is eight bytes of ff in both orders.
  const std::string low = Word(uint32_t(v), big), high = Word(v < 0 ? 0xffffffffu : 0u, big);
  return big ? high + low : low + high;
}

// The first records of an OUTPUT2 file of 8-byte words that starts with a block: the key,
// the block name in two words, -1 and the length of the next record.
std::string WideBlockHead(bool bigA, bool bigB)
{
  // Records are framed by their byte length before and after: 8, key 2, 8, then 16, name, 16, then
  // 8, -1, 8, then 8, 7, 8, and last 56, which is 7 words of 8 bytes. That makes 76 bytes. The
  // first part is written in the order bigA and the rest in bigB, so differing flags give a file
  // that changes byte order midway. Cutting it to 72 bytes, as one fixture does, removes just the
  // final length.
  return Words({8}, bigA) + Wide(2, bigA) + Words({8, 16}, bigA) + "GEOM1           " +
         Words({16, 8}, bigA) + Wide(-1, bigB) + Words({8, 8}, bigB) + Wide(7, bigB) +
         Words({8, 56}, bigB);
}

// Lengthens a string and never shortens it: with n below the present size the larger of the two
// wins. The fill is NUL unless given, so text fixtures that need blanks must pass one.
std::string Padded(std::string s, size_t n, char fill = '\0')
{
  s.resize(std::max(n, s.size()), fill);
  return s;
}

// Makes 400 bytes, of which the first 52 are NUL and the rest the letter A. A non-zero argument
// replaces byte 200, well inside the text; zero leaves the header as it is. The table expects 1f
// and 7f there to be refused and c3 to be accepted.
std::string AnsysHeader(char bad)
{
  std::string s(400, 'A');
  for (int i = 0; i < 52; ++i) s[i] = '\0';
  if (bad) s[200] = bad;
  return s;
}

// Used to push a marker behind a given number of lines, which tests how far a reader looks before
// it gives up.
std::string Repeat(const std::string& line, int n)
{
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// Builds the fixtures for RecognitionOfByteFixturesClosesEveryFile. Most readers get accepted
// files and near misses that differ in one detail, so a loosened test shows up as a wrong true and
// a tightened one as a wrong false. Everything is composed in memory; the test writes the files.
std::vector<ByteCase> ByteCases()
{
  // Twenty blanks, then a version, a date and a time padded with blanks to 32 characters, 52 in
  // all. The fixture cut at 40 keeps the version and the date and loses the time. The other near
  // misses spoil one field each: day 32, a month written out, hour 25, a letter in the version.
  const std::string fil = std::string(20, ' ') + Padded("6.14-2  12-Mar-2020  13:45:07", 32, ' ');
  // The opening of a file of 4-byte words. The lengths follow the same framing as in
  // WideBlockHead; the sixteen x fill the 8 bytes of the name, the length that closes it and the
  // length that opens the next record (8 + 4 + 4). The last number is 7 words of 4 bytes, 28. The
  // string is 56 bytes long, so substr(0, 60) in the table returns all of it, without the padding
  // to 80 the accepted file has.
  std::string littleA =
      Words({4, 2, 4, 8}, false) + std::string(16, 'x') + Words({-1, 4, 4, 7, 4, 28}, false);
  std::string bigA =
      Words({4, 2, 4, 8}, true) + std::string(16, 'x') + Words({-1, 4, 4, 7, 4, 28}, true);
  // The first half has the high byte first and the second half the low byte first. Either order is
  // accepted when it is kept throughout, and this change midway must be refused.
  std::string mixed =
      Words({4, 2, 4, 8}, true) + std::string(16, 'x') + Words({-1, 4, 4, 7, 4, 28}, false);
  // The text is 28 characters long and starts at byte 48, so it ends at 76 and the padding fills
  // the file up to 80 bytes.
  std::string tape = Padded(std::string(48, '\0') + "NASTRAN FORT TAPE ID CODE - ", 80);
  // The same 28 characters for 8-byte words: seven groups of four, each followed by four blanks,
  // starting at byte 68. They end at 68 + 56 = 124, and the table pads the file to 130.
  std::string tape8 = std::string(68, '\0');
  const char* t = "NASTRAN FORT TAPE ID CODE - ";
  for (int i = 0; i < 7; ++i) tape8 += std::string(t + 4 * i, 4) + "    ";
  // The other family's text, four characters to an 8-byte word whose other half is not
  // blank: the framing of the first key 3 and of the tape record tells it.
  const char* hajif = "HAJIF FORT TAPE ID CODE -   ";
  // The key record takes 16 bytes (8, the key 3 in two words, 8), 48 zero bytes follow, and the
  // opening length 56 ends at byte 68. So the text starts at the same place as in the blank-filled
  // variant, and its 7 groups of 8 bytes make the 56 that the framing states.
  std::string framed = Words({8, 3, 0, 8}, false) + std::string(48, '\0') + Words({56}, false);
  for (int i = 0; i < 7; ++i) framed += std::string(hajif + 4 * i, 4) + std::string(4, '\0');
  framed += Words({56}, false);
  std::string unframed = framed;
  // Byte 124 is the low byte of the closing length, right after the text (68 + 56). With 57 there,
  // the two lengths around the tape record disagree, and the file must no longer be taken although
  // its text is unchanged.
  unframed[124] = 57;
  // Line limits are tested from both sides where it matters: 39 blank lines before a Femap block
  // are accepted and 40 are not. Some fixtures are given to two readers with the same bytes, such
  // as the Abaqus and ANSYS inputs with another solver's name in the title: one reader must take
  // them and the other refuse them.
  std::vector<ByteCase> cases = {
      {"abafil", "a.fil", Padded(fil, 80), true},
      {"abafil", "b.fil", Padded(std::string(20, ' ') + "6.14-2  32-Mar-2020  13:45:07", 80, ' '),
       false},
      {"abafil", "c.fil", Padded(std::string(20, ' ') + "6.14-2  12-March-20  13:45:07", 80, ' '),
       false},
      {"abafil", "d.fil", Padded(std::string(20, ' ') + "6.14-2  12-Mar-2020  25:45:07", 80, ' '),
       false},
      {"abafil", "e.fil", Padded(std::string(20, ' ') + "6.1d-2  12-Mar-2020  13:45:07", 80, ' '),
       false},
      {"abafil", "f.fil", fil.substr(0, 40), false},
      {"abafil", "g.fil", "*I 19I 41921A6.23-1  A07-Nov-2A024     A16:49:23I 11I 14D 1.1\n", true},
      {"abafil", "h.fil", "*I 19I 41922A6.23-1  A07-Nov-2A024     A16:49:23I 11I 14D 1.1\n", false},
      {"abafil", "i.fil", "*I 19I 41921A6.23-1  A07-Nov-2A024     A16:61:23I 11I 14D 1.1\n", false},
      {"abafil", "j.fil", "*I 19I 41921A6.23-1  A07-N", false},
      {"abainp", "a.inp", "** comment\n* HEADING\nmodel\n", true},
      {"abainp", "b.inp", "*node\n1, 0, 0, 0\n", true},
      {"abainp", "c.inp", "** *KxF-1\n*NODE\n", false},
      {"abainp", "d.inp", Repeat("** c\n", 40) + "*HEADING\n", false},
      // A long line is read in pieces of 1022 characters, each counting as a line.
      {"abainp", "e.inp", std::string(1500, ' ') + "*HEADING\n", true},
      {"abainp", "f.inp", std::string(40 * 1022, ' ') + "*HEADING\n", false},
      {"odb", "a.odb", std::string("HKSRD0\0\0\0\0\0x", 12), true},
      {"odb", "b.odb", std::string("HKSRD0\0\0\0\0x", 11), false},
      {"odb", "c.odb", std::string("HKSRD1\0\0\0\0\0x", 12), false},
      {"cdb", "a.cdb", "/BATCH\n/COM,ANSYS RELEASE 19.2\n", true},
      // The command language has no letter case: nor have the markers.
      {"cdb", "b.cdb", "/com,ansys release 19.2\n", true},
      {"cdb", "b2.cdb", "/prep7\nnblock,3,,8\n", true},
      {"cdb", "b3.cdb", "/com ansys release 19.2\n", false},
      {"cdb", "c.cdb", Repeat("!\n", 40) + "/COM,ANSYS RELEASE 19.2\n", false},
      {"cdb", "d.cdb", "NBLOCK,6,SOLID,    3,    3\n", true},
      {"cdb", "e.cdb", "/NOPR\n/PREP7\n", true},
      {"cdb", "f.cdb", "NBLOCK\n/COM, ANSYS\n", false},
      {"ansys", "a.rst", AnsysHeader(0), true},
      {"ansys", "b.rst", AnsysHeader('\x1f'), false},
      {"ansys", "c.rst", AnsysHeader('\xc3'), true},  // text of another code page
      {"ansys", "f.rst", AnsysHeader('\x7f'), false},
      {"ansys", "d.rst", AnsysHeader(0).substr(0, 300), false},
      {"ansys", "e.rst", "=   b   e   g   =" + AnsysHeader(0), false},
      {"cgns", "A.CGNS", "", true},
      {"cgns", "b.adf", "\x01\x02 ADF Database Version A02011>\n", true},
      {"cgns", "c.adf", "no header\n", false},
      {"femap", "a.neu", "\n   \n   -1\n   100\n", true},
      {"femap", "b.neu", "   -1\n   100 200\n", false},
      {"femap", "c.neu", "    1\n   100\n", false},
      {"femap", "d.neu", "   -1\n", false},
      {"femap", "e.neu", "  1128194009\n   -1\n   100\n", true},
      {"femap", "f.neu", "  1 2\n   -1\n   100\n", false},
      {"femap", "g.neu", "  11\n  12\n   -1\n   100\n", false},
      // Blank lines are skipped within the first 40 lines.
      {"femap", "h.neu", Repeat("\n", 39) + "   -1\n   100\n", true},
      {"femap", "i.neu", Repeat("\n", 40) + "   -1\n   100\n", false},
      {"femap", "j.neu", "-1\n   100\n", true},
      {"femap", "k.neu", "   -1\n   403\n101,0,0,1,\n", true},
      {"femap", "l.neu", "   -1\n  2411\n         1         0         0\n", false},
      {"femap", "m.neu", "    -1\n   100\n", false},
      {"fluent", "a.cas", "(0 \"fluent case\")\n", true},
      {"fluent", "b.cas", "(0 \"Fluent case\")\n", false},
      {"fluent", "d.msh", "(1 \"TGrid 2D 2.4.1\")\n(1 \"PreBFC\")\n(2 2)\n", true},
      {"fluent", "e.msh", "(2 3)\n(1 \"x\")\n", false},
      {"fluent", "c.cas", Repeat("(0 x)\n", 40) + "(0 \"fluent\n", false},
      {"ideas", "a.unv", "    -1\n  2411\n", true},
      {"ideas", "b.unv", "    -1\n 24 11\n", false},
      {"ideas", "c.unv", "   -1\n  2411\n", true},
      {"ideas", "e.unv", "-1\n  2411\n", true},
      {"ideas", "d.unv", "    -1\n    2411\n", true},  // one word within five columns
      {"lsdyna", "d3plot", "", false},
      {"marc", "a.T16", "", true},
      {"marc", "b.t19", "", true},
      {"marc", "c.t17", "", false},
      {"nasbulk", "a.bdf", "$ deck\nparam,post,-1\n", true},
      {"nasbulk", "b.bdf", "begin bulk\n", true},
      {"nasbulk", "c.bdf", Repeat("$\n", 200) + "BEGIN BULK\n", false},
      {"nasbulk", "d.dat", "(0 \"fluent\")\n", false},
      // The solver's name in a title makes no deck of another solver's input: the keywords
      // before the first card tell.
      {"nasbulk", "e.dat", "$ MSC.NASTRAN job\nSOL 101\nCEND\n", true},
      {"nasbulk", "f.inp", "*HEADING\nMSC.Nastran job\n*NODE\n", false},
      {"nasbulk", "g.cdb", "/TITLE,MSC.Nastran job\n/PREP7\nET,1,181\n", false},
      {"nasbulk", "h.bdf", "$ MSC.NASTRAN\nBEGIN BULK\n*NODE1   1\n", true},
      {"abainp", "g.inp", "*HEADING\nMSC.Nastran job\n*NODE\n", true},
      {"cdb", "g.cdb", "/TITLE,MSC.Nastran job\n/PREP7\nET,1,181\n", true},
      {"nastran", "a.op2", Padded(littleA, 80), true},
      {"nastran", "b.op2", Padded(bigA, 80), true},
      {"nastran", "c.op2", Padded(mixed, 80), false},
      {"nastran", "d.op2", tape, true},
      {"nastran", "e.op2", Padded(tape8, 130), true},
      {"nastran", "l.op2", Padded(framed, 140), true},
      {"nastran", "m.op2", Padded(unframed, 140), false},
      {"nastran", "f.op2", littleA.substr(0, 60), false},
      {"nastran", "g.op2", Padded(WideBlockHead(false, false), 100), true},
      {"nastran", "h.op2", Padded(WideBlockHead(true, true), 100), true},
      {"nastran", "i.op2", Padded(WideBlockHead(true, false), 100), false},
      {"nastran", "j.op2", WideBlockHead(false, false).substr(0, 72), false},
      // A database's first words give its page size (here 64 words of 4 bytes) in either
      // byte order; the file holds whole pages.
      {"xdb", "a.xdb", Padded(Word(64, false) + Word(1, false), 512), true},
      {"xdb", "b.xdb", Padded(Word(64, true) + Word(1, true), 256), true},
      {"xdb", "c.xdb", Padded(Word(64, false) + Word(1, false), 500), false},
      {"xdb", "d.xdb", Padded(Word(20, false) + Word(1, false), 160), false},
      {"xdb", "e.xdb", "GRID    1       0       0.\n", false},
      {"nastran", "k.op2", Padded(Word(64, false) + Word(1, false), 512), false},
  };
  // Every text form is told after the UTF-8 byte-order mark an editor put before its first
  // line, as it is without one.
  static const char* const kMarked[] = {"g.fil", "a.inp", "a.cdb", "d.cdb", "a.neu",
                                        "a.cas", "d.msh", "a.unv", "a.bdf", "b.bdf"};
  // These names must stay in static storage, because the cases keep the pointer c_str() gives and
  // are read after this function has returned. They are matched to kMarked by position, so both
  // lists must have the same length and order.
  static const std::string kMarkedNames[] = {"m-g.fil", "m-a.inp", "m-a.cdb", "m-d.cdb", "m-a.neu",
                                             "m-a.cas", "m-d.msh", "m-a.unv", "m-a.bdf", "m-b.bdf"};
  // The count is fixed before the appending starts, so the inner loop runs over the unmarked cases
  // alone although the vector grows meanwhile.
  const size_t plain = cases.size();
  // Copies each listed case with the three bytes EF BB BF in front and keeps its expected answer,
  // so a case that is refused without the mark would have to be refused with it. The match goes by
  // file name alone: listing a name that two readers share would add a marked case for both. The
  // new element is complete before push_back can move the vector, so reading cases[i] inside the
  // call holds.
  for (size_t m = 0; m < std::size(kMarked); ++m)
    for (size_t i = 0; i < plain; ++i)
      if (std::string(cases[i].file) == kMarked[m])
        cases.push_back({cases[i].reader, kMarkedNames[m].c_str(), "\xEF\xBB\xBF" + cases[i].bytes,
                         cases[i].known});
  return cases;
}

// Gives a new reader that the caller owns, or null for a name not in the table. The tests that
// loop over data tables check for null so that a misspelt name fails there and not later.
MqVdmReader* MakeByName(const std::string& name)
{
  for (const ThinRow& row : ThinRows())
    if (name == row.name) return row.make();
  return nullptr;
}

// An unknown name yields the first row, because a reference must refer to something. The caller
// has already had a reader from MakeByName for the same name, which rules that case out.
const ThinRow& ThinRowOf(const std::string& name)
{
  for (const ThinRow& row : ThinRows())
    if (name == row.name) return row;
  return ThinRows().front();
}

// Real files of the formats the kit reads open through their thin reader, with the library its
// row names, and describe themselves; a universal file of results alone has no mesh and is
// refused with the library's reason.
TEST(MqThinReaders, RealFilesOpenWithTheRegisteredLibrary)
{
  // Fills the rows of the shared binding table, and this test does not empty them afterwards.
  // Tests that run later may find filled rows, which is why the scoped row classes put back what
  // they found.
  MqVdmLibraryBindings::RegisterKitLibraries();
  struct RealCase {
    const char* reader;
    const char* folder;
    const char* file;
    bool opens;
  };
  // The last column says whether Init must succeed. For the one false entry the failure itself is
  // checked, not the text of its reason.
  const RealCase cases[] = {
      {"cgns", "cgns", "cgnslib_vers-3000.cgns", true},
      {"cgns", "cgns", "sqnz_s.adf.cgns", true},
      {"ideas", "ideas_unv", "mesh.unv", true},
      {"ideas", "ideas_unv", "2411_and_2414.uff", true},
      {"ideas", "ideas_unv", "uff55_translation.uff", false},
      {"cdb", "ansys_cdb", "all_solid_cells.cdb", true},
      {"cdb", "ansys_cdb", "TetBeam.cdb", true},
      {"ansys", "ansys_rst", "beam44.rst", true},
      {"ansys", "ansys_rst", "file.rth", true},
      {"ansys", "ansys_rst", "hex_201.rst", true},
      {"ansys", "ansys_rst", "link1.rst", true},
      {"ansys", "ansys_rst", "shell63_beam4.rst", true},
      {"abainp", "abaqus_inp", "force_cquad4.inp", true},
      {"abainp", "abaqus_inp", "in.inp", true},
      {"abainp", "abaqus_inp", "pload4_chexa20.inp", true},
      {"abainp", "abaqus_inp", "quad_CPE4.inp", true},
      {"abainp", "abaqus_inp", "quad_CPE4H.inp", true},
      {"abainp", "abaqus_inp", "quad_CPS4R.inp", true},
      {"abainp", "abaqus_inp", "test_bracket.inp", true},
      {"abainp", "abaqus_inp", "tri_CPS3.inp", true},
      {"nastran", "nastran_op2", "static_elements.op2", true},
      {"nastran", "nastran_op2", "time_thermal_elements.op2", true},
      {"nastran", "nastran_op2", "9zk6b5uuo.op2", true},
      {"nastran", "nastran_op2", "hm14.op2", true},
      {"xdb", "nastran_xdb", "bar1.xdb", true},
      {"fluent", "fluent", "elbow.msh", true},
  };
  for (const RealCase& c : cases) {
    const std::string path = realfiles::Folder(c.folder) + c.file;
    SCOPED_TRACE(path);
    // A missing file drops its own case and the loop goes on, so a partial collection of real
    // files still tests what is there.
    if (!realfiles::Exists(path)) continue;
    std::unique_ptr<MqVdmReader> reader(MakeByName(c.reader));
    ASSERT_NE(reader, nullptr);
    // Separates two failures that would look alike: without a library in the row Init fails for
    // any file, so the row is checked before the file is opened.
    ASSERT_NE(MqVdmLibraryBindings::Find(ThinRowOf(c.reader).libraryType), nullptr);
    if (!c.opens) {
      EXPECT_FALSE(reader->Init(Names({path}), nullptr));
      continue;
    }
    ASSERT_TRUE(reader->Init(Names({path}), nullptr))
        << apptest::Utf8(reader->GetErrorRecord()->GetMessage());
    KxFRMetaData meta;
    EXPECT_TRUE(reader->GetMetaData(meta, nullptr));
  }
}

// The CGNS reader's model takes the mesh the library built while opening, not a second one
// made from the library's mesh datasets: the model answers as the rebuilt one did, keeps
// the mesh when the library closes and ends (the library no longer ends it), and a later
// open replaces it with the new library's.
TEST(MqThinReaders, TheCgnsModelTakesTheLibrarysMeshAndOutlivesTheLibrary)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const std::string path = realfiles::Folder("cgns") + "cgnslib_vers-3000.cgns";
  if (!realfiles::Exists(path)) GTEST_SKIP() << "no real CGNS file " << path;
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(26);
  ASSERT_NE(binding, nullptr);
  // Every element's part and nodes, as the model answers them.
  const auto describe = [](MqVdmAccessLayer& layer) {
    // Flattens the model into one list of integers so that two models can be compared with ==. The
    // part IDs come first, then for each element its node count and its nodes; an element without
    // an answer has -1 as its count. Two elements of part 1 with nodes 5, 6, 7 and 7, 8 give 1, 1,
    // 3, 5, 6, 7, 2, 7, 8.
    KxIntArray parts, nodes;
    layer.GetElementPartIds(parts);
    std::vector<int> out(parts.GetData(), parts.GetData() + parts.GetCount());
    for (int e = 0; e < parts.GetCount(); ++e) {
      out.push_back(layer.GetElementNodes(e, nodes) ? nodes.GetCount() : -1);
      out.insert(out.end(), nodes.GetData(), nodes.GetData() + nodes.GetCount());
    }
    return out;
  };
  std::vector<int> rebuilt, taken;
  // Runs the same steps with the model rebuilt from the datasets and then with the library's own
  // mesh. The answers are kept in rebuilt and taken and compared after the loop.
  for (const bool fromLibrary : {false, true}) {
    SCOPED_TRACE(fromLibrary ? "the library's mesh" : "a mesh from the datasets");
    // The layer lives through both rounds while each round has a new library, so the second Open
    // has to replace a model left over from the first.
    MqVdmAccessLayer layer;
    layer.SetModelFromLibraryMesh(fromLibrary);
    for (int round = 0; round < 2; ++round) {
      void* library = binding->create();
      ASSERT_NE(library, nullptr);
      // The order is fixed: the library fills the layer's function table first, and Open then
      // works through that table. At the end the layer closes before the library is ended, since
      // closing may still need those functions.
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(26, Kx(path))) << apptest::Utf8(layer.GetErrorRecord()->GetMessage());
      const std::vector<int> open = describe(layer);
      layer.Close();
      binding->end(library);
      // Asks the layer again when the library no longer exists. A model that still pointed into
      // the library's memory would give other answers here or crash.
      EXPECT_EQ(describe(layer), open) << "after the library ended, round " << round;
      std::vector<int>& kept = fromLibrary ? taken : rebuilt;
      // The first round sets the reference for this variant and the second must reproduce it,
      // which shows that reopening neither keeps nor adds elements of the earlier model.
      if (round == 0) kept = open;
      EXPECT_EQ(open, kept) << "round " << round;
    }
  }
  // Two empty lists would also be equal, so the size is checked before the comparison is allowed
  // to count.
  ASSERT_GT(rebuilt.size(), size_t(2560));
  EXPECT_EQ(taken, rebuilt);
}

// Files of 8-byte words under either solver family's tape text, four characters to a
// word, are told by type detection and open with their displacements.
TEST(MqThinReaders, WideWordOutput2FilesOfEitherTapeTextOpen)
{
  // Runs four files, two tape texts in two byte orders, through detection, the reader's own
  // recognition and a complete open. The images are built in memory and contain one tetrahedron
  // and one displacement table.
  MqVdmLibraryBindings::RegisterKitLibraries();
  ScratchFolder folder;
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  for (const char* tape : {"NASTRAN FORT TAPE ID CODE - ", "HAJIF FORT TAPE ID CODE -   "})
    for (const bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << tape << (swap ? " swapped" : ""));
      kittest::Op2Image img(8, swap);
      img.Label("NX2019.2", "2019   2   0", tape);
      kittest::Op2OneTetrahedron(img, 8);
      // Two records make up the table: an identification filled with zeros until its size is 146,
      // and the entries. Each of the four entries has eight values, two integers and six numbers;
      // for n = 2 they are 21, 1 and then 21 to 26.
      kittest::Op2Words id{{}, 8}, entries{{}, 8};
      id.I(11).I(1).I(0).I(1).I(0).F(0).I(0).F(0).I(1).I(8);
      while (id.w.size() < 146) id.I(0);
      for (int n = 1; n <= 4; ++n) {
        entries.I(10 * n + 1).I(1);
        for (int k = 1; k <= 6; ++k) entries.F(10 * n + k);
      }
      img.Block("OUGV1   ", {id.w, entries.w});
      img.EndOfData();
      // All four passes use the same path and WriteBytes replaces the content. The reader is
      // therefore closed at the end of each pass, before the next image is written over the file.
      const std::string path = folder.Path() + "/wide.op2";
      WriteBytes(path, img.Bytes());
      EXPECT_EQ(manager.DetectInterfaceType(Kx(path)), 1001);
      std::unique_ptr<MqVdmReader> reader(MakeByName("nastran"));
      ASSERT_TRUE(reader->IsKnownDatabaseType(Names({path})));
      ASSERT_TRUE(reader->Init(Names({path}), nullptr))
          << apptest::Utf8(reader->GetErrorRecord()->GetMessage());
      KxFRMetaData meta;
      ASSERT_TRUE(reader->GetMetaData(meta, nullptr));
      bool displacement = false;
      // Looks through all results and does not rely on the order in which the reader lists them; a
      // single one of kind 3 is enough.
      for (int r = 0; r < meta.m_apResults.GetSize(); ++r)
        displacement = displacement || meta.m_apResults.GetAt(r)->m_iKind == 3;
      EXPECT_TRUE(displacement);
      reader->Close();
    }
}

// A deck's elements that the display has no type for (a boundary surface on a face of a
// solid, a rigid element over five grids) are left out of the drawn parts: the model draws
// the solid's part alone, with its nodes, instead of a part of elements without nodes too.
// The part keeps the ID its name gives it, as a saved workspace knows it.
TEST(MqThinReaders, DeckElementsWithoutADrawnTypeStayOutOfTheParts)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  ScratchFolder folder;
  const std::string path = folder.Path() + "/surfaces.bdf";
  std::string deck = "SOL 159\nCEND\nBEGIN BULK\n";
  // Places grids 1 to 8 on the corners of a unit cube. Grids 1 to 4 go round the face y = 0 as
  // (0,0,0), (0,0,1), (1,0,1), (1,0,0), and 5 to 8 repeat them at y = 1, the order the CHEXA below
  // lists them in. The point after each number is needed because the bulk data format tells reals
  // from integers by it.
  for (int g = 1; g <= 8; ++g)
    deck += "GRID," + std::to_string(g) + ",," + std::to_string((g - 1) / 2 % 2) + ".," +
            std::to_string((g - 1) / 4) + ".," + std::to_string(g % 4 > 1) + ".\n";
  // Besides the solid, the deck has two surfaces on faces of element 1 and a rigid element from
  // grid 1 to grids 2 to 5. Grid 99 belongs to the CONV entry and is no corner of the solid, so a
  // part with nine nodes would mean that it had slipped in.
  deck +=
      "GRID,99,,9.,9.,9.\nCHEXA,1,5,1,2,3,4,5,6,+C1\n+C1,7,8\nPSOLID,5,15\n"
      "MAT4,15,204.0,896.0,2707.0\nCHBDYE,10,1,1\nCHBDYE,20,1,2\nCONV,10,35,,,99\n"
      "PCONV,35,15,0,0.0\nRBE2,30,1,123456,2,3,4,5\nENDDATA\n";
  WriteBytes(path, deck);
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, Kx(path), nullptr);
  ASSERT_NE(database, nullptr);
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  ASSERT_EQ(meta.m_apFEMGeometryInfo.GetSize(), 1);
  const KxDataFEMGeometryInfo& parts = *meta.m_apFEMGeometryInfo.GetAt(0);
  // Starts at -1, so that a missing "PSOLID PID_5" is caught by the check after the loop. The ID
  // found in the metadata is later compared with the ID of the part that is drawn, tying the two
  // lists together.
  int solid = -1;
  for (int p = 0; p < parts.m_apPartInfo.GetSize(); p++)
    if (apptest::Utf8(parts.m_apPartInfo.GetAt(p)->m_sName) == "PSOLID PID_5")
      solid = parts.m_apPartInfo.GetAt(p)->m_iID;
  ASSERT_GE(solid, 0);
  // The geometry is reached through a state, so the first one has to be added before GetStateAt(0)
  // is used.
  ASSERT_TRUE(database->AddFirstState());
  const KxDataFEMGeometry& geometry = *database->GetStateAt(0)->GetModelAt(0)->GetGeometry();
  ASSERT_EQ(geometry.GetNumParts(), 1);
  EXPECT_EQ(geometry.GetPart(0)->GetID(), solid);
  EXPECT_EQ(geometry.GetPart(0)->GetNumNodes(), 8);
  EXPECT_EQ(geometry.GetPart(0)->GetNumElements(), 1);
}

// Quadratic elements of an archive that lack some of their midside nodes (tetrahedra with
// one missing, bricks collapsed to pyramids without the four of their base) are drawn by
// their corners: every element the archive holds is in the model, in its own part.
TEST(MqThinReaders, ElementsMissingMidsideNodesAreDrawnByTheirCorners)
{
  // The mesh comes from a real file, so without it the test is skipped and not failed.
  const std::string path = realfiles::Folder("ansys_cdb") + "mixed_missing_midside.cdb";
  if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, Kx(path), nullptr);
  ASSERT_NE(database, nullptr);
  ASSERT_TRUE(database->AddFirstState());
  const KxDataFEMGeometry& geometry = *database->GetStateAt(0)->GetModelAt(0)->GetGeometry();
  ASSERT_EQ(geometry.GetNumParts(), 4);
  int elements = 0;
  for (int p = 0; p < geometry.GetNumParts(); p++) {
    const KxDataFEMPart& part = *geometry.GetPart(p);
    SCOPED_TRACE(part.GetID());
    EXPECT_GT(part.GetNumElements(), 0);
    EXPECT_GT(part.GetNumNodes(), 0);
    const KxDataFEMElements* block = part.GetElements();
    ASSERT_NE(block, nullptr);
    // Checks the drawn type element by element. Together with the total of 287 below it covers
    // both ways of losing an element: kept without a type that can be drawn, or left out of its
    // part.
    for (int e = 0; e < block->GetNumElements(); e++)
      EXPECT_NE(block->GetElementType(e), KX_ELEMENT_TYPE_UNKNOWN) << e;
    elements += part.GetNumElements();
  }
  EXPECT_EQ(elements, 287);
}

// An ANSYS deck is taken by its content whatever the case of its commands (the command
// language has none; a front end writes lower case) and whatever its name (.cdb or .dat),
// and opens with its mesh; a listing the solver printed is taken and refused saying what
// it is.
TEST(MqThinReaders, AnAnsysDeckIsTakenInAnyLetterCaseAndEitherName)
{
  // The node format promises one integer of 9 columns and three reals of 20, and the lines written
  // below must match those widths: 9 + 3 * 20 = 69 characters and a line end, which fits the
  // buffer of 96.
  std::string deck = "/prep7\net,1,185\nnblock,3,,8\n(1i9,3e20.9e3)\n";
  // Sets the corners of a unit cube: x is 1 for nodes 2, 3, 6 and 7, y is 1 for 3, 4, 7 and 8, and
  // z is 1 from node 5 on. So 1 to 4 go round the bottom and 5 to 8 round the top, the node order
  // of the element below.
  for (int n = 1; n <= 8; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "%9d%20.9E%20.9E%20.9E\n", n,
                  double(n == 2 || n == 3 || n == 6 || n == 7),
                  double(n == 3 || n == 4 || n == 7 || n == 8), double(n >= 5));
    deck += line;
  }
  // The element line has 19 fields of 9 columns: eleven leading ones, of which the ninth is the
  // node count 8, and then nodes 1 to 8. A line of -1 closes the node block and the element block.
  deck +=
      "-1\neblock,19,solid,,1\n(19i9)\n        1        1        1        1        0        0"
      "        0        0        8        0        1        1        2        3        4        5"
      "        6        7        8\n-1\nfinish\n";
  std::string upper = deck, mixed = deck;
  // The cast matters: toupper is defined for the values of unsigned char and EOF, and a plain char
  // may be negative.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const char* command : {"/PREP7", "ET,", "NBLOCK", "EBLOCK", "FINISH"}) {
    // Changing letter case keeps the length, so a position found in the upper-case text is valid
    // in the mixed one. There the five commands become upper case while the format lines and the
    // word "solid" stay lower case.
    const size_t at = upper.find(command);
    mixed.replace(at, std::strlen(command), command);
  }
  ScratchFolder folder;
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  // Three spellings times two suffixes give six files. The name cannot decide for ".dat", because
  // the filters of the Nastran bulk and Fluent readers list it too; the expected 1015 has to come
  // from the content.
  for (const auto& [name, text] : std::vector<std::pair<const char*, std::string>>{
           {"lower", deck}, {"upper", upper}, {"mixed", mixed}})
    for (const char* suffix : {".cdb", ".dat"}) {
      SCOPED_TRACE(std::string(name) + suffix);
      const std::string path = folder.Path() + "/" + name + suffix;
      WriteBytes(path, text);
      EXPECT_EQ(manager.DetectInterfaceType(Kx(path)), 1015);
      KxDatabase* database = manager.OpenDatabase(0, Kx(path), nullptr);
      ASSERT_NE(database, nullptr);
      ASSERT_TRUE(database->AddFirstState());
      const KxDataFEMGeometry& geometry = *database->GetStateAt(0)->GetModelAt(0)->GetGeometry();
      ASSERT_EQ(geometry.GetNumParts(), 1);
      EXPECT_EQ(geometry.GetPart(0)->GetNumNodes(), 8);
      EXPECT_EQ(geometry.GetPart(0)->GetNumElements(), 1);
      manager.DeleteDatabase(database->GetID());
    }
  // The name ends in ".inp", the filter of the Abaqus reader, and the content still has to lead to
  // 1015. Detection succeeds while the open returns null, and the reason is looked up as part of
  // the manager's error text, so other words may stand around it.
  const std::string listing = folder.Path() + "/MAPDL.inp";
  WriteBytes(listing,
             "\n!List element properties for element #1\nelist,1,,,1,0\n\n LIST ALL SELECTED "
             "ELEMENTS IN RANGE         1  TO         1  STEP       1\n DO NOT LIST NODES\n");
  EXPECT_EQ(manager.DetectInterfaceType(Kx(listing)), 1015);
  EXPECT_EQ(manager.OpenDatabase(0, Kx(listing), nullptr), nullptr);
  EXPECT_NE(kxfcopy::ErrorText(manager).find(
                "An ANSYS listing (the printed output of list commands), which "
                "holds no model to show"),
            std::string::npos)
      << kxfcopy::ErrorText(manager);
}

// Writes each fixture, asks its reader, and compares both the answer and the number of open
// descriptors. The file is removed after its case, so the folder holds one fixture at a time.
TEST(MqThinReaders, RecognitionOfByteFixturesClosesEveryFile)
{
  ScratchFolder folder;
  for (const ByteCase& c : ByteCases()) {
    SCOPED_TRACE(std::string(c.reader) + " " + c.file);
    const std::string path = folder.Path() + "/" + c.file;
    WriteBytes(path, c.bytes);
    std::unique_ptr<MqVdmReader> reader(MakeByName(c.reader));
    ASSERT_NE(reader, nullptr);
    // Counted after the reader is made and the file written, so a difference can come from the
    // recognition alone. It is compared for refused files as well, where an early return could
    // leave a file open.
    const int before = OpenDescriptors();
    EXPECT_EQ(reader->IsKnownDatabaseType(Names({path})), c.known);
    EXPECT_EQ(OpenDescriptors(), before);
    std::remove(path.c_str());
  }
}

// All of these readers answer false for a file that is not there, but they differ in what remains:
// the first group keeps an error on the prototype and the second stays without one. Code that
// reads the error after a false answer depends on which group it deals with.
TEST(MqThinReaders, RecognitionErrorsStayOnThePrototype)
{
  ScratchFolder folder;
  const std::string missing = folder.Path() + "/missing";
  for (const char* name :
       {"abafil", "odb", "cdb", "ansys", "ideas", "nasbulk", "nastran", "femap"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<MqVdmReader> reader(MakeByName(name));
    EXPECT_FALSE(reader->IsKnownDatabaseType(Names({missing})));
    EXPECT_TRUE(reader->HasError());
  }
  for (const char* name : {"abainp", "fluent", "lsdyna"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<MqVdmReader> reader(MakeByName(name));
    EXPECT_FALSE(reader->IsKnownDatabaseType(Names({missing})));
    EXPECT_FALSE(reader->HasError());
  }
  // A short ODB file is a read error.
  const std::string shortOdb = folder.Path() + "/short.odb";
  // Six bytes, half the length of the ODB fixture that is accepted. The beginning is right, so the
  // refusal comes from the length and has its own code, 1105.
  WriteBytes(shortOdb, "HKSRD0");
  MqABAODBReader odb;
  EXPECT_FALSE(odb.IsKnownDatabaseType(Names({shortOdb})));
  EXPECT_EQ(odb.GetErrorCode(), 1105);
}

// Given a list, this reader answers true when all its files are recognised, so one foreign file
// turns the answer to false. An empty list has no file that could fail and gives true.
TEST(MqThinReaders, AbaqusResultsReaderTestsEveryFile)
{
  ScratchFolder folder;
  const std::string fil = folder.Path() + "/a.fil", other = folder.Path() + "/b.txt";
  WriteBytes(fil, Padded(std::string(20, ' ') + "6.14-2  12-Mar-2020  13:45:07", 80, ' '));
  WriteBytes(other, "text\n");
  MqABAFILReader reader;
  EXPECT_TRUE(reader.IsKnownDatabaseType(Names({fil, fil})));
  EXPECT_FALSE(reader.IsKnownDatabaseType(Names({fil, other})));
  EXPECT_TRUE(reader.IsKnownDatabaseType(KxStringArray()));
  // Every other reader answers by the first name alone.
  MqNASFilReader bulk;
  EXPECT_FALSE(bulk.IsKnownDatabaseType(Names({other, fil})));
}

// Each file must be detected as the type given for its folder. Since readers are asked in the
// order of registration, this also guards against an earlier reader taking a file that belongs to
// a later one, which a newly added or loosened recognition could cause.
TEST(MqThinReaders, RealFilesAreTakenByTheirOwnReader)
{
  struct Folder {
    const char* folder;
    int readerId;
    std::vector<std::string> files;
  };
  const std::vector<Folder> folders = {
      {"abaqus_fil", 1002, {"quad_CPE4.fil", "quad_CPE4H.fil", "quad_CPS4R.fil", "tri_CPS3.fil"}},
      {"abaqus_inp",
       1014,
       {"force_cquad4.inp", "in.inp", "pload4_chexa20.inp", "quad_CPE4.inp", "quad_CPE4H.inp",
        "quad_CPS4R.inp", "test_bracket.inp", "tri_CPS3.inp"}},
      {"ansys_cdb",
       1015,
       {"TetBeam.cdb", "all_solid_cells.cdb", "mixed_missing_midside.cdb", "vm273.dat",
        "workbench_193.cdb"}},
      {"ansys_rst",
       1003,
       {"beam44.rst", "file.rth", "hex_201.rst", "link1.rst", "shell63_beam4.rst"}},
      {"cgns", 1013, {"cgnslib_vers-3000.cgns", "cgnslib_vers-4400.cgns", "sqnz_s.adf.cgns"}},
      {"femap_neu", 1019, {"all_elem_test_giv_eb.neu", "f16-aero.neu"}},
      {"fluent", 1011, {"elbow.msh"}},
      {"ideas_unv",
       1004,
       {"2411_and_2414.uff", "Cylinder_with_Groups.unv", "groups_test.uff",
        "heat_engine_housing.uff", "mesh.unv", "uff55_translation.uff"}},
      {"lsdyna_d3plot", 1007, {"d3plot_beamip/d3plot", "simple_d3plot/d3plot"}},
      {"nastran_bdf",
       1006,
       {"9zk6b5uuo.bdf", "bar1.dat", "bar_static_large.bdf", "cquad4_pcomp.bdf", "cshear.bdf",
        "sdr11se_s2dclg.bdf", "static_elements.bdf", "time_thermal_elements.bdf",
        // (bulk data alone, without BEGIN BULK)
        "geom.inc"}},
      {"nastran_op2",
       1001,
       {"9zk6b5uuo.op2", "hm14.op2", "static_elements.op2", "time_thermal_elements.op2",
        "sdr11se_s2dclg.op2"}},
  };
  KxDataManager manager(nullptr);
  // Detection goes through the manager's directory of interfaces, so the readers must be
  // registered before the first question.
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  for (const Folder& f : folders)
    for (const std::string& file : f.files) {
      const std::string path = realfiles::Folder(f.folder) + file;
      SCOPED_TRACE(path);
      // Unlike the continue in the test of real openings, this leaves the whole test at the first
      // missing file, and the files after it are not checked.
      if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
      EXPECT_EQ(manager.DetectInterfaceType(Kx(path)), f.readerId);
      // Each thin reader's test closes what it opened (the whole detection is not
      // counted: a later direct reader keeps a few closed files pending).
      for (const ThinRow& row : ThinRows()) {
        std::unique_ptr<MqVdmReader> reader(row.make());
        const int before = OpenDescriptors();
        // The answer is ignored on purpose: all thin readers see all files, mostly of foreign
        // formats, and what counts is that the number of descriptors is the same afterwards.
        reader->IsKnownDatabaseType(Names({path}));
        EXPECT_EQ(OpenDescriptors(), before) << row.name;
      }
    }
}

}  // namespace

namespace {

// The block model of four elements, with "MID.E" when materials are given.
void WriteMaterialModel(const std::string& path, const std::vector<int>& materials)
{
  // The elements belong to parts 1, 1, 2, 2, which differs from the material numbers in the cases,
  // so a split by part cannot pass for a split by material. The two translation tables are handed
  // out by BuildBlockModel and have to be ended here along with the model.
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  const int parts[4] = {1, 1, 2, 2};
  vis_Model* model = vdmtest::BuildBlockModel(parts, {}, 1, &nodeSystems, &elemSystems);
  // The saved model brings its own material numbers: they are overwritten, or the dataset
  // is renamed in the written file.
  kittest::KitExchangeWrite(path, model, {}, [&](vdm_DataFun* df) {
    vdm_Library* library = nullptr;
    vdm_DataFunGetLibrary(df, &library);
    int index = -1, num = 0;
    vdm_LibrarySearchDataset(library, "MID.E", 1, &index, &num);
    if (num > 0 && !materials.empty()) vdm_DataFunWriteDataset(df, index, materials.data());
  });
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  // Delete comes first because it needs the model to reach the objects that hang on it; End then
  // frees the model itself.
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  if (materials.empty()) {
    std::string bytes = testfiles::ReadBytes(path);
    // The line ends on both sides make the search match the complete name and not part of a longer
    // one. The new name has the same length, 7 characters with the line ends, so nothing after it
    // in the file moves.
    const size_t at = bytes.find("\nMID.E\n");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 7, "\nMXD.E\n");
    WriteBytes(path, bytes);
  }
}

// One model and what the reader must say about it. An empty material list means that the file has
// no "MID.E" dataset. The ids and names belong together by position.
struct MaterialCase {
  const char* reader;
  std::vector<int> materials;
  bool infoOk;
  std::vector<int> ids;
  std::vector<std::string> names;
  std::vector<int> column;  // empty: the block keeps what the generic reader put there
};

TEST(MqThinReaders, MaterialNumbersSplitAnsysAndDynaModels)
{
  ScratchFolder folder;
  // The numbers 1, 1, 7, 3 give the sorted list 1, 3, 7 without repeats, while the column keeps
  // one number per element in element order. Without the dataset the two readers part: one reports
  // a single material 0 and zeros, the other fails and leaves the column alone. Negative numbers
  // are kept, and -2 sorts before 4.
  const std::vector<MaterialCase> cases = {
      {"ansys",
       {1, 1, 7, 3},
       true,
       {1, 3, 7},
       {"Material ID 1", "Material ID 3", "Material ID 7"},
       {1, 1, 7, 3}},
      {"lsdyna",
       {1, 1, 7, 3},
       true,
       {1, 3, 7},
       {"Material #1", "Material #3", "Material #7"},
       {1, 1, 7, 3}},
      {"lsdyna", {}, true, {0}, {"Material #0"}, {0, 0, 0, 0}},
      {"ansys", {}, false, {}, {}, {}},
      {"ansys", {-2, 4, 4, -2}, true, {-2, 4}, {"Material ID -2", "Material ID 4"}, {-2, 4, 4, -2}},
  };
  const int types[] = {16, 7};
  ExchangeRow ansysRow(types[0]), dynaRow(types[1]);
  int n = 0;
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(std::string(c.reader) + " case " + std::to_string(n));
    const std::string path = folder.Path() + "/m" + std::to_string(n++) + ".exf";
    WriteMaterialModel(path, c.materials);
    std::unique_ptr<MqVdmReader> reader(MakeByName(c.reader));
    ASSERT_TRUE(reader->Init(Names({path}), nullptr));
    KxFRList<KxFRElementProperty> properties;
    EXPECT_EQ(reader->GetElementPropertyInfo(properties), c.infoOk);
    // A failed query must also leave the list empty, so that a caller who ignores the return value
    // does not find half-filled properties.
    if (!c.infoOk) {
      EXPECT_EQ(reader->GetErrorCode(), 1007);
      EXPECT_EQ(properties.GetSize(), 0);
    } else {
      ASSERT_EQ(properties.GetSize(), 1);
      const KxFRElementProperty* p = properties[0];
      EXPECT_EQ(p->m_iIndex, 0);
      EXPECT_EQ(p->m_sName, KxString(u"Material ID"));
      ASSERT_EQ(p->m_apNames.GetSize(), int(c.ids.size()));
      for (size_t i = 0; i < c.ids.size(); ++i) {
        EXPECT_EQ(p->m_apNames[int(i)]->m_iID, c.ids[i]);
        EXPECT_EQ(apptest::Utf8(p->m_apNames[int(i)]->m_sName), c.names[i]);
      }
    }
    KxFRElementGroup group;
    // The column is filled with 50 to 53 first, values that occur in no case. Afterwards they show
    // whether the reader wrote the column or left it. GetElementProperties must return true in
    // both situations, even where the property list above could not be given.
    auto* before = new KxIntArray;
    before->Alloc(4, -1, true);
    for (int i = 0; i < 4; ++i) (*before)[i] = 50 + i;
    group.SetColumn(0, before);
    EXPECT_TRUE(reader->GetElementProperties(group));
    const std::vector<int> expected =
        c.column.empty() ? std::vector<int>{50, 51, 52, 53} : c.column;
    ASSERT_NE(group.GetColumn(0), nullptr);
    ASSERT_EQ(group.GetColumn(0)->GetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(group.GetColumnValue(0, i), expected[size_t(i)]);
  }
}

}  // namespace

namespace {

// Stores values with rows numbers per node or element; the item count is the size divided by rows,
// so the size must be a multiple of it. The two attributes are set on the index the dataset was
// stored under and tell what the values mean and how they are arranged.
void PutDynaResult(vdm_DataFun* df, const char* name, int rows, const std::vector<float>& values,
                   const char* contents, const char* type)
{
  const int idst = kittest::KitLibPut(df, name, rows, int(values.size()) / rows, 2, values);
  vdm_DataFunSetAttribute(df, idst, "Contents", 0, 3, contents);
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, type);
}

// Searches by the exact dataset name, the number after the colon included, and returns null if
// there is none. The pointer refers to the reader's own entry, so it must not be used after the
// reader is gone.
const VdmResultInfo* InfoOfDataset(const MqVdmReader& reader, const char16_t* name)
{
  for (int i = 0; i < reader.GetNumResultInfos(); ++i)
    if (reader.GetResultInfo(i)->sDatasetName == KxString(name)) return reader.GetResultInfo(i);
  return nullptr;
}

TEST(MqThinReaders, DynaStatesGiveAbsolutePositionsAndVisibilityBytes)
{
  ScratchFolder folder;
  const std::string path = folder.Path() + "/dyna.exf";
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  const int parts[4] = {1, 1, 2, 2};
  vis_Model* model = vdmtest::BuildBlockModel(parts, {}, 1, &nodeSystems, &elemSystems);
  std::vector<float> positions;
  // Three numbers per node, different for each one: node 2 gets 102, 204, -6. Any mix-up of nodes
  // or of components changes a value compared later.
  for (int i = 0; i < vdmtest::kBlockNodes; ++i)
    for (float f : {100.0f + i, 200.0f + 2 * i, -3.0f * i}) positions.push_back(f);
  kittest::KitExchangeWrite(path, model, {}, [&](vdm_DataFun* df) {
    PutDynaResult(df, "X.N:1", 3, positions, "Coordinates", "Vector");
    // A deletion value of 1 must become visibility 0, and 0 must become 1. The last value, 1e-31,
    // is not zero but must still count as not deleted, which gives the flags 1, 0, 1, 1.
    PutDynaResult(df, "DEL.E:1", 1, {0.0f, 1.0f, 0.0f, 1e-31f}, "Deletion", "Scalar");
    // Stored under state 2, which has neither coordinates nor deletion values. The last part of
    // the test uses it to ask for a displacement where there is none.
    PutDynaResult(df, "TEMP.N:2", 1, std::vector<float>(vdmtest::kBlockNodes, 1.0f), "Temperature",
                  "Scalar");
  });
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  vis_ModelDelete(model);
  vis_ModelEnd(model);

  ExchangeRow dynaRow(7);
  MqLSDYNAReader reader;
  ASSERT_TRUE(reader.Init(Names({path}), nullptr));
  const VdmResultInfo* coordinates = InfoOfDataset(reader, u"X.N:1");
  const VdmResultInfo* deletion = InfoOfDataset(reader, u"DEL.E:1");
  const VdmResultInfo* temperature = InfoOfDataset(reader, u"TEMP.N:2");
  ASSERT_NE(coordinates, nullptr);  // coordinates are a result of this reader
  ASSERT_NE(deletion, nullptr);
  ASSERT_NE(temperature, nullptr);

  // A result is addressed by state and result ID together. Both are taken from the reader's own
  // entry for the dataset, so the test does not depend on how the IDs are given out.
  KxFRResultSpec spec;
  spec.m_iStateID = coordinates->iStateID;
  spec.m_iResultID = coordinates->iResultID;
  KxFRDisplacementData displacements;
  ASSERT_TRUE(reader.GetDisplacements(spec, displacements, nullptr));
  ASSERT_EQ(displacements.GetNumBlocks(), 1);
  const KxFRDisplacementBlock* block = displacements.GetBlock(0);
  // The block must say that its vectors are positions. Without that mark a user of the data would
  // add them to the node coordinates as if they were displacements.
  EXPECT_EQ(block->m_iAbsolute, 1);
  ASSERT_EQ(block->m_iNumItems, vdmtest::kBlockNodes);
  for (int i = 0; i < 3 * vdmtest::kBlockNodes; ++i)
    EXPECT_FLOAT_EQ(block->GetVectors()[i], positions[size_t(i)]) << i;

  spec.m_iStateID = deletion->iStateID;
  spec.m_iResultID = deletion->iResultID;
  KxFRVisibilityData visibility;
  ASSERT_TRUE(reader.GetVisibility(spec, visibility, nullptr));
  ASSERT_EQ(visibility.GetNumBlocks(), 1);
  ASSERT_EQ(visibility.GetBlock(0)->m_iNumItems, 4);
  const unsigned char* flags = visibility.GetBlock(0)->GetFlags();
  EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{1, 0, 1, 1}));

  // The temperature's state holds no coordinates: no displacement.
  spec.m_iStateID = temperature->iStateID;
  spec.m_iResultID = coordinates->iResultID;
  KxFRDisplacementData none;
  EXPECT_FALSE(reader.GetDisplacements(spec, none, nullptr));
  EXPECT_EQ(reader.GetErrorCode(), 1006);
  // The failed call must not leave a partly filled block behind.
  EXPECT_EQ(none.GetNumBlocks(), 0);
}

}  // namespace

namespace {

// A case file of the block model and a state of one temperature per node.
void WriteFluentCase(const std::string& path, float temperature)
{
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  const int parts[4] = {1, 1, 2, 2};
  vis_Model* model = vdmtest::BuildBlockModel(parts, {}, 1, &nodeSystems, &elemSystems);
  kittest::KitExchangeWrite(path, model, {}, [&](vdm_DataFun* df) {
    // The same temperature goes to all nodes and serves as the mark of the file: reading any value
    // of a state tells which case file it came from.
    PutDynaResult(df, "TEMP.N:1", 1, std::vector<float>(vdmtest::kBlockNodes, temperature),
                  "Temperature", "Scalar");
  });
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// The files are written in the order c, a, B with temperatures 3, 1, 2, so neither the order of
// writing nor a plain byte order, which puts B before a, gives 1, 2, 3.
TEST(MqThinReaders, FluentFolderOpensAsStatesInNameOrder)
{
  ScratchFolder folder;
  // Name order ignoring case: a, B, c; B has no data file of its own.
  WriteFluentCase(folder.Path() + "/c.CAS", 3);
  WriteFluentCase(folder.Path() + "/a.cas", 1);
  WriteFluentCase(folder.Path() + "/B.cas", 2);
  WriteBytes(folder.Path() + "/notes.txt", "not a case\n");
  ExchangeRow fluentRow(21);
  // The switch is static and is read when an instance is made. It is turned off right after that
  // so that later tests get the single-file reader; the instance already made stays a folder
  // reader.
  MqFLUMeshFileReader::SetMultiFluent(true);
  MqFLUMeshFileReader prototype;
  std::unique_ptr<KxFEMReader> made(prototype.CreateInstance());
  MqFLUMeshFileReader::SetMultiFluent(false);
  auto* reader = dynamic_cast<MqFLUMeshMultiFileReader*>(made.get());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(apptest::Utf8(MqFLUMeshFileReader::GetMultiFluentReport(true)),
            "Reading of multiple FLUENT files in a folder as timesteps enabled.");
  std::unique_ptr<KxFEMReader> single(prototype.CreateInstance());
  EXPECT_EQ(dynamic_cast<MqFLUMeshMultiFileReader*>(single.get()), nullptr);

  // Any file of the folder opens the same database.
  ASSERT_TRUE(reader->Init(Names({folder.Path() + "/notes.txt"}), nullptr))
      << apptest::Utf8(reader->GetErrorRecord()->GetMessage());
  ASSERT_EQ(reader->GetNumFiles(), 3);
  KxFRMetaData meta;
  ASSERT_TRUE(reader->GetMetaData(meta, nullptr));
  // Three files give four states. The loop looks at positions 1 to 3, whose IDs must follow each
  // other without a gap.
  ASSERT_EQ(meta.m_apStates.GetSize(), 4);
  const int first = meta.m_apStates[1]->m_iID;
  for (int s = 1; s <= 3; ++s) {
    SCOPED_TRACE(s);
    const KxFRState* state = meta.m_apStates[s];
    EXPECT_EQ(state->m_iID, first + s - 1);
    KxIntArray models, geometries;
    state->GetGeometries(models, geometries);
    ASSERT_EQ(geometries.GetCount(), 1);
    EXPECT_EQ(geometries[0], s);
    // Geometry s is the file at position s - 1.
    KxFRGeometrySpec gspec;
    gspec.m_iGeometryID = s;
    KxFRGeometryData geometry;
    ASSERT_TRUE(reader->GetGeometry(gspec, geometry, nullptr));
    // The state's temperature comes from its own file.
    ASSERT_GT(meta.m_apResults.GetSize(), 0);
    KxFRResultSpec rspec;
    rspec.m_iStateID = state->m_iID;
    // The same result ID is used for all three states, so the state alone has to lead the reader
    // to the right file.
    rspec.m_iResultID = meta.m_apResults[0]->m_iID;
    KxFRResultData values;
    ASSERT_TRUE(reader->GetResults(rspec, values, nullptr));
    ASSERT_EQ(values.GetNumBlocks(), 1);
    // State 1 must give 1 (a), state 2 must give 2 (B) and state 3 must give 3 (c).
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[0], float(s));
  }
  KxFRMetaData none;
  // Closing drops the file list, and a question after it must fail with 1400 and not answer from
  // what was read before.
  reader->Close();
  EXPECT_EQ(reader->GetNumFiles(), 0);
  EXPECT_FALSE(reader->GetMetaData(none, nullptr));
  EXPECT_EQ(reader->GetErrorCode(), 1400);
}

// The data files the Fluent row was asked to append, with their library types; an
// appended file whose first bytes are "refuse" is reported as a kit error.
std::vector<std::pair<std::string, int>>& FluentAppends()
{
  // Kept in a static because the append function is a plain function and the test has no other way
  // to reach what it was called with. The list is shared by all rows, so RecordingFluentRow clears
  // it when it is made.
  static std::vector<std::pair<std::string, int>> appends;
  return appends;
}

void RecordFluentAppend(void*, const char* path, int libtype)
{
  // Recorded before the content is looked at, so a refused file is in the list too; the test of
  // the failing open counts on that.
  FluentAppends().emplace_back(path, libtype);
  char head[6] = {};
  std::FILE* f = std::fopen(path, "rb");
  // The read must have given all 6 bytes, so a shorter file is not refused. The string is built
  // with its length because head has no closing NUL.
  const bool refuse = f && std::fread(head, 1, 6, f) == 6 && std::string(head, 6) == "refuse";
  if (f) std::fclose(f);
  if (refuse) vsy_ErrorReport("RecordFluentAppend", 1, "the data file does not match its case");
}

// The exchange library in the Fluent row, its appends recorded.
class RecordingFluentRow {
 public:
  RecordingFluentRow()
  {
    if (const MqVdmLibraryBinding* before = MqVdmLibraryBindings::Find(21)) m_before = *before;
    MqVdmLibraryBinding b;
    b.create = [] { return static_cast<void*>(kittest::KitTestLibraryBegin()); };
    b.bind = [](void* lib, vdm_DataFun* df) {
      kittest::KitExchangeLibraryDataFun(static_cast<kittest::KitTestLibrary*>(lib), df);
      // Set after the exchange library has dealt with the function table, so the recorder stays in
      // place whatever that call put there.
      vdm_DataFunSetFnAppend(df, RecordFluentAppend);
    };
    b.end = [](void* lib) {
      kittest::KitTestLibraryEnd(static_cast<kittest::KitTestLibrary*>(lib));
    };
    MqVdmLibraryBindings::Set(21, b);
    FluentAppends().clear();
  }
  ~RecordingFluentRow() { MqVdmLibraryBindings::Set(21, m_before); }

 private:
  MqVdmLibraryBinding m_before;
};

TEST(MqThinReaders, FluentDataPartnersAreAppendedAndTheirFailureStopsTheOpen)
{
  ScratchFolder folder;
  WriteFluentCase(folder.Path() + "/a.cas", 1);
  WriteFluentCase(folder.Path() + "/B.cas", 2);
  WriteFluentCase(folder.Path() + "/c.CAS", 3);
  // Each partner keeps its case file's letter case; B has none, and a ".dat" beside an
  // upper-case case file is not its partner.
  WriteBytes(folder.Path() + "/a.dat", "data of a\n");
  WriteBytes(folder.Path() + "/c.DAT", "data of c\n");
  WriteBytes(folder.Path() + "/c.dat", "not the partner\n");
  {
    RecordingFluentRow row;
    MqFLUMeshMultiFileReader reader;
    ASSERT_TRUE(reader.Init(Names({folder.Path() + "/B.cas"}), nullptr))
        << apptest::Utf8(reader.GetErrorRecord()->GetMessage());
    EXPECT_EQ(reader.GetNumFiles(), 3);
    const std::vector<std::pair<std::string, int>> expected = {{folder.Path() + "/a.dat", 21},
                                                               {folder.Path() + "/c.DAT", 21}};
    EXPECT_EQ(FluentAppends(), expected);
  }
  // A partner the library refuses fails the folder's open with the file error.
  WriteBytes(folder.Path() + "/c.DAT", "refuse\n");
  {
    // A new row starts with an empty list, so the count below belongs to this open alone.
    RecordingFluentRow row;
    MqFLUMeshMultiFileReader reader;
    EXPECT_FALSE(reader.Init(Names({folder.Path() + "/a.cas"}), nullptr));
    EXPECT_EQ(reader.GetErrorCode(), KX_ERR_FILE_OPEN);
    // Both partners were handed over, a.dat first and accepted, before the refusal of c.DAT ended
    // the open.
    EXPECT_EQ(FluentAppends().size(), 2u);
    // Close is called on a reader whose Init failed and must leave no files behind, even though
    // the case of a had already been opened with its data.
    reader.Close();
    EXPECT_EQ(reader.GetNumFiles(), 0);
  }
}

}  // namespace
