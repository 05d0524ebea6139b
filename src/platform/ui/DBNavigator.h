#pragma once
// Data-aware navigator: a row of buttons (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh) acting on the data source, enabled
// as the dataset's state allows. Delete asks "Datensatz löschen?" first
// (ConfirmDelete). Errors are shown in an error box.

#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/GridSource.h"

class TDBNavigator : public QWidget {
    Q_OBJECT

public:
    explicit TDBNavigator(QWidget* parent = nullptr);

    void SetDataSource(TGridSource* source);
    TGridSource* DataSource() const { return link_.Source(); }
    void SetVisibleButtons(const std::vector<TNavigateBtn>& buttons);
    bool ConfirmDelete = true;
    // The button of a kind (objectName "nbFirst", "nbPrior", ...).
    QToolButton* Button(TNavigateBtn button) const { return buttons_.at(button); }
    // Does what a click on the button does.
    void BtnClick(TNavigateBtn button);
    // After a button's action.
    std::function<void(TNavigateBtn)> OnClick;

private:
    void UpdateButtons();

    std::map<TNavigateBtn, QToolButton*> buttons_;
    TGridSourceLink link_;
};
