/*
 * Builds result datasets: each definition call composes a dataset name from root, components,
 * qualifiers and ids, attaches descriptive text attributes and sets size and storage. The node,
 * element and general forms differ only in a small shape record and funnel into one shared body,
 * while the Pcl and mode forms use a shorter one that writes fewer attributes. Attributes go
 * through a single helper that also settles who owns an attribute the dataset did not take. The
 * setters at the end can be called on an existing dataset too, but the link to an imaginary part
 * is derived from the dataset itself, so it has to be named first.
 */
#include "vdm/vdm_DatasetResult.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Attribute_p.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Dataset_p.h"
#include "vsy/vsy_CFormat_p.h"

#include <cstring>
#include <string>

namespace {

// Indexed directly by the category number, with an empty entry for 0. The order matters: 1 and 2
// are also tested by number where the mode text is appended, and the words themselves are stored
// as the Category attribute.
const char* const kRsCategoryNames[11] = {"",
                                          "Buckling",
                                          "Vibration",
                                          "Static",
                                          "Transient",
                                          "Constraint",
                                          "ConcentratedLoad",
                                          "DistributedLoad",
                                          "EquivalentInertia",
                                          "EffectiveInertia",
                                          "RigidMode"};

// Indexed by complex kind and used in both directions: vdm_DatasetSetComplex writes these words
// and vdm_DatasetComplexIndex compares against them, so a changed spelling would no longer be
// recognised in datasets written before. Kinds 1 and 2 are first parts, 3 and 4 their
// counterparts, 5 and 6 hold both parts together.
const char* const kRsComplexNames[7] = {" ",     "Real",          "Magnitude",     "Imaginary",
                                        "Phase", "RealImaginary", "MagnitudePhase"};

// The range test keeps the table index valid. Any other number gives an empty text, so callers may
// pass a category unchecked.
const char* RsCategoryName(int category)
{
  return category >= 1 && category <= 10 ? kRsCategoryNames[category] : "";
}

// The Contents text into text (256 characters): the contents of the components and root,
// " - Buckling mode" or " - Vibration mode" behind for those categories, cut to 255.
void RsContentsText(int root, int ncomp, const int* comps, const char* usertext, int category,
                    char* text)
{
  // Terminated first, so the strlen below has a valid string whatever the call leaves in it.
  text[0] = 0;
  vdm_DatasetContentsText(root, ncomp, comps, usertext, text);
  if (category != 1 && category != 2) return;
  size_t n = std::strlen(text);
  // Appends the three pieces character by character and stops at 255, which leaves the last place
  // for the terminator. Category 1 thus adds " - Buckling mode", and a text already 250 long
  // receives only its first five characters.
  for (const char* piece : {" - ", RsCategoryName(category), " mode"})
    for (const char* c = piece; *c && n < 255; ++c) text[n++] = *c;
  text[n] = 0;
}

// Types are 1 for integers, 2 for floats and 3 for text, and length counts values or, for text,
// characters with the terminator. Text needs its own setter, hence the branch.
void RsAddAttribute(vdm_Dataset* p, const char* name, int length, int type, const void* value)
{
  vdm_Attribute* a = vdm_dataset::NewAttribute(p, name, length, type);
  if (!a) return;
  if (type == 3)
    vdm_AttributeSetValuec(a, static_cast<const char*>(value));
  else
    vdm_AttributeSetValue(a, value);
  // The count is taken before adding because the add call's result is compared with it: an
  // unchanged count means the dataset did not take the attribute, which then still belongs here
  // and is ended. Otherwise the dataset holds it and it must not be ended.
  int before = 0;
  vdm_DatasetGetNumAttributes(p, &before);
  if (vdm_DatasetAddAttribute(p, a) == before) vdm_AttributeEnd(a);
}

void RsAddCategory(vdm_Dataset* p, int category)
{
  // Category 0 or one outside the table leaves the attribute out altogether instead of storing an
  // empty one.
  if (category >= 1 && category <= 10)
    vdm_DatasetAddAttString(p, "Category", RsCategoryName(category));
}

// The attribute set of node and element results: Contents (and Category),
// DataType, Link.Cid when asked and fitting, Structure where given.
void RsAddResultSet(vdm_Dataset* p, int root, int ncomp, const int* comps, const char* usertext,
                    int category, int nrow, int nodal, int cidlink, const char* structure)
{
  vdm_DatasetSetContents(p, root, ncomp, comps, usertext, category);
  int datatype = 0;
  // The type follows from the root and the number of rows together, so one root can give different
  // DataType texts: a single row is stored as type 0 whatever the root's own type.
  vdm_DatasetResultDataType(root, nrow, &datatype);
  char dtname[256] = "";
  vdm_DatasetDataTypeName(datatype, dtname);
  vdm_DatasetAddAttString(p, "DataType", dtname);
  // A coordinate system link is written only for several values per column with a type below 10;
  // type 10 is what vdm_DatasetResultDataType gives when the values do not fit the root's type.
  // For elements, cidlink 2 selects EMT and any other nonzero value ERS; for nodes any nonzero
  // value gives the same link.
  if (cidlink && nrow > 1 && datatype < 10) {
    const char* link = nodal ? "DOF.CID.N" : cidlink == 2 ? "EMT.CID.E" : "ERS.CID.E";
    vdm_DatasetAddAttString(p, "Link.Cid", link);
  }
  if (structure) vdm_DatasetAddAttString(p, "Structure", structure);
}

struct RsResultShape {
  // The pair handed to the name builder, which turns it into the entity suffix: (4,1) ends the
  // name in EL, (4,12) in EIP.
  int enttype, subtype;
  int nodal;              // the node attribute set
  const char* structure;  // "Structure" of the element set, or none
};

// The one body of every result definition. full: the forms with hist and a
// complex kind; the Basic forms pass imag to the name builder unchanged.
vdm_Dataset* RsDefineResult(const RsResultShape& shape, bool full, int hist, int root, int ncomp,
                            const int* comps, const char* usertext, int dbl, int complexkind,
                            int category, int cidlink, int section, int64_t lrec, int nrow,
                            int ncol, int id1, int id2, int id3)
{
  vdm_Dataset* p = vdm_DatasetBegin();
  if (!p) return nullptr;
  // In the Basic forms complexkind carries the caller's imag flag, so it goes straight to the name
  // builder, and link stays 0.
  int link = 0, imaginary = full ? 0 : complexkind;
  if (full) {
    // Kinds 1 and 2 get a link to the dataset with the other part, kinds 3 and 4 get the imaginary
    // marker in their own name. Kinds 5 and 6 get neither, since both parts sit in one dataset.
    link = complexkind == 1 || complexkind == 2;
    imaginary = complexkind == 3 || complexkind == 4;
  }
  // A copy, because a section item may be appended; a null usertext becomes empty, as std::string
  // cannot be built from null.
  std::string user = usertext ? usertext : "";
  // Only element results carry a section. Code 0 (none) and -4 (ALL) leave the name without one,
  // so a result for all sections has the same name as one with no section given.
  if (shape.enttype == 4 && section != 0 && section != -4) {
    char qual[256] = "";
    vdm_DatasetBuildQualString(7, section, 0.0f, qual);
    // The comma separates items inside the name's brackets, so it is added only when user text
    // precedes. User text "A" and a section item "Q" give "A,Q", while no user text gives just
    // "Q".
    if (!user.empty()) user += ",";
    user += qual;
  }
  char name[256] = "";
  vdm_DatasetBuildName(full ? hist : 0, root, ncomp, comps, user.c_str(), imaginary, shape.enttype,
                       shape.subtype, id1, id2, id3, name);
  // Receives the original usertext and not the extended one, so the section appears in the name
  // but not in the Contents text.
  RsAddResultSet(p, root, ncomp, comps, usertext, category, nrow, shape.nodal, cidlink,
                 shape.structure);
  // Storage codes are 2 for single and 4 for double precision. Kinds 5 and 6 of the full forms
  // switch to the complex codes, 6 for single and 7 for double.
  int storage = dbl ? 4 : 2;
  if (full && (complexkind == 5 || complexkind == 6)) storage = dbl ? 7 : 6;
  vdm_DatasetDef(p, name, lrec, nrow, ncol, storage);
  vdm_DatasetSetKind(p, root);
  // Has to follow vdm_DatasetDef: the Link.Complex text is derived from the dataset's own name,
  // which is set there.
  if (full && complexkind != 0) vdm_DatasetSetComplex(p, complexkind, link);
  return p;
}

// hist serves as a multiplier here, not just as a flag: 6 rows, 1 column and hist 100 give 600
// values, hist 0 gives 6. The factors are widened first, since 50000 by 50000 would already exceed
// an int.
int64_t RsEntitySize(int hist, int nrow, int ncol)
{
  const int64_t n = int64_t(nrow) * int64_t(ncol);
  return hist ? n * hist : n;
}

// The four fixed shapes, with name suffixes N, E, EL and EIP. Only the last two store a Structure
// attribute, and only the first selects the nodal coordinate system link.
constexpr RsResultShape kRsNode{1, 0, 1, nullptr};
constexpr RsResultShape kRsElem{4, 0, 0, nullptr};
constexpr RsResultShape kRsElemNode{4, 1, 0, "ElementNode"};
constexpr RsResultShape kRsElemIP{4, 12, 0, "ElementIP"};

// The Pcl and mode forms: Contents and DataType only.
vdm_Dataset* RsDefinePlain(int enttype, int root, int ncomp, const int* comps, const char* usertext,
                           int storage, int nrow, int ncol, int id1, int id2, int id3)
{
  vdm_Dataset* p = vdm_DatasetBegin();
  if (!p) return nullptr;
  char name[256] = "";
  // History, imaginary marker and subtype are fixed at 0, so these names differ only by root,
  // items, entity suffix and ids.
  vdm_DatasetBuildName(0, root, ncomp, comps, usertext, 0, enttype, 0, id1, id2, id3, name);
  vdm_DatasetSetContents(p, root, ncomp, comps, usertext, 0);
  vdm_DatasetSetDataType(p, root, nrow);
  vdm_DatasetDef(p, name, int64_t(nrow) * int64_t(ncol), nrow, ncol, storage);
  vdm_DatasetSetKind(p, root);
  return p;
}

// Number 0 means the plain attribute name: base "Label" gives "Label" for 0 and "Label3" for 3. A
// null or empty text adds nothing.
void RsNumberedText(vdm_Dataset* p, const char* base, int n, const char* text)
{
  if (!text || !text[0]) return;
  char name[64];
  if (n == 0)
    vsy_CFormatString(name, sizeof name, "%s", base);
  else
    vsy_CFormatString(name, sizeof name, "%s%d", base, n);
  vdm_DatasetAddAttString(p, name, text);
}

}  // namespace

extern "C" {

void vdm_DatasetDefNodeResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                              int dbl, int complexkind, int category, int cidlink, int nrow,
                              int ncol, int id1, int id2, int id3, vdm_Dataset** dataset)
{
  *dataset =
      RsDefineResult(kRsNode, true, hist, root, ncomp, comps, usertext, dbl, complexkind, category,
                     cidlink, 0, RsEntitySize(hist, nrow, ncol), nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefNodeResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                   int dbl, int imag, int category, int cidlink, int nrow, int ncol,
                                   int id1, int id2, int id3, vdm_Dataset** dataset)
{
  *dataset = RsDefineResult(kRsNode, false, 0, root, ncomp, comps, usertext, dbl, imag, category,
                            cidlink, 0, RsEntitySize(0, nrow, ncol), nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefPclResult(int root, int ncomp, const int* comps, const char* usertext,
                             int precision, int nrow, int ncol, int id1, int id2, int id3,
                             vdm_Dataset** dataset)
{
  // precision is read by sign: negative gives storage 1, zero 2 (single) and positive 4 (double).
  // The mode form below takes the storage code itself.
  const int storage = precision < 0 ? 1 : precision == 0 ? 2 : 4;
  *dataset = RsDefinePlain(13, root, ncomp, comps, usertext, storage, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefModeResult(int root, int ncomp, const int* comps, const char* usertext,
                              int storage, int nrow, int ncol, int id1, int id2, int id3,
                              vdm_Dataset** dataset)
{
  *dataset = RsDefinePlain(14, root, ncomp, comps, usertext, storage, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefElemResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                              int dbl, int complexkind, int category, int cidlink, int section,
                              int nrow, int ncol, int id1, int id2, int id3, vdm_Dataset** dataset)
{
  *dataset =
      RsDefineResult(kRsElem, true, hist, root, ncomp, comps, usertext, dbl, complexkind, category,
                     cidlink, section, RsEntitySize(hist, nrow, ncol), nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefElemResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                   int dbl, int imag, int category, int cidlink, int section,
                                   int nrow, int ncol, int id1, int id2, int id3,
                                   vdm_Dataset** dataset)
{
  *dataset =
      RsDefineResult(kRsElem, false, 0, root, ncomp, comps, usertext, dbl, imag, category, cidlink,
                     section, RsEntitySize(0, nrow, ncol), nrow, ncol, id1, id2, id3);
}

// Here the record length comes from the caller, as the number of nodes per element is not known
// from nrow and ncol. hist then affects only the name, so lrec must already include any history
// steps. The same holds for the integration point and general forms.
void vdm_DatasetDefElemNodeResult(int hist, int root, int ncomp, const int* comps,
                                  const char* usertext, int dbl, int complexkind, int category,
                                  int cidlink, int section, int64_t lrec, int nrow, int ncol,
                                  int id1, int id2, int id3, vdm_Dataset** dataset)
{
  *dataset = RsDefineResult(kRsElemNode, true, hist, root, ncomp, comps, usertext, dbl, complexkind,
                            category, cidlink, section, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefElemNodeResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                       int dbl, int imag, int category, int cidlink, int section,
                                       int64_t lrec, int, int nrow, int ncol, int id1, int id2,
                                       int id3, vdm_Dataset** dataset)
{
  *dataset = RsDefineResult(kRsElemNode, false, 0, root, ncomp, comps, usertext, dbl, imag,
                            category, cidlink, section, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefElemIPResult(int hist, int root, int ncomp, const int* comps,
                                const char* usertext, int dbl, int complexkind, int category,
                                int cidlink, int section, int64_t lrec, int nrow, int ncol, int id1,
                                int id2, int id3, vdm_Dataset** dataset)
{
  *dataset = RsDefineResult(kRsElemIP, true, hist, root, ncomp, comps, usertext, dbl, complexkind,
                            category, cidlink, section, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefElemIPResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                     int dbl, int imag, int category, int cidlink, int section,
                                     int64_t lrec, int nrow, int ncol, int id1, int id2, int id3,
                                     vdm_Dataset** dataset)
{
  *dataset = RsDefineResult(kRsElemIP, false, 0, root, ncomp, comps, usertext, dbl, imag, category,
                            cidlink, section, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                          int enttype, int subtype, int dbl, int complexkind, int category,
                          int cidlink, int64_t lrec, int nrow, int ncol, int id1, int id2, int id3,
                          vdm_Dataset** dataset)
{
  // The entity type is free, but the shape has no Structure and the section passed on is 0, so
  // even (4,1) gets neither the "ElementNode" text nor a section item. Use the specific forms when
  // those are wanted.
  const RsResultShape shape{enttype, subtype, 0, nullptr};
  *dataset = RsDefineResult(shape, true, hist, root, ncomp, comps, usertext, dbl, complexkind,
                            category, cidlink, 0, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                               int enttype, int subtype, int dbl, int imag, int category,
                               int cidlink, int64_t lrec, int nrow, int ncol, int id1, int id2,
                               int id3, vdm_Dataset** dataset)
{
  const RsResultShape shape{enttype, subtype, 0, nullptr};
  *dataset = RsDefineResult(shape, false, 0, root, ncomp, comps, usertext, dbl, imag, category,
                            cidlink, 0, lrec, nrow, ncol, id1, id2, id3);
}

void vdm_DatasetDefMatrix(int root, int ncomp, const int* comps, int n, int storage, int datatype,
                          int id1, vdm_Dataset** dataset)
{
  vdm_Dataset* p = vdm_DatasetBegin();
  *dataset = p;
  if (!p) return;
  // Sizes depend on the data type. For n = 4, type 6 (diagonal) stores 4 values, type 7 (lower
  // triangle) 4 * 5 / 2 = 10 and type 8 (full square) 16, each with 4 rows. Other types are one
  // row of n values. The products are formed in 64 bits because they outgrow an int long before n
  // does.
  int64_t lrec = n;
  int nrow = 1;
  if (datatype == 6) {
    nrow = n;
  } else if (datatype == 7) {
    lrec = int64_t(n) * (int64_t(n) + 1) / 2;
    nrow = n;
  } else if (datatype == 8) {
    lrec = int64_t(n) * int64_t(n);
    nrow = n;
  }
  char name[256] = "";
  vdm_DatasetBuildName(0, root, ncomp, comps, nullptr, 0, 10, 0, id1, 0, 0, name);
  // Contents describes the root alone; the components appear only in the name.
  vdm_DatasetSetContents(p, root, 0, nullptr, nullptr, 0);
  // The type is the caller's and is stored as given, not derived from the root, because it also
  // decided the sizes above.
  vdm_DatasetSetDataTypeCode(p, datatype);
  if (datatype == 6) vdm_DatasetAddAttString(p, "Structure", "Diagonal");
  if (datatype == 7) vdm_DatasetAddAttString(p, "Structure", "LowerTriangle");
  vdm_DatasetDef(p, name, lrec, nrow, n, storage);
  vdm_DatasetSetKind(p, root);
}

// The dataset is defined completely before the library sees it. The caller gets null both when no
// dataset could be begun and when the library refused it, so the result must be tested before use.
void vdm_LibraryCreateDataset(vdm_Library* library, int kind, const char* name, int64_t lrec,
                              int nrow, int ncol, int storage, vdm_Dataset** dataset)
{
  vdm_Dataset* p = vdm_DatasetBegin();
  *dataset = p;
  if (!p) return;
  vdm_DatasetDef(p, name, lrec, nrow, ncol, storage);
  vdm_DatasetSetKind(p, kind);
  // A dataset the directory refuses (an empty one) is not the directory's: it is ended here
  // instead of being lost. A code left by an earlier call must not look like a refusal.
  vdm_LibraryError(library);
  vdm_LibraryAddDataset(library, p);
  // Because the code was read just before the add, a nonzero value here belongs to this add. The
  // pointer is cleared along with the dataset so that the caller is not left with an ended one.
  if (vdm_LibraryError(library)) {
    vdm_DatasetEnd(p);
    *dataset = nullptr;
  }
}

void vdm_DatasetAddAttString(vdm_Dataset* p, const char* name, const char* text)
{
  // The length includes the terminator: "Static" is stored with length 7. text must not be null,
  // since its length is taken; the setters below replace null by an empty text or skip the call.
  RsAddAttribute(p, name, int(std::strlen(text)) + 1, 3, text);
}

void vdm_DatasetAddAttFloat(vdm_Dataset* p, const char* name, int n, const float* values)
{
  RsAddAttribute(p, name, n, 2, values);
}

void vdm_DatasetAddAttInteger(vdm_Dataset* p, const char* name, int n, const int* values)
{
  RsAddAttribute(p, name, n, 1, values);
}

void vdm_DatasetSetContents(vdm_Dataset* p, int root, int ncomp, const int* comps,
                            const char* usertext, int category)
{
  char text[256];
  RsContentsText(root, ncomp, comps, usertext, category, text);
  vdm_DatasetAddAttString(p, "Contents", text);
  RsAddCategory(p, category);
}

// Composes the same text as vdm_DatasetSetContents, but stores it through the data function under
// idst. Both share RsContentsText, so the two ways cannot drift apart.
void vdm_DataFunSetContents(vdm_DataFun* df, int idst, int root, int ncomp, const int* comps,
                            const char* usertext, int category)
{
  char text[256];
  RsContentsText(root, ncomp, comps, usertext, category, text);
  vdm_DataFunSetAttribute(df, idst, "Contents", 0, 3, text);
  if (category >= 1 && category <= 10)
    vdm_DataFunSetAttribute(df, idst, "Category", 0, 3, RsCategoryName(category));
}

// Takes the component group as written in a name instead of component numbers, so its items enter
// Contents exactly as spelled there.
void vdm_DatasetSetContentsComp(vdm_Dataset* p, const char* comptext, int root, int category)
{
  const std::string comp = comptext ? comptext : "";
  std::string s;
  // Root 28 gives way to its components: its description is used only when there is no component
  // text at all.
  if (!(root == 28 && !comp.empty())) {
    char text[256] = "";
    vdm_DatasetRootDescription(root, text);
    s = text;
  }
  // Accepts one leading character, a bracketed group and at most a two-character tail such as
  // ".I". From ".[X,Y]" the last bracket is at 5 and "X,Y" is taken; ".[X].I" has it at 3 of 6
  // characters and gives "X". An empty group or a different tail adds nothing.
  if (comp.size() > 1 && comp[1] == '[') {
    const size_t close = comp.rfind(']');
    if (close != std::string::npos && close > 2 &&
        (close + 1 == comp.size() || close + 3 == comp.size())) {
      // The blank only separates; with root 28 the text starts directly with the components.
      if (!s.empty()) s += " ";
      s += comp.substr(2, close - 2);
    }
  }
  if (category == 1 || category == 2) s += std::string(" - ") + RsCategoryName(category) + " mode";
  vdm_DatasetAddAttString(p, "Contents", s.substr(0, 255).c_str());
  RsAddCategory(p, category);
}

void vdm_DatasetResultDataType(int root, int nvalues, int* datatype)
{
  // Type 10 is settled early, without asking for its values per entity: one value is stored as
  // type 0, any other number as 10.
  int t = 0;
  vdm_DatasetRootDataType(root, &t);
  if (t == 10) {
    *datatype = nvalues == 1 ? 0 : 10;
    return;
  }
  int c = 0;
  vdm_DatasetDataTypeNumValues(t, &c);
  // The order of tests matters. A count of 0, as for an unknown root, must be caught before the
  // remainder is taken. Six values for a three-value type become type 9 and would otherwise pass
  // as a plain multiple. With three values per entity, 3 or 9 values keep the root's type, 4 give
  // 10 and 1 gives 0. A one-value type with several values also becomes 10.
  if (c <= 0 || nvalues % c != 0) {
    *datatype = nvalues == 1 ? 0 : 10;
  } else if (nvalues == 6 && c == 3) {
    *datatype = 9;
  } else if (nvalues == 1) {
    *datatype = 0;
  } else if (c == 1) {
    *datatype = 10;
  } else {
    *datatype = t;
  }
}

void vdm_DatasetSetDataType(vdm_Dataset* p, int root, int nvalues)
{
  int datatype = 0;
  vdm_DatasetResultDataType(root, nvalues, &datatype);
  vdm_DatasetSetDataTypeCode(p, datatype);
}

// Keeps a single DataType attribute: a missing one is added, an existing one is changed in place,
// so this can be called again after the type changes.
void vdm_DatasetSetDataTypeCode(vdm_Dataset* p, int datatype)
{
  char name[256] = "";
  vdm_DatasetDataTypeName(datatype, name);
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(p, "DataType", 1, &idx, &num);
  if (num == 0) return vdm_DatasetAddAttString(p, "DataType", name);
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(p, idx, &a);
  // Redefined before the value is set, because the new name may differ in length from the old one.
  vdm_AttributeDef(a, "DataType", int(std::strlen(name)) + 1, 3);
  vdm_AttributeSetValuec(a, name);
}

// Unlike labels and subtitles, an empty or null text is still stored, as an empty attribute, so
// the numbering of the scalars shows no gaps.
void vdm_DatasetSetScalarName(vdm_Dataset* p, int n, const char* text)
{
  char name[64];
  vsy_CFormatString(name, sizeof name, "Scalar%d", n);
  vdm_DatasetAddAttString(p, name, text ? text : "");
}

void vdm_DatasetSetTitles(vdm_Dataset* p, const char* title, const char* subtitle,
                          const char* label, const char* sublabel)
{
  // Paired with the texts by position; both arrays must keep the same order.
  const char* const names[4] = {"Title", "Subtitle", "Label", "Sublabel"};
  const char* const texts[4] = {title, subtitle, label, sublabel};
  for (int i = 0; i < 4; ++i)
    if (texts[i] && texts[i][0]) vdm_DatasetAddAttString(p, names[i], texts[i]);
}

void vdm_DatasetSetLabel(vdm_Dataset* p, int n, const char* text)
{
  RsNumberedText(p, "Label", n, text);
}

void vdm_DatasetSetSubtitle(vdm_Dataset* p, int n, const char* text)
{
  RsNumberedText(p, "Subtitle", n, text);
}

void vdm_DatasetSetComplex(vdm_Dataset* p, int complexkind, int link)
{
  if (complexkind == 0) return;
  // The sign is ignored, so -3 stores "Imaginary" just as 3 does. Zero and magnitudes above 6
  // store nothing, which also keeps the table index in range.
  const int k = complexkind < 0 ? -complexkind : complexkind;
  if (k > 6) return;
  vdm_DatasetAddAttString(p, "Complex", kRsComplexNames[k]);
  if (!link) return;
  char name[256] = "";
  // The link holds the name of the dataset with the other part, formed from this one's name, so
  // the dataset must already be defined. The other dataset itself is neither looked up nor
  // created.
  vdm_DatasetImagName(p, name);
  vdm_DatasetAddAttString(p, "Link.Complex", name);
}

// Exact, case-sensitive comparison. Null or an unknown word gives 5 (RealImaginary), so the result
// is a valid kind but does not tell whether the text was recognised; a single blank gives 0.
void vdm_DatasetComplexIndex(const char* text, int* complexkind)
{
  *complexkind = 5;
  for (int i = 0; i < 7; ++i)
    if (text && std::strcmp(text, kRsComplexNames[i]) == 0) *complexkind = i;
}

// Codes other than 1 and 2 leave the dataset without a StrainType attribute.
void vdm_DatasetSetStrainType(vdm_Dataset* p, int code)
{
  if (code == 1) vdm_DatasetAddAttString(p, "StrainType", "Tensor");
  if (code == 2) vdm_DatasetAddAttString(p, "StrainType", "Engineering");
}

void vdm_DatasetSetDataSource(vdm_Dataset* p, const char* text)
{
  if (text && text[0]) vdm_DatasetAddAttString(p, "DataSource", text);
}

}  // extern "C"
