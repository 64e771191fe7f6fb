#pragma once
// The clock of the view animations. An armed timer runs on a thread of its own and on
// expiry does nothing but post message 5290 to the receiving window through the post
// hook the GUI layer installs; the animation work then runs on the GUI thread. The
// operations are virtual so that an application can drive the same calls from its own
// toolkit timer.
#include <cstdint>

#include "KxObject.h"
#include "KxRenderTypes.h"

class KxPyxantAPIInstance;
struct KxTimerControlThread_p;

// The message an expiry posts, with both parameters 0.
constexpr unsigned int KX_TIMER_MESSAGE = 5290;

// Posts a message to a window's event loop; it must only queue the message, as it runs
// on the timer's thread. Without a hook an expiry posts nothing.
typedef void (*KxTimerPostHook)(KxWindowHandle window, unsigned int message);
void KxSetTimerPostHook(KxTimerPostHook hook);
KxTimerPostHook KxGetTimerPostHook();

class KxTimerControl : public KxObject {
 public:
  // The instance is not kept. Delay 20 ms and resolution 10 ms, or the clock's minimum
  // period when that is larger.
  explicit KxTimerControl(KxPyxantAPIInstance* instance = nullptr);
  // Stops an armed timer.
  ~KxTimerControl() override;

  virtual void SetWindow(KxWindowHandle window);
  // A value below the minimum period stores the minimum and gives false.
  virtual bool SetDelay(uint32_t ms);
  // One-shot timer; false without a window. An armed timer is stopped first.
  virtual bool Start();
  virtual bool StartPeriodic();
  // True when nothing is armed or the timer was stopped.
  virtual bool Stop();
  virtual bool SetResolution(uint32_t ms);

  KxWindowHandle GetWindow() const { return m_window; }
  uint32_t GetDelay() const { return m_delay; }
  uint32_t GetResolution() const { return m_resolution; }
  // Non-zero while a timer has been started and not stopped (a one-shot timer keeps its
  // ID after it expired, until the next Start or Stop).
  uint32_t GetTimerID() const { return m_timerID; }

  // The smallest period the timer device offers, in milliseconds: 1 unless a test
  // sets another (0 restores 1) to see delays raised to it.
  static uint32_t GetMinimumPeriod();
  static void SetMinimumPeriod(uint32_t ms);

 private:
  bool StartTimer(bool periodic);

  uint32_t m_timerID = 0;
  KxWindowHandle m_window = nullptr;
  uint32_t m_delay;
  uint32_t m_resolution;
  KxTimerControlThread_p* m_thread = nullptr;
};
