// The standard controls are defined in their header; this unit gives them
// their meta-object code and the edit's width for a text.
#include "platform/ui/StdCtrls.h"

#include <QStyle>
#include <QStyleOptionFrame>

int EditWidthFor(const QLineEdit& edit, const QString& sample)
{
    // The edit keeps 2 px blank either side of its text, inside its text
    // margins and its frame.
    const QMargins margins = edit.textMargins();
    const int text =
        edit.fontMetrics().horizontalAdvance(sample) + 4 + margins.left() + margins.right();
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    const QSize contents(text, edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, &edit).width();
}
