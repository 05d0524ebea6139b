#pragma once
// Where a window's controls stand beyond lying inside their parents: the
// window on the smallest screen the forms are made for, a label beside the
// control it belongs to, a group's controls inside its frame, a grid's
// first rows in view. Each gives the reason a control is misplaced, or
// nothing.

#include <QSize>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QTableView;
class QWidget;

// A laptop's screen: every form and every view of it fits (its client area).
inline constexpr QSize kSmallestScreen{1366, 768};

std::optional<QString> LargerThanScreen(const QWidget& window);

// The control a label belongs to: its buddy, else the one shown sibling
// that takes the focus, is no button, and whose name, without its
// lower-case kind prefix, is the caption (edAuftragsNummer for
// "Auftrags&nummer"), else the one such sibling whose name ends with the
// caption of four letters or more (edAktAlter for "Alter"); null for none.
const QWidget* ControlOfLabel(const QLabel& label);

// The control just beneath the label or on its line; after the label, in
// line with the fields of the other labels at its left edge.
std::optional<QString> NotBeside(const QLabel& label, const QWidget& control,
                                 const QWidget& window);

// A child of the group reaching over its title or its frame.
std::optional<QString> OnGroupFrame(const QGroupBox& box, const QWidget& child);

// A grid shows at least its first row below its titles whole: the titles
// are its header or, with the header hidden, its first row (the string
// grids here keep them there).
std::optional<QString> LessThanOneRow(const QTableView& grid);
