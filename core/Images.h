#pragma once
// The program's shared pictures in the program's colours, each masked with the mask colour (255,0,204)
// and drawn when it is first asked for (so that start-up draws only what the first window shows).
// Creating the holder also registers every image file handler of the toolkit, so that PNG, JPEG and the
// other formats can be loaded from then on. GUI thread only.
#include <array>
#include <memory>

#include <wx/image.h>

class Images {
public:
    // The pictures in their fixed order.
    enum Id {
        LOGO, LOGO_HOVER,                                   // 100x100
        BANNER,                                             // 315x46
        CLOSE,                                              // 12x12
        ARROW_DOWN_SMALL, ARROW_DOWN_SMALL_HOVER, ARROW_UP_SMALL, ARROW_UP_SMALL_HOVER,  // 7x5
        POINTER_RIGHT_TINY,                                 // 3x4
        PLAY, PLAY_HOVER, PAUSE, PAUSE_HOVER, STOP, STOP_HOVER,  // 14x20
        OPEN, OPEN_HOVER,                                   // 22x22
        PLAY_LARGE, PAUSE_LARGE, STOP_LARGE,                // 32x32
        GRIP, GRIP_HOVER,                                   // 32x8
        REWIND, REWIND_HOVER,                               // 15x18
        FORWARD, FORWARD_HOVER,                             // 18x18
        ZOOM_IN, ZOOM_IN_HOVER,                             // 21x20
        SKIP_BACK, SKIP_BACK_HOVER,                         // 15x18
        SKIP_FORWARD, SKIP_FORWARD_HOVER,                   // 16x18
        DOCUMENT, DOCUMENT_HOVER,                           // 13x16
        SEARCH, SEARCH_HOVER,                               // 18x17
        PLUS, PLUS_HOVER,                                   // 15x15
        OPTIONS, OPTIONS_HOVER, INFO, INFO_HOVER,           // 27x27
        VOLUME, VOLUME_HOVER, MUTE, MUTE_HOVER,             // 18x14
        MINUS, MINUS_HOVER,                                 // 18x18
        PREVIOUS, PREVIOUS_HOVER,                           // 18x16
        NEXT, NEXT_HOVER,                                   // 18x17
        BOLD, BOLD_HOVER, ITALIC, ITALIC_HOVER, UNDERLINE, UNDERLINE_HOVER, COLOUR, COLOUR_HOVER,  // 23x22
        SEPARATOR,                                          // 3x19
        TIMESTAMP,                                          // 12x18
        SPEAKER,                                            // 18x18
        TICK, TICK_HOVER,                                   // 13x11
        PEDAL, PEDAL_PRESSED,                               // 40x65
        LEVEL_BAR,                                          // 12x137
        PROGRESS_BAR,                                       // 150x14
        PROGRESS_TRACK,                                     // 147x12
        PAGE_INFO, PAGE_INFO_HOVER, PAGE_MEDIA, PAGE_MEDIA_HOVER, PAGE_TIMESTAMP, PAGE_TIMESTAMP_HOVER,
        PAGE_AUTOSAVE, PAGE_AUTOSAVE_HOVER, PAGE_FORMAT, PAGE_FORMAT_HOVER, PAGE_SPEAKERS, PAGE_SPEAKERS_HOVER,  // 27x27
        BULLET, BULLET_HOVER,                               // 8x8
        SCROLL_ARROW, SCROLL_ARROW_HOVER,                   // 7x21
        SPLASH,                                             // 100x100
        SWITCH_OFF, SWITCH_OFF_HOVER, SWITCH_ON, SWITCH_ON_HOVER,  // 36x22
        COUNT
    };

    Images();
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    const wxImage& get(Id id) const;

    // The program's icon (the logo) drawn at size x size pixels with a transparent background, for the
    // window icons and the icon files of an install. Needs no holder and no display.
    static wxImage programIcon(int size);

private:
    mutable std::array<std::unique_ptr<wxImage>, COUNT> pictures_;  // null until first asked for
};

// The holder of the running program, made and destroyed by the ProcessObjects of core/Stores.h; null
// before and after.
extern Images* const& images;
