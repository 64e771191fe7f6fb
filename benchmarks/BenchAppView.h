#pragma once
// What the benchmarks of the application's views share: the application, started once on
// the offscreen platform, and a block of cells^3 hexahedra (one state) generated into a
// view case and drawn once in a view of the given size on an off-screen context.
#include <cstdlib>

#include "BenchFrameSession.h"
#include "BenchHexBlock.h"
#include "KxArray.h"
#include "KxFrameGenerator.h"
#include "MqAPIViewWidget.h"
#include "MqApplication.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace benchview {

inline MqApplication* Application()
{
  static MqApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char name[] = "PyxQuarn";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    auto* app = new MqApplication(argc, argv);
    app->Init();
    return app;
  }();
  return application;
}

class HexBlockView {
 public:
  HexBlockView(int cells, int width, int height)
      : viewCase(MqViewCase::Create(1)),
        session(new benchhex::HexBlockReader(cells), u"block", viewCase),
        widget(nullptr, "bench")
  {
    KxFrameSet* frameSet = session.FrameSet();
    if (!frameSet) return;
    frameSet->GetFrameGenerator()->SetStateIDs(KxIntArray(1));
    if (!frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr)) return;
    if (!view.SetViewCase(viewCase)) return;
    widget.resize(width, height);
    if (!widget.CreateOffscreenContext() || !widget.SetView(&view)) return;
    view.SetViewport(0, 0, width, height);
    view.FitToView(false);
    view.Draw(false, false);
    ready = view.GetCurrentFrame() != nullptr;
  }
  ~HexBlockView()
  {
    widget.SetView(nullptr);
    view.SetViewCase(nullptr);
  }
  HexBlockView(const HexBlockView&) = delete;
  HexBlockView& operator=(const HexBlockView&) = delete;

  MqViewCase* viewCase;
  benchsession::FrameSession session;
  MqView view;
  MqAPIViewWidget widget;
  bool ready = false;
};

}  // namespace benchview
