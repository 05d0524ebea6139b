/*
 * Declares a dialog that borrows a filled TMHSysInf, copies its texts into fields and looks up
 * drive and printer details by combo box index. The constructor does the whole set-up.
 */
#pragma once
// Dialog showing the workstation's description that its TMHSysInf holds.

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class QFormLayout;
class QGroupBox;
class TMHSysInf;

class TfmSysInfo : public TForm {
    Q_OBJECT

public:
    // The component whose lists and texts the dialog shows.
    explicit TfmSysInfo(TMHSysInf* owner);

    // Runs once, from the constructor, after the widgets exist; a second call would add the drives
    // and printers to the boxes again.
    void FormCreate();
    void cbDiskChange();
    void cbPrinterChange();

    QGroupBox* gbDisk;
    TComboBox* cbDisk;
    TEdit* edTotalBytes;
    TEdit* edFreeBytes;
    QGroupBox* gbCPU;
    TEdit* edAnzCPU;
    TEdit* edArchitektur;
    TEdit* edModell;
    TEdit* edVendorID;
    QGroupBox* gbPrinter;
    TComboBox* cbPrinter;
    TEdit* edAufloesung;
    TEdit* edAusrichtung;
    TLabel* lbDefaultPrinter;
    QGroupBox* gbOS;
    TEdit* edVersion;
    TEdit* edBuild;
    QGroupBox* gbMemory;
    TEdit* edTotalPhys;
    TEdit* edAvailPhys;
    TEdit* edTotalPageFile;
    TEdit* edAvailPageFile;
    TEdit* edTotalVirtual;
    TEdit* edAvailVirtual;
    TBitBtn* bbtnOK;

private:
    QGroupBox* AddGroup(const char* name, const char* caption, QFormLayout*& rows);
    TEdit* AddEdit(QFormLayout* rows, const char* name, const char* caption, bool readOnly = true);

    // Not owned, and read at each change of selection.
    TMHSysInf* sysInf_;
};
