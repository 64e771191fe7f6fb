/*
 * Wraps a Qwt plot so that callers handle curves by integer key, axes by bounds and step, and
 * symbols and line styles by small numbers of its own. Curves live in a map from key to attached
 * Qwt item; the grid and the vertical marker are created when first wanted. A right click on a
 * part of the plot opens one context menu, whose actions print, copy or save. Copy and save both
 * take their picture from GrabImage and then fix the axis ranges through KeepAxisRanges.
 */
#include "KxQwtPlot.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_curve_fitter.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text_label.h>

#include "KxMath.h"
#include "MqHeadlessPaintFilter.h"
#include "KxQString.h"
#include "platform/FileSystem.h"

namespace {
// Tick labels as "%g" with six significant digits.
class KxQwtTickLabels : public QwtScaleDraw {
 public:
  QwtText label(double value) const override { return QwtText(QString::number(value, 'g', 6)); }
};

bool IsDefinedSample(double value)
{
  return value <= double(KX_FLOAT_UNDEFINED_LIMIT);  // false for NaN as well
}

void ExtendRange(KxFloatRange& range, double value)
{
  // Undefined samples and NaN must not widen the range. If no sample passes, the range stays as
  // its default constructor made it.
  if (!IsDefinedSample(value)) return;
  const float v = float(value);
  if (v < range.min) range.min = v;
  if (v > range.max) range.max = v;
}
// Smallest and largest x (or y) over the curves' samples, undefined values skipped.
KxFloatRange CurveDataRange(const std::map<int, QwtPlotCurve*>& curves, bool x)
{
  KxFloatRange range;
  for (const auto& entry : curves) {
    const QwtSeriesData<QPointF>* data = entry.second->data();
    for (size_t i = 0; data && i < data->size(); i++) {
      const QPointF point = data->sample(i);
      ExtendRange(range, x ? point.x() : point.y());
    }
  }
  return range;
}
}  // namespace

KxQwtPlot::KxQwtPlot(QWidget* parent, const char* name) : QwtPlot(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  const QString family = QStringLiteral("Helvetica");
  titleLabel()->setFont(QFont(family, 10, 75));
  for (int axis = 0; axis < QwtPlot::axisCnt; axis++) setAxisFont(axis, QFont(family, 7));
  QwtLegend* legend = new QwtLegend;
  legend->setFont(QFont(family, 7));
  insertLegend(legend, QwtPlot::RightLegend);
  setContentsMargins(0, 0, 0, 0);

  m_pContextMenu = new QMenu(this);
  struct Entry {
    const char* menuText;
    const char* text;
    void (KxQwtPlot::*slot)();
  };
  const Entry entries[] = {
      {"Print...", "Print...", &KxQwtPlot::SlotPrint},
      {"Copy", "Copy to clipboard", &KxQwtPlot::SlotCopy},
      {"Save...", "Save to file", &KxQwtPlot::SlotSave},
      {nullptr, nullptr, nullptr},
      {"Export Plot Data...", "Export Plot", &KxQwtPlot::SlotExportPlot},
      {"Properties...", "Show Plot Properties", &KxQwtPlot::SlotProperties},
  };
  for (const Entry& entry : entries) {
    if (!entry.menuText) {
      m_pContextMenu->addSeparator();
      continue;
    }
    QAction* action = m_pContextMenu->addAction(tr(entry.menuText));
    action->setStatusTip(tr(entry.text));
    action->setToolTip(tr(entry.text));
    connect(action, &QAction::triggered, this, entry.slot);
  }

  // These child widgets receive mouse presses themselves, so the plot has to filter events on each
  // to open its menu anywhere. The legend call is qualified because the local variable named
  // legend hides the member function.
  QList<QWidget*> watched = {canvas(), QwtPlot::legend(), titleLabel()};
  for (int axis = 0; axis < QwtPlot::axisCnt; axis++) watched << axisWidget(axis);
  if (QwtLegend* shown = qobject_cast<QwtLegend*>(QwtPlot::legend()))
    watched << shown->contentsWidget();
  for (QWidget* widget : watched)
    if (widget) widget->installEventFilter(this);

  // The plot takes ownership of a scale draw, so each axis needs an object of its own.
  setAxisScaleDraw(QwtPlot::xBottom, new KxQwtTickLabels);
  setAxisScaleDraw(QwtPlot::yLeft, new KxQwtTickLabels);
  SetXMarkerVisible(true);
}

// Nothing is deleted by hand: by default QwtPlot deletes the items still attached to it, and the
// menu is a child of the plot.
KxQwtPlot::~KxQwtPlot() = default;

QFont KxQwtPlot::AxisTitleFont() const
{
  return QFont(QStringLiteral("Helvetica"), 8);
}

QPixmap KxQwtPlot::GrabImage()
{
  // Signals stay blocked while the look is changed for the picture, and the earlier blocking state
  // is put back at the end. Palette and canvas frame are saved as well, so the white background
  // does not stay on screen.
  const bool blocked = blockSignals(true);
  const QPalette palette = this->palette();
  QPalette white = palette;
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::NoFrame | QFrame::Plain);
  QwtPlotCanvas* plotCanvas = qobject_cast<QwtPlotCanvas*>(canvas());
  const int canvasStyle = plotCanvas ? plotCanvas->frameStyle() : 0;
  if (plotCanvas) plotCanvas->setFrameStyle(QFrame::Panel | QFrame::Plain);
  const MqWidgetPictureScope picture;
  const QPixmap pixmap = grab(QRect(QPoint(0, 0), size()));
  setPalette(palette);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  if (plotCanvas) plotCanvas->setFrameStyle(canvasStyle);
  blockSignals(blocked);
  return pixmap;
}

bool KxQwtPlot::SaveToFile(const KxString& fileName, const KxString& format, KxString* error)
{
  QString used = KxQToQString(format).trimmed().toUpper();
  // Qt's image writer knows this format family as PPM, so the PNM of the file dialog has to be
  // translated.
  if (used == QLatin1String("PNM")) used = QStringLiteral("PPM");
  const QPixmap pixmap = GrabImage();
  if (pixmap.isNull()) return false;
  // Encoded in memory, then put in place whole: a disk that does not take the bytes, or a
  // target that is no regular file, is a failure and never a picture reported saved.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!pixmap.save(&buffer, used.toLatin1().constData())) return false;
  std::string why;
  if (!platform::WriteFileAtomic(KxQToQString(fileName).toStdString(),
                                 std::string(encoded.constData(), size_t(encoded.size())), &why)) {
    // Only a failed write gives a reason. An empty picture or a failed encoding returns false with
    // error untouched, so SaveWithFilter then shows its message without one.
    if (error) *error = KxQToKxString(QString::fromStdString(why));
    return false;
  }
  KeepAxisRanges();
  return true;
}

bool KxQwtPlot::SaveWithFilter(const QString& fileName, const QString& filter)
{
  const QString extension = filter.mid(1);  // "*.png" -> ".png"
  QString name = fileName;
  if (!name.contains(extension)) name += extension;
  // One filter string gives both parts: from "*.png" the name "plot" becomes "plot.png" and the
  // format becomes "PNG".
  const QString format = filter.mid(2).toUpper();
  KxString why;
  if (SaveToFile(KxQToKxString(name), KxQToKxString(format), &why)) return true;
  QString text = tr("Error saving 2D plot to file: %1").arg(name);
  if (!why.IsBlank()) text += QStringLiteral(" (%1)").arg(KxQToQString(why));
  QMessageBox::warning(this, tr("Save plot to file"), text);
  return false;
}

void KxQwtPlot::PrintTo(QPrinter& printer)
{
  QwtPlotRenderer renderer;
  renderer.renderTo(this, printer);
}

bool KxQwtPlot::SetLegendVisible(bool visible)
{
  // Remembered as well as applied, so that curves added later by InsertCurve follow the same
  // setting.
  m_bLegend = visible;
  for (const auto& entry : m_curves) entry.second->setItemAttribute(QwtPlotItem::Legend, visible);
  updateLegend();
  return true;
}

void KxQwtPlot::SetXScale(double min, double max, double step)
{
  // Setting a scale turns off automatic scaling of the axis. The updateAxes call makes the new
  // bounds readable at once; without it GetXMin and GetXMax could return the old ones until the
  // next replot.
  setAxisScale(QwtPlot::xBottom, min, max, step);
  updateAxes();
}

void KxQwtPlot::SetYScale(double min, double max, double step)
{
  setAxisScale(QwtPlot::yLeft, min, max, step);
  updateAxes();
}

void KxQwtPlot::SetXMin(double value)
{
  // The other bound and the step are read back and passed on, so only the minimum changes.
  SetXScale(value, GetXMax(), axisStepSize(QwtPlot::xBottom));
}

void KxQwtPlot::SetXMax(double value)
{
  SetXScale(GetXMin(), value, axisStepSize(QwtPlot::xBottom));
}

void KxQwtPlot::SetXStep(double value)
{
  m_dXStep = value;
  SetXScale(GetXMin(), GetXMax(), value);
}

void KxQwtPlot::SetYMin(double value)
{
  SetYScale(value, GetYMax(), axisStepSize(QwtPlot::yLeft));
}

void KxQwtPlot::SetYMax(double value)
{
  SetYScale(GetYMin(), value, axisStepSize(QwtPlot::yLeft));
}

void KxQwtPlot::SetYStep(double value)
{
  m_dYStep = value;
  SetYScale(GetYMin(), GetYMax(), value);
}

double KxQwtPlot::GetXMin() const
{
  return axisScaleDiv(QwtPlot::xBottom).lowerBound();
}

double KxQwtPlot::GetXMax() const
{
  return axisScaleDiv(QwtPlot::xBottom).upperBound();
}

double KxQwtPlot::GetYMin() const
{
  return axisScaleDiv(QwtPlot::yLeft).lowerBound();
}

double KxQwtPlot::GetYMax() const
{
  return axisScaleDiv(QwtPlot::yLeft).upperBound();
}

double KxQwtPlot::GetXStep()
{
  // Not const because it refreshes the stored step, which KeepAxisRanges later passes on together
  // with the current bounds.
  m_dXStep = axisStepSize(QwtPlot::xBottom);
  return m_dXStep;
}

double KxQwtPlot::GetYStep()
{
  m_dYStep = axisStepSize(QwtPlot::yLeft);
  return m_dYStep;
}

KxFloatRange KxQwtPlot::GetXDataRange() const
{
  return CurveDataRange(m_curves, true);
}

KxFloatRange KxQwtPlot::GetYDataRange() const
{
  return CurveDataRange(m_curves, false);
}

int KxQwtPlot::InsertCurve(const QString& title)
{
  QwtPlotCurve* curve = new QwtPlotCurve(title);
  curve->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
  curve->setItemAttribute(QwtPlotItem::Legend, m_bLegend);
  curve->attach(this);
  // Keys only count upwards, so the key of a removed curve is not given out again; used later, it
  // finds no curve and the setters do nothing.
  const int key = m_iNextCurveKey++;
  m_curves[key] = curve;
  return key;
}

QwtPlotCurve* KxQwtPlot::GetCurve(int key) const
{
  const auto found = m_curves.find(key);
  return found == m_curves.end() ? nullptr : found->second;
}

void KxQwtPlot::RemoveCurve(int key)
{
  const auto found = m_curves.find(key);
  if (found == m_curves.end()) return;
  QwtPlotCurve* curve = found->second;
  // The map entry goes before the curve is deleted, so no lookup can return a dangling pointer.
  m_curves.erase(found);
  curve->detach();
  delete curve;
}

void KxQwtPlot::SetCurveTitle(int key, const KxString& title)
{
  if (QwtPlotCurve* curve = GetCurve(key)) curve->setTitle(KxQToQString(title));
}

void KxQwtPlot::SetCurveSymbolStyle(int key, const QwtSymbol& symbol)
{
  QwtPlotCurve* curve = GetCurve(key);
  if (!curve) return;
  // The curve owns its symbol and deletes it when another is set. A change therefore builds a new
  // symbol from the old one's values, which are read before setSymbol runs.
  const QwtSymbol* old = curve->symbol();
  // A curve's first symbol is drawn in the curve's colour at a size that shows.
  curve->setSymbol(new QwtSymbol(symbol.style(), symbol.brush(),
                                 old ? old->pen() : QPen(curve->pen().color(), 0, Qt::SolidLine),
                                 old ? old->size() : QSize(7, 7)));
}

void KxQwtPlot::SetCurveSymbolSize(int key, int size)
{
  QwtPlotCurve* curve = GetCurve(key);
  if (!curve) return;
  const QwtSymbol* old = curve->symbol();
  // Without an earlier symbol the size is stored with the style NoSymbol, so nothing is drawn
  // until a style is set.
  curve->setSymbol(new QwtSymbol(old ? old->style() : QwtSymbol::NoSymbol,
                                 old ? old->brush() : QBrush(), old ? old->pen() : QPen(),
                                 QSize(size, size)));
}

void KxQwtPlot::SetCurveSymbolColor(int key, const QColor& color)
{
  QwtPlotCurve* curve = GetCurve(key);
  if (!curve) return;
  const QwtSymbol* old = curve->symbol();
  curve->setSymbol(new QwtSymbol(old ? old->style() : QwtSymbol::NoSymbol,
                                 old ? old->brush() : QBrush(), QPen(color, 0, Qt::SolidLine),
                                 old ? old->size() : QSize()));
}

QwtSymbol* KxQwtPlot::NewSymbol(int style, const QBrush& brush, const QPen& pen, const QSize& size)
{
  // The marker values count from 0 for no symbol; Qwt's styles from -1.
  const int qwt = style >= 1 && style <= 10 ? style - 1 : int(QwtSymbol::NoSymbol);
  // Value 1 becomes Qwt style 0 and 10 becomes 9; 0, negative values and those above 10 give no
  // symbol. The caller receives ownership of the new object.
  return new QwtSymbol(QwtSymbol::Style(qwt), brush, pen, size);
}

int KxQwtPlot::GetCurveSymbolStyle(int key) const
{
  const QwtPlotCurve* curve = GetCurve(key);
  const QwtSymbol* symbol = curve ? curve->symbol() : nullptr;
  if (!symbol) return 0;
  const int qwt = int(symbol->style());
  return qwt >= 0 && qwt <= 9 ? qwt + 1 : 0;
}

int KxQwtPlot::GetCurveSymbolSize(int key) const
{
  const QwtPlotCurve* curve = GetCurve(key);
  const QwtSymbol* symbol = curve ? curve->symbol() : nullptr;
  return symbol ? symbol->size().width() : 0;
}

QColor KxQwtPlot::GetCurveSymbolColor(int key) const
{
  const QwtPlotCurve* curve = GetCurve(key);
  const QwtSymbol* symbol = curve ? curve->symbol() : nullptr;
  return symbol ? symbol->pen().color() : QColor(Qt::black);
}

void KxQwtPlot::SetCurveStyle(int key, int style)
{
  QwtPlotCurve* curve = GetCurve(key);
  if (!curve) return;
  // Style 5 is a line with spline fitting; 1 to 4 map to Qwt's 0 to 3, and other values draw no
  // curve. Attribute and fitter are set on each call, so going from 5 to 1 gives straight lines
  // again.
  curve->setCurveAttribute(QwtPlotCurve::Fitted, style == 5);
  curve->setCurveFitter(style == 5 ? new QwtSplineCurveFitter : nullptr);
  int qwt = int(QwtPlotCurve::NoCurve);
  if (style >= 1 && style <= 4) qwt = style - 1;
  if (style == 5) qwt = int(QwtPlotCurve::Lines);
  curve->setStyle(QwtPlotCurve::CurveStyle(qwt));
}

int KxQwtPlot::GetCurveStyle(int key) const
{
  const QwtPlotCurve* curve = GetCurve(key);
  if (!curve) return 0;
  const int qwt = int(curve->style());
  // Tested before the plain mapping, because a fitted curve also has the style Lines and would
  // otherwise be reported as 1.
  if (qwt == int(QwtPlotCurve::Lines) && curve->testCurveAttribute(QwtPlotCurve::Fitted)) return 5;
  return qwt >= 0 && qwt <= 3 ? qwt + 1 : 0;
}

void KxQwtPlot::SetCurvePenColor(int key, const QColor& color)
{
  if (QwtPlotCurve* curve = GetCurve(key)) curve->setPen(QPen(color, 0, Qt::SolidLine));
}

QColor KxQwtPlot::GetCurvePenColor(int key) const
{
  const QwtPlotCurve* curve = GetCurve(key);
  return curve ? curve->pen().color() : QColor(Qt::black);
}

void KxQwtPlot::SetLogScale(bool on)
{
  if (on == IsLogScale()) return;
  if (on)
    setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine);
  else
    setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine);
  updateAxes();
}

bool KxQwtPlot::IsLogScale() const
{
  // The scale engine itself is the record of the setting, so there is no separate flag to keep in
  // step with it.
  return dynamic_cast<const QwtLogScaleEngine*>(axisScaleEngine(QwtPlot::yLeft)) != nullptr;
}

void KxQwtPlot::SetMajorGrid(bool on)
{
  if (!m_pGrid) {
    m_pGrid = new QwtPlotGrid;
    m_pGrid->enableX(false);
    m_pGrid->enableY(false);
    m_pGrid->setMajorPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
    m_pGrid->setMinorPen(QPen(QColor(220, 220, 220), 0, Qt::DotLine));
    m_pGrid->attach(this);
  }
  m_pGrid->enableX(on);
  m_pGrid->enableY(on);
}

void KxQwtPlot::SetMinorGrid(bool on)
{
  // Creates the grid through the major setter with false, so asking for minor lines first does not
  // switch the major ones on.
  if (!m_pGrid) SetMajorGrid(false);
  m_pGrid->enableXMin(on);
  m_pGrid->enableYMin(on);
}

bool KxQwtPlot::HasMajorGrid() const
{
  return m_pGrid && m_pGrid->xEnabled() && m_pGrid->yEnabled();
}

bool KxQwtPlot::HasMinorGrid() const
{
  return m_pGrid && m_pGrid->xMinEnabled() && m_pGrid->yMinEnabled();
}

void KxQwtPlot::SetCanvasColor(const QColor& color)
{
  setCanvasBackground(QBrush(color));
}

QColor KxQwtPlot::GetCanvasColor() const
{
  return canvasBackground().color();
}

QString KxQwtPlot::GetShownXAxisTitle() const
{
  return axisTitle(QwtPlot::xBottom).text();
}

QString KxQwtPlot::GetShownYAxisTitle() const
{
  return axisTitle(QwtPlot::yLeft).text();
}

void KxQwtPlot::SetXMarkerVisible(bool visible)
{
  // Acts only on a real change: a second call with the same value keeps the marker and its
  // position. Hiding deletes it, so one shown again starts at Qwt's default position 0. The marker
  // key is 1 while it exists and -1 after removal.
  if (visible && !m_pMarker) {
    m_pMarker = new QwtPlotMarker;
    m_pMarker->setLineStyle(QwtPlotMarker::VLine);
    m_pMarker->setLinePen(QPen(QColor(127, 127, 127), 0, Qt::SolidLine));
    m_pMarker->setLabel(QwtText());
    m_pMarker->setXAxis(QwtPlot::xBottom);
    m_pMarker->attach(this);
    m_iMarkerKey = 1;
  } else if (!visible && m_pMarker) {
    m_pMarker->detach();
    delete m_pMarker;
    m_pMarker = nullptr;
    m_iMarkerKey = -1;
  }
}

// Without a marker, or with an undefined value or NaN, the call does nothing. Widening float to
// double is exact, so the equality test reliably recognizes a repeated value.
void KxQwtPlot::SetXMarkerValue(float value)
{
  // The case calls this on every frame it draws: an unchanged value costs no replot.
  if (!m_pMarker || !IsDefinedSample(double(value)) || m_pMarker->xValue() == double(value)) return;
  m_pMarker->setXValue(double(value));
  replot();
}

double KxQwtPlot::GetXMarkerValue() const
{
  return m_pMarker ? m_pMarker->xValue() : 0.0;
}

void KxQwtPlot::Replot()
{
  replot();
}

void KxQwtPlot::KeepAxisRanges()
{
  // Reads the bounds now in force and sets them as a fixed scale, so an axis that was scaling
  // automatically stops following its data. Bounds and stored step must both be valid for the
  // axis.
  SetXScale(GetXMin(), GetXMax(), m_dXStep);
  SetYScale(GetYMin(), GetYMax(), m_dYStep);
  replot();
}

void KxQwtPlot::SlotPrint()
{
  QPrinter printer;
  // An empty name means there is no default printer, so the print dialog is not opened.
  if (printer.printerName().isEmpty()) {
    QMessageBox::information(this, tr("Printing..."), tr("Can't print. Is the printer installed?"));
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

void KxQwtPlot::SlotCopy()
{
  QApplication::clipboard()->setPixmap(GrabImage());
  KeepAxisRanges();
}

void KxQwtPlot::SlotProperties() {}

void KxQwtPlot::SlotExportPlot() {}

void KxQwtPlot::SlotSave()
{
  QFileDialog dialog(this, tr("Save plot to file"));
  dialog.setObjectName(QStringLiteral("save file dialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The chosen string goes to SaveWithFilter, which cuts the extension and the format out of it by
  // position. Filters must therefore keep the bare "*.ext" form; a description in front would end
  // up in the file name.
  dialog.setNameFilters({QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.xbm"),
                         QStringLiteral("*.xpm"), QStringLiteral("*.pnm")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveWithFilter(dialog.selectedFiles().first(), dialog.selectedNameFilter());
}

bool KxQwtPlot::eventFilter(QObject* watched, QEvent* event)
{
  // The event type is tested first because only then is the cast to a mouse event valid. Returning
  // true keeps the press from the watched widget. The global cursor position is used since the
  // widgets have different local coordinates.
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    m_pContextMenu->popup(QCursor::pos());
    return true;
  }
  return QwtPlot::eventFilter(watched, event);
}

void KxQwtPlot::resizeEvent(QResizeEvent* event)
{
  QwtPlot::resizeEvent(event);
}
