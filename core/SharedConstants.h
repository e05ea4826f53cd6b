/*
 * Defines the program-wide constants as inline variables, so each name is one object shared by
 * every file that includes the header. The wxString and wxColour values are built at dynamic
 * initialization, and within this header a constant written above another is built first. That
 * order is what makes the language arrays and every colour alias valid, since each copies
 * constants defined above it. Adding a language means adding a code, a name and an entry at the
 * same position in both arrays.
 */
#pragma once
// Constants shared by the whole program: language codes and native names, the preference, hotkey and
// label keys, the version, the colour palette and the interface colours. They never change.
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <array>

// Interface languages: entry i of the codes belongs to entry i of the native names.
inline const wxString LANGUAGE_CODE_DE = wxS("de");
inline const wxString LANGUAGE_CODE_EN = wxS("en");
inline const wxString LANGUAGE_CODE_ES = wxS("es");
inline const wxString LANGUAGE_CODE_PT = wxS("pt");
inline const wxString LANGUAGE_CODE_FA = wxS("fa");
inline const wxString LANGUAGE_CODE_FR = wxS("fr");
inline const wxString LANGUAGE_CODE_PL = wxS("pl");
inline const wxString LANGUAGE_CODE_RU = wxS("ru");
inline const wxString LANGUAGE_CODE_BO = wxS("bo");
inline const wxString LANGUAGE_CODE_NL = wxS("nl");
inline const wxString LANGUAGE_CODE_IT = wxS("it");
// FromUTF8 reads the literal's bytes as UTF-8 rather than in the current locale's encoding, so
// names written in Latin with accents, Persian, Cyrillic or Tibetan letters keep their characters.
inline const wxString LANGUAGE_NAME_DE = wxString::FromUTF8("Deutsch");
inline const wxString LANGUAGE_NAME_EN = wxString::FromUTF8("English");
inline const wxString LANGUAGE_NAME_ES = wxString::FromUTF8("Español");
inline const wxString LANGUAGE_NAME_PT = wxString::FromUTF8("Português");
inline const wxString LANGUAGE_NAME_FA = wxString::FromUTF8("فارسی");
inline const wxString LANGUAGE_NAME_FR = wxString::FromUTF8("Français");
inline const wxString LANGUAGE_NAME_PL = wxString::FromUTF8("Polski");
inline const wxString LANGUAGE_NAME_RU = wxString::FromUTF8("Русский");
inline const wxString LANGUAGE_NAME_BO = wxString::FromUTF8("བོད་སྐད");
inline const wxString LANGUAGE_NAME_NL = wxString::FromUTF8("Nederlands");
inline const wxString LANGUAGE_NAME_IT = wxString::FromUTF8("Italiano");
// The size 11 is written by hand. An entry added without raising it fails to compile, but a size
// raised without a new entry leaves an empty string at the end. Positions match LANGUAGE_NAMES:
// index 4 is "fa" with "فارسی" and index 8 is "bo".
inline const std::array<wxString, 11> LANGUAGE_CODES = {
    LANGUAGE_CODE_DE, LANGUAGE_CODE_EN, LANGUAGE_CODE_ES, LANGUAGE_CODE_PT, LANGUAGE_CODE_FA, LANGUAGE_CODE_FR,
    LANGUAGE_CODE_PL, LANGUAGE_CODE_RU, LANGUAGE_CODE_BO, LANGUAGE_CODE_NL, LANGUAGE_CODE_IT};
// An index found in LANGUAGE_CODES reads the matching name here, so both lists must keep the same
// order.
inline const std::array<wxString, 11> LANGUAGE_NAMES = {
    LANGUAGE_NAME_DE, LANGUAGE_NAME_EN, LANGUAGE_NAME_ES, LANGUAGE_NAME_PT, LANGUAGE_NAME_FA, LANGUAGE_NAME_FR,
    LANGUAGE_NAME_PL, LANGUAGE_NAME_RU, LANGUAGE_NAME_BO, LANGUAGE_NAME_NL, LANGUAGE_NAME_IT};

// The program's own version.
inline const wxString APP_VERSION = wxS("7.0.10");

// Swatches of the colour picker: three rows of eight, entry i in row i / 8 and column i % 8.
inline const std::array<wxColour, 24> COLOUR_PALETTE = {
    wxColour(210, 162, 215), wxColour(152, 187, 223), wxColour(183, 252, 189), wxColour(220, 238, 127),
    wxColour(242, 255, 127), wxColour(255, 167, 133), wxColour(255, 194, 224), wxColour(255, 255, 255),
    wxColour(186, 79, 147), wxColour(73, 147, 199), wxColour(7, 192, 178), wxColour(124, 179, 33),
    wxColour(235, 218, 114), wxColour(239, 124, 0), wxColour(224, 0, 43), wxColour(165, 165, 165),
    wxColour(102, 0, 165), wxColour(4, 75, 155), wxColour(7, 146, 112), wxColour(29, 106, 50),
    wxColour(242, 201, 53), wxColour(154, 76, 37), wxColour(128, 7, 18), wxColour(0, 0, 0),
};

// Interface colours.
inline const wxColour LIGHT_BACKGROUND_COLOUR(237, 237, 237);
inline const wxColour EDITOR_BACKGROUND_COLOUR(255, 255, 255);
inline const wxColour MARK_LIGHT_COLOUR(226, 236, 249);
inline const wxColour MARK_DARK_COLOUR(80, 80, 80);
inline const wxColour DARK_BACKGROUND_COLOUR(60, 60, 60);
inline const wxColour DARK_VIEW_GREY_COLOUR(106, 106, 106);
inline const wxColour DARK_TEXT_COLOUR(218, 217, 205);
inline const wxColour DARK_VIEW_SHADE_COLOUR(104, 104, 104);
inline const wxColour THUMB_LIGHT_COLOUR(163, 163, 163);
inline const wxColour SIDEBAR_COLOUR(98, 98, 98);
inline const wxColour PANEL_COLOUR(116, 116, 116);
inline const wxColour THUMB_COLOUR(202, 202, 202);
inline const wxColour CHECKBOX_LABEL_COLOUR(255, 255, 255);
inline const wxColour LABEL_COLOUR(255, 255, 255);
inline const wxColour FIELD_TEXT_COLOUR(29, 29, 29);
inline const wxColour BUTTON_DISABLED_TEXT_COLOUR(179, 179, 179);
inline const wxColour STATISTIC_TEXT_COLOUR(187, 187, 187);
// Copies FIELD_TEXT_COLOUR's value, (29, 29, 29), when it is initialized. It therefore follows any
// edit of that line and must stay below it.
inline const wxColour SLIDER_COLOUR = FIELD_TEXT_COLOUR;
inline const wxColour SLIDER_ORANGE_COLOUR(255, 114, 1);
inline const wxColour SLIDER_LIGHT_ORANGE_COLOUR(255, 157, 78);
inline const wxColour SLIDER_GREY_COLOUR(98, 97, 97);
inline const wxColour DARK_GREY_COLOUR(71, 71, 71);
inline const wxColour DISABLED_TEXT_COLOUR(200, 200, 200);
inline const wxColour ORANGE_COLOUR(247, 107, 50);
inline const wxColour ROW_EVEN_COLOUR(255, 255, 255);
inline const wxColour ROW_ODD_COLOUR(232, 232, 232);
inline const wxColour COLOUR_DIALOG_BACKGROUND_COLOUR(255, 255, 255);
inline const wxColour FONT_DIALOG_BACKGROUND_COLOUR(255, 255, 255);
inline const wxColour MASK_COLOUR(255, 0, 204);
// The menu colours are copies of the field text, label and dark grey values, so
// MENU_HIGHLIGHT_TEXT_COLOUR is (255, 255, 255) and MENU_HIGHLIGHT_COLOUR is (71, 71, 71).
inline const wxColour MENU_TEXT_COLOUR = FIELD_TEXT_COLOUR;
inline const wxColour MENU_HIGHLIGHT_TEXT_COLOUR = LABEL_COLOUR;
inline const wxColour MENU_HIGHLIGHT_COLOUR = DARK_GREY_COLOUR;
inline const wxColour WAVEFORM_BACKGROUND_COLOUR(232, 232, 232);
inline const wxColour WAVEFORM_LINE_COLOUR(141, 141, 141);
inline const wxColour WAVEFORM_MARK_COLOUR(239, 8, 8);
inline const wxColour WAVEFORM_SELECTION_COLOUR(255, 173, 107);
// This is the slider's orange, (255, 114, 1), not ORANGE_COLOUR, which is (247, 107, 50).
inline const wxColour WAVEFORM_DURATION_COLOUR = SLIDER_ORANGE_COLOUR;
inline const wxColour DIALOG_FRAME_COLOUR(210, 210, 210);
inline const wxColour DIALOG_BACKGROUND_COLOUR(234, 230, 233);
// All nine button colours are copies. DARK_GREY_COLOUR gives the border and the fill, and
// LABEL_COLOUR the focus border and both text colours. ORANGE_COLOUR gives the hover border and
// the pressed and toggled fills, and SIDEBAR_COLOUR the disabled colour.
inline const wxColour BUTTON_BORDER_COLOUR = DARK_GREY_COLOUR;
inline const wxColour BUTTON_FOCUS_BORDER_COLOUR = LABEL_COLOUR;
inline const wxColour BUTTON_HOVER_BORDER_COLOUR = ORANGE_COLOUR;
inline const wxColour BUTTON_DISABLED_COLOUR = SIDEBAR_COLOUR;
inline const wxColour BUTTON_FILL_COLOUR = DARK_GREY_COLOUR;
inline const wxColour BUTTON_PRESSED_FILL_COLOUR = ORANGE_COLOUR;
inline const wxColour BUTTON_TOGGLED_FILL_COLOUR = ORANGE_COLOUR;
inline const wxColour BUTTON_TEXT_COLOUR = LABEL_COLOUR;
inline const wxColour BUTTON_PRESSED_TEXT_COLOUR = LABEL_COLOUR;
inline const wxColour LIST_BACKGROUND_COLOUR(232, 232, 232);
inline const wxColour LIST_HIGHLIGHT_COLOUR(250, 122, 32);
