#include "training/FreiTabellen.h"

#include <string>

TNeueZeilenPause::TNeueZeilenPause(TMemoryTable& table)
    : table_(table), afterInsert_(std::move(table.AfterInsert)),
      beforePost_(std::move(table.BeforePost))
{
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

// Numbers the rows 1..n in table order.
void Nummerieren(TMemoryTable& table, TMemoryField& nr)
{
    for (int i = 1; i <= table.RecordCount(); ++i) {
        table.SetRecNo(i);
        if (nr.AsInteger() != i) {
            table.Edit();
            nr.SetAsInteger(i);
            table.Post();
        }
    }
}

// Deletes the rows for which weg() holds, asking once per row in order.
void Loeschen(TMemoryTable& table, const std::function<bool()>& weg)
{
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
