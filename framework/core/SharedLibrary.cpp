/*
 * Wraps one dlopen handle per object: Load fills it, Symbol looks names up in it, and Unload or
 * the destructor closes it. LoadForProcess keeps its own objects in a map that is never freed, so
 * their handles stay open.
 */
#include "framework/core/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace fw {

SharedLibrary::~SharedLibrary()
{
    Unload();
}

CString SharedLibrary::ProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return CString();
    // readlink writes no terminating zero, so the returned length cuts the buffer. "/opt/app/run"
    // then yields "/opt/app/".
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? CString() : CString(path.substr(0, slash + 1));
}

bool SharedLibrary::Load(const CString& fileName)
{
    // The old library goes first, so a failed Load leaves nothing loaded.
    Unload();
    m_error = CString();
    const std::string name(fileName.view());
    if (name.find('/') == std::string::npos) {
        const CString folder = ProgramFolder();
        if (!folder.IsEmpty())
            m_handle = ::dlopen((std::string(folder.view()) + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (m_handle == nullptr)
        m_handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        // dlerror describes the latest failure: for a plain name, that of the system's search.
        const char* error = ::dlerror();
        m_error = CString(error != nullptr ? error : "");
        return false;
    }
    return true;
}

const SharedLibrary* SharedLibrary::LoadForProcess(const CString& fileName, CString& error)
{
    static std::mutex mutex;
    // Never destroyed: a library kept for the process stays loaded through
    // the static destructors too.
    static auto* loaded = new std::map<std::string, SharedLibrary*>;
    // Held during the load as well, so two threads asking for one name cannot both load it.
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string key(fileName.view());
    if (const auto it = loaded->find(key); it != loaded->end())
        return it->second;
    auto* library = new SharedLibrary;
    if (!library->Load(fileName)) {
        error = library->Error();
        // Failures are not entered in the map, which lets a later call try again.
        delete library;
        return nullptr;
    }
    loaded->emplace(key, library);
    return library;
}

void* SharedLibrary::Symbol(const char* name) const
{
    return m_handle == nullptr || name == nullptr ? nullptr : ::dlsym(m_handle, name);
}

void SharedLibrary::Unload()
{
    if (m_handle != nullptr)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace fw
