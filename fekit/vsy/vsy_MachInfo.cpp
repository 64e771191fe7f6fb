/*
 * Answers questions about the machine, the process and the clock by asking the operating system
 * and the C library, and returns results through pointers with a status flag. The system, host and
 * user texts pass through Answer, which cuts them to the buffer size and derives the status from
 * whether there was any text. Calendar calls share Local for the conversion, and the text forms
 * for the current time delegate to those taking a given time. Calls may come in any order; the one
 * thing kept between them is a locale object made on first use.
 */
#include "vsy/vsy_MachInfo.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Timer.h"

#include <locale.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One below the 256 characters a caller provides, which leaves room for the terminator.
constexpr size_t kText = 255;

// Copies at most 255 characters; status 1 when there was a text.
void Answer(int* status, char* text, const std::string& s)
{
  const size_t n = s.size() < kText ? s.size() : kText;
  std::memcpy(text, s.data(), n);
  text[n] = 0;
  *status = s.empty() ? 0 : 1;
}

bool Local(int64_t when, struct tm* tm)
{
  const time_t t = time_t(when);
  return localtime_r(&t, tm) != nullptr;
}

// Month names must not follow the process locale.
void FormatC(const char* fmt, const struct tm* tm, char* text, size_t size)
{
  // Created once and kept for the life of the process. A strftime_l result of 0 leaves the buffer
  // contents undefined, so the text is emptied, and the callers read empty as failure.
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  if (!c || strftime_l(text, size, fmt, tm, c) == 0) text[0] = 0;
}

}  // namespace

extern "C" {

void vsy_MachInfoNumProc(int* status, int* n)
{
  const long v = sysconf(_SC_NPROCESSORS_ONLN);
  *status = v > 0 ? 1 : 0;
  *n = v > 0 ? int(v) : 0;
}

void vsy_MachInfoMemTotal(int* status, int* mib)
{
  // The kernel counts memory in units of mem_unit bytes. The product is taken in 64 bits and
  // shifted by 20 to reach MiB: 8589934592 bytes give 8192.
  struct sysinfo si;
  *status = 0;
  *mib = 0;
  if (sysinfo(&si) != 0) return;
  *mib = int((uint64_t(si.totalram) * si.mem_unit) >> 20);
  *status = 1;
}

void vsy_MachInfoMemUsed(int* status, int* mib)
{
  *status = 0;
  *mib = 0;
  struct sysinfo si;
  if (sysinfo(&si) != 0) return;
  const int total = int((uint64_t(si.totalram) * si.mem_unit) >> 20);
  // Available memory counts the page cache that can be dropped, as the
  // system's own "available" figure does.
  long avail = -1;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f))
      if (vsy_CFormatScan(line, "MemAvailable: %ld kB", &avail) == 1) break;
    std::fclose(f);
  }
  // The file's figure is in kB, so a shift by 10 gives MiB: 2048000 becomes 2000. If it could not
  // be read, avail is still -1 and plain free memory is used, which counts droppable cache as
  // used.
  const int availMib =
      avail >= 0 ? int(avail >> 10) : int((uint64_t(si.freeram) * si.mem_unit) >> 20);
  *mib = total - availMib;
  *status = 1;
}

void vsy_MachInfoEpsilon(int* status, double* eps)
{
  // Halves x until 1 + x rounds to 1, which happens at 2^-53; doubling gives 2^-52, about 2.2e-16.
  // The volatile variables force each result to be stored as a double, so wider registers cannot
  // prolong the loop.
  volatile double x = 1.0;
  volatile double sum = 2.0;
  while (sum != 1.0) {
    x = x / 2.0;
    sum = 1.0 + x;
  }
  *eps = 2.0 * x;
  *status = 1;
}

void vsy_MachInfoSpeed(int* status, int* mflops)
{
  vsy_Timer* t = vsy_TimerBegin();
  *status = 0;
  *mflops = 0;
  if (!t) return;
  vsy_TimerStart(t, "MachInfo");
  // Each loop does eight operations a million times, 16 million in both, so 0.5 processor seconds
  // give 32. Volatile keeps the compiler from removing the work.
  volatile double a = 1, b = 1, c = 1, d = 1;
  for (int i = 0; i < 1000000; ++i) {
    a = a * 1.00000001 * 1.00000001;
    b = b * 1.00000001 * 1.00000001;
    c = c * 1.00000001 * 1.00000001;
    d = d * 1.00000001 * 1.00000001;
  }
  for (int i = 0; i < 1000000; ++i) {
    a = a + 1.1 + 1.1;
    b = b + 1.1 + 1.1;
    c = c + 1.1 + 1.1;
    d = d + 1.1 + 1.1;
  }
  volatile double sum = a + b + c + d;
  (void)sum;
  int count, running;
  float cpu, sys, elapsed;
  vsy_TimerEval(t, "MachInfo", &count, &running, &cpu, &sys, &elapsed);
  vsy_TimerEnd(t);
  if (cpu > 0) {
    *mflops = int(16.0 / cpu);
    *status = 1;
  }
}

void vsy_MachInfoOS(int* status, char* text)
{
  const char* os = std::getenv("OS");
  if (os) {
    std::string s(os);
    const char* proc = std::getenv("PROCESSOR_IDENTIFIER");
    // The processor text is added whole or not at all: name, space and text together must fit 255
    // characters.
    if (proc && s.size() + 1 + std::strlen(proc) <= kText) s += std::string(" ") + proc;
    Answer(status, text, s);
    if (s.empty()) *status = 1;  // set but empty still counts as an answer
    return;
  }
  struct utsname u;
  if (uname(&u) != 0) {
    Answer(status, text, "");
    return;
  }
  Answer(status, text, std::string(u.sysname) + " " + u.machine);
}

void vsy_MachInfoHost(int* status, char* text)
{
  if (const char* h = std::getenv("COMPUTERNAME")) {
    Answer(status, text, h);
    *status = 1;
    return;
  }
  // Zeroed and one byte longer than the size passed on, so a name cut by gethostname is still
  // terminated.
  char host[kText + 1] = {};
  Answer(status, text, gethostname(host, kText) == 0 ? host : "");
}

void vsy_MachInfoUser(int* status, char* text)
{
  if (const char* u = std::getenv("USERNAME")) {
    Answer(status, text, u);
    *status = 1;
    return;
  }
  struct passwd pw, *res = nullptr;
  char buf[4096];
  // The entry's strings live in buf, so the name is copied out before returning. Without an entry
  // for the effective user, USER is tried, and if that is unset the status is 0.
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_name) {
    Answer(status, text, res->pw_name);
    return;
  }
  const char* u = std::getenv("USER");
  Answer(status, text, u ? u : "");
}

void vsy_MachInfoEight(int* status, int* value)
{
  *status = 1;
  *value = 8;
}

void vsy_MachInfoFour(int* status, int* value)
{
  *status = 1;
  *value = 4;
}

void vsy_MachInfoSwapped(int* status, int* value)
{
  vsy_IsLittleEndian(value);
  *status = 1;
}

void vsy_MachInfoAvail(int* status)
{
  *status = 1;
}
void vsy_MachInfoNotAvail(int* status)
{
  *status = 0;
}

void vsy_MachInfoDateOf(int64_t when, char* text)
{
  struct tm tm;
  // Emptied first, so a time that cannot be converted yields an empty text, which vsy_MachInfoDate
  // turns into status 0.
  text[0] = 0;
  if (Local(when, &tm)) FormatC("%d-%b-%y", &tm, text, 11);
}

void vsy_MachInfoTimeOf(int64_t when, char* text)
{
  struct tm tm;
  text[0] = 0;
  if (Local(when, &tm)) FormatC("%H:%M:%S", &tm, text, 9);
}

void vsy_MachInfoDate(int* status, char* text)
{
  vsy_MachInfoDateOf(int64_t(time(nullptr)), text);
  *status = text[0] ? 1 : 0;
}

void vsy_MachInfoDateNum(int* status, int* day, int* month, int* year)
{
  // The C library counts months from 0 and years from 1900: March 2024 arrives as 2 and 124 and
  // leaves as 3 and 2024.
  struct tm tm;
  *status = Local(int64_t(time(nullptr)), &tm) ? 1 : 0;
  *day = *status ? tm.tm_mday : 0;
  *month = *status ? tm.tm_mon + 1 : 0;
  *year = *status ? tm.tm_year + 1900 : 0;
}

void vsy_MachInfoTime(int* status, char* text)
{
  vsy_MachInfoTimeOf(int64_t(time(nullptr)), text);
  *status = text[0] ? 1 : 0;
}

void vsy_MachInfoTimeNum(int* status, int* second, int* minute, int* hour)
{
  struct tm tm;
  *status = Local(int64_t(time(nullptr)), &tm) ? 1 : 0;
  *second = *status ? tm.tm_sec : 0;
  *minute = *status ? tm.tm_min : 0;
  *hour = *status ? tm.tm_hour : 0;
}

void vsy_MachInfoCPUTime(int* status, float* cpu, float* sys)
{
  // Integer division drops the rest of a hundredth: 1 s and 239999 microseconds make 123
  // hundredths, given as 1.23.
  struct rusage ru;
  *cpu = *sys = 0;
  *status = 0;
  if (getrusage(RUSAGE_SELF, &ru) != 0) return;
  // Whole hundredths of a second, as the timers have always counted.
  const int64_t u = (int64_t(ru.ru_utime.tv_sec) * 1000000 + ru.ru_utime.tv_usec) / 10000;
  const int64_t s = (int64_t(ru.ru_stime.tv_sec) * 1000000 + ru.ru_stime.tv_usec) / 10000;
  *cpu = float(double(u) / 100.0);
  *sys = float(double(s) / 100.0);
  *status = 1;
}

void vsy_MachInfoInt64Text(int64_t value, char* text)
{
  // The longest value needs a minus sign, 19 digits and the terminator, 21 characters in all.
  vsy_CFormatString(text, 21, "%lld", (long long)value);
}

}  // extern "C"
