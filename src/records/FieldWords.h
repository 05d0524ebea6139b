#pragma once
// The words users know the fields of the patient and of the examination
// records by (SetFieldWords, FieldLabel.h): as the patient dialog and the
// findings dialog name them, and for the fields no dialog shows. One table
// for each group of fields that several records share.

#include <span>

#include "db/record/messages/FieldLabel.h"
#include "db/record/messages/ValueText.h"

// The patient's fields; also the patient's values an examination keeps.
std::span<const TFieldWords> PatientFieldWords();
// The words the patient dialog shows for the patient's codes.
std::span<const TCodeWords> PatientCodeWords();
// Those a veterinary host's patient dialog names otherwise.
std::span<const TFieldWords> AnimalFieldWords();
// The fields of an examination's records: the kind and the recording
// software, the recording's parameters, the findings and their signing.
std::span<const TFieldWords> ExaminationFieldWords();
// The curves a training or an exercise test records, with their counts.
std::span<const TFieldWords> CurveFieldWords();
