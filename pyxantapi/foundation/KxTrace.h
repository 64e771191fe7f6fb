#pragma once
// Diagnostic output of the library: the trace channel (console and the trace file
// "APItrace.txt" in the current folder), the console-only report block, a scoped
// function tracer and a debug timer. All writers share one recursive lock, so lines
// from different threads never interleave and a writer may call another.
//
// Formats are the library's own (narrow text, wide rules: "%s" takes wide text) and come
// from code; texts passed as KxString are written literally.
#include "KxString.h"

class KxTimer;

// One trace line: console and trace file, then a line end.
void KxTraceMessage(const char* format, ...);
void KxTraceText(const KxString& text);
// The same without the line end, to build one line from pieces.
void KxTraceWrite(const char* format, ...);
void KxTraceWriteText(const KxString& text);
// One line of an object's Dump().
void KxDumpMessage(const char* format, ...);
// "<file name of path>: <line, width 5>  <text>" as a trace line.
void KxTraceSourceLine(const KxString& path, int line, const KxString& text);
// A formatted line to the console only.
void KxConsolePrint(const char16_t* format, ...);
// The report block ("DEBUG ERROR", "ALLOC ERROR", "ERROR") to the console only, while
// the library's debug switch is on.
void KxDebugReport(const KxString& title, const KxString& text);

// The trace file; an empty name means no file. Changing it after the first line makes
// later lines append to the new file without a header.
void KxAPISetTraceFileName(const KxString& name);
KxString KxAPIGetTraceFileName();
void KxAPISetDebugTiming(bool on);
bool KxAPIGetDebugTiming();

// Prints "Entering <name>" on construction and "Leaving <name>" (with the time spent
// when timed) on destruction, indented one space per nesting level. Not thread-safe:
// use on one thread.
class KxTraceFunction {
 public:
  KxTraceFunction(const KxString& name, bool timed = false);
  virtual ~KxTraceFunction();
  KxTraceFunction(const KxTraceFunction&) = delete;
  KxTraceFunction& operator=(const KxTraceFunction&) = delete;

 private:
  KxString m_name;
  KxTimer* m_timer;  // null when untimed
  int m_depth;
};

// Prints labelled elapsed times as trace lines while debug timing is on; created while
// it is off, the timer holds nothing and stays silent (Print still prints).
class KxDebugTimer {
 public:
  explicit KxDebugTimer(const char* label = nullptr);
  ~KxDebugTimer();
  KxDebugTimer(const KxDebugTimer&) = delete;
  KxDebugTimer& operator=(const KxDebugTimer&) = delete;

  void Start(const char* text = nullptr);
  void StartLap(const char* text = nullptr);
  void PrintElapsedSeconds(const char* text);
  void PrintElapsedMs(const char* text);
  void PrintLapSeconds(const char* text, bool restartLap = false);
  void PrintLapMs(const char* text, bool restartLap = false);
  void Print(const char* format, ...);

 private:
  void PrintLine(const KxString& text);

  KxTimer* m_timer = nullptr;
  KxString* m_label = nullptr;
  int m_counter = 0;
};
