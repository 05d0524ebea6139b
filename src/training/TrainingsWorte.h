#pragma once
// The words users know the training parameters by (SetFieldWords,
// FieldLabel.h), as the training editor's rows read: those of the
// patient's training data and of the copy an examination keeps.

#include <span>

#include "db/record/messages/FieldLabel.h"

std::span<const TFieldWords> TrainingsWorte();
