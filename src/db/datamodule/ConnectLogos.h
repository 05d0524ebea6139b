#pragma once
// JPEG bytes of the maker and partner logos shown on the connect form.

#include <string_view>

std::string_view MakerLogoJpeg();
std::string_view PartnerLogoJpeg();
