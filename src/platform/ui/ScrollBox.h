#pragma once
// Scroll box: a frameless scroll area whose content widget takes the
// controls, placed by position. The content fills the visible area and
// scrolls when its minimum size is larger. OnResize runs after each resize.

#include <QScrollArea>

#include <functional>

class TScrollBox : public QScrollArea {
    Q_OBJECT

public:
    explicit TScrollBox(QWidget* parent = nullptr);

    QWidget* Content() const { return content_; }
    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }

    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
};
