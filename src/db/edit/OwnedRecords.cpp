/*
 * Keeps the creator in a function-local static, built on first use, so registering works even
 * during static initialisation.
 */
#include "db/edit/OwnedRecords.h"

#include "db/record/object/edcDBObject.h"

namespace {

TPatTrKDatCreator& Creator()
{
    static TPatTrKDatCreator creator;
    return creator;
}

}  // namespace

void RegisterPatTrKDatCreator(TPatTrKDatCreator creator)
{
    Creator() = std::move(creator);
}

std::unique_ptr<TDBObject> CreatePatTrKDat(TPatient* patient)
{
    return Creator() ? Creator()(patient) : nullptr;
}
