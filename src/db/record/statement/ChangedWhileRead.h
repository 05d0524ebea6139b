#pragma once
// A read that met a row changed at another workstation between the row's
// fetch and the read of its blobs (EIBBlobGone): read again once, and told
// in words where that fails too.

#include <exception>
#include <functional>
#include <string>

class TDBObject;

// Runs read, which fetches rows and reads their blobs. Where a blob was
// gone, read runs once more: fetched again in a read-committed
// transaction, the rows hold what the other workstation stored. A second
// such failure passes to the caller.
void ReadAgainIfChanged(const std::function<void()>& read);

// "Der Patient wurde beim Lesen gerade an einem anderen Arbeitsplatz
// geändert …": what happened to the record's read and what to do.
std::string ChangedWhileReadText(const TDBObject& record);

// The error box of a failed read of record: for a blob that was gone the
// text above, else the error's message.
void ShowReadError(const std::exception& e, const TDBObject& record);
