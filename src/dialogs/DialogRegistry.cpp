#include "dialogs/DialogRegistry.h"

#include <memory>

#include "db/RecordDialogs.h"
#include "dialogs/edfmParAusw.h"

void RegisterRecordDialogs()
{
    RegisterRecordDialog("TfmParAusw", [] { return std::make_unique<TfmParAusw>(); });
}
