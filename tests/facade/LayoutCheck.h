#pragma once
// Whether a shown window is readable: it fits a laptop's screen, every
// visible control lies within its parent's visible area (in a group box
// beneath its title and inside its frame), no two visible siblings overlap,
// a label's control stands beside it, nothing needs scrolling to be seen (a
// grid's or a text's rows may, a grid showing at least one whole row below
// its titles), captions, spin values, group titles, grid titles and grid
// cells fit their widths (measured with each control's own font), an edit
// not typed in shows its text from its start, the other rows of a control
// grid show its edits' texts whole, and no label shows a literal "&". Each
// page of every page control is looked at.

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QWidget;

// Two sibling controls (object names) a form overlaps on purpose.
using TOverlap = std::pair<std::string, std::string>;

// A grid column (the grid's object name, the column's title) whose texts
// may be cut short: a list's names, each shown whole elsewhere.
using TCutColumn = std::pair<std::string, std::string>;

// What a form does on purpose: overlapping siblings, scroll areas (object
// names) whose content may be larger than they are, and grid columns that
// cut long texts short.
struct TLayoutAllowed {
    std::vector<TOverlap> overlaps = {};
    std::vector<std::string> scrolling = {};
    std::vector<TCutColumn> cutColumns = {};
};

// The problems found, one line each: the control's path in the window and
// the reason. Pictures of the window (one per page shown) are written into
// screenshotFolder as <name>.png, <name>-<page>.png; an empty folder writes
// none.
std::vector<std::string> LayoutProblems(QWidget& window, const TLayoutAllowed& allowed,
                                        const QString& screenshotFolder = {},
                                        const QString& name = {});
