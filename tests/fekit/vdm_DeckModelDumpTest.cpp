// The kit model a NASTRAN or Abaqus deck gives, printed whole (the model's own
// listing of its mesh, properties, materials, sets, restraint and load cases,
// with every node coordinate in exact hexadecimal form and every report the
// open made) and compared by its 64-bit FNV-1a hash with the hash the card
// readers gave before they were made faster. The decks: the shared real files,
// the fuzz seeds of both deck libraries, and small decks of every field rule.
// With PX_DECK_DUMP_DIR set, each dump is written there for a diff.
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_PrintFile.h"

#include "D3DTestSupport.h"
#include "DeckDumpSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// FNV-1a xors the byte in first and multiplies after; swapping the two gives other hashes, and the
// stored table would no longer match. The product wraps modulo 2^64 by the rules of unsigned
// arithmetic. Taking the characters as unsigned char keeps bytes above 127 from being
// sign-extended into the upper bits. An empty dump gives the starting value.
uint64_t DeckDumpHash(const std::string& s)
{
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Small decks of the field rules the card readers keep.
const std::map<std::string, std::string>& DeckDumpRuleDecks()
{
  // The keys are the file names written to scratch and, after rules/, the keys of the hash table;
  // a change to the text here can change a stored hash. A real number may leave out its exponent
  // letter: .5-1 is 0.05 and 2.1+5 is 210000. In the free deck the card =,*1,,*1.,=,= repeats GRID
  // 1 with the id and x each raised by one, giving grid 2 at x = 1, and =(2) does so twice more,
  // giving grids 3 and 4, which CQUAD4 then needs.
  static const std::map<std::string, std::string> decks = {
      {"rules_small.bdf",
       "SOL 101\nCEND\nBEGIN BULK\n"
       "$ small field, continuations by mark and by blank name field\n"
       "GRID           1       0      0.      0.      0.\n"
       "GRID           2       0     1.0    .5-1   2.5+1       0     123\n"
       "GRID           3          1.25D0   -1.-3   7.+2\n"
       "grid,4,,1.5e1,2.0,3.0\n"
       "GRID\t5\t\t1.\t2.\t3.\n"
       "CQUAD4         1      10       1       2       3       4      0.    0.01+Q1\n"
       "+Q1                     1.0     1.0     1.0     1.0\n"
       "CTRIA3         2      10       1       2       3\n"
       "        \n"
       "PSHELL        10      20    0.25      20            20\n"
       "MAT1          20   2.1+5              .3  7.85-9\n"
       "FORCE        100       3       0    1.D2     1.0     0.0     0.0\n"
       "SPC1         200  123456       1       2\n"
       "INCLUDE 'rules_inc.bdf'\n"
       "ENDDATA\n"},
      {"rules_large.bdf",
       "BEGIN BULK\n"
       "GRID*                  1               0  1.00000000E+00  -2.5000000D-01*G1\n"
       "*G1               3.0E+0               0\n"
       "GRID*                  2                             1.5            -2.5\n"
       "*                   -3.0\n"
       "CBAR*                 10              11               1               2*\n"
       "*                    1.0             0.0             0.0\n"
       "PBAR          11      12     1.0   0.083   0.083   0.166\n"
       "MAT1          12  7.0+10             .33\n"
       "ENDDATA\n"},
      {"rules_free.bdf",
       "BEGIN BULK\n"
       "GRID,1,,0.,0.,0.\n"
       "=,*1,,*1.,=,=\n"
       "=(2)\n"
       "GRID,10,,1.,2.,3. $ a comment after the fields\n"
       "CQUAD4,1,5,1,2,3,4,,,+C\n"
       "+C,,,0.1,0.1,0.1,0.1\n"
       "PSHELL,5,6,.5\n"
       "MAT1,6,2.1+5,,0.3\n"
       "$ a comment card between cards\n"
       "CROD,7,8,1,10\n"
       "PROD,8,6,1.D-2\n"
       "enddata\n"},
  };
  return decks;
}

const std::map<std::string, std::string>& DeckDumpAbaqusRuleDecks()
{
  // Node 5 takes its z from the parameter, so <w> reads as 2.5. Element 2 ends its first line with
  // a comma and goes on to the next, giving nodes 1, 2, 3 and 5. The generated set 1, 4, 3 runs
  // from 1 to 4 in steps of 3, so CORNERS holds 1 and 4. Keywords appear in several cases, *node
  // and *ELEMENT among them.
  static const std::map<std::string, std::string> decks = {
      {"rules.inp",
       "*Heading\n a heading line\n"
       "** a comment line\n"
       "*PARAMETER\n w = 2.5\n"
       "*node, nset=ALL\n"
       "1, 0., 0., 0.\n"
       " 2 , 1.0 , 0.0 , 0.0\n"
       "3,1.,1.,\n"
       "4,0.,1.e0,0.\n"
       "5,0.,0.,<w>\n"
       "*INCLUDE, INPUT=rules_inc.inp\n"
       "*Element, type=S4R, elset=PLATE\n"
       "1, 1, 2, 3, 4\n"
       "*ELEMENT, TYPE=C3D4, ELSET=TET\n"
       "2, 1, 2,\n"
       "   3, 5\n"
       "*Nset, nset=CORNERS, generate\n 1, 4, 3\n"
       "*Shell Section, elset=PLATE, material=STEEL\n 0.25\n"
       "*Solid Section, elset=TET, material=STEEL\n"
       "*Material, name=STEEL\n*Elastic\n 2.1e5, 0.3\n*Density\n 7.85E-9\n"
       "*Boundary\n CORNERS, 1, 3\n"
       "*Step\n*Static\n*Cload\n 3, 2, -1.5\n*End Step\n"},
  };
  return decks;
}

// One deck to open. The type goes to DeckDump with the path: 18 for the NASTRAN decks and 13 for
// the Abaqus ones. The label, not the path, is the key into DeckDumpExpected, because a path
// depends on where the sources and scratch folder lie.
struct DeckDumpFile {
  std::string path;
  int type;
  std::string label;  // folder/file
};

// The file the seeds' INCLUDE statements name, beside the copies of the seeds.
constexpr char kDeckDumpSeedInclude[] = "$ an included file\nPARAM,POST,-1\n";

// The decks in order: the real files where they are, the seeds (the NASTRAN ones
// copied into scratch, beside the file their INCLUDE statements name) and the
// rule decks, written into scratch.
std::vector<DeckDumpFile> DeckDumpFiles(const kittest::TempDir& scratch)
{
  // The paths of copied and written decks point into scratch, so the caller has to keep the
  // TempDir alive while it uses the list.
  std::vector<DeckDumpFile> files;
  // Appends the regular files of one folder without going into subfolders. Copying is off unless
  // asked for, so real files and Abaqus seeds are opened where they lie.
  auto folder = [&](const std::string& dir, int type, bool copy = false) {
    std::error_code ec;
    // A folder that is not there adds no decks instead of failing the test; the error code
    // overload keeps the check from throwing.
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) names.push_back(e.path().string());
    // directory_iterator gives files in no set order; sorting keeps the order of the run, and of
    // the table printed on failure, the same each time.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      const std::filesystem::path p(n);
      std::string path = n;
      if (copy) {
        path = scratch.File(p.filename().string());
        // Overwriting lets a file replace one of the same name already in scratch, where copy_file
        // would otherwise throw.
        std::filesystem::copy_file(n, path, std::filesystem::copy_options::overwrite_existing);
      }
      // The label is built from the original path even for a copy, so bar1.dat from the seeds is
      // fuzz_nastran_bdf/bar1.dat and does not clash with nastran_bdf/bar1.dat.
      files.push_back(
          {path, type, p.parent_path().filename().string() + "/" + p.filename().string()});
    }
  };
  folder(kittest::RealDataFolder("nastran_bdf"), 18);
  folder(kittest::RealDataFolder("abaqus_inp"), 13);
  const std::string seeds = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/";
  scratch.Write("inc.bdf", kDeckDumpSeedInclude);
  folder(seeds + "fuzz_nastran_bdf", 18, true);
  folder(seeds + "fuzz_abaqus_inp", 13);
  folder(seeds + "fuzz_abaqus_cards", 13);
  for (const auto& d : DeckDumpRuleDecks()) scratch.Write(d.first, d.second);
  for (const auto& d : DeckDumpAbaqusRuleDecks()) scratch.Write(d.first, d.second);
  // The two include files are not added to the list, so their nodes 6 and 7 reach a model through
  // the INCLUDE lines alone. The NASTRAN one mixes a free field card with a small field card.
  scratch.Write("rules_inc.bdf",
                "GRID,6,,6.,6.,6.\nGRID           7       0      7.      7.      7.\n");
  scratch.Write("rules_inc.inp", "*NODE\n 6, 6., 6., 6.\n");
  for (const auto& d : DeckDumpRuleDecks())
    files.push_back({scratch.File(d.first), 18, "rules/" + d.first});
  for (const auto& d : DeckDumpAbaqusRuleDecks())
    files.push_back({scratch.File(d.first), 13, "rules/" + d.first});
  return files;
}

// The hashes the readers gave before: folder/file.
const std::map<std::string, uint64_t>& DeckDumpExpected()
{
  // Decks that occur in several folders, such as force_cquad4.inp in three, have the same hash in
  // each, so a dump must not contain the folder or path it was read from.
  static const std::map<std::string, uint64_t> expected = {
      {"abaqus_inp/force_cquad4.inp", 0x66c54dc754863defull},
      {"abaqus_inp/in.inp", 0xbc86b573c84ae2d5ull},
      {"abaqus_inp/pload4_chexa20.inp", 0x4ced11d67e69299full},
      {"abaqus_inp/quad_CPE4.inp", 0x0fe9c6c549736017ull},
      {"abaqus_inp/quad_CPE4H.inp", 0x9bcaa0aa629039f1ull},
      {"abaqus_inp/quad_CPS4R.inp", 0x7278da77e1a4b322ull},
      {"abaqus_inp/test_bracket.inp", 0x85cf8810ab6bf3a1ull},
      {"abaqus_inp/tri_CPS3.inp", 0x8c5a3d195378de42ull},
      {"fuzz_abaqus_cards/continued.inp", 0x3819bb4f351e57afull},
      {"fuzz_abaqus_cards/definitions.inp", 0x81f7ccc77ec9eb22ull},
      {"fuzz_abaqus_cards/force_cquad4.inp", 0x66c54dc754863defull},
      {"fuzz_abaqus_cards/in.inp", 0xbc86b573c84ae2d5ull},
      {"fuzz_abaqus_cards/long_integer.inp", 0xa83a4d383fd8ae62ull},
      {"fuzz_abaqus_cards/pload4_chexa20.inp", 0x4ced11d67e69299full},
      {"fuzz_abaqus_cards/quad_CPE4.inp", 0x0fe9c6c549736017ull},
      {"fuzz_abaqus_cards/small.inp", 0x39c4d3013a2f0942ull},
      {"fuzz_abaqus_inp/beams.inp", 0x24f3886b7d9d1413ull},
      {"fuzz_abaqus_inp/cload_orders.inp", 0xf1e7da0b93752402ull},
      {"fuzz_abaqus_inp/constants.inp", 0xbd6a3223ddca0b23ull},
      {"fuzz_abaqus_inp/constraints.inp", 0x19cde6d53d59adc9ull},
      {"fuzz_abaqus_inp/contact.inp", 0x9d8548430606b17full},
      {"fuzz_abaqus_inp/couplings.inp", 0xb234d4d970000ceeull},
      {"fuzz_abaqus_inp/couplings_assembly.inp", 0xa3e483b4cdec57a0ull},
      {"fuzz_abaqus_inp/distributed_loads.inp", 0xbbfe0f21271f9f60ull},
      {"fuzz_abaqus_inp/element_data.inp", 0xf3e7b7ad3917c3eeull},
      {"fuzz_abaqus_inp/elements.inp", 0xe487e30d8c045bbbull},
      {"fuzz_abaqus_inp/flat.inp", 0x783c1c461626c1f4ull},
      {"fuzz_abaqus_inp/force_cquad4.inp", 0x66c54dc754863defull},
      {"fuzz_abaqus_inp/loads.inp", 0x430995baba9a0c7cull},
      {"fuzz_abaqus_inp/materials.inp", 0xb0349c3313725816ull},
      {"fuzz_abaqus_inp/nodes.inp", 0xb88538b3b2e92f0aull},
      {"fuzz_abaqus_inp/orientations.inp", 0xade8d0d3d1280022ull},
      {"fuzz_abaqus_inp/parameters.inp", 0xee3f68528e78c155ull},
      {"fuzz_abaqus_inp/parts_two_instances.inp", 0x4f29bbf56113292aull},
      {"fuzz_abaqus_inp/parts_unplaced.inp", 0x08c6188205c05076ull},
      {"fuzz_abaqus_inp/pload4_chexa20.inp", 0x4ced11d67e69299full},
      {"fuzz_abaqus_inp/sections.inp", 0x9bcbccfaeabb90a2ull},
      {"fuzz_abaqus_inp/steps.inp", 0xa0da2420481a5d4cull},
      {"fuzz_abaqus_inp/surfaces.inp", 0xbdf765de0fc20c86ull},
      {"fuzz_abaqus_inp/thermal_loads.inp", 0xceeb2255d5689767ull},
      {"fuzz_abaqus_inp/tri_CPS3.inp", 0x8c5a3d195378de42ull},
      {"fuzz_nastran_bdf/bar1.dat", 0x28d4a002e5f9056cull},
      {"fuzz_nastran_bdf/bar_static_large.bdf", 0xe9a2102c356c3ee4ull},
      {"fuzz_nastran_bdf/bulk_only.bdf", 0xca4dad5f4c7b4f81ull},
      {"fuzz_nastran_bdf/cards_and_cases.bdf", 0xd2b0796474a859b8ull},
      {"fuzz_nastran_bdf/constraints.bdf", 0x92e66f7b82955c2cull},
      {"fuzz_nastran_bdf/convection_completion.bdf", 0x8f97e193eade7de0ull},
      {"fuzz_nastran_bdf/cquad4_pcomp.bdf", 0xa16473e8755ceea3ull},
      {"fuzz_nastran_bdf/cshear.bdf", 0xc246160ca5b7e2c4ull},
      {"fuzz_nastran_bdf/forms.bdf", 0x5bfa229a23fd08b9ull},
      {"fuzz_nastran_bdf/heat.bdf", 0xd1f0017c01b69a3full},
      {"fuzz_nastran_bdf/loads.bdf", 0x99848e15abafc561ull},
      {"fuzz_nastran_bdf/open_model.bdf", 0x2f755f56e59ca44dull},
      {"fuzz_nastran_bdf/properties_materials.bdf", 0xfffbb1d02f0a8a22ull},
      {"fuzz_nastran_bdf/replication.bdf", 0xdd52dd06f927c093ull},
      {"fuzz_nastran_bdf/restart_loop.bdf", 0xc188c0d8bb231850ull},
      {"fuzz_nastran_bdf/rigid_contact.bdf", 0xe7c33fd23f28b408ull},
      {"fuzz_nastran_bdf/surface_parts.bdf", 0x5d59f2e743690155ull},
      {"fuzz_nastran_bdf/time_thermal_elements.bdf", 0x4cdc9fa661f8d5a8ull},
      {"fuzz_nastran_bdf/welds.bdf", 0xc6f0b827c9309238ull},
      {"nastran_bdf/9zk6b5uuo.bdf", 0x2e7f4f6977666d5eull},
      {"nastran_bdf/bar1.dat", 0x28d4a002e5f9056cull},
      {"nastran_bdf/bar_static_large.bdf", 0xe9a2102c356c3ee4ull},
      {"nastran_bdf/cquad4_pcomp.bdf", 0xa16473e8755ceea3ull},
      {"nastran_bdf/cshear.bdf", 0xc246160ca5b7e2c4ull},
      {"nastran_bdf/geom.inc", 0xff140cbe11118beaull},
      {"nastran_bdf/sdr11se_s2dclg.bdf", 0xdd857cc9e3a6405bull},
      {"nastran_bdf/static_elements.bdf", 0xef85726c006411e8ull},
      {"nastran_bdf/time_thermal_elements.bdf", 0x4cdc9fa661f8d5a8ull},
      {"rules/rules.inp", 0x232fabebe5d03711ull},
      {"rules/rules_free.bdf", 0x59dc6f798a1d27b5ull},
      {"rules/rules_large.bdf", 0xc4029f35922681a0ull},
      {"rules/rules_small.bdf", 0x21f0026a2fc07438ull},
  };
  return expected;
}

TEST(DeckModelDump, EveryDeckGivesTheModelItGaveBefore)
{
  kittest::TempDir dir;
  const char* keep = std::getenv("PX_DECK_DUMP_DIR");
  std::string table;
  int compared = 0;
  for (const DeckDumpFile& f : DeckDumpFiles(dir)) {
    const std::string& name = f.label;
    const std::string dump = DeckDump(f.path, f.type);
    const uint64_t hash = DeckDumpHash(dump);
    char row[160];
    // The row has the form of the entries in DeckDumpExpected. The width of 16 with zero padding
    // keeps leading zeros, as in 0x08c6188205c05076, and the cast makes the argument match %llx on
    // platforms where uint64_t is another type.
    std::snprintf(row, sizeof row, "      {\"%s\", 0x%016llxull},\n", name.c_str(),
                  static_cast<unsigned long long>(hash));
    table += row;
    if (keep && *keep) {
      // A slash would name a subfolder, so rules/rules.inp is written as rules_rules.inp.txt in
      // the one folder.
      std::string flat = name;
      for (char& c : flat)
        if (c == '/') c = '_';
      std::ofstream(std::string(keep) + "/" + flat + ".txt") << dump;
    }
    const auto it = DeckDumpExpected().find(name);
    // A deck with no stored hash is passed over, but its row is already in the table, so a new
    // file can get its entry from there.
    if (it == DeckDumpExpected().end()) continue;
    ++compared;
    // Not fatal, so the remaining decks still run and the table printed at the end is complete.
    EXPECT_EQ(it->second, hash) << name << " gives another model";
  }
  // Guards against a run in which no label matches the table, for example after a change to the
  // way labels are made; without it the test would pass having compared nothing.
  EXPECT_GT(compared, 0);
  // The table as it stands now, to be taken over where a change is meant.
  if (::testing::Test::HasFailure()) std::printf("%s", table.c_str());
}

}  // namespace
