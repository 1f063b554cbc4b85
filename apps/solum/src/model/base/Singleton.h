#pragma once

namespace Hueloom {

// Base of the library's process-wide managers. The main program creates and
// destroys each of them explicitly; the library never does.
//
// The instance is published by CreateSingleton once the object is fully
// constructed: a pointer to the derived class taken inside this base's
// constructor would name an object that does not exist yet.
template <typename T>
class Singleton
{
public:
    // Each singleton is created once; an existing instance is not looked for.
    static void CreateSingleton()
    {
        T *instance = new T();
        kInstance = instance;
        kBase = instance;
    }

    static void DestroySingleton()
    {
        if (kInstance)
            delete kInstance; // the destructor clears kInstance
    }

    // Only valid while the instance exists.
    static T &Instance() { return *kInstance; }

    static T *InstancePtr() { return kInstance; }

protected:
    Singleton() = default;
    ~Singleton()
    {
        // Compared as the base: the derived part is already gone here.
        if (kBase == this) {
            kInstance = nullptr;
            kBase = nullptr;
        }
    }

    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;

private:
    static T *kInstance;
    static Singleton *kBase;
};

template <typename T>
T *Singleton<T>::kInstance = nullptr;

template <typename T>
Singleton<T> *Singleton<T>::kBase = nullptr;

} // namespace Hueloom
