#pragma once
// Whether a shown window is readable: every visible control lies within its
// parent's visible area (a scroll area's content may be larger), no two
// visible siblings overlap, captions, spin values, group titles and grid
// titles fit their widths (measured with each control's own font), and no
// label shows a literal "&". Each page of every page control is looked at.

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QWidget;

// Two sibling controls (object names) a form overlaps on purpose.
using TOverlap = std::pair<std::string, std::string>;

// The problems found, one line each: the control's path in the window and
// the reason. Pictures of the window (one per page shown) are written into
// screenshotFolder as <name>.png, <name>-<page>.png; an empty folder writes
// none.
std::vector<std::string> LayoutProblems(QWidget& window, const std::vector<TOverlap>& allowed,
                                        const QString& screenshotFolder = {}, const QString& name = {});
