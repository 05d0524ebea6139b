#include "platform/ui/RichEdit.h"

#include "platform/rtl/Stream.h"
#include "platform/ui/Rtf.h"
#include "platform/ui/RtfTabStops.h"

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    SetDefaultTabStops(*document(), kRtfDefaultTabTwips);
}

void TRichEdit::LoadFromStream(TStream& stream)
{
    SetRtf(stream.ReadBytes(stream.Remaining()));
}

void TRichEdit::SaveToStream(TStream& stream) const
{
    const std::string rtf = Rtf();
    stream.WriteBuffer(rtf.data(), rtf.size());
}

std::string TRichEdit::Rtf() const
{
    return DocumentToRtf(*document());
}

void TRichEdit::SetRtf(std::string_view rtf)
{
    RtfToDocument(rtf, *document());
}
