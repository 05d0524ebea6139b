#pragma once
// What of a rich edit's text its view shows: the lines whose pictures are
// decoded before it paints (rtf/DrawnPictures.h).

#include <vector>

#include "platform/ui/rtf/DrawnPictures.h"

class QTextEdit;

// The characters of the lines of the editor's text in its view.
std::vector<TCharacters> LinesInView(const QTextEdit& edit);
