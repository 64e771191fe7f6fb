/*
 * Keeps a list of colour legends and sees to it that a legend knows its own slot, the index with
 * which it binds its texture when drawn. Adding and replacing write that index, while taking a
 * legend out renumbers those that move up. Slots may be empty, so loops test for null.
 */
#include "KxColorLegendHandler.h"

#include "KxColorLegend.h"

KxColorLegendHandler::KxColorLegendHandler()
{
  SetClassName("KxColorLegendHandler");
}

KxColorLegendHandler::~KxColorLegendHandler() = default;

void KxColorLegendHandler::Renumber(int first)
{
  for (int i = first < 0 ? 0 : first; i < m_apLegends.GetSize(); i++)
    if (KxColorLegend* legend = m_apLegends.GetAt(i)) legend->SetHandlerIndex(i);
}

int KxColorLegendHandler::Add(KxColorLegend* legend)
{
  const int index = m_apLegends.Add(legend);
  if (legend) legend->SetHandlerIndex(index);
  return index;
}

void KxColorLegendHandler::SetLegend(int index, KxColorLegend* legend)
{
  // Setting the same legend again must not reach SetAt, which would replace it by itself.
  if (m_apLegends.GetAt(index) == legend) return;
  m_apLegends.SetAt(index, legend);
  if (legend) legend->SetHandlerIndex(index);
}

void KxColorLegendHandler::RemoveLegend(int index)
{
  m_apLegends.RemoveAt(index, 1, true);
  Renumber(index);
}

// Hands the legend to the caller, so it is fetched before its slot goes and its index becomes -1.
KxColorLegend* KxColorLegendHandler::DetachLegend(int index)
{
  KxColorLegend* legend = m_apLegends.GetAt(index);
  m_apLegends.RemoveAt(index, 1, false);
  Renumber(index);
  if (legend) legend->SetHandlerIndex(-1);
  return legend;
}

bool KxColorLegendHandler::RemoveFrom(int first)
{
  return m_apLegends.SetSize(first < 0 ? 0 : first);
}

bool KxColorLegendHandler::RemoveAll()
{
  return m_apLegends.SetSize(0);
}

// With duplicates the lowest slot wins.
KxColorLegend* KxColorLegendHandler::Find(int legendType, const KxResultID& resultID) const
{
  for (int i = 0; i < m_apLegends.GetSize(); i++) {
    KxColorLegend* legend = m_apLegends.GetAt(i);
    if (legend && legend->GetLegendType() == legendType && legend->GetResultID() == resultID)
      return legend;
  }
  return nullptr;
}

// True means that an update was tried, not that it succeeded.
bool KxColorLegendHandler::UpdateAll()
{
  bool any = false;
  for (int i = 0; i < m_apLegends.GetSize(); i++) {
    KxColorLegend* legend = m_apLegends.GetAt(i);
    if (!legend || !legend->GetNeedsUpdate() || legend->HasNoColorTables()) continue;
    any = true;
    legend->Update();  // a failed rebuild keeps the legend's flag
  }
  return any;
}
