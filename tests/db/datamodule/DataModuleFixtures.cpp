/*
 * Gives the data module tests a lazily created data module, an event filter that samples the
 * connect form, and helpers that run one SQL statement per transaction. The watcher hooks the
 * form's progress bar when the form is shown, so later value changes record the form's state. Exec
 * and Scalar both go through Run, which commits on success and rolls back and rethrows on an
 * exception.
 */
#include "DataModuleFixtures.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QProgressBar>

#include "db/datamodule/edfConnect.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

TdmPat& TestFacade::dm()
{
    // Made on the first call, so flags a test sets on the facade before that are already in place.
    if (!dm_)
        dm_ = NewComponent<TdmPat>(this);
    return *dm_;
}

ConnectFormWatcher::ConnectFormWatcher()
{
    qApp->installEventFilter(this);
}

ConnectFormWatcher::~ConnectFormWatcher()
{
    qApp->removeEventFilter(this);
}

bool ConnectFormWatcher::eventFilter(QObject* watched, QEvent* event)
{
    auto* form = dynamic_cast<TfmConnect*>(watched);
    if (form && event->type() == QEvent::Show) {
        ++shown;
        // FormShow runs after the event reaches the form; look afterwards.
        QObject::connect(form->pbDBConnect, &QProgressBar::valueChanged, this, [this, form](int v) {
            positions.push_back(v);
            lastCompactVisible[0] = form->pnHersteller->isVisible();
            lastCompactVisible[1] = form->pnTrevik->isVisible();
            lastHeight = form->height();
        });
    }
    // False lets the event travel on to the form, whose own show handling must still run.
    return false;
}

bool ConnectFormAlive()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TfmConnect*>(w))
            return true;
    return false;
}

namespace {

// Runs a statement in the connection's default transaction, hands the open
// statement to read and commits.
template <class Read>
void Run(TIBDatabase& db, const std::string& sql, Read read)
{
    TIBTransaction& tr = *db.DefaultTransaction();
    // A transaction that is already open is joined, and the commit below then ends it together
    // with its earlier work.
    if (!tr.InTransaction())
        tr.StartTransaction();
    try {
        TIBSQL q(nullptr);
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SetParamCheck(false);  // procedure bodies name their variables with ":"
        q.SQL().SetText(sql);
        q.ExecQuery();
        read(q);
        q.Close();
    } catch (...) {
        tr.Rollback();
        throw;
    }
    tr.Commit();
}

}  // namespace

void Exec(TIBDatabase& db, const std::string& sql)
{
    Run(db, sql, [](TIBSQL&) {});
}

std::string Scalar(TIBDatabase& db, const std::string& sql)
{
    std::string v;
    Run(db, sql, [&](TIBSQL& q) { v = q.Eof() ? std::string() : q.Fields(0)->AsString(); });
    return v;
}
