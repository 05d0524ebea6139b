#pragma once
// Where the installation keeps its referrer book: one stored stream form
// that every workstation reads whole and replaces whole. A book remembers
// the form it was read from; it is written back only when it changed, and
// only over that same form. Where another workstation stored meanwhile,
// this book's changes are carried over to the other's book, referrer by
// key, and that is stored.

#include <memory>
#include <optional>
#include <string>

#include "db/syspar/SysParOperations.h"

class TdmPat;
class TZuweiserAdressen;

class IZuweiserAblage {
public:
    virtual ~IZuweiserAblage() = default;
    // The stored form ("" when none is stored); none after an error (shown).
    virtual std::optional<std::string> Lesen() = 0;
    // Replaces the stored form by `neu` only while it still is `gelesen`
    // (none: whatever it is), checked where it is written.
    virtual TBlobErsetzung Ersetzen(const std::optional<std::string>& gelesen,
                                    const std::string& neu) = 0;
};

// The book of the stored form, remembering that form; null when it could
// not be read whole (shown): a damaged form gives no book either.
std::unique_ptr<TZuweiserAdressen> ZuweiserLaden(IZuweiserAblage& ablage, TdmPat* dm);

// Stores the book (listIsCurrent false: its table's rows first) unless it
// equals the form it was read from. A book not read from the store
// replaces what is stored. Where another writer stored meanwhile, the
// book takes the other's form with its own changes applied and stores
// that (an unchanged book only takes it); referrers both changed keep the
// other's version and the user is told which. True when the store holds
// the book afterwards; false after an error (shown), also for a book that
// cannot be written.
bool ZuweiserSpeichern(IZuweiserAblage& ablage, TZuweiserAdressen& book, bool listIsCurrent);
