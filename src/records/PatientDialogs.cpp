/*
 * Holds the one factory for patient frames, which must be registered before the first frame is
 * created.
 */
#include "records/PatientDialogs.h"

#include "db/edit/RecordDialogs.h"

namespace {

TPatientFrameFactory& Factory()
{
    // Built on first use, so a registration during static initialisation finds it constructed.
    static TPatientFrameFactory factory;
    return factory;
}

}  // namespace

void RegisterPatientFrame(TPatientFrameFactory factory)
{
    Factory() = std::move(factory);
}

IPatientFrame& CreatePatientFrame(QWidget* parent, TPatient* patient)
{
    if (!Factory())
        throw ERecordDialogError("Der Dialog TfrPatient ist nicht verfügbar");
    return *Factory()(parent, patient);
}
