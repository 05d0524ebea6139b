/*
 * Builds a row of tool buttons from a table and turns their clicks into Navigate calls on the
 * linked source. A change reported by the link, a new source and a finished action lead to
 * UpdateButtons, which works out afresh from the source what may be clicked. No copy of the
 * source's state is kept here.
 */
#include "platform/ui/DBNavigator.h"

#include <QHBoxLayout>

#include <algorithm>

#include "platform/ui/MessageBox.h"

namespace {

struct TButtonLook {
    TNavigateBtn Kind;
    const char* Name;
    const char* Text;
    const char* Hint;
};

// The order here is the order on screen. UpdateButtons looks up each of these kinds with
// operator[], which would give a null pointer for a kind without an entry.
const TButtonLook kButtons[] = {
    {TNavigateBtn::First, "nbFirst", "|◀", "Erster Datensatz"},
    {TNavigateBtn::Prior, "nbPrior", "◀", "Vorheriger Datensatz"},
    {TNavigateBtn::Next, "nbNext", "▶", "Nächster Datensatz"},
    {TNavigateBtn::Last, "nbLast", "▶|", "Letzter Datensatz"},
    {TNavigateBtn::Insert, "nbInsert", "+", "Datensatz einfügen"},
    {TNavigateBtn::Delete, "nbDelete", "−", "Datensatz löschen"},
    {TNavigateBtn::Edit, "nbEdit", "▲", "Datensatz bearbeiten"},
    {TNavigateBtn::Post, "nbPost", "✓", "Daten speichern"},
    {TNavigateBtn::Cancel, "nbCancel", "✕", "Bearbeitung abbrechen"},
    {TNavigateBtn::Refresh, "nbRefresh", "↻", "Daten aktualisieren"},
};

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent), link_([this](const TGridChange&) { UpdateButtons(); })
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const TButtonLook& look : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(look.Name);
        button->setText(QString::fromUtf8(look.Text));
        button->setToolTip(QString::fromUtf8(look.Hint));
        connect(button, &QToolButton::clicked, this, [this, kind = look.Kind] { BtnClick(kind); });
        layout->addWidget(button);
        buttons_[look.Kind] = button;
    }
    UpdateButtons();
}

void TDBNavigator::SetDataSource(TGridSource* source)
{
    // A null source disables the whole row, since UpdateButtons treats it like an inactive one.
    link_.SetSource(source);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(const std::vector<TNavigateBtn>& visible)
{
    // The order of the list has no effect, and an empty list hides every button.
    for (auto& [kind, button] : buttons_)
        button->setVisible(std::find(visible.begin(), visible.end(), kind) != visible.end());
}

void TDBNavigator::UpdateButtons()
{
    TGridSource* source = link_.Source();
    const bool active = source != nullptr && source->Active();
    const bool editing = active && source->Editing();
    const bool modify = active && source->CanModify();
    const int row = active ? source->CurrentRow() : -1;
    const int rows = active ? source->RowCount() : 0;
    // On row 4 of 5 rows read, 4 + 1 < 5 is false, yet Next and Last stay enabled while the source
    // can fetch more.
    const bool after = active && (row + 1 < rows || source->CanFetchMore());
    buttons_[TNavigateBtn::First]->setEnabled(active && row > 0);
    buttons_[TNavigateBtn::Prior]->setEnabled(active && row > 0);
    buttons_[TNavigateBtn::Next]->setEnabled(after);
    buttons_[TNavigateBtn::Last]->setEnabled(after);
    buttons_[TNavigateBtn::Insert]->setEnabled(modify);
    buttons_[TNavigateBtn::Delete]->setEnabled(modify && rows > 0);
    buttons_[TNavigateBtn::Edit]->setEnabled(modify && !editing && rows > 0);
    buttons_[TNavigateBtn::Post]->setEnabled(modify && editing);
    buttons_[TNavigateBtn::Cancel]->setEnabled(modify && editing);
    buttons_[TNavigateBtn::Refresh]->setEnabled(active);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TGridSource* source = link_.Source();
    if (source == nullptr)
        return;
    // Asked here and not in the click handler, so that a call from code asks too. Any answer but
    // OK leaves before Navigate and OnClick.
    if (button == TNavigateBtn::Delete && ConfirmDelete &&
        MessageBox("Datensatz löschen?", "Bestätigung", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    RunShowingErrors([&] { source->Navigate(button); });
    // Done before OnClick, so that the handler finds the buttons in their new state.
    UpdateButtons();
    if (OnClick)
        OnClick(button);
}
