// The result trees built from a file's result descriptions: ids, parents and group flags as
// the file gives them (unknown parents, parents listed late, cycles, repeated ids) and an
// optional state filter. Checks: the build ends, every result row stands in a branch and
// has its description, and there are no more rows than descriptions and branches.
#include <QTreeWidgetItemIterator>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzApplication.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqListViewResults.h"

namespace {

// Each 3 bytes: id (0..63), parent (0..63, or -1 from 64 up), flags (bit 0 group, bits 1-2
// the list: scalar, vector, displacement; bit 3 puts the id into the state's filter).
void FuzzResultTreeFill(const uint8_t* data, size_t size, KxDatabaseMetaData* meta,
                        KxIntArray* filter)
{
  for (size_t i = 0; i + 3 <= size && i < 3 * 512; i += 3) {
    auto* info = new KxDataResultInfo;
    info->m_iID = data[i] & 63;
    info->m_iParentID = data[i + 1] >= 64 ? -1 : data[i + 1];
    info->m_bGroup = (data[i + 2] & 1) != 0;
    const int list = (data[i + 2] >> 1) & 3;
    info->m_resultType = list == 3 ? 0 : list;
    info->m_sName = KxString::Formatted(u"r%d", info->m_iID);
    (list == 1   ? meta->m_apVectorInfo
     : list == 2 ? meta->m_apDisplacementInfo
                 : meta->m_apScalarInfo)
        .Add(info);
    if (data[i + 2] & 8) filter->Add(info->m_iID);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (!fuzz::Application() || size < 1) return 0;
  KxDatabaseMetaData meta(nullptr);
  KxIntArray filter;
  FuzzResultTreeFill(data + 1, size - 1, &meta, &filter);
  KxDataStateInfo state;
  if (data[0] & 1) state.SetScalarResultIDs(&filter);
  if (data[0] & 2) state.SetVectorResultIDs(&filter);
  MqListViewResultsBase list(-1, nullptr, "fuzz");
  list.BuildTree(&meta, (data[0] & 3) ? &state : nullptr);
  int rows = 0;
  for (QTreeWidgetItemIterator it(&list); *it; ++it) {
    rows++;
    auto* row = static_cast<MqResultItem*>(*it);
    const KxDataResultInfo* info = MqListViewResultsBase::FindResultInfo(&meta, row);
    if (row->m_iID == -1) continue;  // a branch row
    // Every result row stands in a branch and has its description.
    if (!info || !row->parent() || !MqListView::ItemBase(row->parent())) std::abort();
  }
  if (rows > meta.m_apScalarInfo.GetSize() + meta.m_apVectorInfo.GetSize() +
                 meta.m_apDisplacementInfo.GetSize() + 3)
    std::abort();
  return 0;
}
