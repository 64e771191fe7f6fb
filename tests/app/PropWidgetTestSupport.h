#pragma once
// The stage of the property-widget tests: a shown, active top-level window that holds the
// widget under test and one line edit outside it, to which the focus can move; typing,
// Return and focus changes with the events they post delivered; and answering the next
// modal dialog.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "AppTestSupport.h"
#include "KxObject.h"

namespace apptest {

class PropWidgetTest : public AppTest {
 protected:
  void SetUp() override
  {
    m_top = new QWidget;
    auto* column = new QVBoxLayout(m_top);
    m_outside = new QLineEdit(m_top);
    column->addWidget(m_outside);
  }
  void TearDown() override { delete m_top; }

  // The widget's parent; add the widget with Place.
  QWidget* Top() const { return m_top; }
  template <class W>
  W* Place(W* widget)
  {
    m_top->layout()->addWidget(widget);
    return widget;
  }
  void Show()
  {
    m_top->show();
    QApplication::setActiveWindow(m_top);
  }
  // Moves the keyboard focus and delivers what the move queued.
  static void Focus(QWidget* widget)
  {
    widget->setFocus();
    QCoreApplication::processEvents();
  }
  void FocusOutside() { Focus(m_outside); }
  QLineEdit* Outside() const { return m_outside; }
  static void Type(QWidget* edit, const char* text)
  {
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QCoreApplication::processEvents();
  }
  static void Return(QWidget* edit)
  {
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Runs `answer` on the modal dialog that `open` shows; false when none was shown.
  static bool AnswerDialog(const std::function<void(QWidget*)>& answer,
                           const std::function<void()>& open)
  {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      shown = true;
      answer(dialog);
    });
    open();
    return shown;
  }

 private:
  QWidget* m_top = nullptr;
  QLineEdit* m_outside = nullptr;
};

// A description of the test: made with one reference, which the holder releases.
template <class Info>
class HeldInfo {
 public:
  explicit HeldInfo(int editorType, int id = 100) : m_pInfo(new Info)
  {
    m_pInfo->m_iEditorType = editorType;
    m_pInfo->m_iID = id;
    KxRefCountClass::AddRef(m_pInfo);
  }
  ~HeldInfo() { Release(); }
  HeldInfo(const HeldInfo&) = delete;
  HeldInfo& operator=(const HeldInfo&) = delete;
  Info* operator->() const { return m_pInfo; }
  Info* Get() const { return m_pInfo; }
  int Count() const { return KxRefCountClass::GetRefCount(m_pInfo); }
  void Release()
  {
    if (m_pInfo) KxRefCountClass::Release(m_pInfo);
    m_pInfo = nullptr;
  }

 private:
  Info* m_pInfo;
};

}  // namespace apptest
