#pragma once
// A group box with one radio button per item, of which at most one is
// chosen. ItemIndex is -1 while none is. OnClick runs on every change of
// the choice, made by the user or by the program.

#include <QGroupBox>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(const QString& caption = {}, QWidget* parent = nullptr);

    // Replaces the items; none is chosen afterwards.
    void SetItems(const QStringList& items);
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Button(int index) const;

    int ItemIndex() const;
    // An index outside the items chooses none.
    void SetItemIndex(int index);

    std::function<void()> OnClick;

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};
