// A calendar time stamp with its ISO text, and a millisecond stopwatch for time-outs and
// elapsed-time reports.
#ifndef KXTIMER_H
#define KXTIMER_H

class KxString;

class KxTime {
 public:
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;

  // Local time with the flag, otherwise UTC, with the millisecond.
  void SetNow(bool local = true);
  // -1, 0 or 1 over year .. millisecond in that order.
  int Compare(const KxTime& other) const;
  // "YYYY-MM-DDThh:mm:ss" without milliseconds or zone.
  KxString ToISOText() const;
};

// One stopwatch per measurement. The high-resolution mode reads the 32-bit millisecond
// clock, whose differences stay right across its wrap; the low-resolution mode reports
// whole seconds (in milliseconds). Both read elapsed wall time, never CPU time.
class KxTimer {
 public:
  explicit KxTimer(bool start = true, bool highResolution = true);
  ~KxTimer();

  void Start();
  // The lap reading in high-resolution mode, 0 otherwise.
  unsigned int StartLap();
  unsigned int GetElapsed() const;
  unsigned int GetLapElapsed(bool restartLap = false);
  float GetElapsedSeconds() const;
  float GetLapSeconds(bool restartLap = false);
  // Seconds since the start, "%3.3f".
  KxString GetElapsedText() const;
  // "Time used: %dms" as a trace line.
  void PrintElapsed() const;

  // The millisecond clock.
  static unsigned int GetTime();
  static void Sleep(int ms);

 private:
  unsigned int Read() const;

  int m_clockStart = 0;
  int m_clockLap = 0;
  bool m_highResolution;
  unsigned int m_startTime = 0;
  unsigned int m_lapTime = 0;
};

#endif
