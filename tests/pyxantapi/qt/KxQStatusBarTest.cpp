// The status bar as progress receiver and the busy guards over it: which widgets show,
// what a progress report lets through while it processes events, and how guards nest.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "KxPyxantAPIInstance.h"
#include "KxQBusyGuard.h"
#include "KxQStatusBar.h"
#include "KxString.h"
#include "KxTimerControl.h"
#include "QtLayerTestSupport.h"

namespace {
// Counts the events of one type that reach it.
class EventCounter : public QObject {
 public:
  explicit EventCounter(QEvent::Type type) : m_type(type) {}
  int count = 0;
  bool event(QEvent* e) override
  {
    if (e->type() == m_type) count++;
    return QObject::event(e);
  }

 private:
  QEvent::Type m_type;
};

class StatusBarTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    QtTest::SetUp();
    window = std::make_unique<QMainWindow>();
    bar = new KxQStatusBar(window.get());
    window->setStatusBar(bar);
    other = new QPushButton(QStringLiteral("Other"), window.get());
    window->setCentralWidget(other);
    window->show();
    App()->SetMainWidget(window.get());
  }
  void TearDown() override
  {
    App()->SetMainWidget(nullptr);
    window.reset();
    QtTest::TearDown();
  }
  static qttest::TestApplication* App() { return qttest::App(); }
  bool ProgressShown() const { return !bar->GetProgressBar()->isHidden(); }
  bool CancelShown() const { return !bar->GetCancelButton()->isHidden(); }

  std::unique_ptr<QMainWindow> window;
  KxQStatusBar* bar = nullptr;
  QPushButton* other = nullptr;
};
}  // namespace

TEST_F(StatusBarTest, ReadyLookAndCancelButtonSize)
{
  EXPECT_FALSE(ProgressShown());
  EXPECT_FALSE(CancelShown());
  const QFontMetrics metrics(bar->font());
  EXPECT_EQ(metrics.size(Qt::TextSingleLine, QStringLiteral("Cancel")).width() + 15,
            bar->GetCancelButton()->width());
  EXPECT_EQ(metrics.height(), bar->GetCancelButton()->height());
  EXPECT_EQ(metrics.height(), bar->GetProgressBar()->height());
  EXPECT_EQ(150, bar->GetProgressBar()->maximumWidth());
  EXPECT_EQ(bar->GetCancelButton()->size(), bar->GetCancelButton()->sizeHint());
  bar->SetState(0);
  EXPECT_EQ(QStringLiteral("Ready"), bar->currentMessage());
  bar->SetState(1);
  EXPECT_EQ(QStringLiteral("Busy"), bar->currentMessage());
  bar->SetState(7);
  EXPECT_EQ(QStringLiteral("Busy"), bar->currentMessage());
}

TEST_F(StatusBarTest, NestedGuardsFollowTheOutermost)
{
  EXPECT_EQ(bar, KxQFindStatusBar());
  {
    KxQBusyGuard outer(true, true, false, true);
    EXPECT_TRUE(ProgressShown());
    EXPECT_FALSE(CancelShown());
    EXPECT_EQ(static_cast<KxProgress*>(bar), outer.GetProgress());
    {
      // The inner guard's cancel flag changes nothing: the busy look is the outer one's.
      KxQBusyGuard inner(true, false, true, false);
      EXPECT_EQ(2, KxQBusyGuard::GetBusyCount());
      EXPECT_FALSE(CancelShown());
      EXPECT_EQ(static_cast<KxProgress*>(bar), inner.GetProgress());
    }
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(KxQBusyGuard::IsBusyShown());
  }
  EXPECT_FALSE(ProgressShown());
  EXPECT_FALSE(KxQBusyGuard::IsBusyShown());
  EXPECT_EQ(0, KxQBusyGuard::GetBusyCount());

  // A guard made without activation counts, and shows the busy state when activated.
  KxQBusyGuard late(false, false, true, true);
  EXPECT_EQ(1, KxQBusyGuard::GetBusyCount());
  EXPECT_FALSE(CancelShown());
  late.Activate();
  EXPECT_TRUE(CancelShown());
}

// A pause (a box shown during the operation) hides the busy widgets; they come back when
// it ends if the operation goes on, and not if the operation ended meanwhile. A new busy
// period's bar starts at 0 whatever the last one reached.
TEST_F(StatusBarTest, APauseHidesTheBusyWidgetsUntilItEnds)
{
  {
    KxQBusyPause idle;  // nothing busy: nothing to hide or show
    EXPECT_FALSE(ProgressShown());
  }
  EXPECT_FALSE(ProgressShown());
  {
    KxQBusyGuard busy(true, true, true, true);
    bar->SetProgress(38);
    {
      KxQBusyPause pause;
      EXPECT_FALSE(ProgressShown());
      EXPECT_FALSE(CancelShown());
    }
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(CancelShown());
    EXPECT_EQ(38, bar->GetProgressBar()->value());
  }
  {
    auto busy = std::make_unique<KxQBusyGuard>(true, true, false, true);
    bar->SetProgress(8);
    KxQBusyPause pause;
    busy.reset();
  }
  EXPECT_FALSE(ProgressShown());
  KxQBusyGuard next;
  EXPECT_TRUE(ProgressShown());
  EXPECT_EQ(0, bar->GetProgressBar()->value());
}

TEST_F(StatusBarTest, WithoutAMainWindowGuardsOnlyCount)
{
  QWidget plain;
  for (QWidget* main : {static_cast<QWidget*>(nullptr), &plain}) {
    App()->SetMainWidget(main);
    EXPECT_EQ(nullptr, KxQFindStatusBar());
    {
      KxQBusyGuard guard;
      EXPECT_EQ(1, KxQBusyGuard::GetBusyCount());
      EXPECT_FALSE(KxQBusyGuard::IsBusyShown());
      EXPECT_EQ(nullptr, guard.GetProgress());
      // A main window comes meanwhile: the end of a guard that showed nothing leaves it.
      App()->SetMainWidget(window.get());
      bar->showMessage(QStringLiteral("kept"));
    }
    EXPECT_EQ(QStringLiteral("kept"), bar->currentMessage());
    EXPECT_EQ(0, KxQBusyGuard::GetBusyCount());
  }
}

TEST_F(StatusBarTest, MessagesFlagDecidesAboutTheText)
{
  for (bool messages : {false, true}) {
    SCOPED_TRACE(messages);
    bar->showMessage(QStringLiteral("before"));
    {
      KxQBusyGuard guard(true, true, false, messages);
      KxProgressMessage(guard.GetProgress(), KxString(u"reading"));
      EXPECT_EQ(messages ? QStringLiteral("reading") : QStringLiteral("before"),
                bar->currentMessage());
    }
    EXPECT_EQ(messages ? QString() : QStringLiteral("before"), bar->currentMessage());
  }
}

TEST_F(StatusBarTest, OnlyTheCancelButtonTakesInputDuringAReport)
{
  int otherClicks = 0;
  QObject::connect(other, &QPushButton::clicked, [&] { otherClicks++; });
  bar->SetBusy(true, true, true);
  QTimer::singleShot(0, [&] { QTest::mouseClick(other, Qt::LeftButton); });
  EXPECT_FALSE(bar->IsAborted());
  EXPECT_EQ(0, otherClicks);
  QTimer::singleShot(0, [&] { QTest::mouseClick(bar->GetCancelButton(), Qt::LeftButton); });
  EXPECT_TRUE(bar->IsAborted());
  bar->SetReady();
  // Outside a report the window takes input again, and without cancel enabled an earlier
  // click is no abort.
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(1, otherClicks);
  EXPECT_TRUE(bar->IsCancelled());
  EXPECT_FALSE(bar->IsAborted());
  // The next busy state starts without the old click.
  bar->SetBusy(false, true, false);
  EXPECT_FALSE(bar->IsAborted());
  bar->SetReady();
}

TEST_F(StatusBarTest, ProgressReportsProcessEventsOnlyWhenEnabled)
{
  int ran = 0;
  QTimer::singleShot(0, [&] { ran++; });
  bar->SetProgress(40);
  EXPECT_EQ(0, ran);
  EXPECT_NE(40, bar->GetProgressBar()->value());
  bar->SetMessage(KxString(u"ignored"));
  EXPECT_EQ(0, ran);
  bar->SetBusy(true, false, false);
  ran = 0;
  QTimer::singleShot(0, [&] { ran++; });
  bar->SetProgress(40);
  EXPECT_EQ(1, ran);
  EXPECT_EQ(40, bar->GetProgressBar()->value());
  bar->SetReady();
}

TEST_F(StatusBarTest, ACustomEventIsSwallowedWhileATimerTickArrives)
{
  ASSERT_TRUE(App()->InitAPIInstance());
  App()->SetMainWidget(window.get());
  int ticks = 0;
  App()->onTimer = [&] { ticks++; };
  EventCounter receiver(QEvent::Type(2000));
  bar->SetBusy(true, false, false);
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(2000)));
  KxTimerPostHook hook = KxGetTimerPostHook();
  ASSERT_NE(nullptr, hook);
  hook(App()->GetAPIInstance()->GetTimerWindow(), KX_TIMER_MESSAGE);
  bar->SetProgress(10);
  EXPECT_EQ(1, ticks);
  bar->SetReady();
  QCoreApplication::processEvents();
  EXPECT_EQ(0, receiver.count);
  // Outside a report the same event arrives.
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(2000)));
  QCoreApplication::processEvents();
  EXPECT_EQ(1, receiver.count);
  App()->SetMainWidget(nullptr);
  App()->DeleteAPIInstance();
}
