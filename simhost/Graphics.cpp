// Textures and graphics state on the screen's OpenGL context (Screen.cpp),
// and local coordinates: a flat east-north-up
// frame around the first position asked for, in metres (x east, y up, z south).
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "Screen.h"
#include "Sim.h"
#include "host/XplmGraphics.h"

namespace sim {
namespace {
// Texture names handed out when the screen context cannot be made current; the count starts at 1,
// so 0 is never given.
int gNextTexture = 1;
// The local origin is fixed by the first XPLMWorldToLocal call; before that, XPLMLocalToWorld
// measures from latitude 0, longitude 0.
bool gHaveOrigin = false;
double gOriginLat = 0, gOriginLon = 0;
constexpr double kMetresPerDegree = 111319.49;
}  // namespace
}  // namespace sim

extern "C" {

void XPLMGenerateTextureNumbers(int* outTextureIDs, int count) {
    SIMULATOR_THREAD_ONLY();
    // A null array or a count of zero or less writes nothing.
    if (!outTextureIDs || count <= 0) return;
    if (sim::makeScreenCurrent()) {
        std::vector<GLuint> names(static_cast<size_t>(count));
        glGenTextures(count, names.data());
        for (int i = 0; i < count; ++i) outTextureIDs[i] = static_cast<int>(names[static_cast<size_t>(i)]);
        return;
    }
    for (int i = 0; i < count; ++i) outTextureIDs[i] = sim::gNextTexture++;
}

void XPLMBindTexture2d(int textureNum, int textureUnit) {
    SIMULATOR_THREAD_ONLY();
    // Only texture unit 0 is bound; other units are ignored.
    if (textureUnit == 0) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureNum));
}

void XPLMSetGraphicsState(int enableFog, int numberTexUnits, int enableLighting, int enableAlphaTesting,
                          int enableAlphaBlending, int enableDepthTesting, int enableDepthWriting) {
    SIMULATOR_THREAD_ONLY();
    auto enable = [](GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); };
    enable(GL_FOG, enableFog != 0);
    // Any positive unit count turns on 2D texturing as a whole.
    enable(GL_TEXTURE_2D, numberTexUnits > 0);
    enable(GL_LIGHTING, enableLighting != 0);
    enable(GL_ALPHA_TEST, enableAlphaTesting != 0);
    enable(GL_BLEND, enableAlphaBlending != 0);
    enable(GL_DEPTH_TEST, enableDepthTesting != 0);
    glDepthMask(enableDepthWriting ? GL_TRUE : GL_FALSE);
}

void XPLMWorldToLocal(double latitude, double longitude, double altitudeMetres, double* outX, double* outY,
                      double* outZ) {
    SIMULATOR_THREAD_ONLY();
    if (!sim::gHaveOrigin) {
        sim::gHaveOrigin = true;
        sim::gOriginLat = latitude;
        sim::gOriginLon = longitude;
    }
    // Longitude degrees shrink by the cosine of the origin latitude. Example: at origin latitude
    // 60, one degree east is about 55660 m.
    const double east = (longitude - sim::gOriginLon) * sim::kMetresPerDegree * cos(sim::gOriginLat * M_PI / 180);
    const double north = (latitude - sim::gOriginLat) * sim::kMetresPerDegree;
    if (outX) *outX = east;
    if (outY) *outY = altitudeMetres;
    // z points south, so north of the origin gives negative z.
    if (outZ) *outZ = -north;
}

void XPLMLocalToWorld(double x, double y, double z, double* outLatitude, double* outLongitude,
                      double* outAltitudeMetres) {
    SIMULATOR_THREAD_ONLY();
    // The inverse of XPLMWorldToLocal, with the same origin and cosine scale.
    const double latitude = sim::gOriginLat - z / sim::kMetresPerDegree;
    const double longitude = sim::gOriginLon + x / (sim::kMetresPerDegree * cos(sim::gOriginLat * M_PI / 180));
    if (outLatitude) *outLatitude = latitude;
    if (outLongitude) *outLongitude = longitude;
    if (outAltitudeMetres) *outAltitudeMetres = y;
}

}  // extern "C"
