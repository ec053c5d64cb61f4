/*
 * Opens the library when constructed and resolves names on demand. The first failure logs one line
 * that ends with what is lost. A missing symbol also clears the handle, so later lookups return
 * null without logging again.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

#include "Common.h"

SharedLibrary::SharedLibrary(const char* fileName, const char* withoutIt)
    : m_FileName(fileName), m_WithoutIt(withoutIt), m_Handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_Handle) {
        const char* error = dlerror();
        fail(error ? error : "cannot be opened");
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!m_Handle) return nullptr;
    dlerror();
    void* address = dlsym(m_Handle, name);
    if (!address) {
        fail(std::string("no ") + name);
        m_Handle = nullptr;
    }
    return address;
}

void SharedLibrary::fail(const std::string& reason) {
    sLogMsg("%s is not available (%s): %s", m_FileName, reason.c_str(), m_WithoutIt);
}
