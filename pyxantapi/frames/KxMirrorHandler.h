#pragma once
// Mirroring of a frame set: the model drawn again as copies transformed by the handler's
// matrices, and once more reflected. The frames ask it for the copies' boxes; the frame
// set resets it with the case.
#include "KxMatrix4.h"  // the matrices are held by value
#include "KxObject.h"   // base class

class KxMirrorHandler : public KxObject {
 public:
  KxMirrorHandler();
  ~KxMirrorHandler() override;

  // Back to the default settings: mirroring off, no copies, no reflection.
  void Reset();

  bool IsMirroringEnabled() const { return m_bEnabled; }
  void SetMirroringEnabled(bool on) { m_bEnabled = on; }
  // The copies drawn besides the model, each with its matrix (at most kMaxCopies).
  int GetNumCopies() const { return m_iNumCopies; }
  // False for a count outside 0..kMaxCopies.
  bool SetNumCopies(int n);
  const KxMatrix4& GetCopyMatrix(int k) const { return m_copyMatrices[k]; }
  void SetCopyMatrix(int k, const KxMatrix4& matrix) { m_copyMatrices[k] = matrix; }
  // False when no reflection is defined.
  bool GetReflectionMatrix(KxMatrix4* matrix) const;
  void SetReflectionMatrix(const KxMatrix4* matrix);

  static const int kMaxCopies = 8;

 private:
  bool m_bEnabled = false;
  int m_iNumCopies = 0;
  KxMatrix4 m_copyMatrices[kMaxCopies];
  bool m_bHasReflection = false;
  KxMatrix4 m_reflection;
};
