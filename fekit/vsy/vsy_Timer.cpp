/*
 * Keeps named stopwatches in a dictionary that maps each name to a heap-allocated Entry. Start
 * samples the processor and wall clocks into the entry, and Stop adds the differences to its
 * running totals, so one timer accumulates over many runs. Eval reads the totals and adds the
 * unfinished run without ending it. Init and Start create a missing timer, whereas Stop and Eval
 * report one as an error. Print walks the same dictionary iterator that callers use.
 */
#include "vsy/vsy_Timer.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_MachInfo.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <ctime>

struct vsy_Timer {
  int ierr;
  // Name to Entry pointer; the entries are allocated in FindOrCreate and belong to this record, so
  // whatever drops one from the table must also free it.
  vsy_Dictionary* timers;
  int trace;
};

namespace {

struct Entry {
  // Completed runs only; a run in progress is added by Stop.
  int count;
  int running;
  // Clock readings at the last Start, meaningful only while running is 1.
  float cpu0, sys0;
  float cpu, sys;
  int64_t wall0;
  float elapsed;
};

// Only the calls that take a timer name, and Clear, come through here; Def, SetParami and the
// iterator calls print nothing.
void Trace(vsy_Timer* t, const char* what, const char* name)
{
  if (!t->trace) return;
  if (name)
    vsy_CFormatPrint(vsy_GetPrintFile(), "%s %s\n", what, name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), "%s\n", what);
}

Entry* Find(vsy_Timer* t, const char* name)
{
  void* e = nullptr;
  vsy_DictionaryLookup(t->timers, name, &e);
  return static_cast<Entry*>(e);
}

Entry* FindOrCreate(vsy_Timer* t, const char* name, const char* fn)
{
  if (Entry* e = Find(t, name)) return e;
  auto* e = static_cast<Entry*>(vsy_Malloc(sizeof(Entry)));
  if (!e) {
    vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  *e = Entry{};
  vsy_DictionaryInsert(t->timers, name, e);
  // The table did not take the entry, so nothing else points to it and it must be freed here.
  if (vsy_DictionaryError(t->timers)) {
    vsy_Free(e);
    vsy_record::report(t, fn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  return e;
}

void Now(float* cpu, float* sys)
{
  int st;
  vsy_MachInfoCPUTime(&st, cpu, sys);
}

void FreeAll(vsy_Timer* t)
{
  // Entries go first: once the table is cleared their pointers can no longer be reached.
  vsy_DictionaryForEach(t->timers, vsy_Free);
  vsy_DictionaryClear(t->timers);
}

}  // namespace

extern "C" {

vsy_Timer* vsy_TimerBegin(void)
{
  auto* t = static_cast<vsy_Timer*>(vsy_Malloc(sizeof(vsy_Timer)));
  vsy_Dictionary* d = t ? vsy_DictionaryBegin() : nullptr;
  // One test covers both failures, since d is also null when the record itself could not be
  // allocated.
  if (!d) {
    vsy_Free(t);
    vsy_ErrorReport("Timer", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  t->ierr = 0;
  t->trace = 0;
  t->timers = d;
  vsy_DictionaryDef(d, 10);
  return t;
}

void vsy_TimerEnd(vsy_Timer* t)
{
  if (!t) return;
  // Clear may print a trace line and uses the dictionary, so it must run while the record is still
  // whole.
  vsy_TimerClear(t);
  vsy_DictionaryEnd(t->timers);
  vsy_Free(t);
}

int vsy_TimerError(vsy_Timer* t)
{
  return vsy_record::takeError(t);
}

void vsy_TimerDef(vsy_Timer* t, int n)
{
  FreeAll(t);
  vsy_DictionaryDef(t->timers, n);
}

void vsy_TimerInq(vsy_Timer* t, int* n)
{
  vsy_DictionaryHighWater(t->timers, n);
}

void vsy_TimerSetParami(vsy_Timer* t, int type, int value)
{
  if (type != 1) {
    vsy_record::reportInt(t, "vsy_TimerSetParami", SYS_ERROR_ENUM, "type= %d", type);
    return;
  }
  // Any nonzero value turns tracing on.
  t->trace = value;
}

void vsy_TimerInit(vsy_Timer* t, const char* name)
{
  Trace(t, "TimerInit", name);
  Entry* e = FindOrCreate(t, name, "vsy_TimerInit");
  if (!e) return;
  e->count = 0;
  // A run in progress is discarded uncounted; a Stop that follows fails until the timer is started
  // again.
  e->running = 0;
  e->cpu = e->sys = e->elapsed = 0;
}

void vsy_TimerStart(vsy_Timer* t, const char* name)
{
  Trace(t, "TimerStart", name);
  Entry* e = FindOrCreate(t, name, "vsy_TimerStart");
  if (!e) return;
  if (e->running) {
    vsy_record::report(t, "vsy_TimerStart", SYS_ERROR_OPERATION, "Timer running");
    return;
  }
  e->running = 1;
  // The clocks are read last, so the trace output and a possible allocation above stay out of the
  // measured run.
  e->wall0 = int64_t(std::time(nullptr));
  Now(&e->cpu0, &e->sys0);
}

void vsy_TimerStop(vsy_Timer* t, const char* name)
{
  Trace(t, "TimerStop", name);
  Entry* e = Find(t, name);
  if (!e) {
    vsy_record::report(t, "vsy_TimerStop", SYS_ERROR_OPERATION, "Timer non-existent");
    return;
  }
  if (!e->running) {
    vsy_record::report(t, "vsy_TimerStop", SYS_ERROR_OPERATION, "Timer not running");
    return;
  }
  float cpu, sys;
  Now(&cpu, &sys);
  e->count += 1;
  e->running = 0;
  // With readings of 120 at Start and 150 at Stop this adds 30; a second run from 200 to 210
  // brings the total to 40 and count to 2.
  e->cpu += cpu - e->cpu0;
  e->sys += sys - e->sys0;
  // Whole seconds are subtracted, so a run from 10.9 to 11.1 counts as 1 and one from 10.1 to 10.9
  // as 0.
  e->elapsed += float(int64_t(std::time(nullptr)) - e->wall0);
}

void vsy_TimerEval(vsy_Timer* t, const char* name, int* count, int* running, float* cpu, float* sys,
                   float* elapsed)
{
  Trace(t, "TimerEval", name);
  Entry* e = Find(t, name);
  // On this path the output arguments are left unwritten.
  if (!e) {
    vsy_record::report(t, "vsy_TimerEval", SYS_ERROR_OPERATION, "Timer non-existant");
    return;
  }
  *count = e->count;
  *running = e->running;
  *cpu = e->cpu;
  *sys = e->sys;
  *elapsed = e->elapsed;
  // Only the outputs change, the entry does not: with 30 stored, a start reading of 200 and 215
  // now, cpu comes out as 45 and the run goes on.
  if (e->running) {
    float c, s;
    Now(&c, &s);
    *cpu += c - e->cpu0;
    *sys += s - e->sys0;
    *elapsed += float(int64_t(std::time(nullptr)) - e->wall0);
  }
}

void vsy_TimerRemove(vsy_Timer* t, const char* name)
{
  Trace(t, "TimerRemove", name);
  Entry* e = Find(t, name);
  // Removing an absent name is not an error.
  if (!e) return;
  vsy_DictionaryRemove(t->timers, name);
  vsy_Free(e);
}

void vsy_TimerClear(vsy_Timer* t)
{
  Trace(t, "TimerClear", nullptr);
  FreeAll(t);
}

void vsy_TimerInitIter(vsy_Timer* t)
{
  vsy_DictionaryInitIter(t->timers);
}

void vsy_TimerNextIter(vsy_Timer* t, const char** name)
{
  void* data;
  vsy_DictionaryNextIter(t->timers, name, &data);
}

void vsy_TimerPrint(vsy_Timer* t)
{
  FILE* out = vsy_GetPrintFile();
  vsy_CFormatPrint(out, "\n Timer Object:\n");
  // This restarts the shared iterator, so printing in the middle of a caller's own iteration loses
  // its place.
  vsy_TimerInitIter(t);
  for (;;) {
    const char* name = nullptr;
    vsy_TimerNextIter(t, &name);
    if (!name) break;
    int count = 0, running = 0;
    float cpu = 0, sys = 0, elapsed = 0;
    vsy_TimerEval(t, name, &count, &running, &cpu, &sys, &elapsed);
    vsy_CFormatPrint(vsy_GetPrintFile(),
                     " name: %s, num= %d, run= %d, cpu= %f, sys= %f, elapsed= %f\n", name, count,
                     running, double(cpu), double(sys), double(elapsed));
  }
}

}  // extern "C"
