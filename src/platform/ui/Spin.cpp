#include "platform/ui/Spin.h"

#include <limits>

TIntSpinEdit::TIntSpinEdit(QWidget* parent) : QSpinBox(parent) { ApplyRange(); }

void TIntSpinEdit::SetMinValue(int value) {
  minValue_ = value;
  ApplyRange();
}

void TIntSpinEdit::SetMaxValue(int value) {
  maxValue_ = value;
  ApplyRange();
}

void TIntSpinEdit::ApplyRange() {
  if (minValue_ == 0 && maxValue_ == 0)
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  else
    setRange(minValue_, maxValue_);
}

TJvSpinEdit::TJvSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  SetValueType(vtInteger);
}

void TJvSpinEdit::stepBy(int steps) {
  QDoubleSpinBox::stepBy(steps);
  if (OnArrowClick) OnArrowClick();
}

void TJvSpinEdit::SetValueType(TJvValueType type, int decimals) {
  valueType_ = type;
  setDecimals(type == vtFloat ? decimals : 0);
}
