#include "core/AppFonts.h"

namespace AppFonts {

wxFont controlFont;
wxFont controlBoldFont;
wxFont fixedFont;
wxFont largeFont;
wxFont largeBoldFont;
wxFont titleFont;
wxFont hintFont;
wxFont speakerFont;

namespace {
wxFont make(int points, wxFontFamily family, wxFontWeight weight)
{
    return wxFont(points, family, wxFONTSTYLE_NORMAL, weight, false, wxEmptyString, wxFONTENCODING_DEFAULT);
}
}  // namespace

void init()
{
    largeFont = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    largeBoldFont = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    titleFont = make(14, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    hintFont = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    fixedFont = make(12, wxFONTFAMILY_TELETYPE, wxFONTWEIGHT_NORMAL);
    controlFont = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    controlBoldFont = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    // A copy with its own data, so that changing one never changes the other.
    speakerFont = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
}

void release()
{
    for (wxFont* f : {&controlFont, &controlBoldFont, &fixedFont, &largeFont, &largeBoldFont, &titleFont,
                      &hintFont, &speakerFont})
        *f = wxNullFont;
}

}  // namespace AppFonts
