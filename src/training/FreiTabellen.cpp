/*
 * Keeps the rows of the free tables numbered 1 to n while they are loaded, cleaned, inserted and
 * moved. The number field is the sort key: functions change numbers row by row through SetRecNo,
 * then sort, then place the cursor again, because the walks move it. NeueZeilenRegel hooks this
 * into the table's insert events, and TNeueZeilenPause switches the hook off for loading.
 */
#include "training/FreiTabellen.h"

#include <QCoreApplication>

#include <memory>
#include <string>

TNeueZeilenPause::TNeueZeilenPause(TMemoryTable& table)
    : table_(table),
      afterInsert_(std::move(table.AfterInsert)),
      beforePost_(std::move(table.BeforePost))
{
    // A moved-from handler is not certain to be empty, so both are cleared explicitly. The
    // destructor puts the saved ones back over whatever was assigned meanwhile; BeforeInsert is
    // not touched.
    table_.AfterInsert = nullptr;
    table_.BeforePost = nullptr;
}

TNeueZeilenPause::~TNeueZeilenPause()
{
    table_.AfterInsert = std::move(afterInsert_);
    table_.BeforePost = std::move(beforePost_);
}

void TabelleLeeren(TMemoryTable& table, int rows)
{
    if (table.Active())
        table.EmptyTable();
    table.Close();
    table.SetCapacity(0);
    table.SetCapacity(rows);
    table.Open();
}

void ZeileAnhaengen(TMemoryTable& table, std::initializer_list<int32_t> values)
{
    table.Append();
    int i = 0;
    for (int32_t v : values)
        table.Fields(i++).SetAsInteger(v);
    table.Post();
}

void JedeZeile(TMemoryTable& table, const std::function<void()>& f)
{
    if (!table.Active())
        return;
    table.First();
    while (!table.Eof()) {
        f();
        table.Next();
    }
}

namespace {

// Lets the window paint while a table is rearranged.
void Zeichnen()
{
    // User input is held back, so no click or key can start another change while the numbers are
    // half rearranged.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sets a row's number and posts it.
void NummerSetzen(TMemoryTable& table, TMemoryField& nr, int wert)
{
    table.Edit();
    nr.SetAsInteger(wert);
    table.Post();
    Zeichnen();
}

// Numbers the rows 1..n in table order.
void Nummerieren(TMemoryTable& table, TMemoryField& nr)
{
    for (int i = 1; i <= table.RecordCount(); ++i) {
        table.SetRecNo(i);
        // Rows that already have the right number are skipped, which saves a post and a repaint.
        if (nr.AsInteger() != i)
            NummerSetzen(table, nr, i);
    }
}

// Deletes the rows for which weg() holds, asking once per row in order.
void Loeschen(TMemoryTable& table, const std::function<bool()>& weg)
{
    // After a deletion the next row moves up to position i, so i advances only when the row stays.
    for (int i = 1; i <= table.RecordCount();) {
        table.SetRecNo(i);
        if (weg())
            table.Delete();
        else
            ++i;
    }
}

}  // namespace

void StufenBereinigen(TMemoryTable& table, TMemoryField& nr,
                      std::initializer_list<TMemoryField*> werte)
{
    table.CheckBrowseMode();
    // This is a number, not a row. With the cursor on 3 and row 1 deleted, the cursor ends on the
    // row that is numbered 3 afterwards. An empty table gives 0, which no row carries.
    const int gemerkt = table.IsEmpty() ? 0 : nr.AsInteger();
    Loeschen(table, [&] {
        for (TMemoryField* f : werte)
            if (f->AsInteger() != 0)
                return false;
        return true;
    });
    Nummerieren(table, nr);
    table.SortOnFields(nr.FieldName());
    table.Locate(nr.FieldName(), Variant(gemerkt));
}

void NachZeitNummerieren(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit)
{
    table.SortOnFields(zeit.FieldName());
    Nummerieren(table, nr);
}

void ZeitpunkteBereinigen(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit)
{
    table.CheckBrowseMode();
    Loeschen(table, [&] { return zeit.AsInteger() < 0; });
    NachZeitNummerieren(table, nr, zeit);
    // Negative times are gone by now, so -1 cannot equal the first time. Sorting has put equal
    // times side by side, so comparing with the previous row is enough: 0, 5, 5, 10 becomes 0, 5,
    // 10.
    int vorher = -1;
    Loeschen(table, [&] {
        const int z = zeit.AsInteger();
        const bool doppelt = z == vorher;
        vorher = z;
        return doppelt;
    });
    Nummerieren(table, nr);
    table.Last();
}

void NeueZeileNummerieren(TMemoryTable& table, TMemoryField& nr, int vorher,
                          const TFeldWerte& werte)
{
    // Expects the table in insert mode on the new row. Inserting after number 2 of 1, 2, 3 gives
    // the new row 3 and lifts the old 3 to 4.
    nr.SetAsInteger(vorher + 1);
    for (const auto& [feld, wert] : werte)
        feld->SetAsInteger(wert);
    table.Post();
    // Posting leaves the rows where they are, so the new row keeps its place.
    const int neu = table.RecNo();
    for (int i = 1; i <= table.RecordCount(); ++i) {
        table.SetRecNo(i);
        // The new row's own number is also above vorher, so it must be left out by position.
        if (i != neu && nr.AsInteger() > vorher)
            NummerSetzen(table, nr, nr.AsInteger() + 1);
    }
    table.SetRecNo(neu);
    table.SortOnFields(nr.FieldName());
    Zeichnen();
    // Nummerieren moves the cursor, so the new row's place after sorting is noted first.
    const int stelle = table.RecNo();
    Nummerieren(table, nr);
    table.SetRecNo(stelle);
}

void ZeileVerschieben(TMemoryTable& table, TMemoryField& nr, int richtung)
{
    table.CheckBrowseMode();
    const int hier = table.RecNo();
    const int dort = hier + richtung;
    if (table.IsEmpty() || dort < 1 || dort > table.RecordCount())
        return;
    const int nummer = nr.AsInteger();
    // For a short time both rows carry the same number. Sorting waits until both are changed, so
    // the positions hier and dort stay valid. The swap relies on neighbours differing by exactly
    // 1: moving 2 down makes it 3 and the old 3 becomes 2.
    NummerSetzen(table, nr, nummer + richtung);
    table.SetRecNo(dort);
    NummerSetzen(table, nr, nr.AsInteger() - richtung);
    table.SetRecNo(hier);
    table.SortOnFields(nr.FieldName());
    Zeichnen();
    table.Locate(nr.FieldName(), Variant(nummer + richtung));
}

void NeueZeilenRegel(TMemoryTable& table, TMemoryField& nr, TFeldWerte werte,
                     std::function<void()> danach)
{
    // Both handlers share this value, which lives as long as either of them. It is read before the
    // insert because afterwards the new row is the current one. The field nr is held by reference
    // and must outlive the handlers.
    auto vorher = std::make_shared<int>(0);
    table.BeforeInsert = [vorher, &nr](TMemoryTable& t) {
        *vorher = t.IsEmpty() ? 0 : nr.AsInteger();
    };
    table.AfterInsert = [vorher, &nr, werte = std::move(werte),
                         danach = std::move(danach)](TMemoryTable& t) {
        NeueZeileNummerieren(t, nr, *vorher, werte);
        if (danach)
            danach();
    };
}
