#pragma once
#include <SDL.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// A library opened while the app runs rather than at its start, whose functions are
// looked up one by one. It stays loaded for the rest of the run.
class SharedObject {
public:
    explicit SharedObject(const char* soname) : name_(soname), handle_(SDL_LoadObject(soname)) {
        if (!handle_) error_ = SDL_GetError();
    }

    bool opened() const { return handle_ != nullptr; }
    // Why the library did not open or a function was not found.
    const std::string& error() const { return error_; }

    // Looks `symbol` up into the function pointer `out`.
    template <class F>
    bool resolve(const char* symbol, F& out) {
        void* found = handle_ ? SDL_LoadFunction(handle_, symbol) : nullptr;
        if (!found) {
            error_ = std::string("no ") + symbol + " in " + name_;
            return false;
        }
        std::memcpy(&out, &found, sizeof out);
        return true;
    }

private:
    std::string name_;
    void* handle_;
    std::string error_;
};

// The table of functions `load` fills, made once for the whole process by whichever
// thread asks first and kept for the rest of the run; a failure is kept as well, with
// its reason given to every caller in `error`.
template <class Library>
const Library* loadOnce(std::unique_ptr<Library> (*load)(std::string& error), std::string& error) {
    static std::once_flag once;
    static std::unique_ptr<Library> library;
    static std::string failure;
    std::call_once(once, [load] { library = load(failure); });
    if (!library) error = failure;
    return library.get();
}

}  // namespace platform
