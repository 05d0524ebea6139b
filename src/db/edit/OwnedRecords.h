#pragma once
// Records a patient owns whose classes live above the patient record: the
// training prescription is made by a creator that its library registers at
// start-up (the facade and the test fixtures call the registration).

#include <functional>
#include <memory>

class TDBObject;
class TPatient;

using TPatTrKDatCreator = std::function<std::unique_ptr<TDBObject>(TPatient* patient)>;

// A later registration replaces the earlier one.
void RegisterPatTrKDatCreator(TPatTrKDatCreator creator);
// A new prescription owned by the patient; null when no creator is registered.
std::unique_ptr<TDBObject> CreatePatTrKDat(TPatient* patient);
