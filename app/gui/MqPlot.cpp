/*
 * Shows the program's curves in a Qwt plot window, with a tool tip that reads off the nearest
 * sample and menu actions for saving, properties and export. A curve enters through AddCurve,
 * which stores the plot's key in it; UpdateCurve later uses that key to copy the curve's float
 * arrays into a sample buffer the plot curve owns. The buffer is reused between updates, so its
 * count and cached bounds must be renewed after each fill. Titles flow from name to title to
 * caption and on to the dock window. Actions that work on the plot as a project object select it
 * first.
 */
#include "MqPlot.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImageWriter>
#include <QMenu>
#include <QProxyStyle>
#include <QToolTip>
#include <qwt_plot_curve.h>
#include <qwt_scale_widget.h>
#include <qwt_series_data.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <algorithm>
#include <memory>
#include <new>

#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxMath.h"
#include "KxQString.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqUILinkWindow.h"

namespace {
// Tips on the plot canvas show at once: the coordinates are read while the mouse rests.
class MqPlotTipStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override
  {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// A curve's samples in two plain arrays, filled once without zeroing them first.
class MqCurveSamples : public QwtSeriesData<QPointF> {
 public:
  // Null arrays when memory runs out.
  explicit MqCurveSamples(int capacity)
      : m_x(new (std::nothrow) double[size_t(capacity)]),
        m_y(new (std::nothrow) double[size_t(capacity)]),
        m_capacity(capacity)
  {}
  // Ask this before the first write, since a failed allocation leaves a null array and throws
  // nothing.
  bool IsAllocated() const { return m_x && m_y; }
  int GetCapacity() const { return m_capacity; }
  // The bounds are found again on the next request.
  void ResetBounds() { d_boundingRect = QRectF(0.0, 0.0, -1.0, -1.0); }
  // X and Y give raw access with no range check. A writer stays below GetCapacity, then calls
  // SetCount and ResetBounds so that readers see the new samples.
  double* X() { return m_x.get(); }
  double* Y() { return m_y.get(); }
  void SetCount(int count) { m_count = size_t(count); }
  size_t size() const override { return m_count; }
  QPointF sample(size_t i) const override { return QPointF(m_x[i], m_y[i]); }
  QRectF boundingRect() const override
  {
    // A negative width marks bounds not yet found. A computed box has a width of at least 0, even
    // for a single point, so it is kept until ResetBounds. An empty series returns the invalid box
    // and never reads m_x[0].
    if (d_boundingRect.width() >= 0.0 || m_count == 0) return d_boundingRect;
    double minX = m_x[0], maxX = m_x[0], minY = m_y[0], maxY = m_y[0];
    for (size_t i = 1; i < m_count; i++) {
      minX = std::min(minX, m_x[i]);
      maxX = std::max(maxX, m_x[i]);
      minY = std::min(minY, m_y[i]);
      maxY = std::max(maxY, m_y[i]);
    }
    d_boundingRect = QRectF(minX, minY, maxX - minX, maxY - minY);
    return d_boundingRect;
  }

 private:
  std::unique_ptr<double[]> m_x;
  std::unique_ptr<double[]> m_y;
  int m_capacity;
  size_t m_count = 0;
};

// Each row holds red, green and blue. CurveColor wraps over six rows, so its modulus has to change
// together with the row count.
const unsigned char kCurveColors[6][3] = {{225, 0, 0},   {64, 64, 255}, {0, 175, 0},
                                          {255, 0, 255}, {0, 175, 175}, {255, 128, 0}};
}  // namespace

// ---------------------------------------------------------------------------------------
// Tool tip

MqPlotToolTip::MqPlotToolTip(KxQwtPlot* plot) : QObject(plot), m_pPlot(plot)
{
  // The filter sits on the canvas and not on the plot, so that event positions arrive in the
  // canvas coordinates closestPoint works with.
  plot->canvas()->installEventFilter(this);
}

MqPlotToolTip::~MqPlotToolTip() = default;

QString MqPlotToolTip::TipText(const QPoint& position) const
{
  const QwtPlotCurve* best = nullptr;
  int bestIndex = -1;
  double bestDistance = 0.0;
  for (QwtPlotItem* item : m_pPlot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
    const QwtPlotCurve* curve = static_cast<const QwtPlotCurve*>(item);
    double distance = 0.0;
    const int index = curve->closestPoint(position, &distance);
    // A negative index means the curve has no samples. The strict comparison keeps the earlier
    // curve on a tie. No distance limit applies, so a tip appears however far the mouse is from
    // the nearest sample.
    if (index >= 0 && (!best || distance < bestDistance)) {
      best = curve;
      bestIndex = index;
      bestDistance = distance;
    }
  }
  if (!best) return QString();
  const QPointF point = best->sample(size_t(bestIndex));
  return QStringLiteral("(%1, %2)").arg(point.x(), 0, 'g', 6).arg(point.y(), 0, 'g', 6);
}

bool MqPlotToolTip::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  QHelpEvent* help = static_cast<QHelpEvent*>(event);
  const QString text = TipText(help->pos());
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // The one-pixel rectangle makes Qt hide the tip as soon as the mouse moves off that spot, so
    // old coordinates don't linger.
    QToolTip::showText(help->globalPos(), text, m_pPlot->canvas(), QRect(help->pos(), QSize(1, 1)));
  }
  // Tool tip events end here, whether or not a text was found; the canvas does not handle them
  // itself.
  return true;
}

// ---------------------------------------------------------------------------------------
// Plot window

MqPlot::MqPlot(QWidget* parent, int id, const KxString& name, const char* widgetName)
    : KxQwtPlot(parent, widgetName), m_iID(id), m_sName(name), m_sTitle(name)
{
  m_pToolTip = new MqPlotToolTip(this);
  MqPlotTipStyle* style = new MqPlotTipStyle;
  // A widget does not take ownership of a style set on it, so the plot becomes the parent and
  // deletes it.
  style->setParent(this);
  canvas()->setStyle(style);
  // This stores the caption too, which SetDockWindow shows once a dock window is attached.
  SetTitle(name);
  setCanvasBackground(QBrush(QColor(255, 255, 255)));
  QMenu* menu = GetContextMenu();
  menu->addSeparator();
  QAction* image = menu->addAction(tr("Capture Image..."));
  image->setToolTip(tr("Capture as image to Report Builder"));
  connect(image, &QAction::triggered, this, &MqPlot::slotCaptureImage);
  QAction* table = menu->addAction(tr("Capture Plot Data..."));
  table->setToolTip(tr("Capture as tabular data to Report Builder"));
  connect(table, &QAction::triggered, this, &MqPlot::slotCaptureTable);
}

MqPlot::~MqPlot()
{
  // Both pointers are only forgotten here; neither object is deleted.
  m_pProperties = nullptr;
  m_pDockWindow = nullptr;
}

QColor MqPlot::CurveColor(int key)
{
  // Keys count from 1 and wrap after six: 1 and 7 both give index 0. Adding 6 handles the negative
  // remainder C++ yields for small keys, so key 0 gives -1, then 5.
  const int index = ((key - 1) % 6 + 6) % 6;
  return QColor(kCurveColors[index][0], kCurveColors[index][1], kCurveColors[index][2]);
}

void MqPlot::SetDockWindow(QDockWidget* dock)
{
  m_pDockWindow = dock;
  if (dock)
    dock->setWindowTitle(QStringLiteral("Plt: ") +
                         KxQToQString(m_sCaption.IsEmpty() ? m_sName : m_sCaption));
}

void MqPlot::SetName(const KxString& name)
{
  m_sName = name;
  // Renaming also replaces the title and, through it, the caption, so a separate title has to be
  // set after the name.
  SetTitle(name);
}

void MqPlot::SetTitle(const KxString& title)
{
  m_sTitle = title;
  QwtText text(KxQToQString(title));
  text.setFont(QFont(QStringLiteral("Helvetica"), 10, 75));
  setTitle(text);
  SetCaption(title);
}

void MqPlot::SetCaption(const KxString& caption)
{
  m_sCaption = caption;
  if (m_pDockWindow) m_pDockWindow->setWindowTitle(QStringLiteral("Plt: ") + KxQToQString(caption));
}

void MqPlot::ShowXAxisTitle(const KxString& title)
{
  // The Show methods change only what is displayed. The stored title stays as it was, whereas the
  // Set methods below update both.
  QwtText text(KxQToQString(title));
  text.setFont(AxisTitleFont());
  setAxisTitle(QwtPlot::xBottom, text);
}

void MqPlot::ShowYAxisTitle(const KxString& title)
{
  QwtText text(KxQToQString(title));
  text.setFont(AxisTitleFont());
  setAxisTitle(QwtPlot::yLeft, text);
}

void MqPlot::SetXAxisTitle(const KxString& title)
{
  m_sXAxisTitle = title;
  ShowXAxisTitle(title);
}

void MqPlot::SetYAxisTitle(const KxString& title)
{
  m_sYAxisTitle = title;
  ShowYAxisTitle(title);
}

void MqPlot::Set3DViewBackgroundColor(const unsigned char rgb[3])
{
  for (int i = 0; i < 3; i++) m_aBackground3D[i] = rgb[i];
}

void MqPlot::Set3DViewLegendColor(const unsigned char rgb[3])
{
  for (int i = 0; i < 3; i++) m_aLegend3D[i] = rgb[i];
}

void MqPlot::SetWindowSize(int width, int height)
{
  if (!m_pDockWindow) return;
  const QRect old = m_pDockWindow->geometry();
  // The right edge is held while the width changes. At x 100 and width 400 the edge is 500, so a
  // width of 300 moves x to 200. A width of 600 would give -100, which becomes 0, and the right
  // edge then moves to 600.
  const int right = old.x() + old.width();
  int left = right - width;
  if (left < 0) left = 0;
  m_pDockWindow->setGeometry(QRect(left, old.y(), width, height));
}

void MqPlot::SetCurveMarkerStyle(int key, int style)
{
  // The symbol is only a carrier for the style and is deleted on return, so SetCurveSymbolStyle
  // must not hold on to it.
  const std::unique_ptr<QwtSymbol> symbol(NewSymbol(style, QBrush(), QPen(), QSize()));
  SetCurveSymbolStyle(key, *symbol);
}

void MqPlot::AddCurve(MqPOCurve* curve)
{
  if (!curve) return;
  const int key = InsertCurve(KxQToQString(curve->GetName()));
  QwtPlotCurve* shown = GetCurve(key);
  shown->setItemAttribute(QwtPlotItem::Legend, IsLegendVisible());
  shown->setPen(QPen(CurveColor(key), 0, Qt::SolidLine));
  shown->setTitle(KxQToQString(curve->GetLegendText()));
  // The stored key is the only link from the curve to its plot item, and UpdateCurve fails without
  // it. No samples are loaded here.
  curve->SetQwtKey(key);
}

bool MqPlot::UpdateCurve(MqPOCurve* curve)
{
  QwtPlotCurve* shown = curve ? GetCurve(curve->GetQwtKey()) : nullptr;
  if (!shown) return false;
  const KxFloatArray& x = curve->GetX();
  const KxFloatArray& y = curve->GetY();
  // Arrays of unequal length are refused before anything is touched, so the curve keeps showing
  // its earlier samples.
  if (x.GetCount() != y.GetCount()) return false;
  const int n = x.GetCount();
  // The curve's own arrays are written again when they are large enough (and not far too
  // large): a curve that is recomputed often allocates nothing.
  MqCurveSamples* reused = dynamic_cast<MqCurveSamples*>(shown->data());
  std::unique_ptr<MqCurveSamples> made;
  // With n = 1000 a buffer is reused from capacity 1000 up to 8099, as 8099 / 4 is 2024 and not
  // above n + 1024. The added 1024 keeps small curves from reallocating over minor changes. Data
  // of another class makes the cast null and forces a new buffer.
  if (!reused || reused->GetCapacity() < n || reused->GetCapacity() / 4 > n + 1024) {
    // The new buffer is filled on the side, so a failed allocation leaves the old samples in the
    // plot.
    made.reset(new (std::nothrow) MqCurveSamples(n));
    if (!made || !made->IsAllocated())
      return KxReportAllocError("MqPlot::UpdateCurve", "MqPlot", __LINE__);
  }
  MqCurveSamples* samples = made ? made.get() : reused;
  const float* px = x.GetData();
  const float* py = y.GetData();
  double* outX = samples->X();
  double* outY = samples->Y();
  // The write position never passes i, and i stays below n, which the capacity covers. That is why
  // the unconditional writes remain inside the arrays.
  int count = 0;
  for (int i = 0; i < n; i++) {
    // Every pair is written and kept only when both values are defined (NaN counts as
    // undefined): no branch to mispredict.
    outX[count] = double(px[i]);
    outY[count] = double(py[i]);
    // For pairs (1, 5), (2, undefined), (3, 7) the second is written at index 1 but not counted,
    // and the third overwrites it, leaving a count of 2. The single & evaluates both tests without
    // a jump.
    count += int((px[i] <= KX_FLOAT_UNDEFINED_LIMIT) & (py[i] <= KX_FLOAT_UNDEFINED_LIMIT));
  }
  samples->SetCount(count);
  // A reused buffer still holds the box of its earlier samples, which would give wrong axis limits
  // if kept.
  samples->ResetBounds();
  // Passing a new buffer to setData deletes the old one, so reused must not be touched after that.
  // Writing in place goes unnoticed by Qwt, hence the explicit itemChanged.
  if (made)
    shown->setData(made.release());  // the curve takes ownership
  else
    shown->itemChanged();
  // This comes after the samples are in place, so that the ranges are taken from the new data.
  if (m_pProperties) m_pProperties->UpdateAxisRanges();
  return true;
}

bool MqPlot::SelectPlotObject() const
{
  MqObjectClass* plots = MqGetGlobalObjectClass(1024);
  if (!plots || plots->FindPropertiesObjectIndex(m_iID) < 0) return false;
  const int bits = plots->SelectObjectByID(m_iID, true, false, false);
  // The interface hears of the selection only when the call returns some bits. The method still
  // returns true without them, since the plot was found.
  if (bits && MqGetUILink()) MqGetUILink()->ObjectSelectionChanged(bits);
  return true;
}

QString MqPlot::ImageFilters()
{
  QString filters;
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    const QString name = QString::fromLatin1(format).toUpper();
    QString extension = QString::fromLatin1(format).toLower();
    if (extension == QLatin1String("jpeg")) extension = QStringLiteral("jpg");
    // The format "jpeg" gives "JPEG Files (*.jpg);;". The last separator leaves an empty entry,
    // which SlotSave skips when it splits the list.
    filters += QStringLiteral("%1 Files (*.%2);;").arg(name, extension);
  }
  return filters;
}

int MqPlot::SaveChosenFile(const QString& fileName, const QString& filter)
{
  const int star = filter.indexOf(QLatin1Char('*'));
  const int close = filter.indexOf(QLatin1Char(')'), star + 1);
  // The extension is the text between the star and the bracket, dot included: "PNG Files (*.png)"
  // has them at 11 and 16, so four characters from 12 give ".png". Without a star it is empty and
  // the name stays as chosen.
  const QString extension =
      star < 0 ? QString() : filter.mid(star + 1, close < 0 ? -1 : close - star - 1);
  QString name = fileName;
  if (!extension.isEmpty() && !name.contains(extension)) name += extension;
  // SaveImage receives no plot id, so this plot is selected before the call.
  SelectPlotObject();
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return 17;
  // The format name goes without its dot, as "png".
  return handler->GetPlotModule().SaveImage(KxQToKxString(name), KxQToKxString(extension.mid(1)));
}

void MqPlot::SlotSave()
{
  QFileDialog dialog(this, tr("Save plot to file"));
  dialog.setObjectName(QStringLiteral("save file dialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(ImageFilters().split(QStringLiteral(";;"), Qt::SkipEmptyParts));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveChosenFile(dialog.selectedFiles().first(), dialog.selectedNameFilter());
}

void MqPlot::SlotProperties()
{
  SelectPlotObject();
  MqProject* project = MqGetProject();
  if (project && project->GetPlotManager()) project->GetPlotManager()->SetActivePlotID(m_iID);
  // The workspace page is opened last, when the selection and the active plot already point to
  // this window.
  if (MqGetUILink()) MqGetUILink()->ShowProjectWorkspacePage(2);
}

void MqPlot::ShowExportDialog()
{
  if (MqUILinkWindow* window = MqGetUILinkWindow()) window->ShowPlotExportDialog(this);
}

void MqPlot::SlotExportPlot()
{
  ShowExportDialog();
}

void MqPlot::ReportCaptureNotAvailable(const char* function) const
{
  SelectPlotObject();
  MqProject* project = MqGetProject();
  if (project && project->GetPlotManager()) project->GetPlotManager()->SetActivePlotID(m_iID);
  // The error carries the name of the calling slot, which tells the two capture actions apart in
  // the report.
  KxError error;
  error.Set(KX_LOC(function), KX_ERR_NOT_IMPLEMENTED, u"%s", u"Method not implemented");
  if (MqGetUILink())
    MqGetUILink()->ReportError(u"Capture to the report builder is not available.", u"", &error,
                               nullptr);
}

void MqPlot::slotCaptureImage()
{
  ReportCaptureNotAvailable("MqPlot::slotCaptureImage");
}

void MqPlot::slotCaptureTable()
{
  ReportCaptureNotAvailable("MqPlot::slotCaptureTable");
}
