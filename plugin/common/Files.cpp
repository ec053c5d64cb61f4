/*
 * Reads and writes whole files for the plug-in. Reads either return the complete content, up to a
 * cap, or nothing. A write replaces a file only once the new data is on disk. An unreadable file
 * can be renamed aside so that later writes do not replace it.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>

#include "Common.h"

bool readTextFile(const std::string& path, std::string& content, size_t maxBytes) {
    content.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    size_t got;
    // Reads in 64 KiB chunks until end of file, an error or `maxBytes`; a longer file is cut at
    // `maxBytes` and still counts as a success.
    while (content.size() < maxBytes && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, std::min(got, maxBytes - content.size()));
    // Part of a file is not the file: a read error is no success.
    const bool failed = ferror(file) != 0;
    // errno is saved before fclose, which may change it.
    const int error = errno;
    fclose(file);
    if (failed) {
        content.clear();
        errno = error;
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& content, bool privateToUser) {
    const std::string temporary = path + ".tmp";
    // A permission mode given to open applies only when the temporary file is created.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateToUser ? 0600 : 0644);
    if (fd < 0) return false;
    // A temporary file left over from before keeps its old mode unless told otherwise.
    bool ok = !privateToUser || fchmod(fd, 0600) == 0;
    size_t written = 0;
    while (ok && written < content.size()) {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        // A write interrupted by a signal is retried; a return of 0 counts as a failure and ends
        // the loop.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    // fsync comes before rename so that the new name never points at data not yet on disk.
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    // On any failure the temporary file is removed and `path` keeps its old content.
    if (!ok) unlink(temporary.c_str());
    return ok;
}

std::string keepFileAside(const std::string& path, bool privateToUser) {
    std::string aside = path + ".damaged";
    // Tries ".damaged", then ".damaged2" and so on up to ".damaged999", which is used whether or
    // not it already exists.
    for (int n = 2; fileExists(aside) && n < 1000; ++n) aside = path + ".damaged" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        // An older version let everyone read files that may hold API keys.
        if (privateToUser) chmod(aside.c_str(), 0600);
        sLogMsg("The unreadable %s was kept as %s", path.c_str(), aside.c_str());
        return aside;
    }
    sLogMsg("Unable to keep the unreadable %s aside; it will be replaced", path.c_str());
    return std::string();
}
