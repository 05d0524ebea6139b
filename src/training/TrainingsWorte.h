#pragma once
// The words users know the training parameters by (SetFieldWords,
// FieldLabel.h), as the training editor's rows read: those of the
// patient's training data and of the copy an examination keeps.

#include <span>

#include "db/record/messages/FieldLabel.h"
#include "db/record/messages/ValueText.h"

std::span<const TFieldWords> TrainingsWorte();
// The words the editor shows for the training's codes: the kind of
// training by its page's title, where the heart rate comes from.
std::span<const TCodeWords> TrainingsCodeWorte();
