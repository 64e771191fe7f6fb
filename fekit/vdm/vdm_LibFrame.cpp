/*
 * Keeps the state common to file libraries and does the work their slot functions share:
 * construct, open, query, read, append, close. A library constructs its frame, runs the open
 * steps, sets the open state itself once they return 1, and releases the frame on closing. Queries
 * and reads go through the current pointer, which names this frame or a nested one, while settings
 * and error codes stay with the frame the caller passed in. Reads at or beyond the append offset
 * go to the list of appended files, the rest back to the library. The table at the end tells which
 * binding slots a library type fills.
 */
#include "vdm/vdm_LibFrame.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The frame holds the address of the record's directory field, not the directory, so a directory
// ended and set to NULL in the record is seen here at once.
vdm_Library* FrameDirectory(const vdm_LibFrame* f)
{
  return f->library ? *f->library : nullptr;
}

// Appended headers count too, since they are copied into the same directory. Without a directory
// the answer is 0, which makes the range tests below refuse any index and the loops over datasets
// run zero times.
int FrameDatasetCount(const vdm_LibFrame* f)
{
  int n = 0;
  if (vdm_Library* dir = FrameDirectory(f)) vdm_LibraryGetNumDatasets(dir, &n);
  return n;
}

// Nested libraries are the frames the datasets of f's own directory hold.
template <typename Call>
void EachNestedFrame(vdm_LibFrame* f, Call call)
{
  // The cast below has no check behind it, so each library pointer in this directory must be the
  // address of a frame. A pointer back to f itself is skipped, because the recursive callers would
  // otherwise never end. A frame held by two datasets is visited twice.
  vdm_Library* dir = FrameDirectory(f);
  const int n = FrameDatasetCount(f);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(dir, i, &ds);
    void* nested = nullptr;
    if (ds) vdm_DatasetGetLibPtr(ds, &nested);
    if (nested && nested != f) call(static_cast<vdm_LibFrame*>(nested));
  }
}

// The length of text held to limit bytes without splitting a UTF-8 character.
size_t FrameTextCut(const char* text, size_t limit)
{
  // text[n] is the first byte to be dropped. If it is a continuation byte, the cut lies inside a
  // character and moves back to that character's lead byte, which is dropped as well. With limit
  // 79 and a two-byte character at bytes 78 and 79, n goes from 79 to 78 and 78 bytes are kept.
  size_t n = std::strlen(text);
  if (n <= limit) return n;
  n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

extern "C" {

int vdm_LibFrameConstruct(vdm_LibFrame* f, void* lib, vdm_Library** library, int libtype,
                          const char* objname)
{
  // No code is stored here, since f may be NULL or not yet initialised; the report is the one
  // trace besides the result 0.
  if (!f || !lib) {
    vsy_ErrorReport(objname, SYS_ERROR_MEMORY, "Creation Failure");
    return 0;
  }
  *f = vdm_LibFrame{};
  f->self = lib;
  f->library = library;
  f->status = 1;
  f->idfirst[0] = f->idfirst[1] = f->idfirst[2] = -1;
  // Pointing at itself lets every query go through current without a test for nesting.
  f->current = f;
  if (library) *library = vdm_LibraryBegin();
  // The converter is made if the directory exists or none was asked for. A NULL converter thus
  // stands for either allocation failing, and one test covers both.
  f->connorder = !library || *library ? vdm_ConnOrderBegin() : nullptr;
  if (!f->connorder) {
    if (library) {
      vdm_LibraryEnd(*library);
      *library = nullptr;
    }
    f->ierr = SYS_ERROR_MEMORY;
    vsy_ErrorReport(objname, SYS_ERROR_MEMORY, "Creation Failure");
    return 0;
  }
  if (libtype > 0) vdm_ConnOrderSetLibType(f->connorder, libtype);
  return 1;
}

void vdm_LibFrameDestruct(vdm_LibFrame* f)
{
  // Release must come before the directory is ended, as it still reads the type from it and
  // empties it. The frame's own memory is not freed, being part of the library record.
  if (f->open) vdm_LibFrameRelease(f);
  if (f->library) {
    vdm_LibraryEnd(*f->library);
    *f->library = nullptr;
  }
  vdm_ConnOrderEnd(f->connorder);
  f->connorder = nullptr;
}

// Settings, the progress function and the stored error code survive, so a code can still be
// fetched after closing and the next Open runs with the same settings.
void vdm_LibFrameRelease(vdm_LibFrame* f)
{
  vdm_LibAppendEnd(f->append);
  f->append = nullptr;
  f->appendoffset = 0;
  // Three cases keep the mesh alive: there is none, it was lent, or mode 2 has given it to the
  // caller. The pointer is forgotten in each case.
  if (f->connect && !f->connectlent && !f->mode2) vis_ConnectEnd(f->connect);
  f->connect = nullptr;
  f->connectlent = 0;
  // The copied headers of appended files and the own datasets go with the
  // table of contents; the library cleared its private pointers first.
  if (vdm_Library* dir = FrameDirectory(f)) {
    char path[1024];
    int type = 0;
    vdm_LibraryInq(dir, path, &type);
    // Type 0 means the directory was never defined, so there is nothing to empty. Otherwise it is
    // defined again under the same type without a path.
    if (type > 0) vdm_LibraryDef(dir, nullptr, type);
  }
  f->numnode = f->numelem = 0;
  // A nested level may have been current; its dataset has just left the directory, so queries must
  // start from the top again.
  f->current = f;
  f->open = 0;
}

// There is one slot for the code: a second failure before vdm_LibFrameError is called replaces the
// first.
void vdm_LibFrameFail(vdm_LibFrame* f, const char* fn, int code, const char* message)
{
  f->ierr = code;
  vsy_ErrorReport(fn, code, message);
}

void vdm_LibFrameNoWriter(vdm_LibFrame* f, const char* fn)
{
  vdm_LibFrameFail(f, fn, SYS_ERROR_MEMORY, "");
}

void vdm_LibFrameFailInt(vdm_LibFrame* f, const char* fn, int code, const char* format, int value)
{
  // The longest format used here, "entitytype= %d", needs at most 23 characters: 12 for the label
  // and 11 for the lowest int.
  char msg[64];
  vsy_CFormatString(msg, sizeof msg, format, value);
  vdm_LibFrameFail(f, fn, code, msg);
}

void vdm_LibFrameFailText(vdm_LibFrame* f, const char* fn, int code, const char* format,
                          const char* text)
{
  char msg[1100];
  vsy_CFormatString(msg, sizeof msg, format, text ? text : "");
  vdm_LibFrameFail(f, fn, code, msg);
}

void vdm_LibFrameFieldMessage(char* msg, int size, const char* cause, const char* where,
                              const char* text, int64_t line, int field, const char* path)
{
  // the field's text without the blanks that pad it in its columns
  const char* t = text ? text : "";
  while (*t == ' ' || *t == '\t') ++t;
  // The end of the text is moved by count because the caller's string is const and cannot be
  // terminated early; "%.*s" then prints n characters. From "  1X.0 \n" two blanks are skipped, n
  // drops from 6 to 4, and "1X.0" is printed.
  int n = int(std::strlen(t));
  while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\t' || t[n - 1] == '\r' || t[n - 1] == '\n'))
    --n;
  vsy_CFormatString(msg, size_t(size), "%s, %s= %.*s, line= %lld, field= %d, filename= %s", cause,
                    where ? where : "", std::min(n, 100), t, static_cast<long long>(line), field,
                    path ? path : "");
}

void vdm_LibFrameFailField(vdm_LibFrame* f, const char* fn, int code, const char* cause,
                           const char* where, const char* text, int64_t line, int field,
                           const char* path)
{
  char msg[VDM_LIBFRAME_FIELDMESSAGE];
  vdm_LibFrameFieldMessage(msg, int(sizeof msg), cause, where, text, line, field, path);
  vdm_LibFrameFail(f, fn, code, msg);
}

void vdm_LibFrameFailBadField(vdm_LibFrame* f, const char* fn, int idcode, const char* where,
                              const vdm_BadField* bad, const char* path)
{
  vdm_LibFrameFailField(f, fn, bad->kind == 2 ? idcode : SYS_ERROR_FORMAT, vdm_BadFieldCause(bad),
                        where, bad->text, bad->line, bad->field, path);
}

int vdm_LibFrameIsOpen(vdm_LibFrame* f, const char* fn)
{
  if (f->open) return 1;
  vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library not open");
  return 0;
}

void vdm_LibFrameSetMode(vdm_LibFrame* f, const char* fn, int mode, int value)
{
  if (mode == 1)
    f->mode1 = value;
  else if (mode == 2)
    f->mode2 = value;
  else
    vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "mode= %d", mode);
  // This reaches the frames present in the directory now, and through them their own nested
  // frames. A frame nested later does not receive the value from here.
  if (f->nests)
    EachNestedFrame(f, [&](vdm_LibFrame* n) { vdm_LibFrameSetMode(n, fn, mode, value); });
}

void vdm_LibFrameSetFlags(vdm_LibFrame* f, unsigned int flags)
{
  f->flags = flags;
}

void vdm_LibFrameSetStatus(vdm_LibFrame* f, const char* fn, int status, unsigned int accept,
                           int refusecode)
{
  if (f->open) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_OPERATION, "status= %d", status);
  // The range test has to stand before the shift, which is undefined for a negative count or one
  // of 32 and more. With accept 0xA, bits 1 and 3 are set, so statuses 1 and 3 are stored and 2 is
  // refused.
  if (status >= 0 && status < 32 && (accept >> status) & 1u)
    f->status = status;
  else
    vdm_LibFrameFailInt(f, fn, refusecode, "status= %d", status);
}

void vdm_LibFrameSetFunction(vdm_LibFrame* f, const char* fn, int functype,
                             vdm_LibFrameProgressFn func, void* data)
{
  if (functype != 2) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "functype= %d", functype);
  vdm_LibFrameSetProgress(f, func, data);
}

void vdm_LibFrameSetProgress(vdm_LibFrame* f, vdm_LibFrameProgressFn func, void* data)
{
  f->progress = func;
  f->progressdata = data;
  // Nested frames share the function and the user data, but each passes its own record as the
  // first argument when it reports.
  if (f->nests)
    EachNestedFrame(f, [&](vdm_LibFrame* n) { vdm_LibFrameSetProgress(n, func, data); });
}

void vdm_LibFrameInterrupt(vdm_LibFrame* f)
{
  // The request is only noted here; it stays until the next vdm_LibFrameProgress on this same
  // frame consumes it.
  f->interrupt = 1;
  f->current = f;
}

void vdm_LibFrameSetIdOffset(vdm_LibFrame* f, int rule, int o1, int o2, int o3)
{
  f->idrule = rule;
  f->idoffset[0] = o1;
  f->idoffset[1] = o2;
  f->idoffset[2] = o3;
}

// Call it once per dataset: the ids are taken from the current name, so a second call would shift
// ids that are already shifted.
void vdm_LibFrameApplyIdOffset(vdm_LibFrame* f, vdm_Dataset* dataset)
{
  if (!f->idrule && !f->idoffset[0] && !f->idoffset[1] && !f->idoffset[2]) return;
  // Only result datasets carry state ids; a model dataset keeps its name.
  int idx = 0, num = 0;
  vdm_DatasetSearchAttribute(dataset, "DataType", 1, &idx, &num);
  if (num == 0) return;
  char base[256];
  int id[3] = {0, 0, 0};
  vdm_DatasetSplitName(dataset, base, &id[0], &id[1], &id[2]);
  vdm_IdOffsetUpdate3(f->idrule, f->idoffset, f->idfirst, &id[0], &id[1], &id[2]);
  char name[300];
  // The last nonzero id decides the form, so a zero in front of it is kept. Ids 3, 0, 2 give
  // "base:3:0:2", while 3, 0, 0 give "base:3".
  if (id[2])
    vsy_CFormatString(name, sizeof name, "%s:%d:%d:%d", base, id[0], id[1], id[2]);
  else if (id[1])
    vsy_CFormatString(name, sizeof name, "%s:%d:%d", base, id[0], id[1]);
  else if (id[0])
    vsy_CFormatString(name, sizeof name, "%s:%d", base, id[0]);
  else
    vsy_CFormatString(name, sizeof name, "%s", base);
  vdm_DatasetSetName(dataset, name);
}

void vdm_LibFrameSetConnect(vdm_LibFrame* f, const char* fn, vis_Connect* mesh,
                            const char* openmessage)
{
  if (f->open)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION,
                            openmessage ? openmessage : "Connect previously set");
  // Release leaves no mesh behind, so an owned one found here was set while the frame was not
  // open. A lent mesh is merely replaced. Passing NULL withdraws an earlier loan.
  if (f->connect && !f->connectlent) vis_ConnectEnd(f->connect);
  f->connect = mesh;
  f->connectlent = mesh != nullptr;
}

void vdm_LibFrameGetConnect(vdm_LibFrame* f, vis_Connect** mesh)
{
  *mesh = f->current->connect;
}

void vdm_LibFrameSetMesh(vdm_LibFrame* f, vis_Connect* mesh)
{
  // Setting the same mesh again must not end it, hence the comparison. The frame owns whatever is
  // passed, so handing over the lent mesh itself would make Release end it.
  if (f->connect && !f->connectlent && f->connect != mesh) vis_ConnectEnd(f->connect);
  f->connect = mesh;
  f->connectlent = 0;
}

// The counts come from the current level, but a refusal is stored in f, where the caller's
// vdm_LibFrameError looks first. A refused type leaves count untouched.
void vdm_LibFrameGetNumEntities(vdm_LibFrame* f, const char* fn, int enttype, int* count)
{
  if (enttype == 1)
    *count = f->current->numnode;
  else if (enttype == 4)
    *count = f->current->numelem;
  else
    vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "entitytype= %d", enttype);
}

void vdm_LibFrameGetInteger(vdm_LibFrame* f, const char* fn, int type, int* value)
{
  if (type != 1) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  *value = f->current->phase;
}

void vdm_LibFrameGetString(vdm_LibFrame* f, const char* fn, int type, char* text)
{
  if (type != 2) return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  vdm_LibFrame* c = f->current;
  // The deferred number is formatted on the first read and stored as whole text, which clears the
  // label, so later reads just copy. The separate buffer is needed because c->text is both source
  // and target.
  if (c->textlabel) {
    char whole[VDM_LIBFRAME_TEXT];
    vsy_CFormatString(whole, sizeof whole, "%s%s%e", c->text, c->textlabel, c->textvalue);
    vdm_LibFrameSetText(c, whole);
  }
  const char* held = c->text;
  const size_t n = FrameTextCut(held, VDM_LIBFRAME_TEXT - 1);
  std::memcpy(text, held, n);
  text[n] = 0;
}

void vdm_LibFrameSetText(vdm_LibFrame* f, const char* text)
{
  const size_t n = text ? FrameTextCut(text, VDM_LIBFRAME_TEXT - 1) : 0;
  if (n) std::memcpy(f->text, text, n);
  f->text[n] = 0;
  // A label left from an earlier text would append its old number to this one at the next read.
  f->textlabel = nullptr;
}

void vdm_LibFrameSetTextReal(vdm_LibFrame* f, const char* text, const char* label, double value)
{
  // Deferred only when the whole text fits: the number then never meets the cut. "%e" of a
  // double takes at most 14 bytes beside its exponent's digits (at most 3).
  const size_t n = text ? std::strlen(text) : 0, l = label ? std::strlen(label) : 0;
  // Up to 61 characters of text and label are deferred (61 + 18 = 79); from 62 on the text is
  // formatted and cut now. Infinities and NaN are formatted at once too.
  if (!label || n + l + 18 > VDM_LIBFRAME_TEXT - 1 || !std::isfinite(value)) {
    char whole[VDM_LIBFRAME_TEXT];
    vsy_CFormatString(whole, sizeof whole, "%s%s%e", text ? text : "", label ? label : "", value);
    return vdm_LibFrameSetText(f, whole);
  }
  // SetText clears the label, so label and value have to be set after it.
  vdm_LibFrameSetText(f, text);
  f->textlabel = label;
  f->textvalue = value;
}

int vdm_LibFrameError(vdm_LibFrame* f)
{
  int code = f->ierr;
  f->ierr = 0;
  if (f->nests)
    EachNestedFrame(f, [&](vdm_LibFrame* n) {
      // The walk goes on after a code is found, so that every nested frame is cleared. With own
      // code 0 and nested codes 0, 12 and 8, the result is 12 and the next call returns 0.
      const int c = vdm_LibFrameError(n);
      if (!code) code = c;
    });
  return code;
}

void vdm_LibFrameGetLibrary(vdm_LibFrame* f, vdm_Library** library)
{
  *library = FrameDirectory(f->current);
}

void vdm_LibFrameGetAttVal(vdm_LibFrame* f, int idst, int iatt, void* value)
{
  // Without a directory value is left as it was; the two Inq functions below treat their outputs
  // the same way.
  if (vdm_Library* dir = FrameDirectory(f->current)) vdm_LibraryGetAttVal(dir, idst, iatt, value);
}

void vdm_LibFrameGetNumDatasets(vdm_LibFrame* f, int* count)
{
  *count = FrameDatasetCount(f->current);
}

void vdm_LibFrameGetNumAttributes(vdm_LibFrame* f, int idst, int* count)
{
  vdm_Library* dir = FrameDirectory(f->current);
  if (dir)
    vdm_LibraryGetNumAttributes(dir, idst, count);
  else
    *count = 0;
}

void vdm_LibFrameInqDataset(vdm_LibFrame* f, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type)
{
  if (vdm_Library* dir = FrameDirectory(f->current))
    vdm_LibraryInqDataset(dir, idst, name, lrec, nrow, ncol, type);
}

void vdm_LibFrameInqAttribute(vdm_LibFrame* f, int idst, int iatt, char* name, int* length,
                              int* type)
{
  if (vdm_Library* dir = FrameDirectory(f->current))
    vdm_LibraryInqAttribute(dir, idst, iatt, name, length, type);
}

int vdm_LibFrameOpenDomain(vdm_LibFrame* f, const char* fn, int idomain)
{
  if (idomain >= 1) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Multiple domains not supported");
    return 0;
  }
  f->phase = 1;
  vdm_LibFrameSetText(f, "");
  return 1;
}

int vdm_LibFrameOpenBegin(vdm_LibFrame* f, const char* fn, int idomain, const char* path, int type,
                          const int* types, int ntypes)
{
  // This step precedes the open test, so an Open refused because the library is already open has
  // still reset phase and text.
  if (!vdm_LibFrameOpenDomain(f, fn, idomain)) return 0;
  if (f->open) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
    return 0;
  }
  // The directory is defined before the type is checked, so after a refused type it carries the
  // new path and type although the frame stays closed.
  if (type > 0 && FrameDirectory(f)) vdm_LibraryDef(FrameDirectory(f), path, type);
  for (int i = 0; i < ntypes; ++i)
    if (types[i] == type) return 1;
  vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  return 0;
}

int vdm_LibFrameProgress(vdm_LibFrame* f)
{
  // The function runs before the test, so an interrupt it requests takes effect at this very
  // point. Clearing the request keeps it from stopping the next read as well.
  if (f->progress) f->progress(f->self, f->progressdata);
  if (!f->interrupt) return 0;
  f->interrupt = 0;
  return 1;
}

int vdm_LibFrameReadDataset(vdm_LibFrame* f, const char* fn, int idst, void* data)
{
  vdm_LibFrame* c = f->current;
  if (idst < 0 || idst >= FrameDatasetCount(c)) {
    vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
    return 0;
  }
  // With 5 own datasets the offset is 5: index 4 returns 1 for the library to read, index 5 is
  // forwarded. The index is passed on unshifted, as the list was given the same offset.
  if (!c->append || idst < c->appendoffset) return 1;
  vdm_LibAppendReadDataset(c->append, idst, data);
  if (const int code = vdm_LibAppendError(c->append))
    vdm_LibFrameFailInt(f, fn, code, "idst= %d", idst);
  return 0;
}

void vdm_LibFrameClearData(vdm_LibFrame* f, int idst, void* data)
{
  vdm_Dataset* ds = nullptr;
  if (vdm_Library* dir = FrameDirectory(f->current)) vdm_LibraryGetDataset(dir, idst, &ds);
  if (!ds) return;
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  // The fill value follows mode 1 of f, not of the current level. The length comes from the
  // dataset's header, so data must have room for the whole record.
  vdm_DatasetDataInit(data, lrec, type, f->mode1 != 0);
}

int vdm_LibFrameReadDatasetCols(vdm_LibFrame* f, const char* fn, int idst, int nids, const int* ids,
                                void* data, int64_t* positions, int setpositions)
{
  vdm_LibFrame* c = f->current;
  if (idst < 0 || idst >= FrameDatasetCount(c)) {
    vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
    return 0;
  }
  // Set before the forward, so that a position written by the appended library is not overwritten.
  if (setpositions) positions[0] = -2;
  if (!c->append || idst < c->appendoffset) return 1;
  vdm_LibAppendReadDatasetCols(c->append, idst, nids, ids, data, positions);
  if (const int code = vdm_LibAppendError(c->append))
    vdm_LibFrameFailInt(f, fn, code, "idst= %d", idst);
  return 0;
}

void vdm_LibFrameAppend(vdm_LibFrame* f, const char* fn, const char* path, int type,
                        vis_Connect* mesh, int settings)
{
  if (!vdm_LibFrameIsOpen(f, fn)) return;
  vdm_Library* dir = FrameDirectory(f);
  if (!f->append) {
    f->append = vdm_LibAppendBegin();
    if (!f->append) return vdm_LibFrameFailText(f, fn, SYS_ERROR_MEMORY, "filename= %s", path);
    // Taken once, before the first header is copied, since the count later includes appended
    // datasets. If 5 own datasets are joined by 3 from a first file, the directory holds 8 but the
    // offset stays 5. The library must therefore have entered all its own datasets before the
    // first Append.
    f->appendoffset = FrameDatasetCount(f);
    vdm_LibAppendSetOffset(f->append, f->appendoffset);
    vdm_LibAppendSetMode(f->append, 1, f->mode1);
    if (settings) vdm_LibAppendSetStatus(f->append, int(f->flags));
  }
  // Handed over on every call, unlike mode 1 and the flags, so that each file can be appended with
  // its own id offsets.
  if (settings)
    vdm_LibAppendSetFunction(f->append, f->idrule, f->idoffset[0], f->idoffset[1], f->idoffset[2]);
  vdm_LibAppendAdd(f->append, mesh, dir, path, type);
  if (const int code = vdm_LibAppendError(f->append))
    vdm_LibFrameFailText(f, fn, code, "filename= %s", path);
}

void vdm_LibFrameLibDataset(vdm_LibFrame* f, const char* fn, int oper, int idst)
{
  vdm_LibFrame* c = f->current;
  switch (oper) {
    case 1: {
      if (idst < 0 || idst >= FrameDatasetCount(c))
        return vdm_LibFrameFailInt(f, fn, SYS_ERROR_VALUE, "idst= %d", idst);
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(FrameDirectory(c), idst, &ds);
      void* nested = nullptr;
      if (ds) vdm_DatasetGetLibPtr(ds, &nested);
      if (!nested) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Dataset is not library");
      auto* n = static_cast<vdm_LibFrame*>(nested);
      // The way back is recorded on entry. Only f->current moves; the nested frame's own current
      // pointer is left alone.
      n->parent = c;
      f->current = n;
      return;
    }
    case 2:
      // The top frame has no parent, so going up from there does nothing: after entering two
      // levels, a third step up stays at the top.
      if (c->parent) f->current = c->parent;
      return;
    case 3:
      f->current = f;
      return;
    default:
      return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "oper= %d", oper);
  }
}

// Goes one level deep and does not look at the nests flag; fn has to call it again on the nested
// frame to reach deeper levels.
void vdm_LibFrameForNested(vdm_LibFrame* f, void (*fn)(vdm_LibFrame* nested, void* data),
                           void* data)
{
  EachNestedFrame(f, [&](vdm_LibFrame* n) { fn(n, data); });
}

}  // extern "C"

namespace {

// One row per library, one letter per slot 1..33: o own, e empty, z answers
// 0 or NULL, a appended files only, - stays NULL.
struct FrameBindingRow {
  int libtype;
  // Must hold exactly 33 letters, because the lookup indexes it with slot - 1 and tests only the
  // slot number.
  const char* slots;
};

constexpr FrameBindingRow kFrameBinding[] = {
    {27, "oooo-oo-o-o-oo--o-oo--oooo-ooz---"},  // Marc
    {37, "oooo-oo-o-o-oo--e-o---oooo-ooz---"},  // FEMAP
    {7, "oooo-oo-o-o-oo--o-oo--oooo-ooz---"},   // LS-DYNA
    {15, "oooo-oo-a-o-ooeeo-oe--oooo-ooz--a"},  // DSY
    {1, "ooooooooooo-oo--oozoooooooooozeea"},   // native
    {55, "oeoooooooeo-oo--oezoooooooooozee-"},  // memory
    {49, "oooo-oo-o-o-oo--oeoe--oooo-ooz--o"},  // PERMAS
    {23, "oooo-oo-o-o-oooooooe--oooo-ooz---"},  // Tecplot
    {29, "oooo-oo-a-o-oo--oooe--oooo-ooz---"},  // STAR-CCM+
    {3, "oooo-oo-o-o-oo--oooe--oooo-ooz---"},   // PLOT3D
    {4, "oooo-oo-o-o-ooooooo---oooo-ooz---"},   // Patran
};

}  // namespace

// For type 15 and slot 9 the letter at index 8 is 'a', which gives VDM_SLOT_APPEND; type 27 has
// 'o' there and gives VDM_SLOT_OWN. An unknown type answers -1, distinct from VDM_SLOT_NONE, which
// is 0.
extern "C" int vdm_LibFrameSlotKind(int libtype, int slot)
{
  if (slot < 1 || slot > 33) return -1;
  for (const FrameBindingRow& row : kFrameBinding) {
    if (row.libtype != libtype) continue;
    switch (row.slots[slot - 1]) {
      case 'o':
        return VDM_SLOT_OWN;
      case 'e':
        return VDM_SLOT_EMPTY;
      case 'z':
        return VDM_SLOT_ZERO;
      case 'a':
        return VDM_SLOT_APPEND;
      default:
        return VDM_SLOT_NONE;
    }
  }
  return -1;
}
