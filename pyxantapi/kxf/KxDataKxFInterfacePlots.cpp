// The 2D plots of a KxF file: every "*2DPLOTDATA" block and then every "*2DPLOTSERIES"
// block is one plot, each in the order of its block IDs. Also the conversions between
// the data model's result mapping codes and the mapping types of a KxF result block.
#include "KxDataKxFInterface.h"
#include "KxF2DPlotBlocks.h"
#include "KxOKxFParser.h"

namespace kxfdiplot {

// Block type numbers passed to the parser: kData selects the "*2DPLOTDATA" blocks, kSeries the
// "*2DPLOTSERIES" blocks.
const int kSeries = 15, kData = 33;

// A plot request judges only the errors raised while it runs: an error recorded earlier
// on the interface (a damaged block elsewhere) neither fails it nor is lost by it.
class OwnErrors {
 public:
  // The earlier state is copied in the initialiser list, before the body clears the owner; the
  // other way round the saved copy would be empty. No destructor puts it back, so whoever creates
  // one of these must call Restore() or KeepOwn() before returning, or the earlier error is lost.
  explicit OwnErrors(KxErrorBase& owner) : m_owner(owner), m_earlier(owner) { owner.ClearError(); }
  OwnErrors(const OwnErrors&) = delete;
  OwnErrors& operator=(const OwnErrors&) = delete;
  bool Failed() const { return m_owner.HasError(); }
  // The call's own errors are dropped and the earlier state comes back.
  void Restore() { m_owner = m_earlier; }
  // The call's own error stays when there is one; otherwise the earlier state comes
  // back.
  void KeepOwn()
  {
    if (!m_owner.HasError()) m_owner = m_earlier;
  }

 private:
  KxErrorBase& m_owner;
  KxErrorBase m_earlier;
};

}  // namespace kxfdiplot

// Codes 3 to 5 are the same on both sides, but 1 and 2 shift down by one and 6 takes the free
// place 2, so the value cannot be computed with a fixed offset. An unknown code gives -1.
int KxFResultTypeFromMapping(int mapping)
{
  switch (mapping) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 6:
      return 2;
    case 3:
      return 3;
    case 4:
      return 4;
    case 5:
      return 5;
    default:
      return -1;
  }
}

// Inverse of KxFResultTypeFromMapping(): mapping 6 becomes type 2 there and 6 again here. An
// unknown type gives 99, the item kind that Query() rejects as no mapping.
int MappingFromKxFResultType(int type)
{
  switch (type) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 6;
    case 3:
      return 3;
    case 4:
      return 4;
    case 5:
      return 5;
    default:
      return 99;
  }
}

// Returns null without an error when the index lies outside the data blocks, since the plot may
// still be a series; only a failed read records an error. Callers rely on that difference to tell
// "not this kind" from "damaged".
KxF2DPlotDataBlock* KxDataKxFInterface::Get2DPlotDataBlock(int plot)
{
  if (!m_pParser || plot < 0 || plot >= m_pParser->GetNumBlocks(kxfdiplot::kData)) return nullptr;
  auto* block =
      static_cast<KxF2DPlotDataBlock*>(m_pParser->GetBlockByIndex(kxfdiplot::kData, plot));
  if (!block) return nullptr;
  if (!block->ReadBlock()) {
    SetErrorFrom(KX_LOC("KxDataKxFInterface::Get2DPlotDataBlock()"), *block, u"");
    return nullptr;
  }
  return block;
}

KxF2DPlotSeriesBlock* KxDataKxFInterface::Get2DPlotSeriesBlock(int plot)
{
  if (!m_pParser) return nullptr;
  // Series plots are numbered after the data plots: with 2 data blocks, plot 3 is series 1, while
  // plot 1 gives -1 and is turned away below.
  const int index = plot - m_pParser->GetNumBlocks(kxfdiplot::kData);
  if (index < 0 || index >= m_pParser->GetNumBlocks(kxfdiplot::kSeries)) return nullptr;
  auto* block =
      static_cast<KxF2DPlotSeriesBlock*>(m_pParser->GetBlockByIndex(kxfdiplot::kSeries, index));
  if (!block) return nullptr;
  if (!block->ReadBlock()) {
    SetErrorFrom(KX_LOC("KxDataKxFInterface::Get2DPlotSeriesBlock()"), *block, u"");
    return nullptr;
  }
  return block;
}

int KxDataKxFInterface::GetNum2DPlots()
{
  if (!m_pParser) return 0;
  return m_pParser->GetNumBlocks(kxfdiplot::kData) + m_pParser->GetNumBlocks(kxfdiplot::kSeries);
}

// Tries both block kinds for the plot number. Their index ranges do not overlap, so at most one
// pointer comes back set, and the callers need to test only data before falling back to series. A
// plot that cannot be read counts as not found, and its error is not left on the interface.
bool KxDataKxFInterface::Find2DPlot(int plot, bool askCount, KxF2DPlotDataBlock** data,
                                    KxF2DPlotSeriesBlock** series)
{
  *data = nullptr;
  *series = nullptr;
  if (askCount && GetNum2DPlots() <= 0) return false;
  kxfdiplot::OwnErrors errors(*this);
  *data = Get2DPlotDataBlock(plot);
  *series = Get2DPlotSeriesBlock(plot);
  // Has to be read before Restore(), which would bring back an earlier error and make an intact
  // plot look failed.
  const bool failed = errors.Failed();
  errors.Restore();
  if (failed) *data = nullptr, *series = nullptr;
  return *data || *series;
}

KxString KxDataKxFInterface::Get2DPlotName(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  if (!Find2DPlot(plot, false, &data, &series)) return KxString();
  return data ? data->GetName() : series->GetName();
}

// Maps a block ID to the plot number the other methods take. Data blocks are searched first, so
// they win when both kinds use the same ID; a series position is moved up by the number of data
// blocks, so with 2 of them series 1 becomes plot 3.
int KxDataKxFInterface::Get2DPlotIndex(int id)
{
  if (!m_pParser) return -1;
  const int data = m_pParser->GetBlockIndex(kxfdiplot::kData, id);
  if (data >= 0) return data;
  const int series = m_pParser->GetBlockIndex(kxfdiplot::kSeries, id);
  return series >= 0 ? m_pParser->GetNumBlocks(kxfdiplot::kData) + series : -1;
}

// In a data block any variable can serve as x or y, so both counts are the same number. A series
// block has one x axis shared by its series. A plot that is not found gives -1, not 0.
int KxDataKxFInterface::GetNum2DPlotXVariables(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  if (!Find2DPlot(plot, true, &data, &series)) return -1;
  return data ? data->GetNumVariables() : 1;
}

int KxDataKxFInterface::GetNum2DPlotYVariables(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  if (!Find2DPlot(plot, true, &data, &series)) return -1;
  return data ? data->GetNumVariables() : series->m_iNumSeries;
}

KxStringArray KxDataKxFInterface::Get2DPlotXVariableNames(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  KxStringArray names;
  if (!Find2DPlot(plot, true, &data, &series)) return names;
  if (data) return data->GetVariableNames();
  names.Add(series->m_sXAxisName);
  return names;
}

KxStringArray KxDataKxFInterface::Get2DPlotYVariableNames(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  if (!Find2DPlot(plot, true, &data, &series)) return KxStringArray();
  return data ? data->GetVariableNames() : series->m_asSeriesNames;
}

KxStringArray KxDataKxFInterface::Get2DPlotXVariableUnits(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  KxStringArray units;
  if (!Find2DPlot(plot, true, &data, &series)) return units;
  if (data) return data->GetVariableUnits();
  // A series block supplies no x unit here, so an empty one is added to keep this list as long as
  // the list of x names.
  units.Add(KxString(u""));
  return units;
}

KxStringArray KxDataKxFInterface::Get2DPlotYVariableUnits(int plot)
{
  KxF2DPlotDataBlock* data;
  KxF2DPlotSeriesBlock* series;
  if (!Find2DPlot(plot, true, &data, &series)) return KxStringArray();
  return data ? data->GetVariableUnits() : series->m_asSeriesUnits;
}

// Unlike the name and count methods, this one does not go through Find2DPlot(), because that would
// drop the read error the caller is meant to see. A bad variable index or a null output array
// returns false with no error of its own.
bool KxDataKxFInterface::GetPlotValues(int plot, int xVariable, int yVariable, KxFloatArray* x,
                                       KxFloatArray* y)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetPlotValues()");
  kxfdiplot::OwnErrors errors(*this);
  KxF2DPlotDataBlock* data = Get2DPlotDataBlock(plot);
  KxF2DPlotSeriesBlock* series = Get2DPlotSeriesBlock(plot);
  bool ok = false;
  if (xVariable >= 0 && yVariable >= 0 && x && y && !errors.Failed()) {
    if (data) {
      if (!data->ReadBlock()) {
        SetErrorFrom(location, *data, u"");
      } else if (xVariable < data->GetNumVariables() && yVariable < data->GetNumVariables()) {
        data->GetVariableValues(xVariable, *x);
        data->GetVariableValues(yVariable, *y);
        ok = true;
      }
    } else if (series) {
      if (!series->ReadBlock())
        SetErrorFrom(location, *series, u"");
      else if (yVariable < series->m_iNumSeries)
        ok = series->GetSeriesValues(yVariable, x, y);
    }
  }
  // A read that failed stays recorded for the caller to report.
  errors.KeepOwn();
  return ok;
}
