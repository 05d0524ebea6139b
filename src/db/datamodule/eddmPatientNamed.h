#pragma once
// Creating the data module's named components.

#include "platform/rtl/Component.h"

template <class T>
T* Named(TComponent* owner, const char* name)
{
    T* c = NewComponent<T>(owner);
    c->SetName(name);
    return c;
}
