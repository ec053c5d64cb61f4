// Whole-file reads and crash-safe writes for the plug-in's own files.
#pragma once

#include <string>

// Reads at most `maxBytes` of the file; false, with errno telling why, when it
// cannot be opened or read.
bool readTextFile(const std::string& path, std::string& content, size_t maxBytes = 64u << 20);
// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so that a crash or a full disk leaves the old file intact.
// A `privateToUser` file (secrets) is readable and writable by its owner only,
// from the first byte on.
bool writeFileAtomically(const std::string& path, const std::string& content, bool privateToUser = false);
// Moves a file that could not be read out of the way, to "<path>.damaged"
// (or .damaged2, ...), so that the next save does not overwrite what the user
// may still recover from it; `privateToUser` for files that may hold secrets.
// Returns the new path, or "" (logged) when the file could not be moved.
std::string keepFileAside(const std::string& path, bool privateToUser);
