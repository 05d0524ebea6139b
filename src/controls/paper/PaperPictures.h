#pragma once
// The pictures of a text laid out on paper: which lines hold one, and each
// scaled down, its proportions kept, to fit where it is printed.

#include <vector>

class QTextBlock;
class QTextDocument;

// For each laid-out line of `block`, whether it holds a picture that takes
// room.
std::vector<bool> LinesHoldingPictures(const QTextBlock& block);
// For each laid-out line of `block`, the height of its highest picture
// (px of a paper of `dpi`); 0 for a line without.
std::vector<double> HighestPictures(const QTextBlock& block, double dpi);

// Scales each picture of `block` of `doc` down so that it is at most
// `width` wide and `height` high (px of a paper of `dpi`); whether any was.
bool FitPictures(QTextDocument& doc, const QTextBlock& block, double width, double height,
                 double dpi);

// Scales the pictures among the characters `from` to `to` of `block` of
// `doc` (a line's) down so that none is higher than the highest of them
// less `less` (px of a paper of `dpi`); whether any was.
bool LowerPictures(QTextDocument& doc, const QTextBlock& block, int from, int to, double less,
                   double dpi);
