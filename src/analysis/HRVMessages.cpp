/*
 * Supplies the German texts of the HRV classes under numeric ids and shows messages in a modal
 * box, with buttons and icon chosen by the requested style.
 */
#include "analysis/HRVMessages.h"

#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"

namespace hrv {

namespace {
const StringTable kTexts{
    {kStrFehler, "Fehler"},
    {kStrStreamFehlt, "Stream existiert nicht!"},
    {kStrFalscheVersion,
     "Die gespeicherten HRV-Daten wurden mit einer anderen Softwareversion erzeugt."},
    {kStrHRVAnalyse, "HRV-Analyse"},
    {kStrNNFehlt, "Die NN-Abstände sind nicht gesetzt!"},
    {kStrFehlerAnalyse, "Fehler während der HRV-Analyse!"},
    {kStrZuWenigNN, "Die Anzahl der NN-Intervalle ist zu gering!"},
    {kStrStreamBeschaedigt, "Die gespeicherten HRV-Daten sind unvollständig oder beschädigt."},
};
}  // namespace

// The button pressed is discarded, so Cancel in the plain box has the same effect as OK.
void ShowHRVBox(const std::string& text, HRVBox style)
{
    const unsigned flags =
        style == HRVBox::Error ? MB_OK | MB_ICONERROR | MB_TASKMODAL : MB_OKCANCEL;
    MessageBox(text, LoadStr(kStrFehler), flags);
}

}  // namespace hrv
