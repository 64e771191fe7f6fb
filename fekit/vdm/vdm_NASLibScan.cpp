// The data-block scan of an OUTPUT2 file: the header, the blocks in file
// order by family, the model gate and the second pass over the result
// blocks that came before the model was complete.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kScanName = "vdm_NASLib_OpenOUTPUT2";

enum NASFamily : unsigned char {
  kFamSkip,
  kFamModel,    // case control, parameters, geometry, properties
  kFamGrid1,    // grid point results, sort 1
  kFamGrid2,    // grid point results, sort 2
  kFamElem,     // element tables (scan kind, table family)
  kFamRandom,   // AUTO, PSDF
  kFamMatDir,   // matrix directories
  kFamModal,    // modal matrices
  kFamEigen,    // eigenvalue tables
  kFamContrib,  // contribution, acoustic power, buckling
  kFamUnread,   // result tables no scanner reads: named at the end of the scan
};

// One row per group of data block names. prefix 0 compares the whole
// blank-padded name, else that many characters; flavour 0 is any file, 2 or
// 7 only files of that flavour; user 1 marks the model blocks passed over
// under a caller's connectivity.
struct NASBlockRow {
  const char* names;
  unsigned char prefix;
  NASFamily family;
  signed char scankind;
  signed char tablefamily;
  unsigned char flavour;
  unsigned char user;
};

// clang-format off
constexpr NASBlockRow kBlockTable[] = {
  {"CASECC", 0, kFamModel, 0, 0, 0, 1},
  {"PVT PVT0", 0, kFamModel, 0, 0, 0, 0},
  {"CSTM CSTMS", 0, kFamModel, 0, 0, 0, 1},
  {"GPL GPLS GPDT GPDTS BGPDT BGPDTS BGPDTOLD BGPDTVU", 0, kFamModel, 0, 0, 0, 1},
  {"GEOM1 GEOM1Q GEOM1S GEOM1VU GEOM1X GEOM1EXA GEOM1OLD GEOM1N", 0, kFamModel, 0, 0, 0, 1},
  {"GEOM2 IGEOM2 GEOM2S GEOM2EXA GEOM2VU GEOM2X GEOM2OLD GEOM2N", 0, kFamModel, 0, 0, 0, 1},
  {"GEOM3 IGEOM3 GEOM3S GEOM3EXA GEOM3X GEOM3OLD GEOM3N", 0, kFamModel, 0, 0, 0, 1},
  {"GEOM4 IGEOM4 GEOM4S GEOM4EXA GEOM4OLD GEOM4N", 0, kFamModel, 0, 0, 0, 1},
  {"ECT", 0, kFamSkip, 0, 0, 0, 1},
  {"DYNAMICS EDT", 0, kFamModel, 0, 0, 0, 0},
  {"EPT IEPT EPTS MPT IMPT MPTS", 0, kFamModel, 0, 0, 0, 1},
  {"DESCYC", 0, kFamModel, 0, 0, 7, 0},
  {"HISADD", 0, kFamModel, 0, 0, 2, 0},
  {"OUGV1 OUGF1 BOUGV1 BOUGF1 OUGV1PAT OUBGV1 OUPV1 OPHIG BOPHIG BOPHIGF BOPHIGS TOUGV1 "
   "OUGPSD1 OUGRMS1 OUGNO1 OUGATO1 OUGCRM1 OVG1 OAG1 OPRPSD1 OPRATO1 OPRRMS1 OPRNO1 "
   "OPRCRM1 OGPKE1 OUGV1MX LCROUG1 RMSOUG1 PKOUG1 RSOUG1 RMSOUGS LCROUGS PKOUGS OUGOPDS "
   "NORSCALV OPG1 OPP1 OPGPSD1 OPGRMS1 OPGNO1 OQG1 OQMG1 OQBG1 OBQG1 OQP1 OQGPSD1 OQGRMS1 "
   "OQGNO1 OQMPSD1 OQMRMS1 OQMNO1 OCYCFOR1 OTEMP1 RARCONS RARNATC RARDATC RAREATC RADCONS "
   "RADNATC RADDATC RADEATC RADEFFM RALDATC OACVELO1 OACINT1 OQGGF1 OQGCF1 OSPDSI1 OSPDS1 "
   "OSLIDE1 OSLIDEG1 OCONST1 OBG1 OBC1", 0, kFamGrid1, 0, 0, 0, 0},
  {"OUG1 OPG1 OQG1", 4, kFamGrid1, 0, 0, 0, 0},
  {"OFCON3D", 7, kFamGrid1, 0, 0, 0, 0},
  {"OUGV2 OUGF2 OUGPSD2 OUGRMS2 OUGNO2 OUGATO2 OUGCRM2 OPRPSD2 OACVELO2 OPRRMS2 OPRNO2 "
   "OPRATO2 OPRCRM2 OPG2 OPGPSD2 OPGRMS2 OPGNO2 OPGATO2 OPGCRM2 OQG2 OQGPSD2 OQGRMS2 OQGNO2 "
   "OQGATO2 OQGCRM2 OQMG2 OQMPSD2 OQMRMS2 OQMNO2 OQMATO2 OQMCRM2", 0, kFamGrid2, 0, 0, 0, 0},
  {"ONRGY1 ONRGY OEKE1 OEKE ELRSCALV RANCONS RANDATC RANNATC RANEATC RSOEE1", 0, kFamElem, 1, 3, 0, 0},
  {"OES1X OES1X1 OES1 OES1G DOES1 OES1S OESB1 OESNO1 OESPSD1 OESRMS1 OESATO1 OESCRM1 OBES1 "
   "OESXRMS1 OESXNO1 OES1MX OESVM1 OGK1 OCKGAP1 OCKGAP1G OSHT1 OERPEL1 OERRES OERREP OERRSS "
   "OERRSP RASCONS RASNATC RASDATC RASEATC LCROES1 RMSOES1 PKOES1 RSFAIL1 LCROEGF1 RMSOEGF1 "
   "PKOEGF1 RSOEGF1 RSOES1 RMSOESS LCROESS PKOESS RMSOEGFS LCROEGFS PKOEGFS", 0, kFamElem, 3, 1, 0, 0},
  {"OES2 OESVM2 OESATO2 OESCRM2 OESNO2 OESPSD2 OESRMS2", 0, kFamElem, 2, 1, 0, 0},
  {"OSTR1 OSTR1IN OSTR1ING OSTR1EL OSTR1TH OSTR1CR OSTR1PL OSTR1G OSTR1CRG OSTR1ELG OSTR1PLG "
   "OSTR1THG OSTRPSD1 OSTRRMS1 OSTRNO1 OSTRATO1 OSTRCRM1 OSTR1S OSTR1X OSTRVM1 RAECONS "
   "RAENATC RAEDATC RAEEATC LCROEN1 RMSOEN1 PKOEN1 RSOEN1 RMSOESN LCROESN", 0, kFamElem, 4, 1, 0, 0},
  {"OSTR2 OSTRPSD2 OSTRATO2 OSTRRMS2 OSTRNO2 OSTRCRM2 OSTRVM2", 0, kFamElem, 2, 1, 0, 0},
  {"OES1C OESVM1C OESXRM1C OESXNO1C OESNO1C OESCP OESTRCP OESCPR OESTRCPR OSTR1C OSTRVM1C "
   "OSTRMS1C OSTNO1C OSTR1ELC OSTR1THC OSTR1PLC OSTR1CRC RAPCONS RAPDATC RAPNATC RAPEATC "
   "RAQCONS RAQDATC RAQNATC RAQEATC RMSOES1C LCROES1C PKOES1C RMSOEN1C LCROEN1C ODAMGPFD "
   "ODAMGPFR OEFIT OEFIIS OEFIIP OESRIS OESRIP OESRT", 0, kFamElem, 5, 1, 0, 0},
  {"OES2C OSTR2C OESVM2C OESATO2C OESCRM2C OESNO2C OESPSD2C OSTRVM2C", 0, kFamElem, 9, 1, 0, 0},
  {"OESNLXR OESNLXD OESNL1X", 0, kFamElem, 6, 1, 0, 0},
  {"OEF1X OEF1 HOEF1 OEF1S OEFPSD1 OEFRMS1 OEFNO1 OEFATO1 OEFCRM1 OEFB1 OBEF1 OEF1MX RAFCONS "
   "RAFNATC RAFDATC RAFEATC LCROEF1 RMSOEF1 PKOEF1 RSOEF1 RMSOEFS LCROEFS PKOEFS", 0, kFamElem, 7, 2, 0, 0},
  {"OEFNLXX", 0, kFamElem, 7, 2, 2, 0},
  {"OEF2 OEFATO2 OEFCRM2 OEFNO2 OEFPSD2 OEFRMS2", 0, kFamElem, 2, 2, 0, 0},
  {"OEFNL3", 0, kFamElem, 2, 2, 2, 0},
  {"AUTO PSDF", 0, kFamRandom, 0, 0, 0, 0},
  {"OGPFB1 OGPFB1S RAGCONS RAGNATC RAGEATC RAGDATC", 0, kFamElem, 8, 0, 0, 0},
  {"OGPFB2", 0, kFamElem, 17, 0, 0, 0},
  {"OELAR", 0, kFamElem, 18, 1, 0, 0},
  {"OPRESS", 0, kFamElem, 10, 4, 0, 0},
  {"OACCQ", 0, kFamElem, 14, 1, 0, 0},
  {"ONMD", 0, kFamElem, 15, 1, 0, 0},
  {"TRMBU TRMBD", 0, kFamElem, 16, 1, 0, 0},
  {"OBOLT1", 0, kFamElem, 11, 1, 0, 0},
  {"ODAMGCZD ODAMGCZR ODAMGCZT ODAMGPFE ODAMGPFS", 0, kFamElem, 12, 1, 0, 0},
  {"OUMAT OUMATG", 0, kFamElem, 13, 1, 0, 0},
  {"XSOP2DIR EXTDB MATK MATM MATV", 0, kFamMatDir, 0, 0, 0, 0},
  {"BHH MHH K4HH KHH", 0, kFamModal, 0, 0, 0, 0},
  {"CLAMA LAMA LAMAS LAMAF", 0, kFamEigen, 0, 0, 0, 0},
  {"OUGMC1 OQGMC1 OUGMC2 OQGMC2 OUGPC1 OUGPCX1 OUGRC1 OUGGC1 OUGRCX1 OUGPC2 OUGRC2 OUGGC2 "
   "OACPWR2 OBCKL", 0, kFamContrib, 0, 0, 0, 0},
  // (scankind: the entry of kUnreadKinds that says what they hold)
  {"OUGPK1", 0, kFamUnread, 0, 0, 0, 0},
  {"OEFPK1", 0, kFamUnread, 1, 0, 0, 0},
};
// What the result tables of kFamUnread hold, by their row's scankind.
constexpr const char* kUnreadKinds[] = {
  "peak displacements of a random response",
  "peak element forces of a random response",
};
// clang-format on

// The row of a blank-padded 8-character name, or null. Whole names win
// over prefixes.
const NASBlockRow* NASBlockLookup(const char* name8, int flavour)
{
  size_t len = 8;
  while (len > 0 && (name8[len - 1] == ' ' || name8[len - 1] == 0)) --len;
  const NASBlockRow* byprefix = nullptr;
  for (const NASBlockRow& row : kBlockTable) {
    if (row.flavour && row.flavour != flavour) continue;
    for (const char* p = row.names; *p;) {
      const char* e = p;
      while (*e && *e != ' ') ++e;
      const size_t n = size_t(e - p);
      if (!row.prefix) {
        if (n == len && std::memcmp(p, name8, n) == 0) return &row;
      } else if (!byprefix && len >= row.prefix && std::memcmp(p, name8, row.prefix) == 0) {
        byprefix = &row;
      }
      p = *e ? e + 1 : e;
    }
  }
  return byprefix;
}

bool NASIsResultFamily(NASFamily f)
{
  return f == kFamGrid1 || f == kFamGrid2 || f == kFamElem || f == kFamRandom || f == kFamMatDir ||
         f == kFamModal || f == kFamEigen || f == kFamContrib;
}

void NASScanFail(vdm_NASLib* lib, int code, const char* message)
{
  vdm_LibFrameFail(&lib->frame, kScanName, code, message);
}

// The trimmed length of a blank-padded block name.
int NASNameLength(const char* name8)
{
  int name = int(strnlen(name8, 8));
  while (name > 0 && name8[name - 1] == ' ') --name;
  return name;
}

// A file that ends early: where it ends and in which block, named by name8 (blank padded)
// when that was read, else placed by where it starts (blockpos >= 0).
void NASScanEnded(vdm_NASLib* lib, int code, const char* where, const char* name8, int64_t blockpos)
{
  int64_t size = 0;
  vdm_NASLibioEnded(lib->io, &size);
  char text[128];
  int name = int(strnlen(name8, 8));
  while (name > 0 && name8[name - 1] == ' ') --name;
  if (name > 0)
    std::snprintf(text, sizeof text, "File ends early at byte %lld inside %sblock %.*s",
                  static_cast<long long>(size), where, name, name8);
  else if (blockpos >= 0)
    std::snprintf(text, sizeof text, "File ends early at byte %lld inside %sthe block at byte %lld",
                  static_cast<long long>(size), where, static_cast<long long>(blockpos));
  else
    std::snprintf(text, sizeof text, "File ends early at byte %lld", static_cast<long long>(size));
  NASScanFail(lib, code, text);
}

// A read that failed: a cut file says where it ends and in which block, a record whose
// length words do not frame it where it is damaged, a logical record that begins with
// another key than 1 where that key lies, anything else keeps the message given.
void NASScanReadFail(vdm_NASLib* lib, int code, const char* message)
{
  int64_t at = 0;
  if (vdm_NASLibioEnded(lib->io, nullptr)) {
    NASScanEnded(lib, code, "", lib->blockname, -1);
  } else if (vdm_NASLibioDamaged(lib->io, &at)) {
    char text[160];
    const char* name8 = lib->blockname;
    int name = int(strnlen(name8, 8));
    while (name > 0 && name8[name - 1] == ' ') --name;
    std::snprintf(text, sizeof text,
                  "File damaged at byte %lld inside block %.*s: a record length word that does "
                  "not match its record",
                  static_cast<long long>(at), name, name8);
    NASScanFail(lib, code, text);
  } else if (int key = 0; vdm_NASLibioBadKey(lib->io, &at, &key)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "File damaged at byte %lld inside block %.*s: a key of %d where a logical "
                  "record starts with the key 1",
                  static_cast<long long>(at), NASNameLength(lib->blockname), lib->blockname, key);
    NASScanFail(lib, code, text);
  } else {
    NASScanFail(lib, code, message);
  }
}

// Where a block should start, records that are no block's head: the file is damaged there.
void NASScanBadHead(vdm_NASLib* lib, int64_t blockpos)
{
  int64_t at = blockpos;
  const bool framed = vdm_NASLibioDamaged(lib->io, &at) != 0;
  const char* last = lib->blockname;
  const char* cause = framed ? "a record length word that does not match its record"
                             : "records that are not the head of a block";
  char text[200];
  // Without a block read before it (or with a blank name) the block is placed by where it
  // starts.
  if (NASNameLength(last) > 0)
    std::snprintf(text, sizeof text,
                  "File damaged at byte %lld, in the head of the block after %.*s at byte %lld: %s",
                  static_cast<long long>(at), NASNameLength(last), last,
                  static_cast<long long>(blockpos), cause);
  else
    std::snprintf(text, sizeof text,
                  "File damaged at byte %lld, in the head of the block at byte %lld: %s",
                  static_cast<long long>(at), static_cast<long long>(blockpos), cause);
  NASScanFail(lib, SYS_ERROR_FORMAT, text);
}

// The last block is whole but no end-of-data mark follows it: the file may have been cut
// between two blocks. The blocks read open, with this warning.
void NASScanWarnNoEnd(vdm_NASLib* lib)
{
  int64_t size = 0;
  vdm_NASLibioEnded(lib->io, &size);
  const char* last = lib->blockname;
  char text[200];
  std::snprintf(text, sizeof text,
                "The file ends at byte %lld after block %.*s without its end-of-data mark: it "
                "may be cut short",
                static_cast<long long>(size), NASNameLength(last), last);
  vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text);
}

// Elements defined again under an id already taken: the first definition stands, the
// later ones are left out with their results, which a damaged id would make silently.
// A result table no scanner reads, passed over: noted once by its name, with what it holds.
void NASScanNoteUnread(vdm_NASLib* lib, const char* name8, const NASBlockRow& row)
{
  const std::string note =
      std::string(name8, size_t(NASNameLength(name8))) + " (" + kUnreadKinds[row.scankind] + ")";
  for (const std::string& known : lib->unreadtables)
    if (known == note) return;
  lib->unreadtables.push_back(note);
}

// The result tables the scan passed over unread, named in one warning (once).
void NASScanWarnUnread(vdm_NASLib* lib)
{
  if (lib->unreadtables.empty()) return;
  std::string text = "Result tables of kinds the reader does not read passed over: ";
  for (size_t k = 0; k < lib->unreadtables.size(); ++k)
    text += (k ? ", " : "") + lib->unreadtables[k];
  vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text.c_str());
  lib->unreadtables.clear();
}

void NASScanWarnRepeated(const vdm_NASLib* lib)
{
  if (lib->repeatedelems == 0) return;
  const char* block = lib->repeatedblock;
  char text[200];
  std::snprintf(text, sizeof text,
                "%d element definition(s) repeat an element id and are left out, the first "
                "element %d in block %.*s",
                lib->repeatedelems, lib->repeatedelemid, NASNameLength(block), block);
  vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text);
}

// Passes over the rest of the current data block. 0 when the reader
// failed inside it.
int NASSkipBlock(vdm_NASLib* lib)
{
  for (;;) {
    int count = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, &status, &err);
    if (err) return 0;
    if (status == 2) return 1;
  }
}

// Passes over the rest of the block; a read that fails inside it (a damaged record key or
// length word, a file cut there) ends the scan with where, for the blocks after it could
// not be found: their results would be gone without a word. 0 then.
int NASPassBlock(vdm_NASLib* lib)
{
  if (NASSkipBlock(lib)) return 1;
  const int code = vdm_NASLibioError(lib->io);
  NASScanReadFail(lib, code ? code : SYS_ERROR_FORMAT, "IO error");
  return 0;
}

// The model step: the model was adopted from the caller, or the geometry
// must hold nodes and elements. A file that ends between two blocks without its
// end-of-data mark (`end` 3) may be cut there: a refusal says where it ends. A file whose
// model lies in an external superelement database (extdb) says that it is not read.
int NASModelGate(vdm_NASLib* lib, int end = 0, bool extdb = false)
{
  if (extdb && lib->frame.numnode <= 0)
    return vdm_NASLibModelGate(
        lib, kScanName, 0,
        ": the file holds an external superelement database (EXTDB), which is not read");
  if (end != 3) return vdm_NASLibModelGate(lib, kScanName, 0);
  int64_t size = 0;
  vdm_NASLibioEnded(lib->io, &size);
  const char* last = lib->blockname;
  char place[160];
  if (NASNameLength(last) > 0)
    std::snprintf(place, sizeof place,
                  "; the file ends at byte %lld after block %.*s without its end-of-data mark",
                  static_cast<long long>(size), NASNameLength(last), last);
  else
    std::snprintf(place, sizeof place,
                  "; the file ends at byte %lld after its label records, before any block",
                  static_cast<long long>(size));
  return vdm_NASLibModelGate(lib, kScanName, 0, place);
}

// Grids given in a local system (GRID CP) are placed at their basic positions, as the deck
// road places them, whatever the system's kind. A grid whose system the file does not define
// (or which names a missing system or grid) keeps the coordinates it was given, and that is
// said.
void NASGridsToBasic(vdm_NASLib* lib)
{
  int missing = 0, first = 0;
  vdm_ConnectLocalToGlobalMissing(lib->frame.connect, lib->csys, &missing, &first);
  if (!missing) return;
  int grid = 0, system = 0;
  vis_ConnectNodeAssoc(lib->frame.connect, VIS_USERID, 1, &first, &grid);
  vis_ConnectNodeAssoc(lib->frame.connect, 9, 1, &first, &system);
  char text[256];
  std::snprintf(text, sizeof text,
                "Grid %d is located in coordinate system %d, which the file does not define or "
                "which does not resolve: %d grid(s) so are shown at their coordinates in that "
                "system taken as basic",
                grid, system, missing);
  vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text);
}

}  // namespace

int vdm_NASLibModelGate(vdm_NASLib* lib, const char* fn, int checksystems, const char* place)
{
  if (lib->modeldone) return 1;
  if (lib->multise && !lib->userconnect && lib->frame.numnode > 0 && lib->frame.numelem <= 0) {
    // A superelement of grid points only is shown as one element of them.
    std::vector<int> ids(size_t(lib->frame.numnode));
    for (int k = 0; k < lib->frame.numnode; ++k)
      vis_IdTranGetId(lib->nodeidtran, k + 1, &ids[size_t(k)]);
    if (vdm_NASFil_DefElem(lib->frame.connect, 1, 97, 1, 0, 0, 0, lib->frame.numnode, 0, 0,
                           ids.data())) {
      vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_MEMORY, "Superelements");
      return 0;
    }
    lib->frame.numelem = 1;
    vis_IdTranSetId(lib->elemidtran, 1, 1);
    vis_IdTranSetId(lib->elemidtran2, 1, 1);
  }
  if (lib->frame.numnode <= 0 || lib->frame.numelem <= 0) {
    // A model of grids alone is not empty: the refusal says what it holds.
    const std::string held =
        lib->frame.numnode > 0
            ? std::to_string(lib->frame.numnode) + " grid(s) and no element this program draws"
            : std::string("No nodes or elements defined");
    const std::string text = held + (place ? place : "");
    vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_OPERATION, text.c_str());
    return 0;
  }
  if (!lib->userconnect) {
    if (const int code = vdm_NASLib_AddSuperElements(lib)) {
      vdm_LibFrameFail(&lib->frame, fn, code, "Superelements");
      return 0;
    }
    // The element node lists hold node user ids until here.
    int elem = 0, node = 0;
    vis_ConnectNodeIdsToIndices(lib->frame.connect, lib->nodeidtran, &elem, &node);
    if (elem) {
      lib->frame.ierr = vdm_ReportUndefinedConnection(lib->elemidtran, elem, node, fn);
      return 0;
    }
    if (lib->csys) {
      int count = 0, status = 0;
      vsy_HashTableCount(lib->csys, &count);
      if (count) vis_CoordSysHashTableResolve(lib->csys, lib->nodeidtran, lib->gridfun, &status);
      if (status && checksystems) {
        vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_OPERATION, "Resolve coordinate systems");
        return 0;
      }
    }
    NASGridsToBasic(lib);
  }
  if (const int code = vdm_NASLibCompleteModelData(lib)) {
    vdm_LibFrameFail(&lib->frame, fn, code, "Element properties");
    return 0;
  }
  if (!lib->userconnect) vdm_NASLib_PlaceExtSuper(lib);
  lib->modeldone = 1;
  return 1;
}

namespace {

// The model datasets of the directory: the connectivity with its
// parameters, and the global properties.
void NASDeclareModel(vdm_NASLib* lib)
{
  if (lib->frame.connect) {
    const int nodeflags = lib->doubleprec ? 19 : 3;
    int elemflags = 0x1 | 0x10 | 0x400;
    if (lib->param2 == 2) elemflags |= 0x20;
    if (lib->matsys) elemflags |= 0x4;
    if (lib->havematorient) elemflags |= 0xC;
    if (lib->orientrecs) elemflags |= 0x2;
    if (lib->haveorient) elemflags |= 0x1000;
    if (lib->thickrecs) elemflags |= 0x800 | 0x2000 | (lib->haveoffset ? 0x10000 : 0);
    if (lib->offsetrecs) elemflags |= 0x20000;
    if (lib->haveweld) elemflags |= 0x40;
    if (lib->haveweldends) elemflags |= 0x80;
    if (lib->havepinflags) elemflags |= 0x40000;
    vdm_LibraryDefConnect(lib->frame.connect, lib->library, nodeflags, elemflags);
  }
  if (lib->csys && lib->csysfound) {
    int count = 0;
    vsy_HashTableCount(lib->csys, &count);
    if (count) vdm_LibraryDefCoordSys(lib->csys, lib->library, lib->doubleprec);
  }
  if (lib->gprop) vdm_LibraryDefGProp(lib->gprop, lib->library);
  vdm_NASLibDeclareModelData(lib);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

}  // namespace

// Completes the model stage: the model datasets, then a progress point
// between the model and the result tables. 0 on an interrupt.
int vdm_NASLibEnterResults(vdm_NASLib* lib)
{
  if (lib->frame.phase >= 3) return 1;
  NASDeclareModel(lib);
  lib->frame.phase = 2;
  if (vdm_NASLibCheckInterrupt(lib)) return 0;
  lib->frame.phase = 3;
  return 1;
}

namespace {

int NASEnterResults(vdm_NASLib* lib)
{
  return vdm_NASLibEnterResults(lib);
}

using NASModelReader = void (*)(vdm_NASLib*, const int*, int*);

void NASReadGEOM1(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLibReadGEOM1(lib, error);
}
void NASReadGEOM2(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadGEOM2(lib, error);
}
void NASReadGPL(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLibReadGPL(lib, error);
}
void NASReadGEOM3(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadGEOM3(lib, error);
}
void NASReadGEOM4(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadGEOM4(lib, error);
}
void NASReadDYNAMICS(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadDYNAMICS(lib, error);
}
void NASReadEPT(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadEPT(lib, error);
}
void NASReadMPT(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadMPT(lib, error);
}
void NASReadCASECC(vdm_NASLib* lib, const int*, int*)
{
  vdm_NASLib_ReadCASECC(lib);
}
void NASReadEDT(vdm_NASLib* lib, const int*, int* error)
{
  vdm_NASLib_ReadEDT(lib, error);
}
void NASReadPVT(vdm_NASLib* lib, const int*, int*)
{
  vdm_NASLib_ReadPVT(lib);
}
void NASReadHISADD(vdm_NASLib* lib, const int*, int* error)
{
  if (lib->flavour == 2)
    vdm_NASLib_ReadHISADD(lib, error);
  else if (!vdm_NASLibSkipRest(lib))
    *error = 1;
}
void NASReadDESCYC(vdm_NASLib* lib, const int*, int* error)
{
  if (lib->flavour == 7)
    vdm_NASLib_ReadDESCYC(lib, error);
  else if (!vdm_NASLibSkipRest(lib))
    *error = 1;
}

// The readers of the model blocks that have one, by name; each reads its
// block to the end.
struct NASModelRow {
  const char* names;
  NASModelReader reader;
};
constexpr NASModelRow kModelReaders[] = {
    {"GEOM1 GEOM1Q GEOM1S GEOM1VU GEOM1X GEOM1EXA", NASReadGEOM1},
    {"GEOM2 IGEOM2 GEOM2S GEOM2EXA GEOM2VU GEOM2X", NASReadGEOM2},
    {"CSTM CSTMS", vdm_NASLibReadCSTM},
    {"GPL GPLS", NASReadGPL},
    {"GPDT GPDTS", vdm_NASLibReadGPDT},
    {"BGPDT BGPDTS", vdm_NASLibReadBGPDT},
    {"GEOM3 IGEOM3 GEOM3S GEOM3EXA GEOM3X", NASReadGEOM3},
    {"GEOM4 IGEOM4 GEOM4S GEOM4EXA", NASReadGEOM4},
    {"DYNAMICS", NASReadDYNAMICS},
    {"EPT IEPT EPTS", NASReadEPT},
    {"MPT IMPT MPTS", NASReadMPT},
    {"CASECC", NASReadCASECC},
    {"EDT", NASReadEDT},
    {"PVT PVT0", NASReadPVT},
    {"HISADD", NASReadHISADD},
    {"DESCYC", NASReadDESCYC},
};

NASModelReader NASModelReaderOf(const char* name8)
{
  size_t len = 8;
  while (len > 0 && name8[len - 1] == ' ') --len;
  for (const NASModelRow& row : kModelReaders)
    for (const char* p = row.names; *p;) {
      const char* e = p;
      while (*e && *e != ' ') ++e;
      if (size_t(e - p) == len && std::memcmp(p, name8, len) == 0) return row.reader;
      p = *e ? e + 1 : e;
    }
  return nullptr;
}

// The readers of the tables that make the model (grids, systems, elements, properties,
// materials, loads): those a file may hold once only.
bool NASIsModelTable(NASModelReader reader)
{
  return reader != NASReadCASECC && reader != NASReadPVT && reader != NASReadHISADD &&
         reader != NASReadDESCYC;
}

// The superelement geometry blocks, whose repetition starts the next
// superelement.
bool NASIsSuperGeometry(const char* name8)
{
  static const char* const names[] = {"GPLS    ", "GPDTS   ", "BGPDTS  ", "GEOM1S  ",
                                      "GEOM2S  ", "GEOM3S  ", "GEOM4S  ", "GEOM1EXA",
                                      "GEOM2EXA", "GEOM3EXA", "GEOM4EXA"};
  for (const char* n : names)
    if (std::memcmp(n, name8, 8) == 0) return true;
  return false;
}

// A superelement's model set whose grids (a GEOM1S block of grid records, with their ids and
// places) include some grids of the sets before it, beside its own, is a part of the same structure, joined to
// them at its boundary grids: it joins their model while no result table has been read, so
// that the result tables of every superelement, which name the sets in no order the file
// states, find their grids and elements in the one model, as the deck of the run shows
// them. Sets of grids of their own (an external superelement, placed where the model names
// it) and sets given by internal index (GPLS, GPDTS) each become a library of their own.
// The reader is left at the block's head. -1 on a read failure.
int NASJoinsModel(vdm_NASLib* lib, const char* name8, int64_t blockpos)
{
  if (lib->modeldone || lib->userconnect || std::memcmp(name8, "GEOM1S  ", 8) != 0 ||
      !lib->senodes.empty() || !lib->seplace.empty() || lib->frame.numnode <= 0)
    return 0;
  int64_t known = 0, grids = 0;
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 1);
    if (got < 0) return -1;
    if (got == 0) break;
    if (rec.type == 1) {
      const int entry = rec.length ? rec.length : (rec.precision == 2 ? 11 : 8);
      for (int p = 0; p + entry <= rec.Size(); p += entry, ++grids)
        known += vdm_NASLibNodeIndex(lib, rec.I(p)) > 0;
    }
    if (rec.last) break;
  }
  // A set of none but known grids repeats a model rather than joining one.
  const bool shares = known > 0 && known < grids;
  if (vdm_NASLibioError(lib->io)) return -1;
  vdm_NASLibioSeek(lib->io, blockpos);
  char name[9];
  int trailer[7], recno = 0, header[4], end = 0;
  vdm_NASLibioReadHeader(lib->io, name, trailer, &recno, header, &end);
  if (end || vdm_NASLibioError(lib->io)) return -1;
  return shares ? 1 : 0;
}

// The words of the rest of the current block folded into one digest (64-bit FNV-1a over
// each record's integers and reals). false on a read error.
bool NASBlockDigest(vdm_NASLib* lib, uint64_t* digest)
{
  uint64_t h = 1469598103934665603ull;
  auto fold = [&h](uint64_t v) {
    for (int b = 0; b < 8; ++b, v >>= 8) h = (h ^ (v & 0xffu)) * 1099511628211ull;
  };
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 0);
    if (got < 0) return false;
    if (got == 0) break;
    fold(uint64_t(rec.w.size()));
    for (int w : rec.w) fold(uint64_t(uint32_t(w)));
    for (double r : rec.r) {
      uint64_t bits = 0;
      std::memcpy(&bits, &r, sizeof bits);
      fold(bits);
    }
    if (rec.last) break;
  }
  *digest = h;
  return true;
}

// A model table met before in this model, by its block name, and where its block starts.
struct NASModelCopy {
  char name[9];
  int64_t blockpos;
};

// A model table that comes after the model was complete (an optimisation writes its model
// again for each design it reports): the model is read once, for the connectivity and the
// datasets declared from it must stay as they were. A copy of a table read before is compared
// with the first; one that differs (a later design's), or a table met for the first time
// there, is said, naming the table. 0 on a read failure.
int NASPassLateTable(vdm_NASLib* lib, const NASModelCopy* first, const char* name8,
                     int64_t blockpos)
{
  char text[256];
  if (!first) {
    if (!NASSkipBlock(lib)) return 0;
    std::snprintf(text, sizeof text,
                  "Model table %.*s at byte %lld comes after the model the results are shown on "
                  "and is not read",
                  NASNameLength(name8), name8, static_cast<long long>(blockpos));
    vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text);
    return 1;
  }
  uint64_t later = 0, earlier = 0;
  if (!NASBlockDigest(lib, &later)) return 0;
  int64_t after = 0;
  vdm_NASLibioTell(lib->io, &after);
  vdm_NASLibioSeek(lib->io, first->blockpos);
  char name[9];
  int trailer[7], recno = 0, header[4], end = 0;
  vdm_NASLibioReadHeader(lib->io, name, trailer, &recno, header, &end);
  const bool read = end == 0 && NASBlockDigest(lib, &earlier);
  vdm_NASLibioSeek(lib->io, after);
  if (!read || vdm_NASLibioError(lib->io)) return 0;
  if (later != earlier) {
    std::snprintf(text, sizeof text,
                  "Model table %.*s is written again at byte %lld with other values than at byte "
                  "%lld (a later design's model): the model is shown as the first copy gives it",
                  NASNameLength(first->name), first->name, static_cast<long long>(blockpos),
                  static_cast<long long>(first->blockpos));
    vsy_ErrorReport(kScanName, SYS_ERROR_NONE, text);
  }
  return 1;
}

void NASBlankText(char* text, int n)
{
  std::memset(text, ' ', size_t(n));
  text[n] = 0;
}

}  // namespace

extern "C" {

void vdm_NASLib_OpenOUTPUT2(vdm_NASLib* lib, int64_t* position, int* more)
{
  *more = 0;
  *position = 0;
  NASBlankText(lib->versiontext, 15);
  NASBlankText(lib->tapecode, 28);
  NASBlankText(lib->label, 8);
  int err = 0;
  char versiontext[64] = "";
  vdm_NASLibioReadLabel(lib->io, lib->date, lib->tapecode, lib->label, &lib->version, versiontext,
                        &err);
  if (err) {
    // The label records before the first block: a file cut or damaged there says where.
    int64_t at = 0;
    char text[160] = "";
    if (vdm_NASLibioEnded(lib->io, &at))
      std::snprintf(text, sizeof text,
                    "File ends early at byte %lld inside the label records at its start",
                    static_cast<long long>(at));
    else if (vdm_NASLibioDamaged(lib->io, &at))
      std::snprintf(text, sizeof text,
                    "File damaged at byte %lld inside the label records at its start: a record "
                    "length word that does not match its record",
                    static_cast<long long>(at));
    NASScanFail(lib, err, text);
    return;
  }
  if (versiontext[0]) {
    std::strncpy(lib->versiontext, versiontext, sizeof lib->versiontext - 1);
    lib->versiontext[sizeof lib->versiontext - 1] = 0;
  }
  vdm_NASLibioGetInteger(lib->io, 1, &lib->word64);
  vdm_NASLibioGetInteger(lib->io, 2, &lib->swap);
  lib->flavour = (std::strncmp(lib->label, "NX", 2) == 0 || lib->label[0] == '2') ? 7 : 2;
  lib->param3 = 6;
  lib->param2 = 3;
  lib->param8 = lib->param9 = lib->param10 = lib->param11 = 0;
  lib->solpropcalls = lib->splitmodes = lib->rotorflag = lib->rakind = 0;
  lib->modeldone = 0;
  int nn = 0, ne = 0, maxn = 0;
  int64_t lng = 0;
  vdm_NASLib_ResetModel(lib, &nn, &ne, &maxn, &lng);
  if (lib->frame.ierr) {
    NASScanFail(lib, lib->frame.ierr, "Allocation");
    return;
  }
  {
    char text[32];
    vis_GPropSetValuec(lib->gprop, 3, lib->tapecode);
    vis_GPropSetValuec(lib->gprop, 4, lib->label);
    vis_GPropSetValuec(lib->gprop, 5, "Nastran");
    vis_GPropSetValuec(lib->gprop, 6, lib->versiontext);
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", lib->date[0], lib->date[1], lib->date[2]);
    vis_GPropSetValuec(lib->gprop, 8, text);
    vis_GPropSetValuei(lib->gprop, 2, lib->frame.open);
    vis_GPropError(lib->gprop);
  }
  int pass = 1;
  std::vector<NASModelCopy> copies;
  bool extdb = false;
  lib->firstresult = -1;
  lib->deferred = 0;
  if (lib->startpos > 0) vdm_NASLibioSeek(lib->io, lib->startpos);
  for (;;) {
    if (const int code = vdm_NASLibioError(lib->io)) {
      NASScanReadFail(lib, code, "IO error");
      return;
    }
    int64_t blockpos = 0;
    vdm_NASLibioTell(lib->io, &blockpos);
    char name[9];
    int trailer[7], recno = 0, header[4], end = 0;
    vdm_NASLibioReadHeader(lib->io, name, trailer, &recno, header, &end);
    if (end == 2) {
      NASScanEnded(lib, SYS_ERROR_FORMAT, "the head of ", name, blockpos);
      return;
    }
    if (end == 4) {
      NASScanBadHead(lib, blockpos);
      return;
    }
    if (end) {
      if (pass == 1 && !lib->modeldone) {
        if (!NASModelGate(lib, end, extdb)) return;
        if (!NASEnterResults(lib)) return;
      }
      if (pass == 1 && lib->deferred) {
        pass = 2;
        vdm_NASLibioSeek(lib->io, lib->firstresult);
        continue;
      }
      // Element results are left in their rotor frames once the rotor
      // angles are known: the data model turns them by the angles.
      if (lib->notransform) vdm_NASLibSetRotAngLinks(lib);
      NASScanWarnRepeated(lib);
      NASScanWarnUnread(lib);
      if (end == 3) NASScanWarnNoEnd(lib);
      return;
    }
    std::memcpy(lib->blockname, name, 9);
    if (std::memcmp(name, "EXTDB   ", 8) == 0) extdb = true;
    vdm_LibFrameSetText(&lib->frame, name);
    if (vdm_NASLibCheckInterrupt(lib)) return;
    const NASBlockRow* row = NASBlockLookup(name, lib->flavour);
    if (lib->userconnect && row && row->user) {
      if (!NASPassBlock(lib)) return;
      continue;
    }
    int joins = 0;
    if (NASIsSuperGeometry(name)) {
      if (!lib->multise) {
        std::memcpy(lib->firstgeom, name, 9);
        lib->multise = 1;
      } else if (std::memcmp(lib->firstgeom, name, 8) == 0 &&
                 (joins = NASJoinsModel(lib, name, blockpos)) != 0) {
        if (joins < 0) {
          const int code = vdm_NASLibioError(lib->io);
          NASScanReadFail(lib, code ? code : SYS_ERROR_FORMAT, "IO error");
          return;
        }
        // The next superelement's model set joins the model: its tables are read as the
        // first set's were.
        lib->geom3done = lib->geom4done = lib->dynamicsdone = lib->eptdone = lib->mptdone = 0;
      } else if (std::memcmp(lib->firstgeom, name, 8) == 0) {
        // The next superelement starts here; this one ends with its model.
        *position = blockpos;
        *more = (std::memcmp(name, "GPLS", 4) == 0 && lib->flavour == 7 && lib->version >= 8.0f)
                    ? header[2]
                    : 1;
        if (*more == 0) *more = 1;
        if (!lib->modeldone && !NASModelGate(lib)) return;
        NASEnterResults(lib);
        NASScanWarnUnread(lib);
        return;
      }
    }
    const NASFamily family = row ? row->family : kFamSkip;
    if (const NASModelReader reader = NASModelReaderOf(name); reader && pass == 1) {
      // Once the model is complete its datasets are declared from it: a model table after
      // that is not read into it. Tables that repeat before then (a part superelement's model
      // beside the residual's) all join the model. The superelement tables repeat for each
      // superelement, which the branch above takes; case control and parameters are read as
      // often as they come.
      if (!NASIsSuperGeometry(name) && NASIsModelTable(reader)) {
        const NASModelCopy* first = nullptr;
        for (const NASModelCopy& copy : copies)
          if (std::memcmp(copy.name, name, 8) == 0) first = &copy;
        if (lib->modeldone) {
          if (!NASPassLateTable(lib, first, name, blockpos)) {
            const int code = vdm_NASLibioError(lib->io);
            NASScanReadFail(lib, code ? code : SYS_ERROR_FORMAT, "IO error");
            return;
          }
          continue;
        }
        if (!first) {
          NASModelCopy copy{};
          std::memcpy(copy.name, name, 9);
          copy.blockpos = blockpos;
          copies.push_back(copy);
        }
      }
      if (std::memcmp(name, "GEOM1EXA", 8) == 0) lib->gridsource = 0;
      int error = 0;
      lib->errmsg[0] = 0;
      reader(lib, trailer, &error);
      if (error) {
        const int code = vdm_NASLibioError(lib->io);
        NASScanReadFail(lib, code ? code : SYS_ERROR_FORMAT,
                        lib->errmsg[0] ? lib->errmsg : "IO error");
        return;
      }
      continue;
    }
    if (NASIsResultFamily(family)) {
      if (pass == 1 && lib->firstresult < 0) lib->firstresult = blockpos;
      if (!lib->modeldone && pass == 1 && !lib->deferred && lib->frame.numnode > 0 &&
          lib->frame.numelem > 0) {
        // The geometry came before the first result table.
        if (!NASModelGate(lib)) return;
      }
      if (!lib->modeldone) {
        // Read once the model is complete, in the second pass.
        if (pass == 1) {
          lib->deferred = 1;
          if (!NASPassBlock(lib)) return;
          continue;
        }
        if (!NASModelGate(lib)) return;
      }
      if (!NASEnterResults(lib)) return;
      // The scanner of the family reads the block to its end; a read
      // failure or a lack of memory ends the scan.
      int error = 0;
      switch (family) {
        case kFamElem:
          // Tables sorted by element (or point) hold element histories.
          if (row->scankind == 2 || row->scankind == 9 || row->scankind == 17)
            vdm_NASLibScanElemTable2(lib, name, row->scankind, row->tablefamily, &error);
          else
            vdm_NASLibScanElemTable(lib, name, row->scankind, row->tablefamily, &error);
          break;
        case kFamMatDir: {
          int desc[4] = {}, kind = 0;
          int64_t matrixpos = 0;
          vdm_NASLib_ReadExtMatrices(lib, name, &kind, desc, &matrixpos, &error);
          if (!error && kind) vdm_NASLibDeclareExtMatrix(lib, name, matrixpos, desc, &error);
          break;
        }
        case kFamModal: {
          int desc[4] = {}, kind = 0;
          vdm_NASLib_ReadModalMatrix(lib, name, trailer, &kind, desc, &error);
          if (!error && kind) vdm_NASLibDeclareModalMatrix(lib, name, blockpos, desc, &error);
          break;
        }
        case kFamEigen: {
          int values[4] = {}, kind = 0;
          int64_t tablepos = 0;
          vdm_NASLibioTell(lib->io, &tablepos);
          vdm_NASLib_ReadLAMA(lib, name, values, &kind, &error);
          if (!error && kind) vdm_NASLibDeclareEigen(lib, name, tablepos, kind, values, &error);
          break;
        }
        case kFamGrid1:
          vdm_NASLibScanGridTable(lib, name, &error);
          break;
        case kFamGrid2:
          vdm_NASLibScanGridTable2(lib, name, &error);
          break;
        case kFamRandom:
          vdm_NASLibScanRandom(lib, name, &error);
          break;
        case kFamContrib:
          vdm_NASLibScanContrib(lib, name, &error);
          break;
        default:
          if (!NASPassBlock(lib)) return;
          continue;
      }
      if (error) {
        const int code = vdm_NASLibioError(lib->io);
        NASScanReadFail(lib, code ? code : SYS_ERROR_MEMORY, "IO error");
        return;
      }
      continue;
    }
    // Result tables no scanner reads are named; they, families whose scanner has not joined
    // yet, and the model blocks under a caller's connectivity are passed over.
    if (family == kFamUnread) NASScanNoteUnread(lib, name, *row);
    if (!NASPassBlock(lib)) return;
  }
}

}  // extern "C"
