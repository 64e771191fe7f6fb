#pragma once
/* Machine information: each function sets status 1 with the answer, or 0 when
 * the answer is not available. Host, user and operating system are taken from
 * the environment first (COMPUTERNAME, USERNAME, OS with PROCESSOR_IDENTIFIER)
 * and otherwise from the system (gethostname, the password database, uname).
 * Dates and times are local and formatted in the C locale. None of these
 * report through vsy_ErrorReport. Texts hold at least 256 characters. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void vsy_MachInfoNumProc(int* status, int* n);
/* Physical memory and memory in use, MiB. */
void vsy_MachInfoMemTotal(int* status, int* mib);
void vsy_MachInfoMemUsed(int* status, int* mib);
void vsy_MachInfoEpsilon(int* status, double* eps);
/* Millions of floating-point operations per processor second. */
void vsy_MachInfoSpeed(int* status, int* mflops);
void vsy_MachInfoOS(int* status, char* text);
void vsy_MachInfoHost(int* status, char* text);
void vsy_MachInfoUser(int* status, char* text);
void vsy_MachInfoEight(int* status, int* value);
void vsy_MachInfoFour(int* status, int* value);
/* 1 when the least significant byte comes first. */
void vsy_MachInfoSwapped(int* status, int* value);
void vsy_MachInfoAvail(int* status);
void vsy_MachInfoNotAvail(int* status);
/* "%d-%b-%y", such as 07-Mar-24 (text of at least 11 characters). */
void vsy_MachInfoDate(int* status, char* text);
void vsy_MachInfoDateNum(int* status, int* day, int* month, int* year);
/* "%H:%M:%S" (text of at least 9 characters). */
void vsy_MachInfoTime(int* status, char* text);
void vsy_MachInfoTimeNum(int* status, int* second, int* minute, int* hour);
/* Processor time of the process in user and system mode, seconds, truncated
 * to hundredths. */
void vsy_MachInfoCPUTime(int* status, float* cpu, float* sys);
/* "%lld" (text of at least 21 characters). */
void vsy_MachInfoInt64Text(int64_t value, char* text);

/* The date and time parts for a given calendar time (seconds since the
 * epoch), in local time; what vsy_MachInfoDate and vsy_MachInfoTime give for
 * "now". */
void vsy_MachInfoDateOf(int64_t when, char* text);
void vsy_MachInfoTimeOf(int64_t when, char* text);

#ifdef __cplusplus
}
#endif
