#pragma once
// Rich-text editor whose document is stored as RTF (the findings texts).
// Its pictures are decoded for the lines in view (DrawnPictures.h).

#include <QTextEdit>

#include <string>
#include <string_view>

#include "platform/ui/rtf/DrawnPictures.h"

class TStream;

class TRichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit TRichEdit(QWidget* parent = nullptr);

    // Reads the stream from its position to its end: an RTF document, or
    // plain text when it has no RTF header.
    void LoadFromStream(TStream& stream);
    // Writes the document as RTF at the stream's position.
    void SaveToStream(TStream& stream) const;
    std::string Rtf() const;
    void SetRtf(std::string_view rtf);
    // The text without formatting, paragraphs separated by "\n", without
    // pictures and hidden text.
    std::string Text() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TDrawnPictures pictures_;
};
