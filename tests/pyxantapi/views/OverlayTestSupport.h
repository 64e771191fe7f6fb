#pragma once
// Helpers of the overlay tests: a recorder of what the view's overlays write (every
// text with its anchor, horizontal alignment and colour as bytes, in drawing order,
// while the recorder lives), and an 800 x 600 view on an off-screen context inside a
// library instance, showing the frame set generated from the pxfem fixture (one model,
// three states, a fringe result).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxBitmapFont.h"
#include "KxDisplayManager.h"
#include "KxDrawContext.h"
#include "KxOverlayText.h"
#include "KxPyxantAPIInstance.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "pyxantapi/FontTestSupport.h"
#include "pyxantapi/TextTestSupport.h"
#include "pyxantapi/frames/FrameGeneratorTestSupport.h"

namespace overlaytest {

class TextLog : public KxOverlayTextRecorder {
 public:
  struct Entry {
    std::string text;
    float x, y;
    int hAlign;
    unsigned char rgb[3];
  };
  TextLog() { KxSetOverlayTextRecorder(this); }
  ~TextLog() override { KxSetOverlayTextRecorder(nullptr); }
  TextLog(const TextLog&) = delete;
  TextLog& operator=(const TextLog&) = delete;
  void OnOverlayText(const KxString& text, float x, float y, int hAlign, int,
                     const float* rgb) override
  {
    Entry e{Narrow(text), x, y, hAlign, {}};
    for (int i = 0; i < 3; i++) e.rgb[i] = (unsigned char)(rgb[i] * 255.0f + 0.5f);
    entries.push_back(e);
  }
  // The first entry with exactly this text; null when none.
  const Entry* Find(const std::string& text) const
  {
    for (const Entry& e : entries)
      if (e.text == text) return &e;
    return nullptr;
  }
  // The first entry whose text starts with the prefix; null when none.
  const Entry* FindPrefix(const std::string& prefix) const
  {
    for (const Entry& e : entries)
      if (e.text.compare(0, prefix.size(), prefix) == 0) return &e;
    return nullptr;
  }

  std::vector<Entry> entries;
};

class GeneratedView : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(instance.Init());
    KxDisplayManager* display = instance.GetDisplayManager();
    ASSERT_NE(nullptr, display);
    manager = display->GetViewManager();
    ASSERT_NE(nullptr, manager);
    view = new KxView(1);
    ASSERT_GE(manager->AddView(view), 0);
    context = new KxRenderContextWin;
    ASSERT_TRUE(context->Create(800, 600, 24, 24));
    view->SetRenderContext(context);
    view->SetViewport(0, 0, 800, 600);
    dc = view->GetDrawContext();
    ASSERT_TRUE(dc->MakeCurrent());
    dc->SetViewport(0, 0, 800, 600, 1);

    database = session.Open();
    ASSERT_NE(nullptr, database);
    frameSet = session.AddFrameSet(database);
    ASSERT_NE(nullptr, frameSet);
    frameSet->SetDatabase(database);
    frameSet->GetFrameGenerator()->SetFringeResultID(kFgTemperature);
    ASSERT_TRUE(frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr));
    ASSERT_GE(view->AddFrameSet(frameSet), 0);
    view->SetCurrentFrameIndex(0, 0);
    font = dc->GetBitmapFont(0);
    ASSERT_NE(nullptr, font);
    rowHeight = font->GetTextHeight(KxString("A")) + 1;
  }
  void TearDown() override
  {
    if (view) view->RemoveFrameSets(0);
  }

  FgSession session;
  KxPyxantAPIInstance instance{1};
  KxViewManager* manager = nullptr;
  KxView* view = nullptr;                 // owned by the view manager
  KxRenderContextWin* context = nullptr;  // owned by the view
  KxDrawContext* dc = nullptr;
  KxDatabase* database = nullptr;
  KxFrameSet* frameSet = nullptr;
  KxBitmapFont* font = nullptr;
  int rowHeight = 0;
};

}  // namespace overlaytest
