/*
 * Keeps two pixel-size spin boxes in proportion to a reference size, which is either the active
 * view's or that of all views. SetViewSizes only stores the two sizes, so Apply must follow to
 * show one. Later edits pass through WidthChanged or HeightChanged.
 */
#include "MqExportResolution.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

MqExportResolution::MqExportResolution(QSpinBox* width, QSpinBox* height, QCheckBox* keepAspect,
                                       QPushButton* reset)
    : m_pWidth(width), m_pHeight(height), m_pKeepAspect(keepAspect), m_pReset(reset)
{}

void MqExportResolution::SetViewSizes(const int active[2], const int all[2])
{
  m_aiActive[0] = active[0];
  m_aiActive[1] = active[1];
  m_aiAll[0] = all[0];
  m_aiAll[1] = all[1];
}

void MqExportResolution::Apply(bool allViews)
{
  m_bAllViews = allViews;
  // setValue may signal back into WidthChanged or HeightChanged; the flag makes them return, so
  // both reference sides arrive unaltered.
  m_bAdjusting = true;
  m_pWidth->setValue(Reference()[0]);
  m_pHeight->setValue(Reference()[1]);
  m_bAdjusting = false;
}

void MqExportResolution::WidthChanged(int width)
{
  const int* size = Reference();
  if (m_bAdjusting || !m_pKeepAspect->isChecked() || size[0] <= 0) return;
  m_bAdjusting = true;
  // Adding 0.5 before truncating rounds: at 640 by 480, width 333 gives 249.75, hence 250.
  m_pHeight->setValue(int(double(width) * size[1] / size[0] + 0.5));
  m_bAdjusting = false;
}

void MqExportResolution::HeightChanged(int height)
{
  const int* size = Reference();
  if (m_bAdjusting || !m_pKeepAspect->isChecked() || size[1] <= 0) return;
  m_bAdjusting = true;
  m_pWidth->setValue(int(double(height) * size[0] / size[1] + 0.5));
  m_bAdjusting = false;
}

void MqExportResolution::KeepAspectChanged()
{
  // The width wins and the height is recomputed; unchecking changes neither.
  if (m_pKeepAspect->isChecked()) WidthChanged(m_pWidth->value());
}

void MqExportResolution::Lock(bool locked)
{
  m_pWidth->setEnabled(!locked);
  m_pHeight->setEnabled(!locked);
  m_pKeepAspect->setEnabled(!locked);
  if (m_pReset) m_pReset->setEnabled(!locked);
}
