#pragma once
// The 3D-mouse handler. No 3D-mouse driver exists on this platform: the handler never
// connects and only keeps its two sensitivities, which the settings store and the command
// "3DConnexion3DMouseSettings" read and write.
#include "KxString.h"

class KxQ3DConnexion3DMouseHandler {
 public:
  explicit KxQ3DConnexion3DMouseHandler(const KxString& applicationName);
  ~KxQ3DConnexion3DMouseHandler();

  // Switching on finds no device, so the handler stays unconnected.
  bool Connect() { return false; }
  void Disconnect() {}
  bool IsConnected() const { return false; }

  float GetRotationSensitivity() const { return m_fRotationSensitivity; }
  float GetTranslationSensitivity() const { return m_fTranslationSensitivity; }
  void SetRotationSensitivity(float value) { m_fRotationSensitivity = value; }
  void SetTranslationSensitivity(float value) { m_fTranslationSensitivity = value; }

 private:
  KxString m_sApplicationName;
  float m_fRotationSensitivity = 1.0f;
  float m_fTranslationSensitivity = 1.0f;
};
