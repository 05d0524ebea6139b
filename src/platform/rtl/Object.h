#pragma once

// Common base of the library's classes that lists and owners hold by pointer.
class TObject {
public:
    virtual ~TObject() = default;
};
