#pragma once
// The box shown in place of a picture that cannot be shown (its data
// damaged, its format one the program does not decode, or no memory left
// for it): light grey, framed, with the words kPictureNotShown in its
// middle, so that nothing on screen or paper is left out without a sign.

#include <QImage>
#include <QSize>

// The mark as an image of `pixels`, its words at most 9 points high at
// `pxPerPoint` (smaller where the box is too small for them; none where
// it is too small for any, as drawn `enlarged` times: a large box's mark
// is made coarser); its frame about a screen pixel wide. Null without a
// GUI application, which has no fonts to draw with.
QImage PictureMarkImage(QSize pixels, double pxPerPoint, double enlarged = 1);
