#pragma once
// Making the training-place occupancy form that the facade creates on
// activation and owns. The form's unit installs the maker; without one the
// facade creates no form.

#include <functional>
#include <memory>

class TForm;
class TZuzOV;

// Creates the occupancy form for the facade, not shown.
using TBelegungsFormMaker = std::function<std::unique_ptr<TForm>(TZuzOV& facade)>;
TBelegungsFormMaker& BelegungsFormMaker();
