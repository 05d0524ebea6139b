/*
 * Creates labels and radio buttons at fixed coordinates for small dialogs and later widens them to
 * what their text needs. A dialog calls DialogRahmen first, then creates its controls, then calls
 * InhaltEinpassen, which handles just the direct children that exist by then. OKNachWahl stands
 * apart and is called whenever the choice may have changed.
 */
#include "dialogs/WarnDialog.h"

#include <QFont>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

TLabel* NewLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                 bool bold)
{
    TLabel* label = Named(new TLabel(QString::fromUtf8(text), parent), name);
    label->setGeometry(left, top, width, 16);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

TRadioButton* NewRadioButton(QWidget* parent, const char* name, const char* text, int left, int top,
                             int width)
{
    TRadioButton* button = Named(new TRadioButton(QString::fromUtf8(text), parent), name);
    button->setGeometry(left, top, width, 17);
    return button;
}

void DialogRahmen(TForm& form, int width, int height)
{
    form.setFont(QFont("MS Sans Serif", 8));
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    form.setFixedSize(width, height);
    form.CenterOnScreen();
}

void InhaltEinpassen(TForm& form)
{
    const int alt = form.width();
    int breite = alt;
    const QList<QWidget*> kinder = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : kinder)
        if (qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w)) {
            w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
            // A label at x 8 that needs 430 pixels ends at 446 with the margin, so a form 421 wide
            // grows to 446.
            breite = std::max(breite, w->x() + w->width() + 8);
        }
    if (breite == alt)
        return;
    // 2 * x + width is twice a control's centre, and a difference of 1 allows for odd widths. A
    // button at 173 and 75 wide gives 421 in a form of 421, so at 446 it moves to 185.
    for (QWidget* w : kinder)
        if (std::abs(2 * w->x() + w->width() - alt) <= 1)
            w->move((breite - w->width()) / 2, w->y());
    form.setFixedSize(breite, form.height());
    form.CenterOnScreen();
}

void OKNachWahl(TButton& ok, const TRadioButton& yes, const TRadioButton& no)
{
    // With neither button checked the OK button keeps its former result.
    if (yes.Checked())
        ok.SetModalResult(mrOk);
    else if (no.Checked())
        ok.SetModalResult(mrCancel);
}
