#pragma once
// The program's information box: maker, title, version, author, legal
// notice, the maker's contact block with a clickable web address.

#include <QLabel>

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QFrame;

// A label that reports clicks and the mouse passing over it.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

class TfmFSInfo : public TForm {
    Q_OBJECT

public:
    explicit TfmFSInfo(QWidget* owner);

    void FormShow() override;
    void lbURLHClick();
    void lbURLDClick();
    // The mouse is over the maker's, the distributor's or neither web address.
    void HoverURLH();
    void HoverURLD();
    void HoverElsewhere();

    QLabel* ProgramIcon;
    QLabel* lbHersteller;
    QLabel* lbTitel;
    QLabel* lbVersion;
    QLabel* lbAutor;
    QLabel* lbCopyright;
    QLabel* lbAdresseH;
    QLabel* imgLogoH;
    TLinkLabel* lbURLH;
    QLabel* lbDistributor;
    QLabel* imgLogoD;
    QLabel* lbAdresseD;
    TLinkLabel* lbURLD;
    TBitBtn* bbtnOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void SetColour(QLabel* label, unsigned bgr);
    static void OpenURL(const QLabel* label);
    QFrame* panel_;
};
