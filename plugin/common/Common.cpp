/*
 * Implements the plug-in's shared helpers around a few process-wide globals that initCommon must
 * fill first, on the simulator thread. It records that thread as the only one allowed to call the
 * simulator's log. It also caches the plug-in folder, so worker threads can read it without
 * calling the simulator, and applies the time scale and random seed taken from the environment.
 * Log lines written on other threads wait in a queue until writePendingLogLines drains it on the
 * simulator thread. The clock state and the random generator sit behind their own mutexes, so any
 * thread may read the time or draw numbers.
 */
#include "Common.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <chrono>
#include <mutex>
#include <new>
#include <pthread.h>
#include <random>
#include <thread>

#include "CLocale.h"
#include "SafeQueue.h"
#include "Version.h"
#include "host/Xplm.h"

namespace {

// Filled by initCommon and cut to PATH_BUFFER_SIZE - 1 characters; until then a header reads only
// the time followed by " : ".
char gLogPrefix[PATH_BUFFER_SIZE] = "";
XPLMDataRef gVREnabled = nullptr;
// A default thread id equals no running thread, so before initCommon every line, even one from the
// simulator thread, waits in gOffThreadLines.
std::thread::id gSimulatorThread;
SafeQueue<std::string> gOffThreadLines;

std::mutex gPluginPathMutex;
// Empty until getPluginPath succeeds once; the mutex is needed because getPluginPathString reads
// it from any thread.
std::string gPluginPath;

// isspace() depends on the locale; the log and file helpers must not.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Only the simulator thread may call XPLMDebugString; any other thread's line is copied into the
// queue and written by writePendingLogLines.
void emitLine(const char* line) {
    if (isSimulatorThread())
        XPLMDebugString(line);
    else
        gOffThreadLines.Produce(line);
}

}  // namespace

// ---- logging ---------------------------------------------------------------

void initCommon(const char* prefix) {
    // A null prefix becomes an empty one rather than a null passed to %s.
    snprintf(gLogPrefix, sizeof gLogPrefix, "%s", prefix ? prefix : "");
    // Recorded before anything that logs, so that lines from here on go straight to the
    // simulator's log.
    gSimulatorThread = std::this_thread::get_id();
    gVREnabled = XPLMFindDataRef("sim/graphics/VR/enabled");
    const char* scale = getenv("QUILLON_TIME_SCALE");
    // setTimeScale turns any value that is not positive into 1, so a scale that cannot be parsed
    // leaves the clock at wall speed.
    setTimeScale(scale ? parseDoubleC(scale) : 1.0);
    // Scenarios fix the draws so that their transcripts can be compared.
    if (const char* seed = getenv("QUILLON_RANDOM_SEED")) setRandomSeed(static_cast<uint32_t>(strtoul(seed, nullptr, 10)));
    char buffer[PATH_BUFFER_SIZE];
    // Fills gPluginPath now, because worker threads that later call getPluginPathString get only
    // the cached value and never query the simulator.
    getPluginPath(buffer);
}

bool isSimulatorThread() { return std::this_thread::get_id() == gSimulatorThread; }

void sLogMsg(const char* format, ...) {
    char header[PATH_BUFFER_SIZE + 32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // The header is the local time, for example "14:05:09", followed by " <prefix>: ", and fits
    // because the prefix is below PATH_BUFFER_SIZE.
    size_t headerLength = strftime(header, sizeof header, "%R:%S", &local);
    headerLength += static_cast<size_t>(snprintf(header + headerLength, sizeof header - headerLength, " %s: ", gLogPrefix));

    // Most lines fit a small buffer; only long ones take the big one. A line
    // keeps its newline however it is cut.
    CLocaleScope cLocale;
    char small[4096];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes `args`, so the second attempt needs this untouched copy of the
    // arguments.
    va_copy(again, args);
    int needed = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line(header, headerLength);
    // `needed` is the full formatted length; at 4095 or less the text fitted in `small` together
    // with its terminator.
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        line.append(small, static_cast<size_t>(needed));
    } else if (needed > 0) {
        char* buffer = new (std::nothrow) char[LOG_BUFFER_SIZE];
        if (!buffer) {
            va_end(again);
            logAllocationFailure("sLogMsg");
            return;
        }
        vsnprintf(buffer, LOG_BUFFER_SIZE, format, again);
        // With a 20-byte header and a 2,000,000-character message, 999,978 characters are kept, so
        // the header, the text and the newline stay under LOG_BUFFER_SIZE.
        line.append(buffer, std::min(static_cast<size_t>(needed), LOG_BUFFER_SIZE - 2 - headerLength));
        delete[] buffer;
    }
    va_end(again);
    line += '\n';
    emitLine(line.c_str());
}

void logMsg(const char* text) { sLogMsg("%s", text); }

// Adds no time header and does no formatting, so it needs none of sLogMsg's buffers.
void logAllocationFailure(const char* where) {
    std::string line = std::string(gLogPrefix) + " Error: unable to allocate memory in " + where + "\n";
    emitLine(line.c_str());
}

void writePendingLogLines() {
    // On any other thread this returns at once and the lines stay queued for the simulator thread.
    if (!isSimulatorThread()) return;
    std::string line;
    while (gOffThreadLines.Consume(line)) XPLMDebugString(line.c_str());
}

// When the dataref was not found, gVREnabled is null and the answer is false without a call to the
// simulator.
bool isVREnabled() { return gVREnabled && XPLMGetDatai(gVREnabled) != 0; }

// ---- folders ---------------------------------------------------------------

bool getPluginPath(char* buffer) {
    buffer[0] = '\0';
    char path[PATH_BUFFER_SIZE] = "";
    // The plug-in's own file path, terminated by hand in case the simulator filled the whole
    // buffer.
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    path[sizeof path - 1] = '\0';
    snprintf(buffer, PATH_BUFFER_SIZE, "%s", path);
    // The simulator's own plug-in folder is the last one on the path: the
    // simulator itself may be installed below another folder of that name.
    const char* plugins = nullptr;
    // Moves forward to the last "/plugins/" in the path.
    for (const char* at = strstr(buffer, "/plugins/"); at; at = strstr(at + 1, "/plugins/")) plugins = at;
    // Finds the slash that ends the folder name, so "/sim/Resources/plugins/quillon/64/lin.xpl"
    // gives "/sim/Resources/plugins/quillon/".
    const char* slash = plugins ? strchr(plugins + strlen("/plugins/"), '/') : nullptr;
    if (!slash) {
        logMsg("Unable to determine the plugin directory");
        return false;
    }
    // Cuts just after that slash, so the returned folder always ends in '/'.
    buffer[slash - buffer + 1] = '\0';
    std::lock_guard<std::mutex> lock(gPluginPathMutex);
    gPluginPath = buffer;
    return true;
}

std::string getPluginPathString() {
    {
        std::lock_guard<std::mutex> lock(gPluginPathMutex);
        // Off the simulator thread the cache is returned even when it is empty, since only the
        // simulator thread may query the simulator.
        if (!gPluginPath.empty() || !isSimulatorThread()) return gPluginPath;
    }
    char buffer[PATH_BUFFER_SIZE];
    return getPluginPath(buffer) ? std::string(buffer) : std::string();
}

std::string makePluginFileName(const std::string& relative) { return getPluginPathString() + relative; }

std::string getSystemPathString() {
    char path[PATH_BUFFER_SIZE] = "";
    XPLMGetSystemPath(path);
    path[sizeof path - 1] = '\0';
    return path;
}

std::string getAircraftName() {
    char fileName[512] = "";
    char path[PATH_BUFFER_SIZE] = "";
    XPLMGetNthAircraftModel(XPLM_USER_AIRCRAFT, fileName, path);
    fileName[sizeof fileName - 1] = '\0';
    std::string name = fileName;
    // Cuts at the first dot, so "Plane.acf" gives "Plane" and "a.b.acf" gives "a".
    return name.substr(0, name.find('.'));
}

std::string getAircraftPath() {
    char fileName[512] = "";
    char path[PATH_BUFFER_SIZE] = "";
    XPLMGetNthAircraftModel(XPLM_USER_AIRCRAFT, fileName, path);
    path[sizeof path - 1] = '\0';
    std::string folder = path;
    size_t slash = folder.rfind('/');
    // Without any slash the folder is empty and the result is just "/".
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    return folder + "/";
}

// BSD strlcpy: copies at most size-1 characters, always terminates, returns the source length.
static size_t copyPath(char* destination, const char* source) {
    // The destination must hold PATH_BUFFER_SIZE bytes; memmove allows destination and source to
    // overlap, and a result of PATH_BUFFER_SIZE or more shows that the copy was cut.
    size_t length = strlen(source);
    size_t copied = std::min(length, PATH_BUFFER_SIZE - 1);
    memmove(destination, source, copied);
    destination[copied] = '\0';
    return length;
}

size_t fixPath(char* destination, const char* source) { return copyPath(destination, source); }
size_t fixFilePath(char* destination, const char* source) { return copyPath(destination, source); }
size_t ConvertPath(char* destination, const char* source) { return copyPath(destination, source); }

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// ---- time and randomness ---------------------------------------------------

namespace {
// Elapsed time keeps running on from where it was when the scale changes.
struct TimeBase {
    // The first call of elapsedAt sets the start, so time 0 is the first reading, not the moment
    // the plug-in loaded.
    bool started = false;  // the first reading is time 0
    std::chrono::steady_clock::time_point wall;
    // Plug-in milliseconds gathered up to `wall`; wall time after that is counted at `scale`.
    double elapsed = 0;
    double scale = 1.0;
};
std::mutex gTimeMutex;
TimeBase gTime;
// A copy of gTime.scale that getTimeScale and scaledDuration can read without taking gTimeMutex.
std::atomic<double> gTimeScale{1.0};

double elapsedAt(TimeBase& base, std::chrono::steady_clock::time_point now) {
    if (!base.started) {
        base.started = true;
        base.wall = now;
    }
    // For example, with elapsed 1000, scale 10 and 50 wall milliseconds since `wall`, the result
    // is 1500.
    return base.elapsed + std::chrono::duration<double, std::milli>(now - base.wall).count() * base.scale;
}
}  // namespace

int64_t getElapsedMilliSeconds() {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(gTimeMutex);
    return static_cast<int64_t>(elapsedAt(gTime, now));
}

void setTimeScale(double scale) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(gTimeMutex);
    // The time so far is first folded in at the old scale. Switching from 1 to 10 after 1000 ms
    // therefore keeps 1000 and then adds 10 ms for each wall millisecond, with no jump.
    gTime.elapsed = elapsedAt(gTime, now);
    gTime.wall = now;
    gTime.scale = scale > 0 ? scale : 1.0;
    gTimeScale = gTime.scale;
}

double getTimeScale() { return gTimeScale; }

std::chrono::microseconds scaledDuration(int64_t milliseconds) {
    // Sleeps shrink by the scale: 500 ms at scale 10 becomes 50,000 µs.
    return std::chrono::microseconds(static_cast<int64_t>(static_cast<double>(milliseconds) * 1000.0 / gTimeScale.load()));
}

uint32_t randomSeed() {
    uint32_t seed = 0;
    // Any short or failed read, including -1, falls back to the clock.
    if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    // Kernels before 3.17 have no getrandom: the clock still varies the draws.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

namespace {
std::mutex gRandomLock;
// Seeded during static initialization; setRandomSeed may reseed it later, under the same lock as
// the draws.
std::mt19937 gRandom(randomSeed());
}  // namespace

void setRandomSeed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(gRandomLock);
    gRandom.seed(seed);
}

int getUniformRandomNumber(int min, int max) {
    // Both bounds are included, and min must not exceed max; only the draw itself needs the lock.
    std::uniform_int_distribution<int> distribution(min, max);
    std::lock_guard<std::mutex> lock(gRandomLock);
    return distribution(gRandom);
}

// ---- geometry ----------------------------------------------------------------

double distanceLatLon(double lat1, double lon1, double lat2, double lon2, char unit) {
    const double toRad = 0.017453293005625408;
    double dLat = (lat2 - lat1) * toRad;
    double dLon = (lon2 - lon1) * toRad;
    double a = sin(dLat / 2) * sin(dLat / 2) + cos(lat1 * toRad) * cos(lat2 * toRad) * sin(dLon / 2) * sin(dLon / 2);
    double c = 2 * atan2(sqrt(a), sqrt(1 - a));
    // Haversine on a sphere whose radius is haversine_mi miles.
    double miles = haversine_mi * c;
    // 'K' and 'N' convert the miles; any other unit character returns miles.
    if (unit == 'K') return miles * 1.609344;
    if (unit == 'N') return miles * 0.868976;
    return miles;
}

namespace {
// The azimuths, in degrees, at the end (`bearing`) and at the start
// (`initialBearing`) of the path between two (reduced) latitudes whose
// longitudes differ by the angle lambda.
void setAzimuths(double sinU1, double cosU1, double sinU2, double cosU2, double sinLambda, double cosLambda,
                 double* bearing, double* initialBearing) {
    // atan2 gives an angle in (-180, 180] degrees, which fixAngle moves into [0, 360).
    if (bearing) *bearing = fixAngle(rad2deg(atan2(cosU1 * sinLambda, -sinU1 * cosU2 + cosU1 * sinU2 * cosLambda)));
    if (initialBearing)
        *initialBearing = fixAngle(rad2deg(atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda)));
}
}  // namespace

double getDistanceVincenty(double lat1, double lon1, double lat2, double lon2, double* bearing,
                           double* initialBearing) {
    const double a = 6378137.0;
    const double b = 6356752.314245179;
    const double f = 0.0033528106647474805;
    const double L = deg2rad(lon2 - lon1);
    // U1 and U2 are the reduced latitudes that setAzimuths expects.
    const double U1 = atan((1 - f) * tan(deg2rad(lat1)));
    const double U2 = atan((1 - f) * tan(deg2rad(lat2)));
    const double sinU1 = sin(U1), cosU1 = cos(U1), sinU2 = sin(U2), cosU2 = cos(U2);

    double lambda = L;
    double sinLambda = 0, cosLambda = 0, sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    int iterations = 100;
    double previous;
    do {
        sinLambda = sin(lambda);
        cosLambda = cos(lambda);
        sinSigma = sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda) +
                        (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) * (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        // The distance is returned at once, so `bearing` and `initialBearing` keep whatever the
        // caller stored in them.
        if (sinSigma == 0) return 0;  // coincident points
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = atan2(sinSigma, cosSigma);
        double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // On the equator cosSqAlpha is 0 and dividing by it would give infinity, so that term is
        // set to 0.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;  // equatorial line
        double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        previous = lambda;
        lambda = L + (1 - C) * f * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    } while (fabs(lambda - previous) > 1e-12 && --iterations > 0);
    // The loop ran out of its 100 iterations without the change in lambda falling to 1e-12.
    if (iterations == 0) {
        // Nearly antipodal points, where the ellipsoid iteration does not converge: the great circle
        // on the sphere, a few kilometres off, never 0.
        const double phi1 = deg2rad(lat1), phi2 = deg2rad(lat2);
        setAzimuths(sin(phi1), cos(phi1), sin(phi2), cos(phi2), sin(L), cos(L), bearing, initialBearing);
        // Kilometres times 1000 gives metres, the same unit as the ellipsoid result.
        return distanceLatLon(lat1, lon1, lat2, lon2, 'K') * 1000;
    }

    double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
    double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    setAzimuths(sinU1, cosU1, sinU2, cosU2, sinLambda, cosLambda, bearing, initialBearing);
    // In metres, the unit of `a` and `b`.
    return b * A * (sigma - deltaSigma);
}

double getAbsDistanceVincenty(double lat1, double lon1, double lat2, double lon2, double* bearing) {
    return fabs(getDistanceVincenty(lat1, lon1, lat2, lon2, bearing));
}

double fixAngle(double angle) {
    // Wraps only once, so only angles between -360 and 720 end up within [0, 360).
    if (angle < 0) angle += 360;
    else if (angle >= 360) angle -= 360;
    return angle;
}

double diffAngles(double a, double b) {
    double difference = fabs(fixAngle(a) - fixAngle(b));
    // Gives the smaller way round, so 350 and 10 are 20 apart.
    return difference > 180 ? 360 - difference : difference;
}

float radians(float degrees) { return degrees * 0.017453292f; }
float toDegrees(float radiansValue) { return radiansValue * 57.295776f; }
static const double kPi = 3.1415927410125732;
double deg2rad(double degrees) { return degrees * kPi / 180.0; }
double rad2deg(double radiansValue) { return radiansValue * 180.0 / kPi; }
double toRadians(double degrees) { return deg2rad(degrees); }
double metersPerSecondToKnots(double metersPerSecond) { return metersPerSecond * 1.94384; }

// ---- strings -----------------------------------------------------------------

std::string iToStr(int value) { return formatC("%d", value); }
std::string iToStr(unsigned long value) { return formatC("%lu", value); }

std::string formatWithCommasManual(unsigned long long value) {
    std::string digits = std::to_string(value);
    std::string result;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Works from the last digit backwards and adds a comma before every further group of
        // three, so 1234567 becomes "1,234,567".
        if (count > 0 && count % 3 == 0) result.insert(result.begin(), ',');
        result.insert(result.begin(), *it);
        ++count;
    }
    return result;
}

std::string thousandSeparator(long long value) {
    // Negative values print as "0".
    return formatWithCommasManual(static_cast<unsigned long long>(value < 0 ? 0 : value));
}

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Casting to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::vector<std::string> splitOnWhitespace(const std::string& text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    // Runs of whitespace act as one separator and leading or trailing whitespace adds no token;
    // empty or all-blank text gives an empty vector.
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

char* strupr(char* text) {
    if (!text) return text;
    // Changes the buffer in place; unlike isSpace, toupper follows the current locale.
    for (char* p = text; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    return text;
}

void replaceChar(char* text, char from, char to) {
    if (!text) return;
    for (char* p = text; *p; ++p)
        if (*p == from) *p = to;
}

// Returns a pointer into the same buffer, whose trailing whitespace is overwritten; `text` must
// not be null. "  ab \n" gives "ab".
char* trimWhiteSpace(char* text) {
    while (isSpace(*text)) ++text;
    if (*text == '\0') return text;
    char* end = text + strlen(text) - 1;
    while (end > text && isSpace(*end)) --end;
    end[1] = '\0';
    return text;
}

bool isWhiteSpaceChar(char c) { return isSpace(c); }

bool is_whitespace(const char* text) {
    // An empty string counts as whitespace.
    for (; *text; ++text)
        if (!isSpace(*text)) return false;
    return true;
}

int countWords(const std::string& text) {
    if (text.empty()) return 0;
    // Counts one more than the number of whitespace characters, so "a b" gives 2 and "a  b" gives
    // 3.
    int words = 1;
    for (char c : text)
        if (isSpace(c)) ++words;
    return words;
}

const char* findLastWhiteSpace(const char* text, int n) {
    int boundaries = 0;
    for (const char* p = text; *p; ++p) {
        // Stops at the start of the n-th word after the first: in "a b c", n = 1 gives "b c". When
        // there are fewer words, or n is 0 or less, the result is "".
        if (p > text && isSpace(p[-1]) && !isSpace(*p) && ++boundaries == n) return p;
    }
    return "";
}

std::string getVersionString() { return QUILLON_VERSION; }

int getXPlaneVersion() {
    int xplane = 0, xplm = 0;
    XPLMHostApplicationID host = 0;
    // Only the simulator's version is returned; the XPLM version and host are discarded.
    XPLMGetVersions(&xplane, &xplm, &host);
    return xplane;
}

void setThreadName(const char* name) {
    char shortName[16];
    // snprintf cuts longer names to the 15 characters plus terminator that pthread_setname_np
    // accepts.
    snprintf(shortName, sizeof shortName, "%s", name);
    pthread_setname_np(pthread_self(), shortName);
}
