#pragma once
// Receiver of speaker changes (see SpeakerRegistry). Observers are called on the GUI thread, in
// registration order, over a copy of the observer list and with no registry lock held, so they may call
// any registry operation.
class Speaker;

enum SpeakerEvent {
    SPEAKER_ADDED = 0,       // the speaker was appended to the list
    SPEAKER_REMOVING = 1,    // the speaker is about to leave the list (it is still listed)
    SPEAKERS_CLEARING = 2,   // all speakers are about to be removed (no speaker)
    SPEAKER_RENAMING = 3,    // the name is about to change (the old name is still set)
    SPEAKER_RENAMED = 4,     // the name has changed
    SPEAKER_COLOUR = 5,      // the marker colour was set (also while the speaker is constructed)
    SPEAKER_FONT = 6,        // font and font colour were set
    SPEAKER_HISTORY = 7,     // history entries naming the speaker were added or removed
};

class SpeakerObserver {
public:
    // Takes every registration of the observer off the registry.
    virtual ~SpeakerObserver();
    // event: a SpeakerEvent; speaker: null for SPEAKERS_CLEARING.
    virtual void speakerChanged(int event, Speaker* speaker) = 0;
};
