// Awaits the change on a local ApiService, which lives in the coroutine frame until the call ends.
QCoro::Task<void> ThingField::save()
{
    ApiService api;
    co_await api.changeThing();
}
