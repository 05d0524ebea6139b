#pragma once
// A facade stand-in that owns a data module, a recorder of the connect
// form's progress and SQL helpers.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "db/FakeZuzOV.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Component.h"

class TIBDatabase;
class TfmConnect;

class TestFacade : public TComponent, public FakeZuzOV {
public:
    TestFacade() : TComponent(nullptr) {}
    bool dovrane = false, trevik = false, miniMerge = true;
    std::string sprache = "D";
    bool GetbDovrane() const override { return dovrane; }
    bool GetbTrevik() const override { return trevik; }
    bool GetbMiniMerge() const override { return miniMerge; }
    std::string GetasTxtSprache() const override { return sprache; }

    // The data module, owned by this facade.
    TdmPat& dm();

private:
    TdmPat* dm_ = nullptr;
};

// Records every connect form shown while it lives: the form's flags and
// each position its progress bar takes.
class ConnectFormWatcher : public QObject {
public:
    ConnectFormWatcher();
    ~ConnectFormWatcher() override;
    std::vector<int> positions;
    int shown = 0;
    bool lastCompactVisible[2] = {false, false};  // maker, partner panel
    int lastHeight = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whether any connect form is still alive.
bool ConnectFormAlive();

// Runs one statement without parameters on the connection in its default
// transaction and commits.
void Exec(TIBDatabase& db, const std::string& sql);
// The first column of the first row of a select.
std::string Scalar(TIBDatabase& db, const std::string& sql);
