#pragma once
// A sunken frame filled with a colour; a click opens Qt's colour dialog, and a new colour
// chosen there is taken and announced. The colour is the frame's background colour.
#include <QFrame>

#include "KxColor.h"  // colours by value

class KxQColorWell : public QFrame {
  Q_OBJECT
 public:
  KxQColorWell(QWidget* parent, const KxColor3ub& color, const char* name = nullptr);
  explicit KxQColorWell(QWidget* parent = nullptr, const char* name = nullptr);
  ~KxQColorWell() override;

  void SetColor(const KxColor3ub& color);
  KxColor3ub GetColor() const;
  // True when the user chose a colour other than the current one, which is then taken.
  bool PickColor();

 signals:
  void signalColorChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SetUp(const char* name);
};
