/*
 * Reads an ANSYS input deck into a model and offers that model as the datasets of a library.
 * Opening does all the reading, in two passes over the same card reader: the first takes in the
 * mesh, element types, real constants, components and parameters, the second the materials,
 * sections, loads, constraints and solution steps. Between the passes the elements' node numbers
 * become indices, the reader is rewound and the selections are emptied. The command handlers share
 * the vdm_ANSFil record and report failure through the error code of its frame, which the pass
 * loop tests after each command. Once both passes are through, the datasets are declared, and
 * their values are produced on request from the objects the record holds until it is closed or
 * opened again.
 */
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_DeckTail.h"

#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_ANSFil_p.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_SetData.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Group.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_MProp.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_ANSFwt.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"

#include <cctype>
#include <vector>
#include <unordered_set>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <algorithm>
#include <string>

namespace {

constexpr int kAnsFilType = VDM_ANSFIL_FILETYPE;
// Both names appear as the origin of messages; notices raised while reading carry the open
// function's name, failures of the deck mostly the second.
const char* const kAnsFilOpenFn = "vdm_ANSFilOpen";
const char* const kAnsFilReadFn = "vdm_ANSFil_ReadInput";

// The caller owns the copy and releases it with vsy_Free. The result is NULL when memory runs out,
// which the listing of bad lines allows for; text itself must not be NULL, since its length is
// taken at once.
char* AnsFilCopy(const char* text)
{
  const size_t n = std::strlen(text);
  char* c = static_cast<char*>(vsy_Malloc(n + 1));
  if (c) std::memcpy(c, text, n + 1);
  return c;
}

// The adapters from here to AnsFilEndICase give each typed End function the void* signature that
// the container walks call, so that a container's entries can be ended before the container
// itself.
void AnsFilEndCoordSys(void* p)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(p));
}

void AnsFilEndDblVec(void* p)
{
  vsy_DblVecEnd(static_cast<vsy_DblVec*>(p));
}

void AnsFilEndEProp(void* p)
{
  vis_EPropEnd(static_cast<vis_EProp*>(p));
}

void AnsFilEndIdTran(void* p)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(p));
}

void AnsFilEndTCurve(void* p)
{
  vis_TCurveEnd(static_cast<vis_TCurve*>(p));
}

void AnsFilEndMProp(void* p)
{
  vis_MPropEnd(static_cast<vis_MProp*>(p));
}

void AnsFilEndSProp(void* p)
{
  vis_SPropEnd(static_cast<vis_SProp*>(p));
}

void AnsFilEndRCase(void* p)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(p));
}

void AnsFilEndLCase(void* p)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(p));
}

void AnsFilEndMCase(void* p)
{
  vis_MCaseEnd(static_cast<vis_MCase*>(p));
}

void AnsFilEndICase(void* p)
{
  vis_ICaseEnd(static_cast<vis_ICase*>(p));
}

// Ends a table that owns its entries: the entries go through end first, then the table goes, and
// the caller's pointer is cleared so that a second call does nothing. The entries are untyped, so
// end must be the adapter for what the table really stores.
void AnsFilEndTable(vsy_HashTable** table, void (*end)(void*))
{
  if (!*table) return;
  vsy_HashTableForEach(*table, end);
  vsy_HashTableEnd(*table);
  *table = nullptr;
}

// The commands both passes read: the current attributes.
bool AnsFilAttribute(vdm_ANSFil* lib, const char* k)
{
  // REAL, SECNUM, MAT and TYPE must match in full, so that longer commands with the same beginning
  // stay apart; TSHAP is compared on five characters and so takes TSHAPE as well.
  if (std::strcmp(k, "REAL") == 0) {
    vdm_ANSFilReal(lib);
  } else if (std::strcmp(k, "SECNUM") == 0) {
    vdm_ANSFilSecnum(lib);
  } else if (std::strncmp(k, "TSHAP", 5) == 0) {
    vdm_ANSFilTshap(lib);
  } else if (std::strcmp(k, "MAT") == 0) {
    vdm_ANSFilMat(lib);
  } else if (std::strcmp(k, "TYPE") == 0) {
    vdm_ANSFilType(lib);
  } else {
    return false;
  }
  return true;
}

// Both passes run the selection commands, so that a command working on the selected nodes or
// elements finds the set in force at its own place in the deck. The last argument is 1 for nodes
// and 4 for elements, the same codes the two groups are defined with in vdm_ANSFilInitModel.
bool AnsFilSelection(vdm_ANSFil* lib, const char* k)
{
  if (std::strcmp(k, "NSEL") == 0) {
    vdm_ANSFilSelect(lib, lib->nodeSelection, lib->nodeIds, 1);
  } else if (std::strcmp(k, "ESEL") == 0) {
    vdm_ANSFilSelect(lib, lib->elemSelection, lib->elementIds, 4);
  } else {
    return false;
  }
  return true;
}

// The keywords pass 2 passes over: read in pass 1.
bool AnsFilPass2Skips(const char* k)
{
  // Without this list pass 2 would record each of these commands as an unrecognized line, for its
  // handlers do not take them.
  static const char* const kSkip[] = {"ET", "EN", "EMORE", "E", "LOCAL", "R", "RMORE", "ESYS"};
  for (const char* s : kSkip)
    if (std::strcmp(k, s) == 0) return true;
  // Five characters are enough here, as in pass 1, so KEYOP and KEYOPT are both passed over.
  return std::strncmp(k, "KEYOP", 5) == 0;
}

// A scalar parameter (*SET) named where a command takes a number is its value, as the
// solver reads it: decks written by a front end give element types, type numbers and
// nodes by parameter ("ET,CID,174", "TYPE,TID", "EN,1171,_NPILOT"). Only the commands whose
// fields are numbers are looked at, so that a name a command takes as a name (a component,
// a label) stays one.
void AnsFilScalarParameters(vdm_ANSFil* lib, const char* k)
{
  // The commands whose numeric fields take a parameter by name. Of them, those whose every
  // field (ET: its first) is a number refuse a name that is no parameter the deck sets: it
  // would read as 0, a node or a type the line does not give. D and F take labels and
  // component names, and a real constant given as text stores nothing.
  static const struct {
    const char* name;
    bool onlyNumbers;
  } kNumeric[] = {{"N", true},      {"E", true},    {"EN", true},  {"EMORE", true},
                  {"ET", true},     {"TYPE", true}, {"MAT", true}, {"REAL", true},
                  {"SECNUM", true}, {"ESYS", true}, {"R", false},  {"RMORE", false},
                  {"CSYS", true},   {"D", false},   {"F", false},  {"KEYOPT", true},
                  {"KEYOP", true}};
  bool numeric = false, onlyNumbers = false;
  for (const auto& c : kNumeric)
    if (std::strcmp(k, c.name) == 0) numeric = true, onlyNumbers = c.onlyNumbers;
  if (!numeric) return;
  int n = 0;
  vdm_ANSCardNumFields(lib->cards, &n);
  // Field 0 is the command's own name, so the search for parameter names begins at field 1.
  for (int i = 1; i < n; ++i) {
    int type = 0, quoted = 0;
    vdm_ANSCardFieldType(lib->cards, i, &type);
    // Type 3 is text. Fields that are already numbers, and empty ones, stay as they were read.
    if (type != 3) continue;
    // Quotes mark literal text, so such a field keeps its text even when a parameter has the same
    // name.
    vdm_ANSCardQuoted(lib->cards, i, &quoted);
    if (quoted) continue;
    char name[VDM_ANSCARD_FIELDTEXT];
    vdm_ANSCardText(lib->cards, i, name);
    // An archive's format lines ("N,R5.3,LOC,-1", "EN,R5.5,ATTR,-1") name no entity.
    if (i == 1 && (name[0] == 'R' || name[0] == 'r') &&
        std::isdigit(static_cast<unsigned char>(name[1])))
      return;
    void* data = nullptr;
    // The lookup uses the upper-case form that vdm_ANSCardText gives. data stays null when there
    // are no parameters or none has this name.
    if (lib->parameterCount > 0) vsy_DictionaryLookup(lib->parameters, name, &data);
    const auto* p = static_cast<const vdm_ANSFilParam*>(data);
    // Only a parameter whose kind begins with SET has a single value to put in the field: with TID
    // set to 3, "TYPE,TID" reaches its handler as "TYPE,3". Otherwise a text beginning with a
    // letter or an underscore is noted as a name where a number belongs, which ends the pass after
    // the command has run. ET is held to this in its first field only, because its second may give
    // the element type as a name.
    if (p && std::strncmp(p->kind, "SET", 3) == 0)
      vdm_ANSCardSetNumber(lib->cards, i, p->value);
    else if (onlyNumbers && (std::strcmp(k, "ET") != 0 || i == 1) &&
             (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
      vdm_ANSCardNoteNameField(lib->cards, i);  // (a damaged number is the reader's to name)
  }
}

// The extra nodes of surface elements that no element is drawn by lie in no part: said,
// with what they are, so that their values are not missed in silence (a notice, code 0).
void AnsFilReportExtraNodes(vdm_ANSFil* lib)
{
  if (lib->extraNodes.empty()) return;
  // The drawn nodes are searched by bisection below, so this list has to be in ascending order.
  const std::vector<int> drawn = vdm_ConnectDrawnNodes(lib->frame.connect, lib->elementCount);
  std::vector<int> left = lib->extraNodes;
  // Sorting comes first because std::unique drops only neighbouring duplicates; a node shared by
  // several elements is then named once.
  std::sort(left.begin(), left.end());
  left.erase(std::unique(left.begin(), left.end()), left.end());
  left.erase(std::remove_if(
                 left.begin(), left.end(),
                 [&](int node) { return std::binary_search(drawn.begin(), drawn.end(), node); }),
             left.end());
  if (left.empty()) return;
  std::string nodes;
  // At most eight numbers are spelled out: eleven nodes left over give eight numbers followed by "
  // and 3 more".
  for (size_t i = 0; i < left.size() && i < 8; ++i)
    nodes += (i ? ", " : "") + std::to_string(left[i]);
  if (left.size() > 8) nodes += " and " + std::to_string(left.size() - 8) + " more";
  char name[VDM_ANSFIL_PATH];
  vdm_ANSCardFileName(lib->cards, name);
  const std::string message =
      "The extra node(s) of " + std::to_string(lib->extraElements) + " " + lib->extraName +
      " element(s), the space node of a radiation or convection surface, lie in no part, "
      "their values not shown (node" +
      (left.size() > 1 ? "s " : " ") + nodes + "), filename= " + name;
  vsy_ErrorReport(kAnsFilOpenFn, SYS_ERROR_NONE, message.c_str());
}

// Pass 2 meets a block's command: on to where pass 1 found that block's end.
bool AnsFilJumpBlock(vdm_ANSFil* lib, int line)
{
  // Blocks are recognised by the line number of their command, so pass 2 must count lines exactly
  // as pass 1 did. False means that no end was recorded for a block beginning at this line.
  for (int i = 0; i < lib->blockCount; ++i) {
    const vdm_ANSFilBlockEnd& b = lib->blockEnds[i];
    if (b.start != line) continue;
    vdm_ANSCardSeek(lib->cards, b.endpos);
    vdm_ANSCardSetLineNumber(lib->cards, b.endline);
    return true;
  }
  return false;
}

// Returns false for a command it does not take, which lets the caller pick out the mesh commands
// among them. The branches with an empty body have done their work in the condition: the helper
// runs the command and answers true.
bool AnsFilPass1(vdm_ANSFil* lib, const char* k)
{
  // CSYS is followed in both passes because N is read in both. The active system is cleared
  // between them, so that the second pass does not begin with the system the first one ended in.
  if (std::strcmp(k, "CSYS") == 0) {
    vdm_ANSFilCsys(lib);
  } else if (std::strcmp(k, "ESYS") == 0) {
    vdm_ANSFilEsys(lib);
  } else if (std::strcmp(k, "LOCAL") == 0) {
    vdm_ANSFilLocal(lib);
  } else if (std::strcmp(k, "N") == 0) {
    // The second argument is the pass; AnsFilPass2 calls the same handler with 2.
    vdm_ANSFilNode(lib, 1);
  } else if (AnsFilSelection(lib, k)) {
  } else if (std::strcmp(k, "NBLOCK") == 0) {
    vdm_ANSFilNodeBlock(lib);
  } else if (std::strcmp(k, "ET") == 0) {
    vdm_ANSFilElemType(lib);
  } else if (std::strncmp(k, "KEYOP", 5) == 0) {
    vdm_ANSFilKeyopt(lib);
  } else if (std::strcmp(k, "EBLOCK") == 0) {
    vdm_ANSFilElemBlock(lib);
  } else if (std::strcmp(k, "EN") == 0) {
    // The flag tells the two forms apart: EN gives the element's number in its first field, E
    // gives nodes only.
    vdm_ANSFilElement(lib, 1);
  } else if (std::strcmp(k, "E") == 0) {
    vdm_ANSFilElement(lib, 0);
  } else if (std::strcmp(k, "R") == 0) {
    vdm_ANSFilRealSet(lib);
  } else if (std::strcmp(k, "RLBLOCK") == 0) {
    vdm_ANSFilRealBlock(lib);
  } else if (std::strcmp(k, "RMORE") == 0) {
    vdm_ANSFilRealMore(lib);
  } else if (AnsFilAttribute(lib, k)) {
  } else if (std::strcmp(k, "CMBLOCK") == 0) {
    vdm_ANSFilComponentBlock(lib);
  } else if (std::strcmp(k, "CM") == 0) {
    vdm_ANSFilComponent(lib);
  } else if (std::strncmp(k, "/COM", 4) == 0) {
    // The slash and star commands here are compared by their first characters, so that longer
    // spellings such as *PREAD reach the same handler.
    vdm_ANSFilComment(lib);
  } else if (std::strncmp(k, "*DIM", 4) == 0) {
    vdm_ANSFilDim(lib);
  } else if (std::strncmp(k, "*SET", 4) == 0) {
    vdm_ANSFilSetParam(lib);
  } else if (std::strncmp(k, "*PREA", 5) == 0) {
    vdm_ANSFilPread(lib);
  } else if (std::strcmp(k, "CERIG") == 0) {
    vdm_ANSFilRigidLink(lib);
  } else {
    return false;
  }
  return true;
}

// Runs the commands that build on the mesh of pass 1. line is the number of the command's line and
// serves to find the recorded end of a block. A command that is neither handled nor passed over is
// recorded as a bad line, and reading goes on, since a bad line sets no error.
void AnsFilPass2(vdm_ANSFil* lib, const char* k, int line)
{
  if (std::strcmp(k, "N") == 0) {
    vdm_ANSFilNode(lib, 2);
  } else if (std::strcmp(k, "/TITLE") == 0) {
    vdm_ANSFilTitle(lib);
  } else if (std::strcmp(k, "/STITLE") == 0) {
    vdm_ANSFilSubtitle(lib);
  } else if (std::strcmp(k, "/UNITS") == 0) {
    vdm_ANSFilUnits(lib);
  } else if (std::strcmp(k, "EMUNIT") == 0) {
    vdm_ANSFilEmunit(lib);
  } else if (std::strcmp(k, "CSYS") == 0) {
    vdm_ANSFilCsys(lib);
  } else if (std::strcmp(k, "NROTAT") == 0) {
    vdm_ANSFilNodeRotate(lib);
  } else if (AnsFilAttribute(lib, k)) {
  } else if (std::strcmp(k, "SECTYPE") == 0) {
    vdm_ANSFilSectype(lib);
  } else if (std::strcmp(k, "SECBLOCK") == 0) {
    vdm_ANSFilSecblock(lib);
  } else if (std::strcmp(k, "SECDATA") == 0) {
    vdm_ANSFilSecdata(lib);
  } else if (std::strcmp(k, "MPTEMP") == 0) {
    vdm_ANSFilMptemp(lib);
  } else if (std::strcmp(k, "MP") == 0) {
    vdm_ANSFilMp(lib);
  } else if (std::strcmp(k, "MPDATA") == 0) {
    vdm_ANSFilMpdata(lib);
  } else if (std::strcmp(k, "CP") == 0) {
    vdm_ANSFilCouple(lib);
  } else if (std::strcmp(k, "D") == 0) {
    vdm_ANSFilDisplacement(lib);
  } else if (std::strcmp(k, "M") == 0) {
    vdm_ANSFilMaster(lib);
  } else if (std::strcmp(k, "F") == 0) {
    vdm_ANSFilForce(lib);
  } else if (std::strcmp(k, "SFE") == 0) {
    vdm_ANSFilSurfaceLoad(lib);
  } else if (std::strcmp(k, "BFE") == 0) {
    vdm_ANSFilBodyLoad(lib);
  } else if (std::strcmp(k, "CE") == 0) {
    vdm_ANSFilConstraintEq(lib);
  } else if (std::strcmp(k, "CECMOD") == 0) {
    vdm_ANSFilConstraintConstant(lib);
  } else if (std::strcmp(k, "IC") == 0) {
    vdm_ANSFilInitial(lib);
  } else if (std::strcmp(k, "SOLVE") == 0) {
    vdm_ANSFilSolve(lib);
  } else if (std::strcmp(k, "ANTYPE") == 0) {
    vdm_ANSFilAntype(lib);
  } else if (std::strcmp(k, "OUTPR") == 0) {
    vdm_ANSFilOutpr(lib);
  } else if (std::strcmp(k, "OUTRES") == 0) {
    vdm_ANSFilOutres(lib);
  } else if (std::strcmp(k, "CMSOPT") == 0) {
    vdm_ANSFilCmsopt(lib);
  } else if (std::strcmp(k, "NBLOCK") == 0 || std::strcmp(k, "EBLOCK") == 0 ||
             std::strcmp(k, "RLBLOCK") == 0) {
    // The block's data were taken in pass 1. Jumping over them saves reading them again and keeps
    // their lines from being taken for commands.
    if (!AnsFilJumpBlock(lib, line)) vdm_ANSFilBadLine(lib, -5);
  } else if (AnsFilSelection(lib, k)) {
  } else if (!AnsFilPass2Skips(k)) {
    vdm_ANSFilBadLine(lib, -5);
  }
}

// Commands that make nodes or elements from others, or mesh geometry, which the reader does
// not carry out: a deck using them opens with fewer nodes or elements than the solver makes.
const char* const kAnsFilMeshCommands[] = {
    "NGEN", "EGEN",  "ENGEN", "NSYM",  "ESYM",  "NFILL", "FILL",  "NSCALE",  "NKPT",
    "EMID", "ESURF", "EINTF", "KMESH", "LMESH", "AMESH", "VMESH", "NREFINE", "EREFINE"};

// A mesh command by its name, or by its first four characters or more (the solver reads a
// command by its first four): a deck cut inside such a name is told of as the whole is.
bool AnsFilMeshCommand(const char* k)
{
  // Four characters are the least for a shortened name: EREF counts as EREFINE and NSCA as NSCALE,
  // while NGE is too short for NGEN. A name longer than the listed one does not match.
  const size_t n = std::strlen(k);
  for (const char* m : kAnsFilMeshCommands)
    if (std::strcmp(k, m) == 0 || (n >= 4 && n < std::strlen(m) && std::strncmp(k, m, n) == 0))
      return true;
  return false;
}

// The mesh commands pass 1 passed over, with their lines, told once after the pass.
struct AnsFilPassedOver {
  // How many commands are named in the message; those after them are only counted.
  static constexpr int kListed = 16;
  std::string text;
  int count = 0;

  void Add(const char* k, int line)
  {
    // Counting comes before the test, so that count covers the commands left out of the text as
    // well. With 20 commands, 16 are named and Report adds ", and 4 more".
    if (++count > kListed) return;
    if (!text.empty()) text += ", ";
    text += std::string(k) + " (line " + std::to_string(line) + ")";
  }
  void Report() const
  {
    if (count == 0) return;
    std::string message =
        "Mesh commands passed over, the model may lack nodes or elements: " + text;
    if (count > kListed) message += ", and " + std::to_string(count - kListed) + " more";
    vsy_ErrorReport(kAnsFilOpenFn, SYS_ERROR_NONE, message.c_str());
  }
};

// A field the command k (or its block) held that could not be the number it stands for:
// the reading is refused naming the command, the field, its line and the file.
bool AnsFilFailBadField(vdm_ANSFil* lib, const char* k)
{
  vdm_BadField bad;
  // Taking the field also clears it in the reader, so a damaged field is reported once. False
  // means that no field was noted and the pass may go on.
  if (!vdm_ANSCardTakeBadField(lib->cards, &bad)) return false;
  char path[VDM_ANSCARD_PATH] = "";
  vdm_ANSCardFileName(lib->cards, path);
  vdm_LibFrameFailBadField(&lib->frame, kAnsFilReadFn, SYS_ERROR_VALUE, k, &bad, path);
  return true;
}

// The block commands whose lines pass 1 reads itself: a line after their block that is no
// command line belongs to none of them.
bool AnsFilReadBlock(const char* k)
{
  return std::strcmp(k, "NBLOCK") == 0 || std::strcmp(k, "EBLOCK") == 0 ||
         std::strcmp(k, "CMBLOCK") == 0 || std::strcmp(k, "RLBLOCK") == 0;
}

// Pass 1 meets a line that is no command line: a format line, or a data line after a block
// it read. Such a line belongs to no command the deck gives: a block whose command line is
// missing, its format and items otherwise passed over as strays and the block lost. Passed
// over are the lines of a block the reader does not read (its command ends in BLOCK) and
// the format lines of the '*' commands that write or read by a format.
bool AnsFilStrayLine(vdm_ANSFil* lib, int line)
{
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(lib->cards, image);
  // Leading blanks do not count: data lines are often indented to fill their columns.
  const char* t = image + std::strspn(image, " \t");
  const char c = *t;
  const bool format = c == '(';
  const bool data = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  // The first character decides: an opening parenthesis makes a format line, a digit, sign or
  // point a data line. Anything else is left to the command handlers.
  if (!format && !data) return false;
  const char* last = lib->lastCommand;
  const size_t n = std::strlen(last);
  const bool read = AnsFilReadBlock(last);
  const bool block = n >= 5 && std::strcmp(last + n - 5, "BLOCK") == 0;
  // After a block that pass 1 reads itself, a format line and a data line are both strays. After
  // other commands a data line passes, and so does a format line if the command ends in BLOCK or
  // begins with '*'. Thus "(3i8,6e20.13)" straight after ET is refused, as it is at the start of
  // the deck, where the last command is empty.
  if (!read && (data || block || last[0] == '*')) return false;
  char shown[41];
  // The excerpt is cut to 40 characters and, below, at a line end, so that the message stays on
  // one line.
  std::snprintf(shown, sizeof shown, "%.40s", t);
  shown[std::strcspn(shown, "\r\n")] = 0;
  char name[VDM_ANSFIL_PATH];
  vdm_ANSCardFileName(lib->cards, name);
  char after[VDM_ANSFIL_KEYWORD + 48] = "the deck's start";
  if (last[0]) std::snprintf(after, sizeof after, "the %s of line %d", last, lib->lastCommandLine);
  char text[VDM_ANSFIL_PATH + VDM_ANSFIL_KEYWORD + 200];
  std::snprintf(text, sizeof text,
                "Line %d (\"%s\") belongs to no command: a block without its command line, "
                "after %s, filename= %s",
                line, shown, after, name);
  vdm_LibFrameFail(&lib->frame, kAnsFilReadFn, SYS_ERROR_FORMAT, text);
  return true;
}

// One pass; false when reading is to end (an error or a stop). Pass 1 notes the mesh
// commands it cannot take in passedOver.
bool AnsFilReadPass(vdm_ANSFil* lib, int pass, AnsFilPassedOver* passedOver = nullptr)
{
  vdm_LibFrame* f = &lib->frame;
  // Kept in the record because vdm_ANSFilOpen judges by it how the reading ended: 2 once the
  // second pass has begun, -1 after a stop.
  lib->pass = pass;
  for (;;) {
    // Set anew on each turn, because a block handler may have left the reader in fixed or
    // format-line mode, in which the next command would not be split at its commas.
    vdm_ANSCardSetReadMode(lib->cards, 1);
    int status = 0;
    vdm_ANSCardRead(lib->cards, &status);
    // The end of the file is the one way a pass returns true.
    if (status == 4) return true;
    if (status == 5) {
      int line = 0;
      vdm_ANSCardLineNumber(lib->cards, 1, &line);
      char text[96] = "";
      // The text stays empty unless the refused line is the very one the reader last turned down
      // for a zero byte. Comparing the numbers keeps an earlier such line from being blamed.
      if (vdm_ANSCardZeroLine(lib->cards) == line)
        std::snprintf(text, sizeof text, "Line %d holds a zero byte", line);
      vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_FORMAT, text);
      return false;
    }
    char k[VDM_ANSFIL_KEYWORD];
    // The reader may write 256 characters and a NUL here, so VDM_ANSFIL_KEYWORD must not be
    // smaller than VDM_ANSCARD_FIELDTEXT.
    vdm_ANSCardText(lib->cards, 0, k);
    int line = 0;
    vdm_ANSCardLineNumber(lib->cards, 1, &line);
    // Progress is told, and a stop looked for, only at commands whose name begins with a letter;
    // slash and star commands and stray data lines do neither.
    if (std::isalpha(static_cast<unsigned char>(k[0]))) {
      char text[VDM_LIBFRAME_TEXT + VDM_ANSFIL_KEYWORD];
      std::snprintf(text, sizeof text, "pass %d line number %d keyword %s", pass, line, k);
      vdm_LibFrameSetText(f, text);
      // A nonzero answer asks for the reading to stop. With pass at -1, vdm_ANSFilOpen neither
      // checks the end of the deck nor declares datasets.
      if (vdm_LibFrameProgress(f)) {
        lib->pass = -1;
        return false;
      }
    }
    // Bad lines and keyword errors take the command's name from here. The copy has the size of
    // lib->keyword, so k must be at least as large.
    std::memcpy(lib->keyword, k, sizeof lib->keyword);
    // This comes before the handlers, so that they find numbers in the fields where the deck names
    // a parameter.
    AnsFilScalarParameters(lib, k);
    // cutLine is 0 when the deck's end shows no cut, and then no line read matches it.
    if (pass == 1 && line == lib->cutLine) {
      // the deck's last line, cut short: read as a whole command, it would make what the
      // deck does not give (an element of no nodes)
      char name[VDM_ANSFIL_PATH];
      vdm_ANSCardFileName(lib->cards, name);
      // A line number has meaning only within one file, so the reader's current file must be the
      // deck itself before the line counts as its last.
      if (std::strcmp(name, lib->path) == 0) {
        vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_FORMAT, lib->cutText);
        return false;
      }
    }
    // This must run before lastCommand is updated below, because it judges the line by the command
    // that came before it.
    if (pass == 1 && AnsFilStrayLine(lib, line)) return false;
    // Only lines that begin like a command are remembered; data and format lines leave the last
    // command as it was.
    if (pass == 1 &&
        (std::isalpha(static_cast<unsigned char>(k[0])) || k[0] == '/' || k[0] == '*')) {
      std::memcpy(lib->lastCommand, k, sizeof lib->lastCommand);
      lib->lastCommandLine = line;
    }
    if (pass == 1) {
      // A command pass 1 does not take is passed over in silence unless it is a mesh command.
      // Those go into the notice.
      if (!AnsFilPass1(lib, k) && passedOver && AnsFilMeshCommand(k)) {
        passedOver->Add(k, line);
        // Only the first mesh command is kept, with its line; vdm_ANSFil_ReadInput names it when
        // the deck turns out to have no nodes or no elements.
        if (!lib->meshBuiltBy[0]) {
          std::memcpy(lib->meshBuiltBy, k, sizeof lib->meshBuiltBy);
          lib->meshBuiltByLine = line;
        }
      }
    } else
      AnsFilPass2(lib, k, line);
    // Handlers return nothing, so their failure shows only here. It is tested before the noted
    // field, so that the handler's own error is the one that stands.
    if (f->ierr) return false;
    if (AnsFilFailBadField(lib, k)) return false;
  }
}

// Carries the model from the state pass 1 leaves to the one pass 2 needs. The caller must test the
// frame's error afterwards, because an element with an undefined node ends the work halfway.
void AnsFilBetweenPasses(vdm_ANSFil* lib)
{
  vdm_LibFrame* f = &lib->frame;
  // Done first, while the elements still name their nodes by number.
  if (lib->negShapeCount) vdm_ANSFilFixTargets(lib);
  int badelem = 0, badnode = 0;
  vis_ConnectNodeIdsToIndices(f->connect, lib->nodeIds, &badelem, &badnode);
  // badelem is nonzero when an element refers to a node number that nodeIds does not hold. The
  // code the report returns is stored as the library's error, and pass 2 is not begun.
  if (badelem) {
    f->ierr = vdm_ReportUndefinedConnection(lib->elementIds, badelem, badnode, kAnsFilReadFn);
    return;
  }
  // (The conversion turns the beams' orientation nodes, named by number as their nodes are,
  // into indices with them, once: a number no node has orients nothing.)
  // Systems without a number are numbered after the numbered ones.
  int maxid = 0;
  vsy_HashTableMaxKey(lib->csysByNumber, &maxid);
  vsy_HashTableInitIterOrder(lib->csysByNumber);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(lib->csysByNumber, &key, &data);
    // A null entry marks the end of the walk, here and in the other walks over these tables.
    if (!data) break;
    auto* cs = static_cast<vis_CoordSys*>(data);
    int id = 0;
    vis_CoordSysGetId(cs, &id);
    // coordSystems only borrows the systems, which csysByNumber owns and vdm_ANSFilFreeModel ends.
    // Systems without a positive id are left out and so are not declared as datasets.
    if (id > 0) vsy_HashTableInsert(lib->coordSystems, id, cs);
  }
  (void)maxid;
  // Pass 2 follows CSYS, NSEL and ESEL from the top again, so what pass 1 left of them is dropped.
  // Rewinding also sets the line number to 0, without which AnsFilJumpBlock could not match the
  // block lines noted in pass 1.
  lib->activeCsys = nullptr;
  vdm_ANSCardRewind(lib->cards);
  vis_GroupClear(lib->nodeSelection);
  vis_GroupClear(lib->elemSelection);
}

// Announces the datasets the model can give; their values are made later, in
// vdm_ANSFilReadDataset. Sets, units, tables, cases and coordinate systems are declared only where
// the deck gave some, so that a reader of the library meets no empty ones.
void AnsFilDeclare(vdm_ANSFil* lib)
{
  vdm_LibFrame* f = &lib->frame;
  vis_Connect* c = f->connect;
  vis_ConnectGridFun(c, lib->gridFun);
  // The fixed bits come to 0x411, and each further bit depends on what the passes found. A
  // two-dimensional model with thicknesses, for example, gets 0x411 | 0x20 | 0x800 = 0xC31.
  int flags = 1 | 0x10 | 0x400;
  if (lib->modelDimension == 2) flags |= 0x20;
  if (lib->hasThickness) flags |= 0x800;
  if (lib->hasElemAttr30) flags |= 0x1000;
  vdm_LibraryDefConnect(c, lib->library, lib->doublePrecision ? 17 : 1, flags);
  if (lib->units) vdm_LibraryDefUnits(lib->units, lib->library);
  if (lib->elemComponentCount > 0) vdm_LibraryDefSets(lib->elemComponents, lib->library, 1019);
  if (lib->nodeComponentCount > 0) vdm_LibraryDefSets(lib->nodeComponents, lib->library, 1021);
  vdm_LibraryDefGProp(lib->globals, lib->library);
  vdm_LibraryDefMProp(lib->library, lib->materials);
  vdm_LibraryDefEProp(lib->library, lib->elemProperties);
  vdm_LibraryDefSProp(lib->library, lib->solutions);
  if (lib->tableCount > 0) vdm_LibraryDefTCurve(lib->library, lib->tables);
  // Each restraint case gets a declaration under its own id; the load cases below are handled in
  // the same way.
  vsy_HashTableInitIter(lib->restraintCases);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(lib->restraintCases, &id, &data);
    if (!data) break;
    vdm_LibraryDefRCase(lib->library, lib->restraintCases, id, lib->nodeCount);
  }
  vsy_HashTableInitIter(lib->loadCases);
  for (;;) {
    int id = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(lib->loadCases, &id, &data);
    if (!data) break;
    vdm_LibraryDefLCase(lib->library, lib->loadCases, id, 6, lib->nodeCount, lib->elementCount);
  }
  // An id of 0 means that the deck made no such case, which is how vdm_ANSFilInitModel leaves both
  // ids.
  if (lib->mpcCaseId) vdm_LibraryDefMCase(lib->library, lib->mpcCases, lib->mpcCaseId);
  if (lib->initialCaseId)
    vdm_LibraryDefICase(lib->library, lib->initialCases, lib->initialCaseId, lib->nodeCount);
  int ncs = 0;
  vsy_HashTableCount(lib->coordSystems, &ncs);
  if (ncs) vdm_LibraryDefCoordSys(lib->coordSystems, lib->library, lib->doublePrecision ? 1 : 0);
}

// The deck numbers its elements, but its rigid links (CERIG) come without a
// number: each link is given the smallest number no element of the deck
// holds, so that every element of the model keeps an id of its own.
void AnsFilNumberLinks(vdm_ANSFil* lib)
{
  vis_Connect* c = lib->frame.connect;
  // Elements count from 1, so slot 0 stays unused.
  std::vector<int> numbers(size_t(lib->elementCount) + 1, 0);
  std::unordered_set<int> held;
  bool unnumbered = false;
  // All numbers are gathered before the first is handed out; otherwise a link could be given a
  // number that a later element of the deck already has.
  for (int e = 1; e <= lib->elementCount; ++e) {
    vis_IdTranGetId(lib->elementIds, e, &numbers[size_t(e)]);
    if (numbers[size_t(e)] != 0)
      held.insert(numbers[size_t(e)]);
    else
      unnumbered = true;
  }
  if (!unnumbered) return;
  int next = 1;
  // With elements 1, 2 and 4 and two links, the links become 3 and 5. next only moves forward,
  // because the numbers below it are known to be held.
  for (int e = 1; e <= lib->elementCount; ++e) {
    if (numbers[size_t(e)] != 0) continue;
    while (held.count(next)) ++next;
    held.insert(next);
    // The number goes into both the id table and the mesh's own association, which have to agree.
    vis_IdTranSetId(lib->elementIds, e, next);
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, next);
  }
}

// The thickness at every node of every shell element whose property holds
// one; one value fills every corner, mid-side nodes take the mean of their
// corners.
void AnsFilShellThickness(vdm_ANSFil* lib, int64_t lrec, double* values)
{
  vis_Connect* c = lib->frame.connect;
  for (int e = 1; e <= lib->elementCount; ++e) {
    int feature = 0, prop = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    vis_ConnectElemAssoc(c, 2, 1, &e, &prop);
    // An element skipped here or below keeps the zeros that vdm_ANSFilReadDataset put into the
    // array before this call.
    if (feature != 2) continue;
    void* data = nullptr;
    vsy_HashTableLookup(lib->elemProperties, prop, &data);
    auto* p = static_cast<vis_EProp*>(data);
    // flag stays 0 for an element whose property is not in the table, so the test below skips it
    // and p is not used as null.
    int flag = 0;
    if (p) vis_EPropValueFlag(p, 7, &flag);
    if (flag != 1) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, count = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNum(c, SYS_NODE, e, &count);
    // Shape 2 is a triangle with three corners and shape 3 a quadrilateral with four; 0 stands for
    // shapes that take no thickness here.
    const int corners = shape == 2 ? 3 : shape == 3 ? 4 : 0;
    int64_t at = -1;
    vis_ConnectIndElemNode64(c, e, &at);
    // The element's whole run of nodes has to fit in the array: 8 nodes from position 40 fit in 48
    // values, but not in 47. at is still -1 when the mesh gives no position.
    if (corners == 0 || at < 0 || at + count > lrec || count < corners) continue;
    // Room for one value per corner of the largest shape taken, so the property must not deliver
    // more than four.
    double t[4] = {};
    vis_EPropValueDouble(p, 7, t);
    for (int q = 0; q < corners; ++q) values[at + q] = t[q];
    // maxi is 3 for elements with mid-side nodes. Their values are worked out from the corners, so
    // the corners must be in place first: between corners of 2 and 4 a mid-side node gets 3.
    if (maxi == 3) vis_ElemFillMidside(shape, maxi, maxj, 0, 1, values + at);
  }
}

}  // namespace

vdm_ANSFil::vdm_ANSFil()
{
  vdm_ANSFilConstruct(this);
}

vdm_ANSFil::~vdm_ANSFil()
{
  vdm_ANSFilDestruct(this);
}

void vdm_ANSFil::Open(int idomain, const char* file, int libtype)
{
  vdm_ANSFilOpen(this, idomain, file, libtype);
}

void vdm_ANSFil::Close()
{
  vdm_ANSFilClose(this);
}

int vdm_ANSFil::Error()
{
  return vdm_ANSFilError(this);
}

void vdm_ANSFil::SetCallback(vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&frame, func, data);
}

void vdm_ANSFil::Abort()
{
  vdm_ANSFilAbort(this);
}

int vdm_ANSFil::PrintBadLines()
{
  return vdm_ANSFilPrintBadLines(this);
}

extern "C" {

// Returns NULL, with nothing left allocated, when construction fails. The constructor cannot
// return a code, so a null library pointer is the sign of failure.
vdm_ANSFil* vdm_ANSFilBegin(void)
{
  void* m = vsy_Malloc(sizeof(vdm_ANSFil));
  if (!m) {
    vsy_ErrorReport("ANSFil", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // The memory comes from vsy_Malloc, so the object is built in place and must be ended by an
  // explicit destructor call and vsy_Free, as vdm_ANSFilEnd does, and not by delete.
  auto* lib = ::new (m) vdm_ANSFil;
  if (!lib->library) {
    // The destructor may meet a record that vdm_ANSFilConstruct has already torn down, which is
    // why vdm_ANSFilDestruct clears each pointer it frees.
    lib->~vdm_ANSFil();
    vsy_Free(m);
    return nullptr;
  }
  return lib;
}

void vdm_ANSFilEnd(vdm_ANSFil* lib)
{
  if (!lib) return;
  lib->~vdm_ANSFil();
  vsy_Free(lib);
}

void vdm_ANSFilConstruct(vdm_ANSFil* lib)
{
  // A null lib is passed on as null addresses and left to the frame to answer; a false result ends
  // the construction here.
  if (!vdm_LibFrameConstruct(lib ? &lib->frame : nullptr, lib, lib ? &lib->library : nullptr,
                             kAnsFilType, "ANSFil"))
    return;
  // Status 1 reads a file and is the default; status 2 prepares for writing a model.
  lib->frame.status = 1;
  // These two tables live as long as the record. vdm_ANSFilFreeModel only empties them between one
  // open and the next.
  lib->elementTypes = vsy_HashTableBegin();
  lib->propertyIdsUsed = vsy_HashTableBegin();
  if (!lib->elementTypes || !lib->propertyIdsUsed) {
    vdm_ANSFilDestruct(lib);
    vsy_ErrorReport("ANSFil", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

// The model goes first, while the two long-lived tables it empties still exist. The bad lines are
// freed here and not with the model, so they can still be asked for after the library is closed.
void vdm_ANSFilDestruct(vdm_ANSFil* lib)
{
  vdm_ANSFilFreeModel(lib);
  vdm_LibFrameDestruct(&lib->frame);
  if (lib->elementTypes) {
    vsy_HashTableForEach(lib->elementTypes, vsy_Free);
    vsy_HashTableEnd(lib->elementTypes);
    lib->elementTypes = nullptr;
  }
  vsy_HashTableEnd(lib->propertyIdsUsed);
  lib->propertyIdsUsed = nullptr;
  for (int i = 0; i < lib->badLineCount; ++i) {
    vsy_Free(lib->badLines[i].card);
    vsy_Free(lib->badLines[i].keyword);
  }
  vsy_Free(lib->badLines);
  lib->badLines = nullptr;
  lib->badLineCount = lib->badLineCapacity = 0;
}

// Gives the record the state of an empty model. It overwrites the pointers without freeing them,
// so vdm_ANSFilFreeModel must have run before. Failed allocations are not tested here but together
// in vdm_ANSFilOpen.
void vdm_ANSFilInitModel(vdm_ANSFil* lib)
{
  lib->nodeCount = lib->elementCount = 0;
  lib->modelDimension = 3;
  lib->planarOption = lib->has3DCoords = lib->hasThickness = 0;
  lib->hasElemCsysIds = lib->hasElemAttr30 = lib->negShapeCount = 0;
  lib->propertyCount = 0;
  lib->propertyLast = -1;
  std::memset(lib->dofFlags, 0, sizeof lib->dofFlags);
  std::memset(lib->elemFamilyFlags, 0, sizeof lib->elemFamilyFlags);
  // An element that comes before any TYPE, MAT or REAL command belongs to number 1 of each, as in
  // the solver.
  lib->activeType = lib->activeMaterial = lib->activeReal = 1;
  lib->activeSecnum = lib->activeTshape = lib->bodyId = 0;
  lib->activeCsys = lib->elementCsys = nullptr;
  lib->blockCount = 0;
  lib->cards = vdm_ANSCardBegin();
  lib->gridFun = vis_GridFunBegin();
  lib->globals = vis_GPropBegin();
  lib->nodeIds = vis_IdTranBegin();
  lib->elementIds = vis_IdTranBegin();
  lib->coordSystems = vsy_HashTableBegin();
  lib->csysByNumber = vsy_HashTableBegin();
  lib->activeRealSet = lib->activeSection = lib->sectionLines = 0;
  lib->title[0] = lib->subtitle1[0] = lib->subtitle2[0] = lib->bodyName[0] = '\0';
  lib->nodeComponentCount = lib->elemComponentCount = 0;
  lib->parameterCount = lib->tableCount = 0;
  lib->realSets = vsy_HashTableBegin();
  lib->sections = vsy_HashTableBegin();
  lib->elemProperties = vsy_HashTableBegin();
  lib->nodeComponents = vsy_HashTableBegin();
  lib->elemComponents = vsy_HashTableBegin();
  lib->nodeComponentsByName = vsy_DictionaryBegin();
  lib->elemComponentsByName = vsy_DictionaryBegin();
  lib->nodeSelection = vis_GroupBegin();
  lib->elemSelection = vis_GroupBegin();
  // The groups are defined only if they could be made; the null pointers are caught later with the
  // others.
  if (lib->nodeSelection) vis_GroupDef(lib->nodeSelection, 1, 1, 0);
  if (lib->elemSelection) vis_GroupDef(lib->elemSelection, 1, 4, 0);
  lib->parameters = vsy_DictionaryBegin();
  lib->tables = vsy_HashTableBegin();
  lib->materialData = vsy_DictionaryBegin();
  lib->tempTableCount = 0;
  lib->tempTables = vsy_HashTableBegin();
  lib->tempTableKeys = vsy_IntDictBegin();
  lib->temperatures = vsy_DblVecBegin();
  lib->temperaturesZero = 1;
  lib->materials = vsy_HashTableBegin();
  lib->analysisType = 1;
  std::memset(lib->outputFlags, 0, sizeof lib->outputFlags);
  lib->cmsModes = 0;
  lib->cmsFreq1 = lib->cmsFreq2 = 0;
  lib->solutionCount = lib->printCodeCount = lib->resultCodeCount = 0;
  lib->solutions = vsy_ListBegin();
  lib->restraintCases = vsy_HashTableBegin();
  lib->currentRestraintCase = 0;
  lib->activeRestraintCase = nullptr;
  lib->couplings = vsy_IntHashBegin();
  lib->loadCases = vsy_HashTableBegin();
  lib->loadCaseId = 0;
  lib->activeLoadCase = nullptr;
  lib->mpcCases = vsy_HashTableBegin();
  lib->mpcCaseId = lib->ceCurrent = lib->ceTermCount = 0;
  lib->initialCases = vsy_HashTableBegin();
  lib->initialCaseId = 0;
  vis_Connect* c = vis_ConnectBegin();
  // The mesh is handed to the frame, which is why vdm_ANSFilFreeModel does not end it.
  if (c) vdm_LibFrameSetMesh(&lib->frame, c);
}

// Works on a full, a partly built or an already freed model, since each pointer is cleared when
// its object is gone. Opening, closing and destruction all rely on this.
void vdm_ANSFilFreeModel(vdm_ANSFil* lib)
{
  if (lib->cards) {
    // Ending the reader does not close its file, so the file is closed first.
    vdm_ANSCardClose(lib->cards);
    vdm_ANSCardEnd(lib->cards);
    lib->cards = nullptr;
  }
  vis_GPropEnd(lib->globals);
  lib->globals = nullptr;
  vis_GridFunEnd(lib->gridFun);
  lib->gridFun = nullptr;
  vis_IdTranEnd(lib->nodeIds);
  vis_IdTranEnd(lib->elementIds);
  lib->nodeIds = lib->elementIds = nullptr;
  // This table goes without a walk over its entries: the systems in it belong to csysByNumber, and
  // ending them through both would free them twice.
  vsy_HashTableEnd(lib->coordSystems);
  lib->coordSystems = nullptr;
  if (lib->csysByNumber) {
    vsy_HashTableForEach(lib->csysByNumber, AnsFilEndCoordSys);
    vsy_HashTableEnd(lib->csysByNumber);
    lib->csysByNumber = nullptr;
  }
  // Both pointed at systems that have just been ended.
  lib->activeCsys = lib->elementCsys = nullptr;
  AnsFilEndTable(&lib->realSets, AnsFilEndDblVec);
  AnsFilEndTable(&lib->sections, AnsFilEndEProp);
  AnsFilEndTable(&lib->elemProperties, AnsFilEndEProp);
  AnsFilEndTable(&lib->nodeComponents, AnsFilEndIdTran);
  AnsFilEndTable(&lib->elemComponents, AnsFilEndIdTran);
  AnsFilEndTable(&lib->tables, AnsFilEndTCurve);
  // The name dictionaries are ended without touching their entries; the components themselves were
  // released through the two tables above.
  vsy_DictionaryEnd(lib->nodeComponentsByName);
  vsy_DictionaryEnd(lib->elemComponentsByName);
  lib->nodeComponentsByName = lib->elemComponentsByName = nullptr;
  lib->nodeComponentCount = lib->elemComponentCount = 0;
  vis_GroupEnd(lib->nodeSelection);
  vis_GroupEnd(lib->elemSelection);
  lib->nodeSelection = lib->elemSelection = nullptr;
  if (lib->parameters) {
    vsy_DictionaryForEach(lib->parameters, vsy_Free);
    vsy_DictionaryEnd(lib->parameters);
    lib->parameters = nullptr;
  }
  lib->parameterCount = lib->tableCount = 0;
  if (lib->materialData) {
    vsy_DictionaryForEach(lib->materialData, AnsFilEndDblVec);
    vsy_DictionaryEnd(lib->materialData);
    lib->materialData = nullptr;
  }
  AnsFilEndTable(&lib->tempTables, AnsFilEndDblVec);
  AnsFilEndTable(&lib->materials, AnsFilEndMProp);
  vsy_IntDictEnd(lib->tempTableKeys);
  lib->tempTableKeys = nullptr;
  vsy_DblVecEnd(lib->temperatures);
  lib->temperatures = nullptr;
  if (lib->solutions) {
    vsy_ListForEach(lib->solutions, AnsFilEndSProp);
    vsy_ListEnd(lib->solutions);
    lib->solutions = nullptr;
  }
  lib->solutionCount = 0;
  lib->tempTableCount = 0;
  AnsFilEndTable(&lib->restraintCases, AnsFilEndRCase);
  lib->currentRestraintCase = 0;
  lib->activeRestraintCase = nullptr;
  vsy_IntHashEnd(lib->couplings);
  lib->couplings = nullptr;
  AnsFilEndTable(&lib->loadCases, AnsFilEndLCase);
  lib->loadCaseId = 0;
  lib->activeLoadCase = nullptr;
  AnsFilEndTable(&lib->mpcCases, AnsFilEndMCase);
  lib->mpcCaseId = lib->ceCurrent = lib->ceTermCount = 0;
  AnsFilEndTable(&lib->initialCases, AnsFilEndICase);
  lib->initialCaseId = 0;
  vis_UnitsEnd(lib->units);
  lib->units = nullptr;
  vsy_Free(lib->blockEnds);
  lib->blockEnds = nullptr;
  lib->blockCount = lib->blockCapacity = 0;
  vsy_Free(lib->propertyTable);
  lib->propertyTable = nullptr;
  lib->propertyCapacity = lib->propertyCount = 0;
  // Emptied but kept, since only vdm_ANSFilConstruct makes these two tables and the next open
  // needs them.
  if (lib->propertyIdsUsed) vsy_HashTableClear(lib->propertyIdsUsed);
  if (lib->elementTypes) {
    vsy_HashTableForEach(lib->elementTypes, vsy_Free);
    vsy_HashTableClear(lib->elementTypes);
  }
}

// Records the reader's current line with the command's name. kind is -5 for an unrecognized
// keyword and -6 for an unrecognized format. This is a note for later listing and does not stop
// the reading.
void vdm_ANSFilBadLine(vdm_ANSFil* lib, int kind)
{
  if (lib->badLineCount == lib->badLineCapacity) {
    // The array grows 16, 32, 64 and so on, so adding many lines stays cheap.
    const int cap = lib->badLineCapacity ? 2 * lib->badLineCapacity : 16;
    void* m = vsy_Realloc(lib->badLines, size_t(cap) * sizeof(vdm_ANSFilBad));
    // The old array is still valid when it cannot grow, because the result goes to m first; the
    // line is then simply not recorded.
    if (!m) return;
    lib->badLines = static_cast<vdm_ANSFilBad*>(m);
    lib->badLineCapacity = cap;
  }
  vdm_ANSFilBad& b = lib->badLines[lib->badLineCount++];
  b.kind = kind;
  b.line = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &b.line);
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(lib->cards, image);
  // Either copy may be null when memory runs out, and the printing puts an empty text in its
  // place.
  b.card = AnsFilCopy(image);
  b.keyword = AnsFilCopy(lib->keyword);
}

// Prints nothing when there are no bad lines. A kind other than -5 and -6 is listed without a type
// line. The result is the number of lines recorded.
int vdm_ANSFilPrintBadLinesTo(vdm_ANSFil* lib, FILE* out)
{
  if (lib->badLineCount > 0)
    std::fprintf(out, "Number of invalid/unrecognized lines: %d\n", lib->badLineCount);
  for (int i = 0; i < lib->badLineCount; ++i) {
    const vdm_ANSFilBad& b = lib->badLines[i];
    std::fprintf(out, "\nLine number:     %d\n", b.line);
    if (b.kind == -5) std::fprintf(out, "Type:            %s\n", "Unrecognized keyword");
    if (b.kind == -6) std::fprintf(out, "Type:            %s\n", "Unrecognized format");
    std::fprintf(out, "Card image:      %s\n", b.card ? b.card : "");
    std::fprintf(out, "Keyword:         %s\n", b.keyword ? b.keyword : "");
  }
  return lib->badLineCount;
}

int vdm_ANSFilPrintBadLines(vdm_ANSFil* lib)
{
  return vdm_ANSFilPrintBadLinesTo(lib, stdout);
}

// Fails the reading because of the current command. Kinds 1, 2 and 3 quote lib->badParameter, so
// the handler must fill it before the call; other kinds say that the command is out of place and
// need nothing more.
void vdm_ANSFilKeywordError(vdm_ANSFil* lib, int kind)
{
  char msg[2 * VDM_ANSFIL_KEYWORD + 64];
  int code = SYS_ERROR_OPERATION;
  switch (kind) {
    case 1:
      std::snprintf(msg, sizeof msg, "keyword= %s, parameter= %s", lib->keyword, lib->badParameter);
      break;
    case 2:
      code = SYS_ERROR_VALUE;
      std::snprintf(msg, sizeof msg, "Improper value, keyword= %s, value= %s", lib->keyword,
                    lib->badParameter);
      break;
    case 3:
      code = SYS_ERROR_VALUE;
      std::snprintf(msg, sizeof msg, "keyword= %s, parameter= %s", lib->keyword, lib->badParameter);
      break;
    default:
      std::snprintf(msg, sizeof msg, "Command out of place, keyword= %s", lib->keyword);
      break;
  }
  // Only this call stores the error. The two reports after it carry code 0 and no function name
  // and add the place and the card to the message.
  vdm_LibFrameFail(&lib->frame, kAnsFilOpenFn, code, msg);
  char name[VDM_ANSFIL_PATH];
  vdm_ANSCardFileName(lib->cards, name);
  int line = 0;
  vdm_ANSCardLineNumber(lib->cards, 1, &line);
  char follow[VDM_ANSFIL_PATH + 64];
  std::snprintf(follow, sizeof follow, "filename:%s, line:%d", name, line);
  vsy_ErrorReport(nullptr, 0, follow);
  char image[VDM_ANSCARD_IMAGE];
  vdm_ANSCardImage(lib->cards, image);
  std::snprintf(follow, sizeof follow, "card image:%s", image);
  vsy_ErrorReport(nullptr, 0, follow);
}

// Expects the fresh model of vdm_ANSFilInitModel and an open reader. The outcome is left in the
// frame's error and in lib->pass, which the caller must look at together, because a stop asked for
// by the caller shows in the second.
void vdm_ANSFil_ReadInput(vdm_ANSFil* lib)
{
  vdm_LibFrame* f = &lib->frame;
  vis_GPropSetValuec(lib->globals, 5, "ANSYS");
  if (lib->doublePrecision) vis_ConnectPre(f->connect, 4);
  vis_ConnectDef(f->connect, 0, 0);
  // Load cases find the mesh through the grid function while pass 2 reads.
  vis_ConnectGridFun(f->connect, lib->gridFun);
  vis_IdTranDef(lib->nodeIds, 0);
  vis_IdTranDef(lib->elementIds, 0);
  if (vis_ConnectError(f->connect)) {
    vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_MEMORY, "Allocation");
    return;
  }
  AnsFilPassedOver passedOver;
  // The record can open one deck after another, so what the last reading noted is cleared here.
  lib->meshBuiltBy[0] = '\0';
  lib->meshBuiltByLine = 0;
  lib->lastCommand[0] = '\0';
  lib->lastCommandLine = 0;
  lib->cutLine = 0;
  {
    vdm_DeckTail tail;
    // The deck's end is looked at before the first pass, so that a command cut short is refused
    // when the pass reaches it and before its handler makes anything of it.
    if (vdm_DeckTailRead(lib->path, &tail)) {
      const std::string cut =
          vdm_DeckTailAnsysCut(tail, kAnsFilMeshCommands, std::size(kAnsFilMeshCommands));
      if (!cut.empty()) {
        lib->cutLine = int(vdm_DeckTailLastLine(tail));
        std::snprintf(lib->cutText, sizeof lib->cutText, "%s", cut.c_str());
      }
    }
  }
  lib->extraNodes.clear();
  lib->extraElements = 0;
  if (!AnsFilReadPass(lib, 1, &passedOver)) return;
  // A warning (code 0, nothing stored): the rest of the deck is read as it stands.
  passedOver.Report();
  // This runs before AnsFilBetweenPasses, while the mesh still names nodes by number, so that the
  // message can give the deck's own numbers.
  AnsFilReportExtraNodes(lib);
  // This case is tried before the general one below, because naming the mesh command tells the
  // user why the model is empty.
  if ((lib->nodeCount == 0 || lib->elementCount == 0) && lib->meshBuiltBy[0]) {
    char name[VDM_ANSFIL_PATH];
    vdm_ANSCardFileName(lib->cards, name);
    char message[VDM_ANSFIL_PATH + 2 * VDM_ANSFIL_KEYWORD + 128];
    std::snprintf(message, sizeof message,
                  "No nodes or elements defined: the mesh is built by commands this reader "
                  "does not run (%s at line %d), filename= %s",
                  lib->meshBuiltBy, lib->meshBuiltByLine, name);
    vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_OPERATION, message);
    return;
  }
  if (lib->nodeCount == 0 || lib->elementCount == 0) {
    // a deck cut before its blocks holds what came before them: say where it ends
    char name[VDM_ANSFIL_PATH];
    vdm_ANSCardFileName(lib->cards, name);
    std::string message = "No nodes or elements defined";
    // The text about the deck's end is added only when there is one to give.
    if (const std::string ends = vdm_DeckTailEnds(name); !ends.empty()) message += "; " + ends;
    vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_OPERATION, message.c_str());
    return;
  }
  AnsFilBetweenPasses(lib);
  if (f->ierr) return;
  if (!AnsFilReadPass(lib, 2)) return;
  // A file without SOLVE has one step with the state at its end.
  if (lib->solutionCount == 0) vdm_ANSFilSolve(lib);
  if (f->ierr) return;
  // Properties and materials are built last, when the sections, real constants and material data
  // of the whole deck are at hand. The materials are left out when the properties fail.
  vdm_ANSFilBuildProperties(lib);
  if (!f->ierr) vdm_ANSFilBuildMaterials(lib);
}

// Fills the table of functions through which the library is used without knowing its format. A
// null entry marks an operation not offered here, such as defining or writing single datasets; a
// whole model can be written.
void vdm_ANSFilDataFun(vdm_ANSFil* lib, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, lib);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_ANSFilError>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_ANSFilSetFlags>::call);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_ANSFilSetMode>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_ANSFilSetStatus>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_ANSFilOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_ANSFilClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_ANSFilGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_ANSFilGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_ANSFilReadDataset>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_ANSFilAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_ANSFilWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, nullptr);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_ANSFilSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_ANSFilGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_ANSFilLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_ANSFilGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_ANSFilGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_ANSFilGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_ANSFilInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_ANSFilGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_ANSFilGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_ANSFilQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_ANSFilReadDatasetCols>::call);
}

int vdm_ANSFilError(vdm_ANSFil* lib)
{
  return vdm_LibFrameError(&lib->frame);
}

void vdm_ANSFilSetMode(vdm_ANSFil* lib, int mode, int value)
{
  vdm_LibFrameSetMode(&lib->frame, "vdm_ANSFilSetMode", mode, value);
  // The two modes are also kept in the record itself, besides what the frame does with them.
  if (mode == 1) lib->modeAppend = value;
  if (mode == 2) lib->keepConnect = value;
}

void vdm_ANSFilSetFlags(vdm_ANSFil* lib, int flags)
{
  vdm_LibFrameSetFlags(&lib->frame, unsigned(flags));
  // This holds the bit itself, 16 or 0, so it has to be tested for nonzero and not compared with
  // 1. The flags must be set before opening, because the mesh takes its precision when the reading
  // begins.
  lib->doublePrecision = flags & 0x10;
  lib->bodyComments = flags & 0x08;
}

void vdm_ANSFilSetStatus(vdm_ANSFil* lib, int status)
{
  // The mask has a bit for each status allowed: 1 for reading and 2 for writing, together 6.
  vdm_LibFrameSetStatus(&lib->frame, "vdm_ANSFilSetStatus", status, (1u << 1) | (1u << 2),
                        SYS_ERROR_VALUE);
}

void vdm_ANSFilSetIdOffset(vdm_ANSFil* lib, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&lib->frame, rule, o1, o2, o3);
}

void vdm_ANSFilSetFunction(vdm_ANSFil* lib, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&lib->frame, "vdm_ANSFilSetFunction", functype, func, data);
}

void vdm_ANSFilAbort(vdm_ANSFil* lib)
{
  vdm_LibFrameInterrupt(&lib->frame);
}

// In read status this reads the whole deck before it returns; in write status it only notes the
// path. Any model the record still holds is freed on the way. Whether it worked is learnt from
// vdm_ANSFilError.
void vdm_ANSFilOpen(vdm_ANSFil* lib, int idomain, const char* path, int type)
{
  static const int types[] = {kAnsFilType};
  vdm_LibFrame* f = &lib->frame;
  // A cut path could name another file.
  const size_t n = path ? std::strlen(path) : 0;
  // The longest path taken has VDM_ANSFIL_PATH - 1 characters, which leaves room for the closing
  // NUL.
  if (n >= VDM_ANSFIL_PATH) {
    vdm_LibFrameFailInt(f, kAnsFilOpenFn, SYS_ERROR_FILE, "path length= %d", int(n));
    return;
  }
  if (!vdm_LibFrameOpenBegin(f, kAnsFilOpenFn, idomain, path, type, types, 1)) return;
  // n + 1 takes the NUL along; a null path is kept as an empty one, with a single byte copied.
  std::memcpy(lib->path, path ? path : "", n + 1);
  vdm_ANSFilFreeModel(lib);
  vdm_ANSFilInitModel(lib);
  // The one place where the allocations of vdm_ANSFilInitModel are tested. An object added there
  // has to be added here too, or its failure would go unseen until it is used.
  if (!lib->cards || !lib->gridFun || !lib->globals || !lib->nodeIds || !lib->elementIds ||
      !lib->coordSystems || !lib->csysByNumber || !f->connect || !lib->realSets || !lib->sections ||
      !lib->elemProperties || !lib->nodeComponents || !lib->elemComponents ||
      !lib->nodeComponentsByName || !lib->elemComponentsByName || !lib->nodeSelection ||
      !lib->elemSelection || !lib->parameters || !lib->tables || !lib->materialData ||
      !lib->tempTables || !lib->tempTableKeys || !lib->temperatures || !lib->materials ||
      !lib->solutions || !lib->restraintCases || !lib->couplings || !lib->loadCases ||
      !lib->mpcCases || !lib->initialCases || vis_GroupError(lib->nodeSelection) ||
      vis_GroupError(lib->elemSelection)) {
    vdm_LibFrameFail(f, kAnsFilOpenFn, SYS_ERROR_MEMORY, "Allocation");
    vdm_ANSFilFreeModel(lib);
    vdm_LibFrameRelease(f);
    return;
  }
  // Nothing is read in write status. vdm_ANSFilWriteModel later uses the path kept above.
  if (f->status == 2) {
    f->open = kAnsFilType;
    return;
  }
  int err = 0;
  vdm_ANSCardOpen(lib->cards, path, &err);
  if (err) {
    char shown[256] = "";
    std::snprintf(shown, sizeof shown, "%s", path);
    vdm_LibFrameFailText(f, kAnsFilOpenFn, err, "filename= %s", shown);
    // With error 12 the reader has left its file open; freeing the model closes it.
    vdm_ANSFilFreeModel(lib);
    vdm_LibFrameRelease(f);
    return;
  }
  f->open = kAnsFilType;
  // The phase is 1 while the deck is being read and becomes 3 when the datasets are declared.
  f->phase = 1;
  vdm_ANSFil_ReadInput(lib);
  // The end is examined once more because a last line that a block handler took as data never came
  // to the check in AnsFilReadPass.
  if (f->ierr == 0 && lib->pass == 2) {
    // A deck cut inside its last line would open as if it ended there: the command or
    // record cut short, and every one after it, is missing.
    vdm_DeckTail tail;
    if (vdm_DeckTailRead(path, &tail)) {
      const std::string cut =
          vdm_DeckTailAnsysCut(tail, kAnsFilMeshCommands, std::size(kAnsFilMeshCommands));
      if (!cut.empty()) vdm_LibFrameFail(f, kAnsFilReadFn, SYS_ERROR_FORMAT, cut.c_str());
      // A last line that reads as a whole command may still be one cut short.
      else if (const std::string unended = vdm_DeckTailAnsysUnended(tail); !unended.empty()) {
        const std::string last = std::to_string(vdm_DeckTailLastLine(tail));
        const std::string message =
            "The deck ends at line " + last + " " + unended + ": the last line " + last +
            " has no line end: the deck may be cut short, filename= " + path;
        // This is only a notice: a last line without a line end may be complete, so the model
        // stays open.
        vsy_ErrorReport(kAnsFilOpenFn, SYS_ERROR_NONE, message.c_str());
      }
    }
  }
  f->numnode = lib->nodeCount;
  f->numelem = lib->elementCount;
  if (f->ierr == 0 && lib->pass == 2) {
    // The links get their numbers before anything is declared, so that each element has its id by
    // then. After an error or a stop neither step is taken, and no datasets are declared.
    AnsFilNumberLinks(lib);
    AnsFilDeclare(lib);
    f->phase = 3;
  }
  // Only the file is closed; the reader itself stays until the model is freed.
  vdm_ANSCardClose(lib->cards);
}

void vdm_ANSFilClose(vdm_ANSFil* lib)
{
  vdm_LibFrame* f = &lib->frame;
  if (!vdm_LibFrameIsOpen(f, "vdm_ANSFilClose")) return;
  vdm_ANSFilFreeModel(lib);
  vdm_LibFrameRelease(f);
}

void vdm_ANSFilAppend(vdm_ANSFil* lib, const char* path, int type)
{
  static const char* const fn = "vdm_ANSFilAppend";
  if (!vdm_LibFrameIsOpen(&lib->frame, fn)) return;
  int n = 0;
  vdm_LibraryGetNumDatasets(lib->library, &n);
  // The number of the library's own datasets is noted at the first append only. If 12 were
  // declared, the offset stays 12 however many files follow.
  if (!lib->frame.append) lib->frame.appendoffset = n;
  vdm_LibFrameAppend(&lib->frame, fn, path, type, lib->frame.connect, 1);
}

void vdm_ANSFilGetNumEntities(vdm_ANSFil* lib, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&lib->frame, "vdm_ANSFilGetNumEntities", enttype, count);
}

void vdm_ANSFilGetInteger(vdm_ANSFil* lib, int type, int* value)
{
  // The negative types concern the bad lines and are answered here; the rest go to the frame. Type
  // -1 gives their number.
  if (type == -1) {
    *value = lib->badLineCount;
    return;
  }
  if (type == -2 || type == -3) {
    // value is both question and answer: it brings the index, counted from 1, and takes back the
    // line number (-2) or the kind (-3). With three bad lines, an index of 4 gives 0.
    const int i = *value;
    *value = 0;
    if (i >= 1 && i <= lib->badLineCount)
      *value = type == -2 ? lib->badLines[i - 1].line : lib->badLines[i - 1].kind;
    return;
  }
  vdm_LibFrameGetInteger(&lib->frame, "vdm_ANSFilGetInteger", type, value);
}

void vdm_ANSFilGetString(vdm_ANSFil* lib, int type, char* text)
{
  vdm_LibFrameGetString(&lib->frame, "vdm_ANSFilGetString", type, text);
}

// Gives a bad line's card (-4) or keyword (-5), counted from 1, and NULL for another type or
// index. The text belongs to the library and lasts until the record is destroyed, so the caller
// must not free it.
void vdm_ANSFilGetStringPtr(vdm_ANSFil* lib, int type, int index, const char** text)
{
  *text = nullptr;
  if (index < 1 || index > lib->badLineCount) return;
  if (type == -4) *text = lib->badLines[index - 1].card;
  if (type == -5) *text = lib->badLines[index - 1].keyword;
}

// The answer is 0 whatever is asked.
void vdm_ANSFilQueryInt(vdm_ANSFil*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_ANSFilGetConnect(vdm_ANSFil* lib, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&lib->frame, connect);
}

void vdm_ANSFilGetLibrary(vdm_ANSFil* lib, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&lib->frame, library);
}

void vdm_ANSFilGetNumDatasets(vdm_ANSFil* lib, int* count)
{
  vdm_LibFrameGetNumDatasets(&lib->frame, count);
}

void vdm_ANSFilGetNumAttributes(vdm_ANSFil* lib, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&lib->frame, idst, count);
}

void vdm_ANSFilGetAttVal(vdm_ANSFil* lib, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&lib->frame, idst, iatt, value);
}

void vdm_ANSFilInqDataset(vdm_ANSFil* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&lib->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_ANSFilInqAttribute(vdm_ANSFil* lib, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&lib->frame, idst, iatt, name, length, type);
}

void vdm_ANSFilLibDataset(vdm_ANSFil*, int, int) {}

void vdm_ANSFilReadDataset(vdm_ANSFil* lib, int idst, void* data)
{
  // A true result leaves it to this function to fill the data; otherwise there is nothing more to
  // do here.
  if (!vdm_LibFrameReadDataset(&lib->frame, "vdm_ANSFilReadDataset", idst, data)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  if (!ds) return;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  // The array is set to zeros first, so that entries which no object supplies still have a defined
  // value.
  vdm_DatasetDataInit(data, lrec, type, 0);
  // The objects are only lent to the common reader for the call and remain the library's.
  vdm_ModelObjects objects{};
  objects.connect = lib->frame.connect;
  objects.csys = lib->coordSystems;
  objects.gprop = lib->globals;
  objects.elemsets = lib->elemComponents;
  objects.nodesets = lib->nodeComponents;
  objects.eprop = lib->elemProperties;
  objects.mprop = lib->materials;
  objects.sprop = lib->solutions;
  objects.rcase = lib->restraintCases;
  objects.lcase = lib->loadCases;
  objects.mcase = lib->mpcCases;
  objects.icase = lib->initialCases;
  objects.tcurve = lib->tables;
  objects.units = lib->units;
  int handled = 0;
  // These three kinds are made below from the library's own record, so the common reader is not
  // asked for them.
  if (kind != 1012 && kind != 1013 && kind != 1050)
    vdm_ReadModelDataset(&objects, kind, id1, lib->doublePrecision ? 1 : 0, data, lrec, &handled);
  if (handled) return;
  // Entry 13 is the last one written, hence the demand for at least 14 integers. Entries not set
  // here keep the zeros from above.
  if (kind == 1012 && type == 1 && lrec >= 14) {
    int* w = static_cast<int*>(data);
    w[0] = lib->nodeCount;
    w[1] = lib->elementCount;
    w[2] = lib->modelDimension;
    w[3] = 6;
    w[8] = 1;
    w[9] = lib->analysisType;
    w[10] = lib->planarOption;
    w[13] = kAnsFilType;
  } else if (kind == 1013 && type == 3 && lrec >= 96) {
    char* h = static_cast<char*>(data);
    // The title is copied without its NUL, and this clearing provides the end. The name written at
    // offset 80 is why a title must not be longer than 80 characters.
    std::memset(h, 0, size_t(lrec));
    std::memcpy(h, lib->title, std::strlen(lib->title));
    std::memcpy(h + 80, "ANSYS", 5);
  } else if (kind == 1050 && type == 4) {
    AnsFilShellThickness(lib, lrec, static_cast<double*>(data));
  } else if (kind < 0) {
    vdm_DatasetDataInit(data, lrec, type, lib->frame.mode1);
  }
}

void vdm_ANSFilReadDatasetCols(vdm_ANSFil* lib, int idst, int ncols, const int* cols, void* data,
                               int64_t* positions)
{
  (void)ncols;
  (void)cols;
  if (!vdm_LibFrameReadDatasetCols(&lib->frame, "vdm_ANSFilReadDatasetCols", idst, ncols, cols,
                                   data, positions, 1))
    return;
  vdm_ANSFilReadDataset(lib, idst, data);
}

// Type 1 is the only one taken. The value is kept and handed to the writer at the next
// vdm_ANSFilWriteModel.
void vdm_ANSFilSetParami(vdm_ANSFil* lib, int type, int value)
{
  if (type != 1)
    return vdm_LibFrameFailInt(&lib->frame, "vdm_ANSFilSetParami", SYS_ERROR_ENUM, "type= %d",
                               type);
  lib->writeCommands = value;
}

// The model goes to the path the library was opened with in write status; a library
// that read its file refuses, so that the file it read is never written over. The
// writer's code becomes the library's, so that a success clears an earlier one.
void vdm_ANSFilWriteModel(vdm_ANSFil* lib, vis_Model* model)
{
  static const char* const fn = "vdm_ANSFilWriteModel";
  if (!lib->frame.open || lib->frame.status != 2)
    return vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_FILE, "File not opened with VDM_STATUS_NEW");
  if (!model) return vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_NULLOBJECT, "Model");
  // The writer lives only for this call.
  vis_ANSFwt* writer = vis_ANSFwtBegin();
  if (!writer) return vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_MEMORY, "");
  vis_ANSFwtSetParami(writer, 1, lib->writeCommands);
  vis_ANSFwtWriteModel(writer, model, lib->path);
  // The code has to be fetched before the writer is ended on the next line.
  const int code = vis_ANSFwtError(writer);
  vis_ANSFwtEnd(writer);
  lib->frame.ierr = code;
  if (code != 0) vsy_ErrorReport(fn, code, "");
}

}  // extern "C"

// Builds an opening for a message about a deck whose last line has no line end. out is left empty
// when the end cannot be read or shows nothing of the kind; a text too long for size is cut, still
// with its NUL.
void vdm_ANSFilCutPrefix(vdm_ANSFil* lib, char* out, int size)
{
  if (size > 0) out[0] = '\0';
  vdm_DeckTail tail;
  if (size <= 0 || !vdm_DeckTailRead(lib->path, &tail)) return;
  const std::string unended = vdm_DeckTailAnsysUnended(tail);
  if (unended.empty()) return;
  std::string ends = vdm_DeckTailEnds(lib->path);
  if (ends.empty()) return;
  // The text is worded to follow a semicolon, as in vdm_ANSFil_ReadInput. Here it opens the
  // sentence, so its first letter, which must be a t, is made a capital.
  ends[0] = 'T';
  std::snprintf(out, size_t(size), "%s %s: ", ends.c_str(), unended.c_str());
}
