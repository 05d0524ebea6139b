#pragma once
// Button-like control whose caption wraps over several lines while
// MultiLine is set (the default): the base draws its frame, indicator or
// bevel without text, the caption is drawn word-wrapped into the contents
// area, and layouts get a height for the given width.

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <string>

#include "platform/rtl/VersionMembers.h"

// Style elements of one kind of button.
struct TMultiLineStyle {
    QStyle::ControlElement Control;
    QStyle::SubElement Contents;
    QStyle::ContentsType Size;
    Qt::Alignment Align;
};

template <class Base>
class TMultiLineCaption : public Base, public TVersionMembers {
public:
    TMultiLineCaption(const TMultiLineStyle& style, TVersionInfo version, const QString& caption,
                      QWidget* parent)
        : Base(caption, parent), TVersionMembers(std::move(version)), style_(style)
    {
        ApplyPolicy();
    }

    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool multiLine)
    {
        if (multiLine == multiLine_)
            return;
        multiLine_ = multiLine;
        ApplyPolicy();
        this->updateGeometry();
        this->update();
    }

    bool hasHeightForWidth() const override { return multiLine_; }

    int heightForWidth(int width) const override
    {
        if (!multiLine_)
            return -1;
        // The caption wraps within the contents area that painting uses.
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        opt.rect = QRect(0, 0, width, this->height());
        const QRect contents = this->style()->subElementRect(style_.Contents, &opt, this);
        const QRect text = this->fontMetrics().boundingRect(
            QRect(0, 0, std::max(1, contents.width()), 1 << 20), Flags(), opt.text);
        return this->style()->sizeFromContents(style_.Size, &opt, text.size(), this).height();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!multiLine_) {
            Base::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        painter.drawControl(style_.Control, opt);
        opt.text = caption;
        const QRect contents = this->style()->subElementRect(style_.Contents, &opt, this);
        painter.drawItemText(contents, Flags(), opt.palette, this->isEnabled(), caption,
                             QPalette::ButtonText);
    }

private:
    int Flags() const
    {
        return int(style_.Align | Qt::AlignVCenter) | Qt::TextWordWrap | Qt::TextShowMnemonic;
    }

    void ApplyPolicy()
    {
        QSizePolicy policy = this->sizePolicy();
        policy.setHeightForWidth(multiLine_);
        this->setSizePolicy(policy);
    }

    TMultiLineStyle style_;
    bool multiLine_ = true;
};
