#pragma once
// Lists the alternative databases kept in the settings and gives the chosen
// one: description, connection and raw-data path.

#include <string>

#include "platform/ui/Form.h"

class QTableWidget;
class TButton;

class TfmAskAltDB : public TForm {
public:
    explicit TfmAskAltDB(QWidget* parent = nullptr);

    // Set from the chosen row by OK; empty otherwise.
    std::string asAltDBBeschreibung;
    std::string asAltDBName;
    std::string asAltDBRAWPath;
    int nAltDBCount = 0;

    // Three columns; the header is the grid's fixed title row.
    QTableWidget* sgDB;
    TButton* btnOK;
    TButton* bbtnCancel;

    // Fills the grid from the settings; an error is shown and the grid keeps
    // what was read.
    void FormShow() override;
    void btnOKClick();

private:
    void LeseAltDB();
    void SetCell(int row, int column, const std::string& text);
    std::string Cell(int row, int column) const;
};
