#pragma once

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>

// Process-wide controllers, one per type: registered once, then found by type from any screen.
// The registry owns what it holds; a controller need not be a QObject.
class ControllerRegistry {
public:
    static ControllerRegistry& instance();

    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;

    // Registers the controller under T; one already registered under T is replaced and destroyed,
    // so callers that keep a pointer to it ask isRegistered first.
    template <class T> T& put(std::unique_ptr<T> controller)
    {
        if (!controller)
            throw std::invalid_argument("ControllerRegistry::put: no controller");
        T& registered = *controller;
        auto holder = std::make_unique<Held<T>>(std::move(controller));
        std::unique_ptr<Holder> previous;
        auto& slot = m_controllers[std::type_index(typeid(T))];
        previous = std::exchange(slot, std::move(holder));
        previous.reset(); // after the new one is in place: a destructor may look the type up
        return registered;
    }

    // The controller registered under T, or nullptr.
    template <class T> T* find() const
    {
        auto it = m_controllers.find(std::type_index(typeid(T)));
        return it == m_controllers.end() ? nullptr : static_cast<Held<T>*>(it->second.get())->object.get();
    }

    template <class T> bool isRegistered() const { return m_controllers.count(std::type_index(typeid(T))) != 0; }

    // Unregisters and destroys the controller under T; nothing happens when there is none.
    template <class T> void remove()
    {
        auto it = m_controllers.find(std::type_index(typeid(T)));
        if (it == m_controllers.end())
            return;
        std::unique_ptr<Holder> gone = std::move(it->second);
        m_controllers.erase(it);
        gone.reset(); // outside the map: a destructor may use the registry
    }

    // Tests only: unregisters and destroys every controller.
    void clearForTests();

private:
    ControllerRegistry() = default;
    ~ControllerRegistry();

    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T> struct Held final : Holder {
        explicit Held(std::unique_ptr<T> o)
            : object(std::move(o))
        {
        }
        std::unique_ptr<T> object;
    };

    std::unordered_map<std::type_index, std::unique_ptr<Holder>> m_controllers;
};
