#pragma once
// Screen cursor: the wait cursors the long database steps show.

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;

// The program-wide cursor (an application override cursor in Qt).
class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    // crDefault removes the override; any other value shows that cursor.
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
    bool overridden_ = false;
};

extern TScreen* Screen;

// Shows a cursor for its lifetime and restores the one before, also when an
// exception passes:  TCursorGuard wait(crSQLWait);
class TCursorGuard {
public:
    explicit TCursorGuard(TCursor cursor);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    TCursor previous_;
};
