#pragma once

namespace Hueloom {

// Base of the library's process-wide managers. The main program creates and
// destroys each of them explicitly; the library never does.
template <typename T>
class Singleton
{
public:
    // Each singleton is created once; an existing instance is not looked for.
    static void CreateSingleton() { new T(); }

    static void DestroySingleton()
    {
        if (kInstance)
            delete kInstance; // the destructor clears kInstance
    }

    // Only valid while the instance exists.
    static T &Instance() { return *kInstance; }

    static T *InstancePtr() { return kInstance; }

protected:
    Singleton() { kInstance = static_cast<T *>(this); }
    ~Singleton() { kInstance = nullptr; }

    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;

private:
    static T *kInstance;
};

template <typename T>
T *Singleton<T>::kInstance = nullptr;

} // namespace Hueloom
