#pragma once
// Panel with a caption bar: bold caption on a gradient from the button face
// colour to a panel colour; its controls go on Content(), below the bar.

#include <QColor>
#include <QWidget>

class TCaptionPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 20;

    TCaptionPanel(const QString& caption, QWidget* parent = nullptr);

    QWidget* Content() const { return content_; }
    QString Caption() const { return caption_; }
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString caption_;
    QColor colour_{214, 207, 169};
    QWidget* content_;
};
