#include "core/AppFonts.h"

#include <pango/pangocairo.h>

namespace AppFonts {

namespace {
wxFont controlFont_;
wxFont controlBoldFont_;
wxFont fixedFont_;
wxFont largeFont_;
wxFont largeBoldFont_;
wxFont titleFont_;
wxFont hintFont_;
wxFont speakerFont_;
}  // namespace

const wxFont& controlFont = controlFont_;
const wxFont& controlBoldFont = controlBoldFont_;
const wxFont& fixedFont = fixedFont_;
const wxFont& largeFont = largeFont_;
const wxFont& largeBoldFont = largeBoldFont_;
const wxFont& titleFont = titleFont_;
const wxFont& hintFont = hintFont_;
const wxFont& speakerFont = speakerFont_;

namespace {
wxFont make(int points, wxFontFamily family, wxFontWeight weight)
{
    return wxFont(points, family, wxFONTSTYLE_NORMAL, weight, false, wxEmptyString, wxFONTENCODING_DEFAULT);
}
}  // namespace

void prepareInBackground()
{
    // The toolkit measures and draws text through this thread's default font map; making it starts
    // the font configuration's loading in the background.
    pango_cairo_font_map_get_default();
}

void init()
{
    largeFont_ = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    largeBoldFont_ = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    titleFont_ = make(14, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    hintFont_ = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    fixedFont_ = make(12, wxFONTFAMILY_TELETYPE, wxFONTWEIGHT_NORMAL);
    controlFont_ = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
    controlBoldFont_ = make(9, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    // A copy with its own data, so that changing one never changes the other.
    speakerFont_ = make(12, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL);
}

void release()
{
    for (wxFont* f : {&controlFont_, &controlBoldFont_, &fixedFont_, &largeFont_, &largeBoldFont_, &titleFont_,
                      &hintFont_, &speakerFont_})
        *f = wxNullFont;
}

}  // namespace AppFonts
