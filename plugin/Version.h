// The plug-in's version text, as the log and the windows show it; the release
// script reads it from here for the name of the zip.
#pragma once

#define QUILLON_VERSION "1.7.4 Beta 5"
