#pragma once
// Row-indicator pictures of the sortable grid, drawn here in place of
// bitmap resources: monochrome, 6 x 11 pixels, white is transparent.
//   0 "DBGARROW" current row, 1 "DBEDIT" row in edit, 2 "DBINSERT" row
//   being inserted, 3 "DBMULTIDOT" selected row, 4 "DBMULTIARROW" current
//   row that is also selected.

#include <QImage>

#include <string>

inline constexpr const char* kGridIndicatorNames[] = {"DBGARROW", "DBEDIT", "DBINSERT",
                                                      "DBMULTIDOT", "DBMULTIARROW"};

// Raises EResNotFound for a name without picture.
QImage LoadGridIndicator(const std::string& name);
