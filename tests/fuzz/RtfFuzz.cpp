// Rich-text findings (RtfToDocument): what reads is written and read again.
#include <QTextDocument>

#include "FuzzSupport.h"
#include "platform/ui/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    try {
        QTextDocument document;
        RtfToDocument(fuzz::Bytes(data, size), document);
        QTextDocument again;
        RtfToDocument(DocumentToRtf(document), again);
    } catch (const ERtfError&) {
        // a document nested too deeply
    }
    return 0;
}
