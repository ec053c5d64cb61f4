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

// Declares the struct `Table` with a pointer to each function FUNCTIONS(X)
// names, and `accessor()`, which gives the table resolved from `fileName` at
// first use, or null when the library or one of its functions is missing.
#define SHARED_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define SHARED_LIBRARY_RESOLVE(name) &&library.resolve(#name, resolved.name)
#define SHARED_LIBRARY_FUNCTIONS(Table, accessor, FUNCTIONS, fileName, withoutIt) \
    struct Table {                                                                \
        FUNCTIONS(SHARED_LIBRARY_MEMBER)                                          \
    };                                                                            \
    const Table* accessor() {                                                     \
        static const Table* const functions = []() -> const Table* {              \
            static Table resolved;                                                \
            static SharedLibrary library(fileName, withoutIt);                    \
            return library.isOpen() FUNCTIONS(SHARED_LIBRARY_RESOLVE) ? &resolved : nullptr; \
        }();                                                                      \
        return functions;                                                         \
    }
