/*
 * Reads a NASTRAN deck into kit objects and presents them as a library of datasets. vdm_NASFilOpen
 * has the card reader fill tables held in one vdm_NASFil; NasFilDeclareModel then combines the
 * captured SPCADD and MPCADD cards, assembles the load cases and declares a dataset for what is
 * present. vdm_NASFilReadDataset later fills the caller's blocks from those same tables, so they
 * have to outlive the reading: Close leaves them and Destruct ends them. Errors gather in the
 * shared frame, whose ierr Open tests after each stage. Writing goes through a separate
 * vis_NASFwt, made anew for each call.
 */
#include "vdm/vdm_NASFil.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DeckTail.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilLoad.h"
#include "vdm/vdm_NASFilPropGen.h"
#include "vdm/vdm_NASFilio.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Path.h"
#include "vsy/vsy_PropSet.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_NASFwt_p.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

// One captured SPCADD, MPCADD or LOAD card.
struct vdm_NASFilCard {
  // 1 for SPCADD, 2 for MPCADD, 3 for LOAD; vdm_NASFil_NextCard selects by it.
  int kind;
  int numfields;
  // One code per field: 1 integer, 3 blank or text without a digit, 4 real. The code tells which
  // of the three value arrays holds the field; the other two hold zero or an empty text.
  int* types;
  int* ivalues;
  double* dvalues;
  // Up to 16 characters and the terminator, filled only for fields without a digit.
  char (*texts)[17];
};

namespace {

// Whether the copy of a mesh's node lists writes every value of a node-list dataset of lrec
// values: a mesh that keeps its lists in its own store gives them one after another, as
// many values as they hold.
bool NasFilListsFillWhole(vis_Connect* c, int64_t lrec)
{
  // Compares the real sum of the list lengths with lrec, as only an exact match proves that no
  // value of the caller's block is left unwritten. Elements of 4, 4 and 3 nodes give 11: an lrec
  // of 11 passes, while 12 returns false and the block is cleared first. A mesh whose element
  // count differs from that of its own store is also turned down.
  if (!c || !vis_connect::ListsInStore(c)) return false;
  int numelem = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  if (numelem != c->numelem) return false;
  int64_t total = 0;
  for (int e = 1; e <= numelem; ++e) total += c->elnosize[e];
  return total == lrec;
}

// The library type this reader answers to: Open refuses another type, keeps this one in
// frame.open, and the model parameters report it in word 13.
constexpr int kNasFilType = 18;
constexpr const char* kNasFilIncludeName = "INCLUDE file name";

void NasFilFreeText(void* text)
{
  vsy_Free(text);
}

// The four arrays are blocks of their own, so they go before the card that holds their pointers.
// vdm_NASFil_CaptureCard also comes here with a card it could only partly allocate.
void NasFilFreeCard(void* item)
{
  auto* c = static_cast<vdm_NASFilCard*>(item);
  if (!c) return;
  vsy_Free(c->types);
  vsy_Free(c->ivalues);
  vsy_Free(c->dvalues);
  vsy_Free(c->texts);
  vsy_Free(c);
}

// The strings are copies made by NasFilDup and the table holds the only pointers to them, so they
// are freed before the table goes.
void NasFilEndTexts(vsy_HashTable* t)
{
  if (!t) return;
  vsy_HashTableForEach(t, NasFilFreeText);
  vsy_HashTableEnd(t);
}

void NasFilEndCards(vsy_List* cards)
{
  if (!cards) return;
  vsy_ListForEach(cards, NasFilFreeCard);
  vsy_ListEnd(cards);
}

// A copy of text with the kit allocator, NULL for NULL or empty text.
char* NasFilDup(const char* text)
{
  // An empty text gives no copy, so vdm_NASFil_Unrecognized inserts nothing for it and
  // vdm_NASFilPrintUnrecognized finds a null pointer and leaves that line out.
  if (!text || !text[0]) return nullptr;
  const size_t n = std::strlen(text);
  auto* s = static_cast<char*>(vsy_Malloc(n + 1));
  if (s) std::memcpy(s, text, n + 1);
  return s;
}

// Makes every container first and tests them together at the end, so a failure leaves each member
// either valid or null for vdm_NASFilDestruct to take down. The units, pscase and the record lists
// of the element cards are not made here: they stay null until there is something to hold, and
// NasFilElemFlags reads a null list as "no such data".
bool NasFilMakeMembers(vdm_NASFil* p)
{
  p->reader = vdm_NASFilioBegin();
  p->cards = vsy_ListBegin();
  p->unreckinds = vis_IdTranBegin();
  p->unreclines = vis_IdTranBegin();
  p->cordids = vis_IdTranBegin();
  p->cordlines = vis_IdTranBegin();
  p->unrecimages = vsy_HashTableBegin();
  p->unreccommands = vsy_HashTableBegin();
  p->unrecfields = vsy_HashTableBegin();
  p->unrecvalues = vsy_HashTableBegin();
  p->connect = vis_ConnectBegin();
  p->gridfun = vis_GridFunBegin();
  p->gprop = vis_GPropBegin();
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->csys = vsy_HashTableBegin();
  p->nodesets = vsy_HashTableBegin();
  p->elemsets = vsy_HashTableBegin();
  p->rcases = vsy_HashTableBegin();
  p->mcases = vsy_HashTableBegin();
  p->icases = vsy_HashTableBegin();
  p->bcbodies = vsy_HashTableBegin();
  p->bcprops = vsy_HashTableBegin();
  p->auxelemids = vis_IdTranBegin();
  p->implprops = vsy_DictionaryBegin();
  p->implpropkinds = vsy_DictionaryBegin();
  p->eprops = vsy_HashTableBegin();
  p->mprops = vsy_HashTableBegin();
  p->mattprops = vsy_HashTableBegin();
  p->tcurves = vsy_HashTableBegin();
  p->sprops = vsy_ListBegin();
  p->subcaserecs = vsy_ListBegin();
  p->sets = vsy_HashTableBegin();
  p->lcases = vsy_HashTableBegin();
  return p->mprops && p->mattprops && p->tcurves && p->lcases && p->sprops && p->subcaserecs &&
         p->sets && p->auxelemids && p->implprops && p->implpropkinds && p->eprops && p->reader &&
         p->cards && p->unreckinds && p->unreclines && p->cordids && p->cordlines &&
         p->unrecimages && p->unreccommands && p->unrecfields && p->unrecvalues && p->connect &&
         p->gridfun && p->gprop && p->nodeids && p->elemids && p->csys && p->nodesets &&
         p->elemsets && p->rcases && p->mcases && p->icases && p->bcbodies && p->bcprops;
}

// The tables and lists hand their values out as void pointers, so each kind of object needs a
// small function of this form that restores the type before ending it.
void NasFilEndCoordSys(void* cs)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(cs));
}

void NasFilEndRCase(void* rc)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(rc));
}

void NasFilEndMCase(void* mc)
{
  vis_MCaseEnd(static_cast<vis_MCase*>(mc));
}

void NasFilEndICase(void* ic)
{
  vis_ICaseEnd(static_cast<vis_ICase*>(ic));
}

void NasFilEndPropSet(void* ps)
{
  vsy_PropSetEnd(static_cast<vsy_PropSet*>(ps));
}

// Ends the values first and then empties the table, since clearing alone would lose the last
// pointers to them. The table itself stays usable; vdm_NASFilDestruct ends it separately.
void NasFilClearTable(vsy_HashTable* t, void (*end)(void*))
{
  if (!t) return;
  vsy_HashTableForEach(t, end);
  vsy_HashTableClear(t);
}

// Unlike NasFilClearTable this ends the table along with its id lists, so no vsy_HashTableEnd may
// follow for the same table.
void NasFilEndIdTrans(vsy_HashTable* t)
{
  if (t) vis_IdTranHashTableEnd(t);
}

void NasFilEndIdTran(void* t)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(t));
}

// Takes the address of the member so that it can be set to null: a later deck would otherwise
// declare datasets for records that are gone.
void NasFilEndConcat(vsy_Concat** list)
{
  vsy_ConcatEnd(*list);
  *list = nullptr;
}

// The properties of the element cards go with the table once it took them
// over; those the dictionary still holds alone are ended too, each once.
void NasFilClearProps(vdm_NASFil* p)
{
  vdm_NASFil_ClearProps(p->implprops, p->eprops);
  if (p->implpropkinds) vsy_DictionaryClear(p->implpropkinds);
}

void NasFilEndMProp(void* mp)
{
  vis_MPropEnd(static_cast<vis_MProp*>(mp));
}

void NasFilEndTCurve(void* tc)
{
  vis_TCurveEnd(static_cast<vis_TCurve*>(tc));
}

// The materials, their MATT records, the tables and the unit system.
void NasFilClearMaterials(vdm_NASFil* p)
{
  NasFilClearTable(p->mprops, NasFilEndMProp);
  NasFilClearTable(p->mattprops, NasFilEndMProp);
  NasFilClearTable(p->tcurves, NasFilEndTCurve);
  vis_UnitsEnd(p->units);
  p->units = nullptr;
}

void NasFilEndSProp(void* sp)
{
  vis_SPropEnd(static_cast<vis_SProp*>(sp));
}

void NasFilEndLCase(void* lc)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(lc));
}

void NasFilEndLoads(void* list)
{
  vsy_ConcatEnd(static_cast<vsy_Concat*>(list));
}

// The load sets: record lists until Open assembled them, load cases after.
void NasFilClearLoads(vdm_NASFil* p)
{
  // The flag tells which type the values have, so it picks the end function and is reset only once
  // the table is empty and can take record lists again.
  NasFilClearTable(p->lcases, p->casesdone ? NasFilEndLCase : NasFilEndLoads);
  p->casesdone = 0;
}

// The subcases and SET lists of the case control.
void NasFilClearCases(vdm_NASFil* p)
{
  if (p->sprops) {
    vsy_ListForEach(p->sprops, NasFilEndSProp);
    vsy_ListClear(p->sprops);
  }
  if (p->subcaserecs) {
    // These records are plain blocks of the kit allocator, so the function that frees texts serves
    // for them too.
    vsy_ListForEach(p->subcaserecs, NasFilFreeText);
    vsy_ListClear(p->subcaserecs);
  }
  NasFilClearTable(p->sets, NasFilEndIdTran);
  p->numset = 0;
}

// What the element cards left besides the mesh.
void NasFilClearElemData(vdm_NASFil* p)
{
  NasFilEndConcat(&p->thickrecs);
  NasFilEndConcat(&p->offsetrecs);
  NasFilEndConcat(&p->ersrecs);
  NasFilEndConcat(&p->emtrecs);
  NasFilEndConcat(&p->convrecs);
  p->numchbdy = 0;
  p->numweld = p->haveendtopo = p->haveendcon = 0;
  NasFilClearProps(p);
  if (p->auxelemids) vis_IdTranClear(p->auxelemids);
}

// Gives a new object and a cleared one the same starting state. The memset of vdm_NASFilConstruct
// is not enough for that, because some defaults are not zero: solution 101, subcasedefault 1,
// modelparam3 6, dimension 3 and physics 1.
void NasFilResetCounters(vdm_NASFil* p)
{
  p->baror = p->barorpid = p->barorg0 = 0;
  p->beamor = p->beamorpid = p->beamorg0 = 0;
  for (int k = 0; k < 3; ++k) p->barorx[k] = p->beamorx[k] = 0.0;
  p->numauxelem = 0;
  p->numcord = 0;
  p->haveorient = p->havepinflags = p->haveoffset = p->elemdatflags = 0;
  p->numrod = p->numshell = p->numconm = 0;
  p->nsurfmasters = p->nsurftaken = p->nsurfeid = p->nsurfpid = 0;
  p->nsurfshape = p->nsurfmaxi = p->nsurfmaxj = p->nsurfmaxk = p->nsurfnodes = 0;
  for (int& slot : p->nsurfslots) slot = 0;
  p->numnsurf = 0;
  p->partid = 0;
  p->partname[0] = '\0';
  p->solution = 101;
  p->spcset = p->mpcset = p->loadset = p->tempset = p->tempinitset = 0;
  for (int k = 0; k < 17; ++k)
    p->printflags[k] = p->plotflags[k] = p->printcodes[k] = p->plotcodes[k] = 0;
  p->numprintcodes = p->numplotcodes = 0;
  p->subcasedefault = 1;
  p->insubcase = p->subcase = 0;
  p->modelparam3 = 6;
  p->dimension = 3;
  // Decides how vdm_NASFil_SetSPC reads component digits: with 0 or 1 they are freedoms 1 to 6,
  // with 2 only digit 1 counts and becomes freedom 7.
  p->physics = 1;
  p->analysistype = p->nonlinear = p->twodtype = 0;
  p->havespoint = p->numscalar = p->aborted = 0;
  p->grdset = p->grdcp = p->grdcd = p->grdps = 0;
  p->title[0] = p->subtitle[0] = p->label[0] = '\0';
}

// A deck whose only constraints are its GRID PS fields: they are the
// restraint case the first subcase selects, else the global SPC set, else 1.
int NasFilPermanentCaseId(vdm_NASFil* p)
{
  void* sp = nullptr;
  vsy_ListGet(p->sprops, 1, &sp);
  int flag = 0, id = 0;
  // The flag is asked first because the subcase may have no selection, and an id that is not
  // positive counts as none. With 12 in the first subcase and 5 as the global set the result is
  // 12; without the 12 it is 5, and without both it is 1.
  if (sp) vis_SPropValueFlag(static_cast<vis_SProp*>(sp), 8, &flag);
  if (flag) vis_SPropValueInteger(static_cast<vis_SProp*>(sp), 8, &id);
  if (id > 0) return id;
  return p->spcset > 0 ? p->spcset : 1;
}

// SPCADD: each card's case (made when absent) gets the cases it lists, but
// itself and the ids of no case; fields are read while they are integers.
void NasFilSpcAdd(vdm_NASFil* p)
{
  // vdm_NASFil_NextCard advances before it looks, so -1 makes it begin at index 0. Cards come in
  // the order they were captured, so a card may list the case that an earlier SPCADD built.
  int pos = -1;
  while (const vdm_NASFilCard* card = vdm_NASFil_NextCard(p, 1, &pos)) {
    // Without an integer set id in the first field there is no key to store a case under, so the
    // card is passed over.
    if (card->numfields < 1 || card->types[0] != 1) continue;
    const int id = card->ivalues[0];
    void* data = nullptr;
    vsy_HashTableLookup(p->rcases, id, &data);
    auto* target = static_cast<vis_RCase*>(data);
    if (!target) {
      target = vis_RCaseBegin();
      if (!target) return vdm_LibFrameFail(&p->frame, "vdm_NASFilOpen", SYS_ERROR_MEMORY, "");
      vsy_HashTableInsert(p->rcases, id, target);
    }
    // Stops at the first field that is not an integer. A card with the fields 10, 1, 2 and a blank
    // adds cases 1 and 2 to case 10.
    for (int f = 1; f < card->numfields && card->types[f] == 1; ++f) {
      void* source = nullptr;
      vsy_HashTableLookup(p->rcases, card->ivalues[f], &source);
      // A card that lists its own id would otherwise add the case to itself while it is being
      // read.
      if (source && source != target) vis_RCaseAdd(target, static_cast<vis_RCase*>(source));
    }
  }
}

// MPCADD: each card's MPC case is made anew from the cases it lists (its
// own id among them keeps what it held); ids of no case are passed over.
void NasFilMpcAdd(vdm_NASFil* p)
{
  int pos = -1;
  while (const vdm_NASFilCard* card = vdm_NASFil_NextCard(p, 2, &pos)) {
    if (card->numfields < 1 || card->types[0] != 1) continue;
    const int id = card->ivalues[0];
    // Built apart from the table, so the case already stored under this id can still serve as one
    // of the sources in the loop below.
    vis_MCase* combined = vis_MCaseBegin();
    if (!combined) return vdm_LibFrameFail(&p->frame, "vdm_NASFilOpen", SYS_ERROR_MEMORY, "");
    vis_MCaseSetId(combined, id);
    for (int f = 1; f < card->numfields && card->types[f] == 1; ++f) {
      void* source = nullptr;
      vsy_HashTableLookup(p->mcases, card->ivalues[f], &source);
      if (source) vis_MCaseAdd(combined, static_cast<vis_MCase*>(source));
    }
    void* old = nullptr;
    vsy_HashTableLookup(p->mcases, id, &old);
    // Ended only after the loop, since a card listing its own id reads from this case there. The
    // insert below then puts the new case under the same key.
    vis_MCaseEnd(static_cast<vis_MCase*>(old));
    vsy_HashTableInsert(p->mcases, id, combined);
  }
}

// The permanent constraints of GRID PS fields into the restraint cases;
// with none of its own the deck's PS constraints are a case of their own.
void NasFilPermanentConstraints(vdm_NASFil* p)
{
  // Without PS fields there is no pscase and nothing to spread. Otherwise the codes parked in node
  // association 7 are first turned into constraints of pscase, which then becomes a case of its
  // own or is added to each existing one.
  if (!p->pscase) return;
  for (int i = 1; i <= p->frame.numnode; ++i) {
    int code = 0, gid = 0;
    vis_ConnectNodeAssoc(p->connect, 7, 1, &i, &code);
    if (!code) continue;
    vis_IdTranGetId(p->nodeids, i, &gid);
    // Passes the user's node id and not the index i, because vdm_NASFil_SetSPC translates the id
    // itself. The constraints are of kind 1 with the value 0.
    vdm_NASFil_SetSPC(p->nodeids, p->physics, gid, code, 1, 0.0, p->pscase);
    // The association only carried the code from the GRID card to this point; it is set back to
    // zero once the constraint exists.
    vis_ConnectSetNodeAssoc(p->connect, 7, i, 0);
  }
  int count = 0;
  vsy_HashTableCount(p->rcases, &count);
  if (count == 0) {
    vsy_HashTableInsert(p->rcases, NasFilPermanentCaseId(p), p->pscase);
    // The table owns the case from here on. Keeping the pointer as well would have ClearModel or
    // Destruct end the same case twice.
    p->pscase = nullptr;
    return;
  }
  int key = 0;
  void* rc = nullptr;
  vsy_HashTableInitIter(p->rcases);
  // The walk ends at the first null value, so the table must not hold null cases. The pscase stays
  // with the object here and is ended by ClearModel or Destruct.
  for (vsy_HashTableNextIter(p->rcases, &key, &rc); rc; vsy_HashTableNextIter(p->rcases, &key, &rc))
    vis_RCaseAdd(static_cast<vis_RCase*>(rc), p->pscase);
}

// The element datasets to declare besides the ones every deck has.
int NasFilElemFlags(const vdm_NASFil* p)
{
  // Each bit asks vdm_LibraryDefConnect for element datasets; these three are set for every deck
  // and come to 0x411. The tests below add bits only where the cards left data, so a caller never
  // sees a dataset declared for an absent list.
  int f = 0x1 | 0x10 | 0x400;
  if (p->ersrecs) f |= 0x2;
  // Only bits 0x4 and 0x8 pass; an elemdatflags of 0x5 contributes 0x4.
  f |= p->elemdatflags & 0xC;
  // The plane kind of plane-strain, plane-stress and axisymmetric elements.
  if (p->twodtype != 0) f |= 0x20;
  if (p->haveendtopo) f |= 0x40;
  if (p->haveendcon) f |= 0x80;
  // Thickness records bring two bits, and a third when shell offsets came with them. For a deck
  // with both and nothing else the result is 0x411 | 0x12800 = 0x12C11.
  if (p->thickrecs) f |= 0x800 | 0x2000 | (p->haveoffset ? 0x10000 : 0);
  if (p->offsetrecs) f |= 0x20000;
  if (p->haveorient) f |= 0x1000;
  if (p->havepinflags) f |= 0x40000;
  return f;
}

// Turns the tables filled by the reading into library datasets. The order matters from the
// constraints on: cases are completed first and declared afterwards, so that the declarations see
// their final content. The failures inside are not returned but left in the frame, where
// vdm_NASFilOpen looks for them.
void NasFilDeclareModel(vdm_NASFil* p)
{
  vis_GPropSetValuec(p->gprop, 3, p->title);
  vis_GPropSetValuec(p->gprop, 4, p->subtitle);
  vis_GPropSetValuec(p->gprop, 5, "Nastran");
  vis_GPropSetValuei(p->gprop, 2, p->frame.open);
  vdm_LibraryDefCoordSys(p->csys, p->library, p->dblcoords ? 1 : 0);
  // Single precision coordinates without scalar points give 1; double precision with scalar points
  // gives 1 + 0x10 + 2 = 0x13.
  const int nodeflags = 1 | (p->dblcoords ? 0x10 : 0) | (p->havespoint ? 2 : 0);
  vdm_LibraryDefConnect(p->connect, p->library, nodeflags, NasFilElemFlags(p));
  if (p->numnodeset) vdm_LibraryDefSets(p->nodesets, p->library, 1021);
  if (p->numelemset) vdm_LibraryDefSets(p->elemsets, p->library, 1019);
  vdm_LibraryDefGProp(p->gprop, p->library);
  if (p->units) vdm_LibraryDefUnits(p->units, p->library);
  vdm_LibraryDefMProp(p->library, p->mprops);
  vdm_LibraryDefEProp(p->library, p->eprops);
  vdm_LibraryDefSProp(p->library, p->sprops);
  vdm_LibraryDefTCurve(p->library, p->tcurves);
  // Has to come before SPCADD: the PS constraints go into the cases read from the deck, and a
  // combined case then takes them over from the cases it lists. It also decides by the count of
  // cases whether the PS constraints stand alone, a count that SPCADD can raise.
  NasFilPermanentConstraints(p);
  if (p->numspcadd) NasFilSpcAdd(p);
  int key = 0;
  void* rc = nullptr;
  vsy_HashTableInitIter(p->rcases);
  for (vsy_HashTableNextIter(p->rcases, &key, &rc); rc; vsy_HashTableNextIter(p->rcases, &key, &rc))
    vdm_LibraryDefRCase(p->library, p->rcases, key, p->frame.numnode);
  // Combined before the walk below, so that a case made by MPCADD is declared like those read
  // directly.
  if (p->nummpcadd) NasFilMpcAdd(p);
  vsy_HashTableInitIter(p->mcases);
  for (vsy_HashTableNextIter(p->mcases, &key, &rc); rc; vsy_HashTableNextIter(p->mcases, &key, &rc))
    vdm_LibraryDefMCase(p->library, p->mcases, key);
  vsy_HashTableInitIter(p->icases);
  for (vsy_HashTableNextIter(p->icases, &key, &rc); rc; vsy_HashTableNextIter(p->icases, &key, &rc))
    vdm_LibraryDefICase(p->library, p->icases, key, p->frame.numnode);
  // Until this call the table holds record lists and not load cases, so nothing may be declared
  // from it earlier.
  const int loads = vdm_NASFil_LoadCases(p);
  if (loads) return vdm_LibFrameFail(&p->frame, "vdm_NASFilOpen", loads, "Load cases");
  vsy_HashTableInitIter(p->lcases);
  for (vsy_HashTableNextIter(p->lcases, &key, &rc); rc; vsy_HashTableNextIter(p->lcases, &key, &rc))
    vdm_LibraryDefLCase(p->library, p->lcases, key, 0, p->frame.numnode, p->frame.numelem);
}

// The element data the cards left for after the reading: shell thicknesses,
// fibres and offsets per element node, offset vectors, orientation and
// material orientation vectors per element. False for another kind.
bool NasFilReadElemData(vdm_NASFil* p, int kind, int64_t lrec, int type, void* data)
{
  // Filled by position, so the order here has to follow the members of vdm_NASFilElemLists.
  const vdm_NASFilElemLists lists = {p->thickrecs, p->offsetrecs, p->ersrecs, p->emtrecs};
  return vdm_NASFil_ReadElemData(&lists, p->connect, p->eprops, p->propthick ? 1 : 0, kind, lrec,
                                 type, data) != 0;
}

// A name that does not exist: the entry of its folder whose name differs only
// in letter case, when there is one (decks written on systems that ignore
// case name their include files so). False when none fits.
bool NasFilCaseMatch(char* path, size_t size)
{
  struct stat st;
  // A name that exists as written wins, even if the folder has others that differ only in case.
  if (stat(path, &st) == 0) return true;
  int sep = -1;
  vsy_PathSepIndex(path, &sep);
  char folder[VDM_NASFIL_PATH];
  // With no separator sep stays -1 and the base is the whole path. For "inc/Part.DAT" sep is 3,
  // the folder "inc" and the base "Part.DAT". Only this last part is matched without regard to
  // case; the folder has to be spelled as it is on disk.
  const char* base = path + sep + 1;
  if (sep < 0) {
    std::strcpy(folder, ".");
  } else {
    std::memcpy(folder, path, size_t(sep));
    folder[sep] = '\0';
    // A file directly under the root has its separator at index 0, which would leave an empty
    // folder name.
    if (sep == 0) std::strcpy(folder, "/");
  }
  vsy_Dir* dir = vsy_DirOpen(folder);
  if (!dir) return false;
  bool found = false;
  for (vsy_DirEntry* e = vsy_DirRead(dir); e && !found; e = vsy_DirRead(dir)) {
    // The first fitting entry in directory order is taken and ends the loop, so with several
    // spellings present the choice depends on the file system.
    if (strcasecmp(e->d_name, base) != 0) continue;
    const size_t head = size_t(sep + 1);
    if (head + std::strlen(e->d_name) < size) {
      std::strcpy(path + head, e->d_name);
      found = true;
    }
  }
  vsy_DirClose(dir);
  return found;
}

// Where the current INCLUDE statement stands, for its refusals: ", line= N of FILE".
std::string NasFilIncludeAt(vdm_NASFil* p)
{
  int line = 0;
  vdm_NASFilioGetParami(p->reader, 2, &line);
  char path[VDM_NASFIL_PATH];
  vdm_NASFilioCardPath(p->reader, path);
  // An empty card path stands for the main deck, whose name is then given instead.
  return ", line= " + std::to_string(line) + " of " + (path[0] ? path : p->filename);
}

// Reports under one form, for example "INCLUDE file name too long, line= 12 of deck.bdf". It only
// records the error in the frame, so the caller has to return by itself.
void NasFilIncludeFail(vdm_NASFil* p, const char* fn, const char* why)
{
  const std::string message = std::string(kNasFilIncludeName) + " " + why + NasFilIncludeAt(p);
  vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FORMAT, message.c_str());
}

}  // namespace

extern "C" {

vdm_NASFil* vdm_NASFilBegin(void)
{
  auto* p = static_cast<vdm_NASFil*>(vsy_Malloc(sizeof(vdm_NASFil)));
  vdm_NASFilConstruct(p);
  // vdm_NASFilConstruct returns nothing; a null library is how its failure shows, because the
  // Destruct it runs after a failed member clears that pointer. Only the block itself is then left
  // to free.
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_NASFilEnd(vdm_NASFil* p)
{
  if (!p) return;
  vdm_NASFilDestruct(p);
  vsy_Free(p);
}

// Builds the object in memory the caller provides; vdm_NASFilBegin is the form that allocates. On
// failure the members are already taken down again on return.
void vdm_NASFilConstruct(vdm_NASFil* p)
{
  // Sets the pointers to null before anything is created, so that a Destruct after a partial
  // construction meets null and not stray values.
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  // Called for a null p as well, with null arguments in its place; p is used further only when the
  // call succeeds.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kNasFilType,
                             "NASFil"))
    return;
  // A file named by INCLUDE that cannot be opened counts as an error until mode 4 of
  // vdm_NASFilSetMode says otherwise.
  p->includeerror = 1;
  p->frame.status = 1;
  NasFilResetCounters(p);
  if (!NasFilMakeMembers(p)) {
    vdm_NASFilDestruct(p);
    vsy_ErrorReport("NASFil", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

// Contents go before their containers, since the tables and lists do not end the objects they
// point to. The reader is closed first but ended last. Pointers are set to null as their objects
// go, and vdm_NASFilBegin relies on this for the library.
void vdm_NASFilDestruct(vdm_NASFil* p)
{
  if (p->reader) vdm_NASFilioClose(p->reader);
  vdm_LibFrameDestruct(&p->frame);
  p->library = nullptr;
  // With mode2 set the mesh is not ended here, so whoever took it with vdm_NASFilGetConnect keeps
  // it and has to end it.
  if (!p->frame.mode2) vis_ConnectEnd(p->connect);
  p->connect = nullptr;
  vis_GPropEnd(p->gprop);
  vis_GridFunEnd(p->gridfun);
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  p->gprop = nullptr;
  p->gridfun = nullptr;
  p->nodeids = p->elemids = nullptr;
  NasFilEndIdTrans(p->elemsets);
  NasFilEndIdTrans(p->nodesets);
  p->elemsets = p->nodesets = nullptr;
  NasFilClearTable(p->csys, NasFilEndCoordSys);
  vsy_HashTableEnd(p->csys);
  p->csys = nullptr;
  NasFilClearTable(p->rcases, NasFilEndRCase);
  vsy_HashTableEnd(p->rcases);
  p->rcases = nullptr;
  NasFilClearTable(p->mcases, NasFilEndMCase);
  vsy_HashTableEnd(p->mcases);
  p->mcases = nullptr;
  NasFilClearTable(p->icases, NasFilEndICase);
  vsy_HashTableEnd(p->icases);
  p->icases = nullptr;
  NasFilClearTable(p->bcbodies, NasFilEndPropSet);
  NasFilClearTable(p->bcprops, NasFilEndPropSet);
  vsy_HashTableEnd(p->bcbodies);
  vsy_HashTableEnd(p->bcprops);
  p->bcbodies = p->bcprops = nullptr;
  vis_RCaseEnd(p->pscase);
  p->pscase = nullptr;
  NasFilEndCards(p->cards);
  p->cards = nullptr;
  vis_IdTranEnd(p->unreclines);
  vis_IdTranEnd(p->unreckinds);
  p->unreclines = p->unreckinds = nullptr;
  vis_IdTranEnd(p->cordids);
  vis_IdTranEnd(p->cordlines);
  p->cordids = p->cordlines = nullptr;
  NasFilEndTexts(p->unrecimages);
  NasFilEndTexts(p->unreccommands);
  NasFilEndTexts(p->unrecfields);
  NasFilEndTexts(p->unrecvalues);
  NasFilClearLoads(p);
  vsy_HashTableEnd(p->lcases);
  p->lcases = nullptr;
  p->unrecimages = p->unreccommands = p->unrecfields = p->unrecvalues = nullptr;
  p->numunrec = 0;
  // Has to run while implprops and eprops both exist: NasFilClearProps looks at the two together
  // to end each property once. The same goes for the two calls below, which empty tables and lists
  // that are ended after them.
  NasFilClearElemData(p);
  NasFilClearCases(p);
  NasFilClearMaterials(p);
  vsy_HashTableEnd(p->mprops);
  vsy_HashTableEnd(p->mattprops);
  vsy_HashTableEnd(p->tcurves);
  p->mprops = p->mattprops = p->tcurves = nullptr;
  vsy_ListEnd(p->sprops);
  vsy_ListEnd(p->subcaserecs);
  vsy_HashTableEnd(p->sets);
  p->sprops = p->subcaserecs = nullptr;
  p->sets = nullptr;
  vis_IdTranEnd(p->auxelemids);
  p->auxelemids = nullptr;
  vsy_DictionaryEnd(p->implprops);
  vsy_DictionaryEnd(p->implpropkinds);
  vsy_HashTableEnd(p->eprops);
  p->implprops = p->implpropkinds = nullptr;
  p->eprops = nullptr;
  // last the card reader
  vdm_NASFilioEnd(p->reader);
  p->reader = nullptr;
}

int vdm_NASFilError(vdm_NASFil* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_NASFilSetMode(vdm_NASFil* p, int mode, int value)
{
  // Mode 4 belongs to this reader alone and sets whether a failed INCLUDE is an error; other modes
  // go to the frame.
  if (mode == 4) {
    p->includeerror = value;
    return;
  }
  vdm_LibFrameSetMode(&p->frame, "vdm_NASFilSetMode", mode, value);
}

// Each call replaces both settings, so a bit that is left out switches its setting off. The masked
// bits are kept as they are, 0x10 and 0x40, which is why users of them convert to 0 or 1. Set the
// flags before Open: the datasets are declared by dblcoords and read by it again later, and both
// have to see the same value.
void vdm_NASFilSetFlags(vdm_NASFil* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  p->dblcoords = flags & 0x10;
  p->propthick = flags & 0x40;
}

void vdm_NASFilSetStatus(vdm_NASFil* p, int status)
{
  // Open chooses by the status whether it reads the deck or only notes its name, so a change after
  // that would have no meaning and is refused.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_NASFilSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_NASFilSetIdOffset(vdm_NASFil* p, int mode, int off1, int off2, int off3)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, off1, off2, off3);
}

void vdm_NASFilSetFunction(vdm_NASFil* p, int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_NASFilSetFunction", functype, fn, data);
}

void vdm_NASFilSetMonitor(vdm_NASFil* p, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, fn, data);
}

void vdm_NASFilAbort(vdm_NASFil* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

int vdm_NASFil_Monitor(vdm_NASFil* p)
{
  return vdm_LibFrameProgress(&p->frame);
}

// Empties the tables but keeps them for further use, where Destruct ends them as well; only the
// card list is ended and begun anew. It does not touch connect, nodeids, elemids or the
// unrecognized lines.
void vdm_NASFil_ClearModel(vdm_NASFil* p)
{
  NasFilClearTable(p->csys, NasFilEndCoordSys);
  NasFilClearTable(p->rcases, NasFilEndRCase);
  NasFilClearTable(p->mcases, NasFilEndMCase);
  NasFilClearTable(p->icases, NasFilEndICase);
  vis_RCaseEnd(p->pscase);
  p->pscase = nullptr;
  NasFilClearTable(p->nodesets, NasFilEndIdTran);
  NasFilClearTable(p->elemsets, NasFilEndIdTran);
  p->numnodeset = p->numelemset = 0;
  NasFilEndCards(p->cards);
  p->cards = vsy_ListBegin();
  p->numspcadd = p->nummpcadd = p->numload = 0;
  p->frame.numnode = p->frame.numelem = 0;
  NasFilClearElemData(p);
  NasFilClearCases(p);
  NasFilClearMaterials(p);
  NasFilClearLoads(p);
  NasFilResetCounters(p);
}

void vdm_NASFilOpen(vdm_NASFil* p, int domain, const char* path, int type)
{
  static const char* fn = "vdm_NASFilOpen";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, domain)) return;
  // vdm_NASFilGetInteger gives this value for type 1. It is 1 from here, 2 once the model is
  // declared, and 3 when the last progress call returns zero; an open that fails in between leaves
  // it at 1.
  p->readstatus = 1;
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  // The temperature set numbering that WriteModel and WriteState hand on starts again with each
  // opened file.
  p->writtensets = 0;
  vdm_LibraryDef(p->library, path, type);
  // With status 2 the file is not read and need not exist: the name is kept for the write
  // functions and the object counts as open.
  if (type == kNasFilType && f->status == 2) {
    if (vdm_NASFil_SetFileName(p, path))
      return vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", path);
    f->open = kNasFilType;
    return;
  }
  if (type != kNasFilType) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (vdm_NASFil_SetFileName(p, path))
    return vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", path);
  // a deck cut inside its last card is refused before any of it is read as
  // the whole model
  vdm_DeckTail tail;
  // When the tail cannot be read this check is skipped and the verdict on the file is left to the
  // reader's own open.
  if (vdm_DeckTailRead(path, &tail)) {
    const std::string cut = vdm_DeckTailNastranCut(tail);
    if (!cut.empty()) return vdm_LibFrameFail(f, fn, SYS_ERROR_FORMAT, cut.c_str());
  }
  int code = 0;
  vdm_NASFilioOpen(p->reader, path, &code);
  int line = 0;
  // Asked only after a failed open. A nonzero result is the position of the offending byte and
  // makes a more exact message; zero means another cause, and the general message below is used.
  if (const long long byte = code ? vdm_NASFilioNotText(p->reader, &line) : 0) {
    const std::string message = "Not text: byte " + std::to_string(byte) + " (line " +
                                std::to_string(line) +
                                ") is no character of a deck, filename= " + path;
    return vdm_LibFrameFail(f, fn, code, message.c_str());
  }
  if (code) return vdm_LibFrameFailText(f, fn, code, "filename= %s", path);
  p->incpath[0] = '\0';
  // Set before the reading starts, so the object stays marked open when the reading fails.
  // NasFilDeclareModel also writes this value into the global properties.
  f->open = kNasFilType;
  vdm_NASFil_ReadBULKDATA(p);
  if (f->ierr) return;
  // an abort in either pass leaves a model half read: nothing is declared
  if (p->aborted) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Reading aborted");
  NasFilDeclareModel(p);
  if (f->ierr) return;
  // A deck cut between two cards reads as a whole shorter one; a deck written without
  // its closing card reads the same, so the open goes on and says so.
  if (!vdm_NASFilioSawEndData(p->reader) && !tail.lines.empty()) {
    const std::string message = "The deck ends at line " +
                                std::to_string(vdm_DeckTailLastLine(tail)) +
                                " without ENDDATA: it may be cut short, filename= " + path;
    // Sent as a message and not through vdm_LibFrameFail, so f->ierr stays clear and the open
    // still counts as successful.
    vsy_ErrorReport(fn, SYS_ERROR_NONE, message.c_str());
  }
  p->readstatus = 2;
  if (!vdm_NASFil_Monitor(p)) p->readstatus = 3;
}

void vdm_NASFilReadDataset(vdm_NASFil* p, int idst, void* data)
{
  // The frame goes first; a zero from it means nothing is left to do here.
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_NASFilReadDataset", idst, data)) return;
  vdm_NASFil_ReadModelDataset(p, idst, data);
}

// Tries the sources in turn and stops at the first that knows the kind: the element records of
// this reader, the shared vdm_ReadModelDataset, then two header kinds filled below. When none
// takes it the block stays as vdm_DatasetDataInit left it, and no error is raised.
void vdm_NASFil_ReadModelDataset(vdm_NASFil* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  char name[256], base[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetSplitName(ds, base, &id1, &id2, &id3);
  // The node lists go out whole, every value written: no clear of the caller's block first
  // (for a deck of millions of elements that clear is a pass over as many bytes).
  if (!(kind == 1004 && type == 1 && NasFilListsFillWhole(p->connect, lrec)))
    vdm_DatasetDataInit(data, lrec, type, 0);
  if (NasFilReadElemData(p, kind, lrec, type, data)) return;
  vdm_ModelObjects objects{};
  objects.connect = p->connect;
  objects.csys = p->csys;
  objects.nodesets = p->nodesets;
  objects.elemsets = p->elemsets;
  objects.rcase = p->rcases;
  objects.mcase = p->mcases;
  objects.icase = p->icases;
  objects.eprop = p->eprops;
  objects.mprop = p->mprops;
  objects.tcurve = p->tcurves;
  objects.units = p->units;
  objects.sprop = p->sprops;
  // Before the load cases are assembled the values of this table are record lists, which must not
  // be taken for vis_LCase objects.
  if (p->casesdone) objects.lcase = p->lcases;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dblcoords ? 1 : 0, data, lrec, &handled);
  if (handled) return;
  // The highest word written is 13, hence the need for 14 values. Words 4 to 7 and 12 are not set
  // here and keep what the initial clear gave them.
  if (kind == 1012 && type == 1 && lrec >= 14) {
    int* w = static_cast<int*>(data);
    w[0] = p->frame.numnode;
    w[1] = p->frame.numelem;
    w[2] = p->dimension;
    w[3] = p->modelparam3;
    w[8] = p->physics;
    w[9] = p->analysistype;
    w[10] = p->twodtype;
    w[11] = p->nonlinear;
    w[13] = kNasFilType;
  } else if (kind == 1013 && lrec >= 96) {
    char* c = static_cast<char*>(data);
    // Copies at most 80 characters and no terminator. The title "BEAM" fills bytes 0 to 3, the
    // rest of its field keeps the initial fill, and the program name starts at byte 80.
    std::memcpy(c, p->title, strnlen(p->title, 80));
    std::memcpy(c + 80, "NASTRAN", 7);
  }
}

void vdm_NASFilAppend(vdm_NASFil* p, const char* path, int type)
{
  vdm_LibFrameAppend(&p->frame, "vdm_NASFilAppend", path, type, p->connect, 1);
}

void vdm_NASFilWriteModel(vdm_NASFil* p, vis_Model* model)
{
  vis_NASFwt* writer = vis_NASFwtBegin();
  if (!writer) return vdm_LibFrameFail(&p->frame, "vdm_NASFilWriteModel", SYS_ERROR_MEMORY, "");
  vis_NASFwtWriteModel(writer, model, p->filename);
  // The writer ends with this call, so its highest set number is kept for the next one;
  // vdm_NASFilWriteState starts from it and stores it back, which lets the numbers run on across
  // states.
  p->writtensets = writer->maxtempset;
  // Fetched before the writer is ended, as the code goes with it.
  const int code = vis_NASFwtError(writer);
  vis_NASFwtEnd(writer);
  if (code) vdm_LibFrameFail(&p->frame, "vdm_NASFilWriteModel", code, "");
}

void vdm_NASFilWriteState(vdm_NASFil* p, vis_RProp* rprop, vis_State* state)
{
  vis_NASFwt* writer = vis_NASFwtBegin();
  if (!writer) return vdm_LibFrameFail(&p->frame, "vdm_NASFilWriteState", SYS_ERROR_MEMORY, "");
  writer->maxtempset = p->writtensets;
  vis_NASFwtWriteState(writer, rprop, state, p->filename);
  p->writtensets = writer->maxtempset;
  const int code = vis_NASFwtError(writer);
  vis_NASFwtEnd(writer);
  if (code) vdm_LibFrameFail(&p->frame, "vdm_NASFilWriteState", code, "");
}

// Hands out the object's own mesh and not a copy. It survives Close and lasts until Destruct, or
// beyond that when mode2 is set.
void vdm_NASFilGetConnect(vdm_NASFil* p, vis_Connect** connect)
{
  *connect = p->connect;
}

void vdm_NASFilLibDataset(vdm_NASFil*, int, int) {}

void vdm_NASFilGetAttVal(vdm_NASFil* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_NASFilGetNumDatasets(vdm_NASFil* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_NASFilGetNumAttributes(vdm_NASFil* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_NASFilInqDataset(vdm_NASFil* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_NASFilInqAttribute(vdm_NASFil* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Fills the general function table so that callers can drive this reader without knowing its type.
// The table keeps the plain pointer p and must not be used after p has ended. Operations that this
// reader does not offer, such as defining or writing single datasets, are set to null.
void vdm_NASFilDataFun(vdm_NASFil* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_NASFilError>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_NASFilSetFlags>::call);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_NASFilSetMode>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_NASFilSetStatus>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_NASFilOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_NASFilClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_NASFilGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_NASFilGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_NASFilReadDataset>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_NASFilAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_NASFilWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_NASFilWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_NASFilSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_NASFilGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_NASFilLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  // Slots 22 to 26 are set by number, so number and function type have to be kept in step by hand.
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_NASFilGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_NASFilGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_NASFilGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_NASFilInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_NASFilGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_NASFilGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_NASFilQueryInt>::call);
}

void vdm_NASFilClose(vdm_NASFil* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_NASFilClose")) return;
  vdm_NASFilioClose(p->reader);
  // the appended files go; the model built by Open stays until End
  vdm_LibFrameRelease(&p->frame);
}

void vdm_NASFilGetNumEntities(vdm_NASFil* p, int entitytype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_NASFilGetNumEntities", entitytype, count);
}

void vdm_NASFilGetLibrary(vdm_NASFil* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

// Types -2 and -3 write one value for each unrecognized line, so the caller asks for the count
// with type -1 first and provides that many places. An unknown type sets an error and leaves
// values untouched.
void vdm_NASFilGetInteger(vdm_NASFil* p, int type, int* values)
{
  if (type == 1) {
    values[0] = p->readstatus;
  } else if (type == -1) {
    values[0] = p->numunrec;
  } else if (type == -2 || type == -3) {
    vis_IdTran* t = type == -2 ? p->unreclines : p->unreckinds;
    // The lists count from 1 and the caller's array from 0.
    for (int i = 1; i <= p->numunrec; ++i) vis_IdTranGetId(t, i, &values[i - 1]);
  } else {
    vdm_LibFrameFailInt(&p->frame, "vdm_NASFilGetInteger", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vdm_NASFilGetString(vdm_NASFil* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_NASFilGetString", type, text);
}

// Gives the stored pointers and not copies: they belong to the object, must not be freed by the
// caller and end with Destruct. An entry is null where nothing was stored, for example the command
// of a line that was not a card. The array needs room for as many entries as type -1 of
// vdm_NASFilGetInteger reports.
int vdm_NASFilGetStringPtr(vdm_NASFil* p, int type, char** texts)
{
  vsy_HashTable* t = type == -4   ? p->unrecimages
                     : type == -5 ? p->unreccommands
                     : type == -6 ? p->unrecfields
                     : type == -7 ? p->unrecvalues
                                  : nullptr;
  if (!t) {
    vdm_LibFrameFailInt(&p->frame, "vdm_NASFilGetStringPtr", SYS_ERROR_ENUM, "type= %d", type);
    return 0;
  }
  for (int i = 1; i <= p->numunrec; ++i) {
    void* s = nullptr;
    vsy_HashTableLookup(t, i, &s);
    texts[i - 1] = static_cast<char*>(s);
  }
  return p->numunrec;
}

void vdm_NASFilQueryInt(vdm_NASFil*, const void*, int, int* value)
{
  *value = 0;
}

int vdm_NASFilPrintUnrecognized(vdm_NASFil* p)
{
  if (p->numunrec) vsy_CFormatPrint(stdout, "Number of unrecognized lines: %d\n", p->numunrec);
  for (int i = 1; i <= p->numunrec; ++i) {
    int line = 0;
    vis_IdTranGetId(p->unreclines, i, &line);
    void *image = nullptr, *command = nullptr, *field = nullptr, *value = nullptr;
    vsy_HashTableLookup(p->unrecimages, i, &image);
    vsy_HashTableLookup(p->unreccommands, i, &command);
    vsy_HashTableLookup(p->unrecfields, i, &field);
    vsy_HashTableLookup(p->unrecvalues, i, &value);
    vsy_CFormatPrint(stdout, "\nLine number:     %d\n", line);
    vsy_CFormatPrint(stdout, "Card image:      %s\n", image ? static_cast<char*>(image) : "");
    if (command) vsy_CFormatPrint(stdout, "Command:         %s\n", static_cast<char*>(command));
    if (field) vsy_CFormatPrint(stdout, "Field:           %s\n", static_cast<char*>(field));
    if (value) vsy_CFormatPrint(stdout, "Field value:     %s\n", static_cast<char*>(value));
  }
  std::fflush(stdout);
  return p->numunrec;
}

int vdm_NASFil_SetFileName(vdm_NASFil* p, const char* path)
{
  // A length equal to the limit is refused too, because the terminator needs the last place.
  if (!path || std::strlen(path) >= VDM_NASFIL_PATH) return SYS_ERROR_FILE;
  std::strcpy(p->filename, path);
  int sep = -1;
  vsy_PathSepIndex(path, &sep);
  // Keeps the separator at the end, so that INCLUDE can put a file name directly behind it.
  // "runs/a.bdf" has sep 4 and gives "runs/"; for "a.bdf" sep is -1, nothing is copied and the
  // directory is empty, which means the working directory.
  std::memcpy(p->dirname, path, size_t(sep + 1));
  p->dirname[sep + 1] = '\0';
  return 0;
}

void vdm_NASFil_Unrecognized(vdm_NASFil* p, int kind)
{
  char line[VDM_NASFILIO_LINE];
  vdm_NASFilioGetLine(p->reader, line);
  char image[VDM_NASFILIO_IMAGE], command[VDM_NASFILIO_COMMAND];
  vdm_NASFilioGetImage(p->reader, image);
  vdm_NASFilioGetCommand(p->reader, command);
  // a card is judged by its own image: the line buffer already holds the
  // next card, empty after the deck's last one
  if (kind == -5 ? !image[0] : !line[0]) return;
  // Lines are numbered from 1, and the same number is the key in all lists and tables of
  // unrecognized lines. The count is raised last, after the entries are stored.
  const int n = p->numunrec + 1;
  int cardline = 0;
  vdm_NASFilioGetParami(p->reader, 2, &cardline);
  vis_IdTranSetId(p->unreckinds, n, kind);
  vis_IdTranSetId(p->unreclines, n, cardline);
  // Kind -5 is a card and keeps its image and command; for other kinds the raw line itself is the
  // image.
  if (kind == -5) {
    if (char* s = NasFilDup(image)) vsy_HashTableInsert(p->unrecimages, n, s);
    if (char* s = NasFilDup(command)) vsy_HashTableInsert(p->unreccommands, n, s);
  } else {
    if (char* s = NasFilDup(line)) vsy_HashTableInsert(p->unrecimages, n, s);
  }
  p->numunrec = n;
}

// Finds the file an INCLUDE statement names and opens it in the same reader, which then goes on
// with its lines. In section 2 the name comes from the first field of the card, elsewhere from the
// command text.
void vdm_NASFil_ssINCLUDE(vdm_NASFil* p, int section)
{
  static const char* fn = "vdm_NASFil_ssINCLUDE";
  vdm_LibFrame* f = &p->frame;
  char text[VDM_NASFILIO_LINE];
  if (section == 2) {
    // a name longer than the card's field was cut there: never open it so
    int cut = 0;
    vdm_NASFilioGetParami(p->reader, 4, &cut);
    if (cut) return NasFilIncludeFail(p, fn, "cut at the end of its field");
    std::snprintf(text, sizeof text, "%s", vdm_NASFilioFieldText(p->reader, 0));
  } else {
    vdm_NASFilioCommandText(p->reader, text);
  }
  // Keeps the text as the deck has it, quotes included; the path that was really opened goes to
  // incpath.
  std::snprintf(p->incname, sizeof p->incname, "%s", text);
  char name[VDM_NASFILIO_LINE];
  // Between quotes only the inner part is the name, so 'geo/part one.dat' followed by other text
  // gives geo/part one.dat. Without quotes the whole text is taken.
  if (const char* q = std::strchr(text, '\'')) {
    const char* e = std::strchr(q + 1, '\'');
    if (!e) return NasFilIncludeFail(p, fn, "without its closing quote");
    std::memcpy(name, q + 1, size_t(e - q - 1));
    name[e - q - 1] = '\0';
  } else {
    std::snprintf(name, sizeof name, "%s", text);
  }
  int relative = 1;
  vsy_PathIsRelative(name, &relative);
  char path[VDM_NASFIL_PATH];
  // A relative name starts at p->dirname, which this function leaves alone, so an INCLUDE inside
  // an included file starts there too. With "runs/" the name sub\p.dat becomes runs/sub/p.dat
  // after the loop below.
  const int n = relative ? std::snprintf(path, sizeof path, "%s%s", p->dirname, name)
                         : std::snprintf(path, sizeof path, "%s", name);
  // snprintf returns the length it wanted to write, so a value not below the size means that the
  // path was cut.
  if (n < 0 || size_t(n) >= sizeof path) return NasFilIncludeFail(p, fn, "too long");
  for (char* c = path; *c; ++c)
    if (*c == '\\') *c = '/';
  // The result is not needed: when no entry fits, the path stays as it was and the open below
  // gives the error code.
  NasFilCaseMatch(path, sizeof path);
  // Built before the open, so the message names the place of the statement whatever the open does
  // to the reader's position.
  const std::string at = NasFilIncludeAt(p);
  int code = 0;
  vdm_NASFilioOpen(p->reader, path, &code);
  if (!code) std::snprintf(p->incpath, sizeof p->incpath, "%s", path);
  // With includeerror off a file that cannot be opened is passed over without a message and the
  // reading continues behind the statement.
  if (!p->includeerror || !code) return;
  const std::string message = std::string("INCLUDE filename= ") + name + at;
  vdm_LibFrameFail(f, fn, code, message.c_str());
}

// Copies the fields out of the reader, since its buffers move on with the next card while sets can
// be combined only after all their members are read.
void vdm_NASFil_CaptureCard(vdm_NASFil* p, int kind)
{
  vdm_NASFilio* r = p->reader;
  const int n = vdm_NASFilioGetNumFields(r);
  auto* c = static_cast<vdm_NASFilCard*>(vsy_Malloc(sizeof(vdm_NASFilCard)));
  if (!c) return vdm_LibFrameFail(&p->frame, "vdm_NASFil_CaptureCard", SYS_ERROR_MEMORY, "");
  // Asks for at least one element, so that a card without fields does not lead to a request for
  // zero bytes, whose null result would look like a lack of memory.
  const size_t m = size_t(n > 0 ? n : 1);
  c->kind = kind;
  c->numfields = n;
  c->types = static_cast<int*>(vsy_Malloc(sizeof(int) * m));
  c->ivalues = static_cast<int*>(vsy_Malloc(sizeof(int) * m));
  c->dvalues = static_cast<double*>(vsy_Malloc(sizeof(double) * m));
  c->texts = static_cast<char(*)[17]>(vsy_Malloc(sizeof(char[17]) * m));
  if (!c->types || !c->ivalues || !c->dvalues || !c->texts) {
    NasFilFreeCard(c);
    return vdm_LibFrameFail(&p->frame, "vdm_NASFil_CaptureCard", SYS_ERROR_MEMORY, "");
  }
  for (int i = 0; i < n; ++i) {
    c->ivalues[i] = 0;
    c->dvalues[i] = 0.0;
    c->texts[i][0] = '\0';
    // The order of the tests sorts the fields: a blank becomes type 3 with empty text, THRU type 3
    // with its text, 12 type 1, and what remains, such as 1.5, type 4.
    if (vdm_NASFilioFieldBlank(r, i)) {
      c->types[i] = 3;
    } else if (vdm_NASFilioFieldNoDigit(r, i)) {
      c->types[i] = 3;
      std::snprintf(c->texts[i], sizeof c->texts[i], "%s", vdm_NASFilioFieldText(r, i));
    } else if (vdm_NASFilioFieldIsInt(r, i)) {
      c->types[i] = 1;
      c->ivalues[i] = vdm_NASFilioFieldInt(r, i);
    } else {
      c->types[i] = 4;
      c->dvalues[i] = vdm_NASFilioFieldReal(r, i);
    }
  }
  // The list owns the card from here, and NasFilEndCards frees it. The counts below let
  // NasFilDeclareModel skip the SPCADD and MPCADD passes when there is no such card.
  vsy_ListAppend(p->cards, c);
  if (kind == 1) ++p->numspcadd;
  if (kind == 2) ++p->nummpcadd;
  if (kind == 3) ++p->numload;
}

// Walks the captured cards of one kind; position starts at -1 and holds the index of the card last
// returned. With the kinds 1, 3, 1 a search for kind 1 returns index 0, then 2, then null. The
// card stays the property of the list.
const vdm_NASFilCard* vdm_NASFil_NextCard(vdm_NASFil* p, int kind, int* position)
{
  int last = -1;
  vsy_ListMaxIndex(p->cards, &last);
  while (*position < last) {
    void* item = nullptr;
    vsy_ListGet(p->cards, ++*position, &item);
    const auto* card = static_cast<const vdm_NASFilCard*>(item);
    if (card && card->kind == kind) return card;
  }
  return nullptr;
}

int vdm_NASFil_CardKind(const vdm_NASFilCard* card)
{
  return card->kind;
}

int vdm_NASFil_CardNumFields(const vdm_NASFilCard* card)
{
  return card->numfields;
}

int vdm_NASFil_CardFieldType(const vdm_NASFilCard* card, int index)
{
  // An index outside the card gives 0, which no stored field has, so a loop that runs while the
  // type is 1 also ends at the end of the card.
  return (index >= 0 && index < card->numfields) ? card->types[index] : 0;
}

// Any of the three outputs may be null; text needs room for 17 characters. A value that does not
// fit the field's type is zero or empty: a field of 2.5 gives dvalue 2.5, ivalue 0 and no text, so
// ask vdm_NASFil_CardFieldType first.
void vdm_NASFil_CardField(const vdm_NASFilCard* card, int index, char* text, int* ivalue,
                          double* dvalue)
{
  const bool in = index >= 0 && index < card->numfields;
  if (text) std::snprintf(text, 17, "%s", in ? card->texts[index] : "");
  if (ivalue) *ivalue = in ? card->ivalues[index] : 0;
  if (dvalue) *dvalue = in ? card->dvalues[index] : 0.0;
}

void vdm_NASFil_SetSPC(vis_IdTran* nodeids, int physics, int gid, int code, int kind, double value,
                       vis_RCase* rcase)
{
  int index = 0;
  vis_IdTranIndex(nodeids, gid, &index);
  // An id that belongs to no node of the deck is passed over without an error.
  if (index <= 0) return;
  // Indexed by the component digit, slot 0 unused. Marking first and setting later makes a
  // repeated digit count once: 1223 marks 1, 2 and 3, and the digits 0, 7, 8 and 9 are ignored.
  bool dof[7] = {false, false, false, false, false, false, false};
  // Code 0 means all six components here. NasFilPermanentConstraints skips nodes with code 0
  // before it calls, so a node without a PS field is not fixed by this rule.
  if (code == 0) {
    for (int k = 1; k <= 6; ++k) dof[k] = true;
  } else {
    // Widened first: the smallest int has no negation in int.
    for (int64_t c = code < 0 ? -int64_t(code) : code; c > 0; c /= 10)
      if (c % 10 >= 1 && c % 10 <= 6) dof[c % 10] = true;
  }
  const double values[1] = {value};
  if (physics == 0 || physics == 1) {
    for (int k = 1; k <= 6; ++k)
      if (dof[k]) vis_RCaseSetSPCdv(rcase, index, k, kind, values, 0);
  } else if (physics == 2 && dof[1]) {
    // With physics 2 the single freedom is number 7, and only digit 1 or code 0 selects it; a code
    // of 23 sets nothing.
    vis_RCaseSetSPCdv(rcase, index, 7, kind, values, 0);
  }
}

}  // extern "C"
