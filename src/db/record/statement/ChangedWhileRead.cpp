/*
 * Repeats a read once when a blob it needed was gone, and words the failure that remains for the
 * user.
 */
#include "db/record/statement/ChangedWhileRead.h"

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/MissingRow.h"
#include "platform/ib/IBError.h"

void ReadAgainIfChanged(const std::function<void()>& read)
{
    try {
        read();
    } catch (const EIBBlobGone&) {
        // The whole of read runs again, so it must cope with what its first pass had already
        // filled in.
        read();
    }
}

std::string ChangedWhileReadText(const TDBObject& record)
{
    return RecordKindWords(record) +
           " wurde beim Lesen gerade an einem anderen Arbeitsplatz geändert und konnte nicht "
           "gelesen werden. Bitte versuchen Sie es noch einmal.";
}

void ShowReadError(const std::exception& e, const TDBObject& record)
{
    if (dynamic_cast<const EIBBlobGone*>(&e))
        ShowErrorBox(ChangedWhileReadText(record));
    else
        ShowErrorBox(e);
}
