/*
 * Translates between test identifiers and event codes with two constant tables, one for each
 * direction, both searched by Nachschlagen. One table could not serve both ways, because several
 * identifiers share an event code: EKG00 and EKG01 both give UREKG, while UREKG gives back EKG01.
 * A new pair must be entered in each direction it is to work in.
 */
#include "facade/XDTKuerzel.h"

#include <span>

namespace {

struct TKuerzelPaar {
    const char* von;
    const char* nach;
};

constexpr TKuerzelPaar kGVKNachUKuerzel[] = {
    {"REHA01", "URTRAIN"},      {"REHA02", "PATTRKDAT"},    {"INFO00", "INFOALLG"},
    {"INFO01", "INFOAKT"},      {"SWUP00", "SWUPDALLG"},    {"EKG00", "UREKG"},
    {"EKG01", "UREKG"},         {"EKG02", "URYEKG"},        {"EKG04", "ULZEKG"},
    {"ERGO00", "UBEKG"},        {"ERGO01", "UBEKG"},        {"ERGO05", "UBEKG_SPIRO"},
    {"LUFU00", "USPIROMETRIE"}, {"LUFU01", "USPIROMETRIE"}, {"LUFU03", "USPIROMVV"},
    {"BDM00", "ULBDM"},         {"BDM01", "ULBDM"},
};

// "SWUPD00" (seven characters) is what coupled practice systems receive.
constexpr TKuerzelPaar kUKuerzelNachGVK[] = {
    {"URTRAIN", "REHA01"},   {"PATTRKDAT", "REHA02"},    {"INFOALLG", "INFO00"},
    {"INFOAKT", "INFO01"},   {"SWUPDALLG", "SWUPD00"},   {"UREKGNK", "EKG01"},
    {"UREKG", "EKG01"},      {"URYEKG", "EKG02"},        {"UBEKG", "ERGO01"},
    {"ULZEKG", "EKG04"},     {"UBEKG_SPIRO", "ERGO05"},  {"USPIROMETRIE", "LUFU01"},
    {"USPIROBGA", "LUFU00"}, {"USPIROSMOKER", "LUFU00"}, {"USPIROMVV", "LUFU03"},
    {"ULBDM", "BDM01"},
};

// The first match wins, so a second row with the same von would never be reached. An unknown or
// empty von gives an empty string, not an error.
std::string Nachschlagen(std::span<const TKuerzelPaar> table, const std::string& von)
{
    for (const TKuerzelPaar& row : table)
        if (von == row.von)
            return row.nach;
    return {};
}

}  // namespace

std::string XDTGVKNachUKuerzel(const std::string& asGVK)
{
    return Nachschlagen(kGVKNachUKuerzel, asGVK);
}

std::string UKuerzelNachXDTGVK(const std::string& asUKuerzel)
{
    return Nachschlagen(kUKuerzelNachGVK, asUKuerzel);
}
