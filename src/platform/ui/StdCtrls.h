#pragma once
// Standard controls with the accessors the record edit binding and the forms
// use. Each is its own class, so that code can tell them apart by type (a
// TMaskEdit is not a TEdit).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <string>

// The width of a line edit that shows the sample text whole.
int EditWidthFor(const QLineEdit& edit, const QString& sample);

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    std::string Text() const { return text().toStdString(); }
    // Shown from its start, also where it is longer than the field.
    void SetText(const std::string& text)
    {
        setText(QString::fromStdString(text));
        setCursorPosition(0);
    }
};

class TMaskEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    std::string Text() const { return text().toStdString(); }
    // Shown from its start, also where it is longer than the field.
    void SetText(const std::string& text)
    {
        setText(QString::fromStdString(text));
        setCursorPosition(0);
    }
    // Input mask in Qt's notation (e.g. "99.99.9999").
    void SetEditMask(const std::string& mask) { setInputMask(QString::fromStdString(mask)); }
};

class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(const QString& caption = {}, QWidget* parent = nullptr)
        : QLabel(caption, parent)
    {
    }
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
};

// The characters a memo's text takes where it is stored: a line break is
// two (CR LF), a character outside the 16-bit range one.
int StoredLength(const QString& text);

// Multi-line plain text; lines are separated by "\n". With a maximum length
// the user can type, paste or drop no more than that many characters
// (StoredLength): what does not fit is left out, as a line edit does.
// SetText shows any text whole.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    std::string Text() const { return toPlainText().toStdString(); }
    void SetText(const std::string& text) { setPlainText(QString::fromStdString(text)); }
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int characters) { maxLength_ = characters > 0 ? characters : 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The start of text that fits in place of the selection.
    QString Fitting(const QString& text) const;

    int maxLength_ = 0;
};

class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckBox(const QString& caption = {}, QWidget* parent = nullptr)
        : QCheckBox(caption, parent)
    {
    }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(const QString& caption = {}, QWidget* parent = nullptr)
        : QRadioButton(caption, parent)
    {
    }
    bool Checked() const { return isChecked(); }
    // Unchecking leaves the group without a checked button.
    void SetChecked(bool checked)
    {
        if (checked || !autoExclusive()) {
            setChecked(checked);
            return;
        }
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
};

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    // Selected entry, -1 when none.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index < count() ? index : -1); }
    std::string Text() const { return currentText().toStdString(); }
};
