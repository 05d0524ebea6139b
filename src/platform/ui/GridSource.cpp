#include "platform/ui/GridSource.h"

#include "platform/rtl/Exception.h"

void TGridSource::SetValue(int /*row*/, int /*field*/, const Variant& /*value*/) {
  throw Exception("Diese Datenmenge kann nicht bearbeitet werden");
}
