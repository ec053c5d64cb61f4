/*
 * Loads sound files into WaveData records of malloc'ed PCM. The whole file is read into memory
 * first. A WAV file is then parsed by walking its RIFF chunks and moving the sample bytes to the
 * front of the same block. Any other file goes to mpg123, which reads it from memory through
 * readStream and seekStream and decodes into a growing block. loadWaveData chooses the decoder by
 * file extension. copyWaveData, freeWaveData and writeWaveFile handle records once they exist and
 * write 16-bit mono WAV files.
 */
#include "wave.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/Files.h"

namespace {

// No chunk offset can reach SIZE_MAX, because findChunk only returns offsets up to `end`, which is
// at most the file size.
constexpr size_t NOT_FOUND = SIZE_MAX;

enum class FileRead { OK, CANNOT_OPEN, NO_MEMORY, SHORT_READ };

// The whole file in one malloc'ed block; files beyond what a WaveData can
// describe are refused as unallocatable.
FileRead readWholeFile(const char* path, unsigned char** bytes, size_t* size) {
    *bytes = nullptr;
    *size = 0;
    FILE* file = fopen(path, "rb");
    if (!file) return FileRead::CANNOT_OPEN;
    // ftell returns -1 on failure. That case, and a failed rewind, are both reported as a short
    // read.
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return FileRead::SHORT_READ;
    }
    // WaveData sizes are int32_t, so a larger file could not be described even if it fit in
    // memory.
    if (length > INT32_MAX) {
        fclose(file);
        return FileRead::NO_MEMORY;
    }
    *bytes = static_cast<unsigned char*>(malloc(std::max<size_t>(static_cast<size_t>(length), 1)));
    if (!*bytes) {
        fclose(file);
        return FileRead::NO_MEMORY;
    }
    *size = fread(*bytes, 1, static_cast<size_t>(length), file);
    fclose(file);
    // On a short read the block stays allocated and is returned through `bytes`; the caller frees
    // it.
    if (*size < static_cast<size_t>(length)) return FileRead::SHORT_READ;
    return FileRead::OK;
}

// ---- WAV -------------------------------------------------------------------

struct RiffReader {
    const unsigned char* bytes;
    size_t size;
    bool bigEndian = false;  // a RIFX file: every number is stored the other way round

    // Reads four bytes at `at` with no bounds check; the caller must ensure at + 4 <= size.
    uint32_t u32(size_t at) const {
        const unsigned char* b = bytes + at;
        return bigEndian ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                         : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
    }
    uint16_t u16(size_t at) const {
        const unsigned char* b = bytes + at;
        return static_cast<uint16_t>(bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
    }

    // Walks the chunks in [start, end) and returns where the data of the first
    // chunk with this id begins, or NOT_FOUND. Chunks follow each other without
    // pad bytes. The returned chunk's length is not checked against `end`.
    size_t findChunk(size_t start, size_t end, const char* id, uint32_t* length) const {
        size_t position = start;
        // Testing position <= end first keeps end - position from wrapping around. Fewer than 8
        // bytes left means no room for a chunk header.
        while (position <= end && end - position >= 8) {
            const uint32_t chunkLength = u32(position + 4);
            if (memcmp(bytes + position, id, 4) == 0) {
                *length = chunkLength;
                return position + 8;
            }
            // The sum is done in 64 bits so a huge chunk length cannot wrap. For example, a chunk
            // at 12 with length 16 puts the next header at 36.
            const uint64_t next = uint64_t(position) + 8 + chunkLength;
            if (next > end) break;
            position = static_cast<size_t>(next);
        }
        return NOT_FOUND;
    }
};

// Logs why the file is refused and frees its block.
bool refuse(unsigned char* file, const char* reason) {
    free(file);
    logMsg(reason);
    return false;
}

// Logs the file's path before the reason.
bool waveFailure(unsigned char* file, const WaveData* record, const char* reason) {
    sLogMsg("WAVE file load failed: %s", record->path);
    return refuse(file, reason);
}

void load_wave(const char* path, WaveData* record) {
    record->data = nullptr;
    record->size = 0;
    unsigned char* bytes = nullptr;
    size_t size = 0;
    switch (readWholeFile(path, &bytes, &size)) {
        case FileRead::OK:
            // readWave owns the block from here on, so it is not freed on this path.
            readWave(bytes, size, record);
            return;
        case FileRead::CANNOT_OPEN:
            sLogMsg("WAVE file load failed - could not open: %s", path);
            break;
        case FileRead::NO_MEMORY:
            sLogMsg("WAVE file load failed - could not allocate memory: %s", path);
            break;
        case FileRead::SHORT_READ:
            sLogMsg("WAVE file load failed - could not read file: %s", path);
            break;
    }
    // On a failed open `bytes` is still null and free does nothing.
    free(bytes);
}

// ---- MP3 -------------------------------------------------------------------

struct MemoryStream {
    const unsigned char* bytes;
    size_t size;
    size_t position;
};

// Copies at most the bytes left; at the end it returns 0, which mpg123 takes as end of file.
mpg123_ssize_t readStream(void* handle, void* buffer, size_t count) {
    auto* stream = static_cast<MemoryStream*>(handle);
    const size_t n = std::min(count, stream->size - stream->position);
    memcpy(buffer, stream->bytes + stream->position, n);
    stream->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekStream(void* handle, off_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(stream->position)
                                            : static_cast<off_t>(stream->size);
    // The base above is computed for any whence, but an unknown whence is refused before it is
    // used.
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const off_t target = base + offset;
    // Seeking to exactly the end is allowed; anything before the start or past the end leaves the
    // position unchanged.
    if (target < 0 || target > static_cast<off_t>(stream->size)) return -1;
    stream->position = static_cast<size_t>(target);
    return target;
}

// Decodes the whole stream into one growing block, keeping the first
// frame's rate and channel count; a later change of format ends the sound.
bool decodeStream(mpg123_handle* decoder, size_t inputSize, WaveData* record) {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2)
        return false;
    // Past this the byte count no longer fits the record.
    const size_t limit = static_cast<size_t>(INT32_MAX) / 4 * 4;
    // The length a header announces may be a lie: start no larger than the
    // file could plausibly decode to and grow from there.
    const off_t expected = mpg123_length(decoder);
    // For a 100,000-byte file this starts at 6,465,536 bytes. If the header announces 441,000 mono
    // samples, the next line lowers it to 882,000 + 65,536 = 947,536.
    size_t capacity = std::min(limit, inputSize * 64 + 65536);
    if (expected > 0) capacity = std::min(capacity, static_cast<size_t>(expected) * channels * 2 + 65536);
    auto* pcm = static_cast<unsigned char*>(malloc(capacity));
    if (!pcm) return false;
    size_t used = 0;
    for (;;) {
        // Each read gets at least 16 KiB of free space. The block doubles until it reaches the
        // limit, and decoding stops there.
        if (capacity - used < 16384) {
            if (capacity == limit) break;
            const size_t grown = std::min(limit, capacity * 2);
            auto* bigger = static_cast<unsigned char*>(realloc(pcm, grown));
            // If the block cannot grow, what has been decoded so far is kept.
            if (!bigger) break;
            pcm = bigger;
            capacity = grown;
        }
        size_t done = 0;
        const int result = mpg123_read(decoder, pcm + used, capacity - used, &done);
        used += done;
        if (result == MPG123_OK) continue;
        if (result != MPG123_NEW_FORMAT) break;  // the end, or damage it cannot get past
        long newRate = 0;
        int newChannels = 0;
        if (mpg123_getformat(decoder, &newRate, &newChannels, &encoding) != MPG123_OK || newRate != rate ||
            newChannels != channels)
            break;
    }
    const size_t frameSize = static_cast<size_t>(channels) * 2;
    // A trailing partial frame is cut off; for stereo (4-byte frames), 10 bytes become 8.
    used -= used % frameSize;
    if (used == 0) {
        free(pcm);
        return false;
    }
    record->data = pcm;
    record->size = static_cast<int32_t>(used);
    record->format = channels == 1 ? FORMAT_MONO16 : FORMAT_STEREO16;
    record->frequency = static_cast<int32_t>(rate);
    return true;
}

void load_mp3(const char* path, WaveData* record) {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    // A failed read or decode is logged here; the record keeps whatever fields the decoder did not
    // fill.
    if (readWholeFile(path, &bytes, &size) != FileRead::OK || !decodeMp3(bytes, size, record))
        sLogMsg("Error reading MP3 file: %s", path);
    free(bytes);
}

bool endsWithWav(const char* path) {
    const size_t length = strlen(path);
    // Requiring five characters means a bare ".wav", with nothing before it, is read as MP3.
    return length >= 5 && iequals(path + length - 4, ".WAV");
}

}  // namespace

bool readWave(unsigned char* file, size_t size, WaveData* record) {
    RiffReader riff{file, size};
    uint32_t riffLength = 0;
    size_t riffStart = riff.findChunk(0, size, "RIFF", &riffLength);
    if (riffStart == NOT_FOUND) {
        // The flag is set before the search, so the RIFX length is read big-endian.
        riff.bigEndian = true;
        riffStart = riff.findChunk(0, size, "RIFX", &riffLength);
    }
    if (riffStart == NOT_FOUND) return waveFailure(file, record, "Could not find RIFF chunk in wave file.");
    // Writers often get the RIFF length wrong; what the file holds is the limit.
    const size_t riffEnd = static_cast<size_t>(std::min<uint64_t>(uint64_t(riffStart) + riffLength, size));
    if (riffStart + 4 > riffEnd || memcmp(file + riffStart, "WAVE", 4) != 0)
        return waveFailure(file, record, "Could not find WAVE signature in wave file.");
    uint32_t formatLength = 0, dataLength = 0;
    // Both chunks are searched from just after "WAVE", so their order in the file does not matter.
    const size_t format = riff.findChunk(riffStart + 4, riffEnd, "fmt ", &formatLength);
    if (format == NOT_FOUND) return waveFailure(file, record, "Could not find FMT chunk in wave file.");
    const size_t data = riff.findChunk(riffStart + 4, riffEnd, "data", &dataLength);
    if (data == NOT_FOUND) return waveFailure(file, record, "I could not find the DATA chunk.");
    // The second test keeps the 16 bytes read below inside the file, even when the chunk claims to
    // be long enough.
    if (formatLength < 16 || riffEnd - format < 16) return waveFailure(file, record, "The FMT chunk is too short.");

    // Offsets within the format chunk: tag 0, channels 2, rate 4, bits per sample 14. The byte
    // rate and block alignment in between are not used.
    const uint16_t tag = riff.u16(format);
    const uint16_t channels = riff.u16(format + 2);
    const uint32_t sampleRate = riff.u32(format + 4);
    const uint16_t bits = riff.u16(format + 14);
    if (tag != 1) return refuse(file, "Wave file is not PCM format data.");
    if (channels != 1 && channels != 2) return refuse(file, "Must have mono or stereo sound.");
    if (bits != 8 && bits != 16) return refuse(file, "Must have 8 or 16 bit sounds.");
    // Together with the clamp of riffEnd, this keeps every sample byte inside the file block.
    if (dataLength > riffEnd - data || dataLength > INT32_MAX)
        return waveFailure(file, record, "The DATA chunk runs past the end of the wave file.");

    record->size = static_cast<int32_t>(dataLength);
    // An empty data chunk succeeds, with data left null and format and frequency not set.
    if (dataLength == 0) {
        free(file);
        return true;
    }
    // The file's block becomes the sample block, saving a second copy of the samples.
    memmove(file, file + data, dataLength);
    auto* samples = static_cast<unsigned char*>(realloc(file, dataLength));
    // If the shrinking realloc fails, the old block already holds the samples at its start and is
    // kept.
    record->data = samples ? samples : file;
    if (riff.bigEndian && bits == 16) {
        // Counts the 16-bit samples in whole frames; stereo with 10 bytes gives 10 / 4 * 2 = 4
        // samples, and the last 2 bytes are left as they are.
        const size_t count = size_t(dataLength) / (channels * 2u) * channels;
        for (size_t i = 0; i < count; ++i) std::swap(record->data[2 * i], record->data[2 * i + 1]);
    }
    record->frequency = static_cast<int32_t>(sampleRate);
    // Builds the code as 0x1100, plus 2 for stereo, plus 1 for 16 bits, which matches the four
    // FORMAT_ constants.
    record->format = FORMAT_MONO8 + (channels == 2 ? 2 : 0) + (bits == 16 ? 1 : 0);
    return true;
}

bool decodeMp3(const unsigned char* bytes, size_t size, WaveData* record) {
    static std::once_flag initialised;
    // mpg123_init runs once per process, even when several threads decode at the same time.
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) return false;
    MemoryStream stream{bytes, size, 0};
    bool decoded = false;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate is allowed, but only signed 16-bit output, which decodeStream relies on when it
    // counts 2 bytes per sample.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // mpg123 reads from `stream`, which stays on this stack until mpg123_close.
    if (mpg123_replace_reader_handle(decoder, readStream, seekStream, nullptr) == MPG123_OK &&
        mpg123_open_handle(decoder, &stream) == MPG123_OK) {
        decoded = decodeStream(decoder, size, record);
        mpg123_close(decoder);
    }
    mpg123_delete(decoder);
    return decoded;
}

int frameBytes(int32_t format) {
    switch (format) {
        case FORMAT_MONO8: return 1;
        case FORMAT_MONO16:
        case FORMAT_STEREO8: return 2;
        case FORMAT_STEREO16: return 4;
        default: return 0;
    }
}

WaveData* loadWaveData(const char* path) {
    auto* record = new WaveData;
    // A null path gives an empty record with an empty path and nothing logged.
    if (!path) return record;
    // A path longer than the buffer is cut short in the record only; the full path is still used
    // to open the file.
    snprintf(record->path, sizeof record->path, "%s", path);
    if (endsWithWav(path))
        load_wave(path, record);
    else
        load_mp3(path, record);
    return record;
}

WaveData* copyWaveData(const WaveData* source) {
    if (!source) return new WaveData;
    auto* copy = new WaveData(*source);
    // The copy never shares the source's block. If allocation fails, size becomes 0 and data stays
    // null, but format and frequency are still copied.
    copy->data = nullptr;
    if (source->data && source->size > 0) {
        copy->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(source->size)));
        if (copy->data)
            memcpy(copy->data, source->data, static_cast<size_t>(source->size));
        else
            copy->size = 0;
    }
    return copy;
}

void freeWaveData(WaveData* record) {
    if (!record) return;
    free(record->data);
    delete record;
}

bool writeWaveFile(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    std::string bytes;
    // Both helpers append numbers little-endian, as a RIFF file needs.
    auto u32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&bytes](uint16_t v) { for (int i = 0; i < 2; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // 36 counts "WAVE", the 8-byte fmt header, its 16 bytes and the 8-byte data header.
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Byte rate is rate times the 2-byte block alignment written next; for example, 22050 Hz gives
    // 44100.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    for (int16_t sample : samples) u16(static_cast<uint16_t>(sample));
    return writeFileAtomically(path, bytes);
}
