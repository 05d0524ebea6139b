#pragma once
// The columns of the blood-pressure evaluation (tbLBDMParAusw_) in their
// order. The evaluation record declares them from this table, and the
// examination copies its members into and out of the rows that name one.

#include <cstdint>
#include <span>
#include <variant>

#include "db/record/messages/FieldLabel.h"
#include "platform/rtl/DateTime.h"

class TLangzeitBlutdruckMessung;

// Initial value of a column.
enum class TLBDMStart { Text, Blob, Jetzt, Datum0, Int0, Double0, Falsch };

// The examination member a column mirrors, if any.
using TLBDMMitglied =
    std::variant<std::monostate, int32_t TLangzeitBlutdruckMessung::*,
                 double TLangzeitBlutdruckMessung::*, TDateTime TLangzeitBlutdruckMessung::*>;

struct TLBDMAuswSpalte {
    const char* name;
    const char* column;
    bool bForeignKey;
    bool bMussfeld;
    TLBDMStart start;
    const char* format;  // display format of a date-time, or ""
    TLBDMMitglied mitglied;
    bool bZurueck;  // VariablenFuellen reads the member back
};

std::span<const TLBDMAuswSpalte> LBDMAuswSpalten();

// The words users know a column by (SetFieldWords), for the columns besides
// those all examination records share: the day and night phases, the
// counts, and each statistic by its value, measure and phase ("Systole
// Mittelwert, Nacht").
std::span<const TFieldWords> LBDMAuswWorte();
