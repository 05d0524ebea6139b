#pragma once
// The in-memory tables of free load steps and free blood-pressure times
// that the load-profile frame and the training editor edit: loading them
// from their blobs without the new-row rules, and cleaning them before
// they are written back.

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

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

// The new-row rule: the row being inserted after the row numbered `vorher`
// (0: none) takes number vorher + 1 and the `werte`, is posted, the rows
// after it move one number up, the table is numbered 1..n and sorted, and
// the cursor stays on the new row.
using TFeldWerte = std::vector<std::pair<TMemoryField*, int32_t>>;
void NeueZeileNummerieren(TMemoryTable& table, TMemoryField& nr, int vorher,
                          const TFeldWerte& werte);
// Wires the new-row rule to the table's insert: the number of the row
// current before the insert, and the rule after it; then `danach`.
void NeueZeilenRegel(TMemoryTable& table, TMemoryField& nr, TFeldWerte werte,
                     std::function<void()> danach = {});
// Moves the current row one place up (-1) or down (+1) by swapping its
// number with its neighbour's; nothing at the table's ends. The cursor
// follows the row.
void ZeileVerschieben(TMemoryTable& table, TMemoryField& nr, int richtung);

// Every row in table order; nothing while the table is closed.
void JedeZeile(TMemoryTable& table, const std::function<void()>& f);
