#pragma once
// The box shown in place of a picture that cannot be shown (its data
// damaged, its format one the program does not decode, or no memory left
// for it): light grey, framed, with the words kPictureNotShown in its
// middle, so that nothing on screen or paper is left out without a sign.

#include <QImage>
#include <QSize>

// The mark as an image of `pixels`, drawn at `pxPerPoint` of the image's
// pixels for a point of the device it is drawn on: its words `points` high
// there (the text's size around it), or, where the image is too coarse for
// that, as high as the image needs to letter them legibly; smaller where the
// box is too small for them, but never smaller than can be read, and none
// where the box is too small for that; its frame about a screen pixel
// wide. Null without a GUI application, which has no fonts to draw with.
QImage PictureMarkImage(QSize pixels, double pxPerPoint, double points);
