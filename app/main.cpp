// The program's entry: start-up, the event loop and the shutdown in a fixed order.
#include <QByteArray>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <oneapi/tbb/global_control.h>
#include <tinyxml.h>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "MqApplication.h"
#include "MqCustomLegendsDialog.h"
#include "MqHeadlessPaintFilter.h"
#include "MqMainWindow.h"
#include "MqOptions.h"
#include "MqPOScalar.h"
#include "MqViewManager.h"

namespace {
void DiscardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

bool HasEnvironment(const char* name)
{
  const char* value = std::getenv(name);
  return value && *value;
}

// Asked for by "--help" or "-h", and shown when nothing could run: what the program does
// and its options.
constexpr const char* kProgramUsage =
    "PyxQuarn shows finite-element and flow results in 3D views, or runs a command file "
    "without a display.\n"
    "usage: PyxQuarn [-c COMMANDFILE] [-dir FOLDER] [-lang=CODE] [-software] [-debug] [-notbb]\n"
    "                [-nobeta] [FILE]\n"
    "       PyxQuarn -version\n";

bool AsksForHelp(int argc, char** argv)
{
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

bool IsScreenlessPlatform(const char* platform)
{
  return std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0;
}

// The "-platform" argument's value, which Qt prefers to the environment; null when not given.
char** PlatformArgument(int argc, char** argv)
{
  for (int i = 1; i + 1 < argc; i++)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return &argv[i + 1];
  return nullptr;
}

// A Qt platform that shows nobody a window: without a command file the program would wait
// there for a user who cannot come.
bool PlatformWithoutScreen(int argc, char** argv)
{
  if (char** argument = PlatformArgument(argc, argv)) return IsScreenlessPlatform(*argument);
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) return true;
  return IsScreenlessPlatform(platform);
}

// "-c" given, read the way the application reads the options.
bool HasCommandFile(int argc, char** argv)
{
  KxStringArray arguments;
  for (int i = 0; i < argc; i++) arguments.Add(KxString(argv[i]));
  MqCommandLineOptions options;
  MqParseCommandLine(options, arguments);
  return !options.m_sCommandFile.IsBlank();
}
}  // namespace

int main(int argc, char** argv)
{
  // A file that reaches the size limit of the process fails its write ("File too large"),
  // which the writer reports and undoes, rather than ending the program in the middle.
  std::signal(SIGXFSZ, SIG_IGN);
  TiXmlBase::SetCondenseWhiteSpace(false);
  // Held to the end so the shutdown can wait for the parallel workers: left to the library's
  // own exit they are still ending while the exit handlers run.
  oneapi::tbb::task_scheduler_handle workers{oneapi::tbb::attach{}};
  KxAPISetUseTBB(true);
  qInstallMessageHandler(DiscardQtMessage);
  if (AsksForHelp(argc, argv)) {
    std::fputs(kProgramUsage, stdout);
    return 0;
  }
  if (!MqArgumentPrePass(argc, argv)) return -1;

  // Without a display the program can only run a command file, on Qt's offscreen
  // platform; the views then draw only through the library's off-screen path.
  const bool commandFile = HasCommandFile(argc, argv);
  const bool displayNamed = HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
  if (!displayNamed && PlatformWithoutScreen(argc, argv)) {
    if (!commandFile) {
      std::fprintf(stderr, "No display: give a command file with -c to run without one.\n");
      std::fputs(kProgramUsage, stderr);
      return 1;
    }
    if (!HasEnvironment("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // A display that cannot be reached (a stale variable, a server gone) stopped Qt with an
  // abort: the offscreen platform is then tried after the one asked for, and the platform
  // actually in use decides below what the program can do.
  const QByteArray askedPlatform = qgetenv("QT_QPA_PLATFORM");
  QByteArray platformList;
  char** platformArgument = PlatformArgument(argc, argv);
  const char* asked = platformArgument ? *platformArgument : askedPlatform.constData();
  const bool fallback = !*asked || (!IsScreenlessPlatform(asked) && !std::strchr(asked, ';'));
  if (fallback) {
    platformList = QByteArray(*asked ? asked : "xcb") + ";offscreen";
    if (platformArgument)
      *platformArgument = platformList.data();
    else
      setenv("QT_QPA_PLATFORM", platformList.constData(), 1);
  }

  MqApplication application(argc, argv);
  if (fallback && !platformArgument) {
    // Programs the window starts choose their own platform.
    if (askedPlatform.isEmpty())
      unsetenv("QT_QPA_PLATFORM");
    else
      setenv("QT_QPA_PLATFORM", askedPlatform.constData(), 1);
  }
  if (!KxQHasDisplay()) {
    if (!commandFile) {
      const QByteArray display = qgetenv(HasEnvironment("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
      if (fallback && display.isEmpty())
        std::fprintf(stderr,
                     "No display: none is set and the platform \"%s\" could not start; give a "
                     "command file with -c to run without one.\n",
                     asked);
      else if (fallback)
        std::fprintf(stderr,
                     "No display: the display \"%s\" could not be reached; give a command file "
                     "with -c to run without one.\n",
                     display.constData());
      else
        std::fprintf(stderr,
                     "No display: the platform \"%s\" shows no window; give a command file with "
                     "-c to run without one.\n",
                     QGuiApplication::platformName().toLocal8Bit().constData());
      std::fputs(kProgramUsage, stderr);
      return 1;
    }
    // The offscreen platform's GL would open the unreachable display again.
    if (fallback) unsetenv("DISPLAY");
  }  // The style the program was made for does not exist here; Fusion looks alike everywhere.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // Qt set the whole locale from the environment: numbers in logs and files keep '.'.
  std::setlocale(LC_NUMERIC, "C");
  if (application.GetOptions().m_bNoTBB) KxAPISetUseTBB(false);

  QTranslator translator;
  const KxString code = MqGetLanguageCode(application.GetOptions().m_sLanguage,
                                          KxQToKxString(QLocale::system().name()));
  const QString file = QStringLiteral("PyxQuarn_") + KxQToQString(code);
  if (!translator.load(file, KxQToQString(application.GetProgramFolder(false))))
    translator.load(file, QStringLiteral("."));
  application.SetLanguageCode(code);
  QApplication::installTranslator(&translator);

  if (!application.Init()) return -1;
  // Nobody sees a window without a display: its paints would only cost time.
  MqHeadlessPaintFilter paintFilter;
  if (!KxQHasDisplay()) application.installEventFilter(&paintFilter);
  // Dialogs that a property opens need someone at the screen: a command-file run opens none.
  if (application.GetOptions().m_sCommandFile.IsBlank())
    MqPOScalar::SetCustomLegendsDialogRunner(&MqCustomLegendsDialog::Run);
  auto* window = new MqMainWindow(nullptr);
  window->UpdateCaption();
  application.SetMainWidget(window);
  application.InstallAnimationTimer();
  if (application.Get3DMouseHandler()) application.Get3DMouseHandler()->SetConnected(true);
  if (application.GetViewManager()) application.GetViewManager()->SetShowCurrentViewBorder(false);
  window->show();
  application.ScheduleIdle();

  const int status = application.exec();

  if (application.Get3DMouseHandler()) application.Get3DMouseHandler()->SetConnected(false);
  application.CloseProject();
  application.SetMainWidget(nullptr);
  delete window;
  application.ReleaseCore();
  QApplication::removeTranslator(&translator);
  oneapi::tbb::finalize(workers, std::nothrow);
  return status;
}
