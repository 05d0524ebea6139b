/*
 * Shows a date as plain text and lets the user pick one from a calendar in a pop-up menu. The text
 * is the only state: DropDown parses it to choose the day to start on, and a picked day is written
 * back through SetDate.
 */
#include "platform/ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

namespace {

QDate ToQDate(TDateTime d)
{
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return QDate(y, m, day);
}

}  // namespace

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent)
{
    button_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button_->setText("...");
    connect(button_, &QAction::triggered, this, [this] { DropDown(); });
}

void TDateEdit::SetDate(TDateTime date)
{
    // 0.0 stands for "no date", so that day itself cannot be shown.
    SetText(date == 0.0 ? std::string() : DateToStr(date));
}

std::string TDateEdit::FormatText()
{
    return "DD.MM.YYYY";  // DateToStr's pattern
}

void TDateEdit::DropDown()
{
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    TDateTime shown = 0.0;
    // Text that does not parse as a date opens the calendar on today.
    calendar->setSelectedDate(ToQDate(TryStrToDate(Text(), shown) ? shown : Date()));
    auto* holder = new QWidgetAction(&popup);
    holder->setDefaultWidget(calendar);
    popup.addAction(holder);
    // Capturing popup by reference works because exec below blocks until the menu has closed.
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](QDate day) {
        SetDate(EncodeDate(day.year(), day.month(), day.day()));
        popup.close();
    });
    popup.exec(mapToGlobal(rect().bottomLeft()));
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (OnExit)
        OnExit();
}
