/*
 * Points the printer at a PDF file through the registry; call it before printing anything.
 */
#include "ShellFixture.h"

#include "controls/VEviveer.h"
#include "platform/sys/Registry.h"

std::string ShellFixture::PrintToPdf() const
{
    const std::string pdf = program_.File("report.pdf");
    TRegistry reg(HKEY_CURRENT_USER);
    reg.OpenKey(kVEviveKey, true);
    reg.WriteString(kVEvivePdfFile, pdf);
    return pdf;
}
