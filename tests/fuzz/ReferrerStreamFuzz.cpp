// The referrer book's stream (TZuweiserAdressen::Read). A book read whole is
// written again, copied through its table (a text with one of the codes
// Windows-1252 leaves undefined is refused there) and read back: it must
// give the same bytes.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "records/edcZuweiserAdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    TZuweiserAdressen book(nullptr);
    TMemoryStream in(fuzz::Bytes(data, size));
    if (!book.Read(&in, false))
        return 0;
    TMemoryStream first;
    if (!book.Write(&first, false))
        return 0;
    TZuweiserAdressen again(nullptr);
    first.SetPosition(0);
    TMemoryStream second;
    if (!again.Read(&first, false) || !again.Write(&second, false) ||
        second.Bytes() != first.Bytes())
        std::abort();
    return 0;
}
