#pragma once
// Checks a kit file library's operation table against the binding table of
// the library frame: slots the table leaves empty are NULL, the others are
// filled; slots that answer 0 answer 0 and slots that do nothing report
// nothing and leave no error code.
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace kittest {

inline void ExpectLibFrameBinding(vdm_DataFun* df, int libtype)
{
  ASSERT_NE(vdm_LibFrameSlotKind(libtype, 1), -1) << "no row for type " << libtype;
  ErrorRecorder errors;
  for (int slot = 1; slot <= 33; ++slot) {
    vdm_DataFunSlot fn = nullptr;
    vdm_DataFunGet(df, slot, &fn);
    const int kind = vdm_LibFrameSlotKind(libtype, slot);
    SCOPED_TRACE("slot " + std::to_string(slot));
    if (kind == VDM_SLOT_NONE) {
      EXPECT_EQ(fn, nullptr);
      continue;
    }
    ASSERT_NE(fn, nullptr);
    errors.Clear();
    switch (slot) {
      case 2:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunSetFlags(df, 0x10);
        break;
      case 10:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunUpdate(df);
        break;
      case 15:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunWriteModel(df, nullptr);
        break;
      case 16:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunWriteState(df, nullptr, nullptr);
        break;
      case 18:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunSetConnect(df, nullptr);
        break;
      case 19:
        if (kind == VDM_SLOT_ZERO) {
          vis_Connect* mesh = reinterpret_cast<vis_Connect*>(&errors);
          vdm_DataFunGetConnect(df, &mesh);
          EXPECT_EQ(mesh, nullptr);
        }
        break;
      case 20:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunLibDataset(df, 1, 0);
        break;
      case 30: {
        int answer = 7;
        vdm_DataFunQueryInt(df, nullptr, 0, &answer);
        EXPECT_EQ(answer, 0);
        break;
      }
      case 31:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunBeginGroup(df, "group");
        break;
      case 32:
        if (kind == VDM_SLOT_EMPTY) vdm_DataFunEndGroup(df);
        break;
      default:
        break;
    }
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(vdm_DataFunError(df), 0);
  }
}

// One refusal: call reports exactly `expected`, whose code Error then hands
// out once.
inline void ExpectLibRefusal(vdm_DataFun* df, const std::function<void(vdm_DataFun*)>& call,
                             const Report& expected)
{
  ErrorRecorder errors;
  call(df);
  ASSERT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Last(), expected);
  EXPECT_EQ(vdm_DataFunError(df), expected.code);
  EXPECT_EQ(vdm_DataFunError(df), 0);
}

}  // namespace kittest
