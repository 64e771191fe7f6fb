#pragma once
// Checks a kit file library's operation table against the binding table of
// the library frame: slots the table leaves empty are NULL, the others are
// filled; slots that answer 0 answer 0 and slots that do nothing report
// nothing and leave no error code.
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"
#include "vsy/vsy_MemUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Table queries through the slots.
inline int LibCount(vdm_DataFun* df)
{
  int n = -1;
  vdm_DataFunGetNumDatasets(df, &n);
  return n;
}

inline std::string LibName(vdm_DataFun* df, int idst)
{
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DataFunInqDataset(df, idst, name, &lrec, &nrow, &ncol, &type);
  return name;
}

inline int LibDef(vdm_DataFun* df, const char* name, int64_t lrec, int nrow, int ncol, int type)
{
  int idst = -1;
  vdm_DataFunDefDataset(df, name, lrec, nrow, ncol, type, &idst);
  return idst;
}

// Walks what a library holds, level by level, reading every attribute value and the data
// of every dataset as a reader of the library would; library datasets (type 0) are walked
// below their entry. The sink sees each step: Dataset(depth, name, lrec, nrow, ncol,
// type), Attribute(name, value bytes), Data(bytes).
template <typename Sink>
void LibWalk(vdm_DataFun* df, Sink& sink, int depth = 0)
{
  const int n = LibCount(df);
  for (int i = 0; i < n; ++i) {
    char name[256] = {};
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, na = 0;
    vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
    sink.Dataset(depth, name, lrec, nrow, ncol, type);
    vdm_DataFunGetNumAttributes(df, i, &na);
    for (int k = 0; k < na; ++k) {
      char aname[256] = {};
      int len = 0, atype = 0;
      vdm_DataFunInqAttribute(df, i, k, aname, &len, &atype);
      unsigned char value[600] = {};
      vdm_DataFunGetAttVal(df, i, k, value);
      const int size = atype == 3 ? 1 : atype == 4 ? 8 : 4;
      sink.Attribute(aname, value, size_t(len) * size_t(size));
    }
    if (type == 0) {
      vdm_DataFunLibDataset(df, 1, i);
      LibWalk(df, sink, depth + 1);
      vdm_DataFunLibDataset(df, 2, 0);
      continue;
    }
    int size = 0;
    vsy_DataTypeSize(type, &size);
    std::vector<unsigned char> data(size_t(lrec) * size_t(size) + 1);
    vdm_DataFunReadDataset(df, i, data.data());
    sink.Data(data.data(), data.size() - 1);
  }
}

// What a library holds, level by level, as text: names, sizes, attribute
// values and data bytes; library datasets (type 0) list their level below.
// Without attributeNames the attributes show their values only (for libraries
// whose attribute queries leave the name unwritten).
inline std::string LibContents(vdm_DataFun* df, bool attributeNames = true)
{
  struct Text {
    bool names = true;
    std::string out;
    bool pending = false;  // a dataset line not ended yet
    void Dataset(int depth, const char* name, int64_t lrec, int nrow, int ncol, int type)
    {
      // A library dataset's line ends where its level below begins.
      if (pending) out += "\n";
      out += std::string(size_t(depth) * 2, ' ') + name + " " + std::to_string(lrec) + " " +
             std::to_string(nrow) + "x" + std::to_string(ncol) + " t" + std::to_string(type);
      pending = true;
    }
    void Attribute(const char* name, const unsigned char* value, size_t bytes)
    {
      out += std::string(" ") + (names ? name : "") + "=";
      for (size_t b = 0; b < bytes; ++b) out += std::to_string(value[b]) + ",";
    }
    void Data(const unsigned char* data, size_t bytes)
    {
      out += " data=";
      for (size_t b = 0; b < bytes; ++b) out += std::to_string(data[b]) + ",";
      out += "\n";
      pending = false;
    }
  } text;
  text.names = attributeNames;
  LibWalk(df, text);
  if (text.pending) text.out += "\n";
  return text.out;
}

// Every read LibContents makes, without its text: for the truncated-copies tests, where
// the reads are what is tested and the text of thousands of copies would cost more.
inline void LibReadAll(vdm_DataFun* df)
{
  struct Nothing {
    void Dataset(int, const char*, int64_t, int, int, int) {}
    void Attribute(const char*, const unsigned char*, size_t) {}
    void Data(const unsigned char*, size_t) {}
  } nothing;
  LibWalk(df, nothing);
}

}  // namespace kittest
