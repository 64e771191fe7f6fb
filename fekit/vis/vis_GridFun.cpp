/*
 * Forwards mesh queries to functions that a mesh implementation installs in a numbered slot table.
 * Each query wrapper casts its slot back to the signature it expects and passes the stored object
 * as first argument, so one table can serve different mesh representations. Slots are filled by
 * code or through the named setters, and a query needs its slot set beforehand because the
 * wrappers do not test it. Results travel through the caller's pointers, while errors are read
 * separately. Two allocation helpers size work arrays from the mesh's own maximum counts.
 */
#include "vis/vis_GridFun.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>

// The slot index is the function code, shared by the setters and the query wrappers; both sides
// must change together.
struct vis_GridFun {
  int ierr;
  // Passed to every slot function as first argument; this class neither allocates nor frees it.
  void* obj;
  // Codes run from 1 to 30 and entry 0 is not used by the wrappers. A further code means changing
  // this size, the copy loop and both range checks.
  vis_GridFunSlot slot[31];
};

using vsy_record::reportInt;

extern "C" {

// A failed allocation is reported by the construct step and comes back to the caller as null.
vis_GridFun* vis_GridFunBegin(void)
{
  vis_GridFun* p = static_cast<vis_GridFun*>(vsy_Malloc(sizeof(vis_GridFun)));
  vis_GridFunConstruct(p);
  return p;
}

// Also serves storage that was obtained elsewhere; the previous contents are overwritten without
// being read.
void vis_GridFunConstruct(vis_GridFun* p)
{
  if (!p) {
    vsy_ErrorReport("GridFun", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  p->ierr = 0;
  p->obj = nullptr;
  vis_GridFunInit(p);
}

// Nothing is released here: the object and whatever the slot functions use remain with their
// owner.
void vis_GridFunDestruct(vis_GridFun* p)
{
  p->ierr = 0;
}

void vis_GridFunEnd(vis_GridFun* p)
{
  if (!p) return;
  vis_GridFunDestruct(p);
  vsy_Free(p);
}

// The installed error function, slot 19, is asked first. If it returns nonzero, that value is the
// answer and this object's own error is not consulted in that call.
int vis_GridFunError(vis_GridFun* p)
{
  if (p->slot[19]) {
    const int e = reinterpret_cast<int (*)(void*)>(p->slot[19])(p->obj);
    if (e != 0) return e;
  }
  return vsy_record::takeError(p);
}

// Empties all slots but keeps the object pointer and the error state, so a table can be refilled
// for the same object.
void vis_GridFunInit(vis_GridFun* p)
{
  for (vis_GridFunSlot& f : p->slot) f = nullptr;
}

// A code outside 1 ... 30 is reported and changes no slot. The function's signature is not checked
// here; it has to match the cast in the wrapper for that code.
void vis_GridFunSet(vis_GridFun* p, int code, vis_GridFunSlot func)
{
  if (code < 1 || code > 30) {
    reportInt(p, "vis_GridFunSet", SYS_ERROR_ENUM, "type= %d", code);
    return;
  }
  p->slot[code] = func;
}

void vis_GridFunGet(vis_GridFun* p, int code, vis_GridFunSlot* func)
{
  // A rejected code leaves the caller's pointer unwritten, so it should be initialised before the
  // call.
  if (code < 1 || code > 30) {
    reportInt(p, "vis_GridFunGet", SYS_ERROR_ENUM, "type= %d", code);
    return;
  }
  *func = p->slot[code];
}

void vis_GridFunSetObj(vis_GridFun* p, void* object)
{
  p->obj = object;
}

void vis_GridFunGetObj(vis_GridFun* p, void** object)
{
  *object = p->obj;
}

// A shallow copy: afterwards both tables refer to the same object, which must outlive both. The
// error state of the target is kept.
void vis_GridFunCopy(vis_GridFun* p, vis_GridFun* from)
{
  if (p == from) return;
  p->obj = from->obj;
  for (int i = 0; i < 31; ++i) p->slot[i] = from->slot[i];
}

}  // extern "C"

// Work arrays sized by the mesh's largest counts; 64-bit size arithmetic.
namespace vis_gridfun_file {

// Asks the mesh for its largest count through the given slot and allocates n * count items of size
// bytes. With n = 3, a count of 20 and size 8 that is 480 bytes. A negative factor or an excessive
// product gives null, without an error report.
void* MallocByCount(vis_GridFun* p, int code, int n, int size)
{
  // Preset so that a slot function that writes nothing yields a count of 0 and not an undefined
  // one.
  int m = 0;
  reinterpret_cast<void (*)(void*, int*)>(p->slot[code])(p->obj, &m);
  if (n < 0 || m < 0 || size < 0) return nullptr;
  // Each factor fits 31 bits, so two of them fit 62; the third is checked.
  const int64_t count = int64_t(n) * int64_t(m);
  // Dividing the 2^48 byte limit by size avoids forming a product that could overflow; for size 8
  // the count may reach 2^45. The size > 0 test also guards the division.
  if (size > 0 && count > (int64_t(1) << 48) / size) return nullptr;
  return vsy_Malloc(size_t(count * size));
}

}  // namespace vis_gridfun_file

extern "C" {

// Needs slot 4, the largest node count of an element. The caller checks the result for null and
// hands it back to the matching free function.
void vis_GridFunMallocElemNode(vis_GridFun* p, int n, int size, void** ptr)
{
  *ptr = vis_gridfun_file::MallocByCount(p, 4, n, size);
}

// The grid argument is not used, so the array can be released whatever the table holds by then.
void vis_GridFunFreeElemNode(vis_GridFun*, void* ptr)
{
  vsy_Free(ptr);
}

// The same scheme with slot 12, the largest element count of a node.
void vis_GridFunMallocNodeElem(vis_GridFun* p, int n, int size, void** ptr)
{
  *ptr = vis_gridfun_file::MallocByCount(p, 12, n, size);
}

void vis_GridFunFreeNodeElem(vis_GridFun*, void* ptr)
{
  vsy_Free(ptr);
}

// The cast must name the installed function's exact type, because calling through a different
// function type is undefined behaviour in C++. The same holds for every wrapper below.
void vis_GridFunNumber(vis_GridFun* p, int enttype, int* num)
{
  reinterpret_cast<void (*)(void*, int, int*)>(p->slot[1])(p->obj, enttype, num);
}

void vis_GridFunTopology(vis_GridFun* p, int id, int* shape, int* maxi, int* maxj, int* maxk)
{
  reinterpret_cast<void (*)(void*, int, int*, int*, int*, int*)>(p->slot[2])(p->obj, id, shape,
                                                                             maxi, maxj, maxk);
}

void vis_GridFunElemNode(vis_GridFun* p, int id, int* num, int* nodes)
{
  reinterpret_cast<void (*)(void*, int, int*, int*)>(p->slot[3])(p->obj, id, num, nodes);
}

void vis_GridFunMaxElemNode(vis_GridFun* p, int* num)
{
  reinterpret_cast<void (*)(void*, int*)>(p->slot[4])(p->obj, num);
}

// Single precision through slot 5; the double version has its own slot 17, and neither falls back
// on the other.
void vis_GridFunCoords(vis_GridFun* p, int n, const int* ids, float* xyz)
{
  reinterpret_cast<void (*)(void*, int, const int*, float*)>(p->slot[5])(p->obj, n, ids, xyz);
}

void vis_GridFunNodeAssoc(vis_GridFun* p, int type, int n, const int* ids, int* aids)
{
  reinterpret_cast<void (*)(void*, int, int, const int*, int*)>(p->slot[6])(p->obj, type, n, ids,
                                                                            aids);
}

// Slot 7 has the same signature as slot 6, so a mix-up of the two would compile unnoticed.
void vis_GridFunElemAssoc(vis_GridFun* p, int type, int n, const int* ids, int* aids)
{
  reinterpret_cast<void (*)(void*, int, int, const int*, int*)>(p->slot[7])(p->obj, type, n, ids,
                                                                            aids);
}

void vis_GridFunElemNum(vis_GridFun* p, int enttype, int id, int* num)
{
  reinterpret_cast<void (*)(void*, int, int, int*)>(p->slot[8])(p->obj, enttype, id, num);
}

// Slots 9, 11, 15 and 22 all share this signature; only the slot number tells them apart.
void vis_GridFunElemCon(vis_GridFun* p, int enttype, int id, int no, int* num, int* nodes)
{
  reinterpret_cast<void (*)(void*, int, int, int, int*, int*)>(p->slot[9])(p->obj, enttype, id, no,
                                                                           num, nodes);
}

void vis_GridFunElemTopo(vis_GridFun* p, int enttype, int id, int no, int* shape, int* maxi,
                         int* maxj)
{
  reinterpret_cast<void (*)(void*, int, int, int, int*, int*, int*)>(p->slot[10])(
      p->obj, enttype, id, no, shape, maxi, maxj);
}

void vis_GridFunElemAdj(vis_GridFun* p, int enttype, int id, int no, int* num, int* elems)
{
  reinterpret_cast<void (*)(void*, int, int, int, int*, int*)>(p->slot[11])(p->obj, enttype, id, no,
                                                                            num, elems);
}

// The node-element work arrays are sized from this same slot, so its value has to bound what the
// mesh returns for a single node.
void vis_GridFunMaxNodeElem(vis_GridFun* p, int* num)
{
  reinterpret_cast<void (*)(void*, int*)>(p->slot[12])(p->obj, num);
}

void vis_GridFunNodeElem(vis_GridFun* p, int id, int* num, int* elems)
{
  reinterpret_cast<void (*)(void*, int, int*, int*)>(p->slot[13])(p->obj, id, num, elems);
}

// The group pointer is handed on unexamined; its meaning, null included, is up to the installed
// function.
void vis_GridFunExtent(vis_GridFun* p, struct vis_Group* group, float ext[6])
{
  reinterpret_cast<void (*)(void*, struct vis_Group*, float*)>(p->slot[14])(p->obj, group, ext);
}

void vis_GridFunElemCnn(vis_GridFun* p, int enttype, int id, int no, int* num, int* pos)
{
  reinterpret_cast<void (*)(void*, int, int, int, int*, int*)>(p->slot[15])(p->obj, enttype, id, no,
                                                                            num, pos);
}

void vis_GridFunCommonElem(vis_GridFun* p, int n, const int* nodes, int* num, int* elems)
{
  reinterpret_cast<void (*)(void*, int, const int*, int*, int*)>(p->slot[16])(p->obj, n, nodes, num,
                                                                              elems);
}

void vis_GridFunCoordsdv(vis_GridFun* p, int n, const int* ids, double* xyz)
{
  reinterpret_cast<void (*)(void*, int, const int*, double*)>(p->slot[17])(p->obj, n, ids, xyz);
}

// The result is 64 bits wide, unlike the int counts of the neighbouring queries.
void vis_GridFunLngElemNode(vis_GridFun* p, int64_t* lng)
{
  reinterpret_cast<void (*)(void*, int64_t*)>(p->slot[18])(p->obj, lng);
}

void vis_GridFunElemNodeSize(vis_GridFun* p, int id, int* num)
{
  reinterpret_cast<void (*)(void*, int, int*)>(p->slot[20])(p->obj, id, num);
}

void vis_GridFunNumNodeElem(vis_GridFun* p, int id, int* num)
{
  reinterpret_cast<void (*)(void*, int, int*)>(p->slot[21])(p->obj, id, num);
}

void vis_GridFunElemCorn(vis_GridFun* p, int enttype, int id, int no, int* num, int* nodes)
{
  reinterpret_cast<void (*)(void*, int, int, int, int*, int*)>(p->slot[22])(p->obj, enttype, id, no,
                                                                            num, nodes);
}

// Takes an int id but delivers a 64-bit index, so the caller's variable must be int64_t.
void vis_GridFunIndElemNode(vis_GridFun* p, int id, int64_t* ind)
{
  reinterpret_cast<void (*)(void*, int, int64_t*)>(p->slot[23])(p->obj, id, ind);
}

void vis_GridFunDimension(vis_GridFun* p, int* ndim)
{
  reinterpret_cast<void (*)(void*, int*)>(p->slot[24])(p->obj, ndim);
}

// Independent of the float extent in slot 14: a mesh that serves both precisions installs two
// functions.
void vis_GridFunExtentdv(vis_GridFun* p, struct vis_Group* group, double ext[6])
{
  reinterpret_cast<void (*)(void*, struct vis_Group*, double*)>(p->slot[25])(p->obj, group, ext);
}

void vis_GridFunElemEntAssoc(vis_GridFun* p, int type, int enttype, int id, int no, int* aid)
{
  reinterpret_cast<void (*)(void*, int, int, int, int, int*)>(p->slot[26])(p->obj, type, enttype,
                                                                           id, no, aid);
}

void vis_GridFunNodeAdj(vis_GridFun* p, int id, int* num, int* nodes)
{
  reinterpret_cast<void (*)(void*, int, int*, int*)>(p->slot[27])(p->obj, id, num, nodes);
}

void vis_GridFunNumEIP(vis_GridFun* p, int id, int* num)
{
  reinterpret_cast<void (*)(void*, int, int*)>(p->slot[28])(p->obj, id, num);
}

void vis_GridFunLngEIP(vis_GridFun* p, int64_t* lng)
{
  reinterpret_cast<void (*)(void*, int64_t*)>(p->slot[29])(p->obj, lng);
}

// Has the signature of slot 23, with a 64-bit result.
void vis_GridFunIndEIP(vis_GridFun* p, int id, int64_t* ind)
{
  reinterpret_cast<void (*)(void*, int, int64_t*)>(p->slot[30])(p->obj, id, ind);
}

// The named setters store into a fixed slot, so they need no range check and report nothing. This
// one equals vis_GridFunSet with code 1, and a later call replaces the earlier function.
void vis_GridFunSetNumber(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[1] = func;
}

void vis_GridFunSetTopology(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[2] = func;
}

void vis_GridFunSetElemNode(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[3] = func;
}

// Also required before vis_GridFunMallocElemNode can be used.
void vis_GridFunSetMaxElemNode(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[4] = func;
}

// The function receives a float array; one that writes doubles belongs in slot 17.
void vis_GridFunSetCoords(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[5] = func;
}

void vis_GridFunSetNodeAssoc(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[6] = func;
}

void vis_GridFunSetElemAssoc(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[7] = func;
}

void vis_GridFunSetElemNum(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[8] = func;
}

void vis_GridFunSetElemCon(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[9] = func;
}

void vis_GridFunSetElemTopo(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[10] = func;
}

void vis_GridFunSetElemAdj(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[11] = func;
}

// Also required before vis_GridFunMallocNodeElem can be used.
void vis_GridFunSetMaxNodeElem(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[12] = func;
}

void vis_GridFunSetNodeElem(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[13] = func;
}

void vis_GridFunSetExtent(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[14] = func;
}

void vis_GridFunSetElemCnn(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[15] = func;
}

void vis_GridFunSetCommonElem(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[16] = func;
}

void vis_GridFunSetCoordsdv(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[17] = func;
}

// The function must write a full int64_t; writing only an int would leave part of the caller's
// value unset.
void vis_GridFunSetLngElemNode(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[18] = func;
}

// The only slot whose function returns a value: int (void*), with 0 meaning no error. It is also
// the only one that may stay empty when its wrapper is called.
void vis_GridFunSetError(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[19] = func;
}

void vis_GridFunSetElemNodeSize(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[20] = func;
}

void vis_GridFunSetNumNodeElem(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[21] = func;
}

void vis_GridFunSetElemCorn(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[22] = func;
}

void vis_GridFunSetIndElemNode(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[23] = func;
}

void vis_GridFunSetDimension(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[24] = func;
}

// The function must write six doubles, not the six floats of slot 14.
void vis_GridFunSetExtentdv(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[25] = func;
}

void vis_GridFunSetElemEntAssoc(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[26] = func;
}

void vis_GridFunSetNodeAdj(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[27] = func;
}

void vis_GridFunSetNumEIP(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[28] = func;
}

void vis_GridFunSetLngEIP(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[29] = func;
}

// Slot 30 is the last entry of the table.
void vis_GridFunSetIndEIP(vis_GridFun* p, vis_GridFunSlot func)
{
  p->slot[30] = func;
}

}  // extern "C"
