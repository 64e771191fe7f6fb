#include "KxTimerControl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

std::atomic<KxTimerPostHook> g_kxtimer_postHook{nullptr};
std::atomic<uint32_t> g_kxtimer_nextID{0};
std::atomic<uint32_t> g_kxtimer_minimumPeriod{1};

}  // namespace

// One armed timer: a thread that waits for the delay (again and again when periodic)
// unless it is cancelled, and posts the message on each expiry. It holds copies of what
// it needs, so it never reads the control.
struct KxTimerControlThread_p {
  std::mutex mutex;
  std::condition_variable wake;
  bool cancelled = false;
  std::thread thread;

  void Run(KxWindowHandle window, uint32_t delay, bool periodic)
  {
    std::unique_lock<std::mutex> lock(mutex);
    do {
      if (wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return cancelled; }))
        return;
      KxTimerPostHook hook = g_kxtimer_postHook.load();
      if (hook) hook(window, KX_TIMER_MESSAGE);
    } while (periodic);
  }

  void Cancel()
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      cancelled = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};

void KxSetTimerPostHook(KxTimerPostHook hook)
{
  g_kxtimer_postHook.store(hook);
}

KxTimerPostHook KxGetTimerPostHook()
{
  return g_kxtimer_postHook.load();
}

uint32_t KxTimerControl::GetMinimumPeriod()
{
  // The steady clock ticks far below a millisecond; one millisecond is what the
  // interface can express.
  return g_kxtimer_minimumPeriod.load();
}

void KxTimerControl::SetMinimumPeriod(uint32_t ms)
{
  g_kxtimer_minimumPeriod.store(ms > 0 ? ms : 1);
}

KxTimerControl::KxTimerControl(KxPyxantAPIInstance*)
{
  SetClassName("KxTimerControl");
  uint32_t minimum = GetMinimumPeriod();
  m_delay = minimum > 20 ? minimum : 20;
  m_resolution = minimum > 10 ? minimum : 10;
}

KxTimerControl::~KxTimerControl()
{
  if (m_timerID != 0 || m_thread) KxTimerControl::Stop();
}

void KxTimerControl::SetWindow(KxWindowHandle window)
{
  m_window = window;
}

bool KxTimerControl::SetDelay(uint32_t ms)
{
  uint32_t minimum = GetMinimumPeriod();
  m_delay = ms < minimum ? minimum : ms;
  return ms >= minimum;
}

bool KxTimerControl::SetResolution(uint32_t ms)
{
  uint32_t minimum = GetMinimumPeriod();
  m_resolution = ms < minimum ? minimum : ms;
  return ms >= minimum;
}

bool KxTimerControl::Start()
{
  return StartTimer(false);
}

bool KxTimerControl::StartPeriodic()
{
  return StartTimer(true);
}

bool KxTimerControl::StartTimer(bool periodic)
{
  if (!m_window) return false;
  // Through the virtual slot, so that a subclass that keeps its own timer stops it too.
  if (m_timerID != 0 || m_thread) Stop();
  KxTimerControlThread_p* timer = new (std::nothrow) KxTimerControlThread_p();
  if (!timer) return false;
  KxWindowHandle window = m_window;
  uint32_t delay = m_delay;
  try {
    timer->thread =
        std::thread([timer, window, delay, periodic] { timer->Run(window, delay, periodic); });
  } catch (...) {
    // No thread could be started: nothing is armed, as when the system refuses a timer.
    delete timer;
    return false;
  }
  m_thread = timer;
  uint32_t id = g_kxtimer_nextID.fetch_add(1) + 1;
  m_timerID = id != 0 ? id : g_kxtimer_nextID.fetch_add(1) + 1;
  return true;
}

bool KxTimerControl::Stop()
{
  if (m_timerID == 0 && !m_thread) return true;
  if (m_thread) {
    m_thread->Cancel();
    delete m_thread;
    m_thread = nullptr;
  }
  m_timerID = 0;
  return true;
}
