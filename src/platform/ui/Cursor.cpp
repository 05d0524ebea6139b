/*
 * Translates cursor numbers to Qt shapes and holds at most one override cursor on the application,
 * however deeply guards are nested. overridden_ tells whether that override is set.
 */
#include "platform/ui/Cursor.h"

#include <QApplication>
#include <QCursor>

namespace {

Qt::CursorShape ToQtShape(TCursor cursor)
{
    switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crSQLWait:
    case crAppStart: return Qt::BusyCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    }
    return Qt::ArrowCursor;
}

bool HaveGuiApp()
{
    // Without a QApplication there is no cursor to override; SetCursor then only remembers the
    // value.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

TScreen screenInstance;

}  // namespace

TScreen* Screen = &screenInstance;

void TScreen::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!HaveGuiApp())
        return;
    if (cursor == crDefault) {
        if (overridden_)
            QApplication::restoreOverrideCursor();
        overridden_ = false;
    } else if (overridden_) {
        // Qt stacks override cursors, so a second set would need a second restore. Changing the
        // existing one lets a single restore on crDefault bring back the normal cursor.
        QApplication::changeOverrideCursor(QCursor(ToQtShape(cursor)));
    } else {
        QApplication::setOverrideCursor(QCursor(ToQtShape(cursor)));
        overridden_ = true;
    }
}

TCursorGuard::TCursorGuard(TCursor cursor) : previous_(Screen->Cursor())
{
    Screen->SetCursor(cursor);
}

TCursorGuard::~TCursorGuard()
{
    // Nested guards must end in reverse order, or an outer guard's earlier value is overwritten.
    Screen->SetCursor(previous_);
}
