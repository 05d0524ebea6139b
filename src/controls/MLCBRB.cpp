/*
 * Both constructors just hand the shared caption template the style elements of their kind of
 * button, which it uses for measuring and painting alike, with left alignment and a version name
 * of their own.
 */
#include "controls/MLCBRB.h"

TMultiCheckBox::TMultiCheckBox(const QString& caption, QWidget* parent)
    : TMultiLineCaption<QCheckBox>(
          {QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents, QStyle::CT_CheckBox, Qt::AlignLeft},
          TVersionInfo("MultiCheckBox", "1.08.050", "15.06.2007"), caption, parent)
{
}

TMultiRadioButton::TMultiRadioButton(const QString& caption, QWidget* parent)
    : TMultiLineCaption<QRadioButton>({QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents,
                                       QStyle::CT_RadioButton, Qt::AlignLeft},
                                      TVersionInfo("MultiRadioButton", "1.08.050", "15.06.2007"),
                                      caption, parent)
{
}
