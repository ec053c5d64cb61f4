/*
 * Keeps an in-process dataref table that plug-ins read and write through the XPLM calls and that
 * scenarios drive through the set, expect-dataref, define and dataref steps. storage owns every
 * entry, byName maps each name to its newest entry, and a handle is a raw DataRef pointer. An
 * entry either keeps its own scalar, array and byte values or forwards to accessor callbacks that
 * a plug-in registered. Unregistering marks an accessor dead instead of freeing it, and writes to
 * own storage call the shared-data listeners. Presets are created by a start hook and filtered by
 * the 'xp11' flag.
 */
#include "DataRefs.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "Sim.h"

namespace sim {
namespace {

// types is a bitmask of xplmType values; reading or writing a type outside it gives 0 or does
// nothing. A single scalar serves int, float and double reads, converted on the way out.
struct DataRef {
    std::string name;
    int types = 0;
    bool writable = true;
    // Cleared by XPLMUnregisterDataAccessor. Dead entries stay in storage, but lookups and reads
    // treat them as absent.
    bool alive = true;
    // Own storage: simulator datarefs and shared data.
    double scalar = 0;
    std::vector<float> floats;
    std::vector<int> ints;
    std::vector<uint8_t> bytes;
    // Plug-in accessors.
    bool accessor = false;
    XPLMGetDatai_f getInt = nullptr;
    XPLMSetDatai_f setInt = nullptr;
    XPLMGetDataf_f getFloat = nullptr;
    XPLMSetDataf_f setFloat = nullptr;
    XPLMGetDatad_f getDouble = nullptr;
    XPLMSetDatad_f setDouble = nullptr;
    XPLMGetDatavi_f getInts = nullptr;
    XPLMSetDatavi_f setInts = nullptr;
    XPLMGetDatavf_f getFloats = nullptr;
    XPLMSetDatavf_f setFloats = nullptr;
    XPLMGetDatab_f getBytes = nullptr;
    XPLMSetDatab_f setBytes = nullptr;
    // Passed to the read callbacks and to the write callbacks, respectively.
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
    // Shared data listeners.
    std::vector<std::pair<XPLMDataChanged_f, void*>> listeners;
};

std::vector<DataRefPreset>& presetList() {
    static std::vector<DataRefPreset> list;
    return list;
}
// Entries are removed only by clearDataRefs, so a handle stays a valid pointer until then, even
// after its name moves to a newer entry.
std::vector<std::unique_ptr<DataRef>>& storage() {
    static std::vector<std::unique_ptr<DataRef>> list;
    return list;
}
// Holds the newest entry for each name, because create overwrites any earlier mapping.
std::map<std::string, DataRef*>& byName() {
    static std::map<std::string, DataRef*> map;
    return map;
}

// Turns a handle into its entry, or into null when the handle is null or the entry is dead.
DataRef* live(XPLMDataRef ref) {
    auto* entry = static_cast<DataRef*>(ref);
    return entry && entry->alive ? entry : nullptr;
}

// Array types start with size elements filled with value, and byte data starts with size zeros;
// the scalar also holds value. A name already in byName is remapped to this entry, and the older
// entry stays in storage.
DataRef* create(const std::string& name, int types, int size = 0, double value = 0) {
    storage().push_back(std::make_unique<DataRef>());
    DataRef* entry = storage().back().get();
    entry->name = name;
    entry->types = types;
    entry->scalar = value;
    if (types & xplmType_FloatArray) entry->floats.assign(static_cast<size_t>(size), static_cast<float>(value));
    if (types & xplmType_IntArray) entry->ints.assign(static_cast<size_t>(size), static_cast<int>(value));
    if (types & xplmType_Data) entry->bytes.assign(static_cast<size_t>(size), 0);
    byName()[name] = entry;
    return entry;
}

// Calls each listener with its refcon, skipping any null callback.
void notify(DataRef* entry) {
    auto listeners = entry->listeners;  // a listener may unshare
    for (auto& listener : listeners)
        if (listener.first) listener.first(listener.second);
}

// Copies a window of `source` into `out` following the array-getter rules.
template <typename T>
int copyOut(const std::vector<T>& source, T* out, int offset, int max) {
    // A null buffer asks for the size. For example, with 5 elements, offset 3 and max 10, two
    // elements are copied and 2 is returned. An offset at or past the end returns 0.
    if (!out) return static_cast<int>(source.size());
    if (offset < 0 || max <= 0 || offset >= static_cast<int>(source.size())) return 0;
    int count = std::min(max, static_cast<int>(source.size()) - offset);
    memcpy(out, source.data() + offset, sizeof(T) * static_cast<size_t>(count));
    return count;
}

template <typename T>
void copyIn(std::vector<T>& target, const T* values, int offset, int count) {
    // Writes past the end grow the vector and zero-fill any gap: a 2-element target written at
    // offset 3 with 2 values ends with 5 elements, and index 2 is 0.
    if (!values || offset < 0 || count <= 0) return;
    size_t end = static_cast<size_t>(offset) + static_cast<size_t>(count);
    if (end > target.size()) target.resize(end);  // shared data grows; simulator arrays are preset large enough
    memcpy(target.data() + offset, values, sizeof(T) * static_cast<size_t>(count));
}

DataRef* require(const std::string& name) {
    auto it = byName().find(name);
    // Unknown and dead names both throw, so a scenario step fails with the name in its message.
    if (it == byName().end() || !it->second->alive) throw std::runtime_error("no dataref named " + name);
    return it->second;
}

std::string formatNumber(double value) {
    char text[64];
    // Prints ten significant digits, so 0.5 prints as '0.5' and whole values print without a
    // decimal point.
    snprintf(text, sizeof text, "%.10g", value);
    return text;
}

Registrar registrar([] {
    registerStartHook(createPresetDataRefs);
    registerStep({"set", "set <dataref>[<index>] <value>...: write a dataref as another plug-in would",
                  [](const Args& args) {
                      if (args.size() < 2) throw std::runtime_error("usage: set <dataref>[<index>] <value>...");
                      std::string name;
                      int index;
                      parseDataRefName(args[0], name, index);
                      // Every argument after the name is a value: arrays take several, and scalars
                      // exactly one.
                      setDataRef(name, index, Args(args.begin() + 1, args.end()));
                  }});
    registerStep({"expect-dataref", "expect-dataref <dataref>[<index>] <op> <value>: op is == != < <= > >= or contains",
                  [](const Args& args) {
                      if (args.size() != 3) throw std::runtime_error("usage: expect-dataref <dataref> <op> <value>");
                      std::string name;
                      int index;
                      parseDataRefName(args[0], name, index);
                      std::string actual = getDataRefText(name, index);
                      const std::string& op = args[1];
                      const std::string& wanted = args[2];
                      bool ok;
                      // 'contains' is a plain substring test on the text form.
                      if (op == "contains") {
                          ok = actual.find(wanted) != std::string::npos;
                      } else {
                          char* end = nullptr;
                          double expected = strtod(wanted.c_str(), &end);
                          // A value counts as numeric only when strtod consumes the whole string,
                          // and both sides must be numeric for the number comparisons.
                          bool numeric = !wanted.empty() && *end == '\0';
                          double value = strtod(actual.c_str(), &end);
                          numeric = numeric && !actual.empty() && *end == '\0';
                          // The tolerance is relative with a floor: an expected 250 allows 0.025,
                          // and an expected 0.5 allows 0.0001.
                          double tolerance = 1e-4 * std::max(1.0, fabs(expected));
                          // Non-numeric text can still be compared as strings with == and !=; any
                          // other operator then throws.
                          if (!numeric && op == "==") ok = actual == wanted;
                          else if (!numeric && op == "!=") ok = actual != wanted;
                          else if (!numeric) throw std::runtime_error("'" + op + "' needs numbers");
                          else if (op == "==") ok = fabs(value - expected) <= tolerance;
                          else if (op == "!=") ok = fabs(value - expected) > tolerance;
                          else if (op == "<") ok = value < expected;
                          else if (op == "<=") ok = value <= expected + tolerance;
                          else if (op == ">") ok = value > expected;
                          else if (op == ">=") ok = value >= expected - tolerance;
                          else throw std::runtime_error("unknown comparison '" + op + "'");
                      }
                      // A mismatch is reported through fail along with the simulation time,
                      // whereas a malformed step throws instead.
                      if (!ok)
                          Sim::get().fail("at " + std::to_string(Sim::get().simTime) + " s: " + args[0] + " is '" +
                                          actual + "', expected " + op + " '" + wanted + "'");
                  }});
    registerStep({"define", "define <name> int|float|double|floats|ints|bytes [<size>] [<value>]: a dataref of another plug-in",
                  [](const Args& args) {
                      if (args.size() < 2) throw std::runtime_error("usage: define <name> <type> [<size>] [<value>]");
                      // Array types take a size as the third argument and the value after it.
                      // 'define x ints 4 7' makes four elements of 7, and 'define y float 2.5'
                      // makes a float of 2.5.
                      const bool sized = args[1] == "floats" || args[1] == "ints" || args[1] == "bytes";
                      const size_t valueAt = sized ? 3 : 2;
                      const int size = sized && args.size() > 2 ? toInt(args[2], "size") : 0;
                      const double value = args.size() > valueAt ? toDouble(args[valueAt], "value") : 0;
                      defineDataRef(args[0], args[1], size, value);
                  }});
    registerStep({"dataref", "dataref present|absent <dataref>: whether the name is known",
                  [](const Args& args) {
                      if (args.size() != 2 || (args[0] != "present" && args[0] != "absent"))
                          throw std::runtime_error("usage: dataref present|absent <dataref>");
                      // Dead accessor names count as absent.
                      if (dataRefExists(args[1]) != (args[0] == "present"))
                          Sim::get().fail(args[1] + " is not " + args[0]);
                  }});
});

}  // namespace

// Presets take effect only at the next createPresetDataRefs.
void addDataRefPresets(const std::vector<DataRefPreset>& presets) {
    presetList().insert(presetList().end(), presets.begin(), presets.end());
}

void createPresetDataRefs() {
    const bool xp11 = Sim::get().flag("xp11");
    for (const auto& preset : presetList()) {
        // onlyIn 12 entries are skipped under the 'xp11' flag and onlyIn 11 entries without it.
        // Any other value is created in both cases.
        if ((preset.onlyIn == 12 && xp11) || (preset.onlyIn == 11 && !xp11)) continue;
        create(preset.name, preset.type, preset.size, preset.value)->writable = preset.writable;
    }
}

// Frees every entry, so no handle obtained before this call may be used afterwards.
void clearDataRefs() {
    byName().clear();
    storage().clear();
}

bool dataRefExists(const std::string& name) {
    auto it = byName().find(name);
    return it != byName().end() && it->second->alive;
}

void defineDataRef(const std::string& name, const std::string& type, int size, double value) {
    static const std::map<std::string, int> types = {{"int", xplmType_Int},         {"float", xplmType_Float},
                                                     {"double", xplmType_Double},   {"floats", xplmType_FloatArray},
                                                     {"ints", xplmType_IntArray},   {"bytes", xplmType_Data}};
    auto it = types.find(type);
    if (it == types.end()) throw std::runtime_error("unknown dataref type " + type);
    // Unlike accessor registration, a definition refuses a name that is already live.
    if (dataRefExists(name)) throw std::runtime_error("dataref " + name + " exists already");
    create(name, it->second, size, value);
}

// index is -1 when there is no '[...]' suffix. 'foo[3]' gives foo and 3, but a name whose full
// bracketed text is itself a dataref is kept whole, with index -1.
void parseDataRefName(const std::string& text, std::string& name, int& index) {
    index = -1;
    name = text;
    size_t open = text.find('[');
    if (open == std::string::npos || text.back() != ']') return;
    std::string number = text.substr(open + 1, text.size() - open - 2);
    // Simulator datarefs may carry brackets in their names ("wind_speed_kt[0]").
    if (dataRefExists(text)) return;
    name = text.substr(0, open);
    index = toInt(number, text);
}

// Writes go through the public setters, so accessor datarefs receive them and own-storage datarefs
// notify their listeners.
void setDataRef(const std::string& name, int index, const std::vector<std::string>& values) {
    DataRef* entry = require(name);
    XPLMDataRef ref = entry;
    const int types = entry->types;
    // Scenario writes are the simulator's own: read-only simulator datarefs change too.
    const bool saved = entry->writable;
    // Accessor entries keep their own flag, so a read-only accessor ignores the write.
    if (!entry->accessor) entry->writable = true;
    // Restores the flag when the function leaves, including when a value conversion throws.
    struct Restore {
        DataRef* e;
        bool w;
        ~Restore() { e->writable = w; }
    } restore{entry, saved};

    if (types & xplmType_Data) {
        // The values are joined with single blanks and written from the index with a terminating
        // zero, so 'hello world' becomes 12 bytes.
        std::string text = values[0];
        for (size_t i = 1; i < values.size(); ++i) text += " " + values[i];
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        XPLMSetDatab(ref, bytes.data(), index < 0 ? 0 : index, static_cast<int>(bytes.size()));
    } else if (types & (xplmType_FloatArray | xplmType_IntArray)) {
        int offset = index < 0 ? 0 : index;
        if (types & xplmType_FloatArray) {
            std::vector<float> numbers;
            for (const auto& value : values) numbers.push_back(static_cast<float>(toDouble(value, name)));
            XPLMSetDatavf(ref, numbers.data(), offset, static_cast<int>(numbers.size()));
        } else {
            std::vector<int> numbers;
            for (const auto& value : values) numbers.push_back(toInt(value, name));
            XPLMSetDatavi(ref, numbers.data(), offset, static_cast<int>(numbers.size()));
        }
    } else {
        // Scalars take exactly one value and no index. The double setter is preferred, then float,
        // then int, and the int case rounds, so 2.5 becomes 3.
        if (values.size() != 1 || index >= 0) throw std::runtime_error(name + " takes one value");
        double value = toDouble(values[0], name);
        if (types & xplmType_Double) XPLMSetDatad(ref, value);
        else if (types & xplmType_Float) XPLMSetDataf(ref, static_cast<float>(value));
        else XPLMSetDatai(ref, static_cast<int>(lround(value)));
    }
}

std::string getDataRefText(const std::string& name, int index) {
    DataRef* entry = require(name);
    XPLMDataRef ref = entry;
    const int types = entry->types;
    if (types & xplmType_Data) {
        int size = XPLMGetDatab(ref, nullptr, 0, 0);
        // One extra zero byte makes sure the text is terminated, and the text stops at the first
        // zero byte.
        std::vector<char> bytes(static_cast<size_t>(std::max(size, 0)) + 1, '\0');
        XPLMGetDatab(ref, bytes.data(), 0, size);
        return std::string(bytes.data());
    }
    if (types & (xplmType_FloatArray | xplmType_IntArray)) {
        // Without an index the first element is read, and a missing element throws.
        int at = index < 0 ? 0 : index;
        if (types & xplmType_FloatArray) {
            float value = 0;
            if (XPLMGetDatavf(ref, &value, at, 1) != 1) throw std::runtime_error(name + " has no element " + std::to_string(at));
            return formatNumber(value);
        }
        int value = 0;
        if (XPLMGetDatavi(ref, &value, at, 1) != 1) throw std::runtime_error(name + " has no element " + std::to_string(at));
        return formatNumber(value);
    }
    // When several types are declared, byte data comes first, then arrays, then double, float and
    // int.
    if (types & xplmType_Double) return formatNumber(XPLMGetDatad(ref));
    if (types & xplmType_Float) return formatNumber(XPLMGetDataf(ref));
    return formatNumber(XPLMGetDatai(ref));
}

}  // namespace sim

using sim::DataRef;
using sim::live;

extern "C" {

XPLMDataRef XPLMFindDataRef(const char* dataRefName) {
    SIMULATOR_THREAD_ONLY();
    if (!dataRefName) return nullptr;
    auto it = sim::byName().find(dataRefName);
    // Dead entries are reported as not found.
    return it != sim::byName().end() && it->second->alive ? it->second : nullptr;
}

XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef dataRef) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    return entry ? entry->types : xplmType_Unknown;
}

// Scalar reads answer for every scalar type the dataref declares; a read of a
// type it does not have gives 0, as the simulator does.
int XPLMGetDatai(XPLMDataRef dataRef) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_Int)) return 0;
    // An accessor without a getter for this type reads 0.
    if (entry->accessor) return entry->getInt ? entry->getInt(entry->readRefcon) : 0;
    return static_cast<int>(entry->scalar);
}

float XPLMGetDataf(XPLMDataRef dataRef) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_Float)) return 0;
    if (entry->accessor) return entry->getFloat ? entry->getFloat(entry->readRefcon) : 0;
    return static_cast<float>(entry->scalar);
}

double XPLMGetDatad(XPLMDataRef dataRef) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_Double)) return 0;
    if (entry->accessor) return entry->getDouble ? entry->getDouble(entry->readRefcon) : 0;
    return entry->scalar;
}

int XPLMGetDatavi(XPLMDataRef dataRef, int* outValues, int offset, int max) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_IntArray)) return 0;
    // Accessor array reads pass offset and max straight to the callback, so the size query with a
    // null buffer is answered by the plug-in.
    if (entry->accessor) return entry->getInts ? entry->getInts(entry->readRefcon, outValues, offset, max) : 0;
    return sim::copyOut(entry->ints, outValues, offset, max);
}

int XPLMGetDatavf(XPLMDataRef dataRef, float* outValues, int offset, int max) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_FloatArray)) return 0;
    if (entry->accessor) return entry->getFloats ? entry->getFloats(entry->readRefcon, outValues, offset, max) : 0;
    return sim::copyOut(entry->floats, outValues, offset, max);
}

int XPLMGetDatab(XPLMDataRef dataRef, void* outValue, int offset, int maxBytes) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !(entry->types & xplmType_Data)) return 0;
    if (entry->accessor) return entry->getBytes ? entry->getBytes(entry->readRefcon, outValue, offset, maxBytes) : 0;
    return sim::copyOut(entry->bytes, static_cast<uint8_t*>(outValue), offset, maxBytes);
}

void XPLMSetDatai(XPLMDataRef dataRef, int value) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    // Writes are dropped for dead, read-only or wrongly typed datarefs. Accessor writes go only to
    // the setter and notify nobody, while own-storage writes notify listeners even when the value
    // is unchanged.
    if (!entry || !entry->writable || !(entry->types & xplmType_Int)) return;
    if (entry->accessor) {
        if (entry->setInt) entry->setInt(entry->writeRefcon, value);
        return;
    }
    entry->scalar = value;
    sim::notify(entry);
}

void XPLMSetDataf(XPLMDataRef dataRef, float value) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->writable || !(entry->types & xplmType_Float)) return;
    if (entry->accessor) {
        if (entry->setFloat) entry->setFloat(entry->writeRefcon, value);
        return;
    }
    entry->scalar = value;
    sim::notify(entry);
}

void XPLMSetDatad(XPLMDataRef dataRef, double value) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->writable || !(entry->types & xplmType_Double)) return;
    if (entry->accessor) {
        if (entry->setDouble) entry->setDouble(entry->writeRefcon, value);
        return;
    }
    entry->scalar = value;
    sim::notify(entry);
}

void XPLMSetDatavi(XPLMDataRef dataRef, int* values, int offset, int count) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->writable || !(entry->types & xplmType_IntArray)) return;
    if (entry->accessor) {
        if (entry->setInts) entry->setInts(entry->writeRefcon, values, offset, count);
        return;
    }
    sim::copyIn(entry->ints, values, offset, count);
    sim::notify(entry);
}

void XPLMSetDatavf(XPLMDataRef dataRef, float* values, int offset, int count) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->writable || !(entry->types & xplmType_FloatArray)) return;
    if (entry->accessor) {
        if (entry->setFloats) entry->setFloats(entry->writeRefcon, values, offset, count);
        return;
    }
    sim::copyIn(entry->floats, values, offset, count);
    sim::notify(entry);
}

void XPLMSetDatab(XPLMDataRef dataRef, void* value, int offset, int length) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->writable || !(entry->types & xplmType_Data)) return;
    if (entry->accessor) {
        if (entry->setBytes) entry->setBytes(entry->writeRefcon, value, offset, length);
        return;
    }
    // Byte writes may grow the array, so shared byte data created without a size takes its length
    // from its first write.
    sim::copyIn(entry->bytes, static_cast<const uint8_t*>(value), offset, length);
    sim::notify(entry);
}

XPLMDataRef XPLMRegisterDataAccessor(const char* dataName, XPLMDataTypeID dataType, int isWritable,
                                     XPLMGetDatai_f readInt, XPLMSetDatai_f writeInt, XPLMGetDataf_f readFloat,
                                     XPLMSetDataf_f writeFloat, XPLMGetDatad_f readDouble,
                                     XPLMSetDatad_f writeDouble, XPLMGetDatavi_f readIntArray,
                                     XPLMSetDatavi_f writeIntArray, XPLMGetDatavf_f readFloatArray,
                                     XPLMSetDatavf_f writeFloatArray, XPLMGetDatab_f readData,
                                     XPLMSetDatab_f writeData, void* readRefcon, void* writeRefcon) {
    SIMULATOR_THREAD_ONLY();
    if (!dataName || !*dataName) return nullptr;
    if (sim::dataRefExists(dataName))
        fprintf(stderr, "simhost: dataref %s registered twice; the newer accessor wins\n", dataName);
    // A new entry is made even for an existing name. byName moves to it, while the earlier entry
    // stays live for anyone holding its old handle.
    DataRef* entry = sim::create(dataName, dataType);
    entry->accessor = true;
    // Only this flag decides whether accessor writes go through, because setDataRef does not lift
    // it for accessors.
    entry->writable = isWritable != 0;
    entry->getInt = readInt;
    entry->setInt = writeInt;
    entry->getFloat = readFloat;
    entry->setFloat = writeFloat;
    entry->getDouble = readDouble;
    entry->setDouble = writeDouble;
    entry->getInts = readIntArray;
    entry->setInts = writeIntArray;
    entry->getFloats = readFloatArray;
    entry->setFloats = writeFloatArray;
    entry->getBytes = readData;
    entry->setBytes = writeData;
    entry->readRefcon = readRefcon;
    entry->writeRefcon = writeRefcon;
    return entry;
}

void XPLMUnregisterDataAccessor(XPLMDataRef dataRef) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = live(dataRef);
    if (!entry || !entry->accessor) return;
    // Only the name mapping is removed, and only if it still points here, so a newer registration
    // under the same name survives.
    entry->alive = false;
    auto it = sim::byName().find(entry->name);
    if (it != sim::byName().end() && it->second == entry) sim::byName().erase(it);
}

int XPLMShareData(const char* dataName, XPLMDataTypeID dataType, XPLMDataChanged_f notify, void* notifyRefcon) {
    SIMULATOR_THREAD_ONLY();
    if (!dataName || !*dataName) return 0;
    DataRef* entry = static_cast<DataRef*>(XPLMFindDataRef(dataName));
    // Sharing joins an existing dataref only when it has exactly the same type set and its own
    // storage; otherwise the call fails with 0.
    if (entry && (entry->types != dataType || entry->accessor)) return 0;
    // A new shared dataref starts with empty arrays and a zero scalar.
    if (!entry) entry = sim::create(dataName, dataType);
    // A null notify is accepted, and notify skips it.
    entry->listeners.emplace_back(notify, notifyRefcon);
    return 1;
}

int XPLMUnshareData(const char* dataName, XPLMDataTypeID dataType, XPLMDataChanged_f notify, void* notifyRefcon) {
    SIMULATOR_THREAD_ONLY();
    DataRef* entry = static_cast<DataRef*>(XPLMFindDataRef(dataName));
    // Only the first matching listener is removed, and the dataref stays in place even when its
    // last listener goes.
    if (!entry || entry->types != dataType) return 0;
    auto& listeners = entry->listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->first == notify && it->second == notifyRefcon) {
            listeners.erase(it);
            return 1;
        }
    }
    return 0;
}

}  // extern "C"
