// The main window's share of the user's settings: the defaults of the preferences that
// other parts read, the window's geometry and dock layout, the recent-file lists and the
// last folders, and the preferences dialog's re-applied values.
#include <QGuiApplication>
#include <QRegExp>
#include <QScreen>
#include <QStringList>

#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQDockLayoutText.h"
#include "KxQRecentFileList.h"
#include "KxQReporterClientInterface.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "MqApplication.h"
#include "MqCentralWidget.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqPreferencesDialog.h"
#include "MqSettings.h"
#include "MqViewManager.h"
#include "MqViewports.h"

namespace {

// The arrangement at the first start: eight toolbars in the top line, the workspace above
// the properties on the left, and below the viewports the command window and the
// selection pane (the command window's item names it by an older caption).
const char16_t kDefaultWidgetConfig[] =
    u"Format1;;;File Toolbar,View Toolbar,Viewport Toolbar,Case Toolbar,Set Toolbar,Result "
    u"Toolbar,Objects Toolbar,Animation Toolbar,;[File Toolbar,0,0,-1,-1,1][View "
    u"Toolbar,0,0,-1,-1,1][Viewport Toolbar,0,0,-1,-1,1][Case Toolbar,0,0,-1,-1,1][Set "
    u"Toolbar,0,0,-1,-1,1][Result Toolbar,0,0,-1,-1,1][Objects Toolbar,0,0,-1,-1,1][Animation "
    u"Toolbar,0,0,-1,-1,1];;;;;Project Workspace,Object Properties,;[Project "
    u"Workspace,0,0,274,379,1][Object Properties,0,0,274,296,1];[Command "
    u"Window,0,1,-1,100,0][Selection,0,1,-1,145,1];END";

// A recent-file list's entries "<group>/MRUFile1" ... below the search path, as the list
// itself stores them, but through the settings object: the list's own store writes the
// whole settings file once for every entry, the settings object once at the end.
KxString RecentListKey(const char16_t* group, int n)
{
  // The numbers in the keys start at 1: number 1 of the group RecentFiles gives
  // "RecentFiles/MRUFile1".
  return KxString::Formatted(u"%s/MRUFile%d", group, n);
}

void SaveRecentList(MqSettings& settings, const KxRecentFileList* list, const char16_t* group)
{
  // The list is tested in the loop condition, so a null list writes nothing. List index 0 goes to
  // number 1, index 9 to number 10.
  for (int i = 0; list && i < list->GetCount(); i++)
    settings.WriteString(RecentListKey(group, i + 1), list->GetFileName(i));
}

// Read back as the list reads itself, oldest first, but through the settings object too:
// a store of its own opened beside it would write the defaults the window has just set
// into the file at once, and the exit would write it a second time.
void LoadRecentList(MqSettings& settings, KxRecentFileList* list, const char16_t* group)
{
  // Counts down so that number 1 is added last, and skips numbers without an entry. With a maximum
  // of 10 and three stored names, 10 to 4 find nothing and 3, 2, 1 are added in that order. The
  // range comes from the list's maximum, which must therefore be set before the call.
  for (int n = list->GetMaxCount(); n >= 1; n--) {
    KxString name;
    if (settings.ReadString(RecentListKey(group, n), name)) list->AddFile(name);
  }
}

// Selects the reader and writer that EnsureDefault uses for a row, and with them the column of
// DefaultRow that holds the value. A new type needs its own case there.
enum DefaultType { kBool, kInt, kTri, kFloat, kText, kColor };

// One default of a preference. Only the column that belongs to the type is read: number for kBool,
// kInt, kTri and kColor, real for kFloat, text for kText. The other columns are fillers.
struct DefaultRow {
  const char16_t* key;
  DefaultType type;
  int number;  // bool, int, tri-state; a colour as 0xRRGGBB
  float real;
  // Must not be null in a kText row, where an empty default is written as u""; the rows of other
  // types hold nullptr.
  const char16_t* text;
};

// A preference gets its default by a row here; EnsureDefaultSettings walks the whole table. The
// keys are the stored names, odd spellings such as "VisblePartsOnly" included: under a changed key
// the value already stored would no longer be found and the default would be written instead. The
// 255 of the tri-state row stands outside the values 0 and 1 that are handed to the view manager.
const DefaultRow kDefaults[] = {
    {u"Preferences/SmoothShading", kBool, 0, 0, nullptr},
    {u"Preferences/NodalAveragingScalar", kBool, 0, 0, nullptr},
    {u"Preferences/ShowOutOfRangeAsUndefined", kBool, 1, 0, nullptr},
    {u"Preferences/AutoRotationPoint", kBool, 0, 0, nullptr},
    {u"Preferences/FastSingleFrameDrawing", kTri, 255, 0, nullptr},
    {u"Preferences/MaxFPS", kInt, 30, 0, nullptr},
    {u"Preferences/ViewDirection", kInt, 0, 0, nullptr},
    {u"Preferences/PartHighlightMode", kInt, 2, 0, nullptr},
    {u"Preferences/BoxLocatorPickRadius", kInt, 100, 0, nullptr},
    {u"Preferences/ImageFileFormat", kText, 0, 0, u"PNG"},
    {u"Preferences/HideToolbarsInFullScreen", kBool, 0, 0, nullptr},
    {u"Preferences/UseSoftwareRenderer", kBool, 0, 0, nullptr},
    {u"Preferences/MouseWheelZoomToCursor", kBool, 1, 0, nullptr},
    {u"Preferences/Projection", kInt, 1, 0, nullptr},
    {u"Preferences/FlipbookAnimation", kBool, 0, 0, nullptr},
    {u"Preferences/BackgroundColor", kColor, 0x000000, 0, nullptr},
    {u"Preferences/TextColor", kColor, 0xffffff, 0, nullptr},
    {u"Preferences/MeshColor", kColor, 0xffffff, 0, nullptr},
    {u"Preferences/NewCutPlaneShowAsOutline", kBool, 1, 0, nullptr},
    {u"Preferences/NewCutPlaneClip", kBool, 0, 0, nullptr},
    {u"Preferences/NewIsoSurfaceShowAsOutline", kBool, 1, 0, nullptr},
    {u"Preferences/NewParticleTraceShowAsOutline", kBool, 1, 0, nullptr},
    {u"Preferences/LogoFilename", kText, 0, 0, u""},
    {u"Preferences/LogoPosition", kInt, 2, 0, nullptr},
    {u"Preferences/LogoXScale", kFloat, 0, 1.0f, nullptr},
    {u"Preferences/LogoYScale", kFloat, 0, 1.0f, nullptr},
    {u"Preferences/LogoXOffset", kInt, 5, 0, nullptr},
    {u"Preferences/LogoYOffset", kInt, 5, 0, nullptr},
    {u"Preferences/3DConnexion3DMouseRotationSensitivity", kFloat, 0, 1.0f, nullptr},
    {u"Preferences/3DConnexion3DMouseTranslationSensitivity", kFloat, 0, 1.0f, nullptr},
    {u"ExportImage/BackgroundColor", kColor, 0xffffff, 0, nullptr},
    {u"ExportImage/AnnotationColor", kColor, 0x000000, 0, nullptr},
    {u"ExportImage/UseDefaultColors", kBool, 1, 0, nullptr},
    {u"ExportKxF/StartAnimOnOpen", kBool, 0, 0, nullptr},
    {u"ExportKxF/CompressDataBlocks", kBool, 1, 0, nullptr},
    {u"ExportKxF/PolygonModelWithoutElementData", kBool, 1, 0, nullptr},
    {u"ExportKxF/FirstOrderNodesOnly", kBool, 0, 0, nullptr},
    {u"ExportKxF/VisblePartsOnly", kBool, 0, 0, nullptr},
    {u"ExportKxF/SavePreviewImage", kBool, 1, 0, nullptr},
    {u"ExportKxF/PreviewImageWidth", kInt, 640, 0, nullptr},
    {u"ExportKxF/PreviewImageHeight", kInt, 480, 0, nullptr},
    {u"ExportKxF/Format", kInt, 2, 0, nullptr},
    {u"ExportKxFx/StartAnimOnOpen", kBool, 0, 0, nullptr},
    {u"ExportKxFx/PolygonModelWithoutElementData", kBool, 1, 0, nullptr},
    {u"ExportKxFx/FirstOrderNodesOnly", kBool, 0, 0, nullptr},
    {u"ExportKxFx/VisblePartsOnly", kBool, 0, 0, nullptr},
    {u"ExportKxFx/SavePreviewImage", kBool, 1, 0, nullptr},
    {u"ExportKxFx/PreviewImageWidth", kInt, 640, 0, nullptr},
    {u"ExportKxFx/PreviewImageHeight", kInt, 480, 0, nullptr},
    {u"ExportKxFx/Format", kInt, 2, 0, nullptr},
    {u"ExportKxFx/RelativeValues", kBool, 0, 0, nullptr},
    {u"SelectionPane/ShowDetails", kBool, 0, 0, nullptr},
    {u"Common/LastOpenDir", kText, 0, 0, u""},
    {u"Common/LastExportDir", kText, 0, 0, u""},
    {u"CaptureToReporter/Type", kInt, 1, 0, nullptr},
};

// The keys are compared as KxString because they are plain pointers, and == on those would compare
// addresses instead of characters.
bool IsPreviewSizeKey(const char16_t* key)
{
  const KxString k(key);
  return k == KxString(u"ExportKxF/PreviewImageWidth") ||
         k == KxString(u"ExportKxF/PreviewImageHeight") ||
         k == KxString(u"ExportKxFx/PreviewImageWidth") ||
         k == KxString(u"ExportKxFx/PreviewImageHeight");
}

// Writes the row's default when the key is missing (a preview size also when below 1).
bool EnsureDefault(MqSettings* settings, const DefaultRow& row)
{
  // The cases share one pattern: a value that can be read is kept, and true comes back only when a
  // write was tried and succeeded. The && makes sure that nothing is written over a present value.
  const KxString key(row.key);
  switch (row.type) {
    case kBool: {
      bool value = false;
      return !settings->ReadBool(key, &value) && settings->WriteBool(key, row.number != 0);
    }
    case kInt: {
      int value = 0;
      const bool present = settings->ReadInt(key, &value);
      // A stored preview width of 0 is replaced by 640, while a stored 1 is kept. For the other
      // integer keys every stored number counts, so a MaxFPS of 0 stays 0.
      if (present && !(IsPreviewSizeKey(row.key) && value < 1)) return false;
      return settings->WriteInt(key, row.number);
    }
    case kTri: {
      // The buffer only receives the stored state. When the key exists the state is left alone,
      // even if it is 255.
      unsigned char value = 255;
      return !settings->ReadTriState(key, &value) &&
             settings->WriteTriState(key, (unsigned char)row.number);
    }
    case kFloat: {
      float value = 0;
      return !settings->ReadFloat(key, &value) && settings->WriteFloat(key, row.real);
    }
    case kText: {
      KxString value;
      return !settings->ReadString(key, value) && settings->WriteString(key, KxString(row.text));
    }
    case kColor: {
      unsigned char rgb[3] = {0, 0, 0};
      // A stored colour is kept whatever it is, black included, because the result of the read
      // decides and not the bytes.
      if (settings->ReadColor(key, rgb)) return false;
      // The casts keep the low eight bits of each shifted value, red first: 0x123456 would give
      // 0x12, 0x34 and 0x56.
      const unsigned char color[3] = {(unsigned char)(row.number >> 16),
                                      (unsigned char)(row.number >> 8), (unsigned char)row.number};
      return settings->WriteColor(key, color);
    }
  }
  // Each case above returns, so this is reached only by a type value outside the enum.
  return false;
}

// The order x, y, width, height is shared with the values arrays in EnsureDefaultSettings,
// RestoreGeometry and SaveSettings, which are matched to these keys by index alone.
const char16_t* const kGeometryKeys[] = {u"Layout/MainWindowX", u"Layout/MainWindowY",
                                         u"Layout/MainWindowWidth", u"Layout/MainWindowHeight"};

// More than a twentieth of the rectangle lies on the desktop.
bool IsOnDesktop(const QRect& rect)
{
  // The united rectangle is the bounding box of the screens, so with screens of different heights
  // the corner that no screen covers counts as desktop too.
  QRect desktop;
  for (QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  const QRect common = rect.intersected(desktop);
  // The products are formed in long long, so that large or odd saved sizes do not overflow an int.
  // No overlap gives 0.
  const long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
  // For a window of 1024 by 768 the limit is 786432 / 20 = 39321 pixels: a visible strip 100
  // pixels wide over the full height (76800) passes, one of 50 pixels (38400) does not. A
  // rectangle without area fails too, as 0 is not greater than 0.
  return area > (long long)rect.width() * rect.height() / 20;
}

// A saved size no larger than the room of the screen at the saved place (or the primary
// screen): a size kept from a larger monitor since unplugged, or from a run without a
// display, would leave the window's edges off the screen. Without a display the size stays.
QSize FittedToScreen(const QPoint& place, const QSize& size)
{
  if (!KxQHasDisplay()) return size;
  // Yields null when the saved place lies on no screen, for instance after a monitor was removed;
  // the primary screen then sets the limit.
  QScreen* screen = QGuiApplication::screenAt(place);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Width and height are limited separately, against the room without task bars and the like. With
  // 1920 by 1040 available, a saved 2560 by 1440 becomes 1920 by 1040, and 1024 by 1200 becomes
  // 1024 by 1040.
  return screen ? size.boundedTo(screen->availableGeometry().size()) : size;
}

// The items of a window's bottom area in the codec's item form.
QString BottomItemsLine(QMainWindow* window)
{
  // The bottom area is copied into an otherwise empty layout, so that the text written from it
  // carries the items of this one area only.
  KxQDockLayout bottom;
  bottom.areas[KxQDockLayout::Bottom] =
      KxQDockLayoutText::Capture(window).areas[KxQDockLayout::Bottom];
  return KxQDockLayoutText::Write(bottom).split(QLatin1Char('\n')).value(6);
}

// Reads a line of items as the codec reads an area's items; false when it is not one.
bool ReadItemsLine(const QString& line, QVector<KxQDockLayoutItem>* items)
{
  QStringList lines;
  // Builds the eleven lines of a whole layout text, all empty but the one for the bottom area, so
  // that the codec's reader can be used for a single line.
  for (int i = 0; i < 11; i++) lines.append(QString());
  lines[6] = line;
  KxQDockLayout layout;
  // On failure the caller's items stay as they were, since they are assigned only after this test.
  if (!KxQDockLayoutText::Read(lines.join(QLatin1Char('\n')), &layout)) return false;
  *items = layout.areas[KxQDockLayout::Bottom];
  return true;
}

}  // namespace

QString MqMainWindow::GetDefaultWidgetConfig()
{
  return QString::fromUtf16(kDefaultWidgetConfig);
}

// Fills in what the settings lack and keeps what they hold, so it can run at every start. The
// result tells whether anything was written. It can show the window, namely when the stored
// geometry is incomplete.
bool MqMainWindow::EnsureDefaultSettings()
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return false;
  bool wrote = false;
  int value = 0;
  bool missing = false;
  for (const char16_t* key : kGeometryKeys)
    missing = !settings->ReadInt(KxString(key), &value) || missing;
  // One missing key of the four is enough to set up and store the whole geometry again, as a
  // partial one is of no use to RestoreGeometry.
  if (missing) {
    // The position is taken before the size changes and is applied again only if enough of a 1024
    // by 768 window would lie on the desktop there.
    const QPoint position = pos();
    resize(1024, 768);
    if (IsOnDesktop(QRect(position, QSize(1024, 768)))) move(position);
    ShowMaximizedWindow();
    // Read after the window was shown, so what is stored is the geometry the window reports at
    // that moment and not the 1024 by 768 set above.
    const int values[4] = {x(), y(), width(), height()};
    for (int i = 0; i < 4; i++) settings->WriteInt(KxString(kGeometryKeys[i]), values[i]);
    wrote = true;
  }
  bool maximized = false;
  // The write stands left of the || on purpose: with wrote in front, an earlier write would
  // short-circuit it away. The layout text below and the table loop follow the same rule.
  if (!settings->ReadBool(KxString(u"Layout/MainWindowMaximized"), &maximized))
    wrote = settings->WriteBool(KxString(u"Layout/MainWindowMaximized"), true) || wrote;
  KxString layout;
  if (!settings->ReadString(KxString(u"Layout/WidgetConfig"), layout))
    wrote =
        settings->WriteString(KxString(u"Layout/WidgetConfig"), KxString(kDefaultWidgetConfig)) ||
        wrote;
  // EnsureDefault has to be the left operand. With the operands swapped, the first row written
  // would keep all later rows from being checked.
  for (const DefaultRow& row : kDefaults) wrote = EnsureDefault(settings, row) || wrote;
  return wrote;
}

// Reads all five values before it touches the window: if one is missing, the result is false and
// size, place and state stay as they are.
bool MqMainWindow::RestoreGeometry()
{
  MqSettings* settings = MqGetSettings();
  int values[4] = {0, 0, 0, 0};
  bool maximized = false;
  if (!settings) return false;
  for (int i = 0; i < 4; i++)
    if (!settings->ReadInt(KxString(kGeometryKeys[i]), &values[i])) return false;
  if (!settings->ReadBool(KxString(u"Layout/MainWindowMaximized"), &maximized)) return false;
  // The size is applied even when the place is refused below, so a window last used on a removed
  // monitor keeps its size as far as the screen allows.
  resize(FittedToScreen(QPoint(values[0], values[1]), QSize(values[2], values[3])));
  if (IsOnDesktop(QRect(values[0], values[1], values[2], values[3]))) move(values[0], values[1]);
  // Maximizing comes last, so that the size and place set before remain as the normal geometry to
  // which the window returns.
  if (maximized) ShowMaximizedWindow();
  return true;
}

// Shows the window filling the screen. Without a display it takes a fixed 1920 by 1080 at the
// origin and notes in a flag that it counts as maximized.
void MqMainWindow::ShowMaximizedWindow()
{
  if (KxQHasDisplay()) {
    showMaximized();
    return;
  }
  // The plain show() below does not put the window into the maximized state, so isMaximized()
  // cannot tell SaveSettings about it; this flag does.
  m_bMaximizedWithoutDisplay = true;
  move(0, 0);
  resize(1920, 1080);
  show();
}

// Builds the text that SetWidgetConfigText takes apart again: the format word, the main window's
// layout, one line with the bottom items of the central widget, and END. The two methods must
// change together.
QString MqMainWindow::GetWidgetConfigText()
{
  // No separator follows the format word. The layout's first line starts directly behind it, and
  // the reader relies on that when it cuts off exactly these characters.
  QString text = QStringLiteral("Format1") + GetDockLayoutText();
  if (m_pCentralWidget) text += BottomItemsLine(m_pCentralWidget);
  text += QStringLiteral("\nEND");
  // Line breaks become semicolons, so the whole layout is stored as a single line.
  text.replace(QLatin1Char('\n'), QLatin1Char(';'));
  return text;
}

// Returns false for another format or an unreadable main layout, in both cases before any dock is
// moved. A missing or unreadable line for the central widget is no failure: its docks then stay as
// they are.
bool MqMainWindow::SetWidgetConfigText(const QString& stored)
{
  QString text = stored;
  text.replace(QLatin1Char(';'), QLatin1Char('\n'));
  // The first word is the format; captions of minimized windows would follow it at once.
  const QString first = text.trimmed().section(QRegExp(QStringLiteral("\\s")), 0, 0);
  if (first != QLatin1String("Format1")) return false;
  // Seven is the length of "Format1". In the default text a separator comes next, so the layout
  // starts with an empty line.
  text = text.mid(7);
  KxQDockLayout layout;
  int linesRead = 0;
  // linesRead receives how far the main layout reached; the line at that index is the candidate
  // for the central widget's items.
  if (!KxQDockLayoutText::Read(text, &layout, &linesRead)) return false;
  KxQDockLayoutText::Apply(this, layout);
  const QStringList lines = text.split(QLatin1Char('\n'));
  QVector<KxQDockLayoutItem> central;
  // In the default text this is the line with Command Window and Selection, just before END. The
  // bound is tested first because the text may stop after the main layout.
  if (m_pCentralWidget && linesRead < lines.size() && ReadItemsLine(lines[linesRead], &central)) {
    KxQDockLayout inner;
    // The items go into the bottom area of an otherwise empty layout, which is then applied to the
    // central widget and not to the main window.
    inner.areas[KxQDockLayout::Bottom] = central;
    KxQDockLayoutText::Apply(m_pCentralWidget, inner);
  }
  return true;
}

// False means either that no layout is stored or that the stored one was refused; callers cannot
// tell which.
bool MqMainWindow::RestoreWidgetConfig()
{
  MqSettings* settings = MqGetSettings();
  KxString text;
  if (!settings || !settings->ReadString(KxString(u"Layout/WidgetConfig"), text)) return false;
  return SetWidgetConfigText(KxQToQString(text));
}

// Hands the two stored sensitivities to the 3D mouse handler. A value that cannot be read is
// skipped, so the handler keeps the one it has. Both RestoreSettings and ApplyPreferenceChanges
// use it.
void MqMainWindow::ApplySensitivities()
{
  MqApplication* application = MqGetApplication();
  KxQ3DConnexion3DMouseHandler* mouse = application ? application->Get3DMouseHandler() : nullptr;
  MqSettings* settings = MqGetSettings();
  if (!mouse || !settings) return;
  float value = 1.0f;
  if (settings->ReadFloat(KxString(u"Preferences/3DConnexion3DMouseRotationSensitivity"), &value))
    mouse->SetRotationSensitivity(value);
  if (settings->ReadFloat(KxString(u"Preferences/3DConnexion3DMouseTranslationSensitivity"),
                          &value))
    mouse->SetTranslationSensitivity(value);
}

// The result speaks only for geometry and layout. Missing recent files, folders or drawing
// preferences do not make it false.
bool MqMainWindow::RestoreSettings()
{
  // Both results are fetched before they are combined at the end, so the layout is restored even
  // when the geometry is not. The window has its size before the docks are laid out in it.
  const bool geometry = RestoreGeometry();
  const bool layout = RestoreWidgetConfig();
  MqApplication* application = MqGetApplication();
  MqSettings* settings = MqGetSettings();
  if (application && settings) {
    KxQRecentFileList* lists[2] = {application->GetRecentFileList(),
                                   application->GetRecentProjectList()};
    const char16_t* sections[2] = {u"RecentFiles", u"RecentProjectFiles"};
    for (int i = 0; i < 2; i++) {
      if (!lists[i]) continue;
      // Must come before the load, which derives the numbers it reads from this maximum: here
      // MRUFile10 down to MRUFile1.
      lists[i]->SetMaxCount(10);
      LoadRecentList(*settings, lists[i], sections[i]);
    }
    KxString folder;
    application->SetLastOpenDir(settings->ReadString(KxString(u"Common/LastOpenDir"), folder)
                                    ? KxQToQString(folder)
                                    : QString());
    // The variable still holds the folder for opening; it is emptied before it is used for the
    // export folder.
    folder = KxString(u"");
    application->SetLastExportDir(settings->ReadString(KxString(u"Common/LastExportDir"), folder)
                                      ? KxQToQString(folder)
                                      : QString());
    unsigned char fast = 255;
    MqViewManager* views = MqGetViewManager();
    // Only a stored 0 or 1 is passed on. With 255, or without the key, the view manager keeps its
    // current setting.
    if (views && settings->ReadTriState(KxString(u"Preferences/FastSingleFrameDrawing"), &fast) &&
        fast <= 1)
      views->SetFastSingleFrameDrawing(fast);
    bool software = false;
    // Without the key the viewports are not told anything, so the initial false is never forced on
    // them.
    if (m_pViewports && settings->ReadBool(KxString(u"Preferences/UseSoftwareRenderer"), &software))
      m_pViewports->SetSoftwareRendering(software);
  }
  ApplySensitivities();
  return geometry && layout;
}

// Window state comes first and needs only the settings; the recent lists and folders need the
// application object as well and are left out without it.
void MqMainWindow::SaveSettings()
{
  MqApplication* application = MqGetApplication();
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  // In full screen the current geometry and docks are not the ones to return to, so the stored
  // ones are kept. The lists and folders further down are still saved.
  if (!m_bFullScreen) {
    int values[4] = {x(), y(), width(), height()};
    bool maximized = isMaximized() || m_bMaximizedWithoutDisplay;
    // Beside a running report builder the window is placed for the pair: the geometry
    // worth keeping is the one from before.
    KxQReporterClientInterface* reporter = application ? application->GetReporterClient() : nullptr;
    // A non-null reporter implies a non-null application, since it was obtained from it; that is
    // why the application is used here without a test of its own.
    if (reporter && reporter->IsConnected() && application->HasSavedWindowPlace()) {
      // The calls overwrite the elements in place, x and y here, width and height next, so the
      // array keeps the order of kGeometryKeys.
      application->GetSavedWindowPosition(values[0], values[1]);
      application->GetSavedWindowSize(values[2], values[3]);
      maximized = application->WasMaximized();
    }
    for (int i = 0; i < 4; i++) settings->WriteInt(KxString(kGeometryKeys[i]), values[i]);
    settings->WriteBool(KxString(u"Layout/MainWindowMaximized"), maximized);
    settings->WriteString(KxString(u"Layout/WidgetConfig"), KxQToKxString(GetWidgetConfigText()));
  }
  if (!application) return;
  SaveRecentList(*settings, application->GetRecentFileList(), u"RecentFiles");
  SaveRecentList(*settings, application->GetRecentProjectList(), u"RecentProjectFiles");
  settings->WriteString(KxString(u"Common/LastOpenDir"),
                        KxQToKxString(application->GetLastOpenDir()));
  settings->WriteString(KxString(u"Common/LastExportDir"),
                        KxQToKxString(application->GetLastExportDir()));
}

// Reads the two drawing preferences before the dialog opens, because ApplyPreferenceChanges needs
// the old values to see what changed. 255 and false stand in for values that are not stored, just
// as they do in the second reading.
void MqMainWindow::slotFilePreferences()
{
  MqSettings* settings = MqGetSettings();
  unsigned char fast = 255;
  bool software = false;
  if (settings) {
    settings->ReadTriState(KxString(u"Preferences/FastSingleFrameDrawing"), &fast);
    settings->ReadBool(KxString(u"Preferences/UseSoftwareRenderer"), &software);
  }
  MqPreferencesDialog dialog(
      this, nullptr, false,
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::Dialog);
  // Any other way of closing the dialog ends here, and nothing is applied again.
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyPreferenceChanges(fast, software);
}

// Reads the two drawing preferences again and acts only on those that differ from the values
// passed in. The mouse sensitivities are passed on without a comparison.
void MqMainWindow::ApplyPreferenceChanges(unsigned char fastBefore, bool softwareBefore)
{
  MqSettings* settings = MqGetSettings();
  if (!settings) return;
  unsigned char fast = 255;
  bool software = false;
  settings->ReadTriState(KxString(u"Preferences/FastSingleFrameDrawing"), &fast);
  settings->ReadBool(KxString(u"Preferences/UseSoftwareRenderer"), &software);
  MqViewManager* views = MqGetViewManager();
  if (fast != fastBefore && views) {
    // The setting is first put to 255 and then, if the choice is 0 or 1, to that value. A change
    // from 0 to 1 makes two calls, 255 and 1; a change from 1 to 255 makes only the first.
    views->SetFastSingleFrameDrawing(255);
    if (fast <= 1) views->SetFastSingleFrameDrawing(fast);
  }
  // Applied only on a real change, as it also sets the view layout; accepting the dialog with the
  // same renderer leaves the viewports alone.
  if (software != softwareBefore && m_pViewports) {
    m_pViewports->SetSoftwareRendering(software);
    SetViewLayout(0);
  }
  ApplySensitivities();
}
