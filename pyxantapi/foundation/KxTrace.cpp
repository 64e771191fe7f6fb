#include "KxTrace.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "KxFormatArgs_p.h"
#include "KxObject.h"
#include "KxTimer.h"
#include "KxTrace_p.h"
#include "KxUtf8_p.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"

namespace {

// Created on first use and never destroyed, so that objects tracing from their static
// destructors at exit still find the lock and the state.
std::recursive_mutex& TraceLock()
{
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

struct TraceState {
  KxString fileName{"APItrace.txt"};
  bool firstLine = true;
  int consoleState = 0;  // 0 not yet asked, 1 available, -1 not available
  int depth = 0;
  bool debugTiming = false;
};

TraceState& State()
{
  static TraceState* state = new TraceState;
  return *state;
}

// Writes to the console when one can be had; asks once per process.
void ConsoleOut(const std::string& utf8)
{
  TraceState& st = State();
  if (st.consoleState == 0) st.consoleState = platform::ConsoleAvailable() ? 1 : -1;
  if (st.consoleState > 0) platform::ConsoleWrite(utf8);
}

FILE* OpenTraceFile()
{
  TraceState& st = State();
  if (st.fileName.IsEmpty()) {
    st.firstLine = false;
    return nullptr;
  }
  std::string name = KxUtf8(st.fileName);
  bool first = st.firstLine;
  st.firstLine = false;
  if (!first) return platform::OpenFile(name, "a");
  FILE* f = platform::OpenFile(name, "w");
  if (!f) return nullptr;
  platform::WallTime t = platform::LocalTime();
  std::fprintf(f,
               "Trace file from PyxantAPI\n-----------------------\n\n"
               "File generated : %d/%d/%d %d:%d:%d.%03d\n\n"
               "Trace output:\n-------------\n\n",
               t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
  return f;
}

// The trace channel: console and trace file, the text written literally.
void TraceOut(const KxString& text, bool lineEnd)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  FILE* f = OpenTraceFile();
  std::string utf8 = KxUtf8(text);
  if (lineEnd) utf8 += '\n';
  ConsoleOut(utf8);
  if (f) {
    // Reopened and closed for every line, so a crash loses nothing already traced.
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
  }
}

KxString FileNameOf(const KxString& path)
{
  int n = path.GetLength();
  int start = 0;
  for (int i = 0; i < n; ++i)
    if (path[i] == u'/' || path[i] == u'\\') start = i + 1;
  return path.Mid(start);
}

}  // namespace

void KxTraceResetFirstLine()
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  State().firstLine = true;
}

void KxTraceMessage(const char* format, ...)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  KX_FORMAT_VARARGS(text, format);
  TraceOut(text, true);
}

void KxTraceText(const KxString& text)
{
  TraceOut(text, true);
}

void KxTraceWrite(const char* format, ...)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  KX_FORMAT_VARARGS(text, format);
  TraceOut(text, false);
}

void KxTraceWriteText(const KxString& text)
{
  TraceOut(text, false);
}

void KxDumpMessage(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  TraceOut(text, true);
}

void KxTraceSourceLine(const KxString& path, int line, const KxString& text)
{
  KxString name = FileNameOf(path);
  TraceOut(KxString::Formatted("%s: %5d  %s", ~name, line, ~text), true);
}

void KxConsolePrint(const char16_t* format, ...)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  KX_FORMAT_VARARGS(text, format);
  std::string utf8 = KxUtf8(text);
  utf8 += '\n';
  ConsoleOut(utf8);
}

void KxDebugReport(const KxString& title, const KxString& text)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  if (!KxIsDebugMode()) return;
  KxString block = KxString::Formatted(
      "\n-------------------------------------------------------------------------------\n"
      "!!!%s  message : \n%s\n\n",
      ~title, ~text);
  std::string utf8 = KxUtf8(block);
  utf8 += '\n';
  ConsoleOut(utf8);
}

void KxAPISetTraceFileName(const KxString& name)
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  State().fileName = name;
}

KxString KxAPIGetTraceFileName()
{
  std::lock_guard<std::recursive_mutex> guard(TraceLock());
  return State().fileName;
}

void KxAPISetDebugTiming(bool on)
{
  State().debugTiming = on;
}

bool KxAPIGetDebugTiming()
{
  return State().debugTiming;
}

// ---------------------------------------------------------------------------------------
// KxTraceFunction

KxTraceFunction::KxTraceFunction(const KxString& name, bool timed)
    : m_name(name), m_timer(nullptr), m_depth(State().depth++)
{
  // Without a timer the tracer still works, untimed.
  if (timed) m_timer = new (std::nothrow) KxTimer(true, true);
  KxString line(u"");
  line.Pad(m_depth, u' ', true, false);
  line += KxString::Formatted("Entering %s", ~m_name);
  KxTraceText(line);
}

KxTraceFunction::~KxTraceFunction()
{
  KxString line(u"");
  line.Pad(m_depth, u' ', true, false);
  if (m_timer) {
    line += KxString::Formatted("Leaving %s (time spent: %d ms)", ~m_name,
                                static_cast<int>(m_timer->GetElapsed()));
    delete m_timer;
  } else {
    line += KxString::Formatted("Leaving %s", ~m_name);
  }
  KxTraceText(line);
  --State().depth;
}

// ---------------------------------------------------------------------------------------
// KxDebugTimer

KxDebugTimer::KxDebugTimer(const char* label)
{
  if (!State().debugTiming) return;
  if (label) m_label = new (std::nothrow) KxString(label);
  m_timer = new (std::nothrow) KxTimer(true, true);
}

KxDebugTimer::~KxDebugTimer()
{
  delete m_label;
  delete m_timer;
}

void KxDebugTimer::PrintLine(const KxString& text)
{
  KxString line = KxString::Formatted("%d", m_counter);
  if (m_label) {
    line += u": ";
    line += *m_label;
  }
  if (!text.IsNull()) {
    line += u": ";
    line += text;
  }
  KxTraceText(line);
  ++m_counter;
}

void KxDebugTimer::Start(const char* text)
{
  if (!State().debugTiming || !m_timer) return;
  m_timer->Start();
  if (text) PrintLine(KxString(text));
}

void KxDebugTimer::StartLap(const char* text)
{
  if (!State().debugTiming || !m_timer) return;
  m_timer->StartLap();
  if (text) PrintLine(KxString(text));
}

void KxDebugTimer::PrintElapsedSeconds(const char* text)
{
  if (!State().debugTiming || !m_timer) return;
  PrintLine(KxString::Formatted("%hs: %fs", text ? text : "", m_timer->GetElapsed() / 1000.0));
}

void KxDebugTimer::PrintElapsedMs(const char* text)
{
  if (!State().debugTiming || !m_timer) return;
  PrintLine(
      KxString::Formatted("%hs: %dms", text ? text : "", static_cast<int>(m_timer->GetElapsed())));
}

void KxDebugTimer::PrintLapSeconds(const char* text, bool restartLap)
{
  if (!State().debugTiming || !m_timer) return;
  unsigned int ms = m_timer->GetLapElapsed(restartLap);
  PrintLine(KxString::Formatted("%hs: %fs", text ? text : "", ms / 1000.0));
}

void KxDebugTimer::PrintLapMs(const char* text, bool restartLap)
{
  if (!State().debugTiming || !m_timer) return;
  unsigned int ms = m_timer->GetLapElapsed(restartLap);
  PrintLine(KxString::Formatted("%hs: %dms", text ? text : "", static_cast<int>(ms)));
}

void KxDebugTimer::Print(const char* format, ...)
{
  if (!State().debugTiming) return;
  KX_FORMAT_VARARGS(text, format);
  PrintLine(text);
}
