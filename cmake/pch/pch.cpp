// Anchor for the precompiled toolkit header.
