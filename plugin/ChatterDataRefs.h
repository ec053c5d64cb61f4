// The published chatter datarefs: the chatter volume and radio, whether a clip
// plays, and a Zuruvo ZEV altitude change that cockpit scripts may request.
#pragma once

enum ChatterDataRefs {
    DATAREF_CHATTER_VOLUME = 0,
    DATAREF_CHATTER_USE_SIMPLE_ATC_ALTITUDE_CHANGE = 1,
    DATAREF_CHATTER_SIMPLE_ATC_ALTITUDE_CHANGE = 2,
    DATAREF_USE_COM = 3,
    DATAREF_CLIP_IS_PLAYING = 4,
    MAX_CHATTER_DATAREFS = 5
};

void registerChatterDataRefs();
void unregisterChatterDataRefs();
