// Result requests: the fields of a result dataset's name and the typed
// values that describe the result.
#include "vis/vis_RProp.h"

#include "vdm/vdm_DatasetName.h"
#include "vis/vis_TypedValues_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace vis_rprop_file {
// Counts characters without the terminator, so each buffer sized from it adds one byte. It stands
// in a namespace block of its own ahead of the struct because the struct's arrays need it.
constexpr int kTextMax = 255;  // dataset names and qualifier texts
}  // namespace vis_rprop_file

// One block from vsy_Malloc, set up by memset and explicit assignments rather than by a
// constructor. The value table's contents and the name string are owned separately and must be
// released before the block itself. nqua has to stay within 0..VIS_RPROP_MAXQUA, since it bounds
// every loop over iqua.
struct vis_RProp {
  int ierr;
  int parenttype;
  int childtype;
  // 0 means dsname is what vis_RPropGetDatasetName returns; 1 means a field was set since, so the
  // name is built from the fields instead.
  int namechanged;
  int type;
  int mode;
  int analysis;
  int solution;
  int hist;
  int cplx;
  int nqua;
  int iqua[VIS_RPROP_MAXQUA];
  char cqua[vis_rprop_file::kTextMax + 1];
  int id1, id2, id3;
  char dsname[vis_rprop_file::kTextMax + 1];
  int dsindex;
  int ntyps;
  vis_values::Table values;
  char* name;
};

namespace vis_rprop_file {

using vsy_record::report;
using vsy_record::reportInt;
using namespace vis_values;

// Bounds the type check and the copy loop as well as the table. With fewer rows than this the rest
// would be zero-filled and have null names.
constexpr int kNumTypes = 31;

// A row's position is its public type number, so rows must keep their order: LoadCase is type 8,
// the only integer one, and Label1 is type 30. Each row starts with name, data type and length.
constexpr TypeRow kRows[kNumTypes] = {
    {"LoadFactor", 2, 1, -1},   {"Frequency", 2, 1, -1},       {"Eigenvalue", 2, 1, -1},
    {"Time", 2, 1, -1},         {"TimeStep", 2, 1, -1},        {"Amplitude", 2, 1, -1},
    {"Phase", 2, 1, -1},        {"GeneralizedMass", 2, 1, -1}, {"LoadCase", 1, 1, -1},
    {"Contents", 3, 81, -1},    {"DataType", 3, 81, -1},       {"Complex", 3, 81, -1},
    {"Title", 3, 81, -1},       {"Subtitle", 3, 81, -1},       {"Subtitle1", 3, 81, -1},
    {"Subtitle2", 3, 81, -1},   {"Subtitle3", 3, 81, -1},      {"Subtitle4", 3, 81, -1},
    {"Label", 3, 81, -1},       {"Sublabel", 3, 81, -1},       {"Link.RotAng", 3, 81, -1},
    {"Link.Cid", 3, 81, -1},    {"Link.Complex", 3, 81, -1},   {"Link.Section", 3, 81, -1},
    {"Link.Layers", 3, 81, -1}, {"StrainType", 3, 81, -1},     {"DataSource", 3, 81, -1},
    {"Category", 3, 81, -1},    {"Link.EntDof", 3, 81, -1},    {"Link.Index", 3, 81, -1},
    {"Label1", 3, 81, -1}};

constexpr Schema kSchema = {kRows, kNumTypes, 2, kProduct, SelfSized(kRows, kNumTypes)};

// Guards every use of a caller's type as an index into kRows or the value table. On failure it has
// already reported under fn, so callers just return.
bool TypeOk(vis_RProp* p, int type, const char* fn)
{
  if (type >= 0 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

// Points the shared value code at this object's error field, so its failures show up in
// vis_RPropError under the public function's name.
Sink To(vis_RProp* p, const char* fn)
{
  return Sink{&p->ierr, fn};
}

// Common path of the typed setters. The scalar ones pass the address of their own parameter, which
// is valid only during the call, and say so with scalar = true.
void Put(vis_RProp* p, int type, Form form, const void* src, bool scalar, const char* fn)
{
  if (TypeOk(p, type, fn)) Store(p->values, type, form, src, scalar, To(p, fn));
}

void Get(vis_RProp* p, int type, Form form, void* dst, const char* fn)
{
  if (TypeOk(p, type, fn)) Read(p->values, type, form, dst, To(p, fn));
}

// Type 0, which a fresh request holds, is not accepted, so vis_RPropDef cannot return a request to
// it.
bool ParentOk(int t)
{
  return t == 1 || t == 2 || t == 3 || t == 4 || t == 10 || t == 13 || t == 14 || t == 15;
}

bool TextFits(const char* text)
{
  return std::strlen(text) <= size_t(kTextMax);
}

// dst must have kTextMax + 1 bytes. strncpy adds no terminator when src fills the limit, hence the
// explicit one: a 300-character source would keep its first 255 characters.
void CopyText(char* dst, const char* src)
{
  std::strncpy(dst, src, kTextMax);
  dst[kTextMax] = '\0';
}

extern "C" {

// Because of C linkage, this definition inside the namespace is the same function the header
// declares globally, and it can still use the namespace's helpers unqualified.
vis_RProp* vis_RPropBegin(void)
{
  auto* p = static_cast<vis_RProp*>(vsy_Malloc(sizeof(vis_RProp)));
  if (!p) {
    vsy_ErrorReport("RProp", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // Must come before Init, which sets up the table inside this block. The zeros also give empty
  // texts, nqua 0 and namechanged 0, so a new request returns "" as its dataset name.
  std::memset(p, 0, sizeof *p);
  p->type = -1;
  p->analysis = 1;
  p->solution = 1;
  p->dsindex = -1;
  p->ntyps = kNumTypes;
  p->name = nullptr;
  for (int& q : p->iqua) q = -1;
  // The name is still null here, so on failure only the block itself is freed.
  if (!Init(p->values, &kSchema)) {
    vsy_Free(p);
    vsy_ErrorReport("RProp", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  return p;
}

// The table is embedded in the block, so its contents go first. The name pointer is null if no
// name was ever set.
void vis_RPropEnd(vis_RProp* p)
{
  if (!p) return;
  Free(p->values);
  vsy_Free(p->name);
  vsy_Free(p);
}

int vis_RPropError(vis_RProp* p)
{
  return vsy_record::takeError(p);
}

void vis_RPropDef(vis_RProp* p, int parenttype, int childtype)
{
  if (!ParentOk(parenttype) || (childtype != 0 && childtype != 1 && childtype != 12)) {
    // Large enough for two 32-bit numbers at their longest: 12 + 11 + 13 + 11 characters and the
    // terminator make 48 bytes.
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "parenttype= %d, childtype= %d", parenttype, childtype);
    return report(p, "vis_RPropDef", SYS_ERROR_ENUM, msg);
  }
  // Reached only after both types passed, so a rejected call keeps the old values. Result type,
  // qualifiers, ids and history flag survive a successful one.
  Clear(p->values);
  p->parenttype = parenttype;
  p->childtype = childtype;
  p->dsname[0] = '\0';
  p->dsindex = -1;
}

void vis_RPropGetDef(vis_RProp* p, int* parenttype, int* childtype)
{
  *parenttype = p->parenttype;
  *childtype = p->childtype;
}

void vis_RPropSetType(vis_RProp* p, int type)
{
  // The initial -1 is outside the range, so a type once set cannot be unset here.
  if (type < 0 || type > 185)
    return reportInt(p, "vis_RPropSetType", SYS_ERROR_ENUM, "type= %d", type);
  p->type = type;
  p->namechanged = 1;
}

void vis_RPropGetType(vis_RProp* p, int* type)
{
  *type = p->type;
}

void vis_RPropSetIds(vis_RProp* p, int id1, int id2, int id3)
{
  p->id1 = id1;
  p->id2 = id2;
  p->id3 = id3;
  // Raised without comparing old and new, so even storing the same ids switches
  // vis_RPropGetDatasetName to building the name.
  p->namechanged = 1;
}

void vis_RPropGetIds(vis_RProp* p, int* id1, int* id2, int* id3)
{
  *id1 = p->id1;
  *id2 = p->id2;
  *id3 = p->id3;
}

void vis_RPropSetHist(vis_RProp* p, int hist)
{
  p->hist = hist;
  p->namechanged = 1;
}

void vis_RPropGetHist(vis_RProp* p, int* hist)
{
  *hist = p->hist;
}

void vis_RPropSetCplx(vis_RProp* p, int cplx)
{
  p->cplx = cplx;
  p->namechanged = 1;
}

void vis_RPropGetCplx(vis_RProp* p, int* cplx)
{
  *cplx = p->cplx;
}

void vis_RPropSetQual(vis_RProp* p, int nqua, const int* iqua, const char* cqua)
{
  if (nqua < 0 || nqua > VIS_RPROP_MAXQUA)
    return reportInt(p, "vis_RPropSetQual", SYS_ERROR_VALUE, "nqua= %d", nqua);
  if (cqua && !TextFits(cqua))
    return report(p, "vis_RPropSetQual", SYS_ERROR_VALUE, "cqua too long");
  p->nqua = nqua;
  // With nqua 0 the iqua pointer is never read. Entries from nqua on keep their old contents,
  // which no reader reaches.
  for (int k = 0; k < nqua; ++k) p->iqua[k] = iqua[k];
  if (cqua) CopyText(p->cqua, cqua);
  p->namechanged = 1;
}

void vis_RPropGetQual(vis_RProp* p, int* nqua, int* iqua, char* cqua)
{
  *nqua = p->nqua;
  for (int k = 0; k < p->nqua; ++k) iqua[k] = p->iqua[k];
  std::strcpy(cqua, p->cqua);
}

void vis_RPropSetMode(vis_RProp* p, int mode)
{
  // Mode, analysis and solution are not part of the dataset name, so their setters leave
  // namechanged alone.
  p->mode = mode;
}

void vis_RPropGetMode(vis_RProp* p, int* mode)
{
  *mode = p->mode;
}

void vis_RPropSetAnalysis(vis_RProp* p, int analysis)
{
  p->analysis = analysis;
}

void vis_RPropGetAnalysis(vis_RProp* p, int* analysis)
{
  *analysis = p->analysis;
}

void vis_RPropSetSolution(vis_RProp* p, int solution)
{
  p->solution = solution;
}

void vis_RPropGetSolution(vis_RProp* p, int* solution)
{
  *solution = p->solution;
}

void vis_RPropSetDatasetName(vis_RProp* p, const char* name)
{
  constexpr const char* fn = "vis_RPropSetDatasetName";
  if (!TextFits(name)) return report(p, fn, SYS_ERROR_VALUE, "Dataset name too long");
  // Parsed into locals because the parser's component array is sized by VDM_DATASET_MAXCOMP, while
  // the request holds four. The count can thus be checked before any field is overwritten.
  char roottext[kTextMax + 1], usertext[kTextMax + 1], qualtext[kTextMax + 1];
  int hist, root, ncomp, comps[VDM_DATASET_MAXCOMP], imag, section, enttype, subtype, id1, id2, id3;
  vdm_DatasetParseName(name, roottext, &hist, &root, &ncomp, comps, usertext, &imag, &section,
                       qualtext, &enttype, &subtype, &id1, &id2, &id3);
  if (ncomp > VIS_RPROP_MAXQUA) return reportInt(p, fn, SYS_ERROR_VALUE, "nqua= %d", ncomp);
  CopyText(p->dsname, name);
  p->hist = hist;
  // Taken as parsed, without the range checks of vis_RPropSetType and vis_RPropDef.
  p->type = root;
  p->nqua = ncomp;
  for (int k = 0; k < ncomp; ++k) p->iqua[k] = comps[k];
  CopyText(p->cqua, usertext);
  p->cplx = imag;
  p->parenttype = enttype;
  p->childtype = subtype;
  p->id1 = id1;
  p->id2 = id2;
  p->id3 = id3;
  // The fields now match the stored name, so reads return it verbatim until a setter raises the
  // flag again.
  p->namechanged = 0;
}

void vis_RPropGetDatasetName(vis_RProp* p, char* name)
{
  if (!p->namechanged) {
    std::strcpy(name, p->dsname);
    return;
  }
  // The result goes only to the caller: dsname and the flag stay as they are, so the next call
  // builds again.
  vdm_DatasetBuildName(p->hist, p->type, p->nqua, p->iqua, p->cqua, p->cplx, p->parenttype,
                       p->childtype, p->id1, p->id2, p->id3, name);
}

void vis_RPropSetDatasetIndex(vis_RProp* p, int index)
{
  p->dsindex = index;
}

void vis_RPropGetDatasetIndex(vis_RProp* p, int* index)
{
  *index = p->dsindex;
}

void vis_RPropSetName(vis_RProp* p, const char* name)
{
  vis_values::SetName(&p->name, name, To(p, "vis_RPropSetName"));
}

void vis_RPropGetName(vis_RProp* p, char* name)
{
  std::strcpy(name, p->name ? p->name : "");
}

void vis_RPropCopy(vis_RProp* p, vis_RProp* from)
{
  // Without this test the Clear below would empty the source before its values are read.
  if (p == from) return;
  Clear(p->values);
  p->parenttype = from->parenttype;
  p->childtype = from->childtype;
  p->type = from->type;
  p->hist = from->hist;
  p->cplx = from->cplx;
  p->nqua = from->nqua;
  for (int k = 0; k < from->nqua; ++k) p->iqua[k] = from->iqua[k];
  p->id1 = from->id1;
  p->id2 = from->id2;
  p->id3 = from->id3;
  p->mode = from->mode;
  p->ntyps = from->ntyps;
  p->dsindex = from->dsindex;
  if (from->cqua[0]) CopyText(p->cqua, from->cqua);
  if (from->dsname[0]) CopyText(p->dsname, from->dsname);
  // Goes through the setter rather than assigning the pointer, which would make both requests free
  // the same string in vis_RPropEnd.
  if (from->name) vis_RPropSetName(p, from->name);
  for (int type = 0; type < kNumTypes; ++type) {
    const Slot* slot = Find(from->values, type);
    // Slots in another state, or without data, are left unset in the copy.
    if (!slot || slot->state != 1 || !slot->data) continue;
    const int dt = kRows[type].datatype;
    // Picks the form that matches the stored data type, so reals (type 2) travel as doubles
    // without a detour through float.
    const Form form = dt == 1 ? kInt : dt == 3 ? kChar : kDouble;
    Store(p->values, type, form, slot->data, false, To(p, "vis_RPropCopy"));
  }
}

void vis_RPropPrint(vis_RProp* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n RProp Object:\n");
  vsy_CFormatPrint(f, " enttype = %d\n", p->parenttype);
  vsy_CFormatPrint(f, " subtype = %d\n", p->childtype);
  vsy_CFormatPrint(f, " type    = %d\n", p->type);
  vsy_CFormatPrint(f, " hist    = %d\n", p->hist);
  vsy_CFormatPrint(f, " nqua    = %d\n", p->nqua);
  vsy_CFormatPrint(f, " iqua    =");
  for (int k = 0; k < p->nqua; ++k) vsy_CFormatPrint(f, " %d", p->iqua[k]);
  vsy_CFormatPrint(f, "\n");
  vsy_CFormatPrint(f, " cqua    = %s\n", p->cqua);
  vsy_CFormatPrint(f, " cplx    = %d\n", p->cplx);
  vsy_CFormatPrint(f, " id1     = %d\n", p->id1);
  vsy_CFormatPrint(f, " id2     = %d\n", p->id2);
  vsy_CFormatPrint(f, " id3     = %d\n", p->id3);
  vsy_CFormatPrint(f, " dsname  = %s\n", p->dsname);
  vsy_CFormatPrint(f, " dsindex = %d\n", p->dsindex);
  vsy_CFormatPrint(f, " mode    = %d\n", p->mode);
  vsy_CFormatPrint(f, " analysis= %d\n", p->analysis);
  vsy_CFormatPrint(f, " solution= %d\n", p->solution);
  vsy_CFormatPrint(f, " ntyps    = %d\n", p->ntyps);
  // Prints NULL for an unset name, whereas vis_RPropGetName returns "" and so cannot tell unset
  // from empty.
  vsy_CFormatPrint(f, " name     = %s\n", p->name ? p->name : "NULL");
  PrintValues(f, p->values, true);
}

void vis_RPropSetValuei(vis_RProp* p, int type, int value)
{
  Put(p, type, kInt, &value, true, "vis_RPropSetValuei");
}

void vis_RPropSetValueiv(vis_RProp* p, int type, const int* values)
{
  Put(p, type, kInt, values, false, "vis_RPropSetValueiv");
}

void vis_RPropSetValuef(vis_RProp* p, int type, float value)
{
  Put(p, type, kFloat, &value, true, "vis_RPropSetValuef");
}

void vis_RPropSetValuefv(vis_RProp* p, int type, const float* values)
{
  Put(p, type, kFloat, values, false, "vis_RPropSetValuefv");
}

void vis_RPropSetValued(vis_RProp* p, int type, double value)
{
  Put(p, type, kDouble, &value, true, "vis_RPropSetValued");
}

void vis_RPropSetValuedv(vis_RProp* p, int type, const double* values)
{
  Put(p, type, kDouble, values, false, "vis_RPropSetValuedv");
}

void vis_RPropSetValuec(vis_RProp* p, int type, const char* text)
{
  Put(p, type, kChar, text, false, "vis_RPropSetValuec");
}

void vis_RPropUnsetValue(vis_RProp* p, int type)
{
  if (TypeOk(p, type, "vis_RPropUnsetValue")) Unset(p->values, type, To(p, "vis_RPropUnsetValue"));
}

void vis_RPropValueFlag(vis_RProp* p, int type, int* flag)
{
  // Folds every nonzero state into 1. A bad type leaves the caller's flag unwritten.
  if (TypeOk(p, type, "vis_RPropValueFlag")) *flag = StateOf(p->values, type) ? 1 : 0;
}

void vis_RPropValueParams(vis_RProp* p, int type, int* length, int* datatype)
{
  if (TypeOk(p, type, "vis_RPropValueParams")) Params(p->values, type, length, datatype);
}

void vis_RPropValueName(vis_RProp* p, int type, char* name)
{
  // Reads the fixed table, so it works for unset values too. The longest name, GeneralizedMass,
  // needs 16 bytes.
  if (TypeOk(p, type, "vis_RPropValueName")) std::strcpy(name, kRows[type].name);
}

void vis_RPropValueInteger(vis_RProp* p, int type, int* values)
{
  Get(p, type, kInt, values, "vis_RPropValueInteger");
}

void vis_RPropValueFloat(vis_RProp* p, int type, float* values)
{
  Get(p, type, kFloat, values, "vis_RPropValueFloat");
}

void vis_RPropValueDouble(vis_RProp* p, int type, double* values)
{
  Get(p, type, kDouble, values, "vis_RPropValueDouble");
}

void vis_RPropValueString(vis_RProp* p, int type, char* text)
{
  Get(p, type, kChar, text, "vis_RPropValueString");
}

void vis_RPropValueTypes(vis_RProp* p, int* num, int* types)
{
  TypesSet(p->values, num, types);
}

}  // extern "C"
}  // namespace vis_rprop_file
