#pragma once
// Views for tests: a view that records its drawing into a shared log, a render context on
// a small off-screen surface that records its buffer swaps, and a redraw callback that
// records redraw requests.
#include <string>
#include <vector>

#include "KxRenderContextWin.h"
#include "KxView.h"

namespace viewtest {

typedef std::vector<std::string> Log;

class LoggingContext : public KxRenderContextWin {
 public:
  LoggingContext(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void SwapBuffers(bool finish) override
  {
    m_log->push_back("swap " + m_name);
    KxRenderContextWin::SwapBuffers(finish);
  }

 private:
  Log* m_log;
  std::string m_name;
};

class LoggingCallback : public KxViewRedrawCallback {
 public:
  LoggingCallback(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void Redraw(bool immediate) override
  {
    m_log->push_back((immediate ? "repaint " : "redraw ") + m_name);
  }

 private:
  Log* m_log;
  std::string m_name;
};

// Logs "draw <name>" for every Draw and "destroy <name>" when it goes. With a log and
// withContext, it gets an off-screen render context (owned by the view) that logs its
// swaps, and a redraw callback.
class LoggingView : public KxView {
 public:
  LoggingView(int id, Log* log, bool withContext = false)
      : KxView(id), m_log(log), m_name(std::to_string(id)), m_callback(log, m_name)
  {
    if (!withContext) return;
    LoggingContext* context = new LoggingContext(log, m_name);
    if (context->Create(8, 8, 24, 24))
      SetRenderContext(context);
    else
      delete context;
    SetRedrawCallback(&m_callback);
  }
  ~LoggingView() override
  {
    if (m_log) m_log->push_back("destroy " + m_name);
  }
  bool Draw(bool noSwap, bool interruptible) override
  {
    if (m_log) m_log->push_back("draw " + m_name);
    m_drawCount++;
    (void)noSwap;
    return !(interruptible && m_interrupt);
  }
  // Interruptible drawing reports an interruption.
  void SetInterrupt(bool interrupt) { m_interrupt = interrupt; }

 private:
  Log* m_log;
  std::string m_name;
  LoggingCallback m_callback;
  bool m_interrupt = false;
};

// Logs "destroy frameset <id>" when the last reference goes.
class LoggingFrameSet : public KxFrameSet {
 public:
  LoggingFrameSet(int id, Log* log, int frames = 0) : KxFrameSet(id), m_log(log)
  {
    for (int i = 0; i < frames; i++) AddFrame(new KxFrame(id * 100 + i));
  }

 protected:
  ~LoggingFrameSet() override
  {
    if (m_log) m_log->push_back("destroy frameset " + std::to_string(GetID()));
  }

 private:
  Log* m_log;
};

}  // namespace viewtest
