// Bases of the managers: one shared instance per type, found in the scene or made on first use.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/world.h"

namespace TarnCore::Common {

// The unqualified name of a type ("AudioManager"), for the object a singleton makes for itself.
template <class T>
std::string SingletonTypeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace TarnCore::Common

// CRTP base of every manager component: `class AudioManager : public TarnSingletonBehaviour<AudioManager>`.
template <class T>
class TarnSingletonBehaviour : public engine::Component {
public:
    // The shared instance: an existing T in the scene, else a new object named after T holding a new T.
    // Init runs once on whichever instance is returned first.
    static T& Instance() {
        T* instance = cached_.Get();
        if (!instance) {
            engine::World& world = engine::World::Current();
            instance = world.FindObjectOfType<T>();
            if (!instance) instance = &world.CreateObject(TarnCore::Common::SingletonTypeName<T>()).template AddComponent<T>();
            cached_ = instance;
        }
        TarnSingletonBehaviour& base = *instance;  // Init may be non-public in T
        if (!base.initialized_) {
            base.initialized_ = true;
            base.Init();
        }
        return *instance;
    }

    // Whether an instance exists, without making one.
    static bool Peek() {
        if (cached_.Get()) return true;
        return engine::World::HasCurrent() && engine::World::Current().FindObjectOfType<T>() != nullptr;
    }

protected:
    TarnSingletonBehaviour() = default;

    // Called once, the first time Instance returns this component.
    virtual void Init() {}

    // For the managers that live for the whole application; call it in Awake. Keeps this object across scene
    // loads, or, when another instance already lives, destroys this copy's object and returns false.
    bool SurviveSceneLoads() {
        T* current = cached_.Get();
        if (!current) {
            for (T* other : engine::World::Current().template FindObjectsOfType<T>())
                if (other != this) current = other;
        }
        if (current && current != this) {
            engine::World::Current().Destroy(gameObject());
            return false;
        }
        cached_ = static_cast<T*>(this);
        engine::World::Current().DontDestroyOnLoad(gameObject());
        return true;
    }

private:
    static inline engine::WeakRef<T> cached_;
    bool initialized_ = false;
};

// The same for plain objects: made with the default constructor on first use; Init runs once.
template <class T>
class TarnSingleton {
public:
    static T& Instance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::unique_ptr<T>(new T());
            static_cast<TarnSingleton&>(*slot).Init();
        }
        return *slot;
    }
    static bool Peek() { return Slot() != nullptr; }
    // Drops the instance (application shutdown, tests); the next Instance makes a new one.
    static void Release() { Slot().reset(); }

    virtual ~TarnSingleton() = default;

protected:
    TarnSingleton() = default;
    virtual void Init() {}

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};
