#pragma once
// The pictures of a rich text read without decoding them
// (TPictureBudget::None()), decoded only where they are drawn: before the
// lines holding them are drawn, each is decoded from the RTF it came as,
// at a resolution of the size it is drawn in, and it gets its empty box
// back once those lines are no longer drawn. A text so holds the pixels
// of the pictures drawn at once, however many pictures it has; a picture
// the budget has no room for, or that cannot be decoded, is drawn as the
// mark kPictureNotShown, lettered at the size of the text around it.

#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QVariant>

#include <utility>
#include <vector>

#include "platform/ui/Jpeg.h"

// Characters of a document: from the first to before the second.
using TCharacters = std::pair<int, int>;

class TDrawnPictures {
public:
    // The pictures of `doc`, decoded at `dpi` of the size drawn, at most
    // `most` pixels (of 4 bytes) of them at once.
    TDrawnPictures(QTextDocument& doc, double dpi, long long most = kJpegMaxPixels);
    // Each picture decoded gets its empty box back.
    ~TDrawnPictures();
    TDrawnPictures(const TDrawnPictures&) = delete;
    TDrawnPictures& operator=(const TDrawnPictures&) = delete;

    // The lines of `drawn` are drawn next: their pictures are decoded, as
    // far as `most` leaves room, and every other picture decoded before
    // gets its empty box back.
    void Show(const std::vector<TCharacters>& drawn);
    // The pixels of the pictures decoded now.
    long long Held() const;

private:
    struct TDecoded {
        QString name;
        QVariant box;  // what the document showed before
        qint64 key;    // of the image decoded
        long long pixels;
    };

    bool Ours(const TDecoded& decoded) const;
    void GiveBack(const TDecoded& decoded);

    QPointer<QTextDocument> doc_;
    double dpi_;
    long long most_;
    std::vector<TDecoded> decoded_;
};
