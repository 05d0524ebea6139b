#pragma once
// The address of the practice that runs the workstation, kept in the
// section "kestrel" of WIN.INI and edited in a dialog. Reading and writing
// report nothing: a value that cannot be stored stays in memory.

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TfmPraxisAnschrift;

class TPraxisAnschrift : public TComponent, public TVersionMembers {
public:
    explicit TPraxisAnschrift(TComponent* owner);

    // Between the values and the dialog's edits; nothing without a dialog.
    virtual void DialogFelderLesen(TfmPraxisAnschrift* dialog);
    virtual void DialogFelderFuellen(TfmPraxisAnschrift* dialog);
    virtual void ReadAnschrift();
    // All five keys with the current values.
    virtual void WriteAnschrift();
    virtual void Execute();

    const std::string& asName() const { return name_; }
    const std::string& asStrasse() const { return strasse_; }
    const std::string& asPLZ() const { return plz_; }
    const std::string& asOrt() const { return ort_; }
    const std::string& asTel() const { return tel_; }
    // Each stores its value, then writes the whole address.
    virtual void SetasName(const std::string& value);
    virtual void SetasStrasse(const std::string& value);
    virtual void SetasPLZ(const std::string& value);
    virtual void SetasOrt(const std::string& value);
    virtual void SetasTel(const std::string& value);

    // Whether the dialog's buttons keep their pictures.
    bool bBitmapButtons = true;

private:
    void Store(std::string& field, const std::string& value);

    std::string name_, strasse_, plz_, ort_, tel_;
};
