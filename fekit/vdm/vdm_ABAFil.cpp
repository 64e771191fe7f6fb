/*
 * Serves an Abaqus input deck as a library of model datasets. Opening makes empty tables and name
 * dictionaries, has vdm_ABAFil_ReadInput fill them through the card reader, then declares what was
 * found in the dataset directory. Dataset reads come later and compute their arrays from those
 * same objects, so the objects must live until the close. Each part gets a library of this same
 * type, which borrows its parent's card reader and belongs to the parent's parts dictionary.
 * Errors, the open state and the phase sit in the shared frame, which most entry points go
 * through.
 */
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DeckTail.h"
#include "vis/vis_MCase.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"
#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CPair.h"
#include "vis/vis_State.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_CSystem.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Calc.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PropSet.h"
#include "writers/vis_ABAFwt.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one file type OpenFile accepts. While a library is open, frame.open holds this value, so it
// serves both as the open flag and as the type handed to the node-order tables.
constexpr int kAbaFilDeckType = 13;
// Shared by OpenFile, the dataset declarations and the part libraries, so a failure in any of them
// is reported under the name of the public open call.
constexpr const char* kAbaFilOpenFn = "vdm_ABAFilOpen";

// This and the similar functions below give the typed End calls the void(void*) form that the
// ForEach calls of the kit's containers need to release stored objects.
void AbaFilEndMCase(void* mc)
{
  vis_MCaseEnd(static_cast<vis_MCase*>(mc));
}

void AbaFilEndLCase(void* lc)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(lc));
}

void AbaFilEndRCase(void* rc)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(rc));
}

void AbaFilEndICase(void* ic)
{
  vis_ICaseEnd(static_cast<vis_ICase*>(ic));
}

void AbaFilEndSProp(void* sp)
{
  vis_SPropEnd(static_cast<vis_SProp*>(sp));
}

void AbaFilFreeText(void* text)
{
  vsy_Free(text);
}

// A system refers to the local-node values of its orientation; the library
// owns them.
void AbaFilEndCoordSys(void* cs)
{
  auto* system = static_cast<vis_CoordSys*>(cs);
  void* values = nullptr;
  // The values are fetched while the system still exists, because the pointer to them is reached
  // through it; ending the system first would lose them.
  if (system) vis_CoordSysGetObject(system, 1060, &values);
  vsy_PropSetEnd(static_cast<vsy_PropSet*>(values));
  vis_CoordSysEnd(system);
}

void AbaFilEndMProp(void* m)
{
  vis_MPropEnd(static_cast<vis_MProp*>(m));
}

void AbaFilEndEProp(void* e)
{
  vis_EPropEnd(static_cast<vis_EProp*>(e));
}

void AbaFilEndTCurve(void* c)
{
  vis_TCurveEnd(static_cast<vis_TCurve*>(c));
}

// Releases the stored objects first and the table after them, since ending a table does not end
// what it holds. The pointer is taken by reference and nulled, so a second release finds nothing
// to do.
void AbaFilEndTable(vsy_HashTable*& table, void (*end)(void*))
{
  if (table) vsy_HashTableForEach(table, end);
  vsy_HashTableEnd(table);
  table = nullptr;
}

void AbaFilEndElemDat(void* ed)
{
  vis_ElemDatEnd(static_cast<vis_ElemDat*>(ed));
}

void AbaFilEndCPair(void* pair)
{
  vis_CPairEnd(static_cast<vis_CPair*>(pair));
}

void AbaFilEndPropSet(void* values)
{
  vsy_PropSetEnd(static_cast<vsy_PropSet*>(values));
}

void AbaFilEndDblVec(void* vec)
{
  vsy_DblVecEnd(static_cast<vsy_DblVec*>(vec));
}

void AbaFilEndASurf(void* surface)
{
  vis_ASurfEnd(static_cast<vis_ASurf*>(surface));
}

// Ends a whole part library, with its own tables and id maps. Its parent pointer is still set at
// that point, which keeps it from ending the card reader it borrowed.
void AbaFilEndPart(void* lib)
{
  vdm_ABAFilEnd(static_cast<vdm_ABAFil*>(lib));
}

// A domain owns its two id maps. For the Assembly domain these are the maps the top library uses
// as its own nodemap and elemmap, so they must not be used once the domains are gone.
void AbaFilEndDomain(void* d)
{
  auto* domain = static_cast<vdm_ABAFilDomain*>(d);
  vdm_ABAFilIdMapEnd(domain->nodemap);
  vdm_ABAFilIdMapEnd(domain->elemmap);
  vsy_Free(domain);
}

// Makes the dictionaries whose names are to be found whatever their case, as Open needs for
// instance names. Returns null when memory runs out, which the callers test.
vsy_Dictionary* AbaFilNameDictionary()
{
  vsy_Dictionary* d = vsy_DictionaryBegin();
  if (d) vsy_DictionarySetParami(d, 2, 1);
  return d;
}

// For tables whose entries are plain text blocks. They are released with vsy_Free, so whatever is
// put into such a table must come from the kit's allocator.
void AbaFilEndTextTable(vsy_HashTable*& table)
{
  if (!table) return;
  vsy_HashTableForEach(table, AbaFilFreeText);
  vsy_HashTableEnd(table);
  table = nullptr;
}

// The log lives from Construct to End; Close empties nothing of it, so a
// caller may still list what the last open left out.
bool AbaFilMakeLog(vdm_ABAFil* p)
{
  p->log_kinds = vis_IdTranBegin();
  p->log_lines = vis_IdTranBegin();
  p->log_keywords = vsy_HashTableBegin();
  p->log_cards = vsy_HashTableBegin();
  p->log_params = vsy_HashTableBegin();
  p->log_values = vsy_HashTableBegin();
  p->log_files = vsy_HashTableBegin();
  // The result is tested once for all seven columns. On false the columns that were made are still
  // in p, and the caller has to run AbaFilEndLog to release them.
  return p->log_kinds && p->log_lines && p->log_keywords && p->log_cards && p->log_params &&
         p->log_values && p->log_files;
}

// Also copes with a log only partly made. Setting numlog to 0 matters as much as the release: the
// log getters loop up to numlog and would otherwise look into columns that are gone. Text pointers
// handed out by vdm_ABAFilGetStringPtr end here too.
void AbaFilEndLog(vdm_ABAFil* p)
{
  vis_IdTranEnd(p->log_kinds);
  vis_IdTranEnd(p->log_lines);
  p->log_kinds = p->log_lines = nullptr;
  AbaFilEndTextTable(p->log_keywords);
  AbaFilEndTextTable(p->log_cards);
  AbaFilEndTextTable(p->log_params);
  AbaFilEndTextTable(p->log_values);
  AbaFilEndTextTable(p->log_files);
  p->numlog = 0;
}

// Release of the while-open members: every object once, through the one
// container that owns it (sets through their key tables, never through the
// name dictionaries that name them too).
void AbaFilDestructMembers(vdm_ABAFil* p)
{
  vdm_ABAFilMadeNodesEnd(p);
  vdm_ABAFilPartSourcesEnd(p);
  vdm_ABAFilDroppedSetsEnd(p);
  // A part holds its parent's reader, so only a library without a parent ends it. A part merely
  // forgets the pointer.
  if (!p->parent) vdm_ABACardReaderEnd(p->reader);
  p->reader = nullptr;
  // With mode2 set, the mesh outlives the library's members: the pointer is dropped but the mesh
  // is not ended, and whoever fetched it through vdm_ABAFilGetConnect has to end it. This test
  // needs the frame, so the frame must be destructed after the members.
  if (!p->frame.mode2) vis_ConnectEnd(p->connect);
  p->connect = nullptr;
  vis_GridFunEnd(p->gridfun);
  p->gridfun = nullptr;
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  vsy_CalcEnd(p->calc);
  p->calc = nullptr;
  vis_CSystemEnd(p->frame_a);
  vis_CSystemEnd(p->frame_b);
  vis_CSystemEnd(p->system);
  p->frame_a = p->frame_b = p->system = nullptr;
  // A part made its own id maps and ends them here. The top library's maps belong to its Assembly
  // domain and go with the domains further down; ending them here as well would free them twice.
  if (p->parent) {
    vdm_ABAFilIdMapEnd(p->nodemap);
    vdm_ABAFilIdMapEnd(p->elemmap);
  }
  p->nodemap = p->elemmap = nullptr;
  if (p->csys) vsy_HashTableForEach(p->csys, AbaFilEndCoordSys);
  vsy_HashTableEnd(p->csys);
  p->csys = nullptr;
  if (p->elemstates) vsy_HashTableForEach(p->elemstates, AbaFilEndElemDat);
  vsy_HashTableEnd(p->elemstates);
  p->elemstates = nullptr;
  vis_StateEnd(p->thickness);
  p->thickness = nullptr;
  vsy_DictionaryEnd(p->orient_names);
  vsy_DictionaryEnd(p->material_names);
  vsy_DictionaryEnd(p->amplitude_names);
  p->orient_names = p->material_names = p->amplitude_names = nullptr;
  AbaFilEndTable(p->mprops, AbaFilEndMProp);
  AbaFilEndTable(p->eprops, AbaFilEndEProp);
  AbaFilEndTable(p->tcurves, AbaFilEndTCurve);
  p->curmaterial = nullptr;
  p->curprop = nullptr;
  p->nummprop = p->numeprop = p->numtcurve = p->hasdensity = 0;
  vis_IdTranHashTableEnd(p->elsets);
  vis_IdTranHashTableEnd(p->nsets);
  vis_IdTranHashTableEnd(p->surfsets);
  p->elsets = p->nsets = p->surfsets = nullptr;
  vsy_DictionaryEnd(p->nset_names);
  vsy_DictionaryEnd(p->elset_names);
  vsy_DictionaryEnd(p->surface_names);
  p->nset_names = p->elset_names = p->surface_names = nullptr;
  if (p->surface_vectors) vsy_DictionaryForEach(p->surface_vectors, AbaFilEndDblVec);
  vsy_DictionaryEnd(p->surface_vectors);
  p->surface_vectors = nullptr;
  if (p->asurfs) vsy_HashTableForEach(p->asurfs, AbaFilEndASurf);
  vsy_HashTableEnd(p->asurfs);
  p->asurfs = nullptr;
  vsy_IntDictEnd(p->asurf_ids);
  p->asurf_ids = nullptr;
  vsy_DblVecEnd(p->beam_poisson);
  p->beam_poisson = nullptr;
  if (p->coupling_names) vsy_DictionaryForEach(p->coupling_names, AbaFilFreeText);
  vsy_DictionaryEnd(p->coupling_names);
  vsy_DictionaryEnd(p->interaction_names);
  p->coupling_names = p->interaction_names = nullptr;
  p->curcoupling[0] = 0;
  AbaFilEndTable(p->propsets, AbaFilEndPropSet);
  p->numpropset = 0;
  AbaFilEndTable(p->cpairs, AbaFilEndCPair);
  vsy_IntDictEnd(p->cosim_names);
  p->cosim_names = nullptr;
  p->numcosim = 0;
  if (p->mcases) vsy_HashTableForEach(p->mcases, AbaFilEndMCase);
  vsy_HashTableEnd(p->mcases);
  p->mcases = nullptr;
  p->curmcase = p->nummpc = 0;
  if (p->sprops) vsy_ListForEach(p->sprops, AbaFilEndSProp);
  vsy_ListEnd(p->sprops);
  p->sprops = nullptr;
  AbaFilEndTable(p->lcases, AbaFilEndLCase);
  AbaFilEndTable(p->rcases, AbaFilEndRCase);
  AbaFilEndTable(p->icases, AbaFilEndICase);
  vsy_IntDictEnd(p->usertype_names);
  p->usertype_names = nullptr;
  AbaFilEndTextTable(p->usertype_rows);
  // The parts go after the reader has ended. That is in order, because a part never reads from it
  // during its release, it only clears its copy of the pointer.
  if (p->parts) vsy_DictionaryForEach(p->parts, AbaFilEndPart);
  vsy_DictionaryEnd(p->parts);
  p->parts = nullptr;
  if (p->domains) vsy_DictionaryForEach(p->domains, AbaFilEndDomain);
  vsy_DictionaryEnd(p->domains);
  p->domains = nullptr;
  p->curdomain = nullptr;
  p->numnp = p->numel = 0;
  p->numelset = p->numnset = p->numsurfset = p->numcsys = p->numusertype = 0;
  p->numasurf = 0;
}

// Makes the containers of one library, empty. It does not clean up after itself: on false, p holds
// whatever could be made, and AbaFilFailOpen releases it. The parts and domains dictionaries are
// not made here, since only a top library that really reads a deck needs them.
bool AbaFilMakeMembers(vdm_ABAFil* p, vdm_ABAFil* parent)
{
  p->connect = vis_ConnectBegin();
  p->gridfun = vis_GridFunBegin();
  p->gprop = vis_GPropBegin();
  p->frame_a = vis_CSystemBegin();
  p->frame_b = vis_CSystemBegin();
  p->system = vis_CSystemBegin();
  p->csys = vsy_HashTableBegin();
  p->elemstates = vsy_HashTableBegin();
  p->elsets = vsy_HashTableBegin();
  p->nsets = vsy_HashTableBegin();
  p->surfsets = vsy_HashTableBegin();
  p->nset_names = AbaFilNameDictionary();
  p->elset_names = AbaFilNameDictionary();
  p->surface_names = AbaFilNameDictionary();
  p->surface_vectors = AbaFilNameDictionary();
  p->asurfs = vsy_HashTableBegin();
  p->asurf_ids = vsy_IntDictBegin();
  p->usertype_names = vsy_IntDictBegin();
  p->usertype_rows = vsy_HashTableBegin();
  p->beam_poisson = vsy_DblVecBegin();
  p->mcases = vsy_HashTableBegin();
  p->coupling_names = AbaFilNameDictionary();
  p->interaction_names = AbaFilNameDictionary();
  p->propsets = vsy_HashTableBegin();
  p->cpairs = vsy_HashTableBegin();
  p->cosim_names = vsy_IntDictBegin();
  p->sprops = vsy_ListBegin();
  p->lcases = vsy_HashTableBegin();
  p->rcases = vsy_HashTableBegin();
  p->icases = vsy_HashTableBegin();
  p->orient_names = AbaFilNameDictionary();
  p->material_names = AbaFilNameDictionary();
  // Amplitude names go into a plain dictionary, without the setting that AbaFilNameDictionary
  // gives the other name dictionaries.
  p->amplitude_names = vsy_DictionaryBegin();
  p->mprops = vsy_HashTableBegin();
  p->eprops = vsy_HashTableBegin();
  p->tcurves = vsy_HashTableBegin();
  bool ok = p->orient_names && p->material_names && p->amplitude_names && p->mprops && p->eprops &&
            p->tcurves && p->connect && p->gridfun && p->gprop && p->frame_a && p->frame_b &&
            p->system && p->csys && p->elemstates && p->elsets && p->nsets && p->surfsets &&
            p->nset_names && p->elset_names && p->surface_names && p->usertype_names &&
            p->usertype_rows && p->surface_vectors && p->asurfs && p->asurf_ids &&
            p->beam_poisson && p->mcases && p->coupling_names && p->interaction_names &&
            p->propsets && p->cpairs && p->cosim_names && p->sprops && p->lcases && p->rcases &&
            p->icases;
  // A part shares the parent's reader and so continues at the place in the deck where the parent
  // stands, but numbers its nodes and elements in maps of its own. It gets no calculator; its calc
  // stays null.
  if (parent) {
    p->reader = parent->reader;
    p->nodemap = vdm_ABAFilIdMapBegin();
    p->elemmap = vdm_ABAFilIdMapBegin();
    ok = ok && p->nodemap && p->elemmap;
  } else {
    // Parameters belong to the whole deck: one calculator for the top
    // library, whichever library a definition is read in.
    p->reader = vdm_ABACardReaderBegin();
    p->calc = vsy_CalcBegin();
    if (p->calc) vsy_CalcDef(p->calc, 1);
    ok = ok && p->reader && p->calc;
  }
  return ok;
}

// The mesh a library reads into, in the precision asked for and with the
// node orders of the deck type loaded; false when it could not make its
// stores. Part libraries are prepared as the top one is, so the elements
// of a part reach the kit's node order too.
bool AbaFilPrepareMesh(vdm_ABAFil* p, int dblprec)
{
  if (dblprec) vis_ConnectPre(p->connect, 4);
  vis_ConnectDef(p->connect, 0, 0);
  // An element id met again is defined anew, perhaps with another node
  // count.
  vis_ConnectSetParami(p->connect, 22, 1);
  vis_ConnectGridFun(p->connect, p->gridfun);
  if (vis_ConnectError(p->connect)) return false;
  // The node orders are chosen by the type in frame.open, so the mesh can be prepared only after
  // OpenFile has succeeded and set it.
  vdm_ConnOrderSetLibType(p->frame.connorder, p->frame.open);
  return true;
}

// Puts the counters, flags and names gathered from a deck back to their start values, so nothing
// of an earlier deck shows in the next one. dblprec, keepinternal and mode_reader are left alone
// on purpose of the call order: they are settings made before the open, and the open must find
// them.
void AbaFilResetCounts(vdm_ABAFil* p)
{
  p->numnp = p->numel = 0;
  vdm_ABAFilMadeNodesEnd(p);
  vdm_ABAFilPartSourcesEnd(p);
  vdm_ABAFilDroppedSetsEnd(p);
  p->maxdim = 3;
  p->maxdof = 6;
  p->analysis = 1;
  p->procedure = p->nonlinear = p->twodtype = p->quadratic = 0;
  p->has_thickness = p->has_elemsys = p->has_elemattr13 = p->has_matsys = p->has_release = 0;
  p->has_orientnode = 0;
  p->numcsys = p->numelset = p->numnset = p->numsurfset = p->numusertype = 0;
  p->numasurf = 0;
  p->nummprop = p->numeprop = p->numtcurve = p->hasdensity = 0;
  p->curmaterial = nullptr;
  p->curprop = nullptr;
  p->systemactive = 0;
  p->scope_name[0] = p->assembly_name[0] = 0;
  p->in_assembly = p->in_instance = p->in_part = 0;
  // Stays 0 in part libraries. Open sets it to 1 for the top library once the domains dictionary
  // exists.
  p->create_domains = 0;
  p->curdomain = nullptr;
  p->keyword[0] = 0;
  p->title[0] = 0;
  p->curstep = p->instep = p->nlgeom = p->tempflag = p->hasfilm = p->outfreq = 0;
  p->steptime = 0.0;
  p->stepname[0] = p->stepdesc[0] = 0;
  p->numprinted = p->numfiled = 0;
  p->numlcase = p->stepbase = p->rcasekey = p->restraints_removed = p->inittemp = 0;
  p->basename_boundary = 0;
}

// Sets marked INTERNAL leave the key table and every name the dictionary
// gives them before they are freed, so no dictionary keeps a freed set. The
// names are found by the set they name (a set's own name is held cut).
void AbaFilDropInternal(vsy_HashTable* table, vsy_Dictionary* names,
                        vsy_Dictionary* surfaces = nullptr)
{
  int maxkey = 0;
  vsy_HashTableMaxKey(table, &maxkey);
  std::vector<void*> dropped;
  // Keys start at 1 and may have gaps, so every key up to the largest is looked up and the empty
  // ones are skipped.
  for (int key = 1; key <= maxkey; ++key) {
    void* data = nullptr;
    vsy_HashTableLookup(table, key, &data);
    if (!data) continue;
    int internal = 0;
    vis_IdTranGetInternal(static_cast<vis_IdTran*>(data), &internal);
    if (!internal) continue;
    dropped.push_back(data);
    vsy_HashTableRemove(table, key);
  }
  if (dropped.empty()) return;
  // Sorted so that the walks over the names can test each entry with a binary search instead of a
  // pass over all dropped sets.
  std::sort(dropped.begin(), dropped.end());
  for (vsy_Dictionary* names : {names, surfaces}) {
    if (!names) continue;
    // The names are copied and removed after the walk, so the dictionary does not change under its
    // own iterator. One set may be found under several names, and all of them go.
    std::vector<std::string> gone;
    vsy_DictionaryInitIter(names);
    for (;;) {
      const char* name = nullptr;
      void* data = nullptr;
      vsy_DictionaryNextIter(names, &name, &data);
      if (!name) break;
      if (std::binary_search(dropped.begin(), dropped.end(), data)) gone.emplace_back(name);
    }
    for (const std::string& name : gone) vsy_DictionaryRemove(names, name.c_str());
  }
  // Freed last, when neither the key table nor the name dictionaries given to this function refer
  // to the sets any more.
  for (void* set : dropped) vis_IdTranEnd(static_cast<vis_IdTran*>(set));
}

// The steps' solution properties and their restraint, load and
// initial-condition cases, each table in ascending key order.
void AbaFilDefCases(vdm_ABAFil* p)
{
  int count = 0;
  vsy_ListCount(p->sprops, &count);
  if (count > 0) vdm_LibraryDefSProp(p->library, p->sprops);
  int maxkey = 0;
  vsy_HashTableMaxKey(p->rcases, &maxkey);
  // Keys without a case are passed over, so the cases keep the numbers they were stored under.
  // With cases at 1 and 3, two declarations are made, for 1 and 3.
  for (int key = 1; key <= maxkey; ++key) {
    void* data = nullptr;
    vsy_HashTableLookup(p->rcases, key, &data);
    if (data) vdm_LibraryDefRCase(p->library, p->rcases, key, p->numnp);
  }
  maxkey = 0;
  vsy_HashTableMaxKey(p->lcases, &maxkey);
  for (int key = 1; key <= maxkey; ++key) {
    void* data = nullptr;
    vsy_HashTableLookup(p->lcases, key, &data);
    if (data) vdm_LibraryDefLCase(p->library, p->lcases, key, 0, p->numnp, p->numel);
  }
  void* ic = nullptr;
  // Initial conditions are declared from key 1 alone, unlike the restraint and load cases, which
  // are declared for all their keys.
  vsy_HashTableLookup(p->icases, 1, &ic);
  if (ic) vdm_LibraryDefICase(p->library, p->icases, 1, p->numnp);
}

// Declares in the directory what the read has left in the tables. No array is computed here:
// AbaFilReadModelDataset does that when a dataset is asked for, from the same tables, so they must
// not change in between.
void AbaFilDefDatasets(vdm_ABAFil* p)
{
  vdm_LibraryDefCoordSys(p->csys, p->library, p->dblprec);
  const int nodeflags = 1 | (p->dblprec ? 0x10 : 0);
  // The base is 0x411, and each has_ flag that the read has set adds its bit, so that optional
  // element data are declared only for decks that have them. With has_elemsys and has_thickness
  // set, the result is 0x411 | 0x2 | 0x800 = 0xC13.
  int elemflags = 1 | 0x10 | 0x400;
  if (p->has_elemsys) elemflags |= 0x2;
  if (p->has_elemattr13) elemflags |= 0x4;
  if (p->has_matsys) elemflags |= 0x8;
  if (p->twodtype) elemflags |= 0x20;
  if (p->has_thickness) elemflags |= 0x800;
  if (p->has_release) elemflags |= 0x40000;
  if (p->has_orientnode) elemflags |= 0x1000;
  vdm_LibraryDefConnect(p->connect, p->library, nodeflags, elemflags);
  if (p->numelset > 0) {
    // Internal sets go before the declaration. Done after it, the directory would list sets that
    // no longer exist.
    if (!p->keepinternal) AbaFilDropInternal(p->elsets, p->elset_names);
    vdm_LibraryDefSets(p->elsets, p->library, 1019);
  }
  if (p->numnset > 0) {
    // Node-based surfaces are node sets named in the surface dictionary.
    if (!p->keepinternal) AbaFilDropInternal(p->nsets, p->nset_names, p->surface_names);
    vdm_LibraryDefSets(p->nsets, p->library, 1021);
  }
  if (p->numsurfset > 0) {
    if (!p->keepinternal) AbaFilDropInternal(p->surfsets, p->surface_names);
    vdm_LibraryDefEntSets(p->surfsets, p->library);
  }
  vdm_LibraryDefGProp(p->gprop, p->library);
  vdm_LibraryDefMProp(p->library, p->mprops);
  vdm_LibraryDefEProp(p->library, p->eprops);
  vdm_LibraryDefTCurve(p->library, p->tcurves);
  // Only the case stored under curmcase is declared, and none when curmcase is still 0.
  if (p->curmcase > 0) vdm_LibraryDefMCase(p->library, p->mcases, p->curmcase);
  if (p->numasurf > 0) vdm_LibraryDefASurf(p->library, p->asurfs);
  AbaFilDefCases(p);
  int maxpair = 0;
  vsy_HashTableMaxKey(p->cpairs, &maxpair);
  for (int key = 1; key <= maxpair; ++key) {
    void* pair = nullptr;
    vsy_HashTableLookup(p->cpairs, key, &pair);
    if (pair) vdm_LibraryDefCPair(p->library, p->cpairs, key, p->numnp);
  }
  // A directory that could not take a declaration would offer a model
  // with parts missing.
  if (vdm_LibraryError(p->library))
    vdm_LibFrameFailText(&p->frame, kAbaFilOpenFn, SYS_ERROR_MEMORY, "filename= %s", p->filename);
}

// Writes three floats per element, element e from out[3 * (e - 1)], so element 5 fills out[12] to
// out[14]. There is no length check here: the caller has to make sure of 3 * numel values. When
// the table has no state under the key, out keeps the zeros it was given.
void AbaFilElemVectors(vdm_ABAFil* p, int key, float* out)
{
  void* data = nullptr;
  vsy_HashTableLookup(p->elemstates, key, &data);
  if (!data) return;
  for (int e = 1; e <= p->numel; ++e)
    vis_ElemDatData(static_cast<vis_ElemDat*>(data), e, 0, out + 3 * (e - 1));
}

// The thickness of each element node from its node's *NODAL THICKNESS,
// element by element in node order; nothing past lrec values.
void AbaFilElemNodeThickness(vdm_ABAFil* p, int64_t lrec, double* out)
{
  int64_t k = 0;
  std::vector<int> nodes;
  for (int e = 1; e <= p->numel; ++e) {
    int num = 0;
    vis_ConnectElemNum(p->connect, SYS_NODE, e, &num);
    if (num <= 0) continue;
    // An element is written whole or not at all. With lrec 10 and three elements of 4 nodes, the
    // first two fill places 0 to 7; the third would need 12, so the copy stops and places 8 and 9
    // stay 0.
    if (k + num > lrec) return;
    nodes.assign(size_t(num), 0);
    vis_ConnectElemNode(p->connect, e, &num, nodes.data());
    for (int i = 0; i < num; ++i) {
      double t = 0.0;
      // A node number outside 1 to numnp is not looked up, but its place is still written, with 0.
      // Skipping it would shift the values of the nodes that follow.
      if (nodes[size_t(i)] >= 1 && nodes[size_t(i)] <= p->numnp)
        vis_StateDatadv(p->thickness, 1, &nodes[size_t(i)], &t);
      out[k++] = t;
    }
  }
}

// Fills the caller's buffer with one dataset, by its number in the directory. The buffer must hold
// the lrec values of the type that vdm_ABAFilInqDataset reports. An unknown number leaves it
// untouched.
void AbaFilReadModelDataset(vdm_ABAFil* p, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  char name[VDM_ABAFIL_PATH];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(ds, &kind);
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  // The buffer is zeroed before anything is filled in, so the parts that the branches below do not
  // write, or datasets they do not recognise, read as zeros instead of leftover memory.
  vdm_DatasetDataInit(data, lrec, type, 0);
  // Zeroing covers the three-byte type too, which the kit's initialiser
  // leaves alone.
  if (type == 14) std::memset(data, 0, size_t(lrec) * 3);
  // The five kinds listed are computed below from this library's own members. The others go to
  // vdm_ReadModelDataset, which needs the model objects and, as id1, the first id in the dataset's
  // name.
  if (kind != 1012 && kind != 1013 && kind != 1018 && kind != 1061 && kind != 1050) {
    // The struct only borrows the tables for the length of the call; nothing in it is to be
    // released.
    vdm_ModelObjects objects{};
    objects.connect = p->connect;
    objects.csys = p->csys;
    objects.elemsets = p->elsets;
    objects.nodesets = p->nsets;
    objects.entsets = p->surfsets;
    objects.asurf = p->asurfs;
    objects.gprop = p->gprop;
    objects.mcase = p->mcases;
    objects.rcase = p->rcases;
    objects.lcase = p->lcases;
    objects.icase = p->icases;
    objects.sprop = p->sprops;
    objects.mprop = p->mprops;
    objects.eprop = p->eprops;
    objects.tcurve = p->tcurves;
    objects.cpair = p->cpairs;
    int handled = 0;
    vdm_ReadModelDataset(&objects, kind, id1, p->dblprec, data, lrec, &handled);
    return;
  }
  if (kind == 1012 && type == 1) {
    int* w = static_cast<int*>(data);
    // Pairs of word index and value. Indexes that are not listed stay 0, and a pair beyond the
    // record is dropped: with lrec 12, words 0 to 11 can be written and the file type at 13 is
    // left out.
    const int words[][2] = {{0, p->numnp},     {1, p->numel},      {2, p->maxdim},
                            {3, p->maxdof},    {8, p->analysis},   {9, p->procedure},
                            {10, p->twodtype}, {11, p->nonlinear}, {13, p->frame.open}};
    for (const auto& wv : words)
      if (wv[0] < lrec) w[wv[0]] = wv[1];
  } else if (kind == 1013 && type == 3) {
    char* c = static_cast<char*>(data);
    char title[VDM_ABAFIL_STATUSTEXT] = "";
    int flag = 0;
    vis_GPropValueFlag(p->gprop, 3, &flag);
    if (flag) vis_GPropValueString(p->gprop, 3, title);
    // The record has fixed places: the title in the first 80 characters, the program name from
    // place 80. A title of 80 characters or more fills its field to the end with no terminator, so
    // readers must go by the field width.
    const size_t n = std::min<size_t>(std::strlen(title), 80);
    if (lrec >= 96) {
      std::memcpy(c, title, n);
      std::memcpy(c + 80, "ABAQUS", 6);
    }
  } else if ((kind == 1018 || kind == 1061) && type == 2 && lrec >= 3 * int64_t(p->numel)) {
    AbaFilElemVectors(p, kind == 1018 ? 28 : 29, static_cast<float*>(data));
  } else if (kind == 1050 && type == 4 && p->thickness) {
    AbaFilElemNodeThickness(p, lrec, static_cast<double*>(data));
  }
}

// Undoes a failed open: the members go and the library counts as closed, so another open can
// follow. The format must suit the argument: %s when text is given, %d for value when text is
// null.
void AbaFilFailOpen(vdm_ABAFil* p, int code, const char* format, const char* text, int value)
{
  AbaFilDestructMembers(p);
  p->frame.open = 0;
  if (text)
    vdm_LibFrameFailText(&p->frame, kAbaFilOpenFn, code, format, text);
  else
    vdm_LibFrameFailInt(&p->frame, kAbaFilOpenFn, code, format, value);
}

}  // namespace

extern "C" {

vdm_ABAFil* vdm_ABAFilBegin(void)
{
  auto* p = static_cast<vdm_ABAFil*>(vsy_Malloc(sizeof(vdm_ABAFil)));
  vdm_ABAFilConstruct(p);
  // Construct returns nothing, so a null library is the sign that it failed. It has already
  // released what it made, and just the block itself is left to free. If the allocation failed,
  // Construct still runs, with null, and null is returned.
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_ABAFilEnd(vdm_ABAFil* p)
{
  if (!p) return;
  vdm_ABAFilDestruct(p);
  vsy_Free(p);
}

// Sets up a library in storage the caller provides. The storage is cleared without looking at it,
// so running this on a library in use would lose everything it holds. Destruct relies on the
// zeros: members never made are null there.
void vdm_ABAFilConstruct(vdm_ABAFil* p)
{
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kAbaFilDeckType,
                             "ABAFil"))
    return;
  // Status 1 makes Open read the whole deck; vdm_ABAFilSetStatus can change it before the open.
  p->frame.status = 1;
  p->mode_reader = 1;
  if (!AbaFilMakeLog(p)) {
    AbaFilEndLog(p);
    vdm_LibFrameDestruct(&p->frame);
    p->library = nullptr;
    vsy_ErrorReport("ABAFil", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

// The order counts: the reader's files are closed while the reader exists, the members are
// released while the frame still tells whether the mesh is to be kept, and the frame goes last.
void vdm_ABAFilDestruct(vdm_ABAFil* p)
{
  // A part library reads through its parent's card reader, which the
  // parent closes.
  if (p->frame.open && !p->parent) vdm_ABACardReaderClose(p->reader);
  AbaFilDestructMembers(p);
  p->frame.open = 0;
  AbaFilEndLog(p);
  vdm_LibFrameDestruct(&p->frame);
  p->library = nullptr;
}

// Connects this library to the general data interface. The table stores p as its object, so p must
// live as long as the table is used. Slots set to nullptr are operations not offered for a deck:
// single datasets and attributes can be read but not defined or written.
void vdm_ABAFilDataFun(vdm_ABAFil* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_ABAFilError>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_ABAFilSetFlags>::call);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_ABAFilSetMode>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_ABAFilSetStatus>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_ABAFilOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_ABAFilClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_ABAFilGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_ABAFilGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_ABAFilReadDataset>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_ABAFilAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_ABAFilWriteModel>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_ABAFilSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_ABAFilGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_ABAFilLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_ABAFilGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_ABAFilGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_ABAFilGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_ABAFilInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_ABAFilGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_ABAFilGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_ABAFilQueryInt>::call);
}

int vdm_ABAFilError(vdm_ABAFil* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_ABAFilSetMode(vdm_ABAFil* p, int mode, int value)
{
  if (mode != 4) return vdm_LibFrameSetMode(&p->frame, "vdm_ABAFilSetMode", mode, value);
  // Stored for the reader the next Open makes, and handed to one that is
  // reading now.
  p->mode_reader = value;
  if (p->reader) vdm_ABACardReaderSetMode(p->reader, 4, value);
}

// Both settings are taken anew from each call, so flags without 0x10 turn double precision off
// again. The call belongs before Open: the mesh, the declared datasets and the later reads all go
// by dblprec and have to agree.
void vdm_ABAFilSetFlags(vdm_ABAFil* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  p->dblprec = (unsigned(flags) & 0x10u) != 0;
  p->keepinternal = (unsigned(flags) & 0x4000u) != 0;
}

void vdm_ABAFilSetStatus(vdm_ABAFil* p, int status)
{
  // Refused while open, because the open has already acted on the status: 1 reads the deck, 2
  // neither opens the file nor reads it.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_ABAFilSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_ABAFilSetIdOffset(vdm_ABAFil* p, int mode, int off1, int off2, int off3)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, off1, off2, off3);
}

void vdm_ABAFilSetFunction(vdm_ABAFil* p, int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_ABAFilSetFunction", functype, fn, data);
}

void vdm_ABAFilSetMonitorFunc(vdm_ABAFil* p, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, fn, data);
}

void vdm_ABAFilInterrupt(vdm_ABAFil* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

// Gives the frame the current status text before the progress call, so the callback can show it.
// Open takes a result other than 0 as the wish to stop.
int vdm_ABAFilMonitor(vdm_ABAFil* p)
{
  vdm_LibFrameSetText(&p->frame, p->statustext);
  return vdm_LibFrameProgress(&p->frame);
}

// The part of opening that top and part libraries share: it makes the members and opens the
// reader, but reads no cards. With a parent, no file is opened, and filename and type are just
// recorded.
void vdm_ABAFilOpenFile(vdm_ABAFil* p, const char* filename, int type, vdm_ABAFil* parent)
{
  if (p->frame.open)
    return vdm_LibFrameFail(&p->frame, kAbaFilOpenFn, SYS_ERROR_OPERATION, "Library already open");
  if (!filename) filename = "";
  AbaFilResetCounts(p);
  // Set before the members are made, because a failure releases them at once and the release goes
  // by parent to decide whether the reader and the id maps are this library's to end.
  p->parent = parent;
  if (!AbaFilMakeMembers(p, parent))
    return AbaFilFailOpen(p, SYS_ERROR_MEMORY, "filename= %s", filename, 0);
  // A name must leave room for its terminator; this test is what makes the strcpy at the end fit.
  if (std::strlen(filename) >= sizeof p->filename)
    return AbaFilFailOpen(p, SYS_ERROR_FILE, "filename= %s", filename, 0);
  if (p->library) {
    vdm_LibraryDef(p->library, filename, type);
    if (vdm_LibraryError(p->library))
      return AbaFilFailOpen(p, SYS_ERROR_MEMORY, "filename= %s", filename, 0);
  }
  // Only a deck opened with status 2 gets past without a file. Any other type goes in whatever the
  // status, so that it is refused below; a file that cannot be opened is reported before a wrong
  // type.
  if (!(type == kAbaFilDeckType && p->frame.status == 2)) {
    if (!parent) {
      vdm_ABACardReaderSetMode(p->reader, 4, p->mode_reader);
      int status = 0;
      vdm_ABACardReaderOpen(p->reader, filename, &status);
      // Called for its side effect: it resets the reader's error code. The failure is already
      // known from status, and a code left over would be taken for an error of a later read.
      vdm_ABACardReaderError(p->reader);
      if (status) return AbaFilFailOpen(p, status, "filename= %s", filename, 0);
    }
    // The reader's files are closed again with the members: a refused type
    // keeps no file open.
    if (type != kAbaFilDeckType)
      return AbaFilFailOpen(p, SYS_ERROR_ENUM, "type= %d", nullptr, type);
  }
  // Set only after everything has succeeded, so a library that failed to open never counts as
  // open.
  p->frame.open = type;
  std::strcpy(p->filename, filename);
}

// Opens and, with status 1, reads the deck at once. The phase, which vdm_ABAFilGetInteger hands
// out, shows how far it came: 1 from the start, 2 when reading and declaring are over, 3 when it
// was not interrupted. An open that fails on the way stays at 1.
void vdm_ABAFilOpen(vdm_ABAFil* p, int domain, const char* filename, int type)
{
  vdm_LibFrame* f = &p->frame;
  if (domain >= 1)
    return vdm_LibFrameFail(f, kAbaFilOpenFn, SYS_ERROR_OPERATION,
                            "Multiple domains not supported");
  // Tested before the phase moves: an open library keeps its phase.
  if (f->open)
    return vdm_LibFrameFail(f, kAbaFilOpenFn, SYS_ERROR_OPERATION, "Library already open");
  f->phase = 1;
  p->statustext[0] = 0;
  // Each open starts a log of its own; Close keeps it for the caller.
  AbaFilEndLog(p);
  if (!AbaFilMakeLog(p)) {
    AbaFilEndLog(p);
    return vdm_LibFrameFail(f, kAbaFilOpenFn, SYS_ERROR_MEMORY, "Creation Failure");
  }
  vdm_LibFrameSetText(f, nullptr);
  if (f->status != 2) {
    // a deck cut inside its last line is refused before any of it is read as
    // the whole model
    vdm_DeckTail tail;
    // A tail that cannot be read is no error at this point; a file that is missing altogether is
    // reported by the card reader's own open a little later.
    if (vdm_DeckTailRead(filename, &tail)) {
      const std::string cut = vdm_DeckTailAbaqusCut(tail);
      if (!cut.empty()) return vdm_LibFrameFail(f, kAbaFilOpenFn, SYS_ERROR_FORMAT, cut.c_str());
    }
  }
  vdm_ABAFilOpenFile(p, filename, type, nullptr);
  if (f->ierr || !f->open) return;
  // Any status but 1 ends with an open library that has no model datasets from the deck.
  if (f->status == 1) {
    // Keyword values arrive upper-cased, data items as written: instances
    // named in "instance.id" references are found whatever their case.
    p->domains = AbaFilNameDictionary();
    p->parts = AbaFilNameDictionary();
    if (!p->domains || !p->parts)
      return vdm_LibFrameFailText(f, kAbaFilOpenFn, SYS_ERROR_MEMORY, "filename= %s", p->filename);
    p->create_domains = 1;
    char assembly[] = "Assembly";
    vdm_ABAFilDomain* top = nullptr;
    // The dictionary is still empty, so this call has to make the Assembly domain, and
    // create_domains must be set before it. The top library then works on that domain's id maps
    // without owning them.
    vdm_ABAFilFindDomain(p, assembly, &top);
    if (!top) return;
    std::strcpy(p->scope_name, "Assembly");
    p->nodemap = top->nodemap;
    p->elemmap = top->elemmap;
    if (!AbaFilPrepareMesh(p, p->dblprec))
      return vdm_LibFrameFailText(f, kAbaFilOpenFn, SYS_ERROR_MEMORY, "filename= %s", p->filename);
    int hasparts = -1;
    vdm_ABAFil_ReadInput(p, &hasparts);
    // After a failed read nothing is declared, so a half-read model is never offered as datasets.
    if (f->ierr) return;
    AbaFilDefDatasets(p);
    if (f->ierr) return;
  }
  f->phase = 2;
  // An interrupt during reading ends here too, with what was read
  // declared.
  if (p->interrupted || vdm_ABAFilMonitor(p)) return;
  f->phase = 3;
}

// Ends the deck but not the library, which can be opened again. The log stays as it is, so its
// texts remain valid until the next open or the end of the library.
void vdm_ABAFilClose(vdm_ABAFil* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_ABAFilClose")) return;
  if (!p->parent) vdm_ABACardReaderClose(p->reader);
  // The frame's release ends the appended files and defines the directory
  // afresh; the mesh is the library's own and stays with mode 2.
  vdm_LibFrameRelease(&p->frame);
  AbaFilDestructMembers(p);
}

void vdm_ABAFilAppend(vdm_ABAFil* p, const char* filename, int type)
{
  vdm_LibFrameAppend(&p->frame, "vdm_ABAFilAppend", filename, type, p->connect, 1);
}

void vdm_ABAFilGetNumEntities(vdm_ABAFil* p, int entitytype, int* n)
{
  if (entitytype == 1)
    *n = p->numnp;
  else if (entitytype == 4)
    *n = p->numel;
  else
    vdm_LibFrameFailInt(&p->frame, "vdm_ABAFilGetNumEntities", SYS_ERROR_ENUM, "entitytype= %d",
                        entitytype);
}

// Types -2 and -3 write one value per log entry, so the caller asks for the count with type -1
// first and provides that many places. An unknown type reports an error and writes nothing.
void vdm_ABAFilGetInteger(vdm_ABAFil* p, int type, int* values)
{
  if (type == 1) {
    *values = p->frame.phase;
  } else if (type == -1) {
    *values = p->numlog;
  } else if (type == -2 || type == -3) {
    vis_IdTran* column = type == -2 ? p->log_lines : p->log_kinds;
    for (int n = 1; n <= p->numlog; ++n) vis_IdTranGetId(column, n, &values[n - 1]);
  } else {
    vdm_LibFrameFailInt(&p->frame, "vdm_ABAFilGetInteger", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vdm_ABAFilGetString(vdm_ABAFil* p, int type, char* text)
{
  vdm_LibFrameSetText(&p->frame, p->statustext);
  vdm_LibFrameGetString(&p->frame, "vdm_ABAFilGetString", type, text);
}

// Writes numlog pointers into texts, one per log entry in entry order, and null where an entry has
// no text in that column. The texts stay the log's own: the caller must not free them and must
// copy what is to outlast the next open.
void vdm_ABAFilGetStringPtr(vdm_ABAFil* p, int type, const char** texts)
{
  vsy_HashTable* column = nullptr;
  switch (type) {
    case -4:
      column = p->log_cards;
      break;
    case -5:
      column = p->log_keywords;
      break;
    case -6:
      column = p->log_params;
      break;
    case -7:
      column = p->log_values;
      break;
    case -9:
      column = p->log_files;
      break;
    default:
      return vdm_LibFrameFailInt(&p->frame, "vdm_ABAFilGetStringPtr", SYS_ERROR_ENUM, "type= %d",
                                 type);
  }
  for (int n = 1; n <= p->numlog; ++n) {
    void* text = nullptr;
    vsy_HashTableLookup(column, n, &text);
    texts[n - 1] = static_cast<const char*>(text);
  }
}

void vdm_ABAFilGetLibrary(vdm_ABAFil* p, vdm_Library** library)
{
  *library = p->library;
}

void vdm_ABAFilGetConnect(vdm_ABAFil* p, vis_Connect** connect)
{
  *connect = p->connect;
}

void vdm_ABAFilGetNumDatasets(vdm_ABAFil* p, int* n)
{
  vdm_LibFrameGetNumDatasets(&p->frame, n);
}

void vdm_ABAFilGetNumAttributes(vdm_ABAFil* p, int idst, int* n)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, n);
}

void vdm_ABAFilGetAttVal(vdm_ABAFil* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_ABAFilInqDataset(vdm_ABAFil* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_ABAFilInqAttribute(vdm_ABAFil* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Every query gets the answer 0, whatever it asks for, and the value is always set.
void vdm_ABAFilQueryInt(vdm_ABAFil*, const void*, int, int* value)
{
  *value = 0;
}

void vdm_ABAFilLibDataset(vdm_ABAFil*, int, int) {}

void vdm_ABAFilReadDataset(vdm_ABAFil* p, int idst, void* data)
{
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_ABAFilReadDataset", idst, data)) return;
  AbaFilReadModelDataset(p, idst, data);
}

// The writer works on the name given at the open, so the deck of that name is the one written. A
// library opened with status 2 needs no existing file, which allows a new deck to be written this
// way.
void vdm_ABAFilWriteModel(vdm_ABAFil* p, vis_Model* model)
{
  // A fresh writer per call, on the file name the library was opened with.
  vis_ABAFwt* writer = vis_ABAFwtBegin();
  if (!writer) return vdm_LibFrameNoWriter(&p->frame, "vdm_ABAFilWriteModel");
  vis_ABAFwtWriteModel(writer, model, p->filename);
  // The code is fetched before the writer is ended, as it is lost with it.
  const int code = vis_ABAFwtError(writer);
  vis_ABAFwtEnd(writer);
  if (code) vdm_LibFrameFail(&p->frame, "vdm_ABAFilWriteModel", code, "");
}

// Returns the library of a part, made on the first request and found again by name after that. The
// parts dictionary owns it and ends it with the top library's members, so the caller must not.
// Null means that it could not be made or stored.
vdm_ABAFil* vdm_ABAFilPartLibrary(vdm_ABAFil* p, const char* name)
{
  void* found = nullptr;
  vsy_DictionaryLookup(p->parts, name, &found);
  if (found) return static_cast<vdm_ABAFil*>(found);
  vdm_ABAFil* part = vdm_ABAFilBegin();
  if (!part) return nullptr;
  vsy_DictionaryInsert(p->parts, name, part);
  if (vsy_DictionaryError(p->parts)) {
    // A part that the dictionary did not take has no owner, so it is ended here.
    vdm_ABAFilEnd(part);
    return nullptr;
  }
  part->dblprec = p->dblprec;
  // The part is already in the dictionary, so a failed open does not remove it: it is returned
  // closed, with the error in its own frame, and the caller has to look there.
  vdm_ABAFilOpenFile(part, p->filename, p->frame.open, p);
  // The mesh is prepared only for an open part. A failed open has released the members, and there
  // would be no mesh to work on.
  if (part->frame.open && !AbaFilPrepareMesh(part, p->dblprec))
    vdm_LibFrameFail(&part->frame, kAbaFilOpenFn, SYS_ERROR_MEMORY, "Allocation");
  return part;
}

}  // extern "C"
