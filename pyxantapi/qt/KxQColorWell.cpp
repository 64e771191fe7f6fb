/*
 * Shows a colour and lets the user change it, with the widget's palette as the only store:
 * SetColor writes it, GetColor reads it back. A mouse press runs PickColor and announces a change;
 * SetColor or PickColor called from code sends no signal.
 */
#include "KxQColorWell.h"

#include <QColorDialog>
#include <QPalette>

#include "KxQUtils.h"

KxQColorWell::KxQColorWell(QWidget* parent, const KxColor3ub& color, const char* name)
    : QFrame(parent)
{
  SetUp(name);
  SetColor(color);
}

KxQColorWell::KxQColorWell(QWidget* parent, const char* name) : QFrame(parent)
{
  SetUp(name);
}

KxQColorWell::~KxQColorWell() = default;

void KxQColorWell::SetUp(const char* name)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setEnabled(true);
  setMinimumSize(25, 15);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  show();
}

void KxQColorWell::SetColor(const KxColor3ub& color)
{
  // A palette built from one colour derives its lighter and darker shades from it, so the sunken
  // edge follows the colour.
  setPalette(QPalette(KxQToQColor(color)));
}

KxColor3ub KxQColorWell::GetColor() const
{
  return KxQToKxColor(palette().color(backgroundRole()));
}

bool KxQColorWell::PickColor()
{
  const QColor current = palette().color(backgroundRole());
  const QColor chosen = QColorDialog::getColor(current, this);
  // A cancelled dialog gives an invalid colour.
  if (!chosen.isValid() || KxQToKxColor(chosen) == KxQToKxColor(current)) return false;
  SetColor(KxQToKxColor(chosen));
  return true;
}

void KxQColorWell::mousePressEvent(QMouseEvent* event)
{
  (void)event;
  if (PickColor()) emit signalColorChanged();
}
