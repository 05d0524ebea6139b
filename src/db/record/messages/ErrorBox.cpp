#include "db/record/messages/ErrorBox.h"

#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"

// Texts of the record layer.
static const StringTable kDBTexts{
    {15101, "Fehler"},
    {15110, "Eigenschaft nicht gefunden: "},
    {15315, "Das Rohdatenfile %s ist nicht vorhanden!"},
    {15316, "Der Rohdatendateiname fehlt!"},
    {15368, "Stream-Lesefehler: Eigenschaftsname erwartet: %s, gefunden: %s"},
    {15369, "Stream-Lesefehler: Klassenname erwartet: %s, gefunden: %s"},
    {15370, "Stream-Lesefehler: Datentyp erwartet: %s, gefunden %s"},
};

namespace {
thread_local TErrorBoxCollector* gCollector = nullptr;
}

// Takes the box when a collector lives.
bool Collected(const std::string& text, bool plain)
{
    if (!gCollector)
        return false;
    gCollector->texts_.push_back(text);
    gCollector->plain_.push_back(plain);
    return true;
}

void ShowErrorBox(const std::string& text)
{
    if (!Collected(text, false))
        MessageBox(text, LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void ShowErrorBox(const std::exception& e)
{
    ShowErrorBox(std::string(e.what()));
}

void ShowPlainErrorBox(const std::exception& e)
{
    if (!Collected(e.what(), true))
        MessageBox(e.what(), "", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

bool ShownErrors(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

TErrorBoxCollector::TErrorBoxCollector() : previous_(gCollector)
{
    gCollector = this;
}

TErrorBoxCollector::~TErrorBoxCollector()
{
    gCollector = previous_;
}

void TErrorBoxCollector::Show()
{
    std::vector<std::string> texts;
    std::vector<bool> plain;
    texts.swap(texts_);
    plain.swap(plain_);
    TErrorBoxCollector* self = gCollector;
    gCollector = previous_;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!Collected(texts[i], plain[i]))
            MessageBox(texts[i], plain[i] ? "" : LoadStr(15101),
                       MB_OK | MB_ICONERROR | MB_TASKMODAL);
    gCollector = self;
}
