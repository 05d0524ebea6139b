/*
 * Four separate exception types let a handler catch stream, version and analysis failures apart
 * from one another.
 */
#pragma once
// Exceptions of the heart-rate-variability classes.

#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EHRVDatStreamError, Exception);
ORVANO_DECLARE_EXCEPTION(EHRVDatVersionError, Exception);
ORVANO_DECLARE_EXCEPTION(EHRVCalcNotEnoughNNIntervals, Exception);
ORVANO_DECLARE_EXCEPTION(EHRVCalcMissingNNArray, Exception);
