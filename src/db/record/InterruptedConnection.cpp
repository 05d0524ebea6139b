#include "db/record/InterruptedConnection.h"

#include "db/record/ErrorBox.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

bool ConnectionInterrupted(const TIBDatabase* db)
{
    return db && db->ConnectionLost() && !db->Connected();
}

std::string InterruptedConnectionText(const std::string& databaseName)
{
    const std::string benannt = databaseName.empty() ? "" : " " + databaseName;
    return "Die Verbindung zur Datenbank" + benannt +
           " ist unterbrochen. Die Änderungen sind nicht gespeichert. Bitte speichern Sie "
           "erneut, sobald die Verbindung wieder besteht.";
}

std::string NotStoredText(const std::exception& e, const TIBTransaction* tr)
{
    const TIBDatabase* db = tr ? tr->DefaultDatabase() : nullptr;
    if (ConnectionInterrupted(db))
        return InterruptedConnectionText(db->DatabaseName());
    return std::string(e.what()) + "\nDie Änderungen sind nicht gespeichert.";
}

bool OneBoxIfInterrupted(TIBDatabase* db, const std::function<bool()>& action)
{
    {
        TErrorBoxCollector boxes;
        bool ok = false;
        try {
            ok = action();
        } catch (...) {
            boxes.Show();
            throw;
        }
        if (ok || !ConnectionInterrupted(db)) {
            boxes.Show();
            return ok;
        }
    }
    ShowErrorBox(InterruptedConnectionText(db->DatabaseName()));
    return false;
}

void QuietIfInterrupted(TIBDatabase* db, const std::function<void()>& step)
{
    TErrorBoxCollector boxes;
    try {
        step();
    } catch (...) {
        boxes.Show();
        throw;
    }
    if (!ConnectionInterrupted(db))
        boxes.Show();
}
