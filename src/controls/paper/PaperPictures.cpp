#include "controls/paper/PaperPictures.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/rtf/RtfTabStops.h"

namespace {

// A picture character of the block and its format.
struct TPicture {
    int position;  // in the document
    QTextImageFormat format;
};

// The pictures taking room among the characters of `block` from `from` to
// `to` (within the block).
std::vector<TPicture> Pictures(const QTextBlock& block, int from, int to)
{
    std::vector<TPicture> pictures;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isImageFormat())
            continue;
        const QTextImageFormat image = format.toImageFormat();
        if (image.width() <= 0 || image.height() <= 0)
            continue;
        const int start = fragment.position() - block.position();
        for (int i = std::max(start, from); i < std::min(start + fragment.length(), to); ++i)
            if (fragment.text().at(i - start) == QChar::ObjectReplacementCharacter)
                pictures.push_back({block.position() + i, image});
    }
    return pictures;
}

// Scales the picture down by `scale` (below 1) in whole units of its size.
void Scale(QTextDocument& doc, const TPicture& picture, double scale)
{
    QTextImageFormat format = picture.format;
    format.setWidth(std::max(1.0, std::floor(format.width() * scale)));
    format.setHeight(std::max(1.0, std::floor(format.height() * scale)));
    QTextCursor cursor(&doc);
    cursor.setPosition(picture.position);
    cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
}

// Scales each picture down by what `scale` answers for its size (px of the
// paper); whether any was.
bool ScaleEach(QTextDocument& doc, const std::vector<TPicture>& pictures, double dpi,
               const std::function<double(double width, double height)>& scale)
{
    // A picture's size in its format is in pixels of Qt's default resolution,
    // which its image handler scales to the paper's.
    const double px = dpi / TabPositionDpi();
    bool scaled = false;
    for (const TPicture& picture : pictures) {
        const double by = scale(picture.format.width() * px, picture.format.height() * px);
        if (by < 1) {
            Scale(doc, picture, by);
            scaled = true;
        }
    }
    return scaled;
}

}  // namespace

std::vector<bool> LinesHoldingPictures(const QTextBlock& block)
{
    std::vector<bool> lines;
    for (double highest : HighestPictures(block, TabPositionDpi()))
        lines.push_back(highest > 0);
    return lines;
}

std::vector<double> HighestPictures(const QTextBlock& block, double dpi)
{
    const QTextLayout* layout = block.layout();
    std::vector<double> lines(std::size_t(std::max(0, layout->lineCount())), 0.0);
    for (const TPicture& picture : Pictures(block, 0, block.length())) {
        const QTextLine line = layout->lineForTextPosition(picture.position - block.position());
        if (line.isValid()) {
            double& highest = lines[std::size_t(line.lineNumber())];
            highest = std::max(highest, picture.format.height() * dpi / TabPositionDpi());
        }
    }
    return lines;
}

bool FitPictures(QTextDocument& doc, const QTextBlock& block, double width, double height,
                 double dpi)
{
    return ScaleEach(doc, Pictures(block, 0, block.length()), dpi, [&](double w, double h) {
        return std::min({1.0, width / w, height / h});
    });
}

bool LowerPictures(QTextDocument& doc, const QTextBlock& block, int from, int to, double less,
                   double dpi)
{
    const std::vector<TPicture> pictures = Pictures(block, from, to);
    double highest = 0;
    for (const TPicture& picture : pictures)
        highest = std::max(highest, picture.format.height() * dpi / TabPositionDpi());
    const double most = std::max(1.0, highest - less);
    return ScaleEach(doc, pictures, dpi, [&](double, double h) { return most / h; });
}
