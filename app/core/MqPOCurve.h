#pragma once
// The property sheet of one curve of a 2D plot: its kind (the class sub-type), the key of
// its curve in the plot window and its points. The curve belongs to one plot and is an
// object of that plot's curve class. Only the data curve (kind 128, points given by its
// creator) computes its points so far; its values reach no window setting yet.
#include "KxArray.h"             // the points are held by value
#include "MqPropertiesObject.h"  // base class

class MqPOPlot;

class MqPOCurve : public MqPropertiesObject {
 public:
  // Kind 2 history, 4 cross, 8 length plot, 16 KxF plot, 32 cut-plane area, 64 history
  // over all load cases, 128 data curve.
  explicit MqPOCurve(int kind);
  ~MqPOCurve() override;

  // No sheet yet: nothing to apply or read back.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;

  int GetKind() const { return GetClassSubType(); }
  // The object name; the window's curve title follows it when the curve is shown.
  void SetCurveName(const KxString& name);
  MqPOPlot* GetPlot() const { return m_pPlot; }
  void SetPlot(MqPOPlot* plot) { m_pPlot = plot; }
  int GetQwtKey() const { return m_iQwtKey; }
  void SetQwtKey(int key) { m_iQwtKey = key; }

  const KxFloatArray& GetX() const { return m_afX; }
  const KxFloatArray& GetY() const { return m_afY; }
  // Copies both arrays (counts may differ: the window then leaves the curve alone).
  // False with the points unchanged when memory runs out.
  bool SetPoints(const KxFloatArray& x, const KxFloatArray& y);
  // Passes the points to the plot window (which leaves out undefined pairs); false without
  // a window.
  bool UpdateCurveData();
  // The name of the database a KxF plot curve (kind 16) reads.
  const KxString& GetSourceDatabase() const { return m_sSourceDatabase; }
  void SetSourceDatabase(const KxString& name) { m_sSourceDatabase = name; }
  // A KxF plot curve whose database reads a KxF or KxFx file makes the reader read the file
  // again; then the points go to the window. False when the file cannot be read again or
  // there is no window.
  bool Reload();

 private:
  int m_iQwtKey = -1;
  KxFloatArray m_afX;
  KxFloatArray m_afY;
  KxString m_sSourceDatabase;
  MqPOPlot* m_pPlot = nullptr;  // not owned
};
