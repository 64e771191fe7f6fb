// The 3D-mouse handler over a test device: connection, the events it sends, and the
// camera moves of rotation, pan, zoom and fit.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQString.h"
#include "KxView.h"
#include "QtLayerTestSupport.h"

namespace {

// Logs its calls into a list that outlives it.
class TestDevice : public KxQ3DMouseDevice {
 public:
  // Binds to the caller's list instead of copying it, so the calls can still be read once the
  // device is gone.
  explicit TestDevice(std::vector<std::string>* log) : calls(*log) {}
  bool Connect() override
  {
    calls.push_back("connect");
    connected = true;
    return true;
  }
  void Disconnect() override
  {
    calls.push_back("disconnect");
    connected = false;
  }
  bool IsConnected() const override { return connected; }
  void LoadPreferences(const KxString& name) override
  {
    calls.push_back("preferences " + KxQToQString(name).toStdString());
  }
  KxString GetControlName() const override { return KxString("test device"); }
  // Copies the reading in either case; only the result says whether it is complete, which lets a
  // test have a reading dropped by clearing hasInput.
  bool GetSensorInput(KxQ3DMouseSensorInput* out) const override
  {
    *out = input;
    return hasInput;
  }
  // Only announces a reading, without carrying it: the values are fetched through GetSensorInput,
  // so a test fills input first.
  void Send() { emit SensorInput(); }
  void Press(int key) { emit KeyDown(key); }

  std::vector<std::string>& calls;
  bool connected = false;
  bool hasInput = true;
  KxQ3DMouseSensorInput input;
};

// Keeps the custom events the handler sends to its parent.
class Receiver : public QObject {
 public:
  std::vector<int> types;
  double angle = 0.0;
  int key = 0;

 protected:
  // Qt passes events of type QEvent::User and above to this method. The type number alone decides
  // the cast, 2000 for motion and 2001 for a button, and the values are copied out because the
  // event need not outlive the call.
  void customEvent(QEvent* event) override
  {
    types.push_back(int(event->type()));
    if (event->type() == QEvent::Type(2000))
      angle = static_cast<KxQ3DConnexion3DMouseMotionEvent*>(event)->m_dAngle;
    if (event->type() == QEvent::Type(2001))
      key = static_cast<KxQ3DConnexion3DMouseButtonEvent*>(event)->m_iKeyCode;
  }
};

// A view whose model is a fixed box of diagonal 5, and that counts its fits.
class BoxView : public KxView {
 public:
  BoxView() : KxView(1) {}
  bool ComputeBoundingBox(KxBoundingBox* box, bool, bool, bool) override
  {
    *box = KxBoundingBox(0, 0, 0, 3, 4, 0);
    return true;
  }
  // Counts instead of fitting, so the camera stays where the test put it.
  void FitToView(bool) override { fits++; }
  int fits = 0;
};

// Every test starts with a connected handler, so calls already holds the connect and the
// preferences entry. Motion and key events go straight to HandleEvent with the view, except in the
// test that starts from the device's signals and looks at what the receiver gets.
class MouseHandlerTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    device = new TestDevice(&calls);
    handler = std::make_unique<KxQ3DConnexion3DMouseHandler>(&receiver, KxString("Quarn"), device);
    ASSERT_TRUE(handler->SetConnected(true));
  }
  // A motion event as the device delivers it.
  bool Move(double angle, KxVector axis, double length, KxVector direction)
  {
    // Axis and direction are passed on as given and need not have length 1; tests use longer ones
    // to show that only their direction counts.
    KxQ3DConnexion3DMouseMotionEvent event;
    event.m_dAngle = angle;
    event.m_dAxisX = axis.x, event.m_dAxisY = axis.y, event.m_dAxisZ = axis.z;
    event.m_dLength = length;
    event.m_dTranslationX = direction.x, event.m_dTranslationY = direction.y;
    event.m_dTranslationZ = direction.z;
    event.m_dPeriod = 16;
    return handler->HandleEvent(&event, &view);
  }
  KxNavigationHandler* Navigation() { return view.GetNavigationHandler(); }
  // Multiplies a point by a column-major matrix with the translation in elements 12 to 14. The
  // fourth row is left out, which is right for the rotations and translations used here.
  static KxVector Apply(const KxMatrix4& m, const KxVector& p)
  {
    return KxVector(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
                    m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
                    m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]);
  }

  // Members are destroyed in reverse order, so the receiver and the call list outlive the handler,
  // whose end still logs a disconnect.
  Receiver receiver;
  std::vector<std::string> calls;
  TestDevice* device = nullptr;
  std::unique_ptr<KxQ3DConnexion3DMouseHandler> handler;
  BoxView view;
};

// A handler made without a device answers each request with false or an empty name. Key 31, which
// fits the view when a device is connected, must not reach the view either.
TEST_F(MouseHandlerTest, WithoutADeviceTheHandlerIsInvalidAndDoesNothing)
{
  KxQ3DConnexion3DMouseHandler bare(&receiver, KxString("Quarn"));
  EXPECT_FALSE(bare.IsValid());
  EXPECT_FALSE(bare.SetConnected(true));
  EXPECT_FALSE(bare.IsConnected());
  EXPECT_TRUE(bare.GetControlName().IsEmpty());
  KxQ3DConnexion3DMouseButtonEvent fit;
  fit.m_iKeyCode = 31;
  EXPECT_FALSE(bare.HandleEvent(&fit, &view));
  EXPECT_EQ(0, view.fits);
}

TEST_F(MouseHandlerTest, ConnectsOnceWithThePreferencesAndDisconnectsAtTheEnd)
{
  EXPECT_EQ((std::vector<std::string>{"connect", "preferences Quarn"}), calls);
  EXPECT_TRUE(handler->SetConnected(true));  // already: no call
  // The count is still that of SetUp, so neither the connection nor the preferences were repeated.
  EXPECT_EQ(2u, calls.size());
  EXPECT_EQ(KxString("test device"), handler->GetControlName());
  handler.reset();
  EXPECT_EQ((std::vector<std::string>{"connect", "preferences Quarn", "disconnect"}), calls);
}

TEST_F(MouseHandlerTest, RotationTurnsAboutTheRotationPointInEyeSpace)
{
  ASSERT_TRUE(Navigation()->SetRotationPoint(KxVector(1, 2, 3), KxNavigationHandler::kKeepNo));
  KxMatrix4 start;
  start.Translate(0, 0, -10);
  ASSERT_TRUE(Navigation()->SetViewMatrix(start));
  // With the camera moved back by 10, the rotation point (1, 2, 3) lies at (1, 2, -7) in eye
  // space, and it must still be there after the turn.
  const KxVector centre = Apply(start, KxVector(1, 2, 3));
  // The axis has length 2 while the expected angle stays 0.12, so the axis must be normalised
  // before it is used.
  ASSERT_TRUE(Move(100, KxVector(0, 2, 0), 0, KxVector(0, 0, 0)));
  const KxMatrix4& moved = Navigation()->GetViewMatrix();
  // 100 x 0.0012 = 0.12 radians about eye-space y, right-handed.
  EXPECT_NEAR(std::cos(0.12), moved.m[0], 1e-5);
  EXPECT_NEAR(std::sin(0.12), moved.m[8], 1e-5);
  EXPECT_NEAR(-std::sin(0.12), moved.m[2], 1e-5);
  const KxVector stays = Apply(moved, KxVector(1, 2, 3));
  EXPECT_NEAR(centre.x, stays.x, 1e-4);
  EXPECT_NEAR(centre.y, stays.y, 1e-4);
  EXPECT_NEAR(centre.z, stays.z, 1e-4);
  EXPECT_FLOAT_EQ(1.0f, Navigation()->GetZoomFactor());
}

TEST_F(MouseHandlerTest, PanScalesWithSensitivityAndModelSize)
{
  // Length 1000 along x: 1000 x 0.0006 x diagonal 5 = 3.
  ASSERT_TRUE(Move(0, KxVector(0, 1, 0), 1000, KxVector(2, 0, 0)));
  // The direction had length 2, yet the shift is 3 and not 6: the distance comes from the length
  // field alone.
  EXPECT_NEAR(3.0, Navigation()->GetViewMatrix().m[12], 1e-4);
  handler->SetTranslationSensitivity(2.0f);
  ASSERT_TRUE(Move(0, KxVector(0, 1, 0), 1000, KxVector(0, -1, 0)));
  EXPECT_NEAR(3.0, Navigation()->GetViewMatrix().m[12], 1e-4);
  // Sensitivity 2 doubles the step: 1000 x 0.0006 x 2 x 5 = 6, downwards. The x shift of 3 from
  // the first move is kept, as moves add up.
  EXPECT_NEAR(-6.0, Navigation()->GetViewMatrix().m[13], 1e-4);
}

TEST_F(MouseHandlerTest, AViewWithoutAModelOnlyTurns)
{
  KxView empty(2);
  KxQ3DConnexion3DMouseMotionEvent event;
  // The event asks for a turn and a shift at once. A pan is scaled by the model's diagonal, which
  // this view cannot supply, so the shift is dropped and the turn still applies.
  event.m_dAngle = 100, event.m_dAxisX = 0, event.m_dAxisY = 1, event.m_dAxisZ = 0;
  event.m_dLength = 1000, event.m_dTranslationX = 1, event.m_dTranslationY = 0;
  event.m_dTranslationZ = 0;
  ASSERT_TRUE(handler->HandleEvent(&event, &empty));
  const KxMatrix4& moved = empty.GetNavigationHandler()->GetViewMatrix();
  EXPECT_NEAR(std::cos(0.12), moved.m[0], 1e-5);
  EXPECT_NEAR(0.0, moved.m[12], 1e-6);
}

TEST_F(MouseHandlerTest, PushAlongZZoomsOrMovesTheCamera)
{
  // About 833.3, chosen so that length x 0.0006 gives exactly half a step along z.
  const double half = 0.5 / 0.0006;  // z0 = 0.5
  Navigation()->SetAllowZoom(true);
  ASSERT_TRUE(Navigation()->SetZoomFactor(2.0f));
  ASSERT_TRUE(Move(0, KxVector(0, 1, 0), half, KxVector(0, 0, 1)));
  // Pushing by 0.5 multiplies the zoom by 1 + 0.5, from 2 to 3, and leaves the camera where it
  // was.
  EXPECT_NEAR(3.0, Navigation()->GetZoomFactor(), 1e-4);
  EXPECT_NEAR(0.0, Navigation()->GetViewMatrix().m[14], 1e-6);
  ASSERT_TRUE(Move(0, KxVector(0, 1, 0), half, KxVector(0, 0, -1)));
  // The opposite push divides by 1.5 and so returns to 2; multiplying by 1 - 0.5 would give 1.5.
  EXPECT_NEAR(2.0, Navigation()->GetZoomFactor(), 1e-4);

  Navigation()->SetAllowZoom(false);
  ASSERT_TRUE(Move(0, KxVector(0, 1, 0), half, KxVector(0, 0, 1)));
  EXPECT_NEAR(2.5, Navigation()->GetViewMatrix().m[14], 1e-4);  // 0.5 x diagonal 5
  // With zooming switched off the camera moves instead, and the factor of 2 left by the pushes
  // above is back at 1.
  EXPECT_FLOAT_EQ(1.0f, Navigation()->GetZoomFactor());
}

TEST_F(MouseHandlerTest, FitKeyFitsAndOtherEventsDoNothing)
{
  KxQ3DConnexion3DMouseButtonEvent key;
  key.m_iKeyCode = 31;
  EXPECT_TRUE(handler->HandleEvent(&key, &view));
  EXPECT_EQ(1, view.fits);
  key.m_iKeyCode = 30;
  // The result tells whether the event was used, so another key gives false and causes no fit.
  EXPECT_FALSE(handler->HandleEvent(&key, &view));
  QEvent other(QEvent::User);
  EXPECT_FALSE(handler->HandleEvent(&other, &view));
  EXPECT_EQ(1, view.fits);
  handler->SetConnected(false);
  // The key that fitted above is refused once the device is disconnected.
  key.m_iKeyCode = 31;
  EXPECT_FALSE(handler->HandleEvent(&key, &view));
}

TEST_F(MouseHandlerTest, InputBecomesEventsOnlyWhileAWindowIsActive)
{
  device->input.angle = 42;
  device->Send();
  device->Press(31);
  // No window has been shown yet, so both the reading and the key press are dropped.
  EXPECT_TRUE(receiver.types.empty());

  QWidget window;
  window.show();
  window.activateWindow();
  // Activation arrives through the event loop, so the test has to wait for it before sending
  // again.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  device->Send();
  device->Press(31);
  // The event loop does not run between the signals and this check, so the handler must deliver
  // its events directly and not post them.
  EXPECT_EQ((std::vector<int>{2000, 2001}), receiver.types);
  EXPECT_EQ(42.0, receiver.angle);
  EXPECT_EQ(31, receiver.key);
  // A reading without its rotation or translation is dropped.
  device->hasInput = false;
  device->Send();
  EXPECT_EQ(2u, receiver.types.size());
}

TEST(MouseEvents, ValuesStartUndefined)
{
  KxQ3DConnexion3DMouseMotionEvent motion;
  EXPECT_EQ(QEvent::Type(2000), motion.type());
  // Fields not yet filled hold the largest double or the largest int, so they cannot be mistaken
  // for a real reading of zero.
  EXPECT_EQ(1.7976931348623157e308, motion.m_dPeriod);
  KxQ3DConnexion3DMouseButtonEvent button;
  EXPECT_EQ(QEvent::Type(2001), button.type());
  EXPECT_EQ(0x7FFFFFFF, button.m_iKeyCode);
}

}  // namespace
