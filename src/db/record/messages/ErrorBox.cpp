#include "db/record/messages/ErrorBox.h"

#include <utility>

#include "db/record/saves/LostInsert.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"

// Texts of the record layer.
static const StringTable kDBTexts{
    {15101, "Fehler"},
    {15110, "Eigenschaft nicht gefunden: "},
    {15111, "Das Feld [%s] darf nicht leer sein!"},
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
bool Collected(const std::string& text, bool plain, bool outcome)
{
    if (!gCollector)
        return false;
    gCollector->texts_.push_back(text);
    gCollector->plain_.push_back(plain);
    gCollector->outcome_ = gCollector->outcome_ || outcome;
    return true;
}

namespace {

void ErrorBox(const std::string& text, bool outcome)
{
    if (!Collected(text, false, outcome))
        MessageBox(text, LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace

void ShowErrorBox(const std::string& text)
{
    ErrorBox(text, false);
}

void ShowErrorBox(const std::exception& e)
{
    ErrorBox(e.what(), dynamic_cast<const ECommitUnsettled*>(&e) != nullptr);
}

void ShowPlainErrorBox(const std::exception& e)
{
    if (!Collected(e.what(), true, false))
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
    const bool outcome = std::exchange(outcome_, false);
    TErrorBoxCollector* self = gCollector;
    gCollector = previous_;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!Collected(texts[i], plain[i], outcome))
            MessageBox(texts[i], plain[i] ? "" : LoadStr(15101),
                       MB_OK | MB_ICONERROR | MB_TASKMODAL);
    gCollector = self;
}
