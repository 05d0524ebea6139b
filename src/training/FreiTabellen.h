#pragma once
// The in-memory tables of free load steps and free blood-pressure times
// that the load-profile frame and the training editor edit: loading them
// from their blobs without the new-row rules, and cleaning them before
// they are written back.

#include <functional>
#include <initializer_list>

#include "platform/ui/MemoryTable.h"

// While it lives, the table's new-row rules (AfterInsert, BeforePost) are
// off, so loaded rows keep their values.
class TNeueZeilenPause {
public:
    explicit TNeueZeilenPause(TMemoryTable& table);
    ~TNeueZeilenPause();
    TNeueZeilenPause(const TNeueZeilenPause&) = delete;
    TNeueZeilenPause& operator=(const TNeueZeilenPause&) = delete;

private:
    TMemoryTable& table_;
    TMemoryTable::TEvent afterInsert_, beforePost_;
};

// Empties the table and opens it for `rows` rows.
void TabelleLeeren(TMemoryTable& table, int rows);
// Appends and posts one row with the values in field order.
void ZeileAnhaengen(TMemoryTable& table, std::initializer_list<int32_t> values);

// Free steps: rows whose `werte` are all 0 are deleted, the rest numbered
// 1..n in table order and sorted by number; the cursor returns to the
// number it was on.
void StufenBereinigen(TMemoryTable& table, TMemoryField& nr,
                      std::initializer_list<TMemoryField*> werte);
// Sorts by time and numbers the rows 1..n.
void NachZeitNummerieren(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit);
// Free blood-pressure times: negative times deleted, sorted by time,
// repeated times removed, numbered 1..n; the cursor goes to the last row.
void ZeitpunkteBereinigen(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit);

// Every row in table order; nothing while the table is closed.
void JedeZeile(TMemoryTable& table, const std::function<void()>& f);
