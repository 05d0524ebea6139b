#include "controls/MLButton.h"

// The version name is the one stored forms carry for this button.
TMultiLineBtn::TMultiLineBtn(const QString& caption, QWidget* parent)
    : TMultiLineCaption<TButton>({QStyle::CE_PushButton, QStyle::SE_PushButtonContents,
                                  QStyle::CT_PushButton, Qt::AlignHCenter},
                                 TVersionInfo("ZuzOVGrid", "1.08.050", "15.06.2007"), caption,
                                 parent)
{
}
