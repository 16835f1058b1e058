#include "platform/controller_registry.h"

ControllerRegistry& ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

ControllerRegistry::~ControllerRegistry() { clearForTests(); }

void ControllerRegistry::clearForTests()
{
    // Destroy outside the map, and again if a destructor registered something meanwhile.
    while (!m_controllers.empty()) {
        auto gone = std::move(m_controllers);
        m_controllers.clear();
        gone.clear();
    }
}
