#pragma once
// What a dialog tells before it reads its controls: every text longer than
// its column and every number that is no value of its field, all in one box
// by the fields' labels, the dialog kept as typed.
//
//   std::string zuLesen = LinkedControlProblems(record);
//   zuLesen = Lines(zuLesen, NumberControlProblems(dialog, {&record}));
//   if (ToldInOneBox(zuLesen)) return false;   // the dialog comes again

#include <initializer_list>
#include <string>

class QWidget;
class TDBObject;

// The texts too long for their columns and the numbers that do not read of
// the controls linked to the record's properties, one a line (controls
// left as shown tell nothing).
std::string LinkedControlProblems(const TDBObject& record);
// The number controls under root linked to no property of the records,
// named by ControlCaption (their object name without one), and the
// problems grids under root hold of their cells (TNumberCells), one a line.
// Controls left as shown, disabled ones and ones hidden other than as a
// page not shown tell nothing: what they hold is not read.
std::string NumberControlProblems(QWidget& root, std::initializer_list<const TDBObject*> linked);
// a and b, one a line.
std::string Lines(const std::string& a, const std::string& b);
// Shows the lines in the error box; true when there were any.
bool ToldInOneBox(const std::string& lines);
