#pragma once
// Check box and radio button whose captions wrap (MultiLine, on by default).

#include <QCheckBox>
#include <QRadioButton>

#include "controls/MultiLineCaption.h"

class TMultiCheckBox : public TMultiLineCaption<QCheckBox> {
    Q_OBJECT

public:
    explicit TMultiCheckBox(const QString& caption = {}, QWidget* parent = nullptr);
};

class TMultiRadioButton : public TMultiLineCaption<QRadioButton> {
    Q_OBJECT

public:
    explicit TMultiRadioButton(const QString& caption = {}, QWidget* parent = nullptr);
};
