/*
 * Turns 3D mouse readings into camera movement in two separate halves. The device's signals reach
 * slots that copy the reading or key code into an event and send it to the parent; the receiver
 * passes that event to HandleEvent together with a view, which changes the view's matrix and zoom
 * factor or fits the view. Without a device no signal is connected and HandleEvent returns false
 * at once.
 */
#include "KxQ3DConnexion3DMouseHandler.h"

#include <QApplication>
#include <cfloat>
#include <cmath>

#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxVector.h"
#include "KxView.h"

namespace {

// Column-major layout: elements 12 to 14 hold the translation. The point's w is taken as 1 and no
// perspective division is made.
KxVector kx3dm_Transform(const KxMatrix4& m, const KxVector& p)
{
  return KxVector(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
                  m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
                  m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]);
}

}  // namespace

KxQ3DMouseDevice::KxQ3DMouseDevice() = default;
KxQ3DMouseDevice::~KxQ3DMouseDevice() = default;

KxQ3DConnexion3DMouseMotionEvent::KxQ3DConnexion3DMouseMotionEvent()
    : QEvent(QEvent::Type(kType)),
      m_dAngle(DBL_MAX),
      m_dAxisX(DBL_MAX),
      m_dAxisY(DBL_MAX),
      m_dAxisZ(DBL_MAX),
      m_dLength(DBL_MAX),
      m_dTranslationX(DBL_MAX),
      m_dTranslationY(DBL_MAX),
      m_dTranslationZ(DBL_MAX),
      m_dPeriod(DBL_MAX)
{}

KxQ3DConnexion3DMouseMotionEvent::~KxQ3DConnexion3DMouseMotionEvent() = default;

KxQ3DConnexion3DMouseButtonEvent::KxQ3DConnexion3DMouseButtonEvent() : QEvent(QEvent::Type(kType))
{}

KxQ3DConnexion3DMouseButtonEvent::~KxQ3DConnexion3DMouseButtonEvent() = default;

KxQ3DConnexion3DMouseHandler::KxQ3DConnexion3DMouseHandler(QObject* parent,
                                                           const KxString& preferencesName,
                                                           KxQ3DMouseDevice* device)
    : QObject(parent), m_sPreferencesName(preferencesName), m_pDevice(device)
{
  if (!m_pDevice) return;
  m_pDevice->setParent(this);
  connect(m_pDevice, &KxQ3DMouseDevice::DeviceChange, this,
          &KxQ3DConnexion3DMouseHandler::slotDeviceChanged);
  connect(m_pDevice, &KxQ3DMouseDevice::SensorInput, this,
          &KxQ3DConnexion3DMouseHandler::slotSensorInput);
  connect(m_pDevice, &KxQ3DMouseDevice::KeyDown, this, &KxQ3DConnexion3DMouseHandler::slotKeyDown);
  connect(m_pDevice, &KxQ3DMouseDevice::KeyUp, this, &KxQ3DConnexion3DMouseHandler::slotKeyUp);
}

KxQ3DConnexion3DMouseHandler::~KxQ3DConnexion3DMouseHandler()
{
  // Disconnected while the device still exists. Deleting a QObject child also takes it out of its
  // parent's list, so Qt does not delete it a second time.
  if (IsConnected()) SetConnected(false);
  delete m_pDevice;
  m_pDevice = nullptr;
}

bool KxQ3DConnexion3DMouseHandler::IsConnected() const
{
  return m_pDevice && m_pDevice->IsConnected();
}

bool KxQ3DConnexion3DMouseHandler::SetConnected(bool connect)
{
  if (!m_pDevice) return false;
  if (connect == IsConnected()) return connect;
  if (connect) {
    m_pDevice->Connect();
    if (!m_sPreferencesName.IsBlank()) m_pDevice->LoadPreferences(m_sPreferencesName);
  } else {
    m_pDevice->Disconnect();
  }
  return IsConnected();
}

KxString KxQ3DConnexion3DMouseHandler::GetControlName() const
{
  return m_pDevice ? m_pDevice->GetControlName() : KxString(u"");
}

void KxQ3DConnexion3DMouseHandler::slotDeviceChanged(int) {}

void KxQ3DConnexion3DMouseHandler::slotSensorInput()
{
  // Input counts only while one of the program's windows is in front.
  if (!m_pDevice || !QApplication::activeWindow()) return;
  KxQ3DMouseSensorInput input;
  if (!m_pDevice->GetSensorInput(&input)) return;
  KxQ3DConnexion3DMouseMotionEvent event;
  event.m_dAngle = input.angle;
  event.m_dAxisX = input.axis[0];
  event.m_dAxisY = input.axis[1];
  event.m_dAxisZ = input.axis[2];
  event.m_dLength = input.length;
  event.m_dTranslationX = input.translation[0];
  event.m_dTranslationY = input.translation[1];
  event.m_dTranslationZ = input.translation[2];
  event.m_dPeriod = input.period;
  // Sent, not posted: each reading is applied before the next one is read.
  if (parent()) QCoreApplication::sendEvent(parent(), &event);
}

void KxQ3DConnexion3DMouseHandler::slotKeyDown(int key)
{
  if (!QApplication::activeWindow()) return;
  // Can live on the stack, because sendEvent returns only after the receiver has handled it.
  KxQ3DConnexion3DMouseButtonEvent event;
  event.m_iKeyCode = key;
  if (parent()) QCoreApplication::sendEvent(parent(), &event);
}

void KxQ3DConnexion3DMouseHandler::slotKeyUp(int) {}

bool KxQ3DConnexion3DMouseHandler::HandleEvent(QEvent* event, KxView* view)
{
  if (!IsConnected() || !event || !view) return false;
  if (event->type() == QEvent::Type(KxQ3DConnexion3DMouseButtonEvent::kType)) {
    // The cast relies on the type number alone, so no other event class in the program may use
    // 2000 or 2001.
    if (static_cast<KxQ3DConnexion3DMouseButtonEvent*>(event)->m_iKeyCode != kFitKey) return false;
    view->FitToView(false);
    return true;
  }
  if (event->type() != QEvent::Type(KxQ3DConnexion3DMouseMotionEvent::kType)) return false;
  const auto* motion = static_cast<KxQ3DConnexion3DMouseMotionEvent*>(event);
  KxNavigationHandler* navigation = view->GetNavigationHandler();
  if (!navigation) return false;
  // At a sensitivity of 1 a raw angle of 100 becomes 0.12, and a raw length of 500 becomes a pan
  // of 0.3 model diagonals.
  const float rotationScale = m_fRotationSensitivity * 0.0012f;
  const float translationScale = m_fTranslationSensitivity * 0.0006f;

  KxVector axis(float(motion->m_dAxisX), float(motion->m_dAxisY), float(motion->m_dAxisZ));
  axis.Normalize();
  const float angle = float(motion->m_dAngle) * rotationScale;
  KxVector t(float(motion->m_dTranslationX), float(motion->m_dTranslationY),
             float(motion->m_dTranslationZ));
  const float length = t.Length();
  // Only the direction of the translation vector counts; its size is replaced by the scaled
  // length. A zero vector stays zero instead of being divided by 0.
  if (length > 0.0f) t = t * (float(motion->m_dLength) * translationScale / length);

  // The rotation turns about the rotation point, in eye coordinates.
  const KxMatrix4& viewing = navigation->GetViewMatrix();
  const KxVector centre = kx3dm_Transform(viewing, navigation->GetRotationPoint());
  KxMatrix4 about;
  // Moves the centre to the origin, turns, and moves it back, so the turn alone leaves the
  // rotation point where it was.
  about.Translate(-centre.x, -centre.y, -centre.z);
  about.RotateRightHanded(axis, angle);
  about.Translate(centre.x, centre.y, centre.z);
  KxMatrix4 moved = about * viewing;

  // The pan is relative to the model's size.
  // A view without a model has no size to pan by: it only turns.
  KxBoundingBox box;
  const float diagonal =
      view->ComputeBoundingBox(&box, true, true, false) ? box.GetDiagonal() : 0.0f;
  // Kept before the scaling by the diagonal, as the zoom below needs the relative amount.
  const float z0 = t.z;
  t = t * diagonal;
  const bool zoom = navigation->GetAllowZoom();
  // With zoom allowed, the depth movement goes into the zoom factor instead of the matrix.
  moved.Translate(t.x, t.y, zoom ? 0.0f : t.z);
  navigation->SetViewMatrix(moved);
  float factor = 1.0f;
  if (zoom) {
    const float current = navigation->GetZoomFactor();
    // From a factor of 2, z0 = 0.25 gives 2.5 and z0 = -0.25 then gives 2 again, so equal pushes
    // in opposite directions cancel out. The divisor is above 1 for a negative z0, so the factor
    // keeps its sign.
    factor = z0 >= 0.0f ? current * (1.0f + z0) : current / (1.0f - z0);
  }
  navigation->SetZoomFactor(factor);
  return true;
}
