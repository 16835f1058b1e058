// Loads and removes the thing with the fixed id 1, suspending until the service call ends.
QCoro::Task<void> ThingScreen::load() { m_thing = co_await ApiService::getThing(1); }

QCoro::Task<void> ThingScreen::remove() { co_await ApiService::removeThing(1); }
