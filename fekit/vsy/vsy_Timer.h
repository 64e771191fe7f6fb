#pragma once
/* vsy_Timer: named stopwatches measuring processor time in user and system
 * mode (hundredths of a second) and elapsed wall-clock time (whole seconds)
 * over repeated start/stop runs.
 *
 * With trace on (parameter 1) every call first prints its name and the timer
 * name ("TimerStart %s") to the kit print stream, where vsy_TimerPrint writes
 * too. Failures store their code (vsy_TimerError reads and clears it) and
 * report under the function's name; the other timers are untouched:
 *   Begin        4 "Creation Failure" under "Timer", NULL
 *   SetParami    2 "type= %d"
 *   Start        8 "Timer running" (the first start time is kept)
 *   Stop         8 "Timer non-existent", 8 "Timer not running"
 *   Eval         8 "Timer non-existant"
 *   Init, Start  4 "" when memory for a new timer runs out; nothing created
 * vsy_TimerEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Timer vsy_Timer;

vsy_Timer* vsy_TimerBegin(void);
void vsy_TimerEnd(vsy_Timer* t);
int vsy_TimerError(vsy_Timer* t);
/* Removes every timer, then sizes the table for n. */
void vsy_TimerDef(vsy_Timer* t, int n);
/* The table's high-water mark. */
void vsy_TimerInq(vsy_Timer* t, int* n);
void vsy_TimerSetParami(vsy_Timer* t, int type, int value);
/* Creates the timer when absent; count, running and totals become 0. */
void vsy_TimerInit(vsy_Timer* t, const char* name);
void vsy_TimerStart(vsy_Timer* t, const char* name);
void vsy_TimerStop(vsy_Timer* t, const char* name);
/* Stored totals, plus the current run of a running timer. */
void vsy_TimerEval(vsy_Timer* t, const char* name, int* count, int* running, float* cpu, float* sys,
                   float* elapsed);
void vsy_TimerRemove(vsy_Timer* t, const char* name);
void vsy_TimerClear(vsy_Timer* t);
void vsy_TimerInitIter(vsy_Timer* t);
/* The next timer name; NULL at the end. */
void vsy_TimerNextIter(vsy_Timer* t, const char** name);
void vsy_TimerPrint(vsy_Timer* t);

#ifdef __cplusplus
}
#endif
