/*
 * Shows error boxes, or hands them to a collector when one lives on the thread. Each public show
 * function offers its box to Collected first and opens a window only when that answers false.
 * Collectors nest through previous_, so the innermost one takes the boxes, and its Show passes
 * them on to the next outer one or to the screen.
 */
#include "db/record/messages/ErrorBox.h"

#include <utility>

#include "db/record/saves/LostInsert.h"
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

// The innermost living collector. Being thread_local, it leaves the boxes of other threads alone.
thread_local TErrorBoxCollector* gCollector = nullptr;

void ShowBox(const std::string& text, const std::string& details, bool plain)
{
    MessageBox(text, plain ? "" : LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL, details);
}

}  // namespace

// Takes the box when a collector lives.
bool Collected(const std::string& text, const TErrorBoxCollector::TBox& box, bool outcome)
{
    if (!gCollector)
        return false;
    // Text and box are pushed as a pair, since Show reads both lists by the same index.
    gCollector->texts_.push_back(text);
    gCollector->boxes_.push_back(box);
    // Stays set once one box has told an outcome; later ordinary boxes do not clear it.
    gCollector->outcome_ = gCollector->outcome_ || outcome;
    return true;
}

std::string BoxDetails(const std::exception& e)
{
    // The pointer form of the cast gives null for other exceptions instead of throwing.
    const auto* detailed = dynamic_cast<const EMitDetails*>(&e);
    return detailed ? detailed->Details() : std::string();
}

void ShowErrorBox(const std::string& text, const std::string& details)
{
    if (!Collected(text, {details, false}, false))
        ShowBox(text, details, false);
}

void ShowErrorBox(const std::exception& e)
{
    const std::string details = BoxDetails(e);
    if (!Collected(e.what(), {details, false},
                   dynamic_cast<const ECommitUnsettled*>(&e) != nullptr))
        ShowBox(e.what(), details, false);
}

void ShowPlainErrorBox(const std::exception& e)
{
    if (!Collected(e.what(), {BoxDetails(e), true}, false))
        ShowBox(e.what(), BoxDetails(e), true);
}

// Only exceptions derived from std::exception are turned into false; others pass to the caller.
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

// Boxes still held are dropped unseen, so whoever wants them told calls Show first. Collectors
// have to end in the reverse order of their creation, or gCollector would be set to the wrong one.
TErrorBoxCollector::~TErrorBoxCollector()
{
    gCollector = previous_;
}

void TErrorBoxCollector::Show()
{
    std::vector<std::string> texts;
    std::vector<TBox> boxes;
    // Emptying the lists first makes a second Show tell nothing twice.
    texts.swap(texts_);
    boxes.swap(boxes_);
    const bool outcome = std::exchange(outcome_, false);
    TErrorBoxCollector* self = gCollector;
    // While this collector is still current, Collected would put each box straight back into it.
    // The outcome flag goes along for the whole batch: if one of three boxes told an outcome, the
    // outer collector is marked too.
    gCollector = previous_;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!Collected(texts[i], boxes[i], outcome))
            ShowBox(texts[i], boxes[i].details, boxes[i].plain);
    gCollector = self;
}
