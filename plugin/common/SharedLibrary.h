// A library the pilot's system may lack, opened with dlopen by its versioned
// name instead of being linked, so the plug-in loads without it. Opening or
// resolving that fails is logged once, with what is missing as a result.
#pragma once

#include <string>

class SharedLibrary {
public:
    // `withoutIt` ends the log line: what the plug-in cannot do without the library.
    SharedLibrary(const char* fileName, const char* withoutIt);
    ~SharedLibrary() = default;  // stays loaded: libraries like libcurl cannot be unloaded safely
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return m_Handle != nullptr; }
    // Stores the address of `name` into `function`; false (logged once, and
    // the library given up) when the library is missing or lacks the name.
    template <typename Function>
    bool resolve(const char* name, Function& function) {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);
    void fail(const std::string& reason);

    const char* m_FileName;
    const char* m_WithoutIt;
    void* m_Handle;
};
