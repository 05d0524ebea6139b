/*
 * Builds the controls of the training forms in one step: create on the parent, name, place, set
 * the range, widen. The public functions differ in the control they create and pass it to the
 * shared templates Placed, Knopf and IntSpin, which give edits and buttons their uniform heights.
 * Breit comes last in these chains because it measures the finished control. Two further helpers
 * compose accessible names and draw tab captions.
 */
#include "training/FormBau.h"

#include <QGroupBox>
#include <QPainter>

#include <algorithm>

#include "controls/myspin.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ControlCaption.h"
#include "platform/ui/Named.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

namespace formbau {

namespace {

constexpr int kHoehe = 21;
// Check boxes and radio buttons: rows lie 18 pixels apart.
constexpr int kKnopfHoehe = 17;

template <class W>
W* Placed(W* widget, const char* name, int x, int y, int width)
{
    Named(widget, name);
    widget->setGeometry(x, y, width, kHoehe);
    return widget;
}

// At least as wide as its caption or its largest value needs.
template <class W>
W* Breit(W* widget)
{
    // The given width is a minimum. Position and height stay, so a control that needs more room
    // grows to the right.
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
    return widget;
}

template <class W>
W* Knopf(W* button, const char* name, int x, int y, int width)
{
    Named(button, name);
    button->setGeometry(x, y, width, kKnopfHoehe);
    return Breit(button);
}

template <class S>
S* IntSpin(S* spin, const char* name, int x, int y, int min, int max, int step)
{
    // The range has to be set before Breit runs, since the size hint it asks for is meant to cover
    // the largest value.
    Placed(spin, name, x, y, 65);
    spin->SetMinValue(min);
    spin->SetMaxValue(max);
    spin->SetIncrement(step);
    return Breit(spin);
}

}  // namespace

QGroupBox* Gruppe(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* g = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    g->setGeometry(place);
    return g;
}

TLabel* Label(QWidget* parent, const char* caption, int x, int y, const char* name)
{
    auto* l = new TLabel(QString::fromUtf8(caption), parent);
    if (name)
        l->setObjectName(name);
    // The 3 pixels lower the caption within the 21-pixel row of an edit placed at the same y.
    l->move(x, y + 3);
    l->adjustSize();
    return l;
}

TCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, int x, int y, int width)
{
    return Knopf(new TCheckBox(QString::fromUtf8(caption), parent), name, x, y, width);
}

TRadioButton* Radio(QWidget* parent, const char* name, const char* caption, int x, int y, int width)
{
    return Knopf(new TRadioButton(QString::fromUtf8(caption), parent), name, x, y, width);
}

TCSpinEdit* CSpin(QWidget* parent, const char* name, int x, int y, int min, int max, int step)
{
    return IntSpin(new TCSpinEdit(parent), name, x, y, min, max, step);
}

TSpinEdit* Spin(QWidget* parent, const char* name, int x, int y, int min, int max, int step)
{
    return IntSpin(new TSpinEdit(parent), name, x, y, min, max, step);
}

TFloatSpinEdit* FloatSpin(QWidget* parent, const char* name, int x, int y, double max, double step)
{
    auto* s = Placed(new TFloatSpinEdit(parent), name, x, y, 65);
    s->MaxFloatValue = max;
    s->FloatIncrement = step;
    return Breit(s);
}

TJvSpinEdit* JvSpin(QWidget* parent, const char* name, int x, int y, bool floatValue, double min,
                    double max, double step)
{
    auto* s = Placed(new TJvSpinEdit(parent), name, x, y, 65);
    s->SetValueType(floatValue ? vtFloat : vtInteger, 1);
    // Two zeros, the defaults, mean that no range was given, and the edit's limits are left alone.
    // A range of exactly 0 to 0 can therefore not be requested here.
    if (min != 0 || max != 0)
        s->SetLimits(min, max);
    s->SetIncrement(step);
    return Breit(s);
}

void Benennen(QWidget* edit, const std::string& gruppe, const std::string& caption,
              const char* einheit)
{
    // The caption is reduced to plain text first, so the tests for empty parts below see what
    // would really be read out. With the unit "W", a group "Aufwärmphase 1" without caption
    // becomes "Aufwärmphase 1 (W)", and a unit alone stands without parentheses.
    std::string name = PlainCaption(QString::fromStdString(caption));
    if (!gruppe.empty())
        name = name.empty() ? gruppe : gruppe + ", " + name;
    if (einheit && *einheit)
        name += name.empty() ? std::string(einheit) : " (" + std::string(einheit) + ")";
    edit->setAccessibleName(QString::fromStdString(name));
}

void ReiterZeichnen(QPainter& painter, const std::string& caption, const QRect& rect, bool active)
{
    // The font is a copy, and the pen, brush and font set below are undone by restore, so the
    // caller gets its painter back unchanged.
    QFont font = painter.font();
    font.setBold(active);
    painter.save();
    painter.setFont(font);
    painter.setPen(active ? QColor(128, 0, 0) : QColor(0, 0, 0));
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(font);
    // drawText with a point takes the baseline, so the ascent is added to bring the top of the
    // text to the rectangle's top + 2.
    painter.drawText(rect.left() + 4, rect.top() + 2 + metrics.ascent(),
                     QString::fromStdString(Trim(caption)));
    painter.restore();
}

}  // namespace formbau
