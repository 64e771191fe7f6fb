// A document file that redraws a widget itself instead of asking the window to: its
// headers could come through a library in between, but the widget symbol stays.
#include <QWidget>

void MqFixtureRedrawView(QWidget* widget)
{
  widget->update();
}
