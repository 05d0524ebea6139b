/*
 * Lays out the system information dialog and fills it from the lists and texts that a TMHSysInf
 * has already gathered; nothing is measured here. Fixed texts are copied once in FormCreate.
 * Drives and printers each have a combo box whose index selects the matching entries of parallel
 * lists, so the boxes must keep the order of the component's lists. The change handlers read those
 * lists anew at each selection, which is why the component must outlive the dialog.
 */
#include "shell/fsysinfo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/rtl/StringList.h"
#include "shell/SysInfoKomp.h"

namespace {

// The entry of list at index, or nothing when there is none.
QString Entry(const TStringList& list, int index)
{
    // Covers an empty list and a box without a selection: with two entries, index 1 gives the
    // second, while -1 and 2 give an empty text.
    return index >= 0 && index < list.Count() ? QString::fromStdString(list[index]) : QString();
}

// Shown from its start when it is longer than the edit.
void Show(TEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

// Appends without clearing, so filling the same box twice would double its entries and break the
// match between index and list.
void Fill(TComboBox* box, const TStringList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        box->addItem(QString::fromStdString(list[i]));
}

}  // namespace

TfmSysInfo::TfmSysInfo(TMHSysInf* owner) : sysInf_(owner)
{
    setObjectName("fmSysInfo");
    SetCaption("Systeminfo");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(499, 388);
    CenterOnScreen();

    // AddGroup points rows at the new group's layout, so each AddEdit lands in the group created
    // last. Moving an AddEdit past the next AddGroup would move its field to another box.
    QFormLayout* rows = nullptr;
    gbDisk = AddGroup("gbDisk", "Festplatte(n)", rows);
    cbDisk = new TComboBox(gbDisk);
    cbDisk->setObjectName("cbDisk");
    rows->addRow("Laufwerk", cbDisk);
    edTotalBytes = AddEdit(rows, "edTotalBytes", "Gesamter Speicher");
    edFreeBytes = AddEdit(rows, "edFreeBytes", "Freier Speicher");

    gbCPU = AddGroup("gbCPU", "Prozessor", rows);
    edAnzCPU = AddEdit(rows, "edAnzCPU", "Anzahl Prozessoren");
    edArchitektur = AddEdit(rows, "edArchitektur", "Architektur");
    edModell = AddEdit(rows, "edModell", "Modell");
    edVendorID = AddEdit(rows, "edVendorID", "Hersteller ID", false);

    gbPrinter = AddGroup("gbPrinter", "Drucker", rows);
    cbPrinter = new TComboBox(gbPrinter);
    cbPrinter->setObjectName("cbPrinter");
    rows->addRow(cbPrinter);
    edAufloesung = AddEdit(rows, "edAufloesung", "Auflösung");
    edAusrichtung = AddEdit(rows, "edAusrichtung", "Ausrichtung");
    lbDefaultPrinter = new TLabel({}, gbPrinter);
    lbDefaultPrinter->setObjectName("lbDefaultPrinter");
    rows->addRow("Standard", lbDefaultPrinter);

    gbOS = AddGroup("gbOS", "Betriebssystem", rows);
    edVersion = AddEdit(rows, "edVersion", "Version", false);
    edBuild = AddEdit(rows, "edBuild", "Build", false);

    gbMemory = AddGroup("gbMemory", "Speicher", rows);
    edTotalPhys = AddEdit(rows, "edTotalPhys", "Phys. gesamt");
    edAvailPhys = AddEdit(rows, "edAvailPhys", "Phys. verfügbar");
    edTotalPageFile = AddEdit(rows, "edTotalPageFile", "Page File gesamt");
    edAvailPageFile = AddEdit(rows, "edAvailPageFile", "Page File verfügbar");
    edTotalVirtual = AddEdit(rows, "edTotalVirtual", "Viruell gesamt");
    edAvailVirtual = AddEdit(rows, "edAvailVirtual", "Virtuell verfügbar");

    bbtnOK = new TBitBtn("&OK", this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);

    // The columns are arranged apart from the order of creation: disk, processor and operating
    // system on the left, memory and printers on the right. The tab order still follows creation.
    auto* left = new QVBoxLayout;
    for (QGroupBox* group : {gbDisk, gbCPU, gbOS})
        left->addWidget(group);
    auto* right = new QVBoxLayout;
    for (QGroupBox* group : {gbMemory, gbPrinter})
        right->addWidget(group);
    // Takes up the spare height, so the groups on the right stay together at the top.
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(columns);
    layout->addWidget(bbtnOK, 0, Qt::AlignHCenter);

    // The boxes are filled before their signals are connected, so adding entries does not run the
    // handlers half-way. FormCreate calls both handlers itself for the first selection.
    FormCreate();
    connect(cbDisk, &QComboBox::currentIndexChanged, this, [this] { cbDiskChange(); });
    connect(cbPrinter, &QComboBox::currentIndexChanged, this, [this] { cbPrinterChange(); });
}

// Returns the group and hands its form layout back through rows, replacing whatever rows held. The
// layout belongs to the group.
QGroupBox* TfmSysInfo::AddGroup(const char* name, const char* caption, QFormLayout*& rows)
{
    auto* group = new QGroupBox(QString::fromUtf8(caption), this);
    group->setObjectName(name);
    rows = new QFormLayout(group);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setVerticalSpacing(2);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return group;
}

// Takes the parent from the layout, which works because AddGroup constructs the layout directly on
// its group box. With readOnly false the user can type in the field, but nothing here reads the
// text back.
TEdit* TfmSysInfo::AddEdit(QFormLayout* rows, const char* name, const char* caption, bool readOnly)
{
    auto* edit = new TEdit(rows->parentWidget());
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    rows->addRow(QString::fromUtf8(caption), edit);
    return edit;
}

void TfmSysInfo::FormCreate()
{
    const TSysInfoTexts& t = sysInf_->Texts();
    // Pairs each field with the address of its text. The addresses point into the component's own
    // texts and are used within this call, so no copy is needed.
    const std::pair<TEdit*, const std::string*> texts[] = {
        {edTotalPhys, &t.TotalPhys},
        {edAvailPhys, &t.AvailPhys},
        {edTotalPageFile, &t.TotalPageFile},
        {edAvailPageFile, &t.AvailPageFile},
        {edTotalVirtual, &t.TotalVirtual},
        {edAvailVirtual, &t.AvailVirtual},
        {edVendorID, &t.VendorID},
        {edVersion, &t.Version},
        {edBuild, &t.Build},
        {edAnzCPU, &t.CPUCount},
        {edArchitektur, &t.Architecture},
        {edModell, &t.Model},
    };
    for (const auto& [edit, text] : texts)
        Show(edit, QString::fromStdString(*text));
    lbDefaultPrinter->SetCaption(t.DefaultPrinter);

    Fill(cbDisk, sysInf_->Drives());
    // Selects the first drive, then fills the size fields explicitly. With no drives, Entry finds
    // nothing at the index and the fields stay empty.
    cbDisk->SetItemIndex(0);
    cbDiskChange();
    Fill(cbPrinter, sysInf_->Printers());
    cbPrinter->SetItemIndex(0);
    cbPrinterChange();
}

// One index serves both lists: choosing the third drive gives i = 2 and shows DriveTotals()[2] and
// DriveFrees()[2].
void TfmSysInfo::cbDiskChange()
{
    const int i = cbDisk->ItemIndex();
    Show(edTotalBytes, Entry(sysInf_->DriveTotals(), i));
    Show(edFreeBytes, Entry(sysInf_->DriveFrees(), i));
}

// Works like cbDiskChange, with resolution and orientation in step with the printer list.
void TfmSysInfo::cbPrinterChange()
{
    const int i = cbPrinter->ItemIndex();
    Show(edAufloesung, Entry(sysInf_->Resolutions(), i));
    Show(edAusrichtung, Entry(sysInf_->Orientations(), i));
}
